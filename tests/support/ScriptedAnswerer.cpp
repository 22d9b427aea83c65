/*
 * Stands in for the user at the program's dialogs during a test. While an answerer is installed at
 * the ui seam, each dialog call notes what it would show, runs the onAsked hook, works out a reply
 * from queues, rules or defaults, and appends the dialog with its outcome to m_asked. The query
 * methods then filter that one list by kind, in the order asked. Queued replies are used up from
 * the front, so a test must queue them in the order its dialogs come.
 */
#include "tests/support/ScriptedAnswerer.h"

#include <algorithm>

namespace testsupport {

namespace {

// The answerers alive now, so that one going away gives the seam back only to one that lives.
QList<ScriptedAnswerer*>& live()
{
    // A function-local static is built on first use, so an answerer made during static
    // initialisation still finds the list ready.
    static QList<ScriptedAnswerer*> answerers;
    return answerers;
}

// Takes the next queued reply, or the default when none is queued.
Reply next(QList<Reply>& queue, const Reply& fallback)
{
    // The fallback is returned without being used up, so it serves any number of dialogs once the
    // queue is empty.
    return queue.isEmpty() ? fallback : queue.takeFirst();
}

// Applies a reply to what the dialog shows; false for Cancel.
bool apply(const Reply& reply, QString& shown)
{
    // Cancel leaves the shown text untouched. A reply that keeps what is shown also leaves it, but
    // counts as accepted.
    if (reply.IsCancel())
        return false;
    if (!reply.KeepsShown())
        shown = reply.Text();
    return true;
}

// Records the dialog with its outcome and what an accepted one gave back; gives the outcome.
bool record(QList<AskedDialog>& asked, AskedDialog& shown, bool accepted, const QString& given)
{
    // A cancelled dialog is recorded with a null text, whatever the caller's value holds.
    shown.accepted = accepted;
    shown.text = accepted ? given : QString();
    asked.append(shown);
    return accepted;
}

// One text of each dialog of those kinds, in the order asked.
QStringList textsOf(const QList<AskedDialog>& asked, const QStringList& kinds, QString AskedDialog::*text)
{
    QStringList texts;
    for (const AskedDialog& d : asked) {
        if (kinds.contains(d.kind))
            texts.append(d.*text);
    }
    return texts;
}

} // namespace

// The initialiser reads the current answerer before the body replaces it; the other way round,
// m_previous would point at this object.
ScriptedAnswerer::ScriptedAnswerer() : m_previous(ui::CurrentAnswerer())
{
    live().append(this);
    ui::SetAnswerer(this);
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    live().removeAll(this);
    // Answerers may go away out of order. If A is made, then B, and A goes first, B is current and
    // stays installed; when B goes, A is no longer in the list, so the seam gets nullptr rather
    // than a dangling pointer.
    if (ui::CurrentAnswerer() == this) {
        const bool previousLives =
            std::any_of(live().begin(), live().end(), [this](ScriptedAnswerer* a) { return a == m_previous; });
        ui::SetAnswerer(previousLives ? m_previous : nullptr);
    }
}

void ScriptedAnswerer::AnswerBoxesContaining(const QString& text, int answer)
{
    // Kept answers are not used up, and an earlier one wins over a later one that also matches.
    m_kept.append({text, answer});
}

void ScriptedAnswerer::comingUp(AskedDialog& dialog)
{
    // The pointer is read before the hook runs, so a change the hook makes to it is not recorded.
    // Callers choose their reply after this returns, so one queued in the hook can serve this same
    // dialog.
    dialog.pointer = ui::MousePointer();
    if (onAsked)
        onAsked(dialog);
}

int ScriptedAnswerer::msgBox(const QString& prompt, int buttons, const QString& title)
{
    AskedDialog shown;
    shown.kind = QStringLiteral("MsgBox");
    shown.title = title;
    shown.prompt = prompt;
    shown.buttons = buttons;
    comingUp(shown);

    // Order of choice: kept answer, queue, boxRule, default. With 6 kept for "Delete" and 7
    // queued, a box saying "Delete" gets 6, and the 7 waits for the next box that no kept text
    // matches. The match is case-sensitive and looks at prompt and title.
    int answer = defaultAnswer;
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const std::pair<QString, int>& k) {
        return prompt.contains(k.first) || title.contains(k.first);
    });
    if (kept != m_kept.end())
        answer = kept->second;
    else if (!answers.isEmpty())
        answer = answers.takeFirst();
    else if (boxRule)
        answer = boxRule(shown);
    shown.answer = answer;
    m_asked.append(shown);
    return answer;
}

bool ScriptedAnswerer::inputBox(const QString& prompt, const QString& title, QString& text)
{
    AskedDialog shown;
    shown.kind = QStringLiteral("InputBox");
    shown.title = title;
    shown.prompt = prompt;
    shown.given = text;
    comingUp(shown);

    const bool accepted = apply(next(inputs, defaultInput), text);
    return record(m_asked, shown, accepted, text);
}

bool ScriptedAnswerer::browseForFolder(const QString& title, QString& folder)
{
    AskedDialog shown;
    shown.kind = QStringLiteral("BrowseForFolder");
    shown.title = title;
    shown.given = folder;
    comingUp(shown);

    const bool accepted = apply(next(folders, defaultFolder), folder);
    return record(m_asked, shown, accepted, folder);
}

bool ScriptedAnswerer::fileDialog(bool save, ui::FileDialogRequest& request)
{
    AskedDialog shown;
    shown.kind = save ? QStringLiteral("FileSave") : QStringLiteral("FileOpen");
    shown.title = request.title;
    shown.given = request.fileName;
    // The request is copied before any reply, so FileRequests gives what the program asked for,
    // not what the reply made of it.
    shown.request = request;
    comingUp(shown);

    bool accepted;
    // The rule is asked only once the queue is empty, and it gets the whole request, while a
    // queued or default reply can change just the file name.
    if (!files.isEmpty())
        accepted = apply(files.takeFirst(), request.fileName);
    else if (fileRule)
        accepted = fileRule(save, request);
    else
        accepted = apply(defaultFile, request.fileName);
    return record(m_asked, shown, accepted, request.fileName);
}

bool ScriptedAnswerer::printerSetup(ui::PrinterSetupRequest& request)
{
    AskedDialog shown;
    shown.kind = QStringLiteral("PrinterSetup");
    shown.title = request.title;
    shown.given = request.printerName.isEmpty() ? request.outputFile : request.printerName;
    comingUp(shown);

    // With no rule set, the dialog counts as cancelled.
    const bool accepted = printerSetupRule && printerSetupRule(request);
    return record(m_asked, shown, accepted, request.printerName.isEmpty() ? request.outputFile : request.printerName);
}

bool ScriptedAnswerer::colourChooser(const QString& title, QColor& colour)
{
    AskedDialog shown;
    shown.kind = QStringLiteral("ChooseColour");
    shown.title = title;
    shown.given = colour.name();
    comingUp(shown);

    // The rule works on a copy, so a refusal or an invalid colour leaves the caller's colour as it
    // was.
    QColor chosen = colour;
    const bool accepted = colourRule && colourRule(title, chosen) && chosen.isValid();
    if (accepted)
        colour = chosen;
    return record(m_asked, shown, accepted, colour.name());
}

QList<AskedDialog> ScriptedAnswerer::Asked(const QString& kind) const
{
    QList<AskedDialog> of;
    for (const AskedDialog& d : m_asked) {
        if (d.kind == kind)
            of.append(d);
    }
    return of;
}

QStringList ScriptedAnswerer::BoxTexts() const
{
    return textsOf(m_asked, {QStringLiteral("MsgBox")}, &AskedDialog::prompt);
}

QStringList ScriptedAnswerer::Prompts() const
{
    return textsOf(m_asked, {QStringLiteral("MsgBox"), QStringLiteral("InputBox")}, &AskedDialog::prompt);
}

QStringList ScriptedAnswerer::InputPrompts() const
{
    return textsOf(m_asked, {QStringLiteral("InputBox")}, &AskedDialog::prompt);
}

QStringList ScriptedAnswerer::Titles(const QString& kind) const
{
    return textsOf(m_asked, {kind}, &AskedDialog::title);
}

QStringList ScriptedAnswerer::Given(const QString& kind) const
{
    // These are the values the dialogs opened with; what an accepted one gave back is in the text
    // field.
    return textsOf(m_asked, {kind}, &AskedDialog::given);
}

QList<ui::FileDialogRequest> ScriptedAnswerer::FileRequests() const
{
    QList<ui::FileDialogRequest> requests;
    for (const AskedDialog& d : m_asked) {
        if (d.kind == QLatin1String("FileOpen") || d.kind == QLatin1String("FileSave"))
            requests.append(d.request);
    }
    return requests;
}

QList<int> ScriptedAnswerer::BoxPointers() const
{
    QList<int> pointers;
    for (const AskedDialog& d : m_asked) {
        if (d.kind == QLatin1String("MsgBox"))
            pointers.append(d.pointer);
    }
    return pointers;
}

QStringList TakeBoxTexts()
{
    QStringList texts;
    // This reads the ui layer's own list of shown dialogs, not the m_asked of an answerer, so it
    // needs no ScriptedAnswerer.
    for (const ui::ShownDialog& d : ui::TakeShownDialogs()) {
        if (d.kind == QLatin1String("MsgBox"))
            texts.append(d.text);
    }
    return texts;
}

} // namespace testsupport
