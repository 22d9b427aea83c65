// The history rules of the candidate test and their look-ups: plays within minutes, adjacent
// plays, hour runs, separations on the chosen days, nearest plays, protected hours and drive
// times of songs, titles, artists, artist groups and links.

#include "tests/app/scheduling/AutoScheduleTestSupport.h"

#include <gtest/gtest.h>

using namespace astest;

namespace {

class HistoryRuleTest : public SchedulerStationTest {
protected:
    void SetUp() override
    {
        SchedulerStationTest::SetUp();
        S().LoadSettings();
    }
    // Gives the station's scheduler the rule block of category 1, and a scheduler without a run
    // scope (the whole test at every slot) the same block.
    std::unique_ptr<clsAutoSchedule> WholeTestWith(const CategoryRules& block)
    {
        Access::CurrentCategoryRules(S())[1] = block;
        auto whole = std::make_unique<clsAutoSchedule>();
        whole->cDatabase = &Db();
        whole->LoadSettings();
        Access::CurrentCategoryRules(*whole)[1] = block;
        return whole;
    }
    void UseRule(const RuleProperties& rule, bool link = false, int list = 0, int position = 1)
    {
        CategoryRules& block = Access::CurrentCategoryRules(S())[link ? 33 : 1];
        block = CategoryRules();
        RuleRecords::SetEntry(block, list, position, rule);
    }
    // The candidate test of song 1 (link 1) at a slot time; the tested item is left in item.
    bool Passes(const DateTimePair& at, bool link = false, int16_t level = 0)
    {
        LogEntry slot = Slot(link, 1, at);
        item = TestedItem();
        item.ItemNumber = 1;
        return Access::TestItemAgainstRules(S(), slot, LogEntry(), item, level);
    }
    const TestedItemBrokenEntry& Broken(int n = 1) const { return item.Record.Broken[0][size_t(n - 1)]; }
    jet::Recordset* Songs() { return Access::tbSongHistory(S()).get(); }

    TestedItem item;
};

TEST_F(HistoryRuleTest, PlaysWithinMinutesAreCountedInMinuteBoundaries)
{
    AddPlay("SongHistory", 7, At(2024, 3, 6, 10, 0, 0), 41);
    AddPlay("SongHistory", 8, At(2024, 3, 6, 10, 0, 59));
    const auto find = [&](int32_t item, const DateTimePair& at, int32_t minutes) {
        return Access::FindPlayWithinMinutes(S(), Songs(), at, item, minutes);
    };
    EXPECT_EQ(find(7, At(2024, 3, 6, 10, 0, 0), 1), 41);  // the play itself: 0 minutes
    EXPECT_EQ(find(7, At(2024, 3, 6, 10, 0, 0), 0), 0);   // minutes 0 finds nothing
    EXPECT_EQ(find(7, At(2024, 3, 6, 10, 0, 59), 1), 41); // the same minute
    EXPECT_EQ(find(7, At(2024, 3, 6, 10, 1, 0), 1), 0);   // one boundary later
    EXPECT_EQ(find(7, At(2024, 3, 6, 9, 59, 59), 1), 0);  // before the play
    EXPECT_EQ(find(7, At(2024, 3, 6, 9, 59, 59), 2), 41);
    EXPECT_EQ(find(8, At(2024, 3, 6, 10, 1, 0), 2), -1);  // a Null reference is reported as -1
    EXPECT_EQ(find(9, At(2024, 3, 6, 10, 0, 0), 600), 0); // another item's plays are not its own
    EXPECT_EQ(Access::FindPlayWithinMinutes(S(), nullptr, At(2024, 3, 6, 10), 7, 60), 0);
}

// Within a run scope the conversions of the last time and of each play are kept: one time after
// another, the same day at other seconds and other days at the same seconds, each finds its own.
TEST_F(HistoryRuleTest, WithinARunScopeEachTimeIsConvertedAsItsOwn)
{
    AddPlay("SongHistory", 7, At(2024, 3, 6, 10, 0, 0), 41);
    AddPlay("SongHistory", 7, At(2024, 3, 7, 10, 0, 59), 42);
    struct Case {
        DateTimePair at;
        int32_t minutes;
        int32_t found;
    };
    const Case cases[] = {
        {At(2024, 3, 6, 10, 0, 0), 1, 41}, {At(2024, 3, 6, 10, 0, 59), 1, 41}, {At(2024, 3, 6, 10, 1, 0), 1, 0},
        {At(2024, 3, 7, 10, 1, 0), 1, 0},  {At(2024, 3, 7, 10, 1, 0), 2, 42},  {At(2024, 3, 7, 10, 0, 0), 1, 42},
        {At(2024, 3, 6, 10, 0, 0), 1, 41}, {At(2024, 3, 6, 9, 59, 59), 1, 0},  {At(2024, 3, 7, 9, 59, 59), 2, 42},
        {At(2024, 3, 5, 10, 0, 59), 1, 0}, {At(2024, 3, 6, 10, 0, 59), 2, 41}, {At(2024, 3, 6, 10, 30, 0), 31, 41},
    };
    for (const bool scoped : {false, true}) {
        if (scoped)
            Access::BeginRunScope(S());
        for (const Case& c : cases)
            EXPECT_EQ(Access::FindPlayWithinMinutes(S(), Songs(), c.at, 7, c.minutes), c.found)
                << (scoped ? "scoped " : "") << c.at.day << " " << c.at.seconds << " " << c.minutes;
    }
    Access::EndRunScope(S());
}

TEST_F(HistoryRuleTest, AdjacentPlaysAreTheLastBeforeAndTheFirstAfterTheSlot)
{
    AddPlay("SongHistory", 7, At(2024, 3, 1, 8, 0), 1);
    AddPlay("SongHistory", 7, At(2024, 3, 4, 9, 0), 2);
    AddPlay("SongHistory", 7, At(2024, 3, 9, 10, 0));
    LogEntry slot = Slot(false, 1, At(2024, 3, 6, 12, 0));
    DateTimePair previous;
    DateTimePair next;
    int32_t previousReference = 99;
    int32_t nextReference = 99;
    EXPECT_TRUE(Access::GetAdjacentPlays(S(), slot, 7, Songs(), previous, previousReference, next, nextReference));
    EXPECT_EQ(previous.day, Day(2024, 3, 4));
    EXPECT_EQ(previous.seconds, 9 * 3600);
    EXPECT_EQ(previousReference, 2);
    EXPECT_EQ(next.day, Day(2024, 3, 9));
    EXPECT_EQ(nextReference, 0);

    previousReference = nextReference = 99;
    EXPECT_FALSE(Access::GetAdjacentPlays(S(), slot, 8, Songs(), previous, previousReference, next, nextReference));
    EXPECT_EQ(previous.day, 0);
    EXPECT_EQ(next.day, 0);
    EXPECT_EQ(previousReference, 99); // untouched when nothing is found

    // A play exactly at the slot's time is both.
    slot = Slot(false, 1, At(2024, 3, 4, 9, 0));
    EXPECT_TRUE(Access::GetAdjacentPlays(S(), slot, 7, Songs(), previous, previousReference, next, nextReference));
    EXPECT_EQ(previousReference, 2);
    EXPECT_EQ(nextReference, 2);
}

TEST(HistoryRuleHelpers, HourRunsAreTheFirstRunAtOrAfterAnHour)
{
    struct Case {
        int32_t mask;
        int16_t from;
        int16_t first;
        int16_t last;
    };
    const Case cases[] = {
        {Hours({6, 7, 8, 9, 16, 17, 18}), 0, 6, 9},
        {Hours({6, 7, 8, 9, 16, 17, 18}), 10, 16, 18},
        {Hours({6, 7, 8, 9, 16, 17, 18}), 8, 8, 9},
        {Hours({6, 7, 8, 9, 16, 17, 18}), 19, -1, -1},
        {Hours({23}), 0, 23, 23},
        {0, 0, -1, -1},
        {-1, 0, 0, 23}, // bits above 23 are no hours
    };
    for (const Case& c : cases) {
        int16_t first = 5;
        int16_t last = 5;
        EXPECT_EQ(Access::GetHourRun(c.mask, c.from, first, last), c.first >= 0);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(HistoryRuleTest, SeparationOfASongAroundTheSlotsOwnTime)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    AddPlay("SongHistory", 1, At(2024, 3, 6, 10, 0), 501);
    UseRule(Rule(2111, ofNormalThrow, 3));
    EXPECT_FALSE(Passes(At(2024, 3, 6, 12, 59, 30)));
    EXPECT_EQ(Broken().BrokenCode, 2111);
    EXPECT_EQ(Broken().BrokenDetail1, 0);
    EXPECT_EQ(Broken().BrokenDetail2, 501);
    EXPECT_EQ(item.SkipReasons, srItemTooRecent);
    EXPECT_EQ(item.OnFail, ofNormalThrow);
    EXPECT_TRUE(Passes(At(2024, 3, 6, 13, 0)));
    EXPECT_FALSE(Passes(At(2024, 3, 6, 7, 1))); // plays after the slot count too
    EXPECT_TRUE(Passes(At(2024, 3, 6, 7, 0)));
}

TEST_F(HistoryRuleTest, ASongsSeparationOverrideReplacesTheRulesHours)
{
    AddSong({.ItemNumber = 1, .Category = 1, .SeparationOverride = 30});
    AddPlay("SongHistory", 1, At(2024, 3, 6, 10, 0));
    UseRule(Rule(2111, ofLeaveAtTop, 3));
    EXPECT_TRUE(Passes(At(2024, 3, 6, 10, 31)));
    EXPECT_FALSE(Passes(At(2024, 3, 6, 10, 29)));
    EXPECT_EQ(Broken().BrokenDetail2, -1);
}

TEST_F(HistoryRuleTest, SimilarTimesOnTheChosenDays)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    struct Case {
        const char* name;
        RuleProperties rule;
        DateTimePair play;
        DateTimePair slot;
        bool passes;
    };
    const Case cases[] = {
        {"2112 yesterday 09:30", Rule(2112, 0, 1), At(2024, 3, 5, 9, 30), At(2024, 3, 6, 10, 0), false},
        {"2112 yesterday 11:00", Rule(2112, 0, 1), At(2024, 3, 5, 11, 0), At(2024, 3, 6, 10, 0), true},
        {"2112 tomorrow 10:10", Rule(2112, 0, 1), At(2024, 3, 7, 10, 10), At(2024, 3, 6, 10, 0), false},
        {"2112 today is not looked at", Rule(2112, 0, 1), At(2024, 3, 6, 10, 0), At(2024, 3, 6, 10, 0), true},
        // Friday's previous weekday is Thursday, its next Monday.
        {"2113 Monday after a Friday", Rule(2113, 0, 1), At(2024, 3, 11, 10, 20), At(2024, 3, 8, 10, 0), false},
        {"2113 on a Saturday", Rule(2113, 0, 1), At(2024, 3, 15, 10, 0), At(2024, 3, 9, 10, 0), true},
        {"2114 Saturday before a Sunday", Rule(2114, 0, 1), At(2024, 3, 9, 10, 0), At(2024, 3, 10, 10, 0), false},
        {"2114 on a Wednesday", Rule(2114, 0, 1), At(2024, 3, 9, 10, 0), At(2024, 3, 6, 10, 0), true},
        {"2115 a week before", Rule(2115, 0, 1, 7), At(2024, 2, 28, 10, 30), At(2024, 3, 6, 10, 0), false},
        {"2115 a week after", Rule(2115, 0, 1, 7), At(2024, 3, 13, 9, 30), At(2024, 3, 6, 10, 0), false},
        {"2115 six days before", Rule(2115, 0, 1, 7), At(2024, 2, 29, 10, 0), At(2024, 3, 6, 10, 0), true},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM SongHistory");
        AddPlay("SongHistory", 1, c.play, 3);
        UseRule(c.rule);
        EXPECT_EQ(Passes(c.slot), c.passes) << c.name;
    }
}

TEST_F(HistoryRuleTest, TheNearestPlayIsComparedByItsTimeOfDayAroundTheClock)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    UseRule(Rule(2116, 0, 0.5f));
    AddPlay("SongHistory", 1, At(2024, 2, 20, 23, 50), 8);
    EXPECT_FALSE(Passes(At(2024, 3, 6, 0, 10)));
    EXPECT_EQ(Broken().BrokenDetail2, 8);
    Exec("DELETE FROM SongHistory");
    AddPlay("SongHistory", 1, At(2024, 2, 20, 23, 30), 8);
    EXPECT_TRUE(Passes(At(2024, 3, 6, 0, 10)));
    // Only the nearest play on each side counts.
    AddPlay("SongHistory", 1, At(2024, 3, 1, 12, 0), 9);
    EXPECT_TRUE(Passes(At(2024, 3, 6, 23, 40)));
}

TEST_F(HistoryRuleTest, ProtectedHoursOfTheSameDay)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    UseRule(Rule(2121, 0, 0, 0, Hours({7, 8, 16, 17})));
    struct Case {
        DateTimePair play;
        DateTimePair slot;
        bool passes;
    };
    const Case cases[] = {
        {At(2024, 3, 6, 7, 1), At(2024, 3, 6, 8, 30), false},
        {At(2024, 3, 6, 7, 59, 59), At(2024, 3, 6, 8, 30), false},
        {At(2024, 3, 6, 17, 10), At(2024, 3, 6, 8, 30), false},
        {At(2024, 3, 6, 7, 0, 0), At(2024, 3, 6, 8, 30), true}, // 30 minutes from 07:30
        {At(2024, 3, 6, 12, 0), At(2024, 3, 6, 8, 30), true},   // not a protected hour
        {At(2024, 3, 5, 7, 30), At(2024, 3, 6, 8, 30), true},   // another day
        {At(2024, 3, 6, 7, 30), At(2024, 3, 6, 10, 30), true},  // the slot is not protected
        {At(2024, 3, 6, 8, 10), At(2024, 3, 6, 8, 30), true},   // its own hour is not looked at
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM SongHistory");
        AddPlay("SongHistory", 1, c.play, 4);
        EXPECT_EQ(Passes(c.slot), c.passes) << c.play.seconds << " " << c.slot.seconds;
    }
}

TEST_F(HistoryRuleTest, ProtectedHoursOfOtherDaysUseTheSecondHourSet)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    UseRule(Rule(2122, 0, 0, 0, Hours({8}), Hours({20})));
    AddPlay("SongHistory", 1, At(2024, 3, 7, 20, 15), 6);
    EXPECT_FALSE(Passes(At(2024, 3, 6, 8, 0)));
    EXPECT_EQ(Broken().BrokenDetail2, 6);
    Exec("DELETE FROM SongHistory");
    AddPlay("SongHistory", 1, At(2024, 3, 6, 20, 15), 6); // the slot's own day is not compared
    EXPECT_TRUE(Passes(At(2024, 3, 6, 8, 0)));
}

TEST_F(HistoryRuleTest, NearestPlaysInProtectedHours)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    UseRule(Rule(2126, 0, 0, 0, Hours({7, 8})));
    AddPlay("SongHistory", 1, At(2024, 2, 1, 7, 45), 12);
    EXPECT_FALSE(Passes(At(2024, 3, 6, 8, 0)));
    EXPECT_EQ(Broken().BrokenDetail2, 12);
    EXPECT_TRUE(Passes(At(2024, 3, 6, 9, 0)));            // the slot is not protected
    AddPlay("SongHistory", 1, At(2024, 3, 1, 12, 0), 13); // a nearer play outside the hours
    EXPECT_TRUE(Passes(At(2024, 3, 6, 8, 0)));
}

TEST_F(HistoryRuleTest, DriveTimesLookAtTheOtherBlock)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    AddLink({.ItemNumber = 1, .Category = 1});
    const int32_t drive = Hours({6, 7, 8, 9, 16, 17, 18});
    struct Case {
        const char* name;
        RuleCode code;
        int32_t mask;
        const char* table;
        bool link;
        DateTimePair play;
        DateTimePair slot;
        int detail1; // 0: passes
    };
    const Case cases[] = {
        {"morning after yesterday's afternoon", 2012, drive, "SongHistory", false, At(2024, 3, 5, 16, 1),
         At(2024, 3, 6, 7, 0), 1},
        {"morning, 90 minutes from 17:30", 2012, drive, "SongHistory", false, At(2024, 3, 5, 16, 0),
         At(2024, 3, 6, 7, 0), 0},
        {"morning before today's afternoon", 2012, drive, "SongHistory", false, At(2024, 3, 6, 18, 59),
         At(2024, 3, 6, 7, 0), 2},
        {"afternoon after this morning", 2012, drive, "SongHistory", false, At(2024, 3, 6, 6, 1), At(2024, 3, 6, 17, 0),
         1},
        {"afternoon, 120 minutes from 08:00", 2012, drive, "SongHistory", false, At(2024, 3, 6, 6, 0),
         At(2024, 3, 6, 17, 0), 0},
        {"afternoon before tomorrow's morning", 2012, drive, "SongHistory", false, At(2024, 3, 7, 9, 30),
         At(2024, 3, 6, 17, 0), 2},
        {"midday is no drive time", 2012, drive, "SongHistory", false, At(2024, 3, 6, 7, 0), At(2024, 3, 6, 12, 0), 0},
        {"one-hour afternoon block", 2012, Hours({6, 7, 8, 9, 16}), "SongHistory", false, At(2024, 3, 6, 16, 59),
         At(2024, 3, 6, 7, 0), 2},
        {"one-hour afternoon block, 30 minutes", 2012, Hours({6, 7, 8, 9, 16}), "SongHistory", false,
         At(2024, 3, 6, 17, 0), At(2024, 3, 6, 7, 0), 0},
        {"a single block has no other", 2012, Hours({6, 7, 8, 9}), "SongHistory", false, At(2024, 3, 6, 7, 0),
         At(2024, 3, 6, 7, 30), 0},
        {"weekdays only on a Saturday", 2013, drive, "SongHistory", false, At(2024, 3, 9, 17, 30), At(2024, 3, 9, 7, 0),
         0},
        {"weekdays: Friday's afternoon before Monday", 2013, drive, "SongHistory", false, At(2024, 3, 8, 17, 30),
         At(2024, 3, 11, 7, 0), 1},
        {"weekend: the Sunday before a Saturday morning", 2014, drive, "SongHistory", false, At(2024, 3, 3, 17, 30),
         At(2024, 3, 9, 7, 0), 1},
        {"weekend: a Sunday afternoon after that Saturday", 2014, drive, "SongHistory", false, At(2024, 3, 9, 8, 0),
         At(2024, 3, 10, 17, 0), 0},
        {"a link reads the link history", 2012, drive, "LinkHistory", true, At(2024, 3, 5, 17, 30),
         At(2024, 3, 6, 7, 0), 1},
        {"a song does not", 2012, drive, "LinkHistory", false, At(2024, 3, 5, 17, 30), At(2024, 3, 6, 7, 0), 0},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM SongHistory");
        Exec("DELETE FROM LinkHistory");
        AddPlay(c.table, 1, c.play, 77);
        UseRule(Rule(c.code, 0, 0, 0, c.mask), c.link);
        EXPECT_EQ(Passes(c.slot, c.link), c.detail1 == 0) << c.name;
        if (c.detail1 != 0) {
            EXPECT_EQ(Broken().BrokenDetail1, c.detail1) << c.name;
            EXPECT_EQ(Broken().BrokenDetail2, 77) << c.name;
        }
    }
}

TEST_F(HistoryRuleTest, ArtistsAndTheirGroupsEachCollectAnEntryAtLevelZero)
{
    AddSong({.ItemNumber = 1, .Category = 1, .TitleNumber = 50, .ArtistNumber = {{11, 12, 13}}});
    AddArtist(11, 10, {21, 22});
    AddArtist(12, std::nullopt, {22});
    // Artist 13 has no row: its group rules skip it, its artist rules check it.
    const DateTimePair slot = At(2024, 3, 6, 12, 0);
    for (const int32_t artist : {11, 12, 13})
        AddPlay("ArtistHistory", artist, At(2024, 3, 6, 11, 30), 100 + artist);
    AddPlay("ArtistGroupHistory", 22, At(2024, 3, 6, 11, 0), 122);
    AddPlay("SongTitleHistory", 50, At(2024, 3, 6, 11, 59), 150);

    UseRule(Rule(2311, ofRandomThrow, 1));
    EXPECT_FALSE(Passes(slot));
    // Artist 11's override of 10 minutes lets it pass; 12 and 13 take the rule's hour.
    ASSERT_EQ(item.BrokenCount[0], 2);
    EXPECT_EQ(Broken(1).BrokenDetail1, 12);
    EXPECT_EQ(Broken(1).BrokenDetail2, 112);
    EXPECT_EQ(Broken(2).BrokenDetail1, 13);
    EXPECT_EQ(item.SkipReasons, srArtistTooRecent);

    UseRule(Rule(2411, 0, 2));
    EXPECT_FALSE(Passes(slot));
    // Group 22 belongs to artists 11 and 12: one entry for each.
    ASSERT_EQ(item.BrokenCount[0], 2);
    EXPECT_EQ(Broken(1).BrokenDetail1, 22);
    EXPECT_EQ(Broken(2).BrokenDetail2, 122);
    EXPECT_EQ(item.SkipReasons, srArtistGroupTooRecent);

    // Above level 0 the first refusal ends the test.
    UseRule(Rule(2311, 0, 1), false, 0, 2);
    EXPECT_FALSE(Passes(slot, false, 2));
    EXPECT_EQ(item.BrokenCount[0], 1);
    EXPECT_EQ(Broken(1).BrokenDetail1, 12);

    UseRule(Rule(2211, 0, 0.5f));
    EXPECT_FALSE(Passes(slot));
    EXPECT_EQ(Broken(1).BrokenDetail2, 150);
}

TEST_F(HistoryRuleTest, LinksAreSeparatedInTheLinkHistory)
{
    AddLink({.ItemNumber = 1, .Category = 1});
    AddPlay("LinkHistory", 1, At(2024, 3, 6, 11, 45), 9);
    AddPlay("SongHistory", 1, At(2024, 3, 6, 9, 0), 10);
    UseRule(Rule(2911, 0, 0.5f), true);
    EXPECT_FALSE(Passes(At(2024, 3, 6, 12, 0), true));
    EXPECT_EQ(Broken().BrokenDetail2, 9);
    EXPECT_TRUE(Passes(At(2024, 3, 6, 12, 15), true));
}

TEST_F(HistoryRuleTest, WithinARunScopePlaysAddedDuringTheRunAreSeen)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    UseRule(Rule(2111, 0, 1));
    Access::BeginRunScope(S());
    EXPECT_TRUE(Passes(At(2024, 3, 6, 12, 0)));
    AddPlay("SongHistory", 1, At(2024, 3, 6, 11, 30), 5);
    EXPECT_FALSE(Passes(At(2024, 3, 6, 12, 0)));
    Access::EndRunScope(S());
    EXPECT_FALSE(Passes(At(2024, 3, 6, 12, 0)));
}

// The whole test's first recorded refusal: the code (0 for none) in the list.
void ExpectRecorded(const TestedItem& whole, int recorded, int list, const char* name)
{
    EXPECT_EQ(whole.FailureRecorded, recorded != 0) << name;
    if (recorded != 0) {
        EXPECT_EQ(whole.Record.Broken[size_t(list)][0].BrokenCode, recorded) << name;
    }
}

// A test within a run scope answers as the whole test did, field by field.
void ExpectTheSameAnswer(const TestedItem& scoped, const TestedItem& whole, const char* name)
{
    EXPECT_EQ(scoped.Passed, whole.Passed) << name;
    EXPECT_EQ(scoped.FailureRecorded, whole.FailureRecorded) << name;
    EXPECT_EQ(scoped.OnFail, whole.OnFail) << name;
    EXPECT_EQ(scoped.SkipReasons, whole.SkipReasons) << name;
    EXPECT_EQ(scoped.LastDetail, whole.LastDetail) << name;
    EXPECT_EQ(scoped.BrokenCount, whole.BrokenCount) << name;
    EXPECT_EQ(scoped.Record.Encode(), whole.Record.Encode()) << name;
}

// Within a run scope a refusal by an entry that reads no history, at a level above 0, may answer
// for the whole test without the history rules before it; the answer must be the whole test's:
// where the first refusal stands at the level's position it is recorded, with its own content.
TEST_F(HistoryRuleTest, ARefusalWithoutHistoryAnswersAsTheWholeTestAtEveryLevel)
{
    const double ended = vbrt::ToOleDate(QDate(2024, 3, 1));
    AddSong({.ItemNumber = 1, .Category = 1, .Type = 2, .Year = 1980, .ArtistNumber = {{7, {}, {}}}, .EndDate = ended});
    AddPlay("SongHistory", 1, At(2024, 3, 6, 11, 30), 55);
    AddPlay("ArtistHistory", 7, At(2024, 3, 6, 11, 40), 66);
    const DateTimePair at = At(2024, 3, 6, 12, 0);

    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, RuleProperties>> entries; // list, position, entry
        int16_t level;
        int recorded; // the code recorded first, 0 for none
        int list;     // and its list
    };
    const RuleProperties hours = Rule(2001, ofRandomThrow);             // refuses: the card has ended
    const RuleProperties song = Rule(2111, ofNormalThrow, 1);           // refuses: played 30 minutes ago
    const RuleProperties songPasses = Rule(2111, ofNormalThrow, 0.25f); // passes
    const RuleProperties artist = Rule(2311, ofSendToBottom, 1);        // refuses: played 20 minutes ago
    const RuleProperties year = Rule(1101, ofSendToBottom);             // refuses: the slot asks for 1990
    const Case cases[] = {
        {"a history refusal at the level's position comes first", {{0, 2, song}, {0, 1, hours}}, 2, 2111, 0},
        {"the same entry passing", {{0, 2, songPasses}, {0, 1, hours}}, 2, 0, 0},
        {"a history guide at the level's position", {{1, 2, song}, {0, 1, hours}}, 2, 2111, 1},
        {"history refusals off the level's position", {{0, 5, artist}, {0, 3, song}, {0, 1, hours}}, 2, 0, 0},
        {"the refusal without history at the level's position", {{0, 5, songPasses}, {0, 2, hours}}, 2, 2001, 0},
        {"a refusal before the level's position wins", {{0, 3, year}, {0, 2, song}, {0, 1, hours}}, 2, 0, 0},
        {"a refusal without history before a history one", {{0, 3, year}, {0, 1, song}}, 1, 0, 0},
        {"level 1: a history refusal before the one at its position", {{0, 5, artist}, {0, 1, hours}}, 1, 0, 0},
        {"level 1: a history guide at its position", {{1, 1, song}, {0, 4, year}}, 1, 2111, 1},
        {"level 0 records every refusal", {{0, 5, artist}, {0, 2, song}, {0, 1, hours}}, 0, 2311, 0},
    };
    for (const Case& c : cases) {
        CategoryRules& block = Access::CurrentCategoryRules(S())[1];
        block = CategoryRules();
        for (const auto& [list, position, entry] : c.entries)
            RuleRecords::SetEntry(block, list, position, entry);
        // The whole test outside a run scope, then within one, twice.
        std::vector<TestedItem> answers;
        for (int round = 0; round < 3; ++round) {
            if (round == 1)
                Access::BeginRunScope(S());
            LogEntry slot = Slot(false, 1, at);
            slot.Year = 1990;
            TestedItem tested;
            tested.ItemNumber = 1;
            tested.SkipReasons = srWrongTypeOrGender;
            tested.LastDetail = 3;
            EXPECT_FALSE(Access::TestItemAgainstRules(S(), slot, LogEntry(), tested, c.level)) << c.name;
            answers.push_back(tested);
        }
        Access::EndRunScope(S());
        const TestedItem& whole = answers[0];
        ExpectRecorded(whole, c.recorded, c.list, c.name);
        for (size_t round = 1; round < answers.size(); ++round)
            ExpectTheSameAnswer(answers[round], whole, c.name);
    }
}

// A refusal recorded nowhere is noted, and the next slots test only the noted entry and those
// before it at the level's position; slot after slot, as plays are added and the slot changes,
// the answer is the whole test's, made by a scheduler without a run scope on the same station.
TEST_F(HistoryRuleTest, ANotedRefusalAnswersAsTheWholeTestSlotAfterSlot)
{
    const double ended = vbrt::ToOleDate(QDate(2024, 3, 7));
    AddSong({.ItemNumber = 1, .Category = 1, .Year = 1980, .ArtistNumber = {{7, {}, {}}}, .EndDate = ended});
    CategoryRules block;
    RuleRecords::SetEntry(block, RuleRecords::GuidesList, 2, Rule(2001, ofRandomThrow));    // the card's dates
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 3, Rule(2311, ofSendToBottom, 1)); // artist, an hour
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 2, Rule(2111, ofNormalThrow, 1));  // song, an hour
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 1, Rule(1101, ofSendToBottom));    // the slot's year
    const std::unique_ptr<clsAutoSchedule> whole = WholeTestWith(block);

    struct Step {
        const char* name;
        std::optional<std::pair<const char*, DateTimePair>> play; // a play added before the slot
        DateTimePair at;
        int32_t year;
        bool passes;
        int recorded; // the code recorded first, 0 for none
        int list;
    };
    const Step steps[] = {
        {"the year refuses, off the level's position", {}, At(2024, 3, 6, 12, 0), 1990, false, 0, 0},
        {"the noted year still refuses", {}, At(2024, 3, 6, 12, 5), 1990, false, 0, 0},
        {"a play of the song: the rule at the level's position refuses first",
         std::pair{"SongHistory", At(2024, 3, 6, 11, 30)}, At(2024, 3, 6, 12, 10), 1990, false, 2111, 0},
        {"the year the slot asks for and the song an hour on", {}, At(2024, 3, 6, 13, 40), 1980, true, 0, 0},
        {"a play of the artist: a history refusal off the position", std::pair{"ArtistHistory", At(2024, 3, 6, 13, 30)},
         At(2024, 3, 6, 13, 45), 1980, false, 0, 0},
        {"the noted artist's play still refuses", {}, At(2024, 3, 6, 13, 50), 1980, false, 0, 0},
        {"the artist an hour on", {}, At(2024, 3, 6, 14, 40), 1980, true, 0, 0},
        {"the year refuses again", {}, At(2024, 3, 6, 14, 45), 1990, false, 0, 0},
        {"after the card's end the guide at the level's position refuses",
         {},
         At(2024, 3, 8, 12, 0),
         1990,
         false,
         2001,
         1},
    };
    Access::BeginRunScope(S());
    for (const Step& step : steps) {
        if (step.play)
            AddPlay(QString::fromLatin1(step.play->first), step.play->first[0] == 'S' ? 1 : 7, step.play->second, 9);
        std::vector<TestedItem> answers;
        for (clsAutoSchedule* scheduler : {&S(), whole.get()}) {
            LogEntry slot = Slot(false, 1, step.at);
            slot.Year = int16_t(step.year);
            TestedItem tested;
            tested.ItemNumber = 1;
            EXPECT_EQ(Access::TestItemAgainstRules(*scheduler, slot, LogEntry(), tested, 2), step.passes) << step.name;
            answers.push_back(tested);
        }
        ExpectRecorded(answers[1], step.recorded, step.list, step.name);
        ExpectTheSameAnswer(answers[0], answers[1], step.name);
    }
    Access::EndRunScope(S());
}

// While the play indexes live, a refusal by the card's hours or dates is passed over without a
// test for the slot times over which it cannot change: up to the next allowed hour or the card's
// first date, while the entries at the level's position keep passing (the drive-time guide over
// every hour its plays let it pass, the song's separation until its next play comes near), and
// never after the run writes a play of the song. Slot after slot the answer is the whole
// test's, made by a scheduler without a run scope on the same station.
TEST_F(HistoryRuleTest, ARefusalThatCannotChangeIsPassedOverUntilItCould)
{
    std::array<std::optional<QString>, 7> noon;
    noon.fill(QString("M")); // 12:00 to 13:00 only
    AddSong({.ItemNumber = 1, .Category = 1, .HourRestrictions = noon});
    AddSong({.ItemNumber = 2, .Category = 1, .StartDate = vbrt::ToOleDate(QDate(2024, 3, 8))});
    AddPlay("SongHistory", 2, At(2024, 3, 7, 20, 0), 8);
    CategoryRules block;
    RuleRecords::SetEntry(block, RuleRecords::GuidesList, 2, Rule(2012, ofLeaveAtTop, 0, 0, Hours({7, 8, 17})));
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 2, Rule(2111, ofNormalThrow, 1)); // the song, an hour
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 1, Rule(2001, ofRandomThrow));    // the card's hours, dates
    const std::unique_ptr<clsAutoSchedule> whole = WholeTestWith(block);

    struct Step {
        const char* name;
        int32_t song;
        DateTimePair at;
        std::optional<DateTimePair> written; // a play of the song the run writes before the slot
        bool passedOver;
        bool passes;
        int recorded; // the code recorded, 0 for none
    };
    const Step steps[] = {
        {"out of its hours: tested and noted", 1, At(2024, 3, 6, 9, 0), {}, false, false, 0},
        {"the next hours: passed over", 1, At(2024, 3, 6, 10, 15), {}, true, false, 0},
        {"a play the run writes: tested again", 1, At(2024, 3, 6, 11, 0), At(2024, 3, 6, 11, 40), false, false, 2111},
        {"after the play's hour: tested and noted", 1, At(2024, 3, 6, 5, 0), {}, false, false, 0},
        {"an hour the drive-time guide reads plays that let it pass: passed over",
         1,
         At(2024, 3, 6, 7, 0),
         {},
         true,
         false,
         0},
        {"within the same run of its hours: passed over", 1, At(2024, 3, 6, 8, 30), {}, true, false, 0},
        {"off its hours again: passed over", 1, At(2024, 3, 6, 9, 0), {}, true, false, 0},
        {"the song's play comes within the hour: tested", 1, At(2024, 3, 6, 10, 50), {}, false, false, 2111},
        {"the allowed hour", 1, At(2024, 3, 7, 12, 0), {}, false, true, 0},
        {"before the card's first date: tested and noted", 2, At(2024, 3, 7, 9, 0), {}, false, false, 0},
        {"the hours before the drive-time hours: passed over", 2, At(2024, 3, 7, 16, 0), {}, true, false, 0},
        {"its next play comes within the hour: tested", 2, At(2024, 3, 7, 19, 10), {}, false, false, 2111},
        {"after that play, still before the date: tested and noted", 2, At(2024, 3, 7, 22, 0), {}, false, false, 0},
        {"the last hour before the date: passed over", 2, At(2024, 3, 7, 23, 0), {}, true, false, 0},
        {"the card's first date", 2, At(2024, 3, 8, 0, 0), {}, false, true, 0},
    };
    Access::BeginRunScope(S());
    Access::LoadPlayIndexes(S(), At(2024, 3, 6, 0));
    for (const Step& step : steps) {
        if (step.written) {
            LogEntry played = Slot(false, 1, *step.written);
            played.Number = step.song;
            played.EntryReference = 9;
            TestedItem chosen;
            chosen.ItemNumber = step.song;
            Access::WriteItemHistories(S(), false, played, chosen);
        }
        const int64_t passedBefore = S().CandidatesPassedOver;
        std::vector<TestedItem> answers;
        for (clsAutoSchedule* scheduler : {&S(), whole.get()}) {
            LogEntry slot = Slot(false, 1, step.at);
            TestedItem tested;
            tested.ItemNumber = step.song;
            EXPECT_EQ(Access::TestItemAgainstRules(*scheduler, slot, LogEntry(), tested, 2), step.passes) << step.name;
            answers.push_back(tested);
        }
        EXPECT_EQ(S().CandidatesPassedOver - passedBefore, step.passedOver ? 1 : 0) << step.name;
        ExpectRecorded(answers[1], step.recorded, 0, step.name);
        ExpectTheSameAnswer(answers[0], answers[1], step.name);
    }
    EXPECT_EQ(whole->CandidatesPassedOver, 0);
    Access::EndRunScope(S());
}

// The drive-time guide's answer at an hour is that of the plays it looks at there, so a refusal
// by the card's dates is passed over across the guide's runs of hours and across days while
// those plays let it pass: it stops at the hour whose look finds a play (the guide refusing
// there at the level's position, recorded) and a week on. Slot after slot the answer is the
// whole test's, made by a scheduler without a run scope on the same station.
TEST_F(HistoryRuleTest, ARefusalIsPassedOverAcrossTheDriveTimeGuidesRunsWhileItPasses)
{
    AddSong({.ItemNumber = 1, .Category = 1, .EndDate = vbrt::ToOleDate(QDate(2024, 3, 1))});
    AddPlay("SongHistory", 1, At(2024, 3, 5, 17, 30), 8); // the middle of the afternoon run, the day before
    CategoryRules block;
    RuleRecords::SetEntry(block, RuleRecords::GuidesList, 2, Rule(2012, ofLeaveAtTop, 0, 0, Hours({7, 8, 17})));
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 2, Rule(2111, ofNormalThrow, 1)); // the song, an hour
    RuleRecords::SetEntry(block, RuleRecords::RulesList, 1, Rule(2001, ofRandomThrow));    // the card's dates
    const std::unique_ptr<clsAutoSchedule> whole = WholeTestWith(block);

    struct Step {
        const char* name;
        DateTimePair at;
        bool passedOver;
        int recorded; // the code recorded, 0 for none
    };
    const Step steps[] = {
        {"after its last date: tested and noted", At(2024, 3, 6, 5, 0), false, 0},
        {"off the guide's hours: passed over", At(2024, 3, 6, 6, 0), true, 0},
        {"the morning run looks at yesterday's afternoon play: tested, the guide refuses", At(2024, 3, 6, 7, 0), false,
         2012},
        {"after the run: tested and noted", At(2024, 3, 6, 9, 0), false, 0},
        {"the afternoon run, whose look finds no play: passed over", At(2024, 3, 6, 17, 0), true, 0},
        {"the next day's morning run: passed over", At(2024, 3, 7, 8, 0), true, 0},
        {"the next day's afternoon run: passed over", At(2024, 3, 7, 17, 0), true, 0},
        {"the last hour of the week followed: passed over", At(2024, 3, 13, 8, 0), true, 0},
        {"a week on: tested and noted", At(2024, 3, 13, 9, 0), false, 0},
    };
    Access::BeginRunScope(S());
    Access::LoadPlayIndexes(S(), At(2024, 3, 6, 0));
    for (const Step& step : steps) {
        const int64_t passedBefore = S().CandidatesPassedOver;
        std::vector<TestedItem> answers;
        for (clsAutoSchedule* scheduler : {&S(), whole.get()}) {
            LogEntry slot = Slot(false, 1, step.at);
            TestedItem tested;
            tested.ItemNumber = 1;
            EXPECT_FALSE(Access::TestItemAgainstRules(*scheduler, slot, LogEntry(), tested, 2)) << step.name;
            answers.push_back(tested);
        }
        EXPECT_EQ(S().CandidatesPassedOver - passedBefore, step.passedOver ? 1 : 0) << step.name;
        ExpectRecorded(answers[1], step.recorded, 1, step.name);
        ExpectTheSameAnswer(answers[0], answers[1], step.name);
    }
    Access::EndRunScope(S());
}

// With the run's play indexes made, the plays found around a look-up's time are kept and answer
// for the times between them; they answer as the table does, forwards, backwards, at the plays
// themselves and before the indexes' first day, and a play the run writes is found at once.
TEST_F(HistoryRuleTest, PlaysKeptAroundATimeAnswerAsTheTable)
{
    AddPlay("SongHistory", 7, At(2024, 3, 6, 10, 0), 41);
    AddPlay("SongHistory", 7, At(2024, 3, 6, 12, 0), 42);
    AddPlay("SongHistory", 7, At(2024, 3, 6, 15, 30));
    AddPlay("SongHistory", 7, At(2024, 1, 2, 9, 0), 40); // before the indexes' first day
    const DateTimePair times[] = {At(2024, 3, 6, 9, 0),   At(2024, 3, 6, 10, 0),  At(2024, 3, 6, 10, 30),
                                  At(2024, 3, 6, 11, 59), At(2024, 3, 6, 12, 0),  At(2024, 3, 6, 12, 1),
                                  At(2024, 3, 6, 11, 0),  At(2024, 3, 6, 15, 30), At(2024, 3, 6, 16, 0),
                                  At(2024, 3, 6, 9, 0),   At(2024, 1, 2, 9, 30),  At(2024, 3, 1, 23, 0),
                                  At(2024, 3, 6, 13, 20)};
    // Each time's plays within 30, 61 and 120 minutes and its adjacent plays, as one line.
    const auto answers = [&] {
        QStringList lines;
        for (const DateTimePair& at : times) {
            QString line = QString("%1 %2:").arg(at.day).arg(at.seconds);
            for (const int32_t minutes : {30, 61, 120})
                line += QString(" %1").arg(Access::FindPlayWithinMinutes(S(), Songs(), at, 7, minutes));
            DateTimePair previous;
            DateTimePair next;
            int32_t previousReference = -5;
            int32_t nextReference = -5;
            const bool found = Access::GetAdjacentPlays(S(), Slot(false, 1, at), 7, Songs(), previous,
                                                        previousReference, next, nextReference);
            line += QString(" | %1 %2 %3 %4 %5 %6 %7")
                        .arg(found)
                        .arg(previous.day)
                        .arg(previous.seconds)
                        .arg(previousReference)
                        .arg(next.day)
                        .arg(next.seconds)
                        .arg(nextReference);
            lines << line;
        }
        return lines;
    };
    const QStringList table = answers();
    Access::BeginRunScope(S());
    Access::LoadPlayIndexes(S(), At(2024, 3, 6, 0));
    EXPECT_EQ(answers(), table);
    EXPECT_EQ(answers(), table);

    LogEntry slot = Slot(false, 1, At(2024, 3, 6, 13, 0));
    slot.Number = 7;
    slot.EntryReference = 44;
    TestedItem chosen;
    chosen.ItemNumber = 7;
    EXPECT_EQ(Access::FindPlayWithinMinutes(S(), Songs(), At(2024, 3, 6, 13, 20), 7, 30), 0);
    Access::WriteItemHistories(S(), false, slot, chosen);
    EXPECT_EQ(Access::FindPlayWithinMinutes(S(), Songs(), At(2024, 3, 6, 13, 20), 7, 30), 44);
    const QStringList written = answers();
    Access::DropPlayIndexes(S());
    Access::EndRunScope(S());
    EXPECT_EQ(written, answers());
    EXPECT_NE(written, table);
}

TEST_F(HistoryRuleTest, WithoutHistoryCursorsNothingIsFound)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    AddPlay("SongHistory", 1, At(2024, 3, 6, 11, 30), 5);
    UseRule(Rule(2111, 0, 1));
    auto fresh = std::make_unique<clsAutoSchedule>();
    fresh->cDatabase = &Db();
    Access::CurrentCategoryRules(*fresh)[1] = Access::CurrentCategoryRules(S())[1];
    LogEntry slot = Slot(false, 1, At(2024, 3, 6, 12, 0));
    TestedItem candidate;
    candidate.ItemNumber = 1;
    EXPECT_TRUE(Access::TestItemAgainstRules(*fresh, slot, LogEntry(), candidate, 0));
}

} // namespace
