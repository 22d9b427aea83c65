// The exports and printing of the Audio Browser: transport files and WAV copies of the selected
// items (AudioBrowserExports does the work), and the printed list of the selected rows.

#include "app/audio/frmAudioBrowser.h"

#include "app/audio/AudioBrowserExports.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/cPrinting.h"
#include "app/common/frmZipStatus.h"
#include "app/playout/Belvora_Functions.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/ZipControl.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// Both folder dialogs are opened with these same flags, so the two exports ask for their folder in
// the same way.
constexpr int32_t kFolderFlags = 80;

} // namespace

// Runs one export from start to finish before it returns. The export functions are given the
// window's progress display, the stop request and the zip control as hooks, so both kinds share
// the busy state, the progress bar and the final list of failures.
void frmAudioBrowser::RunExport(const QStringList& selection, const QString& startText, bool transport,
                                const QString& folder)
{
    iPlayoutSystem* playout = State().PrimaryPlayoutSystem.get();
    // An empty folder ends the export before any busy state is set, so this path has nothing to
    // undo.
    if (!playout || selection.isEmpty() || folder.isEmpty())
        return;
    ui::BusyPointer busy;
    // Stays true until the progress display has been put away again. Events are processed while it
    // is set, so other handlers of the window can run in between.
    bBusy = true;
    bStopRequested = false;
    SetStatusText(startText);
    prgProgress->setRange(0, 100);
    prgProgress->setValue(0);
    prgProgress->show();
    QApplication::processEvents();

    audiobrowser::ExportHooks hooks;
    hooks.Progress = [this](const QString& text, int32_t index, int32_t count) {
        // Whole percent, rounded down: index 3 of 8 shows 37. A count of 0 shows 0 instead of
        // dividing by it.
        prgProgress->setValue(count > 0 ? index * 100 / count : 0);
        SetStatusText(text);
    };
    // Reads the flag afresh at each call, so a stop asked for after the export has begun is seen.
    hooks.StopRequested = [this]() { return bStopRequested; };
    if (ExportCopyFile)
        hooks.CopyFile = ExportCopyFile;

    // The transport export's zip control and its progress window.
    std::unique_ptr<zipctl::ZipControl> dzip;
    std::unique_ptr<frmZipStatus> status;
    if (transport) {
        dzip = std::make_unique<zipctl::ZipControl>();
        dzip->MajorStatusFlag = true;
        dzip->MinorStatusFlag = true;
        status = std::make_unique<frmZipStatus>(window());
        const QColor back = palette().color(QPalette::Window);
        for (QWidget* w : {static_cast<QWidget*>(status.get()), static_cast<QWidget*>(status->lblMinor),
                           static_cast<QWidget*>(status->lblMajor)}) {
            QPalette colours = w->palette();
            colours.setColor(QPalette::Window, back);
            w->setPalette(colours);
        }
        // The handlers and hooks below hold this plain pointer, which is valid only as long as
        // status owns the window.
        frmZipStatus* shown = status.get();
        connect(dzip.get(), &zipctl::ZipControl::ZipMajorStatus, this,
                [this, shown](const QString& text, int, bool& cancel) {
                    shown->lblMajor->setText(text);
                    // The step numbers are kept in the browser between signals: this handler
                    // brings them up to date from the text, and the minor handler reads them for
                    // the overall percentage.
                    audiobrowser::ZipSteps steps{ZipFileNumber, ZipFileCount};
                    audiobrowser::ReadZipMajorStatus(text, steps);
                    ZipFileNumber = steps.Number;
                    ZipFileCount = steps.Count;
                    // The answer goes back through the reference, which needs the handler to be
                    // called directly, on the thread that sends the signal.
                    cancel = shown->CancelOption;
                });
        connect(dzip.get(), &zipctl::ZipControl::ZipMinorStatus, this,
                [this, shown](const QString& text, int percent, bool& cancel) {
                    shown->lblMinor->setText(text);
                    shown->MinorProgress(static_cast<int16_t>(std::clamp(percent, 0, 100)));
                    shown->MajorProgress(
                        static_cast<int16_t>(audiobrowser::ZipOverallPercent({ZipFileNumber, ZipFileCount}, percent)));
                    cancel = shown->CancelOption;
                });
        shown->ShowWithoutWaiting();
        QApplication::processEvents();
        zipctl::ZipControl* zip = dzip.get();
        hooks.Zip = zip;
        hooks.CreateTransport = [this, zip](int32_t cart, const QString& fileName, QString& error) {
            // A function set in ExportCreateTransport takes the place of the usual one and gets
            // the same cart, file name and zip control.
            if (ExportCreateTransport)
                return ExportCreateTransport(cart, fileName, zip, error);
            // Quiet: what failed is listed once the export is over.
            return Belvora_Functions::CreateCartTransportFile(cart, fileName, zip, QString(), true, error);
        };
        hooks.Cancelled = [shown]() { return shown->CancelOption; };
    }
    const audiobrowser::ExportOutcome outcome =
        transport ? audiobrowser::ExportTransportFiles(*playout, selection, folder, hooks)
                  : audiobrowser::ExportWavFiles(*playout, selection, folder, hooks);
    // The zip control goes before the window: its handlers write to the window's labels, so it
    // must be gone before they are.
    dzip.reset();
    if (status)
        status->Unload();
    status.reset();
    prgProgress->hide();
    SetStatusText(QString());
    bBusy = false;
    bStopRequested = false;
    // The normal pointer is back before the message box, which waits for the user.
    busy.Restore();
    if (!outcome.Failures.isEmpty())
        ui::MsgBox(outcome.Failures.join(QLatin1Char('\n')), ui::vbExclamation);
}

void frmAudioBrowser::ExportTransportFiles(const QStringList& selection)
{
    // Tested before the folder dialog, so that an empty selection doesn't make the user choose a
    // folder for nothing.
    if (selection.isEmpty())
        return;
    const QString folder = GeneralFunctions::BrowseForFolder(
        0, QStringLiteral("Choose the directory to export the Transport Files to"), QString(), kFolderFlags);
    RunExport(selection, QStringLiteral("Exporting Transport Files..."), true, folder);
}

void frmAudioBrowser::ExportWavFiles(const QStringList& selection)
{
    if (selection.isEmpty())
        return;
    const QString folder = GeneralFunctions::BrowseForFolder(
        0, QStringLiteral("Choose the directory to Export the WAV files to"), QString(), kFolderFlags);
    RunExport(selection, QStringLiteral("Exporting WAV Files..."), false, folder);
}

bool frmAudioBrowser::CanPrint(bool& result)
{
    // The answer goes out through result, while the return value is true either way. Printing
    // needs display mode 2 and at least one row in the list.
    result = DisplayMode == 2 && lvwHDItems->topLevelItemCount() > 0;
    return true;
}

bool frmAudioBrowser::PrintInfo()
{
    ui::BusyPointer busy;
    // Lets the window repaint before the printing starts, but takes no clicks or keys, so no user
    // action runs at this point.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cPrinting printing;
    const bool printed = printing.PrintListView(lvwHDItems, QStringLiteral("Audio Browser"), true);
    // Without a printer name, the message names the output file instead.
    const QString device = printing.Printer().printerName().isEmpty() ? printing.Printer().outputFileName()
                                                                      : printing.Printer().printerName();
    busy.Restore();
    if (printed)
        ui::MsgBox(QStringLiteral("Your Audio List has been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Audio List on ") + device +
                       printing.GetLastError(),
                   ui::vbInformation);
    // True after a failed print as well; the message box has told the user the outcome by then.
    return true;
}
