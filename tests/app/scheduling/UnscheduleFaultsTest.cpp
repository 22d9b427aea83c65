// Un-scheduling part of two scheduled days of a generated station, killed at each of its steps
// in a child process: once the station is opened again, either nothing of the un-scheduling
// remains (the tables and the day-log files as they were) or all of it does (the un-scheduled
// hours gone from the day logs, their history rows and their digits, the other hours kept and
// still sound, no journal or staged file left). Before the commit nothing remains, after it all.

#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"
#include "tests/support/StationSnapshot.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/SVDatabaseFixups.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"

#include <csignal>
#include <cstdlib>
#include <ostream>

using namespace genstation;
using stationsnapshot::Snapshot;

namespace {

constexpr const char* kNotBuilt = "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
constexpr int kFirstRemoved = 6; // the hours un-scheduled on each day: 6:00 to 17:59
constexpr int kLastRemoved = 17;

bool Removed(int hour)
{
    return hour >= kFirstRemoved && hour <= kLastRemoved;
}

// Every weekday's hours: those un-scheduled, or those kept.
QString MaskOf(bool removed)
{
    QString mask(168, QLatin1Char(' '));
    for (int h = 0; h < 168; ++h)
        if (Removed(h % 24) == removed)
            mask[h] = QLatin1Char('Y');
    return mask;
}

struct UnscheduleCase {
    const char* name;
    const char* fault;
    bool all;                            // all of the un-scheduling remains, else nothing
    const char* recoveryFault = nullptr; // kills the first open after the kill, when given
};

void PrintTo(const UnscheduleCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnscheduleFaults : public GeneratedStationTest, public ::testing::WithParamInterface<UnscheduleCase> {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "fast"); // the child works on this test's station folder
    }

    // In the child: un-schedules the range with the fault set; returns only when not killed.
    void UnscheduleWith(const char* fault)
    {
        const faulttest::FaultSet set(fault);
        if (!OpenStationWithFixups(options.DatabasePath))
            std::_Exit(3);
        auto unscheduler = std::make_unique<clsAutoSchedule>();
        unscheduler->cDatabase = ProgramDatabase();
        unscheduler->LoadSettings();
        unscheduler->UnScheduleLogs(GeneralFunctions::MakeDayTime(first, 0),
                                    GeneralFunctions::MakeDayTime(first + 1, 23 * 3600 + 3599), MaskOf(true));
    }

    // Which hours of a day its day log holds.
    QList<int> HoursInDayLog(int32_t day) const
    {
        QList<int> hours;
        for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day)))
            if (r.Kind == kEntryHourStart)
                hours << int(r.HourSeconds / 3600);
        return hours;
    }

    // All of the un-scheduling, on the open station: what is missing, or nothing.
    QStringList NotAll() const
    {
        QStringList faults;
        for (int32_t day = first; day <= first + 1; ++day) {
            QList<int> kept;
            for (int h = 0; h < 24; ++h) {
                if (!Removed(h))
                    kept << h;
                const int mark = Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h));
                if (mark != (Removed(h) ? 0 : 1))
                    faults << QStringLiteral("day %1 hour %2 has the digit %3").arg(day).arg(h).arg(mark);
            }
            if (HoursInDayLog(day) != kept)
                faults << QStringLiteral("the day log of %1 does not hold just the kept hours").arg(day);
            const double from = day + kFirstRemoved / 24.0, to = day + (kLastRemoved + 1) / 24.0;
            const qint64 rows =
                Count("SELECT (SELECT COUNT(*) FROM SongHistory WHERE Scheduled >= ?1 AND Scheduled < ?2) + "
                      "(SELECT COUNT(*) FROM LinkHistory WHERE Scheduled >= ?1 AND Scheduled < ?2) + "
                      "(SELECT COUNT(*) FROM ArtistHistory WHERE Scheduled >= ?1 AND Scheduled < ?2)",
                      {from - 1e-6, to - 1e-6});
            if (rows != 0)
                faults << QStringLiteral("%1 history rows left in the un-scheduled hours of %2").arg(rows).arg(day);
        }
        for (const QString& name : stationsnapshot::Leftovers(options.DatabasePath))
            faults << QStringLiteral("left in LOGS: ") + name;
        const schedulecheck::CheckReport report = Check(first, 0, first + 1, 23, MaskOf(false));
        faults << report.Faults.mid(0, 10);
        return faults;
    }

    const int32_t first = FirstDay();
};

} // namespace

TEST_P(UnscheduleFaults, NothingOrAllOfTheUnschedulingRemainsOnceTheStationIsOpenedAgain)
{
    const UnscheduleCase& c = GetParam();
    if (!DayLogFaults::Built())
        GTEST_SKIP() << kNotBuilt;
    stationgen::StationOptions o = SmallStation();
    o.FixedItems = false;
    Generate(o);
    ASSERT_TRUE(Schedule(first, 0, first + 1, 23, 5)) << vbrt::Err().Description.toStdString();
    // Closed and opened once, so that what an open stores is in the picture before.
    scheduler.reset();
    SetProgramDatabase(nullptr);
    ASSERT_TRUE(OpenStationWithFixups(options.DatabasePath));
    SetProgramDatabase(nullptr);
    const Snapshot before = stationsnapshot::Take(options.DatabasePath);

    EXPECT_EXIT(
        {
            UnscheduleWith(c.fault);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), faulttest::StrikeText(QString::fromLatin1(c.fault)).toStdString());
    if (c.recoveryFault) {
        EXPECT_EXIT(
            {
                const faulttest::FaultSet set(c.recoveryFault);
                OpenStationWithFixups(options.DatabasePath);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL),
            faulttest::StrikeText(QString::fromLatin1(c.recoveryFault)).toStdString());
    }

    ASSERT_TRUE(OpenStationWithFixups(options.DatabasePath));
    const QStringList notAll = NotAll();
    SetProgramDatabase(nullptr);
    const QString changed = stationsnapshot::Differences(before, stationsnapshot::Take(options.DatabasePath));
    if (c.all) {
        EXPECT_TRUE(notAll.isEmpty()) << notAll.join('\n').toStdString();
    } else {
        EXPECT_TRUE(changed.isEmpty()) << changed.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, UnscheduleFaults,
    ::testing::Values(UnscheduleCase{"KilledOnceTheJournalIsInPlace", "kill-journal", false},
                      UnscheduleCase{"KilledOnceTheDaysAreStaged", "kill-staged", false},
                      UnscheduleCase{"KilledOnceTheStagedDaysAreWritten", "kill-written", false},
                      UnscheduleCase{"KilledOnceTheDatabaseCommitted", "kill-committed", true},
                      UnscheduleCase{"KilledAfterTheFirstRename", "kill-renamed:1", true},
                      UnscheduleCase{"KilledAfterTheSecondRename", "kill-renamed:2", true},
                      UnscheduleCase{"RecoveryKilledWhileRollingForward", "kill-committed", true, "kill-recovery:1"}),
    [](const ::testing::TestParamInfo<UnscheduleCase>& info) { return std::string(info.param.name); });
