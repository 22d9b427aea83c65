// The candidate test: the fixed checks of the slot, the relaxation levels and what they record,
// and the rules that compare the candidate with the slot, the rule sets and the previous items.

#include "tests/app/scheduling/AutoScheduleTestSupport.h"

#include <gtest/gtest.h>

using namespace astest;

namespace {

// Fixture for single calls of TestItemAgainstRules. A test adds cards, edits the scheduler's
// current rules in place, builds a slot and a tested item, and then reads the outcome from the
// return value and from the fields of the item.
class CandidateTest : public SchedulerStationTest {
protected:
    void SetUp() override
    {
        // The base class sets up the station that LoadSettings reads, so its SetUp has to come
        // first.
        SchedulerStationTest::SetUp();
        S().LoadSettings();
    }
    // Song category c uses block c and link category c uses block 32 + c, so the tests below put
    // the rules for link category 1 in block 33. The reference lets them change the scheduler's
    // rules directly, without storing and loading a set.
    CategoryRules& Block(int block) { return Access::CurrentCategoryRules(S())[size_t(block)]; }
    // List 0 holds the rules, which apply at every level, and list 1 the guides, which are relaxed
    // above the tested level. Positions count from 1.
    void SetEntry(int block, int list, int position, const RuleProperties& rule)
    {
        RuleRecords::SetEntry(Block(block), list, position, rule);
    }
    // The slot is not const because a test may write to it: LastTestedRecord is filled in there.
    // Tests that do not depend on the entry after the slot leave next at its default.
    bool Test(LogEntry& slot, TestedItem& item, int16_t level, const LogEntry& next = LogEntry())
    {
        return Access::TestItemAgainstRules(S(), slot, next, item, level);
    }
    // The codes recorded in a list, in the order recorded.
    static std::vector<int> Recorded(const TestedItem& item, int list)
    {
        std::vector<int> codes;
        codes.reserve(size_t(item.BrokenCount[size_t(list)]));
        // BrokenCount bounds the loop because the array has a fixed size and only its first
        // entries are in use.
        for (int n = 0; n < item.BrokenCount[size_t(list)]; ++n)
            codes.push_back(item.Record.Broken[size_t(list)][size_t(n)].BrokenCode);
        return codes;
    }
    static TestedItem Candidate(int32_t number)
    {
        // Only the number is set; the test itself fetches the card and fills in the rest.
        TestedItem item;
        item.ItemNumber = number;
        return item;
    }
    ShowRulesSet& Show() { return Access::CurrentShowRules(S()); }
    StationRulesSet& Station() { return Access::CurrentStationRules(S()); }

    // A Wednesday slot in hour 10.
    const DateTimePair wednesday = At(2024, 3, 6, 10, 15);
};

TEST_F(CandidateTest, AMissingCardIsRefusedAtEveryLevelWithThatReasonAlone)
{
    // No card 404 was added. Level 3 is tried as well because other failures are recorded there
    // only when they sit at position 3, while this one is recorded regardless.
    for (const int16_t level : {int16_t(0), int16_t(3)}) {
        TestedItem item = Candidate(404);
        // Reasons left from earlier candidates: the missing card replaces them instead of adding
        // its flag to them.
        item.SkipReasons = srHourRestriction | srItemTooRecent;
        LogEntry slot = Slot(false, 1, wednesday);
        EXPECT_FALSE(Test(slot, item, level));
        EXPECT_EQ(item.SkipReasons, srNotInDatabase);
        EXPECT_EQ(item.LastDetail, 404);
        // FailureRecorded is set although both lists stay empty, so it must not be read as a sign
        // that a broken entry exists.
        EXPECT_TRUE(item.FailureRecorded);
        EXPECT_EQ(item.BrokenCount, (std::array<int16_t, 2>{}));
        EXPECT_EQ(item.OnFail, 0);
    }
}

TEST_F(CandidateTest, TheCardFillsTheTestedItem)
{
    // An empty {} stands for a Null field and reads back as 0: the artists {4, {}, 6} become 4, 0,
    // 6.
    AddSong({.ItemNumber = 5,
             .Category = 1,
             .Type = 3,
             .Gender = 2,
             .Styles = "  Y",
             .Characteristic = {{12, {}, 0, 0, 66}},
             .Year = 1984,
             .TitleNumber = 8,
             .ArtistNumber = {{4, {}, 6}}});
    // The link has the same number as the song on purpose: the kind of the slot decides which card
    // is read, type 3 for the song and type 7 for the link.
    AddLink({.ItemNumber = 5, .Category = 2, .Type = 7});
    TestedItem song = Candidate(5);
    LogEntry slot = Slot(false, 1, wednesday);
    EXPECT_TRUE(Test(slot, song, 0));
    EXPECT_TRUE(song.Passed);
    EXPECT_EQ(song.TitleNumber, 8);
    EXPECT_EQ(song.ArtistNumber, (std::array<int32_t, 3>{4, 0, 6}));
    EXPECT_EQ(song.Type, 3);
    EXPECT_EQ(song.Gender, 2);
    EXPECT_EQ(song.Styles, "  Y");
    EXPECT_EQ(song.Characteristic, (std::array<int16_t, 5>{12, 0, 0, 0, 66}));
    EXPECT_EQ(song.Year, 1984);

    TestedItem link = Candidate(5);
    // Leftovers such as an earlier candidate might leave. For a link the title number is set to 0,
    // but the year is not touched.
    link.TitleNumber = 9;
    link.Year = 1;
    LogEntry linkSlot = Slot(true, 2, wednesday);
    EXPECT_TRUE(Test(linkSlot, link, 0));
    EXPECT_EQ(link.Type, 7);
    EXPECT_EQ(link.TitleNumber, 0);
    EXPECT_EQ(link.Styles, QString(64, ' '));
    EXPECT_EQ(link.Year, 1); // not a link's field
}

TEST_F(CandidateTest, LevelZeroRecordsEveryBrokenRuleAndNoGuide)
{
    // Empty texts for all seven days allow no hour at all, so rule 2001 is broken whatever the
    // time of the slot.
    AddSong(
        {.ItemNumber = 1, .Category = 1, .Type = 2, .Year = 1980, .HourRestrictions = {{"", "", "", "", "", "", ""}}});
    // The years differ, 1980 against 1990, so this guide would be broken if it were asked. That
    // srWrongYear is absent from the reasons shows that level 0 passes over the guides.
    SetEntry(1, 1, 3, Rule(1101)); // guide 3: year
    SetEntry(1, 0, 5, Rule(2001)); // rule 5: hours
    SetEntry(1, 0, 7, Rule(1012)); // rule 7: type 2 not allowed by the show rules
    LogEntry slot = Slot(false, 1, wednesday);
    slot.Year = 1990;

    TestedItem item = Candidate(1);
    EXPECT_FALSE(Test(slot, item, 0));
    // Position 7 comes before position 5: the list is worked through from its high positions down,
    // and the record keeps that order.
    EXPECT_EQ(Recorded(item, 0), (std::vector<int>{1012, 2001}));
    EXPECT_TRUE(Recorded(item, 1).empty());
    EXPECT_EQ(item.SkipReasons, srWrongTypeOrGender | srHourRestriction);
}

// At level 3 all rules still refuse, and so do guides 1 to 3, but the failure is written down only
// when its position is 3 itself. Rule 9 and guide 2 therefore refuse without leaving a record.
TEST_F(CandidateTest, AboveLevelZeroOnlyTheFailureAtTheLevelsPositionIsRecorded)
{
    AddSong({.ItemNumber = 1, .Category = 1, .Type = 2, .Year = 1980});
    LogEntry slot = Slot(false, 1, wednesday);
    slot.Year = 1990;

    struct Case {
        const char* name;
        int list;
        int position;
        int32_t onFail;
        bool recorded;
    };
    const Case cases[] = {
        {"guide 2 at level 3", 1, 2, ofRandomThrow, false},
        {"guide 3 at level 3", 1, 3, ofSendToBottom, true},
        {"rule 3 at level 3", 0, 3, ofNormalThrow, true},
        {"rule 9 at level 3", 0, 9, ofNormalThrow, false},
        {"guide 4 at level 3 is relaxed", 1, 4, ofNormalThrow, false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or the entry of the case before would still be tested.
        Block(1) = CategoryRules();
        SetEntry(1, 1, 1, Rule(1071)); // a guide with no check
        SetEntry(1, c.list, c.position, Rule(1101, c.onFail));
        TestedItem item = Candidate(1);
        // Guide 4 lies above level 3 and is not asked, so this is the one case in which the item
        // passes in spite of its wrong year.
        const bool relaxed = c.list == 1 && c.position > 3;
        EXPECT_EQ(Test(slot, item, 3), relaxed) << c.name;
        EXPECT_EQ(item.FailureRecorded, c.recorded) << c.name;
        if (c.recorded) {
            EXPECT_EQ(Recorded(item, c.list), std::vector<int>{1101}) << c.name;
            // The throw is the one given with the broken entry, and the detail below is the year
            // of the card, not the year the slot asked for.
            EXPECT_EQ(item.OnFail, c.onFail) << c.name;
            EXPECT_EQ(item.SkipReasons, srWrongYear) << c.name;
            EXPECT_EQ(item.LastDetail, 1980) << c.name;
        }
    }
}

TEST_F(CandidateTest, FixedChecksOfTheSlotEndTheTestAndAreRecordedAtLevelZeroOnly)
{
    struct Case {
        const char* name;
        bool link;
        Card card;
        // Each case changes a fresh slot through this function, so it states only the field it is
        // about.
        std::function<void(LogEntry&)> slot;
        int code; // 0: passes
        int detail1;
        int32_t flags;
    };
    // These helpers return a function that captures its argument by value, since it is called long
    // after the helper's own parameter is gone.
    const auto type = [](int16_t t) { return [t](LogEntry& e) { e.Type = t; }; };
    // Gender g is bit g - 1: mask 6 is binary 110 and admits genders 2 and 3. Gender 0 and gender
    // 40 are both refused by it.
    const auto gender = [](int32_t m) { return [m](LogEntry& e) { e.GenderMask = m; }; };
    // The bits stand for the start digit: mask 5 is binary 101 and admits starts 1 and 3. So 32
    // passes and 23 is refused, with the number of the characteristic, 1, as detail.
    const auto characteristic = [](int16_t m) { return [m](LogEntry& e) { e.CharacteristicMask[0] = m; }; };
    // Each style mask covers 16 styles, so style 17 is bit 0 of StyleMask[1]. A mask of 0x10000 is
    // not 0 and therefore asks for a style, but none of its low 16 bits is set, so even a card
    // with all 64 styles is refused.
    const std::vector<Case> cases = {
        {"any type", false, {.Type = 9}, type(0), 0, 0, 0},
        {"the slot's type", false, {.Type = 4}, type(4), 0, 0, 0},
        {"song without the type", false, {}, type(4), 1018, 0, srWrongTypeOrGender},
        {"link of another type", true, {.Type = 3}, type(4), 1048, 0, srWrongTypeOrGender},
        {"gender 2 of mask 6", false, {.Gender = 2}, gender(6), 0, 0, 0},
        {"gender 3 of mask 6", false, {.Gender = 3}, gender(6), 0, 0, 0},
        {"gender 1 of mask 6", false, {.Gender = 1}, gender(6), 1078, 0, srWrongTypeOrGender},
        {"no gender, mask 6", false, {}, gender(6), 1078, 0, srWrongTypeOrGender},
        {"gender 40, mask 6", false, {.Gender = 40}, gender(6), 1078, 0, srWrongTypeOrGender},
        {"start 3 of mask 5", false, {.Characteristic = {{32, {}, {}, {}, {}}}}, characteristic(5), 0, 0, 0},
        {"start 2 of mask 5",
         false,
         {.Characteristic = {{23, {}, {}, {}, {}}}},
         characteristic(5),
         1088,
         1,
         srCharacteristicNotAllowed},
        {"style 17 asked and held",
         false,
         {.Styles = QString(16, ' ') + "Y"},
         [](LogEntry& e) { e.StyleMask[1] = 1; },
         0,
         0,
         0},
        {"style 17 asked, 18 held",
         false,
         {.Styles = QString(17, ' ') + "Y"},
         [](LogEntry& e) { e.StyleMask[1] = 1; },
         1068,
         0,
         srStyleMissing},
        {"only the low 16 bits ask",
         false,
         {.Styles = QString(64, 'Y')},
         [](LogEntry& e) { e.StyleMask[0] = 0x10000; },
         1068,
         0,
         srStyleMissing},
        {"a cancelled year question", false, {.Year = 1975}, [](LogEntry& e) { e.Year = -1; }, 1101, 1975, srWrongYear},
    };
    int32_t number = 100;
    for (const Case& c : cases) {
        Card card = c.card;
        // Every case gets a card number of its own, because the cards of the earlier cases stay in
        // the database.
        card.ItemNumber = ++number;
        card.Category = 1;
        AddCard(c.link, card);
        for (const int16_t level : {int16_t(0), int16_t(2)}) {
            LogEntry slot = Slot(c.link, 1, wednesday);
            c.slot(slot);
            TestedItem item = Candidate(number);
            EXPECT_EQ(Test(slot, item, level), c.code == 0) << c.name << " level " << level;
            if (c.code == 0)
                continue;
            if (level == 0) {
                EXPECT_EQ(Recorded(item, 0), std::vector<int>{c.code}) << c.name;
                EXPECT_EQ(item.Record.Broken[0][0].BrokenDetail1, c.detail1) << c.name;
                EXPECT_EQ(item.SkipReasons, c.flags) << c.name;
                // No rule entry stands behind a fixed check, so there is no throw to take over and
                // OnFail stays 0.
                EXPECT_EQ(item.OnFail, 0) << c.name;
            } else {
                // Above level 0 the item is still refused, but without a trace in the lists or in
                // FailureRecorded.
                EXPECT_FALSE(item.FailureRecorded) << c.name;
                EXPECT_EQ(item.BrokenCount[0], 0) << c.name;
            }
        }
    }
}

TEST_F(CandidateTest, AFixedCheckFailureEndsTheTestBeforeTheRules)
{
    AddSong({.ItemNumber = 1, .Category = 1, .Type = 2, .HourRestrictions = {{"", "", "", "", "", "", ""}}});
    // This rule would be broken too, as the card allows no hour. Only 1018 is recorded because
    // type 2 against the slot's type 3 ends the test first.
    SetEntry(1, 0, 1, Rule(2001));
    LogEntry slot = Slot(false, 1, wednesday);
    slot.Type = 3;
    TestedItem item = Candidate(1);
    EXPECT_FALSE(Test(slot, item, 0));
    EXPECT_EQ(Recorded(item, 0), std::vector<int>{1018});
}

TEST_F(CandidateTest, HourRestrictionsAndDatesOfTheCard)
{
    // An OLE date counts days as a double with the time of day as its fraction, so march5 + 0.5
    // below is noon on March 5.
    const double march1 = vbrt::ToOleDate(QDate(2024, 3, 1));
    const double march5 = vbrt::ToOleDate(QDate(2024, 3, 5));
    // Wednesday is the third field; hour 07 is "H".
    QString wednesdayHours(24, ' ');
    // Hour h is the letter 'A' + h, here 'A' + 7 = 'H'.
    wednesdayHours[7] = 'H';
    // The other six days are empty texts, not Null. An empty text bars the whole day, while a Null
    // day, as on card 2, allows every hour.
    AddSong({.ItemNumber = 1, .Category = 1, .HourRestrictions = {{"", "", wednesdayHours, "", "", "", ""}}});
    AddSong({.ItemNumber = 2, .Category = 1, .HourRestrictions = {{{}, {}, "h", {}, {}, {}, {}}}});
    AddSong({.ItemNumber = 3, .Category = 1});
    // The end date is midnight at the start of March 1, yet it includes that whole day: 23:00
    // still passes, and the refusal begins at 0:00 on March 2.
    AddSong({.ItemNumber = 4, .Category = 1, .EndDate = march1});
    AddSong({.ItemNumber = 5, .Category = 1, .StartDate = march5 + 0.5});
    // What a card writes for a Null day: every hour's letter.
    const QString every = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    AddSong({.ItemNumber = 6, .Category = 1, .HourRestrictions = {{every, every, every, every, every, every, every}}});
    // This single rule covers the hours, the start date and the end date; which of them failed
    // shows only in the skip reason.
    SetEntry(1, 0, 1, Rule(2001));

    struct Case {
        int32_t item;
        DateTimePair at;
        int32_t refused; // the reason, 0 when it passes
    };
    // The last two cases try the ends of both ranges for card 6: letter "A" on a Wednesday, and
    // letter "X" on Sunday, March 10, the seventh field.
    const Case cases[] = {
        {1, At(2024, 3, 6, 7, 30), 0},
        {1, At(2024, 3, 6, 8, 0), srHourRestriction},
        {1, At(2024, 3, 7, 7, 0), srHourRestriction}, // Thursday's field is empty: no hour
        {2, At(2024, 3, 6, 7, 0), srHourRestriction}, // the letter is case-sensitive
        {2, At(2024, 3, 7, 7, 0), 0},                 // a Null field allows every hour
        {3, At(2024, 3, 6, 7, 0), 0},
        {4, At(2024, 3, 1, 23, 0), 0},
        {4, At(2024, 3, 2, 0, 0), srAfterEndDate},
        {5, At(2024, 3, 5, 11, 59), srBeforeStartDate}, // the hour started at 11:00
        {5, At(2024, 3, 5, 12, 0), 0},
        {6, At(2024, 3, 6, 0, 0), 0},
        {6, At(2024, 3, 10, 23, 59), 0},
    };
    for (const Case& c : cases) {
        LogEntry slot = Slot(false, 1, c.at);
        TestedItem item = Candidate(c.item);
        EXPECT_EQ(Test(slot, item, 0), c.refused == 0) << c.item << " at " << c.at.day << " " << c.at.seconds;
        EXPECT_EQ(item.SkipReasons, c.refused) << c.item << " at " << c.at.day << " " << c.at.seconds;
    }
}

TEST_F(CandidateTest, SongTypeRunsAndFollows)
{
    // Min 2 and Max 3: once type 5 has begun it must come at least twice in a row, and a fourth
    // time is refused.
    RuleSetRecords::SetEntry(Show(), RuleSetRecords::SongTypeLimits, 5, {2, 3, 0});
    RuleSetRecords::SetEntry(Show(), RuleSetRecords::SongTypeLimits, 6, {1, 9, 0});
    // The earlier type comes first: after type 6, type 5 is barred. The opposite order is not.
    RuleSetRecords::SetFollowBarred(Station(), RuleSetRecords::SongTypeFollow, 6, 5, true);
    AddSong({.ItemNumber = 5, .Category = 1, .Type = 5});
    AddSong({.ItemNumber = 6, .Category = 1, .Type = 6});
    AddSong({.ItemNumber = 7, .Category = 1, .Type = 7});
    SetEntry(1, 0, 1, Rule(1012));
    SetEntry(1, 0, 2, Rule(1011));

    // The minimum belongs to the type that is running, not to the candidate: a type 6 after a
    // single type 5 breaks 1012 because type 5 needs two.
    struct Case {
        int32_t item;
        int32_t lastType;
        int32_t run;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {5, 5, 3, {1012}},                    // a fourth type 5 in a row
        {5, 5, 2, {}},                        // a third
        {6, 5, 1, {1012}},                    // type 5's minimum of two is not reached
        {6, 5, 2, {}},     {5, 6, 4, {1011}}, // type 5 may not follow type 6
        {7, 0, 0, {1012}},                    // type 7 is not allowed at all (Min 0)
        {5, 0, 0, {}},                        // no previous song
    };
    for (const Case& c : cases) {
        // The counters are set directly instead of being built up by UpdateRunCounters, so the
        // cases do not depend on each other.
        Access::LastSongType(S()) = c.lastType;
        Access::SongTypeRun(S()) = c.run;
        LogEntry slot = Slot(false, 1, wednesday);
        TestedItem item = Candidate(c.item);
        EXPECT_EQ(Test(slot, item, 0), c.codes.empty()) << c.item << " after " << c.lastType;
        EXPECT_EQ(Recorded(item, 0), c.codes) << c.item << " after " << c.lastType;
    }
}

TEST_F(CandidateTest, LinkTypeRulesReadTheLinkCounters)
{
    RuleSetRecords::SetEntry(Show(), RuleSetRecords::LinkTypeLimits, 2, {1, 1, 0});
    RuleSetRecords::SetFollowBarred(Station(), RuleSetRecords::LinkTypeFollow, 3, 2, true);
    AddLink({.ItemNumber = 1, .Category = 1, .Type = 2});
    SetEntry(33, 0, 1, Rule(1042));
    SetEntry(33, 0, 2, Rule(1041));
    // A decoy: type 2 already has a Max of 1, so if the link rules read these song counters, the
    // first test would report 1042 and not 1041.
    Access::LastSongType(S()) = 2;
    Access::SongTypeRun(S()) = 5;

    Access::LastLinkType(S()) = 3;
    Access::LinkTypeRun(S()) = 1;
    LogEntry slot = Slot(true, 1, wednesday);
    TestedItem item = Candidate(1);
    EXPECT_FALSE(Test(slot, item, 0));
    EXPECT_EQ(Recorded(item, 0), std::vector<int>{1041});
    EXPECT_EQ(item.SkipReasons, srLinkTypeFollow);

    // LinkTypeRun is still 1, which equals the Max of link type 2, so another type 2 now breaks
    // 1042. The bar on type 2 after type 3 no longer applies.
    Access::LastLinkType(S()) = 2;
    // A new item, so nothing recorded by the first test can appear in the second.
    item = Candidate(1);
    EXPECT_FALSE(Test(slot, item, 0));
    EXPECT_EQ(Recorded(item, 0), std::vector<int>{1042});
}

TEST_F(CandidateTest, ALinkMayPrecedeOnlyTheSongsItsFollowTextNames)
{
    QString follow(32, ' ');
    // Character n - 1 answers for type or category n, so this link may come before number 3 only.
    // What counts is that the character is not blank.
    follow[2] = 'x';
    AddLink({.ItemNumber = 1, .Category = 1, .FollowSongTypes = follow});
    AddLink({.ItemNumber = 2, .Category = 1, .FollowSongTypes = "   "});
    SetEntry(33, 0, 1, Rule(1035));

    struct Case {
        int32_t item;
        bool byType;
        int32_t nextKind;
        int16_t nextType;
        int16_t nextCategory;
        // Passing needs the marker -1 because 0 is a real detail: a next song of category 0 is
        // refused with detail 0.
        int detail; // -1: passes
    };
    const Case cases[] = {
        {1, true, kEntrySong, 3, 9, -1},    {1, true, kEntrySong, 2, 3, 2},   {1, false, kEntrySong, 2, 3, -1},
        {1, false, kEntrySong, 3, 0, 0},    {1, true, kEntrySong, -3, 0, -1}, // compared by the absolute value
        {1, true, kEntrySong, 40, 0, 40},   {1, true, kEntryLink, 2, 2, -1},  // no song follows: no check
        {1, true, kEntryHourEnd, 2, 2, -1}, {2, true, kEntrySong, 2, 2, -1},  // a blank follow text: no check
    };
    for (const Case& c : cases) {
        // The setting is a Visual Basic style Boolean, with -1 for True. It chooses between type
        // and category: a next song of type 2 and category 3 is refused by type but passes by
        // category.
        Db().LinksUseFollowSongType = c.byType ? -1 : 0;
        LogEntry next;
        next.Kind = c.nextKind;
        next.Type = c.nextType;
        next.Category = c.nextCategory;
        LogEntry slot = Slot(true, 1, wednesday);
        TestedItem item = Candidate(c.item);
        EXPECT_EQ(Test(slot, item, 0, next), c.detail < 0) << c.item << " " << c.nextType;
        if (c.detail >= 0) {
            EXPECT_EQ(item.SkipReasons, srLinkFollowNotAllowed);
            EXPECT_EQ(item.Record.Broken[0][0].BrokenDetail1, c.detail);
        }
    }
}

TEST_F(CandidateTest, RequiredStylesPreferTheRunsOverrides)
{
    AddSong({.ItemNumber = 1, .Category = 1, .Styles = "  Y"});
    AddSong({.ItemNumber = 2, .Category = 1});
    AddSong({.ItemNumber = 3, .Category = 1, .Styles = QString(63, ' ') + "Y"});
    SetEntry(1, 0, 1, Rule(1061));
    QString showStyles(64, ' ');
    showStyles[2] = 'Y';
    // No overrides are set yet, so these styles apply: card 1 holds style 3 and passes.
    Access::ShowRulesStyles(S()) = showStyles;

    LogEntry slot = Slot(false, 1, wednesday);
    TestedItem item = Candidate(1);
    EXPECT_TRUE(Test(slot, item, 0));
    // A card without styles is refused with no detail.
    item = Candidate(2);
    EXPECT_FALSE(Test(slot, item, 0));
    EXPECT_EQ(item.Record.Broken[0][0].BrokenDetail1, 0);
    EXPECT_EQ(item.SkipReasons, srStyleMissing);

    // Overrides of styles 5, 32, 33 and 40: none held; styles 32 and 64 leave no bit.
    QString overrides(64, ' ');
    for (const int s : {5, 32, 33, 40, 64})
        overrides[s - 1] = 'Y';
    // The overrides replace the show rules' styles and do not add to them: card 1 still holds
    // style 3 but is now refused.
    Access::StyleOverrides(S()) = overrides;
    item = Candidate(1);
    EXPECT_FALSE(Test(slot, item, 0));
    // Detail 1 holds styles 1 to 31 as bit s - 1, so style 5 gives 16. Detail 2 holds styles 33 to
    // 63 as bit s - 33, so styles 33 and 40 give 1 + 128 = 129.
    EXPECT_EQ(item.Record.Broken[0][0].BrokenDetail1, 1 << 4);
    EXPECT_EQ(item.Record.Broken[0][0].BrokenDetail2, (1 << 0) | (1 << 7));
    // One of the required styles is enough. Card 3 holds only style 64, which counts for the check
    // even though it has no bit in the details.
    item = Candidate(3);
    EXPECT_TRUE(Test(slot, item, 0));

    // Nothing required: no check.
    Access::StyleOverrides(S()) = QString(64, ' ');
    // Both texts have to be blank, since blank overrides alone would let the show rules' styles
    // apply again.
    Access::ShowRulesStyles(S()) = QString(64, ' ');
    item = Candidate(2);
    EXPECT_TRUE(Test(slot, item, 0));
}

TEST_F(CandidateTest, CharacteristicRulesOfCharacteristicsInUse)
{
    // A name puts a characteristic in use. Only 1 and 2 get one, so the third characteristic of
    // card 1, with start 2, is not refused although its Max is set to 0 below.
    CharacteristicNames()[1][0] = "Tempo";
    CharacteristicNames()[2][0] = "Mood";
    for (int c = 1; c <= 5; ++c)
        for (int v = 1; v <= 6; ++v) {
            RuleSetRecords::SetCharMin(Show(), c, v, 1);
            RuleSetRecords::SetCharMax(Show(), c, v, 3);
            // Here true means allowed, the reverse of SetFollowBarred. Everything is opened first
            // so that each later line closes exactly one thing.
            for (int e = 1; e <= 6; ++e)
                RuleSetRecords::SetCharacteristicFollow(Station(), c, e, v, true);
        }
    RuleSetRecords::SetCharMax(Show(), 1, 6, 0);                        // tempo 6 is not allowed
    RuleSetRecords::SetCharMin(Show(), 1, 4, 2);                        // tempo 4 needs two in a row
    RuleSetRecords::SetCharacteristicFollow(Station(), 2, 1, 5, false); // mood 5 may not follow mood 1
    RuleSetRecords::SetCharMax(Show(), 3, 2, 0);                        // characteristic 3 is not in use
    // The first digit is the start and the last digit the end: 62 starts with 6 and ends with 2.
    // The start is compared with the previous item's end, and the end is what the runs count.
    AddSong({.ItemNumber = 1, .Category = 1, .Characteristic = {{62, 51, 22, {}, {}}}});
    AddSong({.ItemNumber = 2, .Category = 1, .Characteristic = {{26, 11, {}, {}, {}}}});
    AddSong({.ItemNumber = 3, .Category = 1, .Characteristic = {{23, 11, {}, {}, {}}}});
    AddSong({.ItemNumber = 4, .Category = 1, .Characteristic = {{14, 11, {}, {}, {}}}});
    SetEntry(1, 0, 1, Rule(1089));
    SetEntry(1, 0, 2, Rule(1081));

    struct Case {
        int32_t item;
        int32_t lastSongCategory;
        std::array<int32_t, 3> last; // characteristics 1 and 2 ([0] unused)
        std::array<int32_t, 3> run;
        // With code 1089 the second detail tells what was broken: 1 the start, 2 the end, 3 the
        // minimum in a row, 4 the maximum in a row.
        std::vector<std::pair<int, int>> codes; // code, detail 2 of list 0
        int32_t flags;
    };
    const Case cases[] = {
        // Start 6 not allowed; mood 5 after mood 1 refused.
        {1, 1, {0, 0, 1}, {0, 0, 1}, {{1081, 0}, {1089, 1}}, srCharacteristicFollow | srCharacteristicNotAllowed},
        // End 6 not allowed; with no previous song the runs are not asked.
        {2, 0, {0, 4, 0}, {0, 1, 0}, {{1089, 2}}, srCharacteristicNotAllowed},
        // The third 3 in a row reaches Max 3.
        {3, 1, {0, 3, 0}, {0, 3, 0}, {{1089, 4}}, srCharacteristicMaxInRow},
        {3, 1, {0, 3, 0}, {0, 2, 0}, {}, 0},
        // After a single 4 another value waits for the minimum of two.
        {3, 1, {0, 4, 0}, {0, 1, 0}, {{1089, 3}}, srCharacteristicMinInRow},
        {3, 0, {0, 4, 0}, {0, 1, 0}, {}, 0},
        // A link counted last is no previous song for the run rules of a song.
        {4, 0, {0, 4, 0}, {0, 1, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        Access::LastSongCategory(S()) = c.lastSongCategory;
        // Held at 1 in all cases, so a song rule that took a link for the previous song would ask
        // about the runs even where lastSongCategory is 0.
        Access::LastLinkCategory(S()) = 1;
        for (size_t i = 1; i <= 2; ++i) {
            Access::LastCharacteristic(S())[i] = c.last[i];
            Access::CharacteristicRun(S())[i] = c.run[i];
        }
        LogEntry slot = Slot(false, 1, wednesday);
        TestedItem item = Candidate(c.item);
        EXPECT_EQ(Test(slot, item, 0), c.codes.empty()) << c.item;
        std::vector<std::pair<int, int>> recorded;
        recorded.reserve(size_t(item.BrokenCount[0]));
        for (int n = 0; n < item.BrokenCount[0]; ++n)
            recorded.emplace_back(item.Record.Broken[0][size_t(n)].BrokenCode,
                                  item.Record.Broken[0][size_t(n)].BrokenDetail2);
        // In the first case 1081 comes before 1089 because it stands at position 2, and the higher
        // position is tested first.
        EXPECT_EQ(recorded, c.codes) << c.item;
        EXPECT_EQ(item.SkipReasons, c.flags) << c.item;
    }
}

TEST_F(CandidateTest, TheYearRuleAsksForTheSlotsYearOnly)
{
    AddSong({.ItemNumber = 1, .Category = 1, .Year = 1975});
    SetEntry(1, 0, 1, Rule(1101));
    // A slot year of 0 asks for nothing, so the card passes with whatever year it has; a year
    // above 0 has to match exactly.
    for (const auto& [year, passes] : std::vector<std::pair<int16_t, bool>>{{0, true}, {1975, true}, {1976, false}}) {
        LogEntry slot = Slot(false, 1, wednesday);
        slot.Year = year;
        TestedItem item = Candidate(1);
        EXPECT_EQ(Test(slot, item, 0), passes) << year;
    }
}

TEST_F(CandidateTest, TheLastTestedRecordFollowsTheTestedItemFile)
{
    AddSong({.ItemNumber = 1, .Category = 1});
    Access::TestedItemFileNumber(S()) = 3;
    // The two numbers are made up and no file is opened here; the test only has to copy the 17
    // into the slot.
    Access::TestedItemLastRecord(S()) = 17;
    LogEntry slot = Slot(false, 1, wednesday);
    TestedItem item = Candidate(1);
    Test(slot, item, 0);
    EXPECT_EQ(slot.LastTestedRecord, 0); // no record of this slot yet
    // A first record other than 0 says that this slot already has records, and only then does the
    // last record follow the file: 17 instead of 0.
    slot.FirstTestedRecord = 12;
    Test(slot, item, 0);
    EXPECT_EQ(slot.LastTestedRecord, 17);
    // Set back to 0 so that the made-up file number does not outlive the test.
    Access::TestedItemFileNumber(S()) = 0;
}

TEST_F(CandidateTest, WithinARunScopeTheCardsReadOnceGiveTheSameAnswers)
{
    AddSong({.ItemNumber = 1, .Category = 1, .Year = 1975});
    SetEntry(1, 0, 1, Rule(1101));
    LogEntry slot = Slot(false, 1, wednesday);
    // The year matches the card, so rule 1101 passes only if the card gives back its year on every
    // round; a lost year would refuse the song.
    slot.Year = 1975;
    Access::BeginRunScope(S());
    // The later rounds are the ones that can use a card read before.
    for (int i = 0; i < 3; ++i) {
        TestedItem item = Candidate(1);
        EXPECT_TRUE(Test(slot, item, 0));
        // Card 2 does not exist. A miss has to be answered the same way each time and must not be
        // taken for a card with empty fields.
        item = Candidate(2);
        EXPECT_FALSE(Test(slot, item, 0));
        EXPECT_EQ(item.SkipReasons, srNotInDatabase);
    }
    // Closes the scope opened above, so the cards kept for this run do not last beyond it.
    Access::EndRunScope(S());
}

} // namespace
