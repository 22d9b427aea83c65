#pragma once
// The text entry window: a large multi-line copy of one text box of the calling window that edits
// that text box live. Every change typed in txtText is written at once into SourceTextBox; Escape
// puts back the text the field had when the window opened; Ctrl+Enter or the close box end the
// editing and keep the edits. The caller reads nothing from the window:
//     frmTextEntry entry(this);
//     entry.SourceTextBox = txtOtherArtists;
//     entry.setWindowTitle("More Artists..");
//     entry.txtOriginalText->setText(txtOtherArtists->text());
//     entry.exec();
// Line breaks are written into the caller's box as CR LF. In an unattended run the window is not
// shown and the caller's box keeps its text.

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;

class frmTextEntry : public QDialog {
    Q_OBJECT

public:
    explicit frmTextEntry(QWidget* owner = nullptr);

    QPlainTextEdit* txtText = nullptr;
    // Hidden: the text as it was when the window opened, held exactly as given (line breaks
    // included); setting it loads txtText with the caret after the first character.
    QLineEdit* txtOriginalText = nullptr;
    // The caller's box that receives every change: a QLineEdit, QPlainTextEdit or QTextEdit.
    // Dropped when the window closes.
    QPointer<QWidget> SourceTextBox;

    int exec() override;
    void done(int result) override;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void originalChanged();
    void textChanged();
    void writeSource(const QString& text);
};
