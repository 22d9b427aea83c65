// The real program, run headless on a small generated station the way the run script runs the
// demonstration: scheduled, sent and closed again, with its exit code telling how it ended.

#include "app/common/ProgramState.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/common/Registry.h"
#include "app/main/ProgramStart.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/frmMain.h"
#include "app/playout/db_Routines_v25.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/RecordFile.h"
#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/ScheduleCheck.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <signal.h>
#include <sys/stat.h>

namespace {

struct Finished {
    int exitCode = -1;
    QString errors;
    QString output;
};

// How a run meets the display.
enum class RunDisplay {
    Offscreen, // QT_QPA_PLATFORM=offscreen, as the tests run
    None,      // no DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or XDG_RUNTIME_DIR, as cron starts it
    Gone,      // DISPLAY names a display nobody serves
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test's own environment (its registry, data, debug and temporary folders), on the offscreen
// platform unless told otherwise.
QProcessEnvironment ProgramEnvironment(RunDisplay display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    if (display == RunDisplay::Offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else if (display == RunDisplay::Gone)
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":1999"));
    else
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!environment.contains(QStringLiteral("LSAN_OPTIONS")))
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=") + testsupport::LsanSuppressions());
    return environment;
}

// Starts a program in the test's folder with the test's own environment, offscreen, SONAVEL_FAULT
// set to the fault given (none: not set).
std::unique_ptr<QProcess> StartProgram(const QString& program, const QStringList& arguments, const QString& fault)
{
    QProcessEnvironment environment = ProgramEnvironment(RunDisplay::Offscreen);
    environment.remove(QStringLiteral("SONAVEL_FAULT"));
    if (!fault.isEmpty())
        environment.insert(QStringLiteral("SONAVEL_FAULT"), fault);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(testsupport::TestFolder());
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, arguments);
    return process;
}

// Waits for a started program to end; one still running after four minutes is killed.
Finished FinishProgram(QProcess& process)
{
    Finished finished;
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        finished.errors = QStringLiteral("did not finish");
        return finished;
    }
    finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    finished.errors = QString::fromLocal8Bit(process.readAllStandardError());
    finished.output = QString::fromUtf8(process.readAllStandardOutput());
    return finished;
}

// Runs a program in the test's folder with the test's own environment (its registry, data, debug
// and temporary folders), on the offscreen platform unless told otherwise.
Finished RunProgram(const QString& program, const QStringList& arguments, RunDisplay display = RunDisplay::Offscreen)
{
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment(display));
    process.setWorkingDirectory(testsupport::TestFolder());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return FinishProgram(process);
}

// Whether a started program stopped (SIGSTOP, as the fault seam's stop- points do) within two
// minutes; false when it ended or runs on.
bool WaitUntilStopped(const QProcess& process)
{
    const QString stat = QStringLiteral("/proc/%1/stat").arg(process.processId());
    for (int waited = 0; waited < 120000; waited += 50) {
        const QByteArray text = ReadFile(stat);
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0 || process.state() == QProcess::NotRunning)
            return false;
        if (text.mid(close + 2, 1) == "T")
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The day file names the scheduling of "nowday+<days>" writes (two, should the day change during
// the run).
QStringList DayFileNames(const QDate& before, const QDate& after, int days)
{
    QStringList names;
    for (const QDate& today : {before, after})
        names << today.addDays(days).toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LOG");
    return names;
}

qint64 SizeOfFirst(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (file.isFile())
            return file.size();
    }
    return -1;
}

// The actions the directory's activity history holds, oldest first.
QStringList HistoryActions()
{
    QStringList actions;
    const QString path = VTDirectory::clsVTDirectoryLocal::DatabasePath();
    if (!QFileInfo::exists(path))
        return actions;
    jet::DatabasePtr db = jet::OpenDatabase(path, {.ReadOnly = true});
    for (jet::RecordsetPtr rows = db->OpenSnapshot("SELECT Action FROM History ORDER BY EntryNumber"); !rows->IsEOF();
         rows->MoveNext())
        actions << rows->Value(0).toString();
    db->Close();
    return actions;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The registry's two files as they are.
QByteArray RegistryFiles()
{
    QByteArray bytes;
    for (const char* variable : {"SONAVEL_MACHINE_REGISTRY", "SONAVEL_USER_REGISTRY"})
        bytes += ReadAll(qEnvironmentVariable(variable)) + '\0';
    return bytes;
}

class ProgramRunTest : public ::testing::Test {
protected:
    QString data;
    QString playout;
    // The last file of that name the station's folders hold (the maker's station database, a part
    // list of its cart store); empty when there is none.
    QString FileUnderData(const QString& name) const
    {
        QString found;
        for (QDirIterator it(data, {name}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            found = it.next();
        return found;
    }
    void SetUp() override
    {
        data = testsupport::TestPath("demo/data");
        playout = testsupport::TestPath("demo/playout");
        QDir().mkpath(data);
        QDir().mkpath(playout);
        const Finished made =
            RunProgram(testsupport::StationgenProgram(), {"--songs", "60", "--links", "12", "--history-days", "1",
                                                          "--playout-path", playout, "--demo", data + "/demo.mdb"});
        ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    }
};

} // namespace

// An unattended run schedules and sends exactly the station it names. A name that is not a station
// database of this version in the data folder ends it with its own code before anything is
// written, instead of another station being scheduled in its place; with no name the station
// comes as it always did. Each run that succeeds schedules a day of its own (a day scheduled once
// is not scheduled again); the runs that must not schedule are given a day no run schedules.
TEST_F(ProgramRunTest, SchedulesAndSendsTheNextDayUnattendedOrSaysWhyNot)
{
    enum class Prepare { Nothing, MoveStationAside, EmptyFile, TextFile, DamagedFile, LaterVersion };
    struct Case {
        const char* what;
        const char* named; // the argument naming the station (none: null; a blank parts two)
        Prepare prepare;
        int day; // the day scheduled, from today
        int exitCode;
        const char* reason; // printed for a non-zero ending
    } cases[] = {
        {"the demo station", "/DATABASE=demo", Prepare::Nothing, 1, MainWindow::exitOK, ""},
        {"the demo station as the first word", "demo", Prepare::Nothing, 2, MainWindow::exitOK, ""},
        {"no name: the only station", nullptr, Prepare::Nothing, 3, MainWindow::exitOK, ""},
        {"no name and no database in the data folder", nullptr, Prepare::MoveStationAside, 7,
         MainWindow::exitNoDatabase, "no working database could be opened"},
        {"misspelt", "/DATABASE=demoo", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "there is no database \"demoo\" in the data folder"},
        {"misspelt as the first word", "demoo", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "there is no database \"demoo\" in the data folder"},
        {"the named station's file is missing", "/DATABASE=demo", Prepare::MoveStationAside, 7,
         MainWindow::exitNamedDatabaseRefused, "there is no database \"demo\" in the data folder"},
        {"empty", "/DATABASE=", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "\"\" is not the plain name of a database"},
        {"empty, before the station's name", "/DATABASE= demo", Prepare::Nothing, 7,
         MainWindow::exitNamedDatabaseRefused, "\"\" is not the plain name of a database"},
        {"a relative path", "/DATABASE=../demo", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "\"../demo\" is not the plain name of a database"},
        {"an absolute path", "/DATABASE=/tmp/demo", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "\"/tmp/demo\" is not the plain name of a database"},
        {"a drive path", "/DATABASE=C:\\x\\demo", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "\"C:\\x\\demo\" is not the plain name of a database"},
        {"a path as the first word", "..\\demo", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "\"..\\demo\" is not the plain name of a database"},
        {"a wildcard", "/DATABASE=d*", Prepare::Nothing, 7, MainWindow::exitNamedDatabaseRefused,
         "\"d*\" is not the plain name of a database"},
        {"a control character, printed as its code", "/DATABASE=de\x1b[2Jmo", Prepare::Nothing, 7,
         MainWindow::exitNamedDatabaseRefused, "\"de\\x1b[2Jmo\" is not the plain name of a database"},
        {"an empty file", "/DATABASE=junk", Prepare::EmptyFile, 7, MainWindow::exitNamedDatabaseRefused,
         "\"junk\" is not a station database of this version"},
        {"a text file", "/DATABASE=junk.mdb", Prepare::TextFile, 7, MainWindow::exitNamedDatabaseRefused,
         "\"junk.mdb\" is not a station database of this version"},
        {"a damaged file of the engine's format", "/DATABASE=junk", Prepare::DamagedFile, 7,
         MainWindow::exitNamedDatabaseRefused, "\"junk\" is not a station database of this version"},
        {"a station database of a later version", "/DATABASE=later", Prepare::LaterVersion, 7,
         MainWindow::exitNamedDatabaseRefused, "\"later\" is not a station database of this version"},
    };
    const QString station = data + "/demo.mdb";
    const QString aside = testsupport::TestPath("demo.mdb.aside");
    const QString junk = data + "/junk.mdb";
    const QString later = data + "/later.mdb";
    // The files named junk.mdb: empty, a text, and the engine's header followed by no page it can read.
    const std::map<Prepare, QByteArray> junkFiles = {
        {Prepare::EmptyFile, QByteArray()},
        {Prepare::TextFile, "Playlist for Saturday\r\nSong one\r\nSong two\r\n"},
        {Prepare::DamagedFile, QByteArray("SQLite format 3", 16) + QByteArray(4080, '\xff')},
    };
    auto lastDatabase = [] {
        return Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.prepare) {
        case Prepare::Nothing:
            break;
        case Prepare::MoveStationAside:
            ASSERT_TRUE(QFile::rename(station, aside));
            break;
        case Prepare::EmptyFile:
        case Prepare::TextFile:
        case Prepare::DamagedFile: {
            QFile file(junk);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(junkFiles.at(c.prepare)), junkFiles.at(c.prepare).size());
            break;
        }
        case Prepare::LaterVersion: {
            jet::CopyDatabase(station, later);
            jet::DatabasePtr db = jet::OpenDatabase(later);
            db->Execute("UPDATE Description SET Type = 21");
            db->Close();
            break;
        }
        }
        // A station that has gone: any choice of a database replaces it.
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "gone.mdb",
                                "");
        QDir(data + "/demo/LOGS").removeRecursively();
        QDir(playout).removeRecursively();
        QDir().mkpath(playout);

        // A name by "/DATABASE" comes last, so that an empty one ends the line.
        const QString day = QString::number(c.day);
        const QStringList switches = {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/start=nowday+" + day + "T00:00",
                                      "/end=nowday+" + day + "T02:00"};
        QStringList arguments = switches;
        if (c.named && c.named[0] == '/')
            arguments.append(QString::fromLatin1(c.named).split(QLatin1Char(' '))); // a blank: two arguments
        else if (c.named)
            arguments.prepend(QString::fromLatin1(c.named));
        const QByteArray registryBefore = RegistryFiles();
        const qsizetype historyBefore = HistoryActions().size();
        const QDate before = QDate::currentDate();
        const Finished run = RunProgram(testsupport::Program(), arguments);
        const QStringList dayFiles = DayFileNames(before, QDate::currentDate(), c.day);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        if (c.exitCode == MainWindow::exitOK) {
            // The day log of the station and the playout system's own log of that day.
            EXPECT_GT(SizeOfFirst(data + "/demo/LOGS", dayFiles), 0) << run.errors.toStdString();
            EXPECT_GT(SizeOfFirst(playout, dayFiles), 0) << run.errors.toStdString();
            EXPECT_EQ(lastDatabase(), "demo.mdb");
        } else {
            EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.reason))) << run.errors.toStdString();
            EXPECT_FALSE(run.errors.contains(QChar(0x1b))) << "the name reached the terminal as typed";
            EXPECT_TRUE(QDir(playout).isEmpty());
            EXPECT_FALSE(QDir(data + "/demo/LOGS").exists());
        }
        if (c.exitCode == MainWindow::exitNamedDatabaseRefused) {
            EXPECT_TRUE(run.errors.contains("sonavel: the station database to schedule was refused: "))
                << run.errors.toStdString();
            EXPECT_EQ(lastDatabase(), "gone.mdb");
            EXPECT_EQ(RegistryFiles(), registryBefore);
            // Only the program's own start and close: nobody logged in, nothing was scheduled.
            EXPECT_EQ(HistoryActions().mid(historyBefore), QStringList({"Application Started", "Application Closed"}));
        }

        switch (c.prepare) {
        case Prepare::MoveStationAside:
            ASSERT_TRUE(QFile::rename(aside, station));
            break;
        case Prepare::EmptyFile:
        case Prepare::TextFile:
        case Prepare::DamagedFile:
            // The file is left as it was: nothing offered it a repair.
            EXPECT_EQ(ReadAll(junk), junkFiles.at(c.prepare));
            EXPECT_EQ(QDir(data).entryList({"junk*"}, QDir::Files).size(), 1) << "a copy of it was written";
            ASSERT_TRUE(QFile::remove(junk));
            break;
        case Prepare::LaterVersion:
            ASSERT_TRUE(QFile::remove(later));
            break;
        case Prepare::Nothing:
            break;
        }
    }
}

// Kept as cron keeps it (output and errors in one file), each unattended run's first line says
// when it started, whatever ends the run and whatever else it prints on its way: a refusal of the
// start-up, a box the scheduling answers itself, the counts of a run that succeeded.
TEST_F(ProgramRunTest, EachUnattendedRunsLinesStartWithWhenItStarted)
{
    struct Case {
        const char* what;
        const char* grid; // the station's default clock assignment grid (none: left as it is)
        const char* named;
        int exitCode;
        const char* printed; // a line the run prints after the first
    } cases[] = {
        {"scheduled and sent", nullptr, "/DATABASE=demo", MainWindow::exitOK, "\nScheduled: 1 days, "},
        {"a name refused before the opening", nullptr, "/DATABASE=demoo", MainWindow::exitNamedDatabaseRefused,
         "\nsonavel: the station database to schedule was refused: "},
        {"a scheduling refused by a box", "gone", "/DATABASE=demo", MainWindow::exitSchedulingFailed,
         "\n[MsgBox] Sonavel: The Default Clock Assignment Grid cannot be found! -> OK\n"},
    };
    static const QRegularExpression started(
        QStringLiteral("^Run started: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.grid) {
            jet::DatabasePtr db = jet::OpenDatabase(data + "/demo.mdb");
            db->Execute(QStringLiteral("DELETE FROM Settings WHERE Item = 'Schedule.DefaultAssignmentGrid'"));
            db->Execute(QStringLiteral("INSERT INTO Settings (Item, Value) VALUES ('Schedule.DefaultAssignmentGrid', "
                                       "'%1')")
                            .arg(QString::fromLatin1(c.grid)));
            db->Close();
        }
        QProcess process;
        process.setProcessEnvironment(ProgramEnvironment(RunDisplay::None));
        process.setWorkingDirectory(testsupport::TestFolder());
        process.setStandardInputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(testsupport::Program(), {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", QString::fromLatin1(c.named),
                                               "/start=nowday+4T00:00", "/end=nowday+4T01:00"});
        ASSERT_TRUE(process.waitForFinished(240000)) << "did not finish";
        const QString log = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, c.exitCode)
            << log.toStdString();
        EXPECT_TRUE(log.contains(started)) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.printed))) << log.toStdString();
    }
}

// An unattended run prints what it did in counts, and they are the counts of the day logs it wrote
// (read by the independent checker): the days and hours, the items placed (fixed ones included),
// the song and link slots left empty, the schedule warnings, the day logs' folder, and each playout
// system's send with the hours it took and where they went.
// A station that lost a table, a column or a catalogue row of the engine's is refused at the
// opening with the code of a refused station, naming the table and the column, named or not, and
// its file is left as it was: no abort.
TEST_F(ProgramRunTest, ADamagedStationEndsTheRunWithTheRefusedCodeNamingTableAndColumn)
{
    const QString station = data + "/demo.mdb";
    const QString pristine = testsupport::TestPath("pristine.mdb");
    jet::CopyDatabase(station, pristine);
    struct Case {
        const char* what;
        bool named;
        std::function<void(jet::Database&)> damage;
        const char* reason;
    } cases[] = {
        {"a column dropped, its catalogue row kept", true,
         [](jet::Database& db) { db.Execute("ALTER TABLE Links DROP COLUMN Promoter"); },
         "\"demo\" is a damaged station database: the table \"Links\" has no column \"Promoter\" (the engine's "
         "catalogue still lists it)"},
        {"a table dropped, the station not named", false, [](jet::Database& db) { db.DeleteTable("Styles"); },
         "is a damaged station database: the table \"Styles\" is missing"},
        {"the catalogue row of a table lost", true,
         [](jet::Database& db) { db.Execute("DELETE FROM MSysJetTables WHERE Name = 'Songs'"); },
         "\"demo\" is a damaged station database: the table \"Songs\" is missing from the engine's catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jet::CopyDatabase(pristine, station);
        {
            jet::DatabasePtr db = jet::OpenDatabase(station);
            c.damage(*db);
            db->Close();
        }
        const QByteArray before = ReadAll(station);
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "LastV3Database", "gone.mdb",
                                "");
        QStringList arguments = {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/start=nowday+9T00:00", "/end=nowday+9T01:00"};
        if (c.named)
            arguments << "/DATABASE=demo";
        const Finished run = RunProgram(testsupport::Program(), arguments);
        EXPECT_EQ(run.exitCode, MainWindow::exitNamedDatabaseRefused) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.reason))) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("terminate called")) << run.errors.toStdString();
        EXPECT_EQ(ReadAll(station), before) << "the station's file is unchanged";
        EXPECT_TRUE(QDir(playout).isEmpty());
    }
}

TEST_F(ProgramRunTest, AnUnattendedRunPrintsTheCountsOfTheLogsItWrote)
{
    const QDate before = QDate::currentDate();
    const Finished run = RunProgram(testsupport::Program(), {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo",
                                                             "/start=nowday+1T00:00", "/end=nowday+2T05:00"});
    ASSERT_EQ(run.exitCode, MainWindow::exitOK) << run.errors.toStdString();
    if (QDate::currentDate() != before)
        GTEST_SKIP() << "the day changed during the run";
    const std::string printed = run.output.toStdString();
    // Each "Name: value" line of the output.
    std::map<QString, QString> lines;
    for (const QString& line : run.output.split(QLatin1Char('\n')))
        if (const qsizetype colon = line.indexOf(QStringLiteral(": ")); colon > 0 && !line.startsWith(' '))
            lines[line.left(colon)] = line.mid(colon + 2);
    auto numbers = [&](const QString& name) {
        QVector<qint64> found;
        static const QRegularExpression number(QStringLiteral("\\d+"));
        for (QRegularExpressionMatchIterator it = number.globalMatch(lines[name]); it.hasNext();)
            found.append(it.next().captured(0).toLongLong());
        return found;
    };

    // The first line names when the run started, so that the nights of a log can be told apart.
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("Run started: ") + before.toString(QStringLiteral("yyyy-MM-dd "))))
        << printed;
    const int32_t first = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(before)) + 1;
    schedulecheck::CheckOptions options;
    options.DatabasePath = data + "/demo.mdb";
    options.FirstDay = first;
    options.LastDay = first + 1;
    options.FirstHour = 0;
    options.LastHour = 5;
    const schedulecheck::CheckReport logs = schedulecheck::CheckSchedule(options);
    // The logs are whole (a rule the small station cannot keep may be broken: the counts are what
    // matters here).
    const QStringList structural = logs.Faults.filter(QRegularExpression(QStringLiteral("^(?!.* broken by )")));
    EXPECT_TRUE(structural.isEmpty()) << structural.join('\n').toStdString();
    ASSERT_EQ(logs.Hours, 30);

    ASSERT_GE(numbers("Scheduled").size(), 2) << printed;
    EXPECT_EQ(numbers("Scheduled").mid(0, 2), QVector<qint64>({2, 30})) << printed;
    const qint64 placed = logs.FilledSongs + logs.FilledLinks + logs.FixedItems;
    ASSERT_GT(placed, 0);
    ASSERT_EQ(numbers("Items placed").size(), 3) << printed;
    const QVector<qint64> items = numbers("Items placed");
    EXPECT_EQ(items.at(0), placed) << printed;
    EXPECT_EQ(items.at(1) + items.at(2), placed) << printed;
    EXPECT_EQ(numbers("Slots left empty"),
              QVector<qint64>({logs.EmptySongs + logs.EmptyLinks, logs.EmptySongs, logs.EmptyLinks}))
        << printed;
    const QVector<qint64> warnings = numbers("Schedule warnings");
    ASSERT_EQ(warnings.size(), 2) << printed;
    EXPECT_GE(warnings[0], warnings[1]) << printed;
    EXPECT_LE(warnings[1], 30) << printed;
    if (logs.EmptySongs + logs.EmptyLinks > 0) {
        EXPECT_GT(warnings[0], 0) << "empty slots are warnings: " << printed;
    }
    EXPECT_EQ(lines["Day logs"], QDir::cleanPath(data + "/demo/LOGS") + " (2 of 2 days)") << printed;
    // The generic text-log system of the station, and any other it has, each with the hours it took.
    ASSERT_GE(numbers("Playout systems").value(0), 1) << printed;
    EXPECT_EQ(lines["Playout system 1, Generic Log Output"], "sent 30 hours, to " + playout) << printed;
    for (qint64 n = 1; n <= numbers("Playout systems").value(0); ++n) {
        const auto system = std::find_if(lines.begin(), lines.end(), [n](const auto& line) {
            return line.first.startsWith(QStringLiteral("Playout system %1, ").arg(n));
        });
        ASSERT_NE(system, lines.end()) << n << printed;
        EXPECT_TRUE(system->second.startsWith("sent 30 hours, to ")) << printed;
    }
}

// A playout system that takes nothing fails the run: the maker's system, whose station database is
// no database at all, is not reached; the run says so, names the days that system did not take,
// and ends with the code of a failed send, though the first system took every hour.
TEST_F(ProgramRunTest, AnUnattendedRunWhoseSecondSystemTakesNothingEndsWithTheCodeOfAFailedSend)
{
    const QString station = FileUnderData(QStringLiteral("Station.mdb"));
    ASSERT_FALSE(station.isEmpty()) << "the demo station has the maker's playout system";
    QFile file(station);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(file.write("not a database\n"), 0);
    file.close();

    const Finished run = RunProgram(testsupport::Program(), {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo",
                                                             "/start=nowday+1T00:00", "/end=nowday+2T05:00"});
    EXPECT_EQ(run.exitCode, MainWindow::exitSchedulingFailed) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("scheduling or sending to a playout system failed (exit code 17)"))
        << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains("Playout system 1, Generic Log Output: sent 30 hours, to " + playout))
        << run.output.toStdString();
    // The two days of the range, in the short date form.
    static const QRegularExpression notTaken(QStringLiteral(
        "\nPlayout system 2, Belvora v3\\.0: not reached; 30 hours not taken, on [^,\n]+, [^,\n]+, to [^\n]+\n"));
    EXPECT_TRUE(run.output.contains(notTaken)) << run.output.toStdString();
}

// The maker's cart store behind a share that is not mounted (its folder empty, or gone) is not a
// store without carts: the unattended run does not send that system hours whose carts would all
// be missing, names the folder, ends with the code of a failed send, and writes nothing into the
// folder (no settings stamp, no list backups). A store that lacks one part's list still sends,
// as it always did.
TEST_F(ProgramRunTest, AnUnattendedRunRefusesACartStoreFolderThatIsNotThere)
{
    const QString list = FileUnderData(QStringLiteral("Carts1.lst"));
    const QString store = list.isEmpty() ? QString() : QFileInfo(list).absolutePath();
    ASSERT_FALSE(store.isEmpty()) << "the demo station has a cart store";
    const QString aside = testsupport::TestPath("store.aside");
    ASSERT_TRUE(QDir().rename(store, aside));
    enum class Store { Empty, Missing, WithoutOneList };
    struct Case {
        const char* what;
        Store store;
        int day;
        int exitCode;
    } cases[] = {
        {"an empty folder", Store::Empty, 1, MainWindow::exitSchedulingFailed},
        {"a missing folder", Store::Missing, 2, MainWindow::exitSchedulingFailed},
        {"a store without part 2's list", Store::WithoutOneList, 3, MainWindow::exitOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(store).removeRecursively();
        if (c.store == Store::Empty) {
            ASSERT_TRUE(QDir().mkpath(store));
        } else if (c.store == Store::WithoutOneList) {
            ASSERT_EQ(QProcess::execute("cp", {"-a", aside, store}), 0);
            ASSERT_TRUE(QFile::remove(store + "/Carts2.lst"));
        }
        const QString day = QString::number(c.day);
        const Finished run =
            RunProgram(testsupport::Program(), {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo",
                                                "/start=nowday+" + day + "T00:00", "/end=nowday+" + day + "T23:00"});
        const std::string printed = run.output.toStdString() + run.errors.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << printed;
        const QString named =
            "the cart store folder \"" + store + "\" holds no part lists: is the store's disk or share there?";
        EXPECT_EQ(run.errors.contains(named), c.exitCode != MainWindow::exitOK) << printed;
        EXPECT_TRUE(run.output.contains("Playout system 1, Generic Log Output: sent 24 hours")) << printed;
        switch (c.store) {
        case Store::Empty:
            EXPECT_EQ(QDir(store).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
                << printed;
            break;
        case Store::Missing:
            EXPECT_FALSE(QFileInfo::exists(store)) << printed;
            break;
        case Store::WithoutOneList:
            EXPECT_FALSE(QFileInfo::exists(store + "/Carts2.lst")) << printed;
            break;
        }
    }
}

// A Schedule Viewer left open on a day of the nightly run, in another program (it holds the day's
// log read-write under the shared lock): the run loses that day only. The other days are
// scheduled and sent, the held day's log and its playout log stay as they were, the summary names
// the day and why, and the run ends with the code of a failed run.
TEST_F(ProgramRunTest, ADayHeldByAViewerInAnotherProgramLosesOnlyThatDay)
{
    const QDate before = QDate::currentDate();
    const QString logs = data + "/demo/LOGS";
    auto name = [&before](int day) { return before.addDays(day).toString(QStringLiteral("yyMMdd")) + ".LOG"; };
    // The held day's first hours were scheduled and sent by an earlier run.
    const Finished earlier = RunProgram(testsupport::Program(), {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo",
                                                                 "/start=nowday+2T00:00", "/end=nowday+2T02:00"});
    ASSERT_EQ(earlier.exitCode, MainWindow::exitOK) << earlier.errors.toStdString();
    const QString held = QDir::cleanPath(logs + QLatin1Char('/') + name(2));
    const QByteArray heldLog = ReadAll(held);
    const QByteArray heldPlayout = ReadAll(playout + QLatin1Char('/') + name(2));
    ASSERT_GT(heldLog.size(), 0);
    RecordFile viewer;
    ASSERT_EQ(viewer.Open(held, LogEntry::kSize, RecordSharing::Shared), 0);

    const Finished run = RunProgram(testsupport::Program(), {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo",
                                                             "/start=nowday+1T00:00", "/end=nowday+3T05:00"});
    viewer.Close();
    if (QDate::currentDate() != before)
        GTEST_SKIP() << "the day changed during the runs";
    const std::string printed = run.output.toStdString() + run.errors.toStdString();
    EXPECT_EQ(run.exitCode, MainWindow::exitSchedulingFailed) << printed;
    EXPECT_TRUE(run.errors.contains(QStringLiteral("The original LOG file (%1) could not be 'locked'").arg(name(2))))
        << printed;
    const QRegularExpression heldLine(QStringLiteral("\nDay not scheduled: [^\n(]+ \\(") +
                                      QRegularExpression::escape(held) +
                                      QStringLiteral("\\): its day log is held by another program or window"));
    EXPECT_TRUE(("\n" + run.output).contains(heldLine)) // clazy:exclude=use-static-qregularexpression
        << printed;
    // Days 1 and 3: 24 and 6 hours, in the logs and sent.
    EXPECT_TRUE(run.output.contains(QStringLiteral("Scheduled: 2 days, 30 hours, "))) << printed;
    EXPECT_TRUE(run.output.contains(QStringLiteral("Playout system 1, Generic Log Output: sent 30 hours, to ")))
        << printed;
    for (const int day : {1, 3}) {
        EXPECT_GT(QFileInfo(logs + QLatin1Char('/') + name(day)).size(), 0) << day << printed;
        EXPECT_GT(QFileInfo(playout + QLatin1Char('/') + name(day)).size(), 0) << day << printed;
    }
    EXPECT_EQ(ReadAll(held), heldLog);
    EXPECT_EQ(ReadAll(playout + QLatin1Char('/') + name(2)), heldPlayout);
}

// Two people press Schedule on one day within a second, in two programs. The one refused (its
// journal written before the winner took the day, its box answered after the winner wrote its
// tested items) removes nothing of the winner's: the winner's day log and tested items stay as the
// winner wrote them, whether the day had tested items from before or none.
TEST_F(ProgramRunTest, ARunRefusedADayLeavesTheWinnersDayLogAndTestedItems)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    struct Case {
        const char* what;
        int day;
        bool testedBefore; // an earlier run of the day's first hour wrote tested items
    } cases[] = {
        {"a day without tested items", 1, false},
        {"a day with tested items from before", 2, true},
    };
    const QDate before = QDate::currentDate();
    const QString logs = data + "/demo/LOGS";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString day = QString::number(c.day);
        const QString stem = logs + QLatin1Char('/') + before.addDays(c.day).toString(QStringLiteral("yyMMdd"));
        const QStringList common = {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo"};
        if (c.testedBefore) {
            const Finished earlier =
                RunProgram(testsupport::Program(),
                           common + QStringList{"/start=nowday+" + day + "T00:00", "/end=nowday+" + day + "T00:00"});
            ASSERT_EQ(earlier.exitCode, MainWindow::exitOK) << earlier.errors.toStdString();
            ASSERT_GT(QFileInfo(stem + ".TIL").size(), 0);
        }
        const QStringList arguments =
            common + QStringList{"/start=nowday+" + day + "T00:00", "/end=nowday+" + day + "T23:00"};
        // The refused one has its journal in place when the winner starts...
        const std::unique_ptr<QProcess> refused = StartProgram(testsupport::Program(), arguments, "stop-journal");
        ASSERT_TRUE(WaitUntilStopped(*refused)) << FinishProgram(*refused).errors.toStdString();
        // ... and the winner has written and committed its day, holding it, when the refused one
        // tries to take it.
        const std::unique_ptr<QProcess> winner = StartProgram(testsupport::Program(), arguments, "stop-committed");
        const bool winnerStopped = WaitUntilStopped(*winner);
        const QStringList staged = QDir(logs).entryList({QFileInfo(stem).fileName() + ".LOG.*.NEW"}, QDir::Files);
        const QByteArray winnersLog = staged.size() == 1 ? ReadAll(logs + QLatin1Char('/') + staged[0]) : QByteArray();
        const QByteArray winnersTested = ReadFile(stem + ".TIL");
        ::kill(pid_t(refused->processId()), SIGCONT);
        const Finished refusal = FinishProgram(*refused);
        const QByteArray testedAfterRefusal = ReadFile(stem + ".TIL");
        ::kill(pid_t(winner->processId()), SIGCONT);
        const Finished won = FinishProgram(*winner);
        ASSERT_TRUE(winnerStopped) << won.errors.toStdString();
        const std::string printed = refusal.output.toStdString() + refusal.errors.toStdString() +
                                    won.output.toStdString() + won.errors.toStdString();

        EXPECT_EQ(refusal.exitCode, MainWindow::exitSchedulingFailed) << printed;
        EXPECT_TRUE(refusal.errors.contains("could not be 'locked' to be modified")) << printed;
        EXPECT_EQ(won.exitCode, MainWindow::exitOK) << printed;
        ASSERT_EQ(staged.size(), 1) << printed;
        ASSERT_GT(winnersLog.size(), 0);
        ASSERT_GT(winnersTested.size(), 0) << "the winner wrote no tested items";
        EXPECT_EQ(testedAfterRefusal, winnersTested) << printed;
        EXPECT_EQ(ReadFile(stem + ".TIL"), winnersTested) << printed;
        EXPECT_EQ(ReadFile(stem + ".LOG"), winnersLog) << printed;
    }
}

// A day log cut inside a record, as a damaged disk or an outside copy leaves it, is named in the
// next unattended run's problems and summary, kept beside the new one, and the hours it lost are
// scheduled again: the run's day has all its 24 hours.
TEST_F(ProgramRunTest, AnUnattendedRunNamesACutDayLogAndFillsTheHoursItLost)
{
    const QStringList arguments = {"/NOPREVCHECK",          "/SCHEDULE",          "/QUIT", "/DATABASE=demo",
                                   "/start=nowday+1T00:00", "/end=nowday+1T23:00"};
    const QDate before = QDate::currentDate();
    const Finished first = RunProgram(testsupport::Program(), arguments);
    ASSERT_EQ(first.exitCode, MainWindow::exitOK) << first.errors.toStdString();
    const QString logs = data + "/demo/LOGS";
    const QString name = before.addDays(1).toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LOG");
    const QString path = logs + QLatin1Char('/') + name;
    const qint64 whole = QFileInfo(path).size();
    ASSERT_GT(whole, 0);
    ASSERT_EQ(whole % 256, 0);
    const qint64 cut = whole / 256 / 2 * 256 + 37;
    const QByteArray cutBytes = ReadAll(path).left(cut);
    ASSERT_TRUE(QFile::resize(path, cut));

    const Finished second = RunProgram(testsupport::Program(), arguments);
    ASSERT_EQ(second.exitCode, MainWindow::exitOK) << second.errors.toStdString();
    if (QDate::currentDate() != before)
        GTEST_SKIP() << "the day changed during the runs";
    const std::string printed = second.output.toStdString() + second.errors.toStdString();
    static const QRegularExpression wholeDay(QStringLiteral("^Scheduled: 1 days, 24 hours,"),
                                             QRegularExpression::MultilineOption);
    EXPECT_TRUE(second.output.contains(wholeDay)) << printed;
    EXPECT_EQ(QFileInfo(path).size() % 256, 0) << printed;
    const QStringList copies = QDir(logs).entryList({name + QStringLiteral(".*.CUT")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << printed;
    EXPECT_EQ(ReadAll(logs + QLatin1Char('/') + copies[0]), cutBytes);
    const QString copy = QDir::cleanPath(logs + QLatin1Char('/') + copies[0]);
    EXPECT_TRUE(
        second.output.contains(QStringLiteral("Damaged day logs replaced: 1 (the damaged files kept as %1)").arg(copy)))
        << printed;
    // The run's problems name the damaged log and its length.
    EXPECT_TRUE(second.errors.contains(QStringLiteral("The day log ") + QDir::cleanPath(path)) &&
                second.errors.contains(QString::number(cut)))
        << printed;
}

// The hours a cut day log lost are scheduled again, and every playout system takes the new hours:
// the maker's station database has its old rows of those hours taken out before the send (it
// would pass over hours it holds), the text log writes the day again. Afterwards the station holds
// exactly the rows of the day log as it now is, and a further run writes no row twice and leaves
// both systems as they were.
TEST_F(ProgramRunTest, TheHoursACutDayLogLostReachEveryPlayoutSystemAnew)
{
    const QStringList arguments = {"/NOPREVCHECK",          "/SCHEDULE",          "/QUIT", "/DATABASE=demo",
                                   "/start=nowday+1T00:00", "/end=nowday+1T23:00"};
    const QString station = FileUnderData(QStringLiteral("Station.mdb"));
    ASSERT_FALSE(station.isEmpty()) << "the demo station has the maker's playout system";
    const QDate before = QDate::currentDate();
    const Finished first = RunProgram(testsupport::Program(), arguments);
    ASSERT_EQ(first.exitCode, MainWindow::exitOK) << first.errors.toStdString();
    const int32_t day = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(before)) + 1;
    const QString path = data + "/demo/LOGS/" + before.addDays(1).toString(QStringLiteral("yyMMdd")) + ".LOG";
    const qint64 whole = QFileInfo(path).size();
    ASSERT_GT(whole, 0);
    ASSERT_TRUE(QFile::resize(path, whole / 256 / 2 * 256 + 37));

    // The station's rows of the day: hour and scheduler reference, in key order.
    const QString dayRows = QStringLiteral("SELECT CAST((QIndex - %1) * 24 + 1e-6 AS INTEGER), SchedulerReference "
                                           "FROM Log WHERE QIndex >= %1 AND QIndex < %2 ORDER BY QIndex;")
                                .arg(db_Routines_v25::StationDayHourToDate(day, 0), 0, 'f', 9)
                                .arg(db_Routines_v25::StationDayHourToDate(day + 1, 0), 0, 'f', 9);
    const auto textLogs = [&] {
        std::map<QString, QByteArray> files;
        for (QDirIterator it(playout, QDir::Files); it.hasNext();) {
            const QString file = it.next();
            if (!file.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) && !file.contains(QStringLiteral(".mdb-")))
                files[QFileInfo(file).fileName()] = ReadAll(file);
        }
        return files;
    };

    const Finished second = RunProgram(testsupport::Program(), arguments);
    ASSERT_EQ(second.exitCode, MainWindow::exitOK) << second.errors.toStdString() << second.output.toStdString();
    if (QDate::currentDate() != before)
        GTEST_SKIP() << "the day changed during the runs";
    const std::string printed = second.output.toStdString() + second.errors.toStdString();

    // What each hour of the day log now holds, by entry reference.
    const Sonavel_LogFiles::DayLogContents log = Sonavel_LogFiles::ReadDayLog(path);
    ASSERT_FALSE(log.Partial);
    std::map<int, std::set<QString>> references;
    for (const LogEntry& entry : log.Entries)
        if (entry.EntryReference != 0)
            references[int(entry.Hour.seconds / 3600)].insert(QString::number(entry.EntryReference));
    const QStringList rows = testsupport::SqliteRows(station, dayRows, {QStringLiteral("-separator"), "|"});
    std::set<int> hoursHeld;
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char('|'));
        ASSERT_EQ(fields.size(), 2) << row.toStdString();
        const int hour = fields[0].toInt();
        hoursHeld.insert(hour);
        if (!fields[1].isEmpty() && fields[1] != QStringLiteral("0")) {
            EXPECT_TRUE(references[hour].count(fields[1]) == 1)
                << "hour " << hour << " holds the row of entry " << fields[1].toStdString()
                << ", which the day log no longer has\n"
                << printed;
        }
    }
    EXPECT_EQ(hoursHeld.size(), 24u) << printed;
    EXPECT_EQ(testsupport::SqliteRows(station, "SELECT count(*) - count(DISTINCT QIndex) FROM Log;"), QStringList{"0"});
    const std::map<QString, QByteArray> textAfterSecond = textLogs();
    ASSERT_FALSE(textAfterSecond.empty());

    // A further run of the same day: nothing is written twice, and nothing changes.
    const Finished third = RunProgram(testsupport::Program(), arguments);
    ASSERT_EQ(third.exitCode, MainWindow::exitOK) << third.errors.toStdString() << third.output.toStdString();
    EXPECT_EQ(testsupport::SqliteRows(station, dayRows, {QStringLiteral("-separator"), "|"}), rows);
    EXPECT_EQ(testsupport::SqliteRows(station, "SELECT count(*) - count(DISTINCT QIndex) FROM Log;"), QStringList{"0"});
    EXPECT_EQ(textLogs(), textAfterSecond);
}

// The hours a cut day log lost stay owed to every playout system that may hold them as they were
// until each holds the day log's hours anew, also when the run that found the cut could not give
// them to the maker's station (its station database out of reach) or did not reach them (its range
// ended before them, so they were blanked, or it was killed once its day log was committed): the
// next start's run takes them out of the station
// before its send, the station then holds exactly the rows of the day log, and a further run
// writes no row twice.
TEST_F(ProgramRunTest, HoursACutDayLogLostAreReplacedByTheNextRunWhenTheFirstCouldNot)
{
    struct Case {
        const char* what;
        bool stationAway;      // the maker's station database out of reach for the run that found the cut
        const char* secondEnd; // the end of that run's range
        const char* fault;     // the fault that run meets (SONAVEL_FAULT)
        int secondExit;        // -1: killed
    };
    const Case cases[] = {
        {"the maker's station out of reach", true, "/end=nowday+1T23:00", "", MainWindow::exitSchedulingFailed},
        {"a range short of the lost hours", false, "/end=nowday+1T05:00", "", MainWindow::exitOK},
        {"killed between the commit and the send", false, "/end=nowday+1T23:00", "kill-committed", -1},
    };
    const QStringList wholeDay = {"/NOPREVCHECK",          "/SCHEDULE",          "/QUIT", "/DATABASE=demo",
                                  "/start=nowday+1T00:00", "/end=nowday+1T23:00"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            // A station of its own for each case.
            QDir(testsupport::TestPath("demo")).removeRecursively();
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        const QString station = FileUnderData(QStringLiteral("Station.mdb"));
        ASSERT_FALSE(station.isEmpty()) << "the demo station has the maker's playout system";
        const QDate before = QDate::currentDate();
        const Finished first = RunProgram(testsupport::Program(), wholeDay);
        ASSERT_EQ(first.exitCode, MainWindow::exitOK) << first.errors.toStdString();
        const int32_t day = static_cast<int32_t>(QDate(1899, 12, 30).daysTo(before)) + 1;
        const QString path = data + "/demo/LOGS/" + before.addDays(1).toString(QStringLiteral("yyMMdd")) + ".LOG";
        const qint64 whole = QFileInfo(path).size();
        ASSERT_GT(whole, 0);
        ASSERT_TRUE(QFile::resize(path, whole / 256 / 2 * 256 + 37));

        const QString folder = QFileInfo(station).absolutePath();
        if (c.stationAway) {
            ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
        }
        QStringList shortRun = wholeDay;
        shortRun.last() = QString::fromLatin1(c.secondEnd);
        if (*c.fault != '\0' && !DayLogFaults::Built())
            GTEST_SKIP() << "the fault seam is not in this build (the last case)";
        if (*c.fault != '\0')
            qputenv("SONAVEL_FAULT", c.fault);
        const Finished second = RunProgram(testsupport::Program(), shortRun);
        qunsetenv("SONAVEL_FAULT");
        if (c.stationAway) {
            ASSERT_TRUE(QDir().rename(folder + ".away", folder));
        }
        ASSERT_EQ(second.exitCode, c.secondExit) << second.errors.toStdString() << second.output.toStdString();

        const Finished third = RunProgram(testsupport::Program(), wholeDay);
        ASSERT_EQ(third.exitCode, MainWindow::exitOK) << third.errors.toStdString() << third.output.toStdString();
        if (QDate::currentDate() != before)
            GTEST_SKIP() << "the day changed during the runs";
        const std::string printed = third.output.toStdString() + third.errors.toStdString();

        // Every row the station holds of the day is of an entry the day log has, in each hour.
        const Sonavel_LogFiles::DayLogContents log = Sonavel_LogFiles::ReadDayLog(path);
        ASSERT_FALSE(log.Partial);
        std::map<int, std::set<QString>> references;
        for (const LogEntry& entry : log.Entries)
            if (entry.EntryReference != 0)
                references[int(entry.Hour.seconds / 3600)].insert(QString::number(entry.EntryReference));
        const QString dayRows = QStringLiteral("SELECT CAST((QIndex - %1) * 24 + 1e-6 AS INTEGER), SchedulerReference "
                                               "FROM Log WHERE QIndex >= %1 AND QIndex < %2 ORDER BY QIndex;")
                                    .arg(db_Routines_v25::StationDayHourToDate(day, 0), 0, 'f', 9)
                                    .arg(db_Routines_v25::StationDayHourToDate(day + 1, 0), 0, 'f', 9);
        const QStringList rows = testsupport::SqliteRows(station, dayRows, {QStringLiteral("-separator"), "|"});
        std::set<int> hoursHeld;
        for (const QString& row : rows) {
            const QStringList fields = row.split(QLatin1Char('|'));
            ASSERT_EQ(fields.size(), 2) << row.toStdString();
            const int hour = fields[0].toInt();
            hoursHeld.insert(hour);
            if (!fields[1].isEmpty() && fields[1] != QStringLiteral("0")) {
                EXPECT_EQ(references[hour].count(fields[1]), 1u)
                    << "hour " << hour << " holds the row of entry " << fields[1].toStdString()
                    << ", which the day log no longer has\n"
                    << printed;
            }
        }
        EXPECT_EQ(hoursHeld.size(), 24u) << printed;
        EXPECT_EQ(testsupport::SqliteRows(station, "SELECT count(*) - count(DISTINCT QIndex) FROM Log;"),
                  QStringList{"0"});
        // Nothing is owed any more.
        {
            jet::DatabasePtr db = jet::OpenDatabase(data + "/demo.mdb", {.ReadOnly = true});
            jet::RecordsetPtr owed =
                db->OpenSnapshot("SELECT Value FROM Settings WHERE Item = 'Schedule.HoursToReplace'");
            EXPECT_TRUE(owed->IsEOF()) << owed->Value(0).toString().toStdString();
            owed->Close();
            db->Close();
        }

        // A further run: nothing is written twice, and the station stays as it is.
        const Finished fourth = RunProgram(testsupport::Program(), wholeDay);
        ASSERT_EQ(fourth.exitCode, MainWindow::exitOK) << fourth.errors.toStdString();
        EXPECT_EQ(testsupport::SqliteRows(station, dayRows, {QStringLiteral("-separator"), "|"}), rows);
        EXPECT_EQ(testsupport::SqliteRows(station, "SELECT count(*) - count(DISTINCT QIndex) FROM Log;"),
                  QStringList{"0"});
    }
}

// A station made by the first start's steps has no playout system: its unattended run schedules,
// sends nothing and ends well, saying that none is set up. A configured row the send cannot serve
// (a kind of system the program does not know, settings its system cannot read) is named, and the
// run ends with the code of a failed send.
TEST_F(ProgramRunTest, AStationWithoutPlayoutSystemsEndsWellAndARowLeftOutIsNamed)
{
    const Finished made =
        RunProgram(testsupport::StationgenProgram(),
                   {"--songs", "60", "--links", "12", "--history-days", "1", "--first-start", data + "/plain.mdb"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    const QStringList arguments = {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=plain"};
    struct Case {
        const char* what;
        const char* row; // a PlayoutSystems row added before the run
        int day;
        int exitCode;
        const char* summary;
    } cases[] = {
        {"no playout system", nullptr, 1, MainWindow::exitOK, "\nPlayout systems: none set up, nothing was sent\n"},
        {"a kind the program does not know", "(7, 'Vanished', 'Path=\"x\"')", 2, MainWindow::exitSchedulingFailed,
         "\nPlayout systems: 0, 1 left out\nPlayout system left out, number 7 (Vanished): the program has no "
         "playout system of that kind, nothing was sent to it\n"},
        // A Generic row whose settings are no settings text: nothing is sent with them, whatever a
        // reading of them would find.
        {"settings of a Generic row that are binary data", "(8, 'Generic', X'0001FF22506174683D2F746D70')", 3,
         MainWindow::exitSchedulingFailed,
         "\nPlayout system left out, number 8 (Generic): its LogSettings hold control characters, as stored "
         "binary data does, not settings, nothing was sent to it\n"},
        {"settings of a Generic row with a quote left open", "(9, 'Generic', 'Path=\"unterminated')", 4,
         MainWindow::exitSchedulingFailed,
         "\nPlayout system left out, number 9 (Generic): its LogSettings leave a double quote open, so where its "
         "values end is lost, nothing was sent to it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.row) {
            jet::DatabasePtr db = jet::OpenDatabase(data + "/plain.mdb");
            db->Execute(QStringLiteral("INSERT INTO PlayoutSystems (ItemNumber, PlayoutSystem, LogSettings) VALUES ") +
                        QString::fromLatin1(c.row));
            db->Close();
        }
        const QString day = QString::number(c.day);
        const Finished run =
            RunProgram(testsupport::Program(),
                       arguments + QStringList{"/start=nowday+" + day + "T00:00", "/end=nowday+" + day + "T01:00"});
        const std::string printed = run.output.toStdString() + run.errors.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << printed;
        EXPECT_TRUE(run.output.contains(QStringLiteral("Scheduled: 1 days, 2 hours, "))) << printed;
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.summary))) << printed;
        EXPECT_FALSE(run.errors.contains("There are no Playout Systems configured")) << printed;
        EXPECT_FALSE(run.output.contains(QStringLiteral("did not take the logs"))) << printed;
    }
}

// Without a display: --version and --help answer on standard output; a start that shows windows
// says why it cannot and ends with the code of a computer that does not meet the program's needs,
// also when the display it names cannot be reached; an unattended run takes the offscreen window
// system itself, also in place of a display it names that cannot be reached, and prints only its
// own lines.
TEST_F(ProgramRunTest, WithoutADisplayOnlyAStartThatShowsWindowsIsRefused)
{
    struct Case {
        const char* what;
        QStringList arguments;
        RunDisplay display;
        int exitCode;
        QString output; // the whole output (empty: not compared)
        const char* error;
    } cases[] = {
        {"the version", {"--version"}, RunDisplay::None, 0, "sonavel " + BuildVersion() + "\n", ""},
        {"the help", {"--help"}, RunDisplay::None, 0, MainWindow::CommandLineHelp(), ""},
        {"the help among switches", {"/SCHEDULE", "--help"}, RunDisplay::None, 0, MainWindow::CommandLineHelp(), ""},
        {"a start that shows windows",
         {"/NOPREVCHECK"},
         RunDisplay::None,
         MainWindow::exitComputerRefused,
         "",
         "sonavel: there is no display to show the program's windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
         "set); a run with /SCHEDULE /QUIT needs none (exit code 10)\n"},
        {"a display that cannot be reached",
         {"/NOPREVCHECK"},
         RunDisplay::Gone,
         MainWindow::exitComputerRefused,
         "",
         "sonavel: the window system could not be started"},
        {"an unattended run",
         {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo", "/start=nowday+3T00:00", "/end=nowday+3T00:00"},
         RunDisplay::None,
         0,
         "",
         ""},
        {"an unattended run whose display cannot be reached",
         {"/NOPREVCHECK", "/SCHEDULE", "/QUIT", "/DATABASE=demo", "/start=nowday+3T00:00", "/end=nowday+3T00:00"},
         RunDisplay::Gone,
         0,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished run = RunProgram(testsupport::Program(), c.arguments, c.display);
        const std::string printed = run.output.toStdString() + run.errors.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << printed;
        if (!c.output.isEmpty()) {
            EXPECT_EQ(run.output, c.output);
        }
        if (c.exitCode == 0) {
            // Qt's own notices (its categories, its classes' names, the runtime folder it lacks).
            static const QRegularExpression qtLine(
                QStringLiteral("^(Q[A-Z][A-Za-z]*|qt\\.[a-z.]+)[:( ]|XDG_RUNTIME_DIR"),
                QRegularExpression::MultilineOption);
            EXPECT_FALSE(run.errors.contains(qtLine)) << printed;
            EXPECT_FALSE(run.output.contains(qtLine)) << printed;
            if (!c.output.isEmpty()) {
                EXPECT_EQ(run.errors, "") << printed;
            }
        } else {
            EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.error))) << printed;
            EXPECT_EQ(run.output, "") << printed;
        }
    }
}

// Two accounts share the computer's settings. The second, whose start finds the first's data
// folder closed to it, answers the question with the folder every user shares: that answer is the
// second's own, and the first's nightly run still finds its station where it was.
TEST_F(ProgramRunTest, OneUsersAnswerForAFolderItCannotEnterLeavesTheOthersDataFolder)
{
    const QString machine =
        Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", "");
    ASSERT_EQ(QDir::cleanPath(machine), QDir::cleanPath(data));
    const QString shared = testsupport::TestPath("shared/stations");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
    const QString firsts = testsupport::TestPath("demo");
    const QByteArray firstsSettings = qgetenv("SONAVEL_USER_REGISTRY");
    const QString secondsSettings = testsupport::TestPath("second/registry.ini");
    ASSERT_TRUE(QDir().mkpath(testsupport::TestPath("second")));
    {
        testsupport::ScriptedAnswerer answerer;
        answerer.answers = {ui::vbYes};
        answerer.defaultFolder = shared;
        qputenv("SONAVEL_USER_REGISTRY", QFile::encodeName(secondsSettings));
        qputenv("SONAVEL_SHARED_DATA_DIR", QFile::encodeName(shared));
        Sonavel_FN::Startup().CommandLineAsTyped = "/Profile=Profile1";
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "the second's next start" : "the second's first start");
            answerer.Forget();
            bool belvora = false;
            bool started = false;
            ASSERT_EQ(::chmod(QFile::encodeName(firsts).constData(), 0), 0);
            {
                testsupport::NoPermissionOverride asTheSecond;
                started = Sonavel_FN::LoadStartupSettings(belvora);
            }
            ::chmod(QFile::encodeName(firsts).constData(), 0755);
            EXPECT_TRUE(started);
            EXPECT_EQ(State().DataFolder, shared);
            EXPECT_EQ(answerer.Given("BrowseForFolder"), again ? QStringList() : QStringList{shared})
                << "the chooser starts at the folder the message names";
            Sonavel_FN::ResetStartupState();
        }
        qputenv("SONAVEL_USER_REGISTRY", firstsSettings);
        qunsetenv("SONAVEL_SHARED_DATA_DIR");
    }
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", ""),
              machine);
    EXPECT_TRUE(ReadAll(secondsSettings).contains(QFile::encodeName(shared))) << "the second's own settings";

    const Finished first = RunProgram(testsupport::Program(), {"/SCHEDULE", "/QUIT", "/DATABASE=demo",
                                                               "/start=nowday+1T00:00", "/end=nowday+1T23:00"});
    EXPECT_EQ(first.exitCode, MainWindow::exitOK) << first.errors.toStdString();
}
