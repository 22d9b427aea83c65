// The Schedule Viewer on a generated day: one row per record as the independent reader sees the
// file, the songs' and links' texts as the station's rows give them, the requested hour at the
// top, the day held open while it is shown, the hour marks, the views and the navigation.

#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_FNWindows.h"
#include "platform/ui/Colours.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>

using namespace viewertest;
using namespace ScheduleViewer;

namespace {

// Opens the viewer on days written to disk and compares what it shows with the day file and the
// station's tables, read separately from the viewer. A test usually generates a scheduled day,
// calls Open or LoadDetails, and then inspects the list models, the tabs, the date and hour boxes
// and the message boxes. Loading also takes hold of the day's log files, which the tests probe by
// trying to rewrite them. Boxes hands over the messages shown since it was last called, so a test
// that expects a warning has to collect it before it checks for the next one.
TEST_F(ScheduleViewerTest, AGeneratedDayShowsOneRowPerRecordWithItsItemsTexts)
{
    GenerateScheduledDay();
    const int32_t day = FirstDay();
    // The expected records come from the checker's own reader, not from the viewer's code, so a
    // mistake in the viewer's reading cannot hide itself.
    const std::vector<schedulecheck::DayRecord> records = schedulecheck::ReadDayFile(DayLog(day));
    ASSERT_FALSE(records.empty());

    frmScheduleViewer& viewer = Open(day, kFirstHour);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(viewer.CurrentDate(), day);
    EXPECT_EQ(viewer.windowTitle(), "Schedule Viewer");
    // Fatal on a mismatch, because the loop below indexes the model by the positions of the
    // records.
    ASSERT_EQ(viewer.lvwLogModel->rowCount(), int(records.size()));
    EXPECT_EQ(viewer.tbsDisplayLog->count(), 1) << "no play log yet";
    EXPECT_EQ(viewer.tbsDisplayLog->tabText(0), "Scheduled Log");
    EXPECT_EQ(viewer.txtStartDate->text(), "01 March 2021");
    EXPECT_EQ(viewer.lblStartDay->text(), "Monday");
    EXPECT_EQ(viewer.txtStartHour->text(), "06");

    int songs = 0;
    int emptySlots = 0;
    for (int r = 0; r < int(records.size()); ++r) {
        const schedulecheck::DayRecord& record = records[size_t(r)];
        const LogRow& row = viewer.lvwLogModel->Row(r);
        // Records count from 1 while rows count from 0, so row 0 holds record 1.
        ASSERT_EQ(row.Record, r + 1);
        EXPECT_EQ(row.Texts[colItemTypeNo], QString::number(record.Kind)) << r;
        if (record.Kind == kEntrySong || record.Kind == kEntryLink) {
            EXPECT_EQ(row.Texts[colHdRef], record.Text.trimmed()) << r;
        }
        if (record.Kind == kEntryHourStart) {
            EXPECT_EQ(row.Texts[colTitle], "Hour Start");
            EXPECT_EQ(row.Texts[colArtists], record.Text.trimmed());
            EXPECT_TRUE(row.Ghosted) << "an hour start is locked";
            EXPECT_TRUE(row.TextBold);
        }
        if (record.Kind != kEntrySong)
            continue;
        // A song entry without a positive number is a slot left unfilled; it has no row in Songs,
        // so the query below is skipped for it.
        if (record.Number <= 0) {
            ++emptySlots;
            EXPECT_EQ(row.Texts[colTitle], "Non-Scheduled Song");
            continue;
        }
        ++songs;
        const int number = int(record.Number);
        EXPECT_EQ(row.Texts[colInfo], QString::number(number));
        // Rebuilds the expected texts in SQL. The inner query orders the artists by their position
        // in the song, not by number, and drops those without a row before joining the names with
        // commas. The fields come back as one text parted by "|": title, artists, first artist's
        // number.
        const QStringList expected = TableRows(
            QStringLiteral(
                "SELECT t.ItemTitle, (SELECT group_concat(ArtistName, ', ') FROM (SELECT a.ArtistName FROM Artists a, "
                "Songs x WHERE x.ItemNumber = s.ItemNumber AND a.ArtistNumber IN (x.ArtistNumber1, x.ArtistNumber2, "
                "x.ArtistNumber3) ORDER BY CASE a.ArtistNumber WHEN x.ArtistNumber1 THEN 1 WHEN x.ArtistNumber2 THEN 2 "
                "ELSE 3 END)), s.ArtistNumber1 FROM Songs s, SongTitles t WHERE s.ItemNumber = %1 AND "
                "t.TitleNumber = s.TitleNumber")
                .arg(number));
        // Exactly one row is needed before first() is called; a song whose title is missing would
        // give none.
        ASSERT_EQ(expected.size(), 1);
        const QStringList fields = expected.first().split('|');
        EXPECT_EQ(row.Texts[colTitle], fields.at(0)) << number;
        EXPECT_EQ(row.Texts[colArtists], fields.at(1)) << number;
        EXPECT_EQ(row.Texts[colArtistNo1], fields.at(2)) << number;
        EXPECT_EQ(row.TitleColour, 255u) << "songs are red";
    }
    // Keeps the test from passing on a day with hardly any songs, where the checks above would
    // scarcely run.
    EXPECT_GT(songs, 10);
    (void)emptySlots;

    // The requested hour's start is current, selected and at the top.
    const int current = CurrentRow();
    // CurrentRow can be negative when nothing is current, so this stops the test before the value
    // is used as an index.
    ASSERT_GE(current, 0);
    EXPECT_EQ(viewer.lvwLogModel->Row(current).Kind(), kEntryHourStart);
    EXPECT_EQ(viewer.lvwLogModel->Row(current).Texts[colTime], "06:00:00");
    EXPECT_EQ(SelectedRows(), QList<int>({current}));
}

// The day runs from 06:00 to 09:00. Hour 0 therefore lands on 06:00, hours that are present land
// on themselves, and hour 20, with no later hour to go to, selects nothing.
TEST_F(ScheduleViewerTest, TheRequestedHourOrTheNextOnePresentComesToTheTop)
{
    GenerateScheduledDay();
    const int32_t day = FirstDay();
    struct Case {
        int16_t hour;
        const char* selected; // the current row's time, empty for none
    } cases[] = {{0, "06:00:00"}, {kFirstHour, "06:00:00"}, {8, "08:00:00"}, {kLastHour, "09:00:00"}, {20, ""}};
    // One viewer serves all the cases, so the last one also shows that the selection of the load
    // before it is dropped.
    frmScheduleViewer& viewer = Open();
    for (const Case& c : cases) {
        viewer.LoadDetails(day, c.hour);
        const int current = CurrentRow();
        if (!*c.selected) {
            EXPECT_TRUE(SelectedRows().isEmpty()) << c.hour;
            continue;
        }
        ASSERT_GE(current, 0) << c.hour;
        EXPECT_EQ(viewer.lvwLogModel->Row(current).Texts[colTime], c.selected) << c.hour;
        EXPECT_EQ(viewer.txtStartHour->text(), vbrt::Format(c.hour, "00"));
    }
}

// The refused call asks for the following day as well as a bad hour. Date, rows and hour box
// staying as they were shows that the hour is checked before the viewer changes anything.
TEST_F(ScheduleViewerTest, HoursOutsideTheDayAreRefusedAndTheDayStays)
{
    GenerateScheduledDay();
    frmScheduleViewer& viewer = Open(FirstDay(), 7);
    const int rows = viewer.lvwLogModel->rowCount();
    // The values just outside either end of the accepted range, 0 to 23.
    for (int16_t hour : {int16_t(-1), int16_t(24)}) {
        viewer.LoadDetails(FirstDay() + 1, hour);
        EXPECT_EQ(Boxes(), QStringList({"You can only view Hours from 00:00 up until 23:00!"})) << hour;
        EXPECT_EQ(viewer.CurrentDate(), FirstDay());
        EXPECT_EQ(viewer.lvwLogModel->rowCount(), rows);
        EXPECT_EQ(viewer.txtStartHour->text(), "07");
    }
}

// A day with no log and a day written with no entries are treated alike: the warning appears, yet
// the viewer does move to that day and shows an empty list.
TEST_F(ScheduleViewerTest, ADayWithoutALogOpensEmptyWithItsWarning)
{
    GenerateScheduledDay();
    const int32_t empty = FirstDay() + 3;
    WriteDay(FirstDay() + 4, {});
    for (int32_t day : {empty, FirstDay() + 4}) {
        frmScheduleViewer& viewer = Open(day, 0);
        EXPECT_EQ(Boxes(), QStringList({"There is no Scheduled Log for this day"})) << day;
        EXPECT_EQ(viewer.CurrentDate(), day);
        EXPECT_EQ(viewer.lvwLogModel->rowCount(), 0);
        // Starts as true so that the false expected below must come from the viewer. CanPrint
        // answers through this argument; its return value is true even when there is nothing to
        // print.
        bool can = true;
        EXPECT_TRUE(viewer.CanPrint(can));
        EXPECT_FALSE(can);
    }
}

// Uses DayLogRewrite as the second party: Stage gives 0 when it can have the day to itself and 70
// while the viewer has the log open.
TEST_F(ScheduleViewerTest, TheShownDayIsHeldSoAWriterNeedingItAloneIsRefused)
{
    GenerateScheduledDay();
    const int32_t day = FirstDay();
    frmScheduleViewer& viewer = Open(day, kFirstHour);
    EXPECT_TRUE(viewer.ScheduledLogFile().IsOpen());
    EXPECT_FALSE(viewer.PlayedLogFile().IsOpen());
    {
        // The inner block ends the rewrite at once, so that it cannot get in the way of the
        // viewer's later loads.
        Sonavel_LogFiles::DayLogRewrite rewrite(QStringLiteral("LOG"));
        EXPECT_EQ(rewrite.Stage(day), 70) << "held by the viewer";
    }
    // Another day without a log: the handle of the day shown before is let go.
    viewer.LoadDetails(day + 5, 0);
    Boxes();
    EXPECT_FALSE(viewer.ScheduledLogFile().IsOpen());
    {
        Sonavel_LogFiles::DayLogRewrite rewrite(QStringLiteral("LOG"));
        EXPECT_EQ(rewrite.Stage(day), 0);
    }
    // Takes the hold again, so that the last check proves CloseWindow releases it and not the
    // earlier change of day.
    viewer.LoadDetails(day, kFirstHour);
    viewer.CloseWindow();
    Sonavel_LogFiles::DayLogRewrite rewrite(QStringLiteral("LOG"));
    EXPECT_EQ(rewrite.Stage(day), 0) << "closing lets the day go";
}

// Marks hour 7 as reconciled and hour 8 as only retrieved, then expects the grey rows to begin at
// the 07:00 start and to stop before 08:00.
TEST_F(ScheduleViewerTest, ReconciledHoursAreGhostedAndTheMarksEnableThePlayLogButtons)
{
    GenerateScheduledDay();
    const int32_t day = FirstDay();
    // Sets the hour's mark, whatever it held.
    auto mark = [day](int hour, int digit) {
        const QString all(168, QLatin1Char('Y'));
        // MarkScheduleHistory takes the old mark as well as the new one, so each mark used here is
        // tried as the old one. The target itself is left out; once the mark has been changed, no
        // later round matches it.
        for (int from : {0, 1, 5, 7, 8})
            if (from != digit)
                Sonavel_FN::MarkScheduleHistory({day, float(hour * 3600)}, {day, float(hour * 3600 + 3599)}, all, from,
                                                digit);
    };
    mark(7, 8); // reconciled
    mark(8, 7); // play logs retrieved
    frmScheduleViewer& viewer = Open(day, kFirstHour);
    // Stays -1 if the hour start is not found, which the assertions after the loop catch.
    int hour7 = -1;
    int hour8 = -1;
    for (int r = 0; r < viewer.lvwLogModel->rowCount(); ++r) {
        const LogRow& row = viewer.lvwLogModel->Row(r);
        if (row.Kind() == kEntryHourStart && row.Texts[colTime] == "07:00:00")
            hour7 = r;
        if (row.Kind() == kEntryHourStart && row.Texts[colTime] == "08:00:00")
            hour8 = r;
    }
    // Hour 6 comes first, so the 07:00 start cannot be row 0.
    ASSERT_GT(hour7, 0);
    // At least one entry must lie between the two starts, or the ghosting of a reconciled hour's
    // contents would go untested.
    ASSERT_GT(hour8, hour7 + 1);
    for (int r = 0; r < viewer.lvwLogModel->rowCount(); ++r) {
        const LogRow& row = viewer.lvwLogModel->Row(r);
        // Hour starts are ghosted whatever their mark; other rows only inside the reconciled hour.
        const bool expected = row.Kind() == kEntryHourStart || (r >= hour7 && r < hour8);
        EXPECT_EQ(row.Ghosted, expected) << r;
        // Asks the model for the colour the view will paint with, since the Ghosted flag alone
        // does not show that the text turns grey.
        const QColor shown =
            viewer.lvwLogModel->data(viewer.lvwLogModel->index(r, colTitle), Qt::ForegroundRole).value<QColor>();
        if (expected) {
            EXPECT_EQ(shown, ui::ColourFromNumber(GreyTextColour())) << r;
        }
    }

    testsupport::SaveWindowShot(viewer, QStringLiteral("frmScheduleViewer-reconciled"));

    // The buttons follow the marks of the whole day: 5 (sent) enables the retrieve, 7 the reconcile.
    struct Case {
        int seven, eight;
        bool play, reconcile;
    } cases[] = {{8, 7, false, true}, {5, 8, true, false}, {5, 7, true, true}, {8, 8, false, false}};
    for (const Case& c : cases) {
        mark(7, c.seven);
        mark(8, c.eight);
        // The marks are changed behind the viewer's back, so the day is loaded again before the
        // buttons are checked. One hour is enough to enable a button: with 8 and 7 only the
        // reconcile is on, with 5 and 7 both are.
        viewer.LoadDetails(day, kFirstHour);
        EXPECT_EQ(viewer.Button("playlogs")->isEnabled(), c.play) << c.seven << c.eight;
        EXPECT_EQ(viewer.Button("reconcilelogs")->isEnabled(), c.reconcile) << c.seven << c.eight;
    }
}

// Covers the three tabs and the holding of the second file, from a day with a play log to one
// without.
TEST_F(ScheduleViewerTest, APlayLogAddsTheTabsAndBothSharesTheArea)
{
    GenerateScheduledDay();
    const int32_t day = FirstDay();
    // The play log is a plain copy of the scheduled log, which is why both lists must have the
    // same number of rows.
    QFile::copy(LocalDayPath(day), LocalDayPath(day, "PLY"));
    frmScheduleViewer& viewer = Open(day, kFirstHour);
    ASSERT_EQ(viewer.tbsDisplayLog->count(), 3);
    EXPECT_EQ(viewer.tbsDisplayLog->tabText(1), "Played Log");
    EXPECT_EQ(viewer.tbsDisplayLog->tabText(2), "Both");
    EXPECT_TRUE(viewer.PlayedLogFile().IsOpen());
    EXPECT_EQ(viewer.lvwPlayedLogModel->rowCount(), viewer.lvwLogModel->rowCount());

    // The tabs are visited in the order 1, 2, 0, so the last case shows that the type and category
    // columns hidden under "Both" come back. Column visibility is checked on both lists, also on
    // the one not in view.
    struct Case {
        int tab;
        bool scheduled, played;
        bool typeShown;
    } cases[] = {{1, false, true, true}, {2, true, true, false}, {0, true, false, true}};
    for (const Case& c : cases) {
        viewer.tbsDisplayLog->setCurrentIndex(c.tab);
        EXPECT_EQ(viewer.lvwLog->isVisible(), c.scheduled) << c.tab;
        EXPECT_EQ(viewer.lvwPlayedLog->isVisible(), c.played) << c.tab;
        for (QTreeView* list : {viewer.lvwLog, viewer.lvwPlayedLog}) {
            EXPECT_EQ(!list->isColumnHidden(colItemType), c.typeShown) << c.tab;
            EXPECT_EQ(!list->isColumnHidden(colCategory), c.typeShown) << c.tab;
            EXPECT_FALSE(list->isColumnHidden(colTime));
            EXPECT_TRUE(list->isColumnHidden(colInfo)) << "the hidden data stays hidden";
        }
    }
    {
        Sonavel_LogFiles::DayLogRewrite rewrite(QStringLiteral("PLY"));
        EXPECT_EQ(rewrite.Stage(day), 70) << "the play log is held too";
    }
    // A day without a play log drops the tabs and lets the earlier play log go.
    viewer.LoadDetails(day + 6, 0);
    Boxes();
    EXPECT_EQ(viewer.tbsDisplayLog->count(), 1);
    EXPECT_FALSE(viewer.PlayedLogFile().IsOpen());
}

// "Both" puts the two lists side by side; where a list has the room for every column at what its
// texts need, every column shows in it whole, up to its last ("Length"), also when one of the
// title and artists columns needs more than half of what the others leave.
TEST_F(ScheduleViewerTest, BothShowsEveryColumnWhereItsTextsFit)
{
    Generate(SmallStation());
    const int32_t day = FirstDay() + 1;
    // Hour starts show "Hour Start" as their title and their clock's name as their artists.
    const std::vector<LogEntry> entries = {HourStart(day, 6, QStringLiteral("Weekday Breakfast With The Team")),
                                           HourStart(day, 7), HourStart(day, 8)};
    WriteDay(day, entries);
    WriteDay(day, entries, QStringLiteral("PLY"));
    frmScheduleViewer& viewer = Open(day, 6);
    ASSERT_EQ(viewer.tbsDisplayLog->count(), 3);
    viewer.tbsDisplayLog->setCurrentIndex(2);
    // Lets the pending layout finish; widths read before this could still be those of the single
    // list.
    QCoreApplication::processEvents();

    QTreeView* list = viewer.lvwLog;
    // A column needs the wider of its heading and its widest cell. The cast is there because
    // QTreeView makes sizeHintForColumn protected while the base class has it public; the call
    // still reaches the tree's own version.
    const auto need = [list](int column) {
        return std::max(list->header()->sectionSizeHint(column),
                        static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column));
    };
    const int title = need(colTitle);
    const int artists = need(colArtists);
    // The case of interest needs an artists column clearly wider than the title. With fonts where
    // it is not, the test is skipped rather than passed without meaning.
    if (artists <= title + 8)
        GTEST_SKIP() << "the clock's name is no wider than the title here: nothing to share";
    // Adds up the visible columns other than title and artists, at their present widths.
    int others = 0;
    for (int c = 0; c < kColumnCount; ++c)
        if (c != colTitle && c != colArtists && !list->isColumnHidden(c))
            others += list->columnWidth(c);
    // The window is made as wide as the two lists need for every column, with a few pixels over.
    const int room = others + title + artists + 6;
    // The two lists share the window's width, so a list gains only half of what the window gains:
    // to go from 400 to 500 pixels, the window must grow by 200.
    viewer.resize(viewer.width() + 2 * (room - list->viewport()->width()), viewer.height());
    QCoreApplication::processEvents();
    // One pixel less is accepted, as halving the width can round down. Without this check a
    // failure below could simply mean that the window did not grow.
    ASSERT_GE(list->viewport()->width(), room - 1);

    for (QTreeView* each : {viewer.lvwLog, viewer.lvwPlayedLog}) {
        SCOPED_TRACE(each->objectName().toStdString());
        const QHeaderView* header = each->header();
        // The column's left edge plus its width gives its right edge, which must not pass the
        // visible part of the header.
        EXPECT_LE(header->sectionViewportPosition(colLength) + header->sectionSize(colLength),
                  header->viewport()->width())
            << "the \"Length\" column runs past the list's side";
        EXPECT_GE(each->columnWidth(colArtists), artists) << "the clock's name shows whole";
        EXPECT_GE(each->columnWidth(colTitle), title);
    }
}

// In the main window's area, choosing "Both" widens the window as far as the two lists need to
// show every column, where the area has the room.
TEST_F(ScheduleViewerTest, BothWidensTheWindowWhereTheAreaHasRoom)
{
    Generate(SmallStation());
    const int32_t day = FirstDay() + 1;
    // A command shows its text in the title column after "Command : ", which makes that column
    // wide, as the clock's long name does for the artists.
    LogEntry command = Entry(day, 6, 11, 0, 60);
    command.Text.Set(QStringLiteral("NOTIFY STUDIO TWO: NEWS IS DUE"));
    const std::vector<LogEntry> entries = {HourStart(day, 6, QStringLiteral("Weekday Breakfast With The Team")),
                                           command, HourStart(day, 7)};
    WriteDay(day, entries);
    WriteDay(day, entries, QStringLiteral("PLY"));
    QMdiArea area;
    area.resize(1800, 900);
    area.show();
    // Set before the window is made and shown, so that it opens inside this area.
    State().MainMdiArea = &area;
    // The area is a local object, so the state's pointer to it must be cleared on every way out,
    // the skips included. Declared after the area, the guard runs before the area is destroyed.
    const auto leave = qScopeGuard([] { State().MainMdiArea = nullptr; });
    window = new frmScheduleViewer;
    window->ShowWindow();
    QCoreApplication::processEvents();
    window->LoadDetails(day, 6);
    ASSERT_EQ(window->tbsDisplayLog->count(), 3);
    QCoreApplication::processEvents();
    // The width with a single list in view, taken after the layout has settled, is the measure for
    // the widening.
    const int opened = window->width();
    window->tbsDisplayLog->setCurrentIndex(2);
    QCoreApplication::processEvents();

    QMdiSubWindow* frame = ChildWindowPlacing::FrameOf(window);
    ASSERT_NE(frame, nullptr);
    const auto inView = [](const QTreeView* list) {
        const QHeaderView* header = list->header();
        return header->sectionViewportPosition(colLength) + header->sectionSize(colLength) <=
               header->viewport()->width();
    };
    // If the lists already fit there is no reason to widen, and the comparison below would fail
    // wrongly. The next check does the same for an area that is already filled.
    if (window->width() == opened && inView(window->lvwLog))
        GTEST_SKIP() << "the lists had the room for every column at the width the window opened at";
    if (frame->width() >= area.viewport()->width())
        GTEST_SKIP() << "the area has no room for every column here";
    EXPECT_GT(window->width(), opened);
    for (const QTreeView* list : {window->lvwLog, window->lvwPlayedLog})
        EXPECT_TRUE(inView(list)) << list->objectName().toStdString() << ": the \"Length\" column runs past its side";
    // Growing must not push the frame over the area's edge, so its whole rectangle is compared and
    // not only its width.
    EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry())) << "the window stays inside the area";
}

// Types into the boxes and presses the load button. Dates are read day first, so "1/3/2021"
// becomes 01 March 2021, and an empty hour counts as 00.
TEST_F(ScheduleViewerTest, TheDateAndHourBoxesLoadWhatIsTyped)
{
    GenerateScheduledDay();
    frmScheduleViewer& viewer = Open();
    EXPECT_EQ(viewer.CurrentDate(), 0) << "no day before the first load";
    struct Case {
        const char* date;
        const char* hour;
        const char* box;   // the refusal, empty when loaded
        const char* shown; // the date box afterwards
        const char* hourShown;
    } cases[] = {
        {"1/3/2021", "7", "", "01 March 2021", "07"},
        {"02 March 2021", "", "There is no Scheduled Log for this day", "02 March 2021", "00"},
        {"31 February 2021", "5", "You must enter a valid Date to view", "31 February 2021", "5"},
        {"", "5", "You must enter a valid Date to view", "", "5"},
    };
    // An accepted entry is rewritten in full form, while a refused one stays as typed for the user
    // to correct: the hour remains "5" and does not become "05".
    for (const Case& c : cases) {
        viewer.txtStartDate->setText(QString::fromLatin1(c.date));
        viewer.txtStartHour->setText(QString::fromLatin1(c.hour));
        viewer.toolButtons_ButtonClick(QStringLiteral("loadlogs"));
        EXPECT_EQ(Boxes(), *c.box ? QStringList({QString::fromLatin1(c.box)}) : QStringList()) << c.date;
        EXPECT_EQ(viewer.txtStartDate->text(), c.shown) << c.date;
        EXPECT_EQ(viewer.txtStartHour->text(), c.hourShown) << c.date;
    }
    // The last day accepted was 02 March, in the second case; the two refusals after it left the
    // viewer's day alone.
    EXPECT_EQ(viewer.CurrentDate(), FirstDay() + 1);
    // The weekday follows every valid date typed.
    viewer.txtStartDate->setText("3 March 2021");
    EXPECT_EQ(viewer.lblStartDay->text(), "Wednesday");
    // Text that is no date leaves the weekday of the last valid one standing.
    viewer.txtStartDate->setText("not a date");
    EXPECT_EQ(viewer.lblStartDay->text(), "Wednesday");
}

// Sends real key presses, so the box's handling of typed characters is exercised: of "1a-2" only
// "12" arrives.
TEST_F(ScheduleViewerTest, TheHourBoxTakesDigitsOnly)
{
    frmScheduleViewer& viewer = Open();
    viewer.txtStartHour->clear();
    viewer.txtStartHour->setFocus();
    QTest::keyClicks(viewer.txtStartHour, "1a-2");
    EXPECT_EQ(viewer.txtStartHour->text(), "12");
}

// Two requests for one day share a window, which moves to the newly asked hour; another day gets a
// window of its own.
TEST_F(ScheduleViewerTest, TheOpenerReusesTheViewerOfADay)
{
    GenerateScheduledDay();
    // QPointer turns null when its window is destroyed, so the clean-up at the end can delete each
    // entry whether or not closing has already destroyed it.
    std::vector<QPointer<frmScheduleViewer>> made;
    // The opener creates windows through this factory, so the length of the list tells how many it
    // made.
    State().Windows.MakeScheduleViewerWindow = [&made] {
        made.push_back(new frmScheduleViewer);
        return static_cast<iScheduleViewerWindow*>(made.back().data());
    };
    Sonavel_FN::OpenScheduleViewer(FirstDay(), 6);
    Sonavel_FN::OpenScheduleViewer(FirstDay(), 8);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->txtStartHour->text(), "08");
    Sonavel_FN::OpenScheduleViewer(FirstDay() + 1, 0);
    Boxes();
    EXPECT_EQ(made.size(), 2u);
    Sonavel_FN::CloseScheduleViewers();
    EXPECT_TRUE(State().Windows.OfType<iScheduleViewerWindow>().empty());
    for (auto& viewer : made)
        delete viewer.data();
    // The factory holds a reference to the local list, so it has to be removed before the test
    // returns.
    State().Windows.MakeScheduleViewerWindow = nullptr;
}

TEST_F(ScheduleViewerTest, KeysGoToTheCartPlayersFirst)
{
    GenerateScheduledDay();
    frmScheduleViewer& viewer = Open(FirstDay(), kFirstHour);
    players->UsedKeys = {113};
    viewer.lvwLog->setFocus();
    QTest::keyClick(viewer.lvwLog, Qt::Key_F2);
    QTest::keyClick(viewer.lvwLog, Qt::Key_F3);
    EXPECT_TRUE(players->Calls.contains("HandleCartPlayerKey 113 0 0")) << players->Calls.join('\n');
    EXPECT_TRUE(players->Calls.contains("HandleCartPlayerKey 114 0 0")) << players->Calls.join('\n');
}

} // namespace
