// The real program scheduling two days of a generated station headless, killed or made to fail at
// each step of its run, and killed by the test at random moments. The station is then opened
// again by the program (started with only the quit switch, it opens the station and quits) and
// either nothing of the run remains (its tables and day-log files are as they were) or all of it
// does (every day of the range has its day log, the independent checker finds no fault, no journal
// or staged file is left). A kill before the database commit leaves nothing, one after it all.

#include "app/main/frmMain.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/OleDate.h"
#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ScheduleCheck.h"
#include "tests/support/StationSnapshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace {

using stationsnapshot::Snapshot;

constexpr int kRunTimeoutMs = 240000;
// An open that only opens and quits takes a second; one that waits longer waits for a dialog.
constexpr int kOpenTimeoutMs = 60000;
constexpr const char* kNotBuilt = "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";

struct StationKind {
    const char* name;
    int songs;
    int links;
};
// A few hundred items for the slots, and few: many candidates are refused (and written to the
// tested-item files, which the generated stations keep).
const StationKind kLoose{"loose", 300, 40};
const StationKind kTight{"tight", 60, 12};

// The two days the runs schedule: tomorrow and the day after, fixed when the test starts.
struct Range {
    QDate first = QDate::currentDate().addDays(1);
    QDate last = first.addDays(1);
    int32_t FirstDay() const { return vbrt::DateToOleDay(first); }
    int32_t LastDay() const { return vbrt::DateToOleDay(last); }
};

struct Ending {
    bool finished = false; // within the time allowed
    bool killed = false;   // ended by a signal
    int exitCode = -1;
    QString errors; // standard error
    qint64 milliseconds = 0;
    std::string Text() const
    {
        return (finished ? (killed ? QStringLiteral("killed") : QStringLiteral("exit %1").arg(exitCode))
                         : QStringLiteral("did not end"))
                   .toStdString() +
               ", standard error:\n" + errors.right(4000).toStdString();
    }
};

// A station with every folder of its own (registry, data, debug, temporary, XDG, playout), so that
// several programs can run at once.
class Home {
public:
    Home(const QString& root, const StationKind& kind) : m_root(root), m_kind(kind)
    {
        for (const char* folder : {"registry", "data", "debug", "tmp", "xdg/config", "xdg/data", "xdg/state",
                                   "xdg/cache", "playout", "output"})
            QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(folder));
    }

    const StationKind& Kind() const { return m_kind; }
    QString Name() const { return QString::fromLatin1(m_kind.name); }
    QString Database() const { return m_root + QStringLiteral("/data/") + Name() + QStringLiteral(".mdb"); }
    QString Logs() const { return stationsnapshot::LogsFolder(Database()); }
    QString Playout() const { return m_root + QStringLiteral("/playout"); }
    QString DirectoryDatabase() const { return m_root + QStringLiteral("/registry/Directory.mdb"); }

    // Starts a program with this home's folders, standard output and error going to files named
    // after the tag; SONAVEL_FAULT is the fault given, or not set.
    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments, const QString& fault,
                                    const QString& tag) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::pair<const char*, QString> folders[] = {
            {"SONAVEL_MACHINE_REGISTRY", m_root + QStringLiteral("/registry/machine.ini")},
            {"SONAVEL_USER_REGISTRY", m_root + QStringLiteral("/registry/user.ini")},
            {"SONAVEL_DATA_DIR", m_root + QStringLiteral("/data")},
            {"SONAVEL_DEBUG_DIR", m_root + QStringLiteral("/debug")},
            {"SONAVEL_TEMP_DIR", m_root + QStringLiteral("/tmp")},
            {"XDG_CONFIG_HOME", m_root + QStringLiteral("/xdg/config")},
            {"XDG_DATA_HOME", m_root + QStringLiteral("/xdg/data")},
            {"XDG_STATE_HOME", m_root + QStringLiteral("/xdg/state")},
            {"XDG_CACHE_HOME", m_root + QStringLiteral("/xdg/cache")},
        };
        for (const auto& [name, value] : folders)
            environment.insert(QString::fromLatin1(name), value);
        environment.remove(QStringLiteral("SONAVEL_DIRECTORY_DIR"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!environment.contains(QStringLiteral("LSAN_OPTIONS")))
            environment.insert(QStringLiteral("LSAN_OPTIONS"),
                               QStringLiteral("suppressions=") + testsupport::LsanSuppressions());
        if (fault.isEmpty())
            environment.remove(QStringLiteral("SONAVEL_FAULT"));
        else
            environment.insert(QStringLiteral("SONAVEL_FAULT"), fault);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_root);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(output(tag, "out"));
        process->setStandardErrorFile(output(tag, "err"));
        process->start(program, arguments);
        return process;
    }

    // Waits for a started program; one still running at the time allowed is killed.
    Ending Finish(QProcess& process, const QString& tag, int timeoutMs, const QElapsedTimer& started) const
    {
        Ending ending;
        if (process.error() == QProcess::FailedToStart) {
            ending.errors = QStringLiteral("did not start: ") + process.errorString();
            return ending;
        }
        // A program that already ended (waited for elsewhere) is not waited for again.
        ending.finished = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
        if (!ending.finished) {
            process.kill();
            process.waitForFinished();
        }
        ending.milliseconds = started.elapsed();
        ending.killed = process.exitStatus() == QProcess::CrashExit;
        ending.exitCode = ending.killed ? -1 : process.exitCode();
        QFile errors(output(tag, "err"));
        if (errors.open(QIODevice::ReadOnly))
            ending.errors = QString::fromLocal8Bit(errors.readAll());
        return ending;
    }

    Ending Run(const QString& program, const QStringList& arguments, const QString& fault, const QString& tag,
               int timeoutMs) const
    {
        QElapsedTimer started;
        started.start();
        const std::unique_ptr<QProcess> process = Start(program, arguments, fault, tag);
        return Finish(*process, tag, timeoutMs, started);
    }

    QStringList GenerateArguments() const
    {
        return {QStringLiteral("--songs"),        QString::number(m_kind.songs),
                QStringLiteral("--links"),        QString::number(m_kind.links),
                QStringLiteral("--history-days"), QStringLiteral("1"),
                QStringLiteral("--playout-path"), Playout(),
                QStringLiteral("--first-start"),  Database()};
    }
    QStringList OpenArguments() const
    {
        return {QStringLiteral("/NOPREVCHECK"), QStringLiteral("/QUIT"), QStringLiteral("/DATABASE=") + Name()};
    }
    QStringList ScheduleArguments(const Range& range) const
    {
        return {QStringLiteral("/NOPREVCHECK"),
                QStringLiteral("/SCHEDULE"),
                QStringLiteral("/QUIT"),
                QStringLiteral("/DATABASE=") + Name(),
                QStringLiteral("/start=") + range.first.toString(Qt::ISODate) + QStringLiteral("T00:00"),
                QStringLiteral("/end=") + range.last.toString(Qt::ISODate) + QStringLiteral("T23:00")};
    }

private:
    QString output(const QString& tag, const char* kind) const
    {
        return m_root + QStringLiteral("/output/") + tag + QLatin1Char('.') + QLatin1String(kind);
    }

    QString m_root;
    StationKind m_kind;
};

// After generating: tested items written (the generator's default, set to be sure) and the old
// logs' removal off, so that opening the station asks nothing and changes none of what is
// compared; then one open by the program, which stores what a first open stores.
void PrepareGenerated(const Home& home, const Ending& generated)
{
    ASSERT_TRUE(generated.finished && generated.exitCode == 0) << generated.Text();
    {
        const jet::DatabasePtr db = jet::OpenDatabase(home.Database());
        for (const auto& [item, value] : {std::pair{"Scheduling.LogEveryItemTried", "1"}, {"AutoRemoveLogs", "0"}}) {
            db->Execute(QStringLiteral("DELETE FROM Settings WHERE Item = ?"), {QString::fromLatin1(item)});
            db->Execute(QStringLiteral("INSERT INTO Settings (Item, Value) VALUES (?, ?)"),
                        {QString::fromLatin1(item), QString::fromLatin1(value)});
        }
        db->Close();
    }
}

void MakeStation(const Home& home)
{
    ASSERT_NO_FATAL_FAILURE(PrepareGenerated(home, home.Run(testsupport::StationgenProgram(), home.GenerateArguments(),
                                                            QString(), "generate", kRunTimeoutMs)));
    const Ending opened =
        home.Run(testsupport::Program(), home.OpenArguments(), QString(), "first-open", kOpenTimeoutMs);
    ASSERT_TRUE(opened.finished && opened.exitCode == 0) << opened.Text();
}

// The schedule-run entries of the directory's activity history after the entry given: their
// results (1 done, 0 not).
std::vector<int> ScheduleEntriesAfter(const Home& home, qint64 after)
{
    std::vector<int> results;
    if (!QFileInfo::exists(home.DirectoryDatabase()))
        return results;
    const jet::DatabasePtr db = jet::OpenDatabase(home.DirectoryDatabase(), jet::OpenOptions{true, false, -1});
    jet::Statement s = db->Prepare(QStringLiteral("SELECT Success FROM History WHERE Application = 64 AND "
                                                  "ActionCode = 101 AND EntryNumber > ? ORDER BY EntryNumber"));
    s.BindAll({after});
    while (s.Step())
        results.push_back(int(s.ColumnInt64(0)));
    db->Close();
    return results;
}

qint64 LastActivityEntry(const Home& home)
{
    if (!QFileInfo::exists(home.DirectoryDatabase()))
        return 0;
    const jet::DatabasePtr db = jet::OpenDatabase(home.DirectoryDatabase(), jet::OpenOptions{true, false, -1});
    jet::Statement s = db->Prepare(QStringLiteral("SELECT COALESCE(MAX(EntryNumber), 0) FROM History"));
    const qint64 last = s.Step() ? s.ColumnInt64(0) : 0;
    db->Close();
    return last;
}

enum class Outcome { Nothing, All, Neither };

const char* NameOf(Outcome outcome)
{
    return outcome == Outcome::Nothing ? "nothing" : outcome == Outcome::All ? "all" : "neither";
}

void PrintTo(Outcome outcome, std::ostream* out)
{
    *out << NameOf(outcome);
}

void PrintTo(const StationKind* kind, std::ostream* out)
{
    *out << kind->name;
}

struct Verdict {
    Outcome outcome = Outcome::Neither;
    std::string detail;
};

// Nothing of the run: the tables and the day-log files as they were. All of it: each day of the
// range has its whole day log, the checker finds no fault over the range, no leftover of a run.
Verdict Judge(const Home& home, const Snapshot& before, const Range& range)
{
    const QString changed = stationsnapshot::Differences(before, stationsnapshot::Take(home.Database()));
    if (changed.isEmpty())
        return {Outcome::Nothing, std::string()};
    QStringList faults;
    for (int32_t day = range.FirstDay(); day <= range.LastDay(); ++day) {
        bool exists = false;
        QString fault;
        const QString path = schedulecheck::DayLogPath(home.Database(), day);
        const std::vector<schedulecheck::DayRecord> records = schedulecheck::ReadDayFile(path, &exists, &fault);
        if (!exists || records.empty())
            faults << QStringLiteral("no day log %1").arg(QFileInfo(path).fileName());
        if (!fault.isEmpty())
            faults << fault;
    }
    for (const QString& name : stationsnapshot::Leftovers(home.Database()))
        faults << QStringLiteral("left in LOGS: ") + name;
    if (faults.isEmpty()) {
        schedulecheck::CheckOptions check;
        check.DatabasePath = home.Database();
        check.FirstDay = range.FirstDay();
        check.LastDay = range.LastDay();
        const schedulecheck::CheckReport report = schedulecheck::CheckSchedule(check);
        faults << report.Faults.mid(0, 10);
        if (report.Faults.size() > 10)
            faults << QStringLiteral("... and %1 more faults").arg(report.Faults.size() - 10);
    }
    if (faults.isEmpty())
        return {Outcome::All, std::string()};
    return {Outcome::Neither,
            ("Not nothing, since this changed:\n" + changed + "\nNot all, since:\n" + faults.join(QLatin1Char('\n')))
                .toStdString()};
}

// A tested-item file of one and a half records (672 bytes each), its last record cut short.
QByteArray DamagedTestedItems()
{
    QByteArray bytes(672 + 336, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

struct CrashCase {
    const char* name;
    const StationKind* station;
    const char* fault;                   // SONAVEL_FAULT of the run
    Outcome expected;                    // once the station is opened again
    int exitCode = -1;                   // -1: the run is killed
    const char* recoveryFault = nullptr; // SONAVEL_FAULT of a first open that is killed, or none
    bool damagedTestedItems = false;
};

void PrintTo(const CrashCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunCrash : public ::testing::TestWithParam<CrashCase> {};

} // namespace

TEST_P(RunCrash, NothingOrAllOfTheRunRemainsOnceTheStationIsOpenedAgain)
{
    const CrashCase& c = GetParam();
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    const Range range;
    const Home home(testsupport::TestPath(QStringLiteral("home")), *c.station);
    ASSERT_NO_FATAL_FAILURE(MakeStation(home));
    if (c.damagedTestedItems) {
        QDir().mkpath(home.Logs());
        QFile til(schedulecheck::DayLogPath(home.Database(), range.FirstDay(), QStringLiteral("TIL")));
        ASSERT_TRUE(til.open(QIODevice::WriteOnly));
        til.write(DamagedTestedItems());
    }
    const Snapshot before = stationsnapshot::Take(home.Database());
    const qint64 lastEntry = LastActivityEntry(home);

    const Ending run = home.Run(testsupport::Program(), home.ScheduleArguments(range), QString::fromLatin1(c.fault),
                                QStringLiteral("run"), kRunTimeoutMs);
    ASSERT_TRUE(run.finished) << run.Text();
    if (c.exitCode < 0) {
        EXPECT_TRUE(run.killed) << "not killed at " << c.fault << ": " << run.Text();
    } else {
        EXPECT_FALSE(run.killed) << run.Text();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.Text();
    }
    EXPECT_TRUE(run.errors.contains(faulttest::StrikeText(QString::fromLatin1(c.fault)))) << run.Text();
    const bool sent = !QDir(home.Playout()).isEmpty();
    EXPECT_FALSE(sent) << "a run that did not finish sent its days";

    if (c.recoveryFault) {
        const Ending killed =
            home.Run(testsupport::Program(), home.OpenArguments(), QString::fromLatin1(c.recoveryFault),
                     QStringLiteral("recovery"), kOpenTimeoutMs);
        EXPECT_TRUE(killed.finished && killed.killed) << "recovery not killed: " << killed.Text();
        EXPECT_TRUE(killed.errors.contains(faulttest::StrikeText(QString::fromLatin1(c.recoveryFault))))
            << killed.Text();
    }
    const Ending open =
        home.Run(testsupport::Program(), home.OpenArguments(), QString(), QStringLiteral("open"), kOpenTimeoutMs);
    ASSERT_TRUE(open.finished) << "the start that only opens the station did not end: " << open.Text();
    EXPECT_EQ(open.exitCode, MainWindow::exitOK) << open.Text();

    const Verdict verdict = Judge(home, before, range);
    EXPECT_EQ(verdict.outcome, c.expected) << verdict.detail;
    if (!sent) {
        EXPECT_TRUE(QDir(home.Playout()).isEmpty()) << "opening the station sent days";
    }

    // The run's one activity entry, written by the run or by the recovery that finished it.
    const std::vector<int> entries = ScheduleEntriesAfter(home, lastEntry);
    ASSERT_EQ(entries.size(), 1u) << "schedule-run entries in the activity history";
    EXPECT_EQ(entries.front(), c.expected == Outcome::All ? 1 : 0) << "the entry's result";
}

INSTANTIATE_TEST_SUITE_P(
    Points, RunCrash,
    ::testing::Values(
        // Killed at each step: before the commit nothing remains, after it all.
        CrashCase{"KilledOnceTheJournalIsInPlace", &kTight, "kill-journal", Outcome::Nothing},
        CrashCase{"KilledOnceTheDaysAreStaged", &kLoose, "kill-staged", Outcome::Nothing},
        CrashCase{"KilledOnceTheStagedDaysAreWritten", &kTight, "kill-written", Outcome::Nothing},
        CrashCase{"KilledWhileTheStagedDaysAreWritten", &kTight, "kill-writing:1", Outcome::Nothing},
        CrashCase{"KilledOnceTheDatabaseCommitted", &kLoose, "kill-committed", Outcome::All},
        CrashCase{"KilledAfterTheFirstRename", &kTight, "kill-renamed:1", Outcome::All},
        CrashCase{"KilledAfterTheSecondRename", &kLoose, "kill-renamed:2", Outcome::All},
        // The recovery itself killed, then run again at the next open.
        CrashCase{"RecoveryKilledWhileRollingForward", &kTight, "kill-committed", Outcome::All, -1, "kill-recovery:2"},
        CrashCase{"RecoveryKilledWhileRollingBack", &kLoose, "kill-written", Outcome::Nothing, -1, "kill-recovery:1"},
        // A failing operation: the run ends in failure and sends nothing; a day that could not be
        // put in place after the commit is put in place by the next open.
        CrashCase{"ARenameFailsAfterTheCommit", &kTight, "rename:1:EIO", Outcome::All,
                  MainWindow::exitSchedulingFailed},
        CrashCase{"AWriteFindsTheDiskFull", &kLoose, "write:3:ENOSPC", Outcome::Nothing,
                  MainWindow::exitSchedulingFailed},
        CrashCase{"ASyncFails", &kTight, "fsync:1:EIO", Outcome::Nothing, MainWindow::exitSchedulingFailed},
        // A tested-item file whose last record is cut short keeps every byte through a failed run.
        CrashCase{"ADamagedTestedItemFileKeepsItsBytesWhenTheDiskIsFull", &kTight, "write:1:ENOSPC", Outcome::Nothing,
                  MainWindow::exitSchedulingFailed, nullptr, true},
        CrashCase{"ADamagedTestedItemFileKeepsItsBytesThroughAKill", &kLoose, "kill-written", Outcome::Nothing, -1,
                  nullptr, true}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

namespace {

class RandomKills : public ::testing::TestWithParam<const StationKind*> {};

// The seed of the random moments: SONAVEL_CRASH_SEED when set (to repeat a run), else a new one.
uint64_t CrashSeed()
{
    bool ok = false;
    const qulonglong given = qEnvironmentVariable("SONAVEL_CRASH_SEED").toULongLong(&ok);
    if (ok)
        return given;
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
}

} // namespace

TEST_P(RandomKills, AKillAtAnyMomentOfTheRunLeavesNothingOrAll)
{
    constexpr int kKills = 4;
    const StationKind& kind = *GetParam();
    const uint64_t seed = CrashSeed();
    std::printf("[   seed   ] SONAVEL_CRASH_SEED=%llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("SONAVEL_CRASH_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    const Range range;

    // One station measured by a clean run, and one for each kill, made at once.
    std::vector<Home> homes;
    homes.reserve(kKills + 1);
    for (int i = 0; i <= kKills; ++i)
        homes.emplace_back(testsupport::TestPath(QStringLiteral("home%1").arg(i)), kind);
    {
        std::vector<std::unique_ptr<QProcess>> made;
        made.reserve(homes.size());
        QElapsedTimer started;
        started.start();
        for (const Home& home : homes)
            made.push_back(home.Start(testsupport::StationgenProgram(), home.GenerateArguments(), QString(),
                                      QStringLiteral("generate")));
        for (size_t i = 0; i < homes.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(PrepareGenerated(
                homes[i], homes[i].Finish(*made[i], QStringLiteral("generate"), kRunTimeoutMs, started)));
        std::vector<std::unique_ptr<QProcess>> opened;
        opened.reserve(homes.size());
        for (const Home& home : homes)
            opened.push_back(
                home.Start(testsupport::Program(), home.OpenArguments(), QString(), QStringLiteral("first-open")));
        for (size_t i = 0; i < homes.size(); ++i) {
            const Ending open = homes[i].Finish(*opened[i], QStringLiteral("first-open"), kOpenTimeoutMs, started);
            ASSERT_TRUE(open.finished && open.exitCode == 0) << open.Text();
        }
    }
    std::vector<Snapshot> before;
    before.reserve(homes.size());
    for (const Home& home : homes)
        before.push_back(stationsnapshot::Take(home.Database()));

    // The clean run: all of it, sent, and how long a run takes.
    const Ending clean = homes[0].Run(testsupport::Program(), homes[0].ScheduleArguments(range), QString(),
                                      QStringLiteral("run"), kRunTimeoutMs);
    ASSERT_TRUE(clean.finished && clean.exitCode == MainWindow::exitOK) << clean.Text();
    const Verdict done = Judge(homes[0], before[0], range);
    EXPECT_EQ(done.outcome, Outcome::All) << done.detail;
    EXPECT_FALSE(QDir(homes[0].Playout()).isEmpty());

    // The kills, the runs all going at once, each killed at its own moment of the clean run's time.
    std::uniform_int_distribution<qint64> moment(0, clean.milliseconds);
    std::vector<qint64> delays;
    delays.reserve(kKills);
    for (int i = 0; i < kKills; ++i)
        delays.push_back(moment(random));
    std::vector<std::unique_ptr<QProcess>> runs;
    runs.reserve(kKills);
    QElapsedTimer started;
    started.start();
    for (int i = 1; i <= kKills; ++i)
        runs.push_back(homes[size_t(i)].Start(testsupport::Program(), homes[size_t(i)].ScheduleArguments(range),
                                              QString(), QStringLiteral("run")));
    std::vector<int> order(kKills);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return delays[size_t(a)] < delays[size_t(b)]; });
    for (const int i : order) {
        QProcess& process = *runs[size_t(i)];
        const qint64 wait = std::max<qint64>(0, delays[size_t(i)] - started.elapsed());
        if (!process.waitForFinished(int(wait)) && process.state() != QProcess::NotRunning)
            process.kill();
    }
    for (int i = 0; i < kKills; ++i) {
        const Home& home = homes[size_t(i + 1)];
        SCOPED_TRACE(QStringLiteral("kill %1 after %2 ms of a %3 ms run")
                         .arg(i + 1)
                         .arg(delays[size_t(i)])
                         .arg(clean.milliseconds)
                         .toStdString());
        const Ending run = home.Finish(*runs[size_t(i)], QStringLiteral("run"), kRunTimeoutMs, started);
        ASSERT_TRUE(run.finished) << run.Text();
        const Ending open =
            home.Run(testsupport::Program(), home.OpenArguments(), QString(), QStringLiteral("open"), kOpenTimeoutMs);
        ASSERT_TRUE(open.finished) << "the start that only opens the station did not end: " << open.Text();
        EXPECT_EQ(open.exitCode, MainWindow::exitOK) << open.Text();
        const Verdict verdict = Judge(home, before[size_t(i + 1)], range);
        std::printf("[   kill   ] %s: after %lld of %lld ms (%s): %s\n", kind.name,
                    static_cast<long long>(delays[size_t(i)]), static_cast<long long>(clean.milliseconds),
                    run.killed ? "killed" : "it had ended", NameOf(verdict.outcome));
        EXPECT_NE(verdict.outcome, Outcome::Neither) << verdict.detail << "\nthe run: " << run.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, RandomKills, ::testing::Values(&kLoose, &kTight),
                         [](const ::testing::TestParamInfo<const StationKind*>& info) {
                             return info.param == &kLoose ? std::string("Loose") : std::string("Tight");
                         });
