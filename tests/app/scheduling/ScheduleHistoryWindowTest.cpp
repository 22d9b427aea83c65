// The Scheduling History window: the classes of its cells, the grid over the stored weeks, the
// buttons each selection enables, the hand-off of a block to the Schedule window and the
// play-log actions with the marks each leaves, on a real station with its day logs.

#include "ScheduleTestSupport.h"

#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/scheduling/ScheduleHistoryModel.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleHistory.h"
#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace schedtest;
using Model = ScheduleHistoryModel;

namespace {

// Enabled() walks this list, so every expected list of buttons in the tests has to name its keys
// in this order. The "refresh" button is left out because it stays enabled even with an empty
// history.
const QStringList kActionKeys = {"schedule", "unschedule", "send",      "remove",
                                 "playlogs", "unplaylogs", "reconcile", "unreconcile"};

// A schedule viewer that records what was done to it.
class ViewerStandIn : public iScheduleViewerWindow {
public:
    // Enters the viewer in the application's window list at once, since that list is where the
    // code under test finds the viewers it has to close.
    ViewerStandIn(QStringList& log, int32_t day) : m_log(log), m_day(day) { State().Windows.Add(this); }
    // Runs for a closed viewer too, so Remove is then called a second time for a window that is no
    // longer in the list.
    ~ViewerStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    // Only logs the call and leaves the window list. The object itself lives on until the
    // fixture's viewers vector is cleared, so the caller may still hold its pointer.
    void CloseWindow() override
    {
        m_log << QStringLiteral("close viewer");
        State().Windows.Remove(this);
    }
    int32_t CurrentDate() const override { return m_day; }
    // The arguments go into the log as text: day first, then the hour from 0 to 23, without the
    // column offset of the grid.
    void LoadDetails(int32_t day, int16_t hour) override { m_log << QStringLiteral("viewer %1 %2").arg(day).arg(hour); }

private:
    // Refers to the fixture's log, so viewers made by the factory and viewers pushed by a test
    // write into one list in the order of the calls.
    QStringList& m_log;
    int32_t m_day;
};

class ScheduleHistoryWindowTest : public PlayoutStationTest {
protected:
    void SetUp() override
    {
        PlayoutStationTest::SetUp();
        // A fatal failure inside the helper only leaves the helper, so the macro is needed to end
        // SetUp here as well.
        ASSERT_NO_FATAL_FAILURE(SignInOnTheMorning(directory));
        // The window gets a plain pointer and the vector keeps ownership. A viewer made here
        // reports day 0; tests that need one showing a given day push it themselves.
        State().Windows.MakeScheduleViewerWindow = [this] {
            viewers.push_back(std::make_unique<ViewerStandIn>(log, 0));
            return viewers.back().get();
        };
    }
    // Takes things down in the reverse of their dependence. The windows go first, while the
    // station and directory they use still exist; the viewers follow, because their destructors
    // reach into State(); the directory is unset before the fixture member behind it is destroyed;
    // the base class comes last.
    void TearDown() override
    {
        delete window.data();
        delete frmSchedule::OpenInstance();
        viewers.clear();
        Sonavel_FN::SetDirectory(nullptr);
        PlayoutStationTest::TearDown();
    }
    // Deletes the previous window first, so a test may call this in a loop. Digits written before
    // the call are in the grid; digits written later show only after a refresh or a redraw.
    frmScheduleHistory& Open()
    {
        delete window.data();
        // Held in a QPointer, which turns null when the window deletes itself after closing, so
        // the deletes here and in TearDown cannot hit it twice.
        window = new frmScheduleHistory;
        return *window;
    }
    // The model row of an hour's day and the hour's column.
    int RowOf(int32_t day) const { return window->grdLogModel->RowOfDay(day); }
    // Column 0 holds the date, so an hour sits one column to the right of its number: hour 10 is
    // column 11. The two cells are opposite corners of the block.
    void Select(int32_t day, int hour, int32_t otherDay, int otherHour)
    {
        window->SetSelection(RowOf(day), hour + 1, RowOf(otherDay), otherHour + 1);
    }
    QStringList Enabled() const
    {
        QStringList on;
        for (const QString& key : kActionKeys)
            if (window->Buttons.at(key)->isEnabled())
                on << key;
        return on;
    }
    // Taking the dialogs also empties the store, so each call returns only what was shown since
    // the last one. A bare call throws away boxes a test does not care about.
    QStringList Boxes()
    {
        QStringList texts;
        for (const auto& shown : ui::TakeShownDialogs())
            texts << shown.text;
        return texts;
    }
    // A day log of one song (a card with a length) an hour, so that a retime has something to time.
    static void WriteTimedDay(int32_t day, int first, int last)
    {
        // The item number 42 and the length 200 match the song entries written below, so the log
        // and the song card agree.
        ProgramDatabase()->SVDatabase->Execute(
            "INSERT INTO Songs (ItemNumber, HDReference, Category, TitleNumber, Length) VALUES (42, 'S42', 1, 1, 200)");
        // Two entries an hour, the hour start and one song. For hours 6 to 7 that makes four
        // entries, with the songs carrying references 106 and 107, distinct within the day.
        std::vector<LogEntry> entries;
        for (int h = first; h <= last; ++h) {
            entries.push_back(textlogtest::HourStart(day, h, QStringLiteral("CLK1")));
            LogEntry song = textlogtest::Entry(day, h, kEntrySong, 42);
            song.Length = 200;
            song.EntryReference = 100 + h;
            entries.push_back(song);
        }
        WriteDayLog(day, entries);
    }
    // Clears the scheduling right of the signed-in user for this application only. A window that
    // is already open meets the change at its next command, without a new sign-in.
    void TakeRightAway()
    {
        VTDirectory::ContactPtr me = directory.FindContactByReference(directory.CurrentUser()->Reference);
        // (A user cannot change their own rights through the directory: the test writes the row.)
        directory.database()->Execute("UPDATE ProgramRights SET CanSchedule = 0 WHERE Contact = ? AND Application = ?",
                                      {me->Reference, int(VTDirectory::appSonavel)});
    }

    VTDirectory::clsVTDirectoryLocal directory;
    QPointer<frmScheduleHistory> window;
    QStringList log;
    std::vector<std::unique_ptr<ViewerStandIn>> viewers;
};

// kDay is the Tuesday. Weeks run from Monday to Sunday, so day - kMonday + 1 gives 1 for Monday
// and 7 for Sunday.
constexpr int32_t kMonday = kDay - 1; // 12 January 2004

} // namespace

// A blank, an unknown letter and a position past the end all count as un-scheduled, like "0",
// while the digits without a class of their own are not recorded. Sent, play logs in and
// reconciled share green, so only the text tells them apart.
TEST(ScheduleHistoryModel, EachStatusCharacterHasItsClassColourAndText)
{
    const struct {
        QString scheduled;
        int position;
        Model::HourClass hourClass;
        int32_t colour;
        const char* text;
    } cases[] = {
        {"0", 0, Model::Unscheduled, Model::kRed, ""},
        {" ", 0, Model::Unscheduled, Model::kRed, ""},
        {"x", 0, Model::Unscheduled, Model::kRed, ""},
        {"", 5, Model::Unscheduled, Model::kRed, ""}, // past the end of a short text
        {"1", 0, Model::Scheduled, Model::kYellow, ""},
        {"5", 0, Model::Sent, Model::kGreen, ""},
        {"7", 0, Model::PlayLogsIn, Model::kGreen, "P"},
        {"8", 0, Model::Reconciled, Model::kGreen, "R"},
        {"2", 0, Model::NotRecorded, Model::kWhite, ""},
        {"3", 0, Model::NotRecorded, Model::kWhite, ""},
        {"4", 0, Model::NotRecorded, Model::kWhite, ""},
        {"6", 0, Model::NotRecorded, Model::kWhite, ""},
        {"9", 0, Model::NotRecorded, Model::kWhite, ""},
    };
    for (const auto& c : cases) {
        const Model::HourClass hourClass = Model::ClassOfStatus(c.scheduled, c.position);
        EXPECT_EQ(hourClass, c.hourClass) << c.scheduled.toStdString();
        EXPECT_EQ(Model::ColourOfClass(hourClass), c.colour) << c.scheduled.toStdString();
        EXPECT_EQ(Model::TextOfClass(hourClass), QString::fromLatin1(c.text)) << c.scheduled.toStdString();
    }
}

TEST(ScheduleHistoryModel, WeeksRunFromTheFirstStoredToOnePastTheLast)
{
    Model model;
    // The stored weeks are keyed by this number, and kMonday is the first day of its week.
    const int32_t week = GeneralFunctions::GetWeekNumber(kMonday);
    // One character for each hour of the week, 7 * 24 = 168, starting with Monday 00:00.
    QString sent(168, QLatin1Char('5'));
    sent[24 + 3] = QLatin1Char('8'); // Tuesday 03:00
    // A week of the middle has no row; rows out of order and a week beyond any date are taken as
    // they come.
    model.SetWeeks({{week + 2, QStringLiteral("1")}, {week, sent}, {900000000, sent}});
    // The lowest week number counts, not the first in the list, which was week + 2.
    EXPECT_EQ(model.FirstWeek(), week);
    // week, week + 1 without a row, week + 2 and one more after the last. The week numbered
    // 900000000 is dropped; otherwise the grid would stretch all the way to it.
    EXPECT_EQ(model.WeekCount(), 4);
    // Each week takes eight rows, a separator and seven days, so 4 * 8 = 32. Asserted because the
    // checks below read rows as far down as 25.
    ASSERT_EQ(model.rowCount(), 32);
    EXPECT_FALSE(model.DayOfRow(0));
    EXPECT_EQ(model.DayOfRow(1), kMonday);
    EXPECT_EQ(model.DayOfRow(7), kMonday + 6);
    EXPECT_FALSE(model.DayOfRow(8));
    EXPECT_EQ(model.RowOfDay(kMonday + 1), 2);
    // The Sunday before the first week has no row, and -1 reports that.
    EXPECT_EQ(model.RowOfDay(kMonday - 1), -1);
    // Row 2 is Tuesday and column 4 is hour 3, the one character set to 8 above.
    EXPECT_EQ(model.CellText(2, 4), "R");
    EXPECT_TRUE(model.data(model.index(2, 4), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.CellColour(2, 5), Model::kGreen);
    EXPECT_EQ(model.CellColour(0, 5), Model::kButtonFace); // the separator row
    EXPECT_EQ(model.CellText(1, 0), vbrt::FormatDate(kMonday, QStringLiteral("ddddd")));
    // Row 9 is the Monday of the second week: 8 rows for the first week, then its separator at row
    // 8.
    EXPECT_EQ(model.CellColour(9, 1), Model::kWhite);   // the week without a row
    EXPECT_EQ(model.CellColour(17, 1), Model::kYellow); // the third week's first hour
    // The stored text of that week is the single character "1". A week that has a row but too
    // short a text shows red, while a week with no row at all shows white.
    EXPECT_EQ(model.CellColour(17, 2), Model::kRed);    // past its short text
    EXPECT_EQ(model.CellColour(25, 1), Model::kWhite);  // the week after the last
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Date");
    EXPECT_EQ(model.headerData(24, Qt::Horizontal).toString(), "23");
    // The date column takes no part in a selection, so a block can hold hours only.
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsSelectable);
}

TEST_F(ScheduleHistoryWindowTest, AnEmptyHistoryShowsTheHeaderOnlyWithEveryActionOff)
{
    frmScheduleHistory& w = Open();
    EXPECT_EQ(w.windowTitle(), "Scheduling History");
    EXPECT_EQ(w.grdLogModel->rowCount(), 0);
    // The date column and 24 hours; the header is there even without any rows.
    EXPECT_EQ(w.grdLog->horizontalHeader()->count(), 25);
    EXPECT_TRUE(Enabled().isEmpty());
    EXPECT_TRUE(w.Buttons.at("refresh")->isEnabled());
    EXPECT_TRUE(State().Windows.Contains(&w));
    // Every action with no day row does nothing.
    for (const QString& key : kActionKeys)
        w.Toolbar1_ButtonClick(key);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(frmSchedule::OpenInstance(), nullptr);
}

TEST_F(ScheduleHistoryWindowTest, TodaysRowAndHourAreCurrentAfterEveryRedraw)
{
    SetDigits(kDay, 0, 23, 1);
    // Two weeks after kDay, to leave a week without a row between the two stored ones.
    SetDigits(kDay + 14, 0, 0, 1);
    frmScheduleHistory& w = Open();
    // Weeks of 12 and 26 January and the one between, then one more.
    EXPECT_EQ(w.grdLogModel->rowCount(), 4 * 8);
    EXPECT_EQ(w.grdLog->currentIndex().row(), RowOf(kDay));
    // The station's clock stands in hour 10 of kDay, hence column 11.
    EXPECT_EQ(w.grdLog->currentIndex().column(), 11);
    EXPECT_EQ(Enabled(), QStringList({"unschedule", "send"}));

    // A change of the history reaches the open window through the refresher.
    SetDigits(kDay, 10, 10, 5);
    Sonavel_FN::RefreshScheduleHistoryWindows();
    EXPECT_EQ(w.grdLogModel->CellColour(RowOf(kDay), 11), Model::kGreen);
    EXPECT_EQ(Enabled(), QStringList({"unschedule", "remove", "playlogs"}));

    // Today outside the grid: its last row.
    vbrt::SetClock([] { return QDateTime(QDate(2005, 6, 1), QTime(7, 0)); });
    w.Toolbar1_ButtonClick("refresh");
    // The fallback applies to the row only. The column still follows the clock: 07:00 gives column
    // 8.
    EXPECT_EQ(w.grdLog->currentIndex().row(), w.grdLogModel->rowCount() - 1);
    EXPECT_EQ(w.grdLog->currentIndex().column(), 8);
}

TEST_F(ScheduleHistoryWindowTest, EachButtonIsEnabledByTheClassesItActsOn)
{
    // Tuesday's hours 0 to 5: unrecorded (no digit written), un-scheduled, scheduled, sent, play
    // logs in, reconciled.
    SetDigits(kDay, 1, 1, 0);
    SetDigits(kDay, 2, 2, 1);
    SetDigits(kDay, 3, 3, 5);
    SetDigits(kDay, 4, 4, 7);
    SetDigits(kDay, 5, 5, 8);
    // Seconds 0 to 3599 cover hour 0 alone, and the mask of 168 'Y' characters leaves no hour of
    // the week out.
    Sonavel_FN::MarkScheduleHistory({kDay, 0}, {kDay, 3599}, QString(168, QLatin1Char('Y')), 0, 2);
    const struct {
        int hour;
        QStringList enabled;
    } cases[] = {
        {0, {"schedule"}},
        {1, {"schedule"}},
        {2, {"unschedule", "send"}},
        {3, {"unschedule", "remove", "playlogs"}},
        {4, {"unplaylogs", "reconcile"}},
        {5, {"unreconcile"}},
    };
    frmScheduleHistory& w = Open();
    for (const auto& c : cases) {
        Select(kDay, c.hour, kDay, c.hour);
        EXPECT_EQ(Enabled(), c.enabled) << c.hour;
    }
    // A mixed block enables the union of its classes: one fitting hour is enough for a button, so
    // six hours of six classes turn on all eight actions.
    Select(kDay, 0, kDay, 5);
    EXPECT_EQ(Enabled(), kActionKeys);
    // A block reaching into the next week's separator row enables nothing.
    w.SetSelection(RowOf(kMonday + 6), 3, RowOf(kMonday + 6) + 2, 5);
    EXPECT_TRUE(Enabled().isEmpty());
    // The second corner lies above the first, on the separator over Monday. Tuesday's hours in the
    // block would enable buttons by themselves, but the separator row overrules them.
    w.SetSelection(RowOf(kDay), 3, RowOf(kMonday) - 1, 5);
    EXPECT_TRUE(Enabled().isEmpty());
}

TEST_F(ScheduleHistoryWindowTest, AClickedBlockIsTheSelection)
{
    SetDigits(kDay, 0, 23, 1);
    frmScheduleHistory& w = Open();
    // The clicks below go to pixel positions taken from the cells, so the grid needs a real
    // layout.
    w.show();
    const auto centre = [&w](int row, int column) {
        return w.grdLog->visualRect(w.grdLogModel->index(row, column)).center();
    };
    QTest::mouseClick(w.grdLog->viewport(), Qt::LeftButton, Qt::NoModifier, centre(RowOf(kDay), 11));
    // Shift extends the selection from the clicked cell, giving Tuesday to Thursday and hours 10
    // to 12.
    QTest::mouseClick(w.grdLog->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(RowOf(kDay + 2), 13));
    // The block's edges are model rows and columns, both ends included, so Left 11 means hour 10.
    const frmScheduleHistory::Block block = w.SelectedBlock();
    EXPECT_EQ(block.Top, RowOf(kDay));
    EXPECT_EQ(block.Bottom, RowOf(kDay + 2));
    EXPECT_EQ(block.Left, 11);
    EXPECT_EQ(block.Right, 13);
    // Tuesday's scheduled hours bring "unschedule" and "send"; the other two days were never
    // marked, which brings "schedule".
    EXPECT_EQ(Enabled(), QStringList({"schedule", "unschedule", "send"}));
    testsupport::SaveWindowShot(w, "schedule-history");
}

TEST_F(ScheduleHistoryWindowTest, TheScheduleWindowTakesTheBlocksRangeAndMask)
{
    // Tuesday to Thursday, hours 10 to 12: Tuesday scheduled, Wednesday 11 sent, Thursday 12 with
    // play logs, Wednesday 12 reconciled; the rest unrecorded or un-scheduled.
    SetDigits(kDay, 10, 12, 1);
    SetDigits(kDay + 1, 10, 10, 0);
    SetDigits(kDay + 1, 11, 11, 5);
    SetDigits(kDay + 1, 12, 12, 8);
    SetDigits(kDay + 2, 12, 12, 7);
    // The masks can be wider than the classes that enable the button. "unschedule" takes each hour
    // of the block that is scheduled or further on, even Wednesday 12 at 8 and Thursday 12 at 7,
    // while "send" and "remove" both take the hours at 1 and 5.
    const struct {
        const char* key;
        int tab; // 0 Remove, 1 Send, 2 Un-Schedule, 3 Schedule
        std::vector<std::pair<int32_t, int>> masked;
    } cases[] = {
        {"schedule", 3, {{kDay + 1, 10}, {kDay + 2, 10}, {kDay + 2, 11}}},
        {"unschedule", 2, {{kDay, 10}, {kDay, 11}, {kDay, 12}, {kDay + 1, 11}, {kDay + 1, 12}, {kDay + 2, 12}}},
        {"send", 1, {{kDay, 10}, {kDay, 11}, {kDay, 12}, {kDay + 1, 11}}},
        {"remove", 0, {{kDay, 10}, {kDay, 11}, {kDay, 12}, {kDay + 1, 11}}},
    };
    for (const auto& c : cases) {
        // The history window is new in each pass, but the Schedule window stays open from the pass
        // before, so every case after the first also proves that the old mask is replaced.
        frmScheduleHistory& w = Open();
        Select(kDay, 10, kDay + 2, 12);
        ASSERT_TRUE(w.Buttons.at(c.key)->isEnabled()) << c.key;
        w.Buttons.at(c.key)->trigger();
        frmSchedule* schedule = frmSchedule::OpenInstance();
        ASSERT_NE(schedule, nullptr);
        EXPECT_EQ(schedule->tbsOverall->currentIndex(), c.tab) << c.key;
        // The long dates, read back as the window writes its dates.
        EXPECT_EQ(schedule->txtASStartDate->text(), "13 January 2004") << c.key;
        EXPECT_EQ(schedule->txtASEndDate->text(), "15 January 2004") << c.key;
        EXPECT_EQ(schedule->txtStartHour->text(), "10");
        EXPECT_EQ(schedule->txtEndHour->text(), "12");
        EXPECT_EQ(schedule->lblASStartDay->text(), "Tuesday");
        // Goes through all 168 cells of the week, so an hour selected outside the block fails as
        // well as one missing inside it.
        for (int32_t day = kMonday; day < kMonday + 7; ++day)
            for (int hour = 0; hour < 24; ++hour) {
                const bool masked =
                    std::find(c.masked.begin(), c.masked.end(), std::make_pair(day, hour)) != c.masked.end();
                EXPECT_EQ(schedule->GridCellSelected(day - kMonday + 1, hour), masked)
                    << c.key << " " << day - kMonday + 1 << " " << hour;
            }
        // The same window takes the next block.
        EXPECT_EQ(frmSchedule::Instance(), schedule);
    }
    // Nothing was marked by the hand-offs.
    EXPECT_EQ(Digits(kDay, 10, 12), "111");
    EXPECT_EQ(Digits(kDay + 1, 10, 12), "058");
}

TEST_F(ScheduleHistoryWindowTest, ScheduleWindowIsMadeAgainAfterItWasClosed)
{
    frmSchedule* first = frmSchedule::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frmSchedule::Instance(), first);
    QPointer<frmSchedule> closed = first;
    // Closing only schedules the deletion; the object is still there until its deferred delete
    // event is handled.
    first->close();
    // Closed but not yet deleted: it is no longer the window handed out.
    EXPECT_EQ(frmSchedule::OpenInstance(), nullptr);
    frmSchedule* second = frmSchedule::Instance();
    EXPECT_NE(second, first);
    EXPECT_NE(second->AutoSchedule(), nullptr);
    // No event loop runs here, so the pending deletion has to be sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    // The late destruction of the first window must not clear the record of the second one, which
    // was already open by then.
    EXPECT_EQ(frmSchedule::OpenInstance(), second);
}

TEST_F(ScheduleHistoryWindowTest, CopyingPlayLogsMarksTheHoursCopiedOnly)
{
    WriteDay(kDay, 6, 7); // hour 8 has no log entries
    SetDigits(kDay, 6, 8, 5);
    // Shows the day about to be changed, so the copy has to close it.
    viewers.push_back(std::make_unique<ViewerStandIn>(log, kDay));
    frmScheduleHistory& w = Open();
    Select(kDay, 6, kDay, 8);
    // Written in mixed case here and in lower case in other tests: the menu keys are matched
    // without regard to case.
    w.Toolbar1_ButtonMenuClick("PlayLogsScheduled");
    EXPECT_EQ(log, QStringList{"close viewer"});
    EXPECT_EQ(Boxes(), QStringList{"The Play Logs were successfully copied from the original Schedule Logs"});
    // Hours 6 and 7 had entries to copy and go from 5 to 7; hour 8 had none and stays at 5.
    EXPECT_EQ(Digits(kDay, 6, 8), "775");
    // Column 7 is hour 6. The action redraws the grid itself, as no refresh is asked for here.
    EXPECT_EQ(w.grdLogModel->CellText(RowOf(kDay), 7), "P");

    // Forgetting them: only hours at 7 go back to 5.
    SetDigits(kDay, 9, 9, 1);
    Select(kDay, 6, kDay, 9);
    ASSERT_TRUE(w.Buttons.at("unplaylogs")->isEnabled());
    w.Toolbar1_ButtonClick("unplaylogs");
    EXPECT_EQ(Boxes(), QStringList{"Any Play Logs were successfully removed."});
    EXPECT_EQ(Digits(kDay, 6, 9), "5551");
}

TEST_F(ScheduleHistoryWindowTest, ReconcileAsksThenClosesTheViewersAndMarks)
{
    // Reconciling works on timing, so the songs need lengths, which this helper gives them.
    WriteTimedDay(kDay, 6, 7);
    SetDigits(kDay, 6, 7, 5);
    frmScheduleHistory& w = Open();
    Select(kDay, 6, kDay, 7);
    w.Toolbar1_ButtonMenuClick("playlogsscheduled");
    ASSERT_EQ(Digits(kDay, 6, 7), "77");
    // Drops the message of the copy, which is not what is being tested.
    Boxes();

    viewers.push_back(std::make_unique<ViewerStandIn>(log, kDay));
    testsupport::ScriptedAnswerer answerer;
    answerer.answers = {ui::vbNo};
    // The copy redrew the grid, and a redraw puts the selection back on the current hour, so the
    // block has to be selected anew.
    Select(kDay, 6, kDay, 7);
    w.Toolbar1_ButtonClick("reconcile");
    EXPECT_EQ(Digits(kDay, 6, 7), "77");
    EXPECT_TRUE(log.isEmpty()); // declined: the viewer stays

    answerer.answers = {ui::vbYes};
    // No new selection is needed: a declined question changes nothing and leaves the block as it
    // was.
    w.Toolbar1_ButtonClick("reconcile");
    EXPECT_EQ(log, QStringList{"close viewer"});
    EXPECT_EQ(Digits(kDay, 6, 7), "88");
    // The questions are recorded along with the messages, so the closing message is the last text.
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "Play Logs were successfully Reconciled with Scheduled Logs, and the timing "
              "and play history information has been updated");

    log.clear();
    // The earlier viewer left the window list when it was closed, so a fresh one is needed to see
    // whether the next action closes it.
    viewers.push_back(std::make_unique<ViewerStandIn>(log, kDay));
    Select(kDay, 6, kDay, 7);
    answerer.answers = {ui::vbNo};
    w.Toolbar1_ButtonClick("unreconcile");
    EXPECT_EQ(Digits(kDay, 6, 7), "88");
    EXPECT_TRUE(log.isEmpty());
    answerer.answers = {ui::vbYes};
    w.Toolbar1_ButtonClick("unreconcile");
    EXPECT_EQ(log, QStringList{"close viewer"});
    EXPECT_EQ(Digits(kDay, 6, 7), "77");
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "The Reconciliation information has been removed from the Scheduled Logs, "
              "and the original timing and play history information has been restored");
}

TEST_F(ScheduleHistoryWindowTest, RetrievingPlayLogsMarksTheHoursThePlayoutSystemFound)
{
    Configure("TestWorking", "Path=\"w\"");
    SetDigits(kDay, 6, 8, 5);
    working->HoursNotHandled = {GeneralFunctions::GetHourOfWeek(kDay, 7)};
    frmScheduleHistory& w = Open();
    Select(kDay, 6, kDay, 8);

    // No primary system, then one without play logs: refused, nothing asked of it.
    w.Toolbar1_ButtonMenuClick("playlogsplayout");
    EXPECT_EQ(Boxes(), QStringList{"You must select a Primary Playout System before you can Retrieve Play Logs"});
    State().PrimaryPlayoutSystem = ProgramDatabase()->PlayoutSystems().front();
    working->PlayLogFlags = 0;
    w.Toolbar1_ButtonMenuClick("playlogsplayout");
    EXPECT_EQ(Boxes(), QStringList{"Working Output does not provide suitable Play Logs to retrieve."});
    // Both refusals come before the connection is opened, so not even BeginUpdate was called.
    EXPECT_TRUE(working->Calls.isEmpty());

    working->PlayLogFlags = plfPlayLogs;
    // The flags are kept in two places: the system's own decide whether a retrieval is accepted,
    // and the ones in State() are read by Form_Activate to enable the menu entry.
    State().PrimaryPlayLogFlags = plfPlayLogs;
    w.Form_Activate();
    EXPECT_TRUE(w.mnuRetrieveFromPlayout->isEnabled());
    w.Toolbar1_ButtonClick("playlogs");
    EXPECT_EQ(working->Calls, QStringList({"BeginUpdate", "GetPlayLogs", "FinishUpdate"}));
    EXPECT_EQ(Boxes(), QStringList{"Any Play Logs were successfully retrieved from Working Output"});
    // Hours 6 and 8 were found and become 7; hour 7 was reported as not handled.
    EXPECT_EQ(Digits(kDay, 6, 8), "757");
    // One entry for the successful retrieval, so the two refused attempts left no trace in the
    // activity log.
    ASSERT_EQ(Activity().size(), 1);
    EXPECT_TRUE(Activity().at(0).startsWith("64 211 Retrieve Play Logs 1 ")) << Activity().at(0).toStdString();

    // An unreachable system is reported and marks nothing.
    SetDigits(kDay, 6, 8, 5);
    working->BeginUpdateResult = false;
    w.Toolbar1_ButtonMenuClick("playlogsplayout");
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem opening a connection to the Working Output Playout System"))
        << boxes[0].toStdString();
    EXPECT_EQ(Digits(kDay, 6, 8), "555");
}

TEST_F(ScheduleHistoryWindowTest, PlayLogActionsNeedTheRightAndNoRun)
{
    WriteDay(kDay, 6, 7);
    SetDigits(kDay, 6, 6, 5);
    SetDigits(kDay, 7, 7, 7);
    frmScheduleHistory& w = Open();
    viewers.push_back(std::make_unique<ViewerStandIn>(log, kDay));
    // None of the hours is reconciled, yet "unreconcile" must give the same refusal as the others:
    // the checks for a run and for the right come before any look at the classes.
    const std::vector<std::function<void()>> actions = {
        [&w] { w.Toolbar1_ButtonClick("playlogs"); },
        [&w] { w.Toolbar1_ButtonMenuClick("playlogsscheduled"); },
        [&w] { w.Toolbar1_ButtonMenuClick("playlogsplayout"); },
        [&w] { w.Toolbar1_ButtonClick("unplaylogs"); },
        [&w] { w.Toolbar1_ButtonClick("reconcile"); },
        [&w] { w.Toolbar1_ButtonClick("unreconcile"); },
    };
    {
        // Counts as a running action until the end of this block. The scope has to end before the
        // right is taken away, or the second loop would still get the message about waiting.
        const SchedulingRunScope run;
        for (const auto& action : actions) {
            Select(kDay, 6, kDay, 7);
            action();
            EXPECT_EQ(Boxes(), QStringList{"You must wait until the current action has finished"});
        }
    }
    TakeRightAway();
    for (const auto& action : actions) {
        Select(kDay, 6, kDay, 7);
        action();
        EXPECT_EQ(Boxes(), QStringList{"You do not have the correct Access Rights to Schedule"});
    }
    // Twelve refused calls in all, and both hours and the open viewer are untouched.
    EXPECT_EQ(Digits(kDay, 6, 7), "57");
    EXPECT_TRUE(log.isEmpty());
    // The hand-off needs no right here: the Schedule window checks its own commands.
    Select(kDay, 6, kDay, 6);
    w.Toolbar1_ButtonClick("send");
    EXPECT_NE(frmSchedule::OpenInstance(), nullptr);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ScheduleHistoryWindowTest, DoubleClickOpensTheViewerAndEscapeCloses)
{
    SetDigits(kDay, 0, 23, 1);
    frmScheduleHistory& w = Open();
    w.show();
    const QRect cell = w.grdLog->visualRect(w.grdLogModel->index(RowOf(kDay), 15));
    // Sends the whole sequence of a real double click, since the view expects a press and release
    // before the double-click event.
    QTest::mousePress(w.grdLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(w.grdLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(w.grdLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Column 15 is hour 14. The viewer came from the factory set in SetUp, so the window made one
    // because none was open.
    EXPECT_EQ(log, QStringList{QStringLiteral("viewer %1 14").arg(kDay)});
    // A separator row opens nothing.
    log.clear();
    w.SetSelection(RowOf(kMonday) - 1, 3, RowOf(kMonday) - 1, 3);
    w.grdLog_DblClick();
    EXPECT_TRUE(log.isEmpty());

    // Keys go to the cart players first: the Escape they use does not close the window, the one
    // they pass on does.
    auto players = std::make_shared<testsupport::RecordingCartPlayers>();
    players->UsedKeys = {27};
    SetCartPlayers(players);
    QTest::keyClick(w.grdLog, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(w.grdLog, Qt::Key_Escape);
    EXPECT_EQ(players->Calls, QStringList({"HandleCartPlayerKey 116 1 0", "HandleCartPlayerKey 27 0 0"}));
    EXPECT_TRUE(State().Windows.Contains(&w));
    players->UsedKeys.clear();
    QTest::keyClick(w.grdLog, Qt::Key_Escape);
    // Lets the closed window really go, so the fixture's QPointer is null by the time TearDown
    // runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(State().Windows.Contains(window.data()));
    // The players are set outside the fixture and would otherwise still receive keys after this
    // test.
    SetCartPlayers(nullptr);
}

TEST_F(ScheduleHistoryWindowTest, RemoveIsHiddenWithOneSystemThatCannotRemove)
{
    Configure("TestWorking", "Path=\"w\"");
    frmScheduleHistory& w = Open();
    State().PrimaryLogFlags = 0;
    State().PrimaryPlayLogFlags = 0;
    // Stands for the window becoming active again, which is when it reads the flags and the number
    // of systems anew.
    w.Form_Activate();
    // Visibility here is the action's own setting, so it can be checked although the window was
    // never shown.
    EXPECT_FALSE(w.Buttons.at("remove")->isVisible());
    EXPECT_FALSE(w.mnuRetrieveFromPlayout->isEnabled());
    State().PrimaryLogFlags = lfCanRemove;
    w.Form_Activate();
    EXPECT_TRUE(w.Buttons.at("remove")->isVisible());
    // Two systems: shown whatever the primary can do.
    Configure("TestRefusing", "Path=\"r\"");
    State().PrimaryLogFlags = 0;
    w.Form_Activate();
    EXPECT_TRUE(w.Buttons.at("remove")->isVisible());
}
