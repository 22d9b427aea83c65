/*
 * Connects the main window and the playout, scheduling and audio code to the windows and functions
 * that serve them, by filling shared records of callbacks. InstallProgramServices does the
 * filling: some modules install themselves through a call, other entries are assigned here as
 * lambdas or function pointers. Windows opened by name come from one table that is copied into the
 * main window's services. The Schedule window is reached through an adapter that looks the window
 * up at the moment of use, so installing the services does not need it to exist.
 */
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
    // Asks for the instance at every use and keeps no pointer, because the user may have closed
    // the window since the last call.
    frmSchedule& Window() { return *frmSchedule::Instance(); }
    void ShowAndBringToFront() override { Window().ShowAndBringToFront(); }
    void DisplaySchedule() override { Window().DisplaySchedule(); }
    void DisplayUnSchedule() override { Window().DisplayUnSchedule(); }
    void DisplayPlayout() override { Window().DisplayPlayout(); }
    void DisplayRemovePlayout() override { Window().DisplayRemovePlayout(); }
    void SetStart(const QString& dateText, const QString& hourText) override
    {
        // Setting a text from code moves no focus, so the date field's lost-focus handler is
        // called by hand. It runs last, when both the hour and the date hold their new values.
        frmSchedule& window = Window();
        window.txtStartHour->setText(hourText);
        window.txtASStartDate->setText(dateText);
        window.txtASStartDate_LostFocus();
    }
    void SetEnd(const QString& dateText, const QString& hourText) override
    {
        // Works as SetStart does, on the fields of the range's end: both texts first, then the
        // date field's handler.
        frmSchedule& window = Window();
        window.txtEndHour->setText(hourText);
        window.txtASEndDate->setText(dateText);
        window.txtASEndDate_LostFocus();
    }
    bool ClickSchedule() override
    {
        // Runs the button's own handler, so a run started from here takes the same path as a
        // click. The flag is read after the handler has returned and tells how that run ended.
        frmSchedule& window = Window();
        window.cmdSchedule_Click();
        return window.LastScheduleSucceeded;
    }
    ScheduleRunReport LastRun() const override
    {
        // Uses OpenInstance and not Window(), which this const method could not call anyway. When
        // there is no open window the caller gets a default-made report and no null to deal with.
        frmSchedule* window = frmSchedule::OpenInstance();
        return window ? window->LastRun : ScheduleRunReport();
    }
};

// The windows the main window makes by name.
struct WindowMaker {
    const char* Name;
    // A plain function pointer, so a maker in the table can capture nothing and takes no
    // arguments.
    QWidget* (*Make)();
};

// Each row pairs the name a caller asks for with the function that makes the window. The rows for
// frmReports and frmAudioSetup answer with the class's Instance(); the others use MakeNew() or
// new, without passing a parent. The cast in each lambda gives all rows the return type QWidget*,
// which the conversion to the Make pointer needs. A new window gets its row here and its header
// above.
const WindowMaker kWindowMakers[] = {
    {"frmItemHistory", [] { return static_cast<QWidget*>(frmItemHistory::MakeNew()); }},
    {"frmClock", [] { return static_cast<QWidget*>(frmClock::MakeNew()); }},
    {"frmListClocks", [] { return static_cast<QWidget*>(new frmListClocks()); }},
    {"frmListClockAssignments", [] { return static_cast<QWidget*>(new frmListClockAssignments()); }},
    {"frmListShowRules", [] { return static_cast<QWidget*>(new frmListShowRules()); }},
    {"frmListStationRules", [] { return static_cast<QWidget*>(new frmListStationRules()); }},
    {"frmClockAssignments", [] { return static_cast<QWidget*>(frmClockAssignments::MakeNew()); }},
    {"frmShowRules", [] { return static_cast<QWidget*>(frmShowRules::MakeNew()); }},
    {"frmStationRules", [] { return static_cast<QWidget*>(frmStationRules::MakeNew()); }},
    {"frmScheduleHistory", [] { return static_cast<QWidget*>(frmScheduleHistory::MakeNew()); }},
    {"frmScheduleViewer", [] { return static_cast<QWidget*>(frmScheduleViewer::MakeNew()); }},
    {"frmSong", [] { return static_cast<QWidget*>(frmSong::MakeNew()); }},
    {"frmLink", [] { return static_cast<QWidget*>(frmLink::MakeNew()); }},
    {"frmPassOrder", [] { return static_cast<QWidget*>(new frmPassOrder()); }},
    {"frmViewDataCategories", [] { return static_cast<QWidget*>(frmViewDataCategories::MakeNew()); }},
    {"frmReports", [] { return static_cast<QWidget*>(frmReports::Instance()); }},
    {"frmCollections", [] { return static_cast<QWidget*>(frmCollections::MakeNew()); }},
    {"frmNewCollection", [] { return static_cast<QWidget*>(new frmNewCollection()); }},
    {"frmSongLinkSearchResults", [] { return static_cast<QWidget*>(frmSongLinkSearchResults::MakeNew()); }},
    {"frmCategoryStatistics", [] { return static_cast<QWidget*>(frmCategoryStatistics::MakeNew()); }},
    {"frmSearchForSong", [] { return static_cast<QWidget*>(new frmSearchForSong()); }},
    {"frmSearchForLink", [] { return static_cast<QWidget*>(new frmSearchForLink()); }},
    {"frmDeckViewer", [] { return static_cast<QWidget*>(frmDeckViewer::MakeNew()); }},
    {"frmReorganiser", [] { return static_cast<QWidget*>(frmReorganiser::MakeNew()); }},
    {"frmAudioSetup", [] { return static_cast<QWidget*>(frmAudioSetup::Instance()); }},
    {"frmCopyrightReport", [] { return static_cast<QWidget*>(frmCopyrightReport::MakeNew()); }},
    {"frmReportResults", [] { return static_cast<QWidget*>(frmReportResults::MakeNew()); }},
    {"frmAudioBrowser", [] { return static_cast<QWidget*>(frmAudioBrowser::MakeNew()); }},
    {"frmSearchCartLogs", [] { return static_cast<QWidget*>(new frmSearchCartLogs()); }},
    {"frmCartLogsReport", [] { return static_cast<QWidget*>(frmCartLogsReport::MakeNew()); }},
    {"frmWizard", [] { return static_cast<QWidget*>(frmWizard::MakeNew()); }},
    {"frmImportDatabase", [] { return static_cast<QWidget*>(new frmImportDatabase()); }},
    {"frmCopyDBInfo", [] { return static_cast<QWidget*>(new frmCopyDBInfo()); }},
    {"frmContacts", [] { return static_cast<QWidget*>(frmContacts::MakeNew()); }},
    {"frmContact", [] { return static_cast<QWidget*>(frmContact::MakeNew()); }},
    {"frmDirectoryHistory", [] { return static_cast<QWidget*>(frmDirectoryHistory::MakeNew()); }},
    {"frmDatabaseSettings", [] { return static_cast<QWidget*>(new frmDatabaseSettings()); }},
    {"frmSupportFile", [] { return static_cast<QWidget*>(new frmSupportFile()); }},
    {"frmSVInformationBrowser", [] { return static_cast<QWidget*>(frmSVInformationBrowser::MakeNew()); }},
    {"frmSVSettings", [] { return static_cast<QWidget*>(new frmSVSettings()); }},
    // The cart pad (new for each opening) and the on-the-fly suggestions.
    {"frmPad", [] { return static_cast<QWidget*>(frmPad::MakeNew()); }},
    {"frmOnTheFly", [] { return static_cast<QWidget*>(frmOnTheFly::MakeNew()); }},
    // The Wendral update.
    {"frmWendralUpdate", [] { return static_cast<QWidget*>(new frmWendralUpdate()); }},
};

} // namespace

// The lambdas stored here run later, when their service is asked for, so they must not refer to
// locals of this function that are gone by then. That is why they capture nothing.
void InstallProgramServices()
{
    // Nothing here keeps the object: its life rests on the shared pointer handed over.
    clsSVDatabase::SetFixupServices(std::make_shared<SVDatabaseFixups>());
    InstallPlayoutAdapterClasses();
    InstallPlayoutProgressWindow();
    ShellOpen::SetSoundPlayer(Glissey::DefaultDeviceSoundPlayer());
    InstallCartStoreServices();
    // The playout dialogs get at station databases through this and the next two links: one to
    // choose a database, one for its title and one to check its file.
    PlayoutDialogLinks().ChooseStationDatabase = [](const QString& folder, bool allowEdits, QWidget* parent) {
        return cDatabases().ShowDialog(edbtBV26Mazzle, folder, QString(), allowEdits, parent);
    };
    PlayoutDialogLinks().StationDatabaseTitle = [](const QString& folder, const QString& name) {
        DAO_DatabaseFunctions::DatabaseInformation info;
        // One backslash is put between the parts, so the folder is expected without one at its
        // end: "D:\Data" and "KX.mdb" give "D:\Data\KX.mdb".
        const QString file = folder + QStringLiteral("\\") + name;
        // A result of 0 means the information was read, and the description is the title. With any
        // other result the title is empty, which callers can take as no title found.
        return DAO_DatabaseFunctions::GetDatabaseInformation(file, info, false) == 0 ? info.Description : QString();
    };
    PlayoutDialogLinks().ValidateStationDatabase = [](const QString& file) {
        return db_Routines_v25::ValidateStationDatabase(file);
    };
    // The same class is also in kWindowMakers as a QWidget. Here it is handed out as its
    // interface, and the cast is made while the full type is known, so the pointer is adjusted
    // correctly if the class has several bases.
    State().Windows.MakeItemHistoryWindow = [] { return static_cast<iItemHistoryWindow*>(frmItemHistory::MakeNew()); };
    State().Windows.MakeScheduleViewerWindow = [] {
        return static_cast<iScheduleViewerWindow*>(frmScheduleViewer::MakeNew());
    };

    MainWindow::MainServices& services = MainWindow::Services();
    // Static, because the service below hands out its address long after this function has
    // returned. The object stays the program's own: a caller may use the pointer but must not
    // delete it. Being static, it also needs no capture in the lambda.
    static ScheduleWindowService schedule;
    services.ScheduleWindow = [] { return static_cast<MainWindow::iScheduleWindow*>(&schedule); };
    services.WaveOutDeviceCount = [] { return audio::waveOutGetNumDevs(); };
    // Assigning by key replaces an entry of the same name, so a second installation leaves one
    // maker for each window. Two rows with the same name would leave the later one.
    for (const WindowMaker& maker : kWindowMakers)
        services.WindowMakers[QString::fromLatin1(maker.Name)] = maker.Make;
    // Asks for the same Instance() as the "frmReports" row, so both ways lead to one window.
    State().Windows.MakeReportsWindow = [] { return static_cast<iReportsWindow*>(frmReports::Instance()); };
    services.ShowAssignmentGridsReport = ChooserReports::ShowAssignmentGridsReport;
    ScheduleLinks().ChooseHotlist = [](int32_t type, bool save) {
        // The active window is looked up when the dialog opens, not when the services are
        // installed, so the dialog belongs to the window in front at that time. Qt gives null when
        // no window of the program is active.
        return frmHotlist::Choose(QApplication::activeWindow(), type, save);
    };
    services.MassChangeItems = OpenMassChanger;
    ScheduleLinks().MakeWarningsReport = [] {
        return static_cast<iScheduleWarningsReport*>(frmReportResults::MakeNew());
    };
    // Callers of this service need the line's name and get no other part of the definition.
    services.GetHardwareDefinition = [](int16_t line) { return HardwareAPI::GetHardwareDefinition(line).Name; };
    WendralCategoryCommands::Install();
    Belvora_Audio::InstallCartPlayerServices();
    // The cart details window behind the maker's adapters' EditHardDiskItem.
    frmEditHDItem::InstallCartEditorHooks();
    // BackupsPageMaker() gives a reference to the stored maker, and the assignment changes what it
    // holds. MakeBackupsPage is not called here.
    BackupsPageMaker() = MakeBackupsPage;
    // The name is written with its namespace because the service and the function it calls are
    // named alike.
    services.ShowCartsInNewPad = [](const std::vector<int32_t>& carts) { MainWindow::ShowCartsInNewPad(carts); };
    services.ShowFileLocations = [](QWidget* owner, bool highlight) {
        frmFileLocations::ShowFileLocations(owner, highlight);
    };
    AudioCards::Install();
    // The cart line mapping dialog and the web search window.
    CartEditorHooks::CartEditors().EditCartLineMapping = frmAudioSettings::EditMapping;
    services.QuickBrowse = QuickBrowserModule::Browse;
}
