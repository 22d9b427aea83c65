#include "MainWindowTestSupport.h"

#include "app/common/Sonavel_FNDirectory.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/databases/ChooserDriver.h"
#include "tests/support/FailingDisk.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>

using namespace maintest;

namespace {

// The schedule window as the scheduling pass drives it.
class ScheduleStandIn : public MainWindow::iScheduleWindow {
public:
    QStringList calls;
    bool result = true;
    void ShowAndBringToFront() override { calls << "Show"; }
    void DisplaySchedule() override { calls << "DisplaySchedule"; }
    void DisplayUnSchedule() override { calls << "DisplayUnSchedule"; }
    void DisplayPlayout() override { calls << "DisplayPlayout"; }
    void DisplayRemovePlayout() override { calls << "DisplayRemovePlayout"; }
    void SetStart(const QString& d, const QString& h) override { calls << "Start " + d + " " + h; }
    void SetEnd(const QString& d, const QString& h) override { calls << "End " + d + " " + h; }
    bool ClickSchedule() override
    {
        calls << "Schedule";
        return result;
    }
};

class StartupTest : public MainFixture {
protected:
    ScheduleStandIn schedule;
    void SetUp() override
    {
        MainFixture::SetUp();
        MainWindow::Services().ScheduleWindow = [this] { return &schedule; };
    }
    // Starts the program with a command line; returns whether it goes on running.
    bool Start(frmMain& main, const QString& line)
    {
        Sonavel_FN::Startup().CommandLineAsTyped = line;
        return main.Load();
    }
};

QString DateText(const QDate& d)
{
    return vbrt::FormatDate(vbrt::ToOleDate(d), "ddddd");
}

} // namespace

TEST_F(StartupTest, QuitWithoutScheduleStartsCompletelyAndClosesAgain)
{
    MakeStation("only.mdb");
    frmMain main;
    EXPECT_FALSE(Start(main, "/NOPREVCHECK /QUIT"));
    EXPECT_EQ(main.ExitCode, 0);
    EXPECT_TRUE(main.bFullyLoaded);
    EXPECT_TRUE(main.Unloaded());
    EXPECT_TRUE(schedule.calls.isEmpty());
    // The one database of the data folder was opened and remembered, then closed at shut-down.
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", ""),
              "only.mdb");
    EXPECT_EQ(ProgramDatabase(), nullptr);
    EXPECT_EQ(Sonavel_FN::Directory(), nullptr);
}

// The scheduling switch with each form of range, and the endings of a scheduling run.
TEST_F(StartupTest, SchedulingSwitchesRunOnePassAndSayHowItEnded)
{
    const QDate today = QDate::currentDate();
    struct Case {
        QString line;
        bool scheduleResult;
        bool available;
        QStringList expected;
        int exitCode;
    } cases[] = {
        {"/NOPREVCHECK /SCHEDULE /QUIT", true, true, {"Show", "DisplaySchedule", "Schedule"}, 0},
        {"/NOPREVCHECK /SCHEDULE /QUIT /start=2004-05-01T06:00 /end=2004-05-02T23:00",
         true,
         true,
         {"Show", "DisplaySchedule", "Start " + DateText(QDate(2004, 5, 1)) + " 06",
          "End " + DateText(QDate(2004, 5, 2)) + " 23", "Schedule"},
         0},
        {"/NOPREVCHECK /SCHEDULE /QUIT /start=nowday+1T00:00",
         true,
         true,
         {"Show", "DisplaySchedule", "Start " + DateText(today.addDays(1)) + " 00", "Schedule"},
         0},
        {"/NOPREVCHECK /SCHEDULE /QUIT",
         false,
         true,
         {"Show", "DisplaySchedule", "Schedule"},
         MainWindow::exitSchedulingFailed},
        {"/NOPREVCHECK /SCHEDULE /QUIT", true, false, {}, MainWindow::exitScheduleNotAvailable},
    };
    MakeStation("only.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        schedule.calls.clear();
        schedule.result = c.scheduleResult;
        if (c.available)
            MainWindow::Services().ScheduleWindow = [this] { return &schedule; };
        else
            MainWindow::Services().ScheduleWindow = nullptr;
        frmMain main;
        EXPECT_FALSE(Start(main, c.line));
        EXPECT_EQ(schedule.calls, c.expected);
        EXPECT_EQ(main.ExitCode, c.exitCode);
        EXPECT_FALSE(State().ScheduledStart);
        EXPECT_TRUE(ui::Unattended());
        ui::SetUnattended(false);
    }
}

// "/DATABASE" takes only a bare name of the data folder.
TEST_F(StartupTest, DatabaseSwitchTakesOnlyABareNameOfTheDataFolder)
{
    MakeStation("STATION.mdb", "Station");
    MakeStation("other.mdb", "Other");
    const QString outside = testsupport::TestPath("outside.mdb");
    {
        QString t = "Outside";
        DAO_DatabaseFunctions::ValidateDatabase(outside, edbtSonavelv3, true, t);
    }
    struct Case {
        QString value;
        QString opened; // the file name remembered as opened
    } cases[] = {
        {"station", "STATION.mdb"},
        {"STATION.MDB", "STATION.mdb"},
        {"other", "other.mdb"},
        // Anything else is dropped: the last database used opens instead.
        {"../outside", "other.mdb"},
        {testsupport::TestPath("outside"), "other.mdb"},
        {"missing", "other.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "other.mdb",
                                "");
        frmMain main;
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /DATABASE=" + c.value + " /QUIT";
        EXPECT_FALSE(main.Load());
        EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "")
                      .toLower(),
                  c.opened.toLower());
    }
}

// The screen must be at least 600 pixels high; its width is not tested.
TEST_F(StartupTest, ScreenLowerThan600PixelsIsRefused)
{
    MakeStation("only.mdb");
    struct Case {
        QSize size;
        bool refused;
    } cases[] = {{QSize(1024, 576), true}, {QSize(640, 800), false}};
    for (const Case& c : cases) {
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        answerer.Forget();
        frmMain main;
        main.ScreenSize = [&c] { return c.size; };
        Start(main, "/NOPREVCHECK /QUIT");
        EXPECT_EQ(main.ExitCode, c.refused ? MainWindow::exitComputerRefused : 0);
        EXPECT_EQ(answerer.BoxTexts().contains(
                      QStringLiteral("You must have your display set to at least 800x600 to use Sonavel\n\n"
                                     "You can change this in 'Display' in the Control Panel")),
                  c.refused);
        EXPECT_FALSE(main.bFullyLoaded && c.refused);
    }
}

TEST_F(StartupTest, WithoutTheMakersSystemAudioSettingsAndPlayerStripAreHidden)
{
    MakeStation("only.mdb");
    frmMain main;
    EXPECT_TRUE(Start(main, "/NOPREVCHECK"));
    EXPECT_TRUE(main.Item("mnuBelvoraFileLocations")->isVisible());
    EXPECT_FALSE(main.Item("mnuAudioSettings")->isVisible());
    EXPECT_FALSE(main.picPlayer->isVisible());
    // Help items whose files are missing are hidden.
    EXPECT_FALSE(main.Item("mnuHelpTip")->isVisible());
    // The database is open: its controls are enabled and the caption names it and the user.
    EXPECT_TRUE(main.Item("mnuSong")->isEnabled());
    EXPECT_TRUE(main.windowTitle().startsWith("Veltrane Ltd. Sonavel - Test FM ("));
    EXPECT_TRUE(main.windowTitle().endsWith(" logged in)"));
    EXPECT_EQ(main.MenuTabIndex, 1);
    EXPECT_EQ(main.DockedForm, main.picMenuTab());
    EXPECT_TRUE(main.LogoInstalled());
    main.close();
    EXPECT_TRUE(main.Unloaded());
}

TEST_F(StartupTest, NoSubClassAndNoLogoInAnyCaseLeaveThePlainBackground)
{
    MakeStation("only.mdb");
    for (const char* line : {"/nosubclass", "/NoLogo"}) {
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        frmMain main;
        EXPECT_TRUE(Start(main, QString("/NOPREVCHECK ") + line));
        EXPECT_FALSE(main.LogoInstalled());
        main.close();
    }
}

TEST_F(StartupTest, ProfileSwitchChoosesTheProfilesIniFileAndDirectoryProfile)
{
    MakeStation("only.mdb");
    struct Case {
        QString profile, ini, directoryProfile;
    } cases[] = {{"Profile1", "Belvora.ini", "Profile1"}, {"Studio2", "Studio2.ini", "Studio2"}};
    for (const Case& c : cases) {
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /Profile=" + c.profile;
        bool belvora = false;
        ASSERT_TRUE(Sonavel_FN::LoadStartupSettings(belvora));
        EXPECT_EQ(State().ProfileIniFile, c.ini);
        EXPECT_EQ(State().ActiveProfile, c.profile);
        ASSERT_NE(Sonavel_FN::Directory(), nullptr);
        EXPECT_EQ(Sonavel_FN::Directory()->DirectoryProfile, c.directoryProfile);
        EXPECT_FALSE(belvora);
        Sonavel_FN::ResetStartupState();
    }
}

TEST_F(StartupTest, DebugSwitchTracesEveryLevel)
{
    Sonavel_FN::Startup().CommandLineAsTyped = "/debug";
    State().CommandLine = "/debug";
    bool belvora = false;
    ASSERT_TRUE(Sonavel_FN::LoadStartupSettings(belvora));
    EXPECT_EQ(State().DebugLevel, -1);
    EXPECT_EQ(State().CommandLine, "/DEBUG");
}

// A database named as the first word of the command line: a bare name of the data folder only.
// An unattended run that names anything else ends before a database is opened.
TEST_F(StartupTest, FirstWordOfTheCommandLineNamesOnlyABareDatabaseOfTheDataFolder)
{
    MakeStation("station.mdb", "Station");
    MakeStation("other.mdb", "Other");
    Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "OpenPreviousDatabase", 0, 1);
    struct Case {
        QString firstWord;
        QString opened; // remembered as the last database; empty: none opened
        int exitCode;
    } cases[] = {
        {"other.mdb", "other.mdb", MainWindow::exitOK},
        {"STATION.MDB", "station.mdb", MainWindow::exitOK},
        {"../stations/other.mdb", "", MainWindow::exitNamedDatabaseRefused},
        {"..\\stations\\other.mdb", "", MainWindow::exitNamedDatabaseRefused},
        {"..", "", MainWindow::exitNamedDatabaseRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstWord.toStdString());
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database");
        schedule.calls.clear();
        frmMain main;
        EXPECT_FALSE(Start(main, c.firstWord + " /NOPREVCHECK /SCHEDULE /QUIT"));
        EXPECT_EQ(main.ExitCode, c.exitCode);
        EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "")
                      .toLower(),
                  c.opened);
        EXPECT_EQ(schedule.calls.contains("Schedule"), c.exitCode == MainWindow::exitOK);
        ui::SetUnattended(false);
    }
}

// An unattended run opens the station it names, as named: by the first word or by "/DATABASE",
// neither replaced by the last database used or by the data folder's only database (the count
// leaves out a hidden file). An attended start keeps its choice. A refused name says why.
TEST_F(StartupTest, AnUnattendedRunOpensTheStationItNamesAsNamed)
{
    MakeStation("day.mdb", "Day");
    MakeStation(".night.mdb", "Night"); // hidden: the only database of the data folder is day.mdb
    struct Case {
        QString line;
        QString opened; // remembered as the last database
        int exitCode;
        QString detail;
    } cases[] = {
        {".night /NOPREVCHECK /SCHEDULE /QUIT", ".night.mdb", MainWindow::exitOK, ""},
        {"/NOPREVCHECK /SCHEDULE /QUIT /DATABASE=.NIGHT", ".night.mdb", MainWindow::exitOK, ""},
        {"/NOPREVCHECK /SCHEDULE /QUIT", "day.mdb", MainWindow::exitOK, ""},
        {"/NOPREVCHECK /SCHEDULE /QUIT /DATABASE", "day.mdb", MainWindow::exitNamedDatabaseRefused,
         "\"\" is not the plain name of a database"},
        {"Nihgt /NOPREVCHECK /SCHEDULE /QUIT", "day.mdb", MainWindow::exitNamedDatabaseRefused,
         "there is no database \"Nihgt\" in the data folder"},
        {"/NOPREVCHECK /SCHEDULE /QUIT /DATABASE=\"day/../.night\"", "day.mdb", MainWindow::exitNamedDatabaseRefused,
         "\"day/../.night\" is not the plain name of a database"},
        // Attended: the data folder's only database, as before.
        {".night /NOPREVCHECK /QUIT", "day.mdb", MainWindow::exitOK, ""},
        {"/NOPREVCHECK /QUIT /DATABASE=nihgt", "day.mdb", MainWindow::exitOK, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "day.mdb", "");
        schedule.calls.clear();
        frmMain main;
        EXPECT_FALSE(Start(main, c.line));
        EXPECT_EQ(main.ExitCode, c.exitCode);
        EXPECT_EQ(main.ExitDetail, c.detail);
        EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", ""),
                  c.opened);
        EXPECT_EQ(schedule.calls.contains("Schedule"), ui::Unattended() && c.exitCode == MainWindow::exitOK);
        if (c.exitCode == MainWindow::exitNamedDatabaseRefused) {
            // Ended before the login and before any station database was opened.
            EXPECT_FALSE(main.bFullyLoaded);
            EXPECT_TRUE(main.Unloaded());
            EXPECT_TRUE(schedule.calls.isEmpty());
        }
        ui::SetUnattended(false);
    }
}

// On a platform that shows no screen (the tests' own), an unattended run is one nobody sees: it keeps
// the splash's steps without a window, and its windows are shown without painting and without the
// logo of the empty area. An attended start there paints as ever.
TEST_F(StartupTest, ARunNobodySeesPaintsNothing)
{
    MakeStation("only.mdb");
    ASSERT_TRUE(QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal");
    struct Case {
        QString line;
        bool unseen;
    } cases[] = {
        {"/NOPREVCHECK /QUIT", false},
        {"/NOPREVCHECK /SCHEDULE /QUIT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        frmMain main;
        EXPECT_FALSE(Start(main, c.line));
        EXPECT_EQ(main.ExitCode, MainWindow::exitOK);
        EXPECT_EQ(ui::Unseen(), c.unseen);
        EXPECT_EQ(MainWindow::MakeSplashWindow() == nullptr, c.unseen);
        EXPECT_EQ(main.updatesEnabled(), !c.unseen);
        EXPECT_EQ(main.LogoImage.isNull(), c.unseen); // drawn when the empty area first showed it
        ui::SetUnattended(false);
    }
    // Once attended again, a window shown paints.
    QWidget window;
    window.show();
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_NE(MainWindow::MakeSplashWindow(), nullptr);
}

// The switches that decide how the run goes on: a scheduling start alone is not unattended and
// keeps running; a "/User" that names no contact leads to the ordinary login.
TEST_F(StartupTest, SchedulingAloneKeepsRunningAndAnUnknownUserLogsInAsUsual)
{
    MakeStation("only.mdb");
    struct Case {
        QString line;
        bool running;
        bool unattended;
        QStringList calls;
    } cases[] = {
        {"/NOPREVCHECK /SCHEDULE", true, false, {"Show", "DisplaySchedule", "Schedule"}},
        {"/NOPREVCHECK /User=nobody", true, false, {}},
        {"/noprevcheck /schedule /quit", false, true, {"Show", "DisplaySchedule", "Schedule"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        ui::SetUnattended(false);
        schedule.calls.clear();
        frmMain main;
        EXPECT_EQ(Start(main, c.line), c.running);
        EXPECT_EQ(main.ExitCode, MainWindow::exitOK);
        EXPECT_EQ(ui::Unattended(), c.unattended);
        EXPECT_EQ(schedule.calls, c.calls);
        EXPECT_FALSE(State().ScheduledStart);
        if (c.running) {
            ASSERT_NE(Sonavel_FN::Directory(), nullptr);
            EXPECT_EQ(Sonavel_FN::Directory()->Unattended, c.unattended);
            EXPECT_TRUE(Sonavel_FN::Directory()->IsLoggedIn());
            EXPECT_NE(ProgramDatabase()->SVDatabase, nullptr);
            main.close();
        }
        ui::SetUnattended(false);
    }
}

// With the maker's playout system set up, the audio wall is opened only when its data folder
// exists, and the cart players start unless "/PLAYERS=0" says none.
TEST_F(StartupTest, CartPlayersStartOnlyWithTheAudioWallReadyAndPlayersWanted)
{
    MakeStation("only.mdb");
    const QString playoutData = testsupport::TestPath("playout-data");
    const QString profileKey = "SOFTWARE\\Veltrane\\Belvora v3\\Profiles\\Profile1\\FileLocations";
    struct Case {
        const char* what;
        bool folderExists;
        QString switches;
        int connects;
        int audioStarts;
    } cases[] = {
        {"ready", true, "", 1, 1},
        {"no players wanted", true, " /PLAYERS=0", 1, 0},
        {"playout data folder missing", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        QDir(playoutData).removeRecursively();
        if (c.folderExists)
            QDir().mkpath(playoutData);
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, profileKey, "Data", playoutData, "");
        MainWindow::MainServices& services = MainWindow::Services();
        int connects = 0, audioStarts = 0, registered = 0;
        services.LoadWendralSettings = [&services](const QString&, const QString&) {
            services.NumberOfCartPlayers = 2;
        };
        services.ConnectWendralParts = [&connects](int32_t, bool) {
            ++connects;
            return 0;
        };
        services.WaveOutDeviceCount = [] { return 1; };
        services.InitialiseAudio = [&audioStarts] { ++audioStarts; };
        services.RegisterPlayerNoticeForm = [&registered](QWidget*, int32_t mask) {
            EXPECT_EQ(mask, 255);
            ++registered;
        };
        frmMain main;
        ASSERT_TRUE(Start(main, "/NOPREVCHECK /Profile=Profile1" + c.switches));
        EXPECT_EQ(connects, c.connects);
        EXPECT_EQ(audioStarts, c.audioStarts);
        EXPECT_EQ(registered, c.audioStarts);
        EXPECT_TRUE(main.Item("mnuAudioSettings")->isVisible());
        EXPECT_TRUE(main.Item("mnuBelvoraFileLocations")->isVisible());
        if (!c.folderExists) {
            EXPECT_EQ(services.NumberOfCartPlayers, 0);
            EXPECT_FALSE(main.picPlayer->isVisible());
        }
        main.close();
        MainWindow::ResetServices();
        MainWindow::Services().ScheduleWindow = [this] { return &schedule; };
    }
}

// A database of a later version is refused with its box, and the last database used stays
// remembered; the first opening is still to come.
TEST_F(StartupTest, ADatabaseOfAnotherVersionIsRefusedAndTheLastOneStaysRemembered)
{
    MakeStation("a.mdb");
    MakeStation("b.mdb");
    const QString later = MakeStation("later.mdb", "Later");
    {
        jet::DatabasePtr db = jet::OpenDatabase(later);
        db->Execute("UPDATE Description SET Type = 21");
        db->Close();
    }
    Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "a.mdb", "");
    frmMain main;
    ASSERT_TRUE(Start(main, "/NOPREVCHECK /DATABASE=later"));
    EXPECT_TRUE(answerer.BoxTexts().contains("The database 'later.mdb' cannot be opened by this version of Sonavel\n\n"
                                             "Use the 'Upgrade Sonavel v2 Database' option on the File menu to (oddly) "
                                             "upgrade this database."))
        << answerer.BoxTexts().join("|").toStdString();
    EXPECT_EQ(ProgramDatabase()->SVDatabase, nullptr);
    EXPECT_FALSE(main.Item("mnuSong")->isEnabled());
    EXPECT_EQ(main.windowTitle().left(21), "Veltrane Ltd. Sonavel");
    EXPECT_FALSE(main.windowTitle().contains(" - "));
    EXPECT_FALSE(main.AlreadyOpened());
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", ""),
              "a.mdb");
    main.close();
}

// The start's database chooser: a station chosen opens and the start goes on; Cancel ends the
// start with a line that says the choice was cancelled, and nothing is opened or remembered.
TEST_F(StartupTest, ACancelledDatabaseChoiceOfTheStartEndsItAndSaysSo)
{
    MakeStation("a.mdb", "Alpha");
    MakeStation("b.mdb", "Beta");
    Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "OpenPreviousDatabase", 0, 1);
    struct Case {
        const char* what;
        bool choose;
        bool goesOn;
        int exitCode;
        QString detail;
        QString remembered;
    } cases[] = {
        {"OK", true, true, MainWindow::exitOK, "", "a.mdb"},
        {"Cancel", false, false, MainWindow::exitNoDatabase, "the choice of the working database was cancelled", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        Registry::DeleteRegValue(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database");
        frmMain main;
        bool shown = false;
        bool goesOn = false;
        choosertest::DriveChooser(
            [&] {
                goesOn = Start(main, "/NOPREVCHECK");
                return QString();
            },
            [&c](frmChooseDatabase& w) { (c.choose ? w.cmdOK : w.cmdCancel)->click(); }, shown);
        EXPECT_TRUE(shown);
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(main.ExitCode, c.exitCode);
        EXPECT_EQ(main.ExitDetail, c.detail);
        EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", ""),
                  c.remembered);
        if (goesOn)
            main.close();
    }
}

using testsupport::FailingDisk;

// A station that the disk does not let open (full, failing, or a read-only medium) is not refused
// as no station database: the run ends as one whose opening failed, before anyone logs in, and
// says why (on a read-only medium naming the file that cannot be written).
TEST_F(StartupTest, AStationTheDiskDoesNotLetOpenEndsTheRunAsAFailedOpening)
{
    const QString station = MakeStation("demo.mdb", "Demo");
    const QString full = "\"demo\" could not be opened: the disk of the data folder is full (error 3026)";
    const QString failing =
        "\"demo\" could not be opened: the disk of the data folder could not be read or written (error 3043)";
    const QString readOnly = "\"demo\" could not be opened: its file \"" + station + "\" cannot be written";
    struct Case {
        bool writeAheadAtRest; // the file was left in write-ahead logging: even reading it needs room
        bool readOnlyMedium;   // else a disk whose every write of the station's files fails:
        int answer;            // SQLite's answer to each
        int error;
        QString detail;
    } cases[] = {
        {false, false, SQLITE_FULL, ENOSPC, full},
        {true, false, SQLITE_FULL, ENOSPC, full},
        {false, false, SQLITE_IOERR_WRITE, EIO, failing},
        {true, false, SQLITE_IOERR_WRITE, EIO, failing},
        {false, true, 0, 0, readOnly},
        {true, true, 0, 0, readOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail.toStdString() + (c.writeAheadAtRest ? " (write-ahead logging)" : ""));
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "", "");
        schedule.calls.clear();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(station).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.writeAheadAtRest ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        frmMain main;
        {
            const std::unique_ptr<FailingDisk> disk = c.readOnlyMedium
                                                          ? FailingDisk::ReadOnlyMedium(station)
                                                          : std::make_unique<FailingDisk>(station, c.answer, c.error);
            EXPECT_FALSE(Start(main, "/NOPREVCHECK /SCHEDULE /QUIT /DATABASE=demo"));
        }
        EXPECT_EQ(main.ExitCode, MainWindow::exitNoDatabase);
        EXPECT_EQ(main.ExitDetail.toStdString(), c.detail.toStdString());
        EXPECT_FALSE(main.bFullyLoaded);
        EXPECT_TRUE(main.Unloaded());
        EXPECT_TRUE(schedule.calls.isEmpty());
        EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", ""),
                  "");
        ui::SetUnattended(false);
    }
    // With the disk sound again the same station opens and is scheduled.
    ResetProgramState();
    Sonavel_FN::ResetStartupState();
    schedule.calls.clear();
    frmMain main;
    EXPECT_FALSE(Start(main, "/NOPREVCHECK /SCHEDULE /QUIT /DATABASE=demo"));
    EXPECT_EQ(main.ExitCode, MainWindow::exitOK);
    EXPECT_TRUE(schedule.calls.contains("Schedule"));
    ui::SetUnattended(false);
}

namespace {

// The main window's stored place, size and state, as the registry holds them (0, the default, for
// a value that is not there).
QList<int32_t> StoredPosition()
{
    QList<int32_t> values;
    for (const char* name : {"Left", "Top", "Width", "Height", "State"})
        values << Registry::GetRegLong(Registry::HKEY_CURRENT_USER, Sonavel_FN::kProgramKey + "\\Position", name, 0);
    return values;
}

void StorePosition(const QRect& pixels)
{
    const std::pair<const char*, int> values[] = {
        {"Left", pixels.x()}, {"Top", pixels.y()}, {"Width", pixels.width()}, {"Height", pixels.height()}};
    for (const auto& [name, value] : values)
        ASSERT_TRUE(Registry::SaveRegLong(Registry::HKEY_CURRENT_USER, Sonavel_FN::kProgramKey + "\\Position", name,
                                          value * 15, 0));
}

std::string Text(const QList<int32_t>& values)
{
    QStringList texts;
    for (int32_t value : values)
        texts << QString::number(value);
    return texts.join(' ').toStdString();
}

} // namespace

// The size the main window is closed at is the size it opens at next time: ten starts and exits
// leave the stored place and size as they were. A run nobody sees (unattended, offscreen) stores
// nothing, so ten of them leave alone even a size it could not have shown.
TEST_F(StartupTest, StartsAndUnattendedRunsLeaveTheSavedSizeAsItWas)
{
    MakeStation("only.mdb");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    StorePosition(QRect(area.x() + 20, area.y() + 10, area.width() * 3 / 4, area.height() * 3 / 4));
    const QList<int32_t> before = StoredPosition();
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        frmMain main;
        ASSERT_TRUE(Start(main, "/NOPREVCHECK"));
        QCoreApplication::processEvents();
        main.close();
        ASSERT_TRUE(main.Unloaded());
        ASSERT_EQ(Text(StoredPosition()), Text(before));
    }

    // A year's growth: larger than the screen.
    StorePosition(QRect(0, 0, 2460, 2180));
    const QList<int32_t> grown = StoredPosition();
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE("unattended run " + std::to_string(run));
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        frmMain main;
        EXPECT_FALSE(Start(main, "/NOPREVCHECK /SCHEDULE /QUIT"));
        EXPECT_EQ(main.ExitCode, MainWindow::exitOK);
        ASSERT_EQ(Text(StoredPosition()), Text(grown));
        ui::SetUnattended(false);
    }
}

// A stored size or place that does not fit the screen's available area opens inside it, and with
// it the main window's area, inside which its child windows are kept.
TEST_F(StartupTest, AStoredSizeLargerThanTheScreenOpensInsideIt)
{
    MakeStation("only.mdb");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored[] = {QRect(0, 0, 2460, 2180), QRect(area.right() - 40, area.bottom() - 40, 640, 480),
                            QRect(-3000, -2000, 700, 500)};
    for (const QRect& rect : stored) {
        SCOPED_TRACE(Text({rect.x(), rect.y(), rect.width(), rect.height()}));
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        StorePosition(rect);
        frmMain main;
        ASSERT_TRUE(Start(main, "/NOPREVCHECK"));
        QCoreApplication::processEvents();
        const QRect outer = main.frameGeometry();
        EXPECT_TRUE(area.contains(outer)) << Text({outer.x(), outer.y(), outer.width(), outer.height()});
        const QRect shownArea(main.MdiArea()->mapToGlobal(QPoint(0, 0)), main.MdiArea()->size());
        EXPECT_TRUE(area.contains(shownArea));
        main.close();
        // What is stored now is what was shown.
        const QList<int32_t> saved = StoredPosition();
        EXPECT_EQ(saved[0], outer.x() * 15);
        EXPECT_EQ(saved[2], main.width() * 15);
    }
}
