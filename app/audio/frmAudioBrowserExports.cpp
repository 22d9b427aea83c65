// The exports and printing of the Audio Browser: transport files and WAV copies of the selected
// items (AudioBrowserExports does the work), and the printed list of the selected rows.

#include "app/audio/frmAudioBrowser.h"

#include "app/audio/AudioBrowserExports.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/cPrinting.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QPrinter>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

constexpr int32_t kFolderFlags = 80;

} // namespace

void frmAudioBrowser::RunExport(const QStringList& selection, const QString& startText, bool transport,
                                const QString& folder)
{
    iPlayoutSystem* playout = State().PrimaryPlayoutSystem.get();
    if (!playout || selection.isEmpty() || folder.isEmpty())
        return;
    ui::BusyPointer busy;
    bBusy = true;
    bStopRequested = false;
    SetStatusText(startText);
    prgProgress->setRange(0, 100);
    prgProgress->setValue(0);
    prgProgress->show();
    QApplication::processEvents();

    audiobrowser::ExportHooks hooks;
    hooks.Progress = [this](const QString& text, int32_t index, int32_t count) {
        prgProgress->setValue(count > 0 ? index * 100 / count : 0);
        SetStatusText(text);
    };
    hooks.StopRequested = [this]() { return bStopRequested; };
    if (ExportCopyFile)
        hooks.CopyFile = ExportCopyFile;
    if (ExportCreateTransport)
        hooks.CreateTransport = ExportCreateTransport;
    const audiobrowser::ExportOutcome outcome =
        transport ? audiobrowser::ExportTransportFiles(*playout, selection, folder, hooks)
                  : audiobrowser::ExportWavFiles(*playout, selection, folder, hooks);
    prgProgress->hide();
    SetStatusText(QString());
    bBusy = false;
    bStopRequested = false;
    busy.Restore();
    if (!outcome.Failures.isEmpty())
        ui::MsgBox(outcome.Failures.join(QLatin1Char('\n')), ui::vbExclamation);
}

void frmAudioBrowser::ExportTransportFiles(const QStringList& selection)
{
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
    result = DisplayMode == 2 && lvwHDItems->topLevelItemCount() > 0;
    return true;
}

bool frmAudioBrowser::PrintInfo()
{
    ui::BusyPointer busy;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cPrinting printing;
    const bool printed = printing.PrintListView(lvwHDItems, QStringLiteral("Audio Browser"), true);
    const QString device = printing.Printer().printerName().isEmpty() ? printing.Printer().outputFileName()
                                                                      : printing.Printer().printerName();
    busy.Restore();
    if (printed)
        ui::MsgBox(QStringLiteral("Your Audio List has been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Audio List on ") + device +
                       printing.GetLastError(),
                   ui::vbInformation);
    return true;
}
