#pragma once
// The "OK" and "Cancel" pair that most dialogs close with.

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ui {

// Makes the pair on `parent`: "OK" (cmdOK) the default button, "Cancel" (cmdCancel) never the
// default when it has the focus.
void NewOkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);

// The pair's row, pushed to the right; each button at least `minimumWidth` wide when one is given.
QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel, int minimumWidth = 0);

} // namespace ui
