// Generated stations scheduled through the scheduler object with a fixed seed, their day logs then
// checked by the independent checker: clock structure, restrictions and dates, the separations of
// list 0 against all history, references, and the history rows of every slot.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/scheduling/Sonavel_FNHourMarks.h"

using namespace genstation;

namespace {

struct RunCase {
    const char* name;
    uint64_t stationSeed;
    uint64_t runSeed;
    int historyDays;
    bool fixedItems;
    int firstHour; // on the first day
    int days;
    int lastHour; // on the last day
    int songs = 240;
    double restrictedShare = 0.1;
    double datedShare = 0.05;
    int minimumFillPercent = 80; // of the slots not fixed
};

class GeneratedStationSchedule : public GeneratedStationTest, public ::testing::WithParamInterface<RunCase> {};

} // namespace

TEST_P(GeneratedStationSchedule, TheCheckerFindsNoFault)
{
    const RunCase& c = GetParam();
    stationgen::StationOptions o = SmallStation();
    o.Seed = c.stationSeed;
    o.HistoryDays = c.historyDays;
    o.FixedItems = c.fixedItems;
    o.Songs = c.songs;
    o.RestrictedShare = c.restrictedShare;
    o.DatedShare = c.datedShare;
    Generate(o);
    const int32_t first = FirstDay();
    const int32_t last = first + c.days - 1;
    const qint64 rowsBefore = HistoryRows();

    ASSERT_TRUE(Schedule(first, c.firstHour, last, c.lastHour, c.runSeed)) << vbrt::Err().Description.toStdString();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join("\n").toStdString();
    EXPECT_TRUE(Scheduler().RunProblems().IsEmpty()) << Scheduler().RunProblems().Text().toStdString();

    const schedulecheck::CheckReport report = Check(first, c.firstHour, last, c.lastHour);
    EXPECT_TRUE(report.Ok()) << Faults(report);
    const int hours = (c.days - 1) * 24 + c.lastHour - c.firstHour + 1;
    EXPECT_EQ(report.Hours, hours);
    // Most slots find a song or link: the generator sizes its separations to the station.
    EXPECT_GT(report.FilledSongs, hours * (o.SongSlotsPerHour - 1) * c.minimumFillPercent / 100);
    EXPECT_GT(report.FilledLinks, hours * (o.LinkSlotsPerHour - 1) * c.minimumFillPercent / 100);
    EXPECT_EQ(report.FixedItems > 0, c.fixedItems && c.firstHour <= 12);
    EXPECT_GT(report.SeparationsChecked, report.FilledSongs * 3);
    EXPECT_EQ(Scheduler().NoUnscheduledSongs, report.EmptySongs);
    EXPECT_EQ(Scheduler().NoUnscheduledLinks, report.EmptyLinks);
    EXPECT_GT(HistoryRows(), rowsBefore);

    // Every hour of the range is marked scheduled, and none outside it.
    for (int32_t day = first; day <= last; ++day)
        for (int h = 0; h < 24; ++h) {
            const bool inside = (day > first || h >= c.firstHour) && (day < last || h <= c.lastHour);
            EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)), inside ? 1 : 0) << day << " " << h;
        }
}

INSTANTIATE_TEST_SUITE_P(Stations, GeneratedStationSchedule,
                         ::testing::Values(RunCase{"ThreeWholeDaysWithHistory", 11, 5, 2, true, 0, 3, 23},
                                           RunCase{"AnotherStationAndSeed", 23, 99, 3, true, 0, 2, 23},
                                           RunCase{"NoPastHistory", 4, 1, 0, true, 0, 2, 23},
                                           RunCase{"NoFixedItems", 8, 17, 1, false, 0, 2, 23},
                                           RunCase{"PartOfTheFirstAndLastDay", 11, 3, 2, true, 9, 3, 14},
                                           // Few songs, many of them restricted or dated: many slots stay empty.
                                           RunCase{"ATightStation", 31, 2, 2, true, 0, 2, 23, 70, 0.4, 0.3, 10}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A second run is measured against what the first one scheduled: the two ranges, checked as one,
// keep every rule across their seam.
TEST_F(GeneratedStationTest, ASecondRunKeepsTheRulesAgainstTheFirst)
{
    Generate(SmallStation());
    const int32_t first = FirstDay();
    ASSERT_TRUE(Schedule(first, 0, first, 23, 3));
    ASSERT_TRUE(Schedule(first + 1, 0, first + 2, 11, 4));
    const schedulecheck::CheckReport report = Check(first, 0, first + 2, 11);
    EXPECT_TRUE(report.Ok()) << Faults(report);
    EXPECT_EQ(report.Hours, 24 * 2 + 12);
}

// A run limited by an hour mask schedules only the masked hours; the others stay without a log.
TEST_F(GeneratedStationTest, AMaskedRunFillsOnlyItsHours)
{
    Generate(SmallStation());
    const int32_t first = FirstDay(); // a Monday
    QString mask(168, QLatin1Char(' '));
    for (int weekday = 0; weekday < 2; ++weekday)
        for (int h : {6, 7, 8, 12, 16, 17, 23})
            mask[weekday * 24 + h] = QLatin1Char('Y');
    ASSERT_TRUE(Schedule(first, 0, first + 1, 23, 8, mask));
    const schedulecheck::CheckReport report = Check(first, 0, first + 1, 23, mask);
    EXPECT_TRUE(report.Ok()) << Faults(report);
    EXPECT_EQ(report.Hours, 14);
    for (int32_t day = first; day <= first + 1; ++day)
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)),
                      mask[(day - first) * 24 + h] == QLatin1Char('Y') ? 1 : 0)
                << day << " " << h;
}

// A week of each of the stations that the scheduler's benchmark compares builds by (at a smaller
// size, their shape and seeds the same), the last with a rule of every kind in each category:
// every rule of list 0 holds in what the scheduler wrote.
TEST_F(GeneratedStationTest, AWeekOfTheBenchmarkStationsKeepsEveryRule)
{
    struct Station {
        const char* name;
        int songs, links, historyDays;
        uint64_t seed;
        bool everyRuleKind;
    };
    const Station stations[] = {{"small", 600, 60, 7, 1, false},
                                {"tight", 300, 30, 7, 7, false},
                                {"wide", 900, 90, 14, 11, false},
                                {"every", 900, 90, 7, 5, true}};
    for (const Station& s : stations) {
        SCOPED_TRACE(s.name);
        scheduler.reset();
        SetProgramDatabase(nullptr);
        QDir().mkpath(testsupport::TestPath(s.name));
        stationgen::StationOptions o = SmallStation(QString::fromLatin1(s.name) + QStringLiteral("/station.mdb"));
        o.PlayoutPath = testsupport::TestPath(QString::fromLatin1(s.name) + QStringLiteral("/playout"));
        o.Songs = s.songs;
        o.Links = s.links;
        o.HistoryDays = s.historyDays;
        o.Seed = s.seed;
        o.SongCategories = 10;
        o.LinkCategories = 8;
        o.SongSlotsPerHour = 12;
        o.LinkSlotsPerHour = 8;
        o.EveryRuleKind = s.everyRuleKind;
        Generate(o);
        const int32_t first = FirstDay();
        ASSERT_TRUE(Schedule(first, 0, first + 6, 23, s.seed)) << vbrt::Err().Description.toStdString();
        const schedulecheck::CheckReport report = Check(first, 0, first + 6, 23);
        EXPECT_TRUE(report.Ok()) << Faults(report);
        EXPECT_EQ(report.Hours, 7 * 24);
        EXPECT_GT(report.FilledSongs, 7 * 24 * 12 / 2);
        EXPECT_GT(report.SeparationsChecked, report.FilledSongs * (s.everyRuleKind ? 8 : 3));
    }
    SetProgramDatabase(nullptr);
}
