/*
 * Puts each question to the user down one of three paths, tried in this order: the installed
 * Answerer, the unattended mode, then a real Qt dialog. Whichever path answers, the public
 * functions bring the result to one form, note it through record() and return it;
 * TakeShownDialogs() hands those notes over. Where an unattended run cannot answer for the user,
 * as with files and folders, EndUnattendedRun() ends the process instead. The mode, the caption,
 * the pointer and the notes share one SeamState, which has no lock, so these functions belong on
 * the GUI thread. ResetDialogs() puts that state back between uses.
 */
#include "platform/ui/Dialogs.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

constexpr const char* kDefaultTitle = "Sonavel";

// The answerer is borrowed: whoever installs it keeps it alive until another, or null, is
// installed.
struct SeamState {
    Answerer* answerer = nullptr;
    bool unattended = false;
    QString title = QString::fromLatin1(kDefaultTitle);
    // The shape last asked for, which can differ from the cursor on screen: it is kept even when
    // no GUI application exists.
    int pointer = vbDefault;
    // True while a cursor pushed by SetMousePointer() is on Qt's override stack and still has to
    // be popped.
    bool overrideSet = false;
    QList<ShownDialog> shown;
};

// The state is built on the first call, so code that runs during static initialization also finds
// it ready.
SeamState& seam()
{
    static SeamState state;
    return state;
}

// Kept for tests; a long run without a test reading them keeps only the newest.
constexpr qsizetype kShownLimit = 1000;

// At the limit the oldest note goes before the new one is added: with 1000 held, the next call
// drops the first and the size stays 1000.
void record(const QString& kind, const QString& title, const QString& text, int buttons, const QString& answer)
{
    auto& shown = seam().shown;
    if (shown.size() >= kShownLimit)
        shown.removeFirst();
    shown.append(ShownDialog{kind, title, text, buttons, answer});
}

void printUnattended(const QString& kind, const QString& title, const QString& text, const QString& answer)
{
    QString flat = text;
    // The pair "\r\n" is replaced before the single characters, so that "a\r\nb" gives "a b" with
    // one blank and not two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    // One arg() call with all four texts fills the places in a single pass, so a "%1" inside a
    // prompt is printed as it stands and not replaced.
    const QByteArray line = QStringLiteral("[%1] %2: %3 -> %4\n").arg(kind, title, flat, answer).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

// Only an empty title falls back to the program's; MsgBox and InputBox use this, while the other
// dialogs show and record their title as given.
QString captionOf(const QString& title)
{
    return title.isEmpty() ? seam().title : title;
}

// The buttons of a style, in the order they are shown.
QList<int> buttonsOf(int style)
{
    // The low three bits choose the set of buttons. A style of 292 (256 + 32 + 4) gives 4 here, so
    // Yes and No; 6 and 7 have no set of their own and get OK alone.
    switch (style & 7) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

// What an unattended box answers: Cancel if offered, else No, else OK. A box that offers none of
// them (Abort, Retry, Ignore) answers Abort, which ends the operation.
int unattendedAnswer(int style)
{
    // The default button coded in the style plays no part: vbYesNo with vbDefaultButton1 still
    // answers No, and vbRetryCancel answers Cancel.
    const QList<int> buttons = buttonsOf(style);
    if (buttons.contains(vbCancel))
        return vbCancel;
    if (buttons.contains(vbNo))
        return vbNo;
    if (buttons.contains(vbOK))
        return vbOK;
    return vbAbort;
}

QString answerName(int answer)
{
    switch (answer) {
    case vbOK:
        return QStringLiteral("OK");
    case vbCancel:
        return QStringLiteral("Cancel");
    case vbAbort:
        return QStringLiteral("Abort");
    case vbRetry:
        return QStringLiteral("Retry");
    case vbIgnore:
        return QStringLiteral("Ignore");
    case vbYes:
        return QStringLiteral("Yes");
    case vbNo:
        return QStringLiteral("No");
    default:
        // An Answerer may return a number outside MsgBoxResult; it is then recorded as its digits.
        return QString::number(answer);
    }
}

QMessageBox::StandardButton qtButton(int answer)
{
    switch (answer) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        // No button that buttonsOf() lists maps to NoButton, so showMessageBox() can use that
        // value for "nothing was clicked".
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon qtIcon(int style)
{
    // The icon bits are compared as one value, not tested singly, because vbExclamation (48) is
    // vbCritical and vbQuestion (16 + 32) together. A style of 292 gives 32 here, the question
    // icon.
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Keeps a shown box whole on its screen: its texts wrapped, the box no wider and no taller than the
// screen's available area less room for the window manager's frame, and inside that area, so that
// its text and its buttons are all in view. A box whose text is too long for the width it has is
// widened up to the whole area before it grows taller.
void keepOnScreen(QDialog& box)
{
    QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    QLayout* layout = box.layout();
    if (!screen || !layout)
        return;
    const QRect area = screen->availableGeometry();
    // The frame as the window manager drew it, or at least a title bar and thin borders where it
    // has not told yet.
    const QRect outer = box.frameGeometry();
    // geometry() leaves the window's frame out and frameGeometry() includes it, so the differences
    // between the two are the frame's thickness on each side.
    const QRect inner = box.geometry();
    const int border = 4;
    const int left = std::max(inner.left() - outer.left(), border);
    const int right = std::max(outer.right() - inner.right(), border);
    const int top = std::max(inner.top() - outer.top(), box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border);
    const int bottom = std::max(outer.bottom() - inner.bottom(), border);
    const int mostWidth = area.width() - left - right;
    const int mostHeight = area.height() - top - bottom;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            label->setWordWrap(true);
    // Wrapping changes what the labels ask for, so the layout is brought up to date before its
    // sizes are read below.
    layout->activate();
    // Once labels wrap, the height depends on the width; the plain size hint serves only a layout
    // that has no such dependence.
    const auto heightFor = [layout](int w) {
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->totalSizeHint().height();
    };
    const int wanted = std::min(inner.width(), layout->totalSizeHint().width());
    // The screen's limit is applied last, so it wins even over the layout's minimum width. The
    // clamping of the position below relies on that.
    int width = std::min(std::max(wanted, layout->totalMinimumSize().width()), mostWidth);
    int height = heightFor(width);
    // Too tall at its natural width: the box takes the full width, where the text needs fewer
    // lines, and the height is worked out again.
    if (height > mostHeight) {
        width = mostWidth;
        height = heightFor(width);
    }
    height = std::min(std::max(height, layout->totalMinimumSize().height()), mostHeight);
    // QRect::right() is the last pixel inside, hence the + 1. For an area of 0 to 1919, a right
    // border of 4 and a width of 400, the largest x is 1516: the box ends at 1915 and the border
    // fills 1916 to 1919. Because the size was capped above, the lower bound never exceeds the
    // upper one, which std::clamp requires.
    const int x = std::clamp(inner.left(), area.left() + left, area.right() + 1 - right - width);
    const int y = std::clamp(inner.top(), area.top() + top, area.bottom() + 1 - bottom - height);
    // The fixed size comes first, since setGeometry() keeps to the widget's minimum and maximum
    // size. It also means that the user cannot resize the box.
    box.setFixedSize(width, height);
    box.setGeometry(x, y, width, height);
}

// A message box or an input box, kept whole on its screen once shown.
template <class Box> class Fitted : public Box {
public:
    using Box::Box;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class goes first, so that any sizing it does on being shown is over before the
        // box is fitted and cannot undo the fit.
        Box::showEvent(event);
        keepOnScreen(*this);
    }
};
using FittedMessageBox = Fitted<QMessageBox>;
using FittedInputDialog = Fitted<QInputDialog>;

// Turns the style into Qt buttons, runs the box and turns the clicked button back into a
// MsgBoxResult. A style of 292 shows Yes and No with the question icon and No as the default.
int showMessageBox(const QString& prompt, int style, const QString& caption)
{
    const QList<int> buttons = buttonsOf(style);
    // Over the active window, unless it is already hidden (a window that closed and waits for its
    // deletion). The box lives on the heap: should its window be deleted while the box shows, the
    // box goes with it and counts as closed, instead of being freed twice.
    const QPointer<QMessageBox> box =
        new FittedMessageBox(qtIcon(style), caption, prompt, QMessageBox::NoButton, DialogOwner());
    for (int b : buttons)
        box->addButton(qtButton(b));
    // Bits 8 and 9 hold the position of the default button, counted from 0: vbDefaultButton2 (256)
    // gives 1. A position past the last button, such as 3 for vbDefaultButton4, sets no default
    // here.
    const qsizetype defaultIndex = (style >> 8) & 3;
    if (defaultIndex < buttons.size())
        box->setDefaultButton(qtButton(buttons[defaultIndex]));
    // The close box counts as Cancel where Cancel is offered, else as the only button.
    if (buttons.contains(vbCancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1)
        box->setEscapeButton(qtButton(buttons[0]));
    box->exec();
    // exec() runs an event loop in which the owner, and the box with it, can be deleted, so the
    // pointer is tested again. The clicked button must be read before the delete below.
    const auto clicked = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
    delete box.data();
    for (int b : buttons) {
        if (qtButton(b) == clicked)
            return b;
    }
    // Reached when no listed button was clicked, for example because the box was deleted with its
    // owner. Without a Cancel the last button counts: No for vbYesNo, Ignore for
    // vbAbortRetryIgnore.
    return buttons.contains(vbCancel) ? vbCancel : buttons.last();
}

// The input box over the active window; ok tells whether it was answered with OK.
QString showInputBox(const QString& prompt, const QString& caption, const QString& defaultText, bool& ok)
{
    // On the heap behind a QPointer for the same reason as the message box: its owner may delete
    // it while it shows.
    const QPointer<QInputDialog> box = new FittedInputDialog(DialogOwner());
    box->setWindowTitle(caption);
    box->setLabelText(prompt);
    box->setTextValue(defaultText);
    // The order matters: box is tested after exec() has returned, so a dialog deleted meanwhile
    // counts as cancelled.
    ok = box->exec() == QDialog::Accepted && box;
    QString text = box ? box->textValue() : QString();
    delete box.data();
    return text;
}

// "Text files|*.txt;*.log|All|*.*" to Qt's "Text files (*.txt *.log);;All (*.*)".
QStringList qtFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split('|');
    // Takes the parts in pairs of description and patterns; a last part without a partner is
    // dropped, so "A|*.a|B" gives the single filter "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        result.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified()));
    }
    // A filter without any "|" makes no pair and is passed to Qt unchanged.
    if (result.isEmpty() && !filter.isEmpty())
        result.append(filter);
    return result;
}

// Serves both ShowOpen and ShowSave. The answer is written back into the caller's request, and
// only an accepted dialog changes it on the Qt path.
bool fileDialog(bool save, FileDialogRequest& request, QWidget* owner)
{
    const QString kind = save ? QStringLiteral("FileSave") : QStringLiteral("FileOpen");
    bool accepted = false;
    if (Answerer* a = seam().answerer) {
        accepted = a->fileDialog(save, request);
    } else if (seam().unattended) {
        // This call does not return, so an unattended run neither records the dialog nor raises
        // the cancel error.
        EndUnattendedRun(save ? QStringLiteral("the file save dialog") : QStringLiteral("the file open dialog"));
    } else {
        QFileDialog dialog(owner, request.title, request.initialFolder);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        const QStringList filters = qtFilters(request.filter);
        dialog.setNameFilters(filters);
        // The caller's index counts from 1 and Qt's list from 0. An index of 0 or past the end
        // leaves the choice of filter to Qt.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
        if (!request.defaultExtension.isEmpty())
            dialog.setDefaultSuffix(request.defaultExtension);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (save) {
            dialog.setFileMode(QFileDialog::AnyFile);
            // Qt asks before overwriting unless told not to, so the option is set exactly when the
            // caller's flag is absent.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & cdlOFNOverwritePrompt) == 0);
        } else {
            dialog.setFileMode((request.flags & cdlOFNAllowMultiselect) ? QFileDialog::ExistingFiles
                                                                        : QFileDialog::ExistingFile);
        }
        accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (accepted) {
            const QStringList chosen = dialog.selectedFiles();
            request.fileName = chosen.first();
            // Several files come back as the system's dialog gives them: the folder, then each
            // name, all separated by NUL characters.
            if (chosen.size() > 1 && (request.flags & cdlOFNAllowMultiselect)) {
                // For /a/x.txt and /a/y.txt the result is "/a", NUL, "x.txt", NUL, "y.txt". The
                // folder is taken from the first file and stands for them all.
                request.fileName = QFileInfo(chosen.first()).absolutePath();
                for (const QString& file : chosen)
                    request.fileName += QChar(0) + QFileInfo(file).fileName();
            }
            // Back to counting from 1; a filter name that is not in the list gives -1 + 1 = 0.
            request.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        }
    }
    // Noted before the error is raised, so a cancelled dialog is in the list even when the caller
    // gets an error instead of false.
    record(kind, request.title, request.filter, 0, accepted ? request.fileName : QStringLiteral("Cancel"));
    if (!accepted && request.cancelError)
        vbrt::Raise(vbrt::errCancelSelected);
    return accepted;
}

// Holds a dialog only between begin() and end(); the owner is borrowed as its parent.
class WindowProgress : public FileOperationProgress {
public:
    explicit WindowProgress(QWidget* owner) : m_owner(owner) {}

    void begin(const QString& title, int64_t total) override
    {
        m_total = total;
        // The bar runs from 0 to 1000 whatever the total, because Qt's range is an int while
        // totals are 64 bits wide.
        m_dialog = std::make_unique<QProgressDialog>(title, QStringLiteral("Cancel"), 0, 1000, m_owner);
        m_dialog->setWindowTitle(title);
        // Work that is over within about half a second shows no window.
        m_dialog->setMinimumDuration(500);
        m_dialog->setValue(0);
    }

    bool step(int64_t done, const QString& currentName) override
    {
        // Without a begin(), or after end(), there is nothing to cancel, so the work goes on.
        if (!m_dialog)
            return true;
        m_dialog->setLabelText(currentName);
        // 250 of 2000 gives 125. A total of 0 or less stays at 0 and avoids the division, and a
        // count past the total is held at 1000.
        const int value = m_total > 0 ? static_cast<int>(std::clamp<int64_t>(done * 1000 / m_total, 0, 1000)) : 0;
        m_dialog->setValue(value);
        // Lets a click on Cancel arrive while the caller's loop keeps the thread busy. Other
        // events are handled here too, so the caller must expect program code to run inside
        // step().
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

    void end() override { m_dialog.reset(); }

private:
    QWidget* m_owner;
    int64_t m_total = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
};

class SilentProgress : public FileOperationProgress {
public:
    void begin(const QString&, int64_t) override {}
    // True means "go on": without a window nobody can ask to stop.
    bool step(int64_t, const QString&) override { return true; }
    void end() override {}
};

} // namespace

QWidget* DialogOwner()
{
    // Null also while another application has the focus; the dialog then has no parent.
    QWidget* owner = QApplication::activeWindow();
    return owner && owner->isVisible() ? owner : nullptr;
}

void SetAnswerer(Answerer* answerer)
{
    // Replaces the answerer before it without deleting it. An answerer takes precedence over
    // unattended mode, and null gives the choice back to that mode or the real dialogs.
    seam().answerer = answerer;
}

Answerer* CurrentAnswerer()
{
    return seam().answerer;
}

void SetUnattended(bool unattended)
{
    seam().unattended = unattended;
}

bool Unattended()
{
    return seam().unattended;
}

bool Unseen()
{
    if (!Unattended())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void EndUnattendedRun(const QString& what)
{
    const QByteArray line = QStringLiteral("The unattended run ended: %1 would have been needed.\n").arg(what).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
    // std::exit() does not unwind the stack: destructors of the callers' local objects do not run,
    // so nothing may depend on them here.
    std::exit(exitDialogNeeded);
}

void ReportUnattended(const QString& kind, const QString& title, const QString& text, const QString& answer)
{
    // Prints and records whatever the mode is; the caller checks Unattended() itself.
    printUnattended(kind, title, text, answer);
    record(kind, title, text, 0, answer);
}

QString AppTitle()
{
    return seam().title;
}

void SetAppTitle(const QString& title)
{
    seam().title = title;
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    const QString caption = captionOf(title);
    int answer;
    if (Answerer* a = seam().answerer) {
        // The answer is taken as it is, without a check that the style offers that button.
        answer = a->msgBox(prompt, buttons, caption);
    } else if (seam().unattended) {
        answer = unattendedAnswer(buttons);
        printUnattended(QStringLiteral("MsgBox"), caption, prompt, answerName(answer));
    } else {
        answer = showMessageBox(prompt, buttons, caption);
    }
    record(QStringLiteral("MsgBox"), caption, prompt, buttons, answerName(answer));
    return answer;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled)
{
    const QString caption = captionOf(title);
    // Starts as the default text, so an Answerer sees what the user would see and can accept it by
    // returning true alone.
    QString text = defaultText;
    bool ok;
    if (Answerer* a = seam().answerer) {
        ok = a->inputBox(prompt, caption, text);
    } else if (seam().unattended) {
        ok = false;
        printUnattended(QStringLiteral("InputBox"), caption, prompt, QStringLiteral("Cancel"));
    } else {
        text = showInputBox(prompt, caption, defaultText, ok);
    }
    // Clears what the default or an Answerer left in the text, so Cancel gives an empty text on
    // each path.
    if (!ok)
        text.clear();
    // The only way for the caller to tell Cancel from an empty text confirmed with OK.
    if (cancelled)
        *cancelled = !ok;
    record(QStringLiteral("InputBox"), caption, prompt, 0, ok ? text : QStringLiteral("Cancel"));
    return text;
}

QString BrowseForFolder(const QString& title, const QString& startFolder, QWidget* owner)
{
    QString folder = startFolder;
    bool ok;
    if (Answerer* a = seam().answerer) {
        ok = a->browseForFolder(title, folder);
    } else if (seam().unattended) {
        // Does not return, so ok has a value on each path that reaches the test below.
        EndUnattendedRun(QStringLiteral("the folder chooser"));
    } else {
        folder = QFileDialog::getExistingDirectory(owner, title, startFolder);
        // Qt reports Cancel as an empty path.
        ok = !folder.isEmpty();
    }
    if (!ok)
        folder.clear();
    record(QStringLiteral("BrowseForFolder"), title, startFolder, 0, ok ? folder : QStringLiteral("Cancel"));
    return folder;
}

bool Answerer::printerSetup(PrinterSetupRequest&)
{
    return false;
}

QString DefaultPdfFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder of its own the user gets one under the home folder, as XDG has it.
    if (folder.isEmpty() || QDir(folder) == QDir(QDir::homePath()))
        folder = QDir(QDir::homePath()).filePath(QStringLiteral("Documents"));
    // Makes missing parent folders as well and does nothing when the folder is there.
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Sonavel.pdf")));
}

// A free name comes back exactly as given; otherwise numbers are tried upwards from a start value
// until one is free.
QString UnusedPdfFile(const QString& file)
{
    const QFileInfo info(file);
    // exists() follows links and is false for a link whose target is gone, so links are tested
    // separately and count as taken.
    if (!info.exists() && !info.isSymLink())
        return file;
    // Nine digits at most keep the number well inside qint64. A longer run counts as part of the
    // name: "x (1234567890).pdf" goes on as "x (1234567890) (2).pdf".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d{1,9})\\)$"));
    QString name = info.completeBaseName();
    qint64 number = 2;
    // "Report (3).pdf" splits into "Report" and 3, so the first candidate is "Report (4).pdf" and
    // not "Report (3) (2).pdf".
    if (const QRegularExpressionMatch m = numbered.match(name); m.hasMatch()) {
        name = m.captured(1);
        number = m.captured(2).toLongLong() + 1;
    }
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir folder = info.dir();
    for (;; ++number) {
        const QString candidate =
            folder.filePath(QStringLiteral("%1 (%2)%3").arg(name, QString::number(number), suffix));
        const QFileInfo taken(candidate);
        if (!taken.exists() && !taken.isSymLink())
            return QDir::toNativeSeparators(candidate);
    }
}

void OfferDefaultPdfFile(QPrintDialog& dialog)
{
    // The dialog's file box for the PDF printer; Qt fills it from the current or home folder.
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // The box is found by the object name Qt gives it; a dialog without such a child is left
    // unchanged.
    if (!file)
        return;
    if (dialog.printer()) {
        const QString current = dialog.printer()->outputFileName();
        file->setText(UnusedPdfFile(current.isEmpty() ? DefaultPdfFile() : current));
    }
    // Wide enough to show the whole name, up to half the screen's width.
    const int screen = dialog.screen() ? dialog.screen()->availableGeometry().width() : 1024;
    // The text's width plus room for four average characters: 500 pixels of text at 8 a character
    // want 532, which a screen 1024 wide cuts to 512.
    const int wanted = file->fontMetrics().horizontalAdvance(file->text()) + 4 * file->fontMetrics().averageCharWidth();
    file->setMinimumWidth(std::min(wanted, screen / 2));
}

namespace {

// The name the printer set-up shows for a printer: its name, or the file of the PDF printer.
QString printerShown(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}

} // namespace

bool PrinterSetup(QPrinter& printer, QWidget* owner, const QString& title)
{
    // Taken before anything can change the printer, as it is the text that gets recorded.
    const QString before = printerShown(printer);
    bool accepted = false;
    if (Answerer* a = seam().answerer) {
        // The Answerer works on a copy of the settings, so the printer stays untouched when it
        // returns false.
        PrinterSetupRequest request;
        request.title = title;
        if (printer.outputFormat() == QPrinter::PdfFormat)
            request.outputFile =
                UnusedPdfFile(printer.outputFileName().isEmpty() ? DefaultPdfFile() : printer.outputFileName());
        else
            request.printerName = printer.printerName();
        request.pageLayout = printer.pageLayout();
        accepted = a->printerSetup(request);
        if (accepted) {
            // An empty printer name is the sign for the PDF printer, in the answer as in the
            // request.
            if (request.printerName.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(request.outputFile.isEmpty() ? DefaultPdfFile() : request.outputFile);
            } else {
                // Clearing the file name ends printing to a file, so that the output goes to the
                // named printer.
                printer.setOutputFileName(QString());
                printer.setOutputFormat(QPrinter::NativeFormat);
                printer.setPrinterName(request.printerName);
            }
            // Set last, so that the layout applies to the printer just chosen and not to the one
            // before it.
            printer.setPageLayout(request.pageLayout);
        }
    } else if (seam().unattended) {
        // Cancel keeps the printer as it is, which an unattended run can live with.
        printUnattended(QStringLiteral("PrinterSetup"), title, before, QStringLiteral("Cancel"));
    } else {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(title);
        // The printer (the PDF printer among them) and its paper; no page range, no copies to collate.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        // The dialog only chooses: its button says so.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        OfferDefaultPdfFile(dialog);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    record(QStringLiteral("PrinterSetup"), title, before, 0,
           accepted ? printerShown(printer) : QStringLiteral("Cancel"));
    return accepted;
}

bool Answerer::colourChooser(const QString&, QColor&)
{
    return false;
}

bool ChooseColour(QColor& colour, QWidget* owner, const QString& title)
{
    const QString before = colour.name();
    // The choice is made on a copy; the caller's colour changes only once a valid one has been
    // accepted.
    QColor chosen = colour;
    bool accepted = false;
    if (Answerer* a = seam().answerer) {
        accepted = a->colourChooser(title, chosen);
    } else if (seam().unattended) {
        printUnattended(QStringLiteral("ChooseColour"), title, before, QStringLiteral("Cancel"));
    } else {
        chosen = QColorDialog::getColor(colour, owner, title);
        accepted = chosen.isValid();
    }
    // An Answerer that accepts but leaves an invalid colour is treated as Cancel, just as Qt's
    // invalid colour is.
    if (accepted && chosen.isValid())
        colour = chosen;
    else
        accepted = false;
    record(QStringLiteral("ChooseColour"), title, before, 0, accepted ? colour.name() : QStringLiteral("Cancel"));
    return accepted;
}

bool ShowOpen(FileDialogRequest& request, QWidget* owner)
{
    return fileDialog(false, request, owner);
}

bool ShowSave(FileDialogRequest& request, QWidget* owner)
{
    return fileDialog(true, request, owner);
}

int MousePointer()
{
    return seam().pointer;
}

void SetMousePointer(int shape)
{
    auto& s = seam();
    s.pointer = shape;
    // Cursors need a GUI application. The cast also gives null when there is no application object
    // at all, and then only the shape is remembered.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Our earlier cursor is popped before another is pushed, so at most one from here is on Qt's
    // stack, however often shapes change.
    if (s.overrideSet) {
        QGuiApplication::restoreOverrideCursor();
        s.overrideSet = false;
    }
    // Any shape other than these two is remembered but pushes no cursor, so vbDefault simply ends
    // the override.
    if (shape == vbHourglass) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        s.overrideSet = true;
    } else if (shape == vbArrow) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        s.overrideSet = true;
    }
}

std::unique_ptr<FileOperationProgress> NewFileOperationProgress(QWidget* owner)
{
    // A progress window needs someone to watch it and a QApplication to create widgets; a program
    // without one gets the silent display.
    if (seam().answerer || seam().unattended || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<SilentProgress>();
    return std::make_unique<WindowProgress>(owner);
}

QList<ShownDialog> TakeShownDialogs()
{
    QList<ShownDialog> taken;
    // The swap hands the notes over and leaves the list empty, so each is returned once.
    taken.swap(seam().shown);
    return taken;
}

void ResetDialogs()
{
    // Goes through SetMousePointer() because a cursor still on Qt's stack has to be popped;
    // setting the field alone would leave the hourglass showing.
    SetMousePointer(vbDefault);
    SeamState& s = seam();
    s.answerer = nullptr;
    s.unattended = false;
    s.title = QString::fromLatin1(kDefaultTitle);
    s.shown.clear();
}

namespace {

// An object at namespace scope, so its constructor runs during static initialization and no other
// code has to call it.
const vbrt::HolderReset resetDialogs(QStringLiteral("ui::Dialogs"), ResetDialogs, vbrt::ResetStage::Platform);

} // namespace

} // namespace ui
