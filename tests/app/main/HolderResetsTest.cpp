// The resets of the program-wide holders: every holder of the program registers one, and the
// listener's reset puts each back to its start.

#include "MainWindowTestSupport.h"

#include "app/admin/frmDatabaseSettings.h"
#include "app/clocks/RulesClipboard.h"
#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/frmPrintPreview.h"
#include "app/common/progress.h"
#include "app/main/ShellOpen.h"
#include "app/main/frmSplash.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/playout/frmPlayoutSystem.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/Sonavel_FNTestedItems.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"
#include "app/scheduling/frmScheduleLinks.h"
#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "databases/vtDb1Diagnostics.h"
#include "platform/audio/AudioDevices.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"
#include "platform/vbrt/HolderResets.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingCartPlayers.h"

#include <QPointer>
#include <QPrinter>
#include <QUrl>

#include <functional>
#include <typeinfo>

namespace {

// No override is needed: the FixupServices check compares dynamic types with typeid, so an
// installed Fixups already differs from the plain iSVDatabaseFixups expected after the reset.
struct Fixups : iSVDatabaseFixups {};
// Recognised by address rather than by type: the check compares the holder's current object with
// the very one the test installed.
struct Lookups : iRuleTextLookups {};

// One holder: its registered name, a change that leaves it away from its start, and whether it
// is back at its start (no check where the holder cannot be read back).
struct Holder {
    // Has to match the registered string exactly, since it is looked up in the list of reset
    // names; it also labels a failure.
    const char* name;
    // Runs once, in table order and before the reset, so it meets whatever the rows above it have
    // left behind.
    std::function<void()> change;
    // A nullptr row gives an empty function; for such a holder only the registration is tested.
    std::function<bool()> atStart;
};

} // namespace

// Moves all the holders in the table away from their start, resets them with one call, and only
// then checks them. A reset that disturbs another holder's start therefore shows up, which
// resetting one at a time could miss. The loops know only the table, so a new holder needs a row
// here to be covered.
TEST(HolderResets, EveryProgramWideHolderIsRegisteredAndPutBackToItsStart)
{
    // The holder is given this local's address, so the reset has to take it out again before the
    // test returns and the directory is destroyed.
    VTDirectory::clsVTDirectoryLocal directory;
    // The test keeps its own reference to this and to the players. Both objects stay alive after
    // the holders let go, so no replacement can land on the same address and spoil the comparison.
    const auto lookups = std::make_shared<Lookups>();
    const auto players = std::make_shared<testsupport::RecordingCartPlayers>();
    // Static storage lets the lambdas with an empty capture list use this counter and the two
    // pointers below.
    static int progressMade = 0;
    // A QPointer turns null when its object is destroyed, so the check proves that the shared
    // window was really deleted, and does so without touching a dangling pointer.
    static QPointer<progress> sharedProgress;
    static QPointer<frmPlayoutProgress> sharedPlayoutProgress;
    // The changes must leave a value the check can tell from the start: Err gets 5 against a start
    // of 0, and the file number 7 is left open so that the reset has something to close.
    const Holder holders[] = {
        {"vbrt::Err", [] { vbrt::Err().Number = 5; }, [] { return vbrt::Err().Number == 0; }},
        {"vbrt::SetClock", [] { vbrt::SetClock([] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5)); }); },
         [] { return vbrt::CurrentDateTime().date() != QDate(2001, 2, 3); }},
        {"vbrt::FileNumbers", [] { vbrt::Open(testsupport::TestPath("open.txt"), vbrt::OpenMode::Output, 7); },
         [] { return !vbrt::IsOpen(7); }},
        {"ui::Dialogs",
         [] {
             ui::SetUnattended(true);
             ui::SetAppTitle("Other");
         },
         [] { return !ui::Unattended() && ui::AppTitle() == "Sonavel"; }},
        {"ui::Pictures", [] { ui::Picture("logo", QSize(16, 16)); }, [] { return ui::CachedPictureCount() == 0; }},
        {"paths::DriveFolders", [] { paths::SetDriveFolder("Q", testsupport::TestFolder()); },
         [] { return paths::DriveFolder("Q").isEmpty(); }},
        {"inifile::FileNameResolver",
         [] { inifile::SetFileNameResolver([](const QString&) { return QString("/x"); }); },
         [] { return inifile::ResolveFileName("a\\b.ini") == "a/b.ini"; }},
        {"registry::FailureTrace", [] { registry::SetFailureTrace([](const QString&) {}); }, nullptr},
        {"ProgramState", [] { State().DebugLevel = 5; }, [] { return State().DebugLevel == 0; }},
        {"Sonavel_FN::Directory", [&] { Sonavel_FN::SetDirectory(&directory); },
         [] { return Sonavel_FN::Directory() == nullptr && State().DirectoryHistory == nullptr; }},
        {"GeneralFunctions::DebugTrace",
         [] {
             // Replaces the 5 set by the ProgramState row. The level is still not 0, so that row's
             // check keeps its meaning.
             State().DebugLevel = -1;
             GeneralFunctions::DebugLogIndent("in", -1, 1);
         },
         [] { return GeneralFunctions::DebugIndentCount() == 0; }},
        {"GeneralFunctions::InstanceChannel", [] { GeneralFunctions::SetActivationHandler([] {}); }, nullptr},
        {"frmPrintPreview::PrinterCount", [] { frmPrintPreview::SetPrinterCount([] { return 3; }); }, nullptr},
        {"ProgramPrinter", [] { ProgramPrinter().setOutputFileName(testsupport::TestPath("chosen.pdf")); },
         [] { return ProgramPrinter().outputFileName() != testsupport::TestPath("chosen.pdf"); }},
        {"progress::Shared", [] { sharedProgress = &progress::Shared(); }, [] { return sharedProgress.isNull(); }},
        {"ProgramDatabase", [] { SetProgramDatabase(std::make_unique<clsSVDatabase>()); },
         [] { return ProgramDatabase() == nullptr; }},
        {"clsSVDatabase::FixupServices", [] { clsSVDatabase::SetFixupServices(std::make_shared<Fixups>()); },
         [] { return typeid(clsSVDatabase::FixupServices()) == typeid(iSVDatabaseFixups); }},
        {"CharacteristicNames", [] { CharacteristicNames()[1][0] = "Tempo"; },
         [] { return CharacteristicNames()[1][0].isEmpty(); }},
        {"ScheduleLinks", [] { ScheduleLinks().ChooseHotlist = [](int32_t, bool) { return QString(); }; },
         [] { return !ScheduleLinks().ChooseHotlist; }},
        {"RuleTextLookups", [&] { SetRuleTextLookups(lookups); }, [&] { return &RuleTextLookups() != lookups.get(); }},
        {"CartPlayers", [&] { SetCartPlayers(players); }, [&] { return &CartPlayers() != players.get(); }},
#if SONAVEL_FAULTS
        // The second write would fail, had the reset not read the (now unset) variable again.
        {"DayLogFaults",
         [] {
             qputenv("SONAVEL_FAULT", "write:2");
             // Makes the holder read the variable just set; without this the fault would not be in
             // force when the program-wide reset comes.
             DayLogFaults::Reset();
             // Uses up the first write, so the call in the check counts as the second, the one
             // "write:2" names, if the old state survives.
             DayLogFaults::Fail(DayLogFaults::Operation::Write);
             // Must be unset before the program-wide reset, which reads the environment again and
             // would otherwise bring the fault back.
             qunsetenv("SONAVEL_FAULT");
         },
         [] { return DayLogFaults::Fail(DayLogFaults::Operation::Write) == 0; }},
#endif
        {"Sonavel_LogFiles::PlayoutProgressMaker",
         [] {
             // This maker returns null, just as the check expects after the reset, so the result
             // alone cannot tell them apart. The counter does: it rises to 1 if the check still
             // reaches this maker.
             Sonavel_LogFiles::SetPlayoutProgressMaker([] {
                 ++progressMade;
                 return std::unique_ptr<Sonavel_LogFiles::iPlayoutProgress>();
             });
         },
         [] { return !Sonavel_LogFiles::MakePlayoutProgress() && progressMade == 0; }},
        {"Sonavel_LogFiles::OpenDatabaseFileSource",
         [] { Sonavel_LogFiles::SetOpenDatabaseFileSource([] { return QString("/srv/station.mdb"); }); },
         [] { return Sonavel_LogFiles::OpenDatabaseFile().isEmpty(); }},
        {"PlayoutDialogLinks", [] { PlayoutDialogLinks().bPlayoutChanged = true; },
         [] { return !PlayoutDialogLinks().bPlayoutChanged; }},
        {"db_Routines_v25::MazzleSettings", [] { db_Routines_v25::MazzleSettings().SweeperMode = 2; },
         [] { return db_Routines_v25::MazzleSettings().SweeperMode == 0; }},
        {"frmPlayoutProgress::Shared", [] { sharedPlayoutProgress = &frmPlayoutProgress::Shared(); },
         [] { return sharedPlayoutProgress.isNull(); }},
        {"MainWindow::Services", [] { MainWindow::Services().Commands["mnuTest"] = [] {}; },
         [] { return MainWindow::Services().Commands.empty(); }},
        {"Sonavel_FN::Startup", [] { Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK"; },
         [] { return Sonavel_FN::Startup().CommandLineAsTyped.isEmpty(); }},
        {"Sonavel_FN::CategoryTables", [] { Sonavel_FN::InitCartCategoryTable(); },
         [] { return Sonavel_FN::CartCategoryTable()[1].Name.isEmpty(); }},
        {"ShellOpen", [] { ShellOpen::SetOpener([](const QUrl&) { return true; }); }, nullptr},
        {"frmSplash", [] { frmSplash::Load(); }, [] { return frmSplash::Loaded() == nullptr; }},
        {"LocalisationFN::Localisation",
         [] {
             // The index has a known start of 0, while the folder is only required to differ from
             // the one set here.
             LocalisationFN::State().CurrentLanguageIndex = 3;
             LocalisationFN::SetLibraryFolder("/elsewhere");
         },
         [] {
             return LocalisationFN::State().CurrentLanguageIndex == 0 &&
                    LocalisationFN::LibraryFolder() != "/elsewhere";
         }},
        {"GraphicFunctions::GlobalRenderer", [] { GraphicFunctions::GetGlobalRenderer(); },
         [] { return GraphicFunctions::GlobalRendererUsers() == 0 && !GraphicFunctions::CurrentGlobalRenderer(); }},
        {"vtDb1::TraceFolder", [] { vtDb1::LibraryTraceFile(); }, nullptr},
        {"RulesClipboard", [] { RulesClipboard::Store(1, Sonavel_FN::GetDefaultRule(1011)); },
         [] { return !RulesClipboard::HoldsRules(); }},
        {"Belvora_Cart_Routines::CartStore", [] { Belvora_Cart_Routines::WendralSettings().NoCarts = 5; },
         [] { return Belvora_Cart_Routines::WendralSettings().NoCarts == 9999; }},
        {"audio::Engine",
         [] {
             // The start reports one device, so two entries are set to make a table that was not
             // reset visible.
             audio::SetDeviceTable({audio::DeviceEntry{}, audio::DeviceEntry{}}, {});
         },
         [] { return audio::waveOutGetNumDevs() == 1; }},
        {"BackupsPageMaker", [] { BackupsPageMaker() = [](frmDatabaseSettings&, QWidget*) { return nullptr; }; },
         [] { return !BackupsPageMaker(); }},
    };
    for (const Holder& h : holders)
        h.change();
    // One call for all holders, made while the directory, lookups and players above still exist.
    vbrt::ResetProgramHolders();
    const QStringList registered = vbrt::HolderResetNames();
    for (const Holder& h : holders) {
        EXPECT_TRUE(registered.contains(h.name)) << h.name;
        // Calling an empty std::function would throw, so rows without a check are passed over
        // here.
        if (h.atStart) {
            EXPECT_TRUE(h.atStart()) << h.name;
        }
    }
}

// Judges the order by the list of registered names alone; no holder is changed or reset.
TEST(HolderResets, TheOpenDatabaseIsReleasedBeforeTheStateAndTheErrorLast)
{
    const QStringList names = vbrt::HolderResetNames();
    // True only if both names are registered. A missing first name gives -1, which would pass as
    // smaller than any real position without the first condition; a missing second name gives -1
    // and fails the comparison.
    const auto before = [&](const char* first, const char* second) {
        return names.indexOf(first) >= 0 && names.indexOf(first) < names.indexOf(second);
    };
    EXPECT_TRUE(before("ProgramDatabase", "ProgramState"));
    // In the opposite order the source would be cleared first and then set again by the database's
    // release, so it would not end at its start.
    EXPECT_TRUE(before("ProgramDatabase", "Sonavel_LogFiles::OpenDatabaseFileSource"))
        << "releasing the database points the day files' source at it again";
    // The two are linked: the directory's check in the test above also expects
    // State().DirectoryHistory to be null.
    EXPECT_TRUE(before("Sonavel_FN::Directory", "ProgramState"));
    // These two places at the end are fixed, so any further holder has to come before them in the
    // list.
    EXPECT_EQ(names.last(), "vbrt::SetClock");
    // With Err this late, an error number left by the reset of a holder listed earlier is still
    // cleared.
    EXPECT_EQ(names.at(names.size() - 2), "vbrt::Err");
}
