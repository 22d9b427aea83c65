#pragma once
// The text edit window: edits a rich text handed over in Tag and gives the result back in Tag.
//     frmEditText editor;
//     editor.Tag = rtf;
//     editor.exec();
//     rtf = editor.Tag;
// The rich text goes into the box when the window is shown, with the caret at the start. OK puts
// the box's rich text into Tag (exactly the text given while it was not edited) and hides the
// window; Cancel, Escape and the close box hide it and leave Tag as it was given. In an unattended
// run the window is not shown and answers as Cancel does.

#include <QDialog>

class QPushButton;

namespace rtf {
class RichTextBox;
}

class frmEditText : public QDialog {
    Q_OBJECT

public:
    explicit frmEditText(QWidget* owner = nullptr);

    rtf::RichTextBox* rtxtText = nullptr;
    QPushButton* OKB = nullptr;
    QPushButton* CancelB = nullptr;

    // In: the rich text to edit; out: the edited rich text.
    QString Tag;

    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OKB_Click();
};
