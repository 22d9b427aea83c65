#pragma once
// The question a child window asks when it closes with unsaved changes.

#include <QString>

// While the main window closes the program (State().bForceUnload), asks `closingText` with Yes
// and No; otherwise `text` with Yes, No and Cancel; both with the question icon. The answer:
// ui::vbYes, ui::vbNo or ui::vbCancel.
int AskToSaveChanges(const QString& text, const QString& closingText);

// A child window that can hold work not yet saved (the item cards, the clock, assignment and rules
// editors, a cart pad with entries). Before the main window closes its windows it asks each of them
// in turn and closes none when one is cancelled.
class iUnsavedWork {
public:
    virtual ~iUnsavedWork() = default;
    // Asks the window's own save question (Yes, No and Cancel) when it holds unsaved work; Yes
    // saves. ui::vbYes when nothing is left unsaved (saved, or nothing to save), ui::vbNo when the
    // user chose to drop the work, ui::vbCancel when the user cancelled or the save failed. Nothing
    // is dropped yet.
    virtual int AskAboutUnsavedWork() = 0;
    // Drops the work the user chose not to save, so that closing the window asks no more.
    virtual void DropUnsavedWork() = 0;
};
