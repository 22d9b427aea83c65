#include "app/main/ProgramServices.h"

#include "app/admin/BackupsPage.h"
#include "app/admin/frmContact.h"
#include "app/admin/frmContacts.h"
#include "app/admin/frmCopyDBInfo.h"
#include "app/admin/frmDatabaseSettings.h"
#include "app/admin/frmDirectoryHistory.h"
#include "app/admin/frmFileLocations.h"
#include "app/admin/frmImportDatabase.h"
#include "app/admin/frmSVInformationBrowser.h"
#include "app/admin/frmSVSettings.h"
#include "app/admin/frmSupportFile.h"
#include "app/audio/Belvora_Audio.h"
#include "app/audio/cartdetails/frmEditHDItem.h"
#include "app/audio/cartlogs/frmCartLogsReport.h"
#include "app/audio/cartlogs/frmSearchCartLogs.h"
#include "app/audio/dialogs/QuickBrowserModule.h"
#include "app/audio/dialogs/frmAudioSettings.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/audio/frmAudioSetup.h"
#include "app/audio/importwizard/frmWizard.h"
#include "app/audio/pad/frmPad.h"
#include "app/audio/wendralupdate/frmWendralUpdate.h"
#include "app/clocks/frmClock.h"
#include "app/clocks/frmClockAssignments.h"
#include "app/clocks/frmListClockAssignments.h"
#include "app/clocks/frmListClocks.h"
#include "app/clocks/frmListShowRules.h"
#include "app/clocks/frmListStationRules.h"
#include "app/clocks/frmShowRules.h"
#include "app/clocks/frmStationRules.h"
#include "app/common/CartPad.h"
#include "app/common/DatabaseTypes.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/library/MassChange.h"
#include "app/library/frmCategoryStatistics.h"
#include "app/library/frmCollections.h"
#include "app/library/frmHotlist.h"
#include "app/library/frmLink.h"
#include "app/library/frmNewCollection.h"
#include "app/library/frmSearchForLink.h"
#include "app/library/frmSearchForSong.h"
#include "app/library/frmSong.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "app/library/frmViewDataCategories.h"
#include "app/main/AudioCardOpeners.h"
#include "app/main/ShellOpen.h"
#include "app/main/WendralCategoryCommands.h"
#include "app/playout/CartEditorHooks.h"
#include "app/playout/CartStoreServices.h"
#include "app/playout/HardwareAPI.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/PlayoutProgressWindow.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutSystem.h"
#include "app/reports/ChooserResults.h"
#include "app/reports/frmCopyrightReport.h"
#include "app/reports/frmReportResults.h"
#include "app/reports/frmReports.h"
#include "app/scheduling/SVDatabaseFixups.h"
#include "app/scheduling/frmDeckViewer.h"
#include "app/scheduling/frmItemHistory.h"
#include "app/scheduling/frmOnTheFly.h"
#include "app/scheduling/frmPassOrder.h"
#include "app/scheduling/frmReorganiser.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleHistory.h"
#include "app/scheduling/frmScheduleLinks.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "controls/player/GlissSoundPlayer.h"
#include "databases/cDatabases.h"
#include "platform/audio/AudioDevices.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// The one Schedule window of the run (frmSchedule::Instance, the window the schedule history
// hands its blocks to) as the main window drives it; made again after the user closed it.
class ScheduleWindowService : public MainWindow::iScheduleWindow {
public:
    frmSchedule& Window() { return *frmSchedule::Instance(); }
    void ShowAndBringToFront() override { Window().ShowAndBringToFront(); }
    void DisplaySchedule() override { Window().DisplaySchedule(); }
    void DisplayUnSchedule() override { Window().DisplayUnSchedule(); }
    void DisplayPlayout() override { Window().DisplayPlayout(); }
    void DisplayRemovePlayout() override { Window().DisplayRemovePlayout(); }
    void SetStart(const QString& dateText, const QString& hourText) override
    {
        frmSchedule& window = Window();
        window.txtStartHour->setText(hourText);
        window.txtASStartDate->setText(dateText);
        window.txtASStartDate_LostFocus();
    }
    void SetEnd(const QString& dateText, const QString& hourText) override
    {
        frmSchedule& window = Window();
        window.txtEndHour->setText(hourText);
        window.txtASEndDate->setText(dateText);
        window.txtASEndDate_LostFocus();
    }
    bool ClickSchedule() override
    {
        frmSchedule& window = Window();
        window.cmdSchedule_Click();
        return window.LastScheduleSucceeded;
    }
    ScheduleRunReport LastRun() const override
    {
        frmSchedule* window = frmSchedule::OpenInstance();
        return window ? window->LastRun : ScheduleRunReport();
    }
};

} // namespace

void InstallProgramServices()
{
    clsSVDatabase::SetFixupServices(std::make_shared<SVDatabaseFixups>());
    InstallPlayoutAdapterClasses();
    InstallPlayoutProgressWindow();
    ShellOpen::SetSoundPlayer(Glissey::DefaultDeviceSoundPlayer());
    InstallCartStoreServices();
    PlayoutDialogLinks().ChooseStationDatabase = [](const QString& folder, bool allowEdits, QWidget* parent) {
        return cDatabases().ShowDialog(edbtBV26Mazzle, folder, QString(), allowEdits, parent);
    };
    PlayoutDialogLinks().StationDatabaseTitle = [](const QString& folder, const QString& name) {
        DAO_DatabaseFunctions::DatabaseInformation info;
        const QString file = folder + QStringLiteral("\\") + name;
        return DAO_DatabaseFunctions::GetDatabaseInformation(file, info, false) == 0 ? info.Description : QString();
    };
    PlayoutDialogLinks().ValidateStationDatabase = [](const QString& file) {
        return db_Routines_v25::ValidateStationDatabase(file);
    };
    State().Windows.MakeItemHistoryWindow = [] { return static_cast<iItemHistoryWindow*>(frmItemHistory::MakeNew()); };
    State().Windows.MakeScheduleViewerWindow = [] {
        return static_cast<iScheduleViewerWindow*>(frmScheduleViewer::MakeNew());
    };

    MainWindow::MainServices& services = MainWindow::Services();
    static ScheduleWindowService schedule;
    services.ScheduleWindow = [] { return static_cast<MainWindow::iScheduleWindow*>(&schedule); };
    services.WaveOutDeviceCount = [] { return audio::waveOutGetNumDevs(); };
    services.WindowMakers[QStringLiteral("frmItemHistory")] = [] {
        return static_cast<QWidget*>(frmItemHistory::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmClock")] = [] { return static_cast<QWidget*>(frmClock::MakeNew()); };
    services.WindowMakers[QStringLiteral("frmListClocks")] = [] { return static_cast<QWidget*>(new frmListClocks()); };
    services.WindowMakers[QStringLiteral("frmListClockAssignments")] = [] {
        return static_cast<QWidget*>(new frmListClockAssignments());
    };
    services.WindowMakers[QStringLiteral("frmListShowRules")] = [] {
        return static_cast<QWidget*>(new frmListShowRules());
    };
    services.WindowMakers[QStringLiteral("frmListStationRules")] = [] {
        return static_cast<QWidget*>(new frmListStationRules());
    };
    services.WindowMakers[QStringLiteral("frmClockAssignments")] = [] {
        return static_cast<QWidget*>(frmClockAssignments::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmShowRules")] = [] {
        return static_cast<QWidget*>(frmShowRules::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmStationRules")] = [] {
        return static_cast<QWidget*>(frmStationRules::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmScheduleHistory")] = [] {
        return static_cast<QWidget*>(frmScheduleHistory::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmScheduleViewer")] = [] {
        return static_cast<QWidget*>(frmScheduleViewer::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmSong")] = [] { return static_cast<QWidget*>(frmSong::MakeNew()); };
    services.WindowMakers[QStringLiteral("frmLink")] = [] { return static_cast<QWidget*>(frmLink::MakeNew()); };
    services.WindowMakers[QStringLiteral("frmPassOrder")] = [] { return static_cast<QWidget*>(new frmPassOrder()); };
    services.WindowMakers[QStringLiteral("frmViewDataCategories")] = [] {
        return static_cast<QWidget*>(frmViewDataCategories::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmReports")] = [] { return static_cast<QWidget*>(frmReports::Instance()); };
    State().Windows.MakeReportsWindow = [] { return static_cast<iReportsWindow*>(frmReports::Instance()); };
    services.ShowAssignmentGridsReport = ChooserReports::ShowAssignmentGridsReport;
    ScheduleLinks().ChooseHotlist = [](int32_t type, bool save) {
        return frmHotlist::Choose(QApplication::activeWindow(), type, save);
    };
    services.WindowMakers[QStringLiteral("frmCollections")] = [] {
        return static_cast<QWidget*>(frmCollections::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmNewCollection")] = [] {
        return static_cast<QWidget*>(new frmNewCollection());
    };
    services.WindowMakers[QStringLiteral("frmSongLinkSearchResults")] = [] {
        return static_cast<QWidget*>(frmSongLinkSearchResults::MakeNew());
    };
    services.MassChangeItems = OpenMassChanger;
    services.WindowMakers[QStringLiteral("frmCategoryStatistics")] = [] {
        return static_cast<QWidget*>(frmCategoryStatistics::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmSearchForSong")] = [] {
        return static_cast<QWidget*>(new frmSearchForSong());
    };
    services.WindowMakers[QStringLiteral("frmSearchForLink")] = [] {
        return static_cast<QWidget*>(new frmSearchForLink());
    };
    services.WindowMakers[QStringLiteral("frmDeckViewer")] = [] {
        return static_cast<QWidget*>(frmDeckViewer::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmReorganiser")] = [] {
        return static_cast<QWidget*>(frmReorganiser::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmAudioSetup")] = [] {
        return static_cast<QWidget*>(frmAudioSetup::Instance());
    };
    services.WindowMakers[QStringLiteral("frmCopyrightReport")] = [] {
        return static_cast<QWidget*>(frmCopyrightReport::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmReportResults")] = [] {
        return static_cast<QWidget*>(frmReportResults::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmAudioBrowser")] = [] {
        return static_cast<QWidget*>(frmAudioBrowser::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmSearchCartLogs")] = [] {
        return static_cast<QWidget*>(new frmSearchCartLogs());
    };
    services.WindowMakers[QStringLiteral("frmCartLogsReport")] = [] {
        return static_cast<QWidget*>(frmCartLogsReport::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmWizard")] = [] { return static_cast<QWidget*>(frmWizard::MakeNew()); };
    ScheduleLinks().MakeWarningsReport = [] {
        return static_cast<iScheduleWarningsReport*>(frmReportResults::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmImportDatabase")] = [] {
        return static_cast<QWidget*>(new frmImportDatabase());
    };
    services.WindowMakers[QStringLiteral("frmCopyDBInfo")] = [] { return static_cast<QWidget*>(new frmCopyDBInfo()); };
    services.GetHardwareDefinition = [](int16_t line) { return HardwareAPI::GetHardwareDefinition(line).Name; };
    WendralCategoryCommands::Install();
    Belvora_Audio::InstallCartPlayerServices();
    // The cart details window behind the maker's adapters' EditHardDiskItem.
    frmEditHDItem::InstallCartEditorHooks();
    services.WindowMakers[QStringLiteral("frmContacts")] = [] { return static_cast<QWidget*>(frmContacts::MakeNew()); };
    services.WindowMakers[QStringLiteral("frmContact")] = [] { return static_cast<QWidget*>(frmContact::MakeNew()); };
    services.WindowMakers[QStringLiteral("frmDirectoryHistory")] = [] {
        return static_cast<QWidget*>(frmDirectoryHistory::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmDatabaseSettings")] = [] {
        return static_cast<QWidget*>(new frmDatabaseSettings());
    };
    BackupsPageMaker() = MakeBackupsPage;
    services.WindowMakers[QStringLiteral("frmSupportFile")] = [] {
        return static_cast<QWidget*>(new frmSupportFile());
    };
    services.WindowMakers[QStringLiteral("frmSVInformationBrowser")] = [] {
        return static_cast<QWidget*>(frmSVInformationBrowser::MakeNew());
    };
    services.WindowMakers[QStringLiteral("frmSVSettings")] = [] { return static_cast<QWidget*>(new frmSVSettings()); };
    // The cart pad (new for each opening) and the on-the-fly suggestions.
    services.WindowMakers[QStringLiteral("frmPad")] = [] { return static_cast<QWidget*>(frmPad::MakeNew()); };
    services.WindowMakers[QStringLiteral("frmOnTheFly")] = [] { return static_cast<QWidget*>(frmOnTheFly::MakeNew()); };
    services.ShowCartsInNewPad = [](const std::vector<int32_t>& carts) { MainWindow::ShowCartsInNewPad(carts); };
    services.ShowFileLocations = [](QWidget* owner, bool highlight) {
        frmFileLocations::ShowFileLocations(owner, highlight);
    };
    AudioCards::Install();
    // The Wendral update, the cart line mapping dialog and the web search window.
    services.WindowMakers[QStringLiteral("frmWendralUpdate")] = [] {
        return static_cast<QWidget*>(new frmWendralUpdate());
    };
    CartEditorHooks::CartEditors().EditCartLineMapping = frmAudioSettings::EditMapping;
    services.QuickBrowse = QuickBrowserModule::Browse;
}
