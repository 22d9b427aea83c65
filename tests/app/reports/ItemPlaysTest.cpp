// The item plays report on a generated station with history rows of its own: the plays inside
// the range, the first and last play of all, the category choices and the list it fills.

#include "tests/app/reports/ReportsTestSupport.h"

#include "app/reports/ItemPlays.h"
#include "platform/vbrt/Format.h"
#include "tests/support/WindowShots.h"

#include <QApplication>

#include <QHeaderView>
#include <QTreeView>

#include <map>

using namespace reportstest;

namespace {

// Dates here are doubles counting days, so a second is about 0.0000116. That is far above the 1e-9
// tolerance used below, which lets the tests tell neighbouring seconds apart.
constexpr double kSecond = 1.0 / 86400.0;

// Starts each test from a generated station whose history tables are empty, so every play that a
// report counts was put there by the test through Play. The range is shared by Collect and by the
// windows, which keeps the collected figures and the listed ones comparable.
class ItemPlaysReport : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        Generate(QStringLiteral("plays"));
        // History goes only after Generate, because the tables do not exist before the station
        // does.
        Exec("DELETE FROM SongHistory");
        Exec("DELETE FROM LinkHistory");
        day = FirstDay();
        // The range runs from 06:00 on the first day to 18:00 on the next, 36 hours or 1.5 in date
        // units. It crosses midnight, so a filter that looked at the day or at the time alone
        // would fail.
        start = {day, 6 * 3600};
        end = {day + 1, 18 * 3600};
    }
    // Adds one history row for the item. The table name is put into the text because SQL
    // parameters can carry values but not names; the item and the time are bound to the two
    // question marks in that order.
    void Play(const char* table, int32_t item, double when)
    {
        Exec(QStringLiteral(
                 "INSERT INTO %1 (ItemNumber, Scheduled, Reference, Category, ExtraInfo) VALUES (?, ?, 0, 0, 0)")
                 .arg(QString::fromLatin1(table)),
             {item, when});
    }
    // Runs the collection without a window and keys the result by item number. A second entry for
    // an item would replace the first, so the sizes checked below count distinct items. Category 0
    // stands for all categories.
    std::map<int32_t, reports::ItemPlays> Collect(bool links = false, int32_t category = 0, bool exclude = false)
    {
        std::map<int32_t, reports::ItemPlays> byItem;
        for (const reports::ItemPlays& item : reports::CollectItemPlays({start, end, links, category, exclude}))
            byItem[item.itemNumber] = item;
        return byItem;
    }

    int32_t day = 0;
    GeneralFunctions::DateTimePair start;
    GeneralFunctions::DateTimePair end;
};

} // namespace

TEST_F(ItemPlaysReport, CountsThePlaysInsideTheRangeAndTheFirstAndLastOfAll)
{
    const double from = GeneralFunctions::DayTimeToDate(start);
    const double to = GeneralFunctions::DayTimeToDate(end);
    // The four items are neighbours counted up from the lowest song number. The test needs all
    // four to exist as songs, and it later relies on their order in the list.
    const int32_t first = static_cast<int32_t>(Number("SELECT MIN(ItemNumber) FROM Songs"));
    const int32_t outside = first + 1;
    const int32_t edges = first + 2;
    const int32_t never = first + 3;
    // Inside twice and once before the range.
    Play("SongHistory", first, from + 0.25);
    // The range starts at 06:00, so the two inside plays fall at 12:00 and 18:00 of the first day.
    // The third, three days earlier, must not be counted but must become the first play.
    Play("SongHistory", first, from + 0.5);
    Play("SongHistory", first, from - 3);
    // Only outside: before and after.
    Play("SongHistory", outside, from - 1);
    Play("SongHistory", outside, to + 1);
    // At the start and the end second, and one second beyond each.
    Play("SongHistory", edges, from);
    // Both ends belong to the range: the plays at exactly from and to give this item its count of
    // 2.
    Play("SongHistory", edges, to);
    Play("SongHistory", edges, from - kSecond);
    // A second past the end is no longer counted, yet it still becomes the last play, since first
    // and last look at the whole history.
    Play("SongHistory", edges, to + kSecond);

    std::map<int32_t, reports::ItemPlays> plays = Collect();
    // Songs without a single play are reported too, so there is one entry for each row of Songs.
    EXPECT_EQ(plays.size(), size_t(Number("SELECT COUNT(*) FROM Songs")));
    struct Expected {
        int32_t item;
        int32_t plays;
        double first;
        double last;
    };
    // The dates come from all plays and the count only from those in the range, so the item played
    // outside has 0 plays but two dates. An item that was never played has 0 for both dates.
    for (const Expected& e : std::vector<Expected>{{first, 2, from - 3, from + 0.5},
                                                   {outside, 0, from - 1, to + 1},
                                                   {edges, 2, from - kSecond, to + kSecond},
                                                   {never, 0, 0, 0}}) {
        const reports::ItemPlays& p = plays[e.item];
        EXPECT_EQ(p.plays, e.plays) << e.item;
        // The tolerance of 1e-9 days is less than a tenth of a millisecond; it absorbs rounding in
        // the stored doubles and nothing more.
        EXPECT_NEAR(p.firstPlay, e.first, 1e-9) << e.item;
        EXPECT_NEAR(p.lastPlay, e.last, 1e-9) << e.item;
    }

    // The list: an item played only outside shows no count or dates but sorts by its plays.
    frmReportResults window;
    // The report call takes no dates, so the range has to be set on the window before it runs.
    window.SetRange(start, end);
    ASSERT_TRUE(window.RunItemPlaysReport(false, 0, false));
    window.show();
    QApplication::processEvents();
    testsupport::SaveWindowShot(window, QStringLiteral("frmReportResults-itemplays"));
    QStandardItemModel& model = *window.ListModel();
    EXPECT_EQ(Headings(model),
              (QStringList{"Item #", "Title", "Artist", "Category", "# Plays", "First Played", "Last Played"}));
    // Looks the row up by its displayed item number and gives -1 when no row shows it.
    const int row = [&] {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, 0).data().toString() == QString::number(outside))
                return r;
        return -1;
    }();
    // Stops the test here if the item was not found, since the checks below would otherwise read a
    // row of -1 and its neighbour.
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.index(row, 4).data().toString(), QString());
    EXPECT_EQ(model.index(row, 5).data().toString(), QString());
    // The cell looks empty, but its sort role still carries the real first play, so sorting by
    // date places the row properly.
    EXPECT_NEAR(model.index(row, 5).data(reports::SortValueRole).toDouble(), from - 1, 1e-9);
    // Rows are added in item number order and this item is one below the other, so its row lies
    // directly above.
    const int firstRow = row - 1;
    EXPECT_EQ(model.index(firstRow, 4).data().toString(), "2");
    EXPECT_EQ(model.index(firstRow, 5).data().toString(), vbrt::FormatDate(from - 3, "ddddd hh:nn"));
    EXPECT_EQ(model.index(firstRow, 6).data().toString(), vbrt::FormatDate(from + 0.5, "ddddd hh:nn"));
    // The row leads to the card of its own song, identified by item number and not by the row's
    // position.
    EXPECT_EQ(window.ListRowTarget(firstRow).kind, reports::RowTarget::Kind::SongCard);
    EXPECT_EQ(window.ListRowTarget(firstRow).number, first);
    EXPECT_EQ(window.StretchColumn(), 1);
    EXPECT_EQ(window.Description(), QStringLiteral("For ") + vbrt::FormatDate(day, "dddddd") + " 06:00 to " +
                                        vbrt::FormatDate(day + 1, "dddddd") + " 18:00 for all categories");
}

TEST_F(ItemPlaysReport, CategoriesAreKeptOrLeftOut)
{
    // One song without a category.
    const int32_t uncategorised = static_cast<int32_t>(Number("SELECT MAX(ItemNumber) FROM Songs"));
    // The change comes before the counts below, so they are right even if this song was in
    // category 2 until now.
    Exec("UPDATE Songs SET Category = NULL WHERE ItemNumber = ?", {uncategorised});
    const qint64 all = Number("SELECT COUNT(*) FROM Songs");
    const qint64 ofTwo = Number("SELECT COUNT(*) FROM Songs WHERE Category = 2");
    // With no song in category 2, the case that keeps only that category would expect nothing and
    // prove nothing.
    ASSERT_GT(ofTwo, 0);
    struct Case {
        const char* name;
        int32_t category;
        bool exclude;
        qint64 rows;
        bool hasUncategorised;
    };
    // Leaving out category 2 also drops the song without a category, hence the extra 1: with 120
    // songs and 30 of them in category 2, 89 rows remain. This is how SQL compares NULL, which is
    // neither equal nor unequal to 2. With category 0 the exclude flag changes nothing.
    for (const Case& c : std::vector<Case>{{"all", 0, false, all, true},
                                           {"all, exclude ignored", 0, true, all, true},
                                           {"only category 2", 2, false, ofTwo, false},
                                           {"all but category 2", 2, true, all - ofTwo - 1, false}}) {
        const std::map<int32_t, reports::ItemPlays> plays = Collect(false, c.category, c.exclude);
        EXPECT_EQ(qint64(plays.size()), c.rows) << c.name;
        // Asks with count because it only looks; the subscript operator would add a missing item
        // and cannot be used on a const map.
        EXPECT_EQ(plays.count(uncategorised) == 1, c.hasUncategorised) << c.name;
    }
    frmReportResults window;
    window.SetRange(start, end);
    window.RunItemPlaysReport(false, 2, true);
    const QString name = ProgramDatabase()->SongCategory(2).Description;
    EXPECT_TRUE(window.Description().endsWith(" for " + name)) << window.Description();
}

TEST_F(ItemPlaysReport, TitlesAndArtistsOfSongsAndLinks)
{
    const int32_t song = static_cast<int32_t>(Number("SELECT MIN(ItemNumber) FROM Songs"));
    // Neither number is expected to lead to a title or an artist, so both texts must come back
    // empty.
    Exec("UPDATE Songs SET TitleNumber = 0, ArtistNumber1 = 999999 WHERE ItemNumber = ?", {song});
    const int32_t other = static_cast<int32_t>(Number("SELECT MAX(ItemNumber) FROM Songs"));
    // Despite its name this holds a count: how many title rows belong to the other song. The value
    // 1 expected below proves that the song has a title, so an empty one in the report would be
    // the report's doing.
    const QString title = QString::number(
        Number("SELECT COUNT(*) FROM SongTitles t JOIN Songs s ON s.TitleNumber = t.TitleNumber WHERE s.ItemNumber = ?",
               {other}));
    std::map<int32_t, reports::ItemPlays> plays = Collect();
    EXPECT_EQ(plays[song].title, QString());
    EXPECT_EQ(plays[song].artist, QString());
    EXPECT_EQ(title, "1");
    EXPECT_FALSE(plays[other].title.isEmpty());
    EXPECT_FALSE(plays[other].artist.isEmpty());

    // Links: the Artist column is hidden and empty; the rows open link cards.
    frmReportResults window;
    window.SetRange(start, end);
    ASSERT_TRUE(window.RunItemPlaysReport(true, 0, false));
    EXPECT_EQ(window.ListModel()->rowCount(), Number("SELECT COUNT(*) FROM Links"));
    // Column 2 is hidden and not removed, so the column numbers are the same for songs and links.
    EXPECT_TRUE(window.ListView()->isColumnHidden(2));
    EXPECT_EQ(window.ListModel()->index(0, 2).data().toString(), QString());
    EXPECT_FALSE(window.ListModel()->index(0, 1).data().toString().isEmpty());
    EXPECT_EQ(window.ListRowTarget(0).kind, reports::RowTarget::Kind::LinkCard);
    EXPECT_TRUE(window.LinkResults());
}

TEST_F(ItemPlaysReport, ItemNumbersSortAsNumbers)
{
    const int32_t song = static_cast<int32_t>(Number("SELECT MIN(ItemNumber) FROM Songs"));
    // As text, 1234567 would come before 2; as a number it is above the small numbers of the other
    // songs. Its place in the list therefore shows which way the rows were compared.
    Exec("UPDATE Songs SET ItemNumber = 1234567 WHERE ItemNumber = ?", {song});
    frmReportResults window;
    window.SetRange(start, end);
    ASSERT_TRUE(window.RunItemPlaysReport(false, 0, false));
    QStandardItemModel& model = *window.ListModel();
    // Added in item-number order; a click on Item # (the first column) sorts it descending.
    EXPECT_EQ(model.index(model.rowCount() - 1, 0).data().toString(), "1234567");
    // Sending the header's own signal takes the place of a mouse click, so the window need not be
    // shown.
    emit window.ListView()->header()->sectionClicked(0);
    EXPECT_EQ(model.index(0, 0).data().toString(), "1234567");
}

TEST_F(ItemPlaysReport, AnEmptyItemTableGivesAnEmptyList)
{
    // Only the links are removed, so the report must be run for links to meet an empty table.
    Exec("DELETE FROM Links");
    frmReportResults window;
    window.SetRange(start, end);
    EXPECT_FALSE(window.RunItemPlaysReport(true, 0, false));
    EXPECT_EQ(window.ListModel()->rowCount(), 0);
    // The headings are set up even without rows: all seven columns are there.
    EXPECT_EQ(window.ListModel()->columnCount(), 7);
    // Starts as true so that the false expected below can only have been written by CanPrint.
    bool canPrint = true;
    window.CanPrint(canPrint);
    EXPECT_FALSE(canPrint);
}
