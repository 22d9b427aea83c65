#pragma once
// The question a child window asks when it closes with unsaved changes.

#include <QString>

// While the main window closes the program (State().bForceUnload), asks `closingText` with Yes
// and No; otherwise `text` with Yes, No and Cancel; both with the question icon. The answer:
// ui::vbYes, ui::vbNo or ui::vbCancel.
int AskToSaveChanges(const QString& text, const QString& closingText);
