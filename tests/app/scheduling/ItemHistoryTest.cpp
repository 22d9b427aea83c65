// The aggregation of an item's plays (calendar grid, summary, status texts), the reading of the
// history tables, and the History window that draws them.

#include "StationSupport.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/scheduling/ItemHistory.h"
#include "app/scheduling/ItemHistoryModel.h"
#include "app/scheduling/frmItemHistory.h"
#include "platform/vbrt/OleDate.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

using ItemHistory::Aggregate;
using ItemHistory::Play;

namespace {

// Gives the OLE Automation date the history tables store: the whole part counts days and the
// fraction is the time of day, so noon adds 0.5. Seconds stay at zero, so a minute of 59 means
// exactly :59:00.
double at(int year, int month, int day, int hour, int minute = 0)
{
    return vbrt::ToOleDate(QDate(year, month, day), QTime(hour, minute));
}

// Same day scale as the whole part of at(), which lets a test compare grid days with plays
// directly: at(2024, 3, 6, 12) equals dayOf(2024, 3, 6) + 0.5.
int32_t dayOf(int year, int month, int day)
{
    return vbrt::DateToOleDay(QDate(year, month, day));
}

// Takes a plain double, so a play made here has a time; a play without one has to be spelled out
// as Play{std::nullopt, ...}. The category matters only to the tests that pass it.
Play play(double scheduled, std::optional<int32_t> category = 1)
{
    return Play{scheduled, category};
}

// The default for today lies before every play used in this file, so only the tests that pass
// their own day depend on where today falls.
Aggregate build(const std::vector<Play>& plays, int32_t today = dayOf(2000, 1, 1))
{
    Aggregate aggregate;
    aggregate.Build(plays, today);
    return aggregate;
}

} // namespace

TEST(ItemHistoryAggregate, AveragesDivideTheSpanByTheIntervalsBetweenPlays)
{
    // Three plays ten days apart are ten days apart on average.
    const Aggregate three = build({play(at(2024, 3, 1, 10)), play(at(2024, 3, 11, 10)), play(at(2024, 3, 21, 10))});
    // 1 March to 21 March is 20 days or 480 hours, and three plays leave two intervals: 480 / 2 =
    // 240 and 20 / 2 = 10. The blank that ends each text is part of what is compared.
    EXPECT_EQ(three.TimeRangeText(), "Time Range : 20 days ");
    EXPECT_EQ(three.PlayCountText(), "Play Count : 3 ");
    EXPECT_EQ(three.AverageText(), "Average Interval : 240 hours (10 days) ");

    // Hours and days count boundaries: 23:50 to 00:10 is one hour and one day.
    const Aggregate boundary = build({play(at(2024, 3, 1, 23, 50)), play(at(2024, 3, 2, 0, 10))});
    // Only 20 minutes pass between the two plays, so a figure taken from elapsed time would come
    // out as 0 hours and 0 days. The unit stays plural for 1.
    EXPECT_EQ(boundary.TimeRangeText(), "Time Range : 1 days ");
    EXPECT_EQ(boundary.AverageText(), "Average Interval : 1 hours (1 days) ");

    // One play has no interval.
    const Aggregate one = build({play(at(2024, 3, 6, 10), 4)});
    // The span of a single play is a real 0, while its average would divide by zero intervals and
    // therefore reads n/a.
    EXPECT_EQ(one.TimeRangeText(), "Time Range : 0 days ");
    EXPECT_EQ(one.PlayCountText(), "Play Count : 1 ");
    EXPECT_EQ(one.AverageText(), "Average Interval : n/a ");
    // No name function is given here, and Summary still has to return its row. Its n/a carries
    // neither the label nor the closing blank that AverageText adds.
    const auto summary = one.Summary({});
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].AverageInterval, "n/a");
}

TEST(ItemHistoryAggregate, RoundedQuotientsKeepTwoDecimalsHalfToEven)
{
    // The exact halves show the rounding: 0.125 goes down to 0.12 and 0.375 up to 0.38, each to
    // the even digit, and 0.005 becomes 0.00, written as 0. Trailing zeros are dropped, so 21/2
    // reads 10.5 and not 10.50.
    const struct {
        int64_t numerator, denominator;
        const char* text;
    } cases[] = {
        {72, 1, "72"}, {21, 2, "10.5"},  {20, 3, "6.67"}, {1, 8, "0.12"},          {3, 8, "0.38"},
        {1, 200, "0"}, {3, 200, "0.02"}, {0, 5, "0"},     {1000000, 1, "1000000"}, {-21, 2, "-10.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemHistory::RoundedQuotientText(c.numerator, c.denominator), QString::fromLatin1(c.text))
            << c.numerator << "/" << c.denominator;
}

TEST(ItemHistoryAggregate, CalendarGridHasEightRowsPerWeekAndOneEmptyRow)
{
    // Wednesday 6 March 2024: one week from Monday 4 March.
    const Aggregate one = build({play(at(2024, 3, 6, 10))});
    // The grid is widened to whole weeks, from the Monday on or before the first play to the
    // Sunday on or after the last.
    EXPECT_EQ(one.FirstMonday(), dayOf(2024, 3, 4));
    EXPECT_EQ(one.LastSunday(), dayOf(2024, 3, 10));
    EXPECT_EQ(one.RowCount(), 10); // header, week header, seven days, one empty row
    // Row 0 is the column header, so the first week's header is row 1 and its days take rows 2 to
    // 8. DayOfRow has a value only on day rows.
    EXPECT_EQ(one.WeekOfHeaderRow(1), dayOf(2024, 3, 4));
    EXPECT_EQ(one.DayOfRow(2), dayOf(2024, 3, 4));
    EXPECT_EQ(one.DayOfRow(8), dayOf(2024, 3, 10));
    EXPECT_FALSE(one.DayOfRow(9)); // the empty last row
    EXPECT_FALSE(one.DayOfRow(0));
    // Column 0 holds the date, which puts hour h in column h + 1: the play at 10:00 is counted in
    // column 11.
    EXPECT_EQ(one.Cell(one.RowOfDay(dayOf(2024, 3, 6)), 11), 1);

    // A Sunday and the Monday after it span two weeks.
    const Aggregate two = build({play(at(2024, 3, 10, 0)), play(at(2024, 3, 11, 23))});
    // One header row, two weeks of eight rows and the empty row make 1 + 16 + 1 = 18.
    EXPECT_EQ(two.RowCount(), 18);
    // Sunday is row 8 and the Monday after it row 10, because the second week's header takes row
    // 9. Adding a day difference to a row number therefore goes wrong across a week's end.
    EXPECT_EQ(two.RowOfDay(dayOf(2024, 3, 10)), 8);
    EXPECT_EQ(two.WeekOfHeaderRow(9), dayOf(2024, 3, 11));
    EXPECT_EQ(two.RowOfDay(dayOf(2024, 3, 11)), 10);
    EXPECT_EQ(two.Cell(8, 1), 1);   // 00:00 in the first hour column
    EXPECT_EQ(two.Cell(10, 24), 1); // 23:00 in the last
    EXPECT_EQ(two.Cell(9, 1), 0);   // nothing counts on a week header row
}

TEST(ItemHistoryAggregate, PlaysCountPerHourAndPerValidCategory)
{
    // Four of these seven plays must stay out of the category figures: those with no category,
    // with 0 and with 33, and the one without a time, although its category 3 is otherwise
    // counted.
    const Aggregate a = build({
        play(at(2024, 3, 5, 14, 0), 3), play(at(2024, 3, 5, 14, 59), 3), play(at(2024, 3, 6, 9), std::nullopt),
        play(at(2024, 3, 6, 10), 0), play(at(2024, 3, 6, 11), 33), play(at(2024, 3, 7, 8), 7),
        Play{std::nullopt, 3}, // a row without a time counts, and goes nowhere else
    });
    EXPECT_EQ(a.PlayCount(), 7);
    // 14:00 and 14:59 share the cell of hour 14, column 15.
    EXPECT_EQ(a.Cell(a.RowOfDay(dayOf(2024, 3, 5)), 15), 2);
    // The play of category 33 still shows in the grid at 11:00; a category outside the range keeps
    // a play out of the summary only.
    EXPECT_EQ(a.Cell(a.RowOfDay(dayOf(2024, 3, 6)), 12), 1);
    // The statistics are indexed by the category number itself, with no shift to a zero base.
    const auto& stats = a.CategoryStats();
    EXPECT_EQ(stats[3].PlayCount, 2);
    EXPECT_EQ(stats[3].FirstScheduled, at(2024, 3, 5, 14, 0));
    EXPECT_EQ(stats[3].LastScheduled, at(2024, 3, 5, 14, 59));
    EXPECT_EQ(stats[7].PlayCount, 1);

    // The name function knows category 3 only. The empty name it returns for 7 makes Summary fall
    // back to "Category 7".
    const auto summary = a.Summary([](int16_t c) { return c == 3 ? QStringLiteral("Hits") : QString(); });
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].Name, "Hits");
    EXPECT_EQ(summary[0].Category, 3);
    EXPECT_EQ(summary[0].Plays, 2);
    EXPECT_EQ(summary[0].FirstScheduled, "05/03/2024 14:00");
    EXPECT_EQ(summary[0].LastScheduled, "05/03/2024 14:59");
    // The two plays are 59 minutes apart within one clock hour, so no hour boundary is crossed.
    // With one interval the result is a real 0, not n/a.
    EXPECT_EQ(summary[0].AverageInterval, "0 hours (0 days) ");
    EXPECT_EQ(summary[1].Name, "Category 7");
}

TEST(ItemHistoryAggregate, TargetRowIsTodayOrTheFirstLaterDayElseTheLastRow)
{
    // The grid covers 4 to 17 March, two weeks in rows 0 to 17. Tuesday 12 March is row 11: the
    // second week's header is row 9 and its Monday row 10.
    const std::vector<Play> plays = {play(at(2024, 3, 6, 10)), play(at(2024, 3, 13, 10))};
    EXPECT_EQ(build(plays, dayOf(2024, 3, 1)).TargetRow(), 2); // before the grid: its first day
    EXPECT_EQ(build(plays, dayOf(2024, 3, 12)).TargetRow(), build(plays).RowOfDay(dayOf(2024, 3, 12)));
    EXPECT_EQ(build(plays, dayOf(2024, 3, 12)).TargetRow(), 11);
    EXPECT_EQ(build(plays, dayOf(2024, 4, 1)).TargetRow(), 17); // after it: the empty last row
    // Without plays only the header row is left, so the target is row 0 and there is no empty last
    // row below it.
    EXPECT_EQ(build({}).TargetRow(), 0);
    EXPECT_EQ(build({}).RowCount(), 1);
    EXPECT_EQ(build({}).TimeRangeText(), "Time Range : n/a ");
}

// ---- The history tables -----------------------------------------------------------------------

namespace {

// The five tables that the plain item types read; the two category types read SongHistory and
// LinkHistory again, choosing by category instead of item.
const char* const kTables[] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"};

class HistoryTablesTest : public daylogtest::OpenStationTest {
protected:
    // A table name cannot be bound as a parameter, so it is put into the statement text, while the
    // values are bound. Scheduled is a QVariant so that a test can store a null time.
    void addPlay(const QString& table, int32_t item, const QVariant& scheduled, const QVariant& category = 1)
    {
        Db().SVDatabase->Execute(
            QStringLiteral("INSERT INTO %1 (ItemNumber, Scheduled, Category, Reference) VALUES (?, ?, ?, 0)")
                .arg(table),
            {item, scheduled, category});
    }
    // The tests that use this call Db().ReadCatsTypesStyles() afterwards and before they open a
    // window, so that the new name is the one shown.
    void nameCategory(const QString& table, int32_t c, const QString& name)
    {
        Db().SVDatabase->Execute(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (?, ?)").arg(table),
                                 {c, name});
    }
};

} // namespace

TEST_F(HistoryTablesTest, PlaysOfTheRangeIncludeBothEndDaysWhole)
{
    // Item 5 gets one play just outside and one just inside each end of the range 4 to 8 March.
    // Item 6 lies inside it with category 9, to be found by category only.
    for (const char* table : kTables) {
        addPlay(table, 5, at(2024, 3, 3, 23, 59), 2); // the day before the start
        addPlay(table, 5, at(2024, 3, 4, 0, 0), 2);
        addPlay(table, 5, at(2024, 3, 8, 23, 30), 2);
        addPlay(table, 5, at(2024, 3, 9, 0, 0), 2); // the day after the end
        addPlay(table, 6, at(2024, 3, 5, 12), 9);
    }
    // Stepping through the types relies on ihtSong to ihtLink being consecutive numbers.
    for (int32_t type = ihtSong; type <= ihtLink; ++type) {
        const auto plays =
            ItemHistory::ReadPlays(*Db().SVDatabase, type, 5, false, dayOf(2024, 3, 4), dayOf(2024, 3, 8));
        ASSERT_EQ(plays.size(), 2u) << type;
        // The plays come back in time order. The end day is passed as a whole day, yet 23:30 on it
        // is included and 00:00 of the next day is not.
        EXPECT_EQ(*plays[0].Scheduled, at(2024, 3, 4, 0, 0));
        EXPECT_EQ(*plays[1].Scheduled, at(2024, 3, 8, 23, 30));
        EXPECT_EQ(*plays[1].Category, 2);
    }
    // For these types the number is a category: 9 finds the play of item 6. With the flag for all
    // set, the 0 is not used as a filter, and two plays of category 2 plus one of category 9 make
    // 3.
    for (int32_t type : {ihtSongCategory, ihtLinkCategory}) {
        EXPECT_EQ(ItemHistory::ReadPlays(*Db().SVDatabase, type, 9, false, dayOf(2024, 3, 4), dayOf(2024, 3, 8)).size(),
                  1u);
        EXPECT_EQ(ItemHistory::ReadPlays(*Db().SVDatabase, type, 0, true, dayOf(2024, 3, 4), dayOf(2024, 3, 8)).size(),
                  3u);
    }
    // A type number that stands for no history gives an empty list instead of an error. Days 0 to
    // 99999 take in all the plays above, so the dates are not what empties it.
    EXPECT_TRUE(ItemHistory::ReadPlays(*Db().SVDatabase, 7, 5, false, 0, 99999).empty());
}

TEST_F(HistoryTablesTest, LinkCategoryRangeComesFromTheLinkHistory)
{
    // This earlier song play would pull the first day back to 10 January if the link category
    // range were read from the song table.
    addPlay("SongHistory", 1, at(2024, 1, 10, 8));
    addPlay("LinkHistory", 1, at(2024, 2, 3, 8));
    addPlay("LinkHistory", 1, at(2024, 2, 20, 23, 59));
    addPlay("LinkHistory", 1, QVariant(), 1); // a row without a time does not widen the range
    const auto links = ItemHistory::ReadHistoryRange(*Db().SVDatabase, ihtLinkCategory);
    ASSERT_TRUE(links.HasRows);
    EXPECT_EQ(links.FirstDay, dayOf(2024, 2, 3));
    // The time is cut off, not rounded: 23:59 on 20 February is nearly a whole day on and must
    // still give the 20th.
    EXPECT_EQ(links.LastDay, dayOf(2024, 2, 20));
    EXPECT_EQ(ItemHistory::ReadHistoryRange(*Db().SVDatabase, ihtSongCategory).FirstDay, dayOf(2024, 1, 10));
    // Nothing was added to ArtistHistory, so HasRows is false; test it before using the two days.
    EXPECT_FALSE(ItemHistory::ReadHistoryRange(*Db().SVDatabase, ihtArtist).HasRows);
}

// ---- The window -------------------------------------------------------------------------------

namespace {

class HistoryWindowTest : public HistoryTablesTest {
protected:
    // Today is fixed at 20 March 2024 because the window takes both the greyed calendars' date and
    // the selected grid row from the clock.
    void SetUp() override
    {
        HistoryTablesTest::SetUp();
        vbrt::SetClock([] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); });
    }
    static QString panel(const frmItemHistory& w, int p) { return w.StatusPanels[size_t(p)]->text(); }
    // A table widget returns null for a cell that was never filled, and also for a row that does
    // not exist. Both read as empty here, so the row count is checked separately.
    static QString cell(const QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }
};

} // namespace

TEST_F(HistoryWindowTest, NothingChosenShowsNotAvailable)
{
    frmItemHistory window;
    EXPECT_TRUE(State().Windows.Contains(&window));
    window.DisplayHistory(ihtArtist, 0);
    EXPECT_EQ(window.comboHistoryType->currentText(), "Artist History");
    EXPECT_EQ(panel(window, 1), "Time Range : n/a ");
    EXPECT_EQ(panel(window, 2), "Play Count : n/a ");
    EXPECT_EQ(panel(window, 3), "Average Interval : n/a ");
    EXPECT_EQ(window.comboItemNumber->currentText(), "");
    EXPECT_EQ(window.comboItemTitle->currentText(), "");
    // The model leaves the aggregate's header row to the view's own header, so a model row is the
    // aggregate row minus one, and an empty history has none.
    EXPECT_EQ(window.grdLogModel->rowCount(), 0);
    EXPECT_EQ(window.grdSummary->rowCount(), 0);
    EXPECT_EQ(window.grdLogModel->headerData(0, Qt::Horizontal).toString(), "Date:");
    EXPECT_EQ(window.grdLogModel->headerData(24, Qt::Horizontal).toString(), "23");
    // An empty history greys both calendars on today.
    EXPECT_FALSE(window.monthStart->isEnabled());
    EXPECT_FALSE(window.monthEnd->isEnabled());
    EXPECT_EQ(window.monthStart->selectedDate(), QDate(2024, 3, 20));
    EXPECT_EQ(window.monthEnd->selectedDate(), QDate(2024, 3, 20));
}

TEST_F(HistoryWindowTest, SongHistoryFillsGridSummaryStatusAndNames)
{
    // The title is reached in two steps: song 12 points to title number 40, and that row holds the
    // text.
    Db().SVDatabase->Execute("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (40, 'Blue Water')");
    Db().SVDatabase->Execute("INSERT INTO Songs (ItemNumber, TitleNumber, Category) VALUES (12, 40, 3)");
    nameCategory("SongCategories", 3, "Gold");
    Db().ReadCatsTypesStyles();
    addPlay("SongHistory", 12, at(2024, 3, 1, 10), 3);
    addPlay("SongHistory", 12, at(2024, 3, 11, 10), 3);
    addPlay("SongHistory", 12, at(2024, 3, 21, 10), 3);
    addPlay("SongHistory", 13, at(2024, 3, 25, 10), 3); // another song widens the range only

    frmItemHistory window;
    window.DisplayHistory(ihtSong, 12);
    // The calendars take their range from the whole table, so the end is song 13's 25 March, while
    // the grid below stops with the week of song 12's last play.
    EXPECT_EQ(window.monthStart->selectedDate(), QDate(2024, 3, 1));
    EXPECT_EQ(window.monthEnd->selectedDate(), QDate(2024, 3, 25));
    EXPECT_EQ(window.comboItemNumber->currentText(), "12");
    EXPECT_EQ(window.comboItemTitle->currentText(), "Blue Water");
    EXPECT_EQ(window.ItemNumberLookupMark(), "0");
    EXPECT_EQ(panel(window, 1), "Time Range : 20 days ");
    EXPECT_EQ(panel(window, 2), "Play Count : 3 ");
    EXPECT_EQ(panel(window, 3), "Average Interval : 240 hours (10 days) ");

    // Weeks from Monday 26 February to Sunday 24 March: four weeks.
    const ItemHistoryLogModel& model = *window.grdLogModel;
    ASSERT_EQ(model.rowCount(), 4 * 8 + 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "");
    EXPECT_EQ(model.index(0, 1).data().toString(), "Week beginning : Monday, 26 February 2024");
    EXPECT_EQ(model.index(0, 24).data().toString(), "Week beginning : Monday, 26 February 2024");
    // The week heading starts in column 1 and covers all 24 hour columns, leaving the date column
    // of that row blank.
    EXPECT_EQ(window.grdLog->columnSpan(0, 1), 24);
    EXPECT_FALSE(model.index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(1, 0).data().toString(), "26/02/2024");
    // 1 March (a Friday) is the fifth day row of the first week; 10:00 is column 11.
    EXPECT_EQ(model.index(5, 0).data().toString(), "01/03/2024");
    EXPECT_EQ(model.index(5, 11).data().toString(), "1");
    EXPECT_EQ(model.index(5, 10).data().toString(), "");
    // Hour columns are striped, the first tinted and the second white. The stripes run through the
    // empty last row too, but not through week headings.
    EXPECT_EQ(model.index(5, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(227, 228, 247));
    EXPECT_EQ(model.index(5, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(model.index(32, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(227, 228, 247)); // empty last row

    ASSERT_EQ(window.grdSummary->rowCount(), 1);
    EXPECT_EQ(cell(window.grdSummary, 0, 0), "Gold");
    EXPECT_EQ(cell(window.grdSummary, 0, 1), "3");
    EXPECT_EQ(cell(window.grdSummary, 0, 2), "3");
    EXPECT_EQ(cell(window.grdSummary, 0, 3), "01/03/2024 10:00");
    EXPECT_EQ(cell(window.grdSummary, 0, 4), "21/03/2024 10:00");
    EXPECT_EQ(cell(window.grdSummary, 0, 5), "240 hours (10 days) ");

    // Today, 20 March, is the selected row.
    const int todayRow = model.Aggregate().RowOfDay(dayOf(2024, 3, 20)) - 1;
    EXPECT_EQ(window.grdLog->currentIndex().row(), todayRow);
    EXPECT_EQ(model.index(todayRow, 0).data().toString(), "20/03/2024");

    // A refresh keeps the item and a number already in the box keeps the title as it stands.
    window.comboItemTitle->setEditText("typed");
    window.DisplayHistory(ihtSong, 12);
    EXPECT_EQ(window.comboItemTitle->currentText(), "typed");
}

TEST_F(HistoryWindowTest, AllSongCategoriesListEveryPlayAndOneSummaryRowPerCategory)
{
    nameCategory("SongCategories", 2, "Current");
    Db().ReadCatsTypesStyles();
    addPlay("SongHistory", 1, at(2024, 3, 4, 8), 2);
    addPlay("SongHistory", 2, at(2024, 3, 4, 8, 30), 2);
    addPlay("SongHistory", 3, at(2024, 3, 5, 9), 7);
    addPlay("SongHistory", 4, at(2024, 3, 5, 9), 40); // no summary row
    addPlay("LinkHistory", 1, at(2024, 3, 5, 9), 2);  // another table

    frmItemHistory window;
    // For a category type 0 means all categories, whereas 0 for an artist means that nothing is
    // chosen.
    window.DisplayHistory(ihtSongCategory, 0);
    EXPECT_TRUE(window.AllowAllItems);
    EXPECT_EQ(window.comboItemNumber->currentText(), "<All>");
    EXPECT_EQ(window.comboItemTitle->currentText(), "<All>");
    // The play of category 40 is in this total of 4, though it gets no summary row.
    EXPECT_EQ(panel(window, 2), "Play Count : 4 ");
    ASSERT_EQ(window.grdSummary->rowCount(), 2);
    EXPECT_EQ(cell(window.grdSummary, 0, 0), "Current");
    EXPECT_EQ(cell(window.grdSummary, 0, 2), "2");
    EXPECT_EQ(cell(window.grdSummary, 1, 0), "Category 7");
    // Every day of the grid lies before today: the empty last row is selected.
    EXPECT_EQ(window.grdLog->currentIndex().row(), window.grdLogModel->rowCount() - 1);

    // One category: the box shows its number and the title its name.
    window.comboItemNumber->setEditText("");
    window.DisplayHistory(ihtSongCategory, 2);
    EXPECT_EQ(window.comboItemNumber->currentText(), "2");
    EXPECT_EQ(window.comboItemTitle->currentText(), "Current");
    EXPECT_EQ(panel(window, 2), "Play Count : 2 ");
    // 08:00 and 08:30 fall in the same hour, so their one interval counts as 0 hours.
    EXPECT_EQ(panel(window, 3), "Average Interval : 0 hours (0 days) ");
}

TEST_F(HistoryWindowTest, ChoosingAnotherTypeRangesOverThatTypesWholeHistory)
{
    addPlay("SongHistory", 1, at(2024, 3, 4, 8), 2);
    addPlay("LinkHistory", 8, at(2024, 1, 2, 8), 5);
    addPlay("LinkHistory", 8, at(2024, 2, 27, 8), 5);

    frmItemHistory window;
    window.DisplayHistory(ihtSong, 1);
    EXPECT_EQ(window.monthStart->selectedDate(), QDate(2024, 3, 4));
    // The same window is used again, so it is the change of type that must replace the range left
    // by the song history.
    window.DisplayHistory(ihtLinkCategory, 5);
    EXPECT_EQ(window.comboHistoryType->currentText(), "Link Category History");
    EXPECT_EQ(window.monthStart->selectedDate(), QDate(2024, 1, 2));
    EXPECT_EQ(window.monthEnd->selectedDate(), QDate(2024, 2, 27));
    EXPECT_TRUE(window.monthStart->isEnabled());
    // From 2 January to 27 February is 29 + 27 = 56 days.
    EXPECT_EQ(panel(window, 1), "Time Range : 56 days ");

    // Starts at a value that is no type, so a call that returned true without setting it would be
    // noticed.
    int32_t type = -1;
    ASSERT_TRUE(window.SelectedHistoryType(type));
    EXPECT_EQ(type, ihtLinkCategory);
    EXPECT_EQ(window.ItemNumberText(), "5");

    // A narrower range drops the plays outside it.
    window.monthStart->setSelectedDate(QDate(2024, 2, 1));
    // Type and item are unchanged, so the start just picked has to survive this call. It drops 2
    // January and leaves 27 February.
    window.DisplayHistory(ihtLinkCategory, 5);
    EXPECT_EQ(panel(window, 2), "Play Count : 1 ");
}

TEST_F(HistoryWindowTest, ViewLooksUpATypedNameAndReportsFailures)
{
    Db().SVDatabase->Execute("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (77, 'The Tides')");
    addPlay("ArtistHistory", 77, at(2024, 3, 4, 8), 1);

    frmItemHistory window;
    // The entry is found by the type number stored with it, not by its position in the list.
    window.comboHistoryType->setCurrentIndex(GeneralFunctions::FindComboItemData(*window.comboHistoryType, ihtArtist));
    window.comboItemTitle->setEditText("the tides");
    // No number has been entered, so View must find 77 from the name. The match ignores case, and
    // the title stays as it was typed.
    window.cmdView_Click();
    EXPECT_EQ(window.comboItemNumber->currentText(), "77");
    EXPECT_EQ(window.comboItemTitle->currentText(), "the tides");
    EXPECT_EQ(panel(window, 2), "Play Count : 1 ");

    // Typing a number looks its name up.
    window.comboItemNumber->setEditText("7");
    // Changing the number is enough to start the lookup, without View. No artist has number 7, and
    // 77 must not match by its first digit, so the title is cleared.
    EXPECT_EQ(window.comboItemTitle->currentText(), "");
    window.comboItemNumber->setEditText("77");
    EXPECT_EQ(window.comboItemTitle->currentText(), "The Tides");

    // A failing query reaches View, which reports it.
    ui::TakeShownDialogs();
    Db().SVDatabase->DeleteTable("ArtistHistory");
    window.cmdView_Click();
    // Taking the dialogs also empties the list. The call before the failure removed any earlier
    // ones, so the single entry here comes from this click.
    const auto shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("There was a problem displaying the history")) << shown[0].text.toStdString();
    // The pointer has to be back to normal on the failing path as well.
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(HistoryWindowTest, ClosedWindowLeavesTheRegistry)
{
    // Closing this window also destroys it, so the test does not delete it and must not touch the
    // pointer after the deferred delete has run.
    frmItemHistory* window = frmItemHistory::MakeNew();
    ASSERT_EQ(State().Windows.OfType<iItemHistoryWindow>().size(), 1u);
    window->ShowWindow();
    window->CloseWindow();
    // Deferred deletion waits for an event loop, and none runs here, so the event is delivered by
    // hand; until then the window could still be registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(State().Windows.OfType<iItemHistoryWindow>().empty());
}
