// The scheduler object: its do-nothing sink, the deck sizes and history cursors of
// LoadSettings, the rule set loaders, the run counters and the tested item's broken-entry lists.

#include "tests/app/scheduling/AutoScheduleTestSupport.h"

#include "app/scheduling/Sonavel_LogFilesSkipReasons.h"

#include <gtest/gtest.h>

using namespace astest;

namespace {

// Both setters get real values first, so the empty name and the 0 read back show that the default
// sink drops what it is told, not that nothing was reported.
TEST(AutoScheduleObject, ANewObjectReportsToASinkThatKeepsNothing)
{
    auto scheduler = std::make_unique<clsAutoSchedule>();
    // ASSERT ends the test here on a null pointer, because the lines below dereference it.
    ASSERT_NE(scheduler->cProgress, nullptr);
    scheduler->cProgress->SetCurrentTaskName("Looking for a Song..");
    scheduler->cProgress->SetCurrentProcessProgressPercent(40);
    EXPECT_EQ(scheduler->cProgress->CurrentTaskName(), QString());
    EXPECT_EQ(scheduler->cProgress->CurrentProcessProgressPercent(), 0);
    EXPECT_EQ(scheduler->cDatabase, nullptr);
    EXPECT_EQ(scheduler->NoUnscheduledSongs, 0);
    EXPECT_EQ(scheduler->NoUnscheduledLinks, 0);
}

TEST(AutoScheduleObject, LoadersWithoutADatabaseChangeNothing)
{
    auto scheduler = std::make_unique<clsAutoSchedule>();
    clsAutoSchedule& s = *scheduler;
    // Values other than 0 are planted first; a loader that reset its counts without a database
    // would otherwise go unnoticed.
    Access::NoSongDecks(s) = 3;
    Access::NoSongsInDeck(s)[2] = 7;
    RuleSetRecords::SetCharMax(Access::CurrentShowRules(s), 1, 1, 9);
    // A copy, not a reference: it has to keep the Max of 9 even if a loader changed the live set.
    const ShowRulesSet before = Access::CurrentShowRules(s);
    s.LoadSettings();
    s.LoadShowRules("main");
    s.LoadStationRules("main");
    EXPECT_EQ(Access::NoSongDecks(s), 3);
    EXPECT_EQ(Access::NoSongsInDeck(s)[2], 7);
    EXPECT_FALSE(Access::tbSongHistory(s));
    EXPECT_TRUE(Access::CurrentShowRules(s) == before);
}

// Derived only to give these tests a suite name of their own; S() comes from SchedulerStationTest.
class AutoScheduleLoadTest : public SchedulerStationTest {};

TEST_F(AutoScheduleLoadTest, LoadSettingsCountsEveryDeckAndOpensTheHistoryCursors)
{
    const int rows[] = {3, 1, 4, 1, 5};
    const int categories[] = {1, 4, 9, 16, 32};
    // The first argument picks the kind of deck: false adds song rows, which is why NoLinkDecks is
    // still 0 after the first load.
    for (int i = 0; i < 5; ++i)
        AddDeckRows(false, categories[i], rows[i], 100 * (i + 1));
    S().LoadSettings();

    EXPECT_EQ(Access::NoSongDecks(S()), 5);
    EXPECT_EQ(Access::NoLinkDecks(S()), 0);
    // Thirty-three entries let a category from 1 to 32 index the array directly, with entry 0 left
    // at 0. The loop gives expected[1] = 3, [4] = 1, [9] = 4, [16] = 1 and [32] = 5; comparing
    // whole arrays also proves that the categories without rows stay at 0.
    std::array<int32_t, 33> expected{};
    for (int i = 0; i < 5; ++i)
        expected[size_t(categories[i])] = rows[i];
    EXPECT_EQ(Access::NoSongsInDeck(S()), expected);
    EXPECT_EQ(Access::NoLinksInDeck(S()), (std::array<int32_t, 33>{}));

    // The pointers address the scheduler's own cursors, so the loop below looks at what
    // LoadSettings left there and not at copies.
    const std::pair<jet::RecordsetPtr*, QString> cursors[] = {
        {&Access::tbSongHistory(S()), "SongHistory"},     {&Access::tbSongTitleHistory(S()), "SongTitleHistory"},
        {&Access::tbArtistHistory(S()), "ArtistHistory"}, {&Access::tbArtistGroupHistory(S()), "ArtistGroupHistory"},
        {&Access::tbLinkHistory(S()), "LinkHistory"},     {&Access::tbScheduleHistory(S()), "ScheduleHistory"},
    };
    for (const auto& [cursor, table] : cursors) {
        // A cursor that was not opened stops the test here with its table name, before the next
        // lines dereference it.
        ASSERT_TRUE(*cursor) << table.toStdString();
        EXPECT_EQ((*cursor)->Name().compare(table, Qt::CaseInsensitive), 0);
        EXPECT_EQ((*cursor)->CurrentIndex(), "Main");
    }

    // A second call counts again (the decks have changed since).
    AddDeckRows(true, 2, 2, 900);
    S().LoadSettings();
    // The link count was 0 after the first load, so 1 deck and 2 rows can only come from reading
    // the decks anew.
    EXPECT_EQ(Access::NoLinkDecks(S()), 1);
    EXPECT_EQ(Access::NoLinksInDeck(S())[2], 2);
}

// A show rules image whose every song category has the given Max.
QVariant ShowImage(int16_t max)
{
    ShowRulesSet set;
    // All 32 categories get the same limits, so a test may look at whichever it likes:
    // ShowImage(7) gives category 5 a Max of 7, as it does the others.
    for (int c = 1; c <= 32; ++c)
        RuleSetRecords::SetEntry(set, RuleSetRecords::SongCategoryLimits, c, {1, max, 10});
    return clsSVDatabase::ShowRuleToBytes(set);
}

// A load that reads an image fills the default set and the current set alike; one that finds no
// row, a Null image or an empty image leaves both as they were.
TEST_F(AutoScheduleLoadTest, LoadShowRulesFindsTheTrimmedReferenceAndKeepsTheSetWhenNothingIsRead)
{
    AddShowRules("main", ShowImage(7));
    AddShowRules("nullset", QVariant());
    AddShowRules("emptyset", QByteArray());

    S().LoadShowRules(" main ");
    EXPECT_EQ(RuleSetRecords::Entry(Access::DefaultShowRules(S()), RuleSetRecords::SongCategoryLimits, 5).Max, 7);
    EXPECT_TRUE(Access::CurrentShowRules(S()) == Access::DefaultShowRules(S()));

    // Copied after the good load and before the failing ones, so a call that cleared either set
    // would differ from it. No row was added for "unknown"; the other two have rows without
    // content.
    const ShowRulesSet loaded = Access::CurrentShowRules(S());
    for (const char* reference : {"unknown", "nullset", "emptyset"}) {
        S().LoadShowRules(reference);
        EXPECT_TRUE(Access::CurrentShowRules(S()) == loaded) << reference;
        EXPECT_TRUE(Access::DefaultShowRules(S()) == loaded) << reference;
    }
}

// Blocks 1 to 32 belong to the song categories and 33 to 64 to the link categories, so a Null in
// block 7 takes default list 0 and a Null in block 40 takes default list 1.
TEST_F(AutoScheduleLoadTest, LoadStationRulesTakesTheDefaultListsForNullBlocksAndKeepsEmptyOnes)
{
    StationRulesSet set;
    // The negative depth has to come through the byte form with its sign, and it later shows that
    // this set is still the one in use.
    RuleSetRecords::SetSearchDepth(set, 3, -4);
    CategoryRules stored;
    RuleRecords::SetEntry(stored, 0, 1, Rule(2111, ofRandomThrow, 3));
    std::map<int, QVariant> blocks;
    for (int column = 1; column <= 64; ++column)
        blocks[column] = clsSVDatabase::CategoryRulesToBytes(stored);
    blocks[7] = QVariant();    // Null: the song defaults
    blocks[40] = QVariant();   // Null: the link defaults
    blocks[12] = QByteArray(); // empty: keeps what the block held
    AddStationRules("rules", clsSVDatabase::StationRuleToBytes(set), blocks);
    AddStationRules("nullset", QVariant());

    CategoryRules earlier;
    RuleRecords::SetEntry(earlier, 1, 1, Rule(2112));
    // Planted in the default blocks alone, yet the current block 12 holds it too after the load,
    // because the defaults are copied to the current blocks. Its entry is in list 1, so it cannot
    // be mistaken for the stored block, whose entry is in list 0.
    Access::DefaultCategoryRules(S())[12] = earlier;

    S().LoadStationRules("rules");
    EXPECT_EQ(RuleSetRecords::SearchDepth(Access::CurrentStationRules(S()), 3), -4);
    const auto& defaults = Access::DefaultCategoryRules(S());
    EXPECT_TRUE(defaults[7] == Sonavel_FN::GetDefaultCategoryRules(0));
    EXPECT_TRUE(defaults[40] == Sonavel_FN::GetDefaultCategoryRules(1));
    EXPECT_TRUE(defaults[12] == earlier);
    EXPECT_TRUE(defaults[1] == stored);
    EXPECT_TRUE(defaults[64] == stored);
    for (size_t i = 1; i <= 64; ++i)
        EXPECT_TRUE(Access::CurrentCategoryRules(S())[i] == defaults[i]) << i;

    // A set with a Null image changes nothing, its blocks included.
    Access::CurrentCategoryRules(S())[1] = CategoryRules();
    // Block 1 was just emptied in the current rules while its default still holds rule 2111. If
    // this load copied the defaults again, the rule would be back and the next check would fail.
    S().LoadStationRules("nullset");
    EXPECT_TRUE(Access::CurrentCategoryRules(S())[1] == CategoryRules());
    EXPECT_EQ(RuleSetRecords::SearchDepth(Access::CurrentStationRules(S()), 3), -4);
}

TEST(AutoScheduleObject, TheDefaultCopiesAreInstalledAndTheStylesBuiltFromTheShowRules)
{
    auto scheduler = std::make_unique<clsAutoSchedule>();
    clsAutoSchedule& s = *scheduler;
    RuleSetRecords::SetEntry(Access::DefaultShowRules(s), RuleSetRecords::StyleFilter, 1, {0, 1, 0});
    // Entries 1 and 64 are the two ends of the style range. Their middle values, 1 and 3, both
    // become "Y", so the two sizes make no difference.
    RuleSetRecords::SetEntry(Access::DefaultShowRules(s), RuleSetRecords::StyleFilter, 64, {0, 3, 0});
    RuleSetRecords::SetSearchDepth(Access::DefaultStationRules(s), 1, 20);
    RuleRecords::SetEntry(Access::DefaultCategoryRules(s)[33], 0, 1, Rule(1041));
    Access::InstallDefaultRules(s);
    Access::BuildShowRulesStyles(s);
    EXPECT_TRUE(Access::CurrentShowRules(s) == Access::DefaultShowRules(s));
    EXPECT_TRUE(Access::CurrentStationRules(s) == Access::DefaultStationRules(s));
    EXPECT_TRUE(Access::CurrentCategoryRules(s)[33] == Access::DefaultCategoryRules(s)[33]);
    // One character per style, 1 + 62 + 1 = 64 in all, with a blank for each entry that was not
    // set.
    EXPECT_EQ(Access::ShowRulesStyles(s), "Y" + QString(62, ' ') + "Y");
}

// ---- Run counters -------------------------------------------------------------------------------

LogEntry Counted(int32_t kind, int16_t category, int16_t type, std::array<int16_t, 5> characteristics = {})
{
    LogEntry entry;
    entry.Kind = kind;
    entry.Category = category;
    entry.Type = type;
    entry.Characteristic = characteristics;
    return entry;
}

TEST(AutoScheduleCounters, CharacteristicRunsFollowTheEndDigit)
{
    auto scheduler = std::make_unique<clsAutoSchedule>();
    clsAutoSchedule& s = *scheduler;
    Access::ClearCharacteristicRuns(s);
    // A cleared characteristic run stands at 1, unlike the song and link runs, which
    // ClearRunCounters sets to 0.
    EXPECT_EQ(Access::CharacteristicRun(s)[2], 1);

    // The end digit is the value that counts: 11, 13 and 25 give 1, 3 and 5. Characteristic[0] of
    // the entry is counted at index 1 of the scheduler's arrays, and so on up to index 5.
    Access::UpdateRunCounters(s, Counted(kEntrySong, 1, 1, {11, 13, 25, 0, 0}));
    // A link carries on the characteristic runs a song began: 11 ends in 1 again and 23 ends in 3
    // again, so runs 1 and 2 reach 2.
    Access::UpdateRunCounters(s, Counted(kEntryLink, 2, 2, {11, 23, 0, 0, -14}));
    EXPECT_EQ(Access::LastCharacteristic(s)[2], 3);
    EXPECT_EQ(Access::CharacteristicRun(s)[2], 2);
    EXPECT_EQ(Access::LastCharacteristic(s)[1], 1);
    EXPECT_EQ(Access::CharacteristicRun(s)[1], 2);
    // A characteristic of 0 clears its value and run.
    EXPECT_EQ(Access::LastCharacteristic(s)[3], 0);
    EXPECT_EQ(Access::CharacteristicRun(s)[3], 0);
    // A negative remainder is no value.
    EXPECT_EQ(Access::LastCharacteristic(s)[5], 0);
    EXPECT_EQ(Access::CharacteristicRun(s)[5], 1);
    // Other kinds count their characteristics too.
    Access::UpdateRunCounters(s, Counted(kEntryHourEnd, 0, 0, {21, 0, 0, 0, 0}));
    // 11, 11 and 21 all end in 1, so the run is 3 although the first digit changed.
    EXPECT_EQ(Access::CharacteristicRun(s)[1], 3);
}

TEST(AutoScheduleCounters, SongAndLinkRunsAreKeptApart)
{
    auto scheduler = std::make_unique<clsAutoSchedule>();
    clsAutoSchedule& s = *scheduler;
    Access::UpdateRunCounters(s, Counted(kEntrySong, 4, 2, {}));
    // The category counts by its absolute value: -4 continues the run of 4, and the last category
    // stays 4.
    Access::UpdateRunCounters(s, Counted(kEntrySong, -4, 2, {}));
    EXPECT_EQ(Access::LastSongCategory(s), 4);
    EXPECT_EQ(Access::SongCategoryRun(s), 2);
    EXPECT_EQ(Access::SongTypeRun(s), 2);

    Access::UpdateRunCounters(s, Counted(kEntryLink, 7, 3, {}));
    EXPECT_EQ(Access::LastSongCategory(s), 4);
    EXPECT_EQ(Access::SongCategoryRun(s), 2);
    EXPECT_EQ(Access::LastLinkCategory(s), 7);
    EXPECT_EQ(Access::LinkCategoryRun(s), 1);
    EXPECT_EQ(Access::LastLinkType(s), 3);

    // The link in between did not break the song runs. Type 2 comes for the third time, so its run
    // is 3, while category 5 is new and its run starts again at 1.
    Access::UpdateRunCounters(s, Counted(kEntrySong, 5, 2, {}));
    EXPECT_EQ(Access::LastSongCategory(s), 5);
    EXPECT_EQ(Access::SongCategoryRun(s), 1);
    EXPECT_EQ(Access::SongTypeRun(s), 3);
    EXPECT_EQ(Access::LastLinkCategory(s), 7);

    // Category 0 never runs on.
    Access::UpdateRunCounters(s, Counted(kEntrySong, 0, 0, {}));
    // The repeat is what matters: one entry of a new category has a run of 1 anyway, and only a
    // second shows that 0 does not add up.
    Access::UpdateRunCounters(s, Counted(kEntrySong, 0, 0, {}));
    EXPECT_EQ(Access::SongCategoryRun(s), 1);

    Access::ClearRunCounters(s);
    for (const int32_t value :
         {Access::LastSongCategory(s), Access::LastSongType(s), Access::SongCategoryRun(s), Access::SongTypeRun(s),
          Access::LastLinkCategory(s), Access::LastLinkType(s), Access::LinkCategoryRun(s), Access::LinkTypeRun(s)})
        EXPECT_EQ(value, 0);
}

// ---- Tested items -------------------------------------------------------------------------------

TEST(AutoScheduleTestedItems, AFullListTakesFurtherFailuresInItsLastEntry)
{
    TestedItem item;
    // Failure n has code 1000 + n and details n and -n, so each value found later tells which call
    // it came from.
    for (int n = 1; n <= 33; ++n)
        Access::AddTestFailure(item, 0, RuleCode(1000 + n), n % 4, 1 << (n % 20), n, -n);
    EXPECT_EQ(item.BrokenCount[0], 32);
    EXPECT_EQ(item.BrokenCount[1], 0);
    for (int n = 1; n <= 31; ++n)
        EXPECT_EQ(item.Record.Broken[0][size_t(n - 1)].BrokenCode, 1000 + n);
    // Index 31 first took failure 32 with code 1032; failure 33 then overwrote it and the count
    // stayed at 32.
    EXPECT_EQ(item.Record.Broken[0][31].BrokenCode, 1033);
    EXPECT_EQ(item.Record.Broken[0][31].BrokenDetail2, -33);
    // LastDetail and OnFail follow the latest failure even when the list is full: 33, and 33 % 4 =
    // 1.
    EXPECT_EQ(item.LastDetail, 33);
    EXPECT_EQ(item.OnFail, 33 % 4);
    EXPECT_TRUE(item.FailureRecorded);
}

TEST(AutoScheduleTestedItems, RulesAndGuidesInterleaveInTheRecord)
{
    TestedItem item;
    // The guide is recorded before the rule, so the offsets read below depend on the list and not
    // on the order of the calls.
    Access::AddTestFailure(item, 1, 2112, ofLeaveAtTop, srItemTooRecent, 0, 55);
    Access::AddTestFailure(item, 0, 2001, ofNormalThrow, srHourRestriction, 0, 0);
    const QByteArray bytes = item.Record.Encode();
    // Read back from the file layout: rule 1 at 32, guide 1 at 34; their second details at 416, 420.
    const auto int16At = [&](int offset) { return qFromLittleEndian<int16_t>(bytes.constData() + offset); };
    const auto int32At = [&](int offset) { return qFromLittleEndian<int32_t>(bytes.constData() + offset); };
    EXPECT_EQ(int16At(32), 2001);
    EXPECT_EQ(int16At(34), 2112);
    EXPECT_EQ(int32At(420), 55);
    // Reasons add up as flags over both lists, whereas OnFail is that of the last call, here the
    // rule's.
    EXPECT_EQ(item.SkipReasons, srItemTooRecent | srHourRestriction);
    EXPECT_EQ(item.OnFail, ofNormalThrow);
}

TEST(AutoScheduleTestedItems, ALinkTypeFollowRefusalCarriesThatReasonAlone)
{
    TestedItem item;
    Access::AddTestFailure(item, 0, 1041, ofLeaveAtTop, srLinkTypeFollow, 0, 0);
    // 0x8000 is 32768, one more than a signed 16-bit number can hold, so the reasons need a wider
    // type to stay positive.
    EXPECT_EQ(item.SkipReasons, 0x8000);
    const QString text = Sonavel_LogFiles::DescribeSkipReasons(item.SkipReasons, item.LastDetail);
    // Checked first because two empty texts would pass the next comparison as well.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text, Sonavel_LogFiles::DescribeSkipReasons(SkipReasons::LinkTypeFollow, 0));
    EXPECT_FALSE(text.contains("\r\n\r\n"));
}

TEST(AutoScheduleTestedItems, TheWalkClearsWhatEachStageNeeds)
{
    TestedItem item;
    item.ItemNumber = 9;
    item.TitleNumber = 4;
    item.Gender = 2;
    item.Styles = "Y";
    item.Characteristic = {11, 0, 0, 0, 0};
    Access::AddTestFailure(item, 1, 2112, ofRandomThrow, srItemTooRecent, 3, 4);
    // Makes the record differ from a new one outside its broken entries too, so the comparison
    // with TILRecord() covers more than the lists.
    item.Record.SlotSeconds = 60;

    item.ClearForCandidate();
    EXPECT_EQ(item.BrokenCount, (std::array<int16_t, 2>{}));
    EXPECT_TRUE(item.Record == TILRecord());
    EXPECT_FALSE(item.FailureRecorded);
    EXPECT_EQ(item.TitleNumber, 0);
    // What accumulates over the candidates of a level stays.
    EXPECT_EQ(item.SkipReasons, srItemTooRecent);
    EXPECT_EQ(item.LastDetail, 3);
    EXPECT_EQ(item.Gender, 2);

    // A new level drops the reasons, the detail and the throw that the candidates of the level
    // before had gathered.
    item.ClearForLevel();
    EXPECT_EQ(item.SkipReasons, 0);
    EXPECT_EQ(item.LastDetail, 0);
    EXPECT_EQ(item.OnFail, 0);

    // The widest of the three clears also drops what came from a card; the styles go back to 64
    // blanks, not to an empty text. ItemNumber outlives all three.
    item.ClearForWalk();
    EXPECT_EQ(item.Gender, 0);
    EXPECT_EQ(item.Styles, QString(64, ' '));
    EXPECT_EQ(item.Characteristic, (std::array<int16_t, 5>{}));
    EXPECT_EQ(item.ItemNumber, 9);
}

} // namespace
