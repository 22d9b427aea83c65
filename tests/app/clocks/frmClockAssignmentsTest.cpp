// The Clock Assignments window driven through its widgets offscreen: the week and day views, the
// clock picker, the keys, the weeks (add, delete, copy, copy to week), Edit Clock, the date range,
// OK, Cancel and the close question, and the rows it writes, read back with the sqlite3 tool.

#include "ClockTestSupport.h"

#include "app/clocks/frmClockAssignments.h"
#include "app/common/MainServices.h"
#include "app/common/OpenWindows.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/WindowSizeLimiter.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using clocktest::StationTest;

namespace {

// A clock editor standing in for frmClock: it notes the clock it was asked to load.
class StandInClockEditor : public QWidget, public iClockEditor {
public:
    // Holds just the last reference given and stays empty until the call comes, so a test can tell
    // an editor that was opened from one that was also given a clock.
    void LoadClock(const QString& Reference) override { Loaded = Reference; }
    QString Loaded;
};

// The reports window standing in for frmReports: it notes the summary's dates.
class StandInReports : public iReportsWindow {
public:
    // Nothing sets this back to false, so a test that counts on it needs a fresh object.
    void ShowWindow() override { Shown = true; }
    void BringToFront() override {}
    void CloseWindow() override {}
    void SetAssignmentSummaryDates(const QString& startDate, const QString& endDate) override
    {
        // The separator makes the text non-empty after a call even when both dates are empty, so
        // isEmpty() answers whether the call came, not whether the dates were filled in.
        Dates = startDate + QStringLiteral(" - ") + endDate;
    }
    bool Shown = false;
    QString Dates;
};

// Builds a week in its stored layout from (day, hour, clock) triples. Days run from 1 for Monday
// to 7, hours from 0 to 23. For example {2, 6, "NEWS"} goes to ((2 - 1) * 24 + 6) * 8 = 240, so
// characters 240 to 247 become "NEWS" and four spaces. leftJustified pads or cuts a reference to
// exactly 8 characters; any other length would shift the hours behind it.
QString weekWith(std::initializer_list<std::tuple<int, int, const char*>> hours)
{
    // 7 days of 24 hours at 8 characters each make 1344. An hour not named in the list keeps its 8
    // spaces, which is how an empty hour is stored.
    QString week(1344, u' ');
    for (const auto& [day, hour, clock] : hours)
        week.replace(((day - 1) * 24 + hour) * 8, 8, QString::fromLatin1(clock).leftJustified(8, u' ', true));
    return week;
}

// Hour h of day d of a stored week text, read from its layout.
QString hourOf(const QString& week, int day, int hour)
{
    // The inverse of weekWith for one hour. Trimming turns the 8 spaces of an empty hour into an
    // empty string; a null or too short column gives the same, so tests that care about blank
    // against null compare the whole column instead.
    return week.mid(((day - 1) * 24 + hour) * 8, 8).trimmed();
}

class GridWindowTest : public StationTest {
protected:
    // The order matters: the base class comes first because its path is used here, and the window
    // comes last because setting it up needs the program database, as the maker's test at the end
    // shows.
    void SetUp() override
    {
        StationTest::SetUp();
        // A fixed last day of January makes the default date range predictable, and exercises the
        // step to a shorter month.
        vbrt::SetClock([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
        auto program = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(program->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(program));
        // Inserted in reverse alphabetical order, so a sorted picker list can't come from the
        // insert order. The three types differ, which the coloured marks of the day view depend
        // on, and MIX has an empty title to tell "no title" from "no such clock".
        for (const auto& [reference, type, title] :
             {std::tuple{"NEWS", 2, "News on the hour"}, std::tuple{"MUSIC", 1, "Music all hour"},
              std::tuple{"MIX", 0, ""}})
            Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES (?, 0, ?, ?)",
                 {reference, type, title});
        // The fixture owns the editors and hands out plain pointers. Keeping them in unique_ptrs
        // means the addresses stay valid when the vector grows. The size of the vector tells how
        // many editors were opened since it was last cleared.
        MainWindow::Services().WindowMakers[QStringLiteral("frmClock")] = [this] {
            editors.push_back(std::make_unique<StandInClockEditor>());
            return static_cast<QWidget*>(editors.back().get());
        };
        // Records the range instead of showing a report. An empty reportRange therefore means that
        // the summary did not go this way.
        MainWindow::Services().ShowAssignmentGridsReport = [this](const QDate& start, const QDate& end) {
            reportRange = start.toString(Qt::ISODate) + QStringLiteral(" - ") + end.toString(Qt::ISODate);
        };
        window = std::make_unique<frmClockAssignments>();
        window->show();
        // Focus changes reach a widget only in the active window, and several tests rely on them:
        // select-all on entering a box, leaving a date picker, and the picker giving the focus
        // back to the grid.
        QApplication::setActiveWindow(window.get());
    }
    // Undoes SetUp in reverse: the window goes while the editors and the program database still
    // exist, and the database is released before the base class cleans up.
    void TearDown() override
    {
        window.reset();
        editors.clear();
        SetProgramDatabase(nullptr);
        StationTest::TearDown();
    }

    // Writes a grid straight into the table, bypassing the window's own save. Columns beyond the
    // given weeks become null, which is not the same as a blank week: pass 1344 spaces for that.
    // The values are bound by position, 4 fields and then 8 weeks, so their order must match the
    // column list.
    void insertGrid(const QString& reference, const QString& description, const QStringList& weeks,
                    const QVariant& start = QVariant(), const QVariant& end = QVariant())
    {
        QVariantList values = {reference, description, start, end};
        for (int w = 0; w < 8; ++w)
            values << (w < weeks.size() ? QVariant(weeks[w]) : QVariant());
        Exec("INSERT INTO ClockAssignments (Reference, Description, StartDate, EndDate, Assignments1, Assignments2, "
             "Assignments3, Assignments4, Assignments5, Assignments6, Assignments7, Assignments8) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             values);
    }

    // The rows of table ClockAssignments as the sqlite3 tool reads them, in the order written.
    QJsonArray storedRows()
    {
        // A separate process reads the database file, so a row counts as written only when it can
        // be seen from outside the program's own connection.
        QProcess tool;
        tool.start("sqlite3", {"-readonly", "-json", path,
                               "SELECT Reference, Description, StartDate, EndDate, Assignments1, Assignments2, "
                               "Assignments3, Assignments4, Assignments5, Assignments6, Assignments7, Assignments8 "
                               "FROM ClockAssignments ORDER BY rowid"});
        // -1 waits without a time limit; the result is false when the tool can't be started.
        EXPECT_TRUE(tool.waitForFinished(-1));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QByteArray out = tool.readAllStandardOutput();
        // For a query without rows the tool prints nothing, which is not a JSON document, so that
        // case is turned into an empty array here.
        return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
    }

    QTableView& grid() { return *window->grdDay; }
    // The row is the hour. What a column means depends on the view: in the week view column 0 is
    // the time and columns 1 to 7 are the days, so the column equals the day number; in the day
    // view 1 is the reference, 2 the title and 3 the mark.
    QModelIndex cell(int hour, int column) { return window->grdDayModel->index(hour, column); }
    QString shown(int hour, int column) { return cell(hour, column).data().toString(); }

    // A click on a cell of the grid, as the user makes it.
    void click(int hour, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the table itself. With Shift it extends the selection from the cell clicked before.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, modifiers, grid().visualRect(cell(hour, column)).center());
    }
    // The picker's entry of that text chosen (the picker must be showing).
    void choose(const QString& text)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so later checks may
        // fail as a consequence of this one.
        ASSERT_TRUE(window->comboClocks->isVisible());
        // The match is exact and case-sensitive; the blank entry is a single space, not an empty
        // string.
        const int entry = window->comboClocks->findText(text);
        ASSERT_GE(entry, 0) << text.toStdString();
        // Changing the index is what makes the choice. The list is then closed so that the next
        // click lands on the grid and not on an open popup.
        window->comboClocks->setCurrentIndex(entry);
        window->comboClocks->hidePopup();
    }
    QStringList weekList()
    {
        QStringList weeks;
        for (int i = 0; i < window->comboWeek->count(); ++i)
            weeks << window->comboWeek->itemText(i);
        return weeks;
    }
    // Visits all 7 * 24 = 168 hours, so comparing the count shows stray changes that a check of
    // single cells would miss. Weeks count from 1.
    int setHours(int week) // the hours of a week that hold a clock
    {
        int count = 0;
        for (int day = 1; day <= 7; ++day)
            for (int hour = 0; hour < 24; ++hour)
                count += window->Grid().GridAssignments(week, day, hour).isEmpty() ? 0 : 1;
        return count;
    }

    // Owned here and not by the window itself, unlike the windows that MakeNew returns.
    std::unique_ptr<frmClockAssignments> window;
    std::vector<std::unique_ptr<StandInClockEditor>> editors;
    // "start - end" in ISO form from the last report request; tests clear it before checking that
    // no request comes.
    QString reportRange;
};

// Pins the starting state that the other tests build on: one week, nothing changed, the week view,
// and the picker hidden.
TEST_F(GridWindowTest, ANewWindowShowsTheWeekViewOfOneEmptyWeek)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Clock Assignments"));
    ASSERT_NE(window->HWndGrab1, nullptr);
    // The width asked for is too small and the height too large, so one call shows both limits:
    // the width is raised to its minimum and the height cut to its maximum.
    EXPECT_EQ(window->HWndGrab1->Limited(QSize(100, 2000)), QSize(ui::TwipsToPixelsX(9660), ui::TwipsToPixelsY(10000)));
    EXPECT_EQ(weekList(), QStringList({"Week 1"}));
    EXPECT_TRUE(window->cmdAddWeek->isEnabled());
    // With a single week there is nothing that may be removed and no other week to copy to, so
    // both buttons stay off until a second week exists.
    EXPECT_FALSE(window->cmdDeleteWeek->isEnabled());
    EXPECT_FALSE(window->cmdCopyWeek->isEnabled());
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_FALSE(window->chkDetailView->isChecked());
    EXPECT_FALSE(window->tabDays->isVisible());
    EXPECT_FALSE(window->comboClocks->isVisible());
    EXPECT_EQ(window->txtReference->maxLength(), 8);
    EXPECT_EQ(window->txtDescription->maxLength(), 50);
    EXPECT_FALSE(window->chkRunDates->isChecked());
    EXPECT_FALSE(window->dtStart->isEnabled());
    EXPECT_EQ(window->dtStart->date(), QDate(2024, 1, 31));
    // One month after 31 January would be 31 February, so the end falls on the last day of that
    // month, the 29th in the leap year 2024.
    EXPECT_EQ(window->dtEnd->date(), QDate(2024, 2, 29));
    EXPECT_EQ(window->dtStart->minimumDate(), QDate(1601, 1, 1));
    EXPECT_EQ(window->dtEnd->maximumDate(), QDate(2100, 12, 31));

    ASSERT_EQ(window->grdDayModel->rowCount(), 24);
    ASSERT_EQ(window->grdDayModel->columnCount(), 8);
    QStringList headers;
    for (int c = 0; c < 8; ++c)
        headers << window->grdDayModel->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Time", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
    EXPECT_EQ(shown(0, 0), QStringLiteral("00:00"));
    EXPECT_EQ(shown(23, 0), QStringLiteral("23:00"));
    // Neighbouring rows differ in background: row 0 has the stripe's colour and row 1 is white.
    EXPECT_EQ(cell(0, 3).data(Qt::BackgroundRole).value<QColor>(), ui::ColourFromNumber(0xF7E4E3));
    EXPECT_EQ(cell(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // The current cell starts on Monday at midnight, not in the time column, so a key pressed at
    // once acts on a real hour.
    EXPECT_EQ(grid().currentIndex(), cell(0, 1));
    // The hours fill the grid: all 24 rows and the header in view.
    EXPECT_LE(grid().horizontalHeader()->height() + 24 * grid().rowHeight(0), grid().height())
        << grid().horizontalHeader()->height() << " " << grid().rowHeight(0) << " " << grid().fontMetrics().height();
    testsupport::SaveWindowShot(*window, "frmClockAssignments-week");
}

// Selects a block with a click and a Shift-click, then chooses once. Rows 6 to 9 and columns 2 to
// 4 are 4 * 3 = 12 hours, which is the count expected afterwards.
TEST_F(GridWindowTest, AChosenClockGoesToEverySelectedHourAndTheBlankEntryEmptiesThem)
{
    // Tuesday to Thursday, 06:00 to 09:00.
    click(6, 2);
    ASSERT_TRUE(window->comboClocks->isVisible()) << "a released button opens the picker";
    QStringList entries;
    for (int i = 0; i < window->comboClocks->count(); ++i)
        entries << window->comboClocks->itemText(i);
    EXPECT_EQ(entries, QStringList({" ", "MIX", "MUSIC", "NEWS"})) << "a blank entry, then the clocks in order";
    click(9, 4, Qt::ShiftModifier);
    EXPECT_EQ(grid().currentIndex(), cell(9, 4));
    choose("NEWS");
    // Twelve in the whole week, and the loop below finds those twelve in the block, so no hour
    // outside the selection was touched.
    EXPECT_EQ(setHours(1), 12);
    for (int day = 2; day <= 4; ++day)
        for (int hour = 6; hour <= 9; ++hour)
            EXPECT_EQ(window->Grid().GridAssignments(1, day, hour), QStringLiteral("NEWS")) << day << hour;
    EXPECT_EQ(shown(7, 3), QStringLiteral("NEWS"));
    EXPECT_TRUE(window->cmdOK->isEnabled());

    click(6, 2);
    click(9, 4, Qt::ShiftModifier);
    // The single space must be stored as an empty hour and not as a clock named " ", which the
    // count of 0 confirms.
    choose(" ");
    EXPECT_EQ(setHours(1), 0);
    EXPECT_EQ(shown(7, 3), QString());

    // The time column opens no picker; moving the current cell hides it.
    click(3, 0);
    // Column 0 holds the hour's label, so there is no clock to choose for it.
    EXPECT_FALSE(window->comboClocks->isVisible());
    click(3, 5);
    ASSERT_TRUE(window->comboClocks->isVisible());
    QTest::keyClick(window->comboClocks, Qt::Key_Escape);
    EXPECT_FALSE(window->comboClocks->isVisible()) << "Esc gives the focus back to the grid";
    EXPECT_TRUE(window->isVisible()) << "and goes no further";
}

TEST_F(GridWindowTest, KeysOnTheGrid)
{
    window->Grid().SetGridAssignments(1, 5, 10, "NEWS");
    window->Grid().Beenedited(false);
    // One key press on a cell and what must follow from it. A null opened means that no editor may
    // appear.
    struct Case {
        const char* name;
        int hour, column;
        Qt::Key key;
        char text;
        const char* clockAfter; // the cell's clock afterwards
        bool pickerShown;
        const char* opened; // the clock opened in the clock editor, or none
    };
    // "m" fits both MIX and MUSIC; MIX comes first in the sorted list and is taken. The digit
    // passes the filter and opens the picker although nothing matches, while "!" doesn't even open
    // it. The Enter rows use column 5, where hour 10 was given NEWS above and hour 11 is empty.
    const Case cases[] = {
        {"a letter picks the first clock starting with it", 2, 1, Qt::Key_M, 'm', "MIX", true, nullptr},
        {"a digit opens the picker, no clock starts with it", 3, 1, Qt::Key_7, '7', "", true, nullptr},
        {"a character outside the filter is dropped", 4, 1, Qt::Key_Exclam, '!', "", false, nullptr},
        {"Enter opens the cell's clock", 10, 5, Qt::Key_Return, '\r', "NEWS", false, "NEWS"},
        {"Enter on an empty hour opens nothing", 11, 5, Qt::Key_Return, '\r', "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editors.clear();
        // The click is needed to make the cell current, but it also opens the picker. Esc closes
        // that again so that the key under test goes to the grid itself.
        click(c.hour, c.column);
        QTest::keyClick(window->comboClocks, Qt::Key_Escape);
        ASSERT_FALSE(window->comboClocks->isVisible());
        // QTest works out the typed character from the key, so Key_M without Shift arrives as a
        // small "m".
        QTest::keyClick(&grid(), c.key, Qt::NoModifier);
        // Holds in the week view, where column 1 is Monday.
        const int day = c.column;
        EXPECT_EQ(window->Grid().GridAssignments(1, day, c.hour), QString::fromLatin1(c.clockAfter));
        EXPECT_EQ(window->comboClocks->isVisible(), c.pickerShown);
        ASSERT_EQ(editors.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(editors[0]->Loaded, QString::fromLatin1(c.opened));
            EXPECT_TRUE(editors[0]->isVisible());
        }
        QTest::keyClick(window->comboClocks, Qt::Key_Escape);
    }
    // Esc was sent twice in each round, and none of these may have reached the window as its
    // Cancel.
    EXPECT_TRUE(window->isVisible());
}

// Walks through the day view and back: titles and marks by clock type, editing from there,
// changing the day, and what is kept or reset when the view is switched.
TEST_F(GridWindowTest, TheDetailedDayViewShowsTitlesAndMarks)
{
    window->Grid().SetGridAssignments(1, 1, 0, "NEWS");
    window->Grid().SetGridAssignments(1, 1, 1, "MUSIC");
    // No clock of this name is in the Clocks table, so this hour shows how a missing clock is
    // displayed.
    window->Grid().SetGridAssignments(1, 1, 2, "GONE");
    window->Grid().SetGridAssignments(1, 2, 0, "MIX");
    // The hours were set on the grid's data directly, not through the widgets, so the view has to
    // be filled again before it is checked.
    window->DisplayWeek();
    QTest::mouseClick(window->chkDetailView, Qt::LeftButton);
    ASSERT_TRUE(window->DetailView());
    EXPECT_TRUE(window->tabDays->isVisible());
    ASSERT_EQ(window->tabDays->count(), 7);
    EXPECT_EQ(window->tabDays->tabText(0), QStringLiteral("Mon"));
    EXPECT_EQ(window->tabDays->tabText(6), QStringLiteral("Sun"));
    EXPECT_EQ(window->tabDays->currentIndex(), 0);
    // Time, reference, title and mark, in place of the time and seven days.
    ASSERT_EQ(window->grdDayModel->columnCount(), 4);
    EXPECT_EQ(window->grdDayModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Reference"));
    EXPECT_EQ(window->grdDayModel->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Title"));

    struct Row {
        int hour;
        const char* reference;
        const char* title;
        QColor mark; // invalid: the stripe
    };
    // The mark follows the clock's Type: NEWS has type 2 and MUSIC type 1. A reference without a
    // clock gets a colour of its own and a message as its title; an empty hour keeps the row's
    // stripe.
    const Row rows[] = {
        {0, "NEWS", "News on the hour", QColor(0, 255, 0)},
        {1, "MUSIC", "Music all hour", QColor(255, 128, 64)},
        {2, "GONE", "The Clock selected cannot be found", ui::ColourFromNumber(0xFFC0C0)},
        {3, "", "", QColor()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hour);
        EXPECT_EQ(shown(r.hour, 1), QString::fromLatin1(r.reference));
        EXPECT_EQ(shown(r.hour, 2), QString::fromLatin1(r.title));
        const QColor expected = r.mark.isValid() ? r.mark : ClockAssignmentsGridModel::StripeOf(r.hour);
        EXPECT_EQ(cell(r.hour, 3).data(Qt::BackgroundRole).value<QColor>(), expected);
    }
    testsupport::SaveWindowShot(*window, "frmClockAssignments-day");

    // A click in the Title column opens no picker; Edit Clock there opens the row's clock.
    click(1, 2);
    EXPECT_FALSE(window->comboClocks->isVisible());
    QTest::mouseClick(window->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->Loaded, QStringLiteral("MUSIC"));

    // An hour emptied here loses its title and its mark.
    click(0, 1);
    choose(" ");
    EXPECT_EQ(window->Grid().GridAssignments(1, 1, 0), QString());
    EXPECT_EQ(shown(0, 2), QString());
    // The mark's colour must go with the clock; the cell falls back to the stripe of its row.
    EXPECT_EQ(cell(0, 3).data(Qt::BackgroundRole).value<QColor>(), ClockAssignmentsGridModel::StripeOf(0));
    // A clock chosen here takes its title at once.
    click(3, 1);
    choose("NEWS");
    EXPECT_EQ(shown(3, 2), QStringLiteral("News on the hour"));

    // Another day's tab; then back to the week view, which shows the whole week again.
    window->tabDays->setCurrentIndex(1);
    EXPECT_EQ(shown(0, 1), QStringLiteral("MIX"));
    // MIX exists with an empty title, so the cell is blank and does not carry the message for a
    // clock that can't be found.
    EXPECT_EQ(shown(0, 2), QString());
    QTest::mouseClick(window->chkDetailView, Qt::LeftButton);
    EXPECT_EQ(window->grdDayModel->columnCount(), 8);
    // The same cell now means something else: column 2 was the title in the day view and is
    // Tuesday in the week view.
    EXPECT_EQ(shown(0, 2), QStringLiteral("MIX"));
    QTest::mouseClick(window->chkDetailView, Qt::LeftButton);
    // Tuesday's tab was chosen before the view was left, so index 0 shows a reset and not a tab
    // that never moved.
    EXPECT_EQ(window->tabDays->currentIndex(), 0) << "the day view always starts on Monday";
}

// Adds a week after each answer, then fills the grid to its limit. The two hours set here lie
// apart, Wednesday 04:00 and Sunday 23:00, so the copy is checked near the end of the week as
// well.
TEST_F(GridWindowTest, AddWeekCopiesTheWeekOnShowOnlyWhenAskedTo)
{
    window->Grid().SetGridAssignments(1, 3, 4, "NEWS");
    window->Grid().SetGridAssignments(1, 7, 23, "MIX");
    struct Case {
        int answer;
        int hoursInNewWeek;
    };
    for (const Case& c : {Case{ui::vbYes, 2}, Case{ui::vbNo, 0}}) {
        answerer.answers = {c.answer};
        // Drops the questions of the round before, so that the list below holds this round's
        // question alone.
        answerer.Forget();
        // Adding a week moves the view to the new one, and the question is about the week on show,
        // so the second round has to go back to week 1 to have something that No leaves out.
        window->comboWeek->setCurrentIndex(0);
        QTest::mouseClick(window->cmdAddWeek, Qt::LeftButton);
        EXPECT_EQ(answerer.BoxTexts(), QStringList({"Do you want to copy this Assignment Grid to the new Week?"}));
        EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion);
        // A new week goes to the end, so the count is also its number.
        const int week = window->comboWeek->count();
        EXPECT_EQ(window->WeekOnShow(), week) << "the new week is shown";
        EXPECT_EQ(setHours(week), c.hoursInNewWeek);
        EXPECT_EQ(shown(4, 3), c.hoursInNewWeek ? QStringLiteral("NEWS") : QString());
    }
    EXPECT_EQ(weekList(), QStringList({"Week 1", "Week 2", "Week 3"}));
    EXPECT_TRUE(window->cmdDeleteWeek->isEnabled());
    EXPECT_TRUE(window->cmdCopyWeek->isEnabled());
    EXPECT_TRUE(window->cmdOK->isEnabled());

    // Eight weeks at most.
    answerer.defaultAnswer = ui::vbNo;
    // The button turning itself off ends the loop. Three weeks exist by now, so five more clicks
    // are expected, each answered by the default No.
    while (window->cmdAddWeek->isEnabled())
        QTest::mouseClick(window->cmdAddWeek, Qt::LeftButton);
    EXPECT_EQ(window->comboWeek->count(), 8);
    EXPECT_EQ(window->Grid().WeekCount(), 8);
}

// Covers a deletion in the middle of a full grid, from the refused question through the shift of
// the later weeks to the saved row and a fresh load of it.
TEST_F(GridWindowTest, DeletingWeekThreeOfEightMovesTheLaterWeeksUpAndSavesSevenWeeks)
{
    QStringList weeks;
    // Monday 00:00 of each week carries a label, W1 to W8, that shows where the week ends up. NEWS
    // falls on a different hour each time: week 1 has it on day 2 at 01:00, week 7 on day 7 % 7 +
    // 1 = 1 at 07:00. The text from qPrintable lives until the end of the statement, by which time
    // weekWith has copied it.
    for (int w = 1; w <= 8; ++w)
        weeks << weekWith({{1, 0, qPrintable(QStringLiteral("W%1").arg(w))}, {w % 7 + 1, w, "NEWS"}});
    insertGrid("Eight", "Eight weeks", weeks);
    window->LoadDetails("Eight");
    ASSERT_EQ(window->comboWeek->count(), 8);
    // Eight weeks is the limit, so a full grid offers no further week.
    EXPECT_FALSE(window->cmdAddWeek->isEnabled());
    EXPECT_FALSE(window->cmdOK->isEnabled()) << "a loaded grid is unchanged";

    // No keeps the week.
    window->comboWeek->setCurrentIndex(2);
    answerer.answers = {ui::vbNo};
    QTest::mouseClick(window->cmdDeleteWeek, Qt::LeftButton);
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              QStringLiteral("Are you sure you want to remove this Week from the Assignment Grid?"));
    // The second button, No, is the default, so pressing Enter without reading keeps the week.
    EXPECT_EQ(answerer.Boxes().constLast().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(window->comboWeek->count(), 8);

    answerer.answers = {ui::vbYes};
    QTest::mouseClick(window->cmdDeleteWeek, Qt::LeftButton);
    EXPECT_EQ(window->comboWeek->count(), 7);
    // The position stays at 3 while the contents move up beneath it.
    EXPECT_EQ(window->WeekOnShow(), 3);
    EXPECT_EQ(shown(0, 1), QStringLiteral("W4")) << "week 4 is shown in week 3's place";
    // After the shift, week w holds what week w + 1 held: week 3 carries W4 and week 7 carries W8.
    for (int w = 3; w <= 7; ++w)
        EXPECT_EQ(window->Grid().GridAssignments(w, 1, 0), QStringLiteral("W%1").arg(w + 1));
    // The shift must clear the last week as well; left alone, it would still hold W8 beside the
    // copy in week 7.
    EXPECT_EQ(setHours(8), 0);
    EXPECT_TRUE(window->cmdAddWeek->isEnabled());
    EXPECT_TRUE(window->cmdOK->isEnabled());

    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible()) << "a good save closes the window";
    const QJsonArray rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row["Reference"].toString(), QStringLiteral("Eight"));
    EXPECT_EQ(hourOf(row["Assignments2"].toString(), 1, 0), QStringLiteral("W2"));
    EXPECT_EQ(hourOf(row["Assignments3"].toString(), 1, 0), QStringLiteral("W4"));
    EXPECT_EQ(hourOf(row["Assignments7"].toString(), 1, 0), QStringLiteral("W8"));
    // The freed column is overwritten with a blank week, not set to null, so the old eighth week
    // can't come back on the next load.
    EXPECT_EQ(row["Assignments8"].toString(), QString(1344, u' '));
    EXPECT_TRUE(row["StartDate"].isNull());

    // A second window shows what a load makes of the saved row. The reference is found although
    // its case differs, and the blank eighth column is not counted as a week.
    frmClockAssignments again;
    again.LoadDetails("eight");
    EXPECT_EQ(again.comboWeek->count(), 7);
    EXPECT_EQ(again.comboWeek->currentText(), QStringLiteral("Week 1"));
}

// Nothing moves up when the last week goes, so position 3 no longer exists and the view has to
// step back to week 2.
TEST_F(GridWindowTest, DeletingTheLastWeekSelectsTheNewLastWeek)
{
    insertGrid("Three", "Three", {weekWith({{1, 0, "A"}}), weekWith({{1, 0, "B"}}), weekWith({{1, 0, "C"}})});
    window->LoadDetails("Three");
    window->comboWeek->setCurrentIndex(2);
    answerer.answers = {ui::vbYes};
    QTest::mouseClick(window->cmdDeleteWeek, Qt::LeftButton);
    EXPECT_EQ(weekList(), QStringList({"Week 1", "Week 2"}));
    EXPECT_EQ(window->comboWeek->currentText(), QStringLiteral("Week 2"));
    EXPECT_EQ(shown(0, 1), QStringLiteral("B"));
}

// Makes a selection in the day view, cancels the question once, then copies for real. The source
// has hours on both sides of the selection and on Tuesday, and the targets have hours of their
// own, so copying too much or clearing the target would both show.
TEST_F(GridWindowTest, CopyToWeekCopiesTheSelectedHoursAndShowsTheTargetWeek)
{
    insertGrid("Copy", "Copy",
               {weekWith({{1, 0, "A0"}, {1, 1, "A1"}, {1, 2, "A2"}, {1, 3, "A3"}, {1, 4, "A4"}, {2, 1, "B1"}}),
                weekWith({{7, 7, "X"}}), weekWith({{7, 8, "Y"}})});
    window->LoadDetails("Copy");
    // The view is switched before the hours are selected, so the selection belongs to Monday in
    // the day view.
    QTest::mouseClick(window->chkDetailView, Qt::LeftButton);
    click(1, 1);
    click(3, 1, Qt::ShiftModifier);
    // Closes the picker that the click opened; the selected hours must survive it, since the copy
    // below uses them.
    QTest::keyClick(window->comboClocks, Qt::Key_Escape);

    // Cancel copies nothing.
    answerer.inputs = {testsupport::Reply::Cancel()};
    QTest::mouseClick(window->cmdCopyWeek, Qt::LeftButton);
    ASSERT_EQ(answerer.Asked("InputBox").size(), 1);
    EXPECT_EQ(answerer.Asked("InputBox").at(0).prompt, QStringLiteral("Which Week do you want to copy this to?"));
    EXPECT_EQ(answerer.Asked("InputBox").at(0).title, QStringLiteral("Copy Assignment Grid"));
    EXPECT_EQ(answerer.Asked("InputBox").at(0).given, QStringLiteral("Week 3")) << "the last other week";
    EXPECT_EQ(window->WeekOnShow(), 1);
    // A cancelled copy must not mark the grid as changed either.
    EXPECT_FALSE(window->cmdOK->isEnabled());

    answerer.inputs = {testsupport::Reply("Week 3")};
    QTest::mouseClick(window->cmdCopyWeek, Qt::LeftButton);
    EXPECT_EQ(window->WeekOnShow(), 3);
    EXPECT_EQ(window->comboWeek->currentText(), QStringLiteral("Week 3"));
    QStringList monday;
    for (int hour = 0; hour <= 4; ++hour)
        monday << window->Grid().GridAssignments(3, 1, hour);
    // Hours 1 to 3 were selected. A0 and A4 sit just outside and must not arrive, so both ends of
    // the range are checked.
    EXPECT_EQ(monday, QStringList({"", "A1", "A2", "A3", ""}));
    EXPECT_EQ(window->Grid().GridAssignments(3, 2, 1), QString()) << "only the day on show";
    // Week 3's own clock stays, because the copy replaces the selected hours and not the week.
    EXPECT_EQ(window->Grid().GridAssignments(3, 7, 8), QStringLiteral("Y"));
    EXPECT_EQ(setHours(2), 1) << "week 2 untouched";
    EXPECT_EQ(shown(2, 1), QStringLiteral("A2"));
    EXPECT_EQ(shown(2, 2), QStringLiteral("The Clock selected cannot be found")) << "A2 names no clock";
    EXPECT_TRUE(window->cmdOK->isEnabled());
}

// Calls CopyWeek directly with source, target and a flag: false copies the selected hours, true
// the whole week. Every hour of week 1 is filled, so the number of hours in week 2 equals the
// number copied.
TEST_F(GridWindowTest, CopyWeekInTheWeekViewTakesTheSelectedDaysAndHours)
{
    for (int day = 1; day <= 7; ++day)
        for (int hour = 0; hour < 24; ++hour)
            window->Grid().SetGridAssignments(1, day, hour, "NEWS");
    click(6, 2);
    click(9, 4, Qt::ShiftModifier);
    window->CopyWeek(1, 2, false);
    // Three days of four hours each, from the block selected above.
    EXPECT_EQ(setHours(2), 12);
    EXPECT_EQ(window->Grid().GridAssignments(2, 3, 8), QStringLiteral("NEWS"));
    EXPECT_EQ(window->Grid().GridAssignments(2, 5, 8), QString());
    // One call has a target above the range and the next a source below it; neither may change
    // week 2.
    window->CopyWeek(1, 9, true);
    window->CopyWeek(0, 2, true);
    EXPECT_EQ(setHours(2), 12) << "weeks outside 1 to 8 copy nothing";
    window->CopyWeek(1, 2, true);
    // All 7 * 24 hours.
    EXPECT_EQ(setHours(2), 168);
}

// Shows how the two dates keep start <= end, and which of two ways the summary takes depending on
// the tick box.
TEST_F(GridWindowTest, TheDateRange)
{
    QTest::mouseClick(window->chkRunDates, Qt::LeftButton);
    EXPECT_TRUE(window->dtStart->isEnabled());
    EXPECT_TRUE(window->dtEnd->isEnabled());
    EXPECT_TRUE(window->lblRunDateTo->isEnabled());
    // Ticking the box counts as a change on its own, before a date is touched.
    EXPECT_TRUE(window->cmdOK->isEnabled());

    struct Case {
        const char* name;
        QDateEdit* picker;
        QDate set;
        QDate start, end; // afterwards
    };
    // The cases build on each other and must stay in this order. From 31 January to 29 February,
    // an end of 10 January pulls the start back to it. A start of 5 March then pushes the end
    // forward. A start of 1 March already lies before that end, so nothing else moves.
    const Case cases[] = {
        {"the end before the start moves the start", window->dtEnd, QDate(2024, 1, 10), QDate(2024, 1, 10),
         QDate(2024, 1, 10)},
        {"the start after the end moves the end", window->dtStart, QDate(2024, 3, 5), QDate(2024, 3, 5),
         QDate(2024, 3, 5)},
        {"a start before the end stays", window->dtStart, QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus enters the picker before the date is set and leaves it afterwards, as when a
        // user edits it, so the dates are checked in their settled state.
        c.picker->setFocus();
        c.picker->setDate(c.set);
        window->txtDescription->setFocus();
        EXPECT_EQ(window->dtStart->date(), c.start);
        EXPECT_EQ(window->dtEnd->date(), c.end);
    }

    // The summary takes the pickers' dates while the range is ticked, else the reports window.
    QTest::mouseClick(window->cmdDisplayAssignmentSummary, Qt::LeftButton);
    EXPECT_EQ(reportRange, QStringLiteral("2024-03-01 - 2024-03-05"));
    // Lives on the stack, and the maker below holds a reference to it, so the maker has to be
    // taken out before this test ends.
    StandInReports reports;
    State().Windows.MakeReportsWindow = [&reports] { return &reports; };
    QTest::mouseClick(window->chkRunDates, Qt::LeftButton);
    EXPECT_FALSE(window->dtStart->isEnabled());
    reportRange.clear();
    QTest::mouseClick(window->cmdDisplayAssignmentSummary, Qt::LeftButton);
    // With the box unticked the request must go to the reports window and not to the direct report
    // as well.
    EXPECT_TRUE(reportRange.isEmpty());
    EXPECT_TRUE(reports.Shown);
    EXPECT_FALSE(reports.Dates.isEmpty());
    // Without this the maker would outlive the reports object it refers to.
    State().Windows.MakeReportsWindow = nullptr;
}

// Fills in every part of the window, saves, and checks the outcome three ways: the raw columns,
// the history, and a load through the model.
TEST_F(GridWindowTest, OKWritesTheRowWithItsRange)
{
    // Typed key by key, since maxLength limits what a user types: 11 characters go in and the last
    // three are dropped.
    QTest::keyClicks(window->txtReference, "Summer2024x");
    QTest::keyClicks(window->txtDescription, "Summer weeks");
    EXPECT_EQ(window->txtReference->text(), QStringLiteral("Summer20")) << "the box holds 8 characters";
    window->txtDescription->setFocus();
    EXPECT_EQ(window->txtDescription->selectedText(), QStringLiteral("Summer weeks")) << "a box's focus selects all";
    window->txtReference->setFocus();
    EXPECT_EQ(window->txtReference->selectedText(), QStringLiteral("Summer20"));
    QTest::mouseClick(window->chkRunDates, Qt::LeftButton);
    window->dtStart->setDate(QDate(2024, 6, 1));
    window->dtEnd->setDate(QDate(2024, 8, 31));
    click(0, 1);
    choose("NEWS");
    click(23, 7);
    choose("MUSIC");
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // A save without trouble asks and reports nothing.
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());

    const QJsonArray rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row["Reference"].toString(), QStringLiteral("Summer20"));
    EXPECT_EQ(row["Description"].toString(), QStringLiteral("Summer weeks"));
    EXPECT_FALSE(row["StartDate"].isNull());
    EXPECT_EQ(hourOf(row["Assignments1"].toString(), 1, 0), QStringLiteral("NEWS"));
    EXPECT_EQ(hourOf(row["Assignments1"].toString(), 7, 23), QStringLiteral("MUSIC"));
    // The grid has one week, yet the second column is written as a blank week and not as null.
    EXPECT_EQ(row["Assignments2"].toString(), QString(1344, u' '));
    // One save makes exactly one entry in the history.
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 61);

    // The raw check above shows only that a start date was stored. Loading the row again through
    // the model tells whether both dates come back as the days that were set.
    ClockAssignmentsModel back(db.get());
    ASSERT_TRUE(back.LoadDetails("Summer20"));
    EXPECT_EQ(back.StartDate(), QDate(2024, 6, 1));
    EXPECT_EQ(back.EndDate(), QDate(2024, 8, 31));
}

// Runs the close question for each answer, with and without a save that can succeed, in normal use
// and while the program is closing.
TEST_F(GridWindowTest, TheCloseQuestion)
{
    struct Case {
        const char* name;
        bool programClosing;
        bool withDescription; // false: the save is refused
        int answer;
        bool closes;
        bool written;
    };
    // Leaving out the description makes the save fail, and a Yes whose save fails must not lose
    // the changes: the window stays open even when the program is closing. That question has no
    // Cancel button, so its cases use Yes and No.
    const Case cases[] = {
        {"Cancel keeps the window", false, true, ui::vbCancel, false, false},
        {"No closes without saving", false, true, ui::vbNo, true, false},
        {"Yes saves and closes", false, true, ui::vbYes, true, true},
        {"Yes whose save is refused keeps the window", false, false, ui::vbYes, false, false},
        {"closing the program, Yes whose save is refused keeps the window", true, false, ui::vbYes, false, false},
        {"closing the program, No closes", true, true, ui::vbNo, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM ClockAssignments");
        // A new window for each case, because an earlier case may have closed the last one or left
        // it with changes. The new one is built before the old one is destroyed.
        window = std::make_unique<frmClockAssignments>();
        window->show();
        // The reference alone is enough to count as a change and bring up the question.
        window->txtReference->setText("Close");
        if (c.withDescription)
            window->txtDescription->setText("Closing");
        State().bForceUnload = c.programClosing;
        answerer.answers = {c.answer};
        answerer.Forget();
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        // Reset right after the click, before an ASSERT can end the test, so that the flag doesn't
        // stay set for the code that follows.
        State().bForceUnload = false;
        ASSERT_FALSE(answerer.Boxes().isEmpty());
        // The close question is the first box. When the save is refused a second one follows,
        // which is why that message is looked up as the last.
        const testsupport::AskedDialog question = answerer.Boxes().at(0);
        if (c.programClosing) {
            EXPECT_EQ(question.prompt, QStringLiteral("Sonavel is closing, and the Assignments have been changed, Do "
                                                      "you want to save the changes?"));
            EXPECT_EQ(question.buttons, ui::vbYesNo | ui::vbQuestion);
        } else {
            EXPECT_EQ(question.prompt, QStringLiteral("The Assignments have been changed. Do you want to save the "
                                                      "changes?"));
            EXPECT_EQ(question.buttons, ui::vbYesNoCancel | ui::vbQuestion);
        }
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(storedRows().size(), c.written ? 1 : 0);
        if (!c.withDescription) {
            EXPECT_EQ(answerer.BoxTexts().constLast(),
                      QStringLiteral("You must give this Assignment Grid a Reference and a Description"));
        }
    }

    // An unchanged window closes without a question.
    window = std::make_unique<frmClockAssignments>();
    window->show();
    answerer.Forget();
    QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// Checks the shortcuts through real key and mouse events: a double click for the clock, Esc for
// Cancel, and both Return and the keypad's Enter for OK.
TEST_F(GridWindowTest, EnterAndEscAreTheWindowsOKAndCancelAndADoubleClickOpensTheClock)
{
    window->Grid().SetGridAssignments(1, 6, 20, "MUSIC");
    window->DisplayWeek();
    // The first click of a double click opens the picker over the cell; the second lands on the
    // grid or on the picker.
    for (QWidget* target : {grid().viewport(), static_cast<QWidget*>(window->comboClocks)}) {
        editors.clear();
        click(20, 6);
        ASSERT_TRUE(window->comboClocks->isVisible());
        // The picker lies over the cell and has its own coordinates, so the cell's centre is taken
        // from the viewport to the window and from there to whichever widget receives the click.
        const QPoint at = target->mapFrom(
            window.get(), grid().viewport()->mapTo(window.get(), grid().visualRect(cell(20, 6)).center()));
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
        // Exactly one: the two widgets must not both react to the same double click.
        ASSERT_EQ(editors.size(), 1u) << target->objectName().toStdString();
        EXPECT_EQ(editors[0]->Loaded, QStringLiteral("MUSIC"));
        EXPECT_FALSE(window->comboClocks->isVisible());
    }

    QTest::keyClicks(window->txtReference, "Keys");
    answerer.answers = {ui::vbCancel};
    // Esc in a text box has to reach the window's Cancel; the answer Cancel then keeps the window
    // for the steps below.
    QTest::keyClick(window->txtReference, Qt::Key_Escape);
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList({"The Assignments have been changed. Do you want to save the changes?"}));
    EXPECT_TRUE(window->isVisible());

    answerer.Forget();
    // The description is still empty, so the refusal itself shows that Return reached OK.
    QTest::keyClick(window->txtReference, Qt::Key_Return);
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"You must give this Assignment Grid a Reference and a Description"}));
    QTest::keyClicks(window->txtDescription, "By keys");
    QTest::keyClick(window->txtDescription, Qt::Key_Enter);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(storedRows().size(), 1);
    EXPECT_EQ(hourOf(storedRows()[0].toObject()["Assignments1"].toString(), 6, 20), QStringLiteral("MUSIC"));
}

TEST_F(GridWindowTest, SavesAreRefusedWhileASchedulingRunIsGoingOn)
{
    window->txtReference->setText("Run");
    window->txtDescription->setText("During a run");
    {
        // The run drops the user's input: OK comes through the close of the program's window.
        SchedulingRunScope run;
        // Called directly because a mouse click would be dropped during the run. The run lasts
        // until the end of this block.
        window->cmdOK_Click();
    }
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"You must wait until the current action has finished"}));
    EXPECT_TRUE(window->isVisible());
    // The refused save must leave the changes marked as unsaved, or the retry after the run could
    // not be made.
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_TRUE(storedRows().isEmpty());
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_EQ(storedRows().size(), 1);
}

// A blank week between two filled ones is a real week that the user has to deal with, while blank
// weeks after the last filled one are not counted.
TEST_F(GridWindowTest, AGridWithABlankWeekLoadsEveryWeekAndIsNotSavedUntilTheWeekHasAClock)
{
    insertGrid("Gap", "Gap", {weekWith({{1, 0, "NEWS"}}), QString(1344, u' '), weekWith({{1, 0, "MIX"}})});
    // Loads through the interface and not the class, the way in for code that knows the window
    // only as an editor of assignment grids.
    iAssignmentGridEditor& editor = *window;
    editor.LoadDetails("Gap");
    // Week 3 holds a clock, so the count reaches 3 and keeps the blank week 2 in between.
    EXPECT_EQ(weekList(), QStringList({"Week 1", "Week 2", "Week 3"}));
    window->txtDescription->setText("Gap, edited");
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"Week 2 of this Assignment Grid has no Clocks. Assign Clocks to it "
                                                "or remove the Week before saving."}));
    // The refusal came before anything was written: the stored row still has its third week.
    EXPECT_EQ(hourOf(storedRows()[0].toObject()["Assignments3"].toString(), 1, 0), QStringLiteral("MIX"));

    // Removing the blank week lets it save; week 3 becomes week 2.
    window->comboWeek->setCurrentIndex(1);
    answerer.answers = {ui::vbYes};
    QTest::mouseClick(window->cmdDeleteWeek, Qt::LeftButton);
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    const QJsonObject row = storedRows()[0].toObject();
    EXPECT_EQ(row["Description"].toString(), QStringLiteral("Gap, edited"));
    EXPECT_EQ(hourOf(row["Assignments2"].toString(), 1, 0), QStringLiteral("MIX"));
    // The vacated third column is blanked, so MIX is not stored twice.
    EXPECT_EQ(row["Assignments3"].toString(), QString(1344, u' '));
}

TEST_F(GridWindowTest, SavingUnderAnotherStoredGridsReferenceAsksFirst)
{
    insertGrid("Other", "Kept", {weekWith({{1, 0, "MIX"}})});
    window->txtReference->setText("OTHER");
    window->txtDescription->setText("Replacement");
    answerer.answers = {ui::vbNo};
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    // OTHER was typed and "Other" is stored: the two count as the same reference, and the question
    // names the stored spelling.
    EXPECT_EQ(
        answerer.BoxTexts(),
        QStringList({"An Assignment Grid with the Reference \"Other\" already exists. Do you want to replace it?"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(storedRows()[0].toObject()["Description"].toString(), QStringLiteral("Kept"));

    answerer.answers = {ui::vbYes};
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    const QJsonArray rows = storedRows();
    // Yes replaces the row instead of adding a second one under the other spelling.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["Description"].toString(), QStringLiteral("Replacement"));
    // The old clock is gone with the rest of the old grid. The new window's only week is empty and
    // was still accepted, unlike the blank week among several in the test before.
    EXPECT_EQ(rows[0].toObject()["Assignments1"].toString(), QString(1344, u' '));
}

// Follows a save, a load and the opening of the picker after the database is closed. Each problem
// may be reported once, and nothing the user has entered may be lost.
TEST_F(GridWindowTest, ADatabaseFailureIsReportedOnceAndTheWindowKeepsItsContents)
{
    insertGrid("Kept", "Kept", {weekWith({{1, 0, "MIX"}})});
    window->LoadDetails("Kept");
    window->txtDescription->setText("Changed");
    // Closed after the load, so the window already holds a grid when the failures start.
    ProgramDatabase()->CloseSVDatabase();
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_EQ(window->txtDescription->text(), QStringLiteral("Changed"));

    // A load that fails keeps the window as it was; the picker opens on the clocks read before.
    answerer.Forget();
    // The load must not clear the window before it knows that it has something to show.
    window->LoadDetails("Other");
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(window->txtReference->text(), QStringLiteral("Kept"));
    EXPECT_EQ(shown(0, 1), QStringLiteral("MIX"));
    answerer.Forget();
    click(2, 2);
    EXPECT_EQ(answerer.BoxTexts().size(), 1) << "the clock list's failure";
    // The blank entry and the three clocks read before the database was closed.
    EXPECT_EQ(window->comboClocks->count(), 4);
    QTest::keyClick(window->comboClocks, Qt::Key_Escape);
    click(3, 2);
    // The count is unchanged from the check above, so opening the picker again did not repeat the
    // message.
    EXPECT_EQ(answerer.BoxTexts().size(), 1) << "reported once";
}

TEST_F(GridWindowTest, InTheMainWindowsAreaItOpensAtItsHeightBoundsAndInsideTheArea)
{
    struct Case {
        const char* name;
        QSize area;      // the client area, pixels
        int outerHeight; // the sub-window's height afterwards, twips
    };
    // At 15 twips to the pixel the low area of 500 pixels is 7500 twips, less than the minimum of
    // 8200, so the window ends up taller than its area. The high one, 13500 twips, has room for
    // more than the maximum of 10000.
    const Case cases[] = {
        {"a high area gives the maximum height", {1400, 900}, 10000},
        {"a low area raises the window to the minimum height", {900, 500}, 8200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMdiArea area;
        area.resize(c.area);
        area.show();
        frmClockAssignments* made = frmClockAssignments::MakeNew();
        ASSERT_NE(made, nullptr);
        QMdiSubWindow* sub = Sonavel_FN::ShowChildWindow(made, &area);
        ASSERT_NE(sub, nullptr);
        // Whole pixels can't hit every twip value, so the height may be off by 15 twips, one pixel
        // at 96 dpi.
        EXPECT_NEAR(ui::PixelsToTwipsY(sub->height()), c.outerHeight, 15);
        EXPECT_GE(sub->width(), ui::TwipsToPixelsX(9660));
        // The grid's hours fill it: no scroll bar in the week view.
        EXPECT_FALSE(made->grdDay->verticalScrollBar()->isVisible());
        if (c.area.height() > 800)
            testsupport::SaveWindowShot(*sub, "frmClockAssignments-in-area");
        // Closed before the area goes out of scope, so each case ends with its own window gone.
        sub->close();
    }
}

// Titles are read from the Clocks table, so they can go out of date while the user works
// elsewhere. Coming back to the window must refresh them.
TEST_F(GridWindowTest, TitlesFollowClocksChangedWhileAnotherWindowWasActive)
{
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    frmClockAssignments* first = frmClockAssignments::MakeNew();
    QMdiSubWindow* firstSub = Sonavel_FN::ShowChildWindow(first, &area);
    first->Grid().SetGridAssignments(1, 1, 5, "NEWS");
    // No such clock exists yet; it is made further down while the other window is active.
    first->Grid().SetGridAssignments(1, 1, 6, "LATER");
    QTest::mouseClick(first->chkDetailView, Qt::LeftButton);
    ASSERT_EQ(first->grdDayModel->index(5, 2).data().toString(), QStringLiteral("News on the hour"));
    QMdiSubWindow* secondSub = Sonavel_FN::ShowChildWindow(frmClockAssignments::MakeNew(), &area);

    // Written straight to the database, so the first window gets no notice and has to find out by
    // reading again.
    Exec("UPDATE Clocks SET Notes = 'News, new title' WHERE Reference = 'NEWS'");
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES ('LATER', 0, 2, 'Made later')");
    // Makes the second window the active one beyond doubt, so that the next line is a real return
    // to the first.
    area.setActiveSubWindow(secondSub);
    area.setActiveSubWindow(firstSub);
    EXPECT_EQ(first->grdDayModel->index(5, 2).data().toString(), QStringLiteral("News, new title"));
    EXPECT_EQ(first->grdDayModel->index(6, 2).data().toString(), QStringLiteral("Made later"));
    area.closeAllSubWindows();
}

TEST_F(GridWindowTest, TheMakerReportsAFailedSetUpAndMakesNoWindow)
{
    frmClockAssignments* made = frmClockAssignments::MakeNew();
    ASSERT_NE(made, nullptr);
    // A window from the maker deletes itself when closed. This one is never closed, so the test
    // deletes it by hand.
    EXPECT_TRUE(made->testAttribute(Qt::WA_DeleteOnClose));
    delete made;

    answerer.Forget();
    // Without a program database the window can't be set up. The maker then has to give null and
    // one message, not a half-built window.
    SetProgramDatabase(nullptr);
    EXPECT_EQ(frmClockAssignments::MakeNew(), nullptr);
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
}

} // namespace
