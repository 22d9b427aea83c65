// The readers of the tested-items, items-not-scheduling and assignment grid usage reports, on a
// generated station with files and rows of each test's own.

#include "tests/support/ScheduleCheck.h"
#include "tests/support/TestEnvironment.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/reports/ChooserReports.h"
#include "app/scheduling/TILRecord.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ChooserReports;

namespace {

// 1 March 2021, a Monday.
int32_t Monday()
{
    // Days are counted from 30 December 1899, the zero of OLE Automation dates, which makes this
    // day 44256.
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1)));
}

// Every test gets a newly generated station, so tests may delete or rewrite rows freely. The seed
// and sizes are fixed, and item numbers are looked up by query instead of being written into the
// tests.
class ChooserReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stationgen::StationOptions o;
        o.DatabasePath = testsupport::TestPath(QStringLiteral("station.mdb"));
        o.Songs = 60;
        o.Links = 12;
        o.SongCategories = 4;
        o.LinkCategories = 3;
        o.SongSlotsPerHour = 4;
        o.LinkSlotsPerHour = 2;
        o.Seed = 3;
        o.FirstDay = Monday();
        // Kept because WriteTested derives the place of a day's file from the database path.
        options = o;
        stationgen::GenerateStation(o);
        // Db() dereferences this pointer without a check. A fatal failure in SetUp keeps the test
        // body from running at all.
        ASSERT_NE(ProgramDatabase(), nullptr);
    }
    // The database is global state, so it is let go here and the next test does not begin with
    // this station.
    void TearDown() override { SetProgramDatabase(nullptr); }

    jet::Database& Db() { return *ProgramDatabase()->SVDatabase; }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().Execute(sql, values); }
    // Returns the first column of the first row. A missing row and a NULL both come back as a null
    // string, so callers cannot tell them apart.
    QString Text(const QString& sql, const QVariantList& values = {})
    {
        jet::Statement s = Db().Prepare(sql);
        s.BindAll(values);
        return s.Step() && !s.ColumnIsNull(0) ? s.ColumnText(0) : QString();
    }
    // Text that is empty or not a number converts to 0, so a query without a result reads as 0.
    int32_t Number(const QString& sql, const QVariantList& values = {}) { return Text(sql, values).toInt(); }

    // The day's tested-item file, holding the records and then `tail` bytes more.
    void WriteTested(int32_t day, const std::vector<TILRecord>& records, const QByteArray& tail = {})
    {
        const QString path = schedulecheck::DayLogPath(options.DatabasePath, day, QStringLiteral("TIL"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Truncating means a second call for the same day replaces the file instead of adding to
        // it. A failed assertion leaves this helper but not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The records lie one after another with nothing before or between them, so a record's
        // number is its position counted from 1.
        for (const TILRecord& r : records)
            file.write(r.Encode());
        file.write(tail);
    }

    // Each pair in `broken` is a list counted from 0 and an entry counted from 1, so {1, 32} fills
    // Broken[1][31]. The entry must be at least 1, since 0 would wrap around to a huge index.
    static TILRecord Record(int32_t kind, int32_t item, float seconds, const std::vector<std::pair<int, int>>& broken)
    {
        TILRecord r;
        r.ItemKind = kind;
        r.ItemNumber = item;
        r.SlotSeconds = seconds;
        for (auto [list, entry] : broken) {
            // The same code goes into either list, so a difference in the reported reason can come
            // only from the list.
            r.Broken[size_t(list)][size_t(entry - 1)].BrokenCode = static_cast<RuleCode>(2011);
            r.Broken[size_t(list)][size_t(entry - 1)].BrokenDetail1 = 1;
        }
        return r;
    }

    stationgen::StationOptions options;
};

// Keeps the order of the rows, so comparing the keys checks the sorting as well as the content.
QStringList Keys(const TestedItemsResult& result)
{
    QStringList keys;
    for (const TestedItemRow& row : result.Rows)
        keys << row.Key();
    return keys;
}

TEST_F(ChooserReportsTest, TestedItemsListEachBrokenEntryOfTheChosenItems)
{
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    const int32_t other = Number("SELECT max(ItemNumber) FROM Songs");
    const int32_t link = Number("SELECT min(ItemNumber) FROM Links");
    // A case below asks for this song's number as a link and expects nothing, which holds only
    // while no link shares the number.
    ASSERT_EQ(Number("SELECT count(*) FROM Links WHERE ItemNumber = ?", {other}), 0);
    const int32_t day = Monday();
    // Kind 7 is reported as a song and kind 3 as a link. The third record has item number 0 and
    // must give no row, yet it still counts: the record after it is number 4.
    WriteTested(day, {Record(7, song, 3600, {{0, 3}, {0, 7}, {1, 1}}), Record(3, link, 3723.5f, {{0, 2}}),
                      Record(7, 0, 60, {{0, 1}}), Record(7, other, 7200, {{1, 32}})});
    // The day between gets no file, so the range of three days has a gap.
    WriteTested(day + 2, {Record(7, song, 100, {{0, 5}})});

    struct Case {
        const char* name;
        bool links;
        int32_t item;
        int32_t lastDay;
        QStringList keys;
    };
    const QString d = QString::number(day);
    const QString d2 = QString::number(day + 2);
    // A key is "f", the day, the record's number, the list and the entry, joined by hyphens: entry
    // 32 of list 1 in the fourth record on day 44256 gives "f44256-4-1-32". Item 0 asks for every
    // item of the kind, while a negative number matches none. Both ends of the day range are
    // included.
    const Case cases[] = {
        {"every song, one day",
         false,
         0,
         day,
         {"f" + d + "-1-0-3", "f" + d + "-1-0-7", "f" + d + "-1-1-1", "f" + d + "-4-1-32"}},
        {"one song over three days (one without a file)",
         false,
         song,
         day + 2,
         {"f" + d + "-1-0-3", "f" + d + "-1-0-7", "f" + d + "-1-1-1", "f" + d2 + "-1-0-5"}},
        {"links only", true, 0, day, {"f" + d + "-2-0-2"}},
        {"a song number as a link", true, other, day, {}},
        {"a negative number", false, -1, day, {}},
        {"an item that was never tested", false, 999999, day + 2, {}},
    };
    for (const Case& c : cases) {
        const TestedItemsResult result = CollectTestedItems(day, c.lastDay, c.links, c.item);
        EXPECT_EQ(Keys(result), c.keys) << c.name;
        // A day without a file is not an unread day; it just adds no rows.
        EXPECT_TRUE(result.UnreadDays.empty()) << c.name;
    }

    const TestedItemsResult all = CollectTestedItems(day, day, false, 0);
    ASSERT_EQ(all.Rows.size(), 4u);
    const TestedItemRow& first = all.Rows.front();
    EXPECT_EQ(first.ItemNumber, song);
    EXPECT_EQ(first.SlotSeconds, 3600.0f);
    EXPECT_EQ(first.Title, Text("SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber "
                                "WHERE s.ItemNumber = ?",
                                {song}));
    QString description;
    int32_t flags = 0;
    int32_t help = 0;
    // Row 0 comes from list 0, whose entries are rules. The three output arguments are required by
    // the call, but just the returned name is compared.
    EXPECT_EQ(first.Reason, "Rule: " + Sonavel_FN::GetRuleName(2011, description, flags, help));
    // Row 2 has the key ending in "-1-1-1": it comes from list 1, and its reason is introduced as
    // a guide although the code is again 2011.
    EXPECT_TRUE(all.Rows[2].Reason.startsWith("Guide: "));
    const TestedItemsResult links = CollectTestedItems(day, day, true, 0);
    ASSERT_EQ(links.Rows.size(), 1u);
    // A link carries its title in its own row, whereas a song's title is reached through its
    // TitleNumber.
    EXPECT_EQ(links.Rows[0].Title, Text("SELECT ItemTitle FROM Links WHERE ItemNumber = ?", {link}));
}

TEST_F(ChooserReportsTest, TestedItemsTitleIsUnknownWhenTheItemOrItsTitleIsMissing)
{
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    // Leaves the song in place but without its title row. The other two records name a song and a
    // link that do not exist, so both ways of losing a title are covered.
    Exec("DELETE FROM SongTitles WHERE TitleNumber = (SELECT TitleNumber FROM Songs WHERE ItemNumber = ?)", {song});
    WriteTested(Monday(),
                {Record(7, song, 0, {{0, 1}}), Record(7, 7777777, 0, {{0, 1}}), Record(3, 7777777, 0, {{0, 1}})});
    const TestedItemsResult songs = CollectTestedItems(Monday(), Monday(), false, 0);
    // Items without a title must still be listed, with a placeholder in place of the title.
    ASSERT_EQ(songs.Rows.size(), 2u);
    EXPECT_EQ(songs.Rows[0].Title, "<Unknown>");
    EXPECT_EQ(songs.Rows[1].Title, "<Unknown>");
    const TestedItemsResult links = CollectTestedItems(Monday(), Monday(), true, 0);
    ASSERT_EQ(links.Rows.size(), 1u);
    EXPECT_EQ(links.Rows[0].Title, "<Unknown>");
}

TEST_F(ChooserReportsTest, TestedItemsFileCutShortIsReadToItsLastWholeRecord)
{
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    // A second record cut short, and a file of garbage shorter than one record the next day.
    TILRecord second = Record(7, song, 60, {{0, 1}});
    // The 300 bytes here and the 500 on the next day must stay below the length of an encoded
    // record, or the reader would find one more whole record in them.
    WriteTested(Monday(), {Record(7, song, 0, {{0, 4}})}, second.Encode().left(300));
    WriteTested(Monday() + 1, {}, QByteArray(500, '\xff'));
    const TestedItemsResult result = CollectTestedItems(Monday(), Monday() + 1, false, 0);
    EXPECT_EQ(Keys(result), QStringList{"f" + QString::number(Monday()) + "-1-0-4"});
    // A remainder too short for a record is passed over without reporting the day as unread.
    EXPECT_TRUE(result.UnreadDays.empty());
}

TEST_F(ChooserReportsTest, TestedItemsDayThatCannotBeReadIsNamed)
{
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    WriteTested(Monday(), {Record(7, song, 0, {{0, 4}})});
    // A folder where the second day's file belongs cannot be opened as a file.
    QDir().mkpath(schedulecheck::DayLogPath(options.DatabasePath, Monday() + 1, QStringLiteral("TIL")));
    // A good file after the unreadable day shows that reading goes on with the days that follow.
    WriteTested(Monday() + 2, {Record(7, song, 0, {{0, 5}})});
    const TestedItemsResult result = CollectTestedItems(Monday(), Monday() + 2, false, 0);
    EXPECT_EQ(result.Rows.size(), 2u);
    // The unread day is given as its day number, so a caller can name it.
    EXPECT_EQ(result.UnreadDays, std::vector<int32_t>{Monday() + 1});
}

TEST_F(ChooserReportsTest, TestedItemsManyRecordsAreNumberedAcrossReads)
{
    const int32_t song = Number("SELECT min(ItemNumber) FROM Songs");
    // The first 4999 records have item 0 and nothing broken, so the last one alone gives a row.
    // Its number must come out as 5000, which fails if the count starts again partway through the
    // file.
    std::vector<TILRecord> records(5000, Record(7, 0, 0, {}));
    records.back() = Record(7, song, 0, {{1, 2}});
    WriteTested(Monday(), records);
    EXPECT_EQ(Keys(CollectTestedItems(Monday(), Monday(), false, song)),
              QStringList{"f" + QString::number(Monday()) + "-5000-1-2"});
}

TEST_F(ChooserReportsTest, SecondsValueTextShowsAFractionOnlyWhenThereIsOne)
{
    EXPECT_EQ(SecondsValueText(3600), "3600");
    // 3723.5 has an exact float value, so the text has no rounding digits to hide.
    EXPECT_EQ(SecondsValueText(3723.5f), "3723.5");
    EXPECT_EQ(SecondsValueText(0), "0");
}

TEST_F(ChooserReportsTest, ItemsNotSchedulingFilterByCategoryAndOrder)
{
    // Clearing both decks first makes the counts set below the only ones. The empty results that
    // follow show that items with a count of 0 are not listed.
    Exec("UPDATE SongDeck SET CurTimesTested = 0");
    Exec("UPDATE LinkDeck SET CurTimesTested = 0");
    EXPECT_TRUE(CollectItemsNotScheduling(false, 0, false).empty());
    EXPECT_TRUE(CollectItemsNotScheduling(true, 0, false).empty());

    // One tested song in each of categories 3, 1 and 2 (in that order of numbers), and two links.
    std::vector<int32_t> songs;
    for (int category : {3, 1, 2}) {
        // The join picks a song that has a deck row, so that the update below has a row to change.
        const int32_t n = Number("SELECT min(s.ItemNumber) FROM Songs s JOIN SongDeck d ON d.ItemNumber = s.ItemNumber "
                                 "WHERE s.Category = ?",
                                 {category});
        // Number gives 0 when the category has no such song, and the cases below would then
        // compare against a false item.
        ASSERT_GT(n, 0) << category;
        // The count follows the category: 30, 10 and 20 for categories 3, 1 and 2. The 30 is
        // checked again further down.
        Exec("UPDATE SongDeck SET CurTimesTested = ? WHERE ItemNumber = ?", {category * 10, n});
        songs.push_back(n);
    }
    const int32_t link = Number("SELECT min(ItemNumber) FROM LinkDeck");
    Exec("UPDATE LinkDeck SET CurTimesTested = 4 WHERE ItemNumber = ?", {link});

    auto numbers = [](const std::vector<ItemNotSchedulingRow>& rows) {
        std::vector<int32_t> n;
        n.reserve(rows.size());
        for (const ItemNotSchedulingRow& r : rows)
            n.push_back(r.ItemNumber);
        return n;
    };
    struct Case {
        const char* name;
        int32_t category;
        bool exclude;
        std::vector<int32_t> items;
    };
    // songs holds the picks for categories 3, 1 and 2, so category order reads songs[1], songs[2],
    // songs[0]. A category of 0 or below means every category, and the exclude flag matters only
    // with a positive one.
    const Case cases[] = {
        {"all categories, by category number", 0, false, {songs[1], songs[2], songs[0]}},
        {"all categories with except has no effect", 0, true, {songs[1], songs[2], songs[0]}},
        {"only category 3", 3, false, {songs[0]}},
        {"every category but 3", 3, true, {songs[1], songs[2]}},
        {"a category without tested songs", 4, false, {}},
        {"a negative category is every category", -2, false, {songs[1], songs[2], songs[0]}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers(CollectItemsNotScheduling(false, c.category, c.exclude)), c.items) << c.name;

    const std::vector<ItemNotSchedulingRow> rows = CollectItemsNotScheduling(false, 3, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].TimesTested, 30);
    // The caller tells Key whether the row is a link, and the prefix becomes "l" or "s"
    // accordingly, so a song and a link with equal numbers have different keys.
    EXPECT_EQ(rows[0].Key(false), "s" + QString::number(songs[0]));
    EXPECT_EQ(rows[0].Category, Text("SELECT Description FROM SongCategories WHERE ItemNumber = 3"));
    EXPECT_FALSE(rows[0].Artist.isEmpty());

    const std::vector<ItemNotSchedulingRow> links = CollectItemsNotScheduling(true, 0, false);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].ItemNumber, link);
    // Links are listed with no artist.
    EXPECT_TRUE(links[0].Artist.isEmpty());
    EXPECT_EQ(links[0].Key(true), "l" + QString::number(link));
}

TEST_F(ChooserReportsTest, ItemsNotSchedulingKeepItemsWithoutTitleArtistOrCategoryName)
{
    Exec("UPDATE SongDeck SET CurTimesTested = 0");
    const int32_t song = Number("SELECT min(ItemNumber) FROM SongDeck");
    Exec("UPDATE SongDeck SET CurTimesTested = 2 WHERE ItemNumber = ?", {song});
    // Both numbers are meant to match no title or artist row. The song has to survive those failed
    // lookups instead of dropping out of the result.
    Exec("UPDATE Songs SET TitleNumber = 0, ArtistNumber1 = 987654 WHERE ItemNumber = ?", {song});
    Exec("UPDATE SongCategories SET Description = '' WHERE ItemNumber = (SELECT Category FROM Songs WHERE ItemNumber = "
         "?)",
         {song});
    const std::vector<ItemNotSchedulingRow> rows = CollectItemsNotScheduling(false, 0, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Title, "");
    EXPECT_EQ(rows[0].Artist, "");
    // A missing title or artist stays blank, but an empty category description is replaced by a
    // placeholder. It is written in lower case here, unlike the "<Unknown>" title of the tested
    // items.
    EXPECT_EQ(rows[0].Category, "<unknown>");
}

TEST_F(ChooserReportsTest, AssignmentGridsShowTheGridOfEachDayAndTheClockOfEachHour)
{
    Exec("UPDATE Clocks SET Notes = 'Standard hour' WHERE Reference = 'STD'");
    // With no notes this clock has no name of its own, which sets up the check of the reference
    // shown instead.
    Exec("UPDATE Clocks SET Notes = NULL WHERE Reference = 'FIXED'");
    const int32_t day = Monday();

    // One day, 10:30 to 14:10, with hours.
    std::vector<AssignmentGridRow> rows = CollectAssignmentGrids(day, 10.5f * 3600, day, 14 * 3600 + 600, true);
    // One row for the day's grid and one for each hour touched: 37800 seconds falls in hour 10 and
    // 51000 in hour 14, so 1 + 5 rows. Hours covered in part count in full.
    ASSERT_EQ(rows.size(), 6u);
    // Hour -1 marks the row that shows the day's grid; the clock rows after it hold 0 to 23.
    EXPECT_EQ(rows[0].Hour, -1);
    EXPECT_EQ(rows[0].Reference, "main");
    EXPECT_EQ(rows[0].Name, "Generated week - Week 1");
    QList<int> hours;
    for (size_t i = 1; i < rows.size(); ++i)
        hours << rows[i].Hour;
    EXPECT_EQ(hours, (QList<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(rows[1].Reference, "STD");
    EXPECT_EQ(rows[1].Name, "Standard hour");
    // Row 3 is hour 12, because row 0 is the grid and row 1 is hour 10.
    EXPECT_EQ(rows[3].Reference, "FIXED");
    EXPECT_EQ(rows[3].Name, "FIXED"); // a clock without a name shows its reference

    // The editor's range: whole days, no hours.
    rows = CollectAssignmentGrids(day, 0, day + 6, 86399.99f, false);
    // The last day is included and each day gives its grid row alone, in date order.
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].Day, day + int32_t(i));

    // Two days with hours: the first from hour 22, the second to hour 1.
    rows = CollectAssignmentGrids(day, 22 * 3600, day + 1, 3600, true);
    // The first day gives its grid row and hours 22 and 23, the second its grid row and hours 0
    // and 1. An end of exactly 3600 seconds still takes in hour 1.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3].Hour, -1);
    EXPECT_EQ(rows[4].Hour, 0);
    EXPECT_EQ(rows[5].Hour, 1);
}

TEST_F(ChooserReportsTest, AssignmentGridsDayWithoutAGridShowsNothingOfTheDayBefore)
{
    // A dated grid for the first day only; no default grid.
    Exec("UPDATE ClockAssignments SET StartDate = ?, EndDate = ? WHERE Reference = 'main'",
         {double(Monday()), double(Monday())});
    // The default now names a grid that does not exist, so the second day has nothing to fall back
    // on.
    Exec("UPDATE Settings SET Value = 'missing' WHERE Item = 'Schedule.DefaultAssignmentGrid'");
    const std::vector<AssignmentGridRow> rows = CollectAssignmentGrids(Monday(), 0, Monday() + 1, 3599, true);
    // The first day gives 1 + 24 rows. The second gives its grid row and hour 0, since 3599
    // seconds ends inside that hour: 27 in all, with the second day starting at index 25.
    ASSERT_EQ(rows.size(), 27u);
    EXPECT_TRUE(rows[0].HasGrid);
    EXPECT_EQ(rows[0].Reference, "main");
    const AssignmentGridRow& second = rows[25];
    EXPECT_EQ(second.Day, Monday() + 1);
    EXPECT_EQ(second.Hour, -1);
    // The row is kept for a day without a grid; HasGrid tells it apart, and its texts must be
    // empty instead of repeating "main".
    EXPECT_FALSE(second.HasGrid);
    EXPECT_EQ(second.Reference, "");
    EXPECT_EQ(second.Name, "");
    EXPECT_EQ(rows[26].Hour, 0);
    EXPECT_EQ(rows[26].Reference, "");
}

} // namespace
