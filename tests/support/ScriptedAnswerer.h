#pragma once
// The tests' one answerer of the dialog seam (platform/ui/Dialogs.h): it answers each kind of
// dialog from a script, records every dialog with its answer, and answers what nothing scripted
// as a cautious user would: message boxes OK, every other dialog Cancel.

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace testsupport {

// How an input box, the folder chooser or a file dialog is answered: Cancel, OK on what it shows
// (the default text, the start folder, the given file name), or OK on a text typed or chosen.
class Reply {
public:
    Reply(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    Reply(const char* text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}
    static Reply Cancel() { return Reply(Kind::Cancel); }
    static Reply Ok() { return Reply(Kind::Ok); }

    bool IsCancel() const { return m_kind == Kind::Cancel; }
    bool KeepsShown() const { return m_kind == Kind::Ok; }
    const QString& Text() const { return m_text; }

private:
    enum class Kind { Cancel, Ok, Text };
    explicit Reply(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    QString m_text;
};

// One dialog as it was asked and answered.
struct AskedDialog {
    QString kind;    // "MsgBox", "InputBox", "BrowseForFolder", "FileOpen", "FileSave", "PrinterSetup"
    QString title;   // the caption (a file dialog's title)
    QString prompt;  // the message box's text, the input box's prompt
    int buttons = 0; // the message box's style
    QString given;   // the input box's default text, the chooser's start folder, the file dialog's file name,
                     // the printer set-up's printer (its name, or the PDF printer's file)
    ui::FileDialogRequest request; // a file dialog's request as it came
    int pointer = ui::vbDefault;   // the mouse pointer showing when it came up
    int answer = 0;                // the message box's answer
    bool accepted = false;         // the other dialogs: OK (true) or Cancel
    QString text;                  // what an accepted dialog gave back
};

// Installs itself as the seam's answerer while it lives (the one made last answers); when it goes,
// the one it replaced answers again.
class ScriptedAnswerer : public ui::Answerer {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer() override;
    ScriptedAnswerer(const ScriptedAnswerer&) = delete;
    ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

    // ---- The script. Each kind of dialog takes, in this order: the first answer kept for a text
    // it shows (message boxes), the next queued answer (used once), the rule, the default.

    // Message boxes.
    QList<int> answers;
    std::function<int(const AskedDialog&)> boxRule;
    int defaultAnswer = ui::vbOK;
    // Answers every box whose text or caption contains `text` with `answer`, before the queue.
    void AnswerBoxesContaining(const QString& text, int answer);

    // Input boxes.
    QList<Reply> inputs;
    Reply defaultInput = Reply::Cancel();

    // The folder chooser.
    QList<Reply> folders;
    Reply defaultFolder = Reply::Cancel();

    // The file open and save dialogs; the rule gets the request to fill in and says whether it
    // was accepted.
    QList<Reply> files;
    std::function<bool(bool save, ui::FileDialogRequest& request)> fileRule;
    Reply defaultFile = Reply::Cancel();

    // The printer set-up dialog: the rule changes the request (the printer, the PDF printer's file,
    // the page layout) and says whether it was accepted; without one it is cancelled.
    std::function<bool(ui::PrinterSetupRequest& request)> printerSetupRule;
    // The colour chooser: the rule gets the title and the colour it starts on, changes the colour
    // and says whether it was accepted; without one it is cancelled.
    std::function<bool(const QString& title, QColor& colour)> colourRule;

    // Called as each dialog comes up, before it is answered (a test notes what it needs to see
    // at that moment).
    std::function<void(const AskedDialog&)> onAsked;

    // ---- What was asked, oldest first.
    const QList<AskedDialog>& Asked() const { return m_asked; }
    QList<AskedDialog> Asked(const QString& kind) const;
    // The message boxes.
    QList<AskedDialog> Boxes() const { return Asked(QStringLiteral("MsgBox")); }
    // The texts of the message boxes.
    QStringList BoxTexts() const;
    // The texts of the message boxes and the prompts of the input boxes, in the order asked.
    QStringList Prompts() const;
    // The prompts of the input boxes.
    QStringList InputPrompts() const;
    // The titles, and what they started with (AskedDialog::given), of the dialogs of a kind.
    QStringList Titles(const QString& kind) const;
    QStringList Given(const QString& kind) const;
    // The requests of the file dialogs as they came.
    QList<ui::FileDialogRequest> FileRequests() const;
    // The mouse pointers showing as the message boxes came up.
    QList<int> BoxPointers() const;
    // Forgets what was asked so far.
    void Forget() { m_asked.clear(); }

    // ui::Answerer
    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    bool inputBox(const QString& prompt, const QString& title, QString& text) override;
    bool browseForFolder(const QString& title, QString& folder) override;
    bool fileDialog(bool save, ui::FileDialogRequest& request) override;
    bool printerSetup(ui::PrinterSetupRequest& request) override;
    bool colourChooser(const QString& title, QColor& colour) override;

private:
    // Notes the pointer and tells onAsked, as the dialog comes up.
    void comingUp(AskedDialog& dialog);

    ui::Answerer* m_previous = nullptr;
    QList<std::pair<QString, int>> m_kept;
    QList<AskedDialog> m_asked;
};

// The texts of the message boxes the seam recorded since the last take (any answerer, or
// unattended), oldest first.
QStringList TakeBoxTexts();

} // namespace testsupport
