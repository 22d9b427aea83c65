#pragma once
// The one seam through which the program asks the user anything: message boxes, input boxes,
// the folder chooser, the file open and save dialogs, the printer set-up dialog, the mouse pointer
// and the progress display of file operations. A test installs an Answerer to answer and record
// them; in unattended mode nothing is shown, every box answers itself and is printed to standard
// error.

#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace ui {

// Message box buttons, icons and options, with the values callers pass.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

// Message box answers.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Mouse pointers the program sets.
enum MousePointerShape : int {
    vbDefault = 0,
    vbArrow = 1,
    vbHourglass = 11,
};

// Exit codes of an unattended run that ends because a dialog would have been needed.
enum UnattendedExit : int {
    exitDialogNeeded = 3,
};

// Flags of the file open and save dialogs (the values stored settings and callers use).
enum FileDialogFlags : int32_t {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNCreatePrompt = 0x2000,
    cdlOFNExplorer = 0x80000,
    cdlOFNLongNames = 0x200000,
};

// A request for the file open or save dialog, with the caller's answer written back into it.
struct FileDialogRequest {
    QString title;
    QString filter;        // "Description|*.ext;*.ext2|Description|*.*"
    int filterIndex = 1;   // 1-based; the chosen filter comes back here
    int32_t flags = 0;     // FileDialogFlags
    QString initialFolder; // Windows or native path; empty = current folder
    QString fileName;      // initial name in, chosen name (native path) out; several chosen
                           // with cdlOFNAllowMultiselect: the folder, a NUL, the names NUL-separated
    QString defaultExtension;
    bool cancelError = false; // Cancel raises error 32755 ("Cancel was selected.")
};

// A request for the printer set-up dialog: the printer it starts on, with the user's choice
// written back into it.
struct PrinterSetupRequest {
    QString title;          // the dialog's caption
    QString printerName;    // a named printer; empty for Qt's PDF printer
    QString outputFile;     // the file the PDF printer writes (native path); empty for a named printer
    QPageLayout pageLayout; // the paper, its orientation and margins
};

// What a box or dialog said, as a test reads it back.
struct ShownDialog {
    QString kind; // "MsgBox", "InputBox", "BrowseForFolder", "FileOpen", "FileSave", "PrinterSetup", ...
    QString title;
    QString text;
    int buttons = 0;
    QString answer;
};

// Answers dialogs in place of the user. Tests install one; each member gets what the user would
// see and returns what the user would answer.
class Answerer {
public:
    virtual ~Answerer() = default;
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // Returns false for Cancel; otherwise the entered text goes into text.
    virtual bool inputBox(const QString& prompt, const QString& title, QString& text) = 0;
    // Returns false for Cancel; otherwise the chosen folder goes into folder.
    virtual bool browseForFolder(const QString& title, QString& folder) = 0;
    // Returns false for Cancel; otherwise fills request.fileName and request.filterIndex.
    virtual bool fileDialog(bool save, FileDialogRequest& request) = 0;
    // Returns false for Cancel; otherwise the chosen printer and page set-up go into request.
    // Unless an answerer says otherwise, the dialog is cancelled.
    virtual bool printerSetup(PrinterSetupRequest& request);
    // Returns false for Cancel; otherwise the chosen colour goes into colour. Unless an answerer
    // says otherwise, the chooser is cancelled.
    virtual bool colourChooser(const QString& title, QColor& colour);
};

// The installed answerer (none by default: real dialogs are shown). Not owned.
void SetAnswerer(Answerer* answerer);
Answerer* CurrentAnswerer();

// Unattended mode: set by the start-up when the scheduling switch and the quit switch are both
// given, and by tests. No dialog is shown; boxes answer Cancel if offered, else No, else OK; input
// boxes answer Cancel; each is printed to standard error. A dialog that needs a person (folder
// chooser, file dialogs, choosers, login) ends the run with exitDialogNeeded.
void SetUnattended(bool unattended);
bool Unattended();
// An unattended run on a platform that shows its windows on no screen (offscreen, minimal): what
// it paints nobody ever sees.
bool Unseen();
// Ends an unattended run because a dialog called `what` would have been needed.
[[noreturn]] void EndUnattendedRun(const QString& what);

// For a dialog of the program's own that an unattended run answers: prints it to standard error
// as the boxes are printed ("[kind] title: text -> answer", line ends as blanks) and records it.
void ReportUnattended(const QString& kind, const QString& title, const QString& text, const QString& answer);

// The program's title, used as the caption of boxes that give none.
QString AppTitle();
void SetAppTitle(const QString& title);

// The window a dialog shown now comes up over and blocks (its parent, so that the window manager
// keeps the dialog above that window): the active window, unless it is already hidden (a window
// that closed and waits for its deletion); null when the program has none.
QWidget* DialogOwner();

// A modal message box. Returns one of MsgBoxResult.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// A modal input box. Returns the entered text, or an empty text for Cancel (cancelled is set
// when given).
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* cancelled = nullptr);

// The folder chooser. Returns the chosen folder, or an empty text for Cancel.
QString BrowseForFolder(const QString& title, const QString& startFolder, QWidget* owner = nullptr);

// The file open and save dialogs. Return false for Cancel (or raise 32755 when
// request.cancelError is set).
bool ShowOpen(FileDialogRequest& request, QWidget* owner = nullptr);
bool ShowSave(FileDialogRequest& request, QWidget* owner = nullptr);

// The printer set-up dialog: chooses the printer (a named printer, or Qt's PDF printer and the
// file it writes) and the page set-up into `printer`. It prints nothing: its button is OK, not
// Print. Returns false for Cancel, the printer left as it was. A printer that writes no file yet is
// offered DefaultPdfFile() for the PDF printer, a file that exists its UnusedPdfFile(). Unattended it answers Cancel
// and is printed to standard error as the boxes are.
bool PrinterSetup(QPrinter& printer, QWidget* owner = nullptr, const QString& title = QStringLiteral("Print Setup"));

// Offers the file the PDF printer will write in a print dialog: DefaultPdfFile() when the dialog's
// printer writes no file yet (Qt would offer one in the current or the home folder), and a file
// that exists already as its UnusedPdfFile(), in a file box wide enough to show the whole name.
void OfferDefaultPdfFile(QPrintDialog& dialog);

// The file a PDF printer writes unless it is told another: "Sonavel.pdf" in the user's documents
// folder (XDG), which is made when it is missing; never the home folder itself.
QString DefaultPdfFile();

// The file a print to `file` writes without replacing an earlier one: `file` itself while there is
// none of its name, else the first free of "<name> (2).pdf", "<name> (3).pdf", ... beside it (a
// number the name carries already counts on from there).
QString UnusedPdfFile(const QString& file);

// The colour chooser, fully expanded (the custom colours shown), starting on `colour`. Returns false
// for Cancel, the colour left as it was; otherwise the chosen colour is in `colour`. Unattended it
// answers Cancel and is printed to standard error as the boxes are.
bool ChooseColour(QColor& colour, QWidget* owner = nullptr, const QString& title = QStringLiteral("Color"));

// The screen's mouse pointer (MousePointerShape).
int MousePointer();
void SetMousePointer(int shape);

// The hourglass while a piece of work runs: set when made, and on Restore or destruction (also
// when an error leaves the scope) the default pointer again, or the pointer that was showing when
// restorePrevious is set.
class BusyPointer {
public:
    explicit BusyPointer(bool restorePrevious = false) : m_previous(restorePrevious ? MousePointer() : vbDefault)
    {
        SetMousePointer(vbHourglass);
    }
    ~BusyPointer() { Restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    void Restore()
    {
        if (m_busy)
            SetMousePointer(m_previous);
        m_busy = false;
    }

private:
    int m_previous;
    bool m_busy = true;
};

// The progress display of long file operations (copy, move, delete of many files).
class FileOperationProgress {
public:
    virtual ~FileOperationProgress() = default;
    // Shows the display with its title and the number of steps.
    virtual void begin(const QString& title, int64_t total) = 0;
    // Reports a step; returns false when the user asked to stop.
    virtual bool step(int64_t done, const QString& currentName) = 0;
    virtual void end() = 0;
};
// A new progress display: a window normally; nothing visible in unattended mode or under an
// answerer that gives none.
std::unique_ptr<FileOperationProgress> NewFileOperationProgress(QWidget* owner = nullptr);

// The dialogs shown (or answered) since the last call, oldest first; tests read them.
QList<ShownDialog> TakeShownDialogs();

// Puts the seam back to its start: no answerer, not unattended, the program's default title, the
// default pointer and nothing shown (tests; registered with the program-wide holders' resets).
void ResetDialogs();

} // namespace ui
