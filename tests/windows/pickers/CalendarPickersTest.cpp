// The month calendars that a tick of a date's check box opens (the schedule viewer's, the Schedule
// window's, the report chooser's), clicked as a person clicks, under a window manager that gives the
// focus to the window clicked (openbox) and one whose focus follows the pointer (twm): the calendar
// opens at the first click, stays open, and the day clicked in it goes into the date box.

#include "tests/app/reports/ChooserTestSupport.h"
#include "tests/app/scheduling/ScheduleTestSupport.h"
#include "tests/app/scheduling/ScheduleViewerTestSupport.h"

#include "app/reports/frmReports.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "tests/windows/pickers/PickerTestSupport.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <cstdlib>
#include <memory>

namespace {

using pickertest::ClickAt;
using pickertest::ManagerName;
using pickertest::Moment;
using pickertest::ShowFramed;
using testsupport::WindowManager;

const auto kManagers = ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm);

// The calendar's cell of day `day` of the month it shows: of the cells showing that number (the
// neighbouring months' days show too), the nearest to the selected day's.
QModelIndex DayCell(const QCalendarWidget* calendar, int day)
{
    const auto* view = calendar->findChild<QTableView*>();
    if (!view)
        return {};
    const QAbstractItemModel* model = view->model();
    const QModelIndex selected = view->currentIndex();
    const auto place = [model](const QModelIndex& index) {
        return index.row() * model->columnCount() + index.column();
    };
    QModelIndex found;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            if (index.data().toString() != QString::number(day))
                continue;
            if (!found.isValid() || std::abs(place(index) - place(selected)) < std::abs(place(found) - place(selected)))
                found = index;
        }
    return found;
}

// The person ticks `box`; the calendar opens, is still open a moment later, and the person clicks
// day `day` of the month it shows.
void TickAndChooseDay(QCheckBox* box, QCalendarWidget* calendar, int day)
{
    ClickAt(box, box->rect().center());
    ASSERT_TRUE(testsupport::WaitUntil([calendar] { return calendar->isVisible(); }, 2000))
        << "the calendar did not open, or closed at once";
    Moment(800);
    ASSERT_TRUE(calendar->isVisible()) << "the calendar opened and closed again";
    ASSERT_TRUE(box->isChecked());
    const QModelIndex cell = DayCell(calendar, day);
    ASSERT_TRUE(cell.isValid()) << day;
    const auto* view = calendar->findChild<QTableView*>();
    ClickAt(view->viewport(), view->visualRect(cell).center());
    ASSERT_TRUE(testsupport::WaitUntil([calendar] { return !calendar->isVisible(); }, 2000))
        << "the calendar stayed open after the choice";
    EXPECT_FALSE(box->isChecked());
}

// ---- The schedule viewer's start date ------------------------------------------------------------

class ViewerCalendarTest : public pickertest::UnderWindowManager<viewertest::ScheduleViewerTest> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Generate(genstation::SmallStation());
        window = new frmScheduleViewer;
        window->resize(900, 600);
        ShowFramed(window.data());
    }
    void TearDown() override { UnderWindowManager::TearDown(); }
};

TEST_P(ViewerCalendarTest, OneClickOnTheDateBoxOpensTheCalendarAndTheDayClickedIsTaken)
{
    window->txtStartDate->setText(QStringLiteral("02 March 2021"));
    ASSERT_NO_FATAL_FAILURE(TickAndChooseDay(window->chkStartDate, window->monthPicker, 17));
    EXPECT_EQ(window->txtStartDate->text(), QStringLiteral("17 March 2021"));
    // A second time, from the day just taken.
    ASSERT_NO_FATAL_FAILURE(TickAndChooseDay(window->chkStartDate, window->monthPicker, 20));
    EXPECT_EQ(window->txtStartDate->text(), QStringLiteral("20 March 2021"));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ViewerCalendarTest, kManagers, ManagerName);

// ---- The Schedule window's range -----------------------------------------------------------------

class ScheduleCalendarTest : public pickertest::UnderWindowManager<schedtest::PlayoutStationTest> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(SignInOnTheMorning(directory));
        window = new frmSchedule;
        ShowFramed(window.data());
    }
    void TearDown() override
    {
        delete window.data();
        UnderWindowManager::TearDown();
    }
    VTDirectory::clsVTDirectoryLocal directory;
    QPointer<frmSchedule> window;
};

TEST_P(ScheduleCalendarTest, OneClickOnEitherDateOpensTheCalendarAndTheDayClickedIsTaken)
{
    // The range opens on Tuesday 13 January 2004.
    ASSERT_NO_FATAL_FAILURE(TickAndChooseDay(window->chkEndDate, window->monthPicker, 20));
    EXPECT_EQ(window->txtASEndDate->text(), QStringLiteral("20 January 2004"));
    ASSERT_NO_FATAL_FAILURE(TickAndChooseDay(window->chkStartDate, window->monthPicker, 15));
    EXPECT_EQ(window->txtASStartDate->text(), QStringLiteral("15 January 2004"));
    EXPECT_EQ(window->txtASEndDate->text(), QStringLiteral("20 January 2004"));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ScheduleCalendarTest, kManagers, ManagerName);

// ---- The report chooser's range ------------------------------------------------------------------

class ReportsCalendarTest : public pickertest::UnderWindowManager<choosertest::ChooserTest> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShowFramed(&Open());
    }
    void TearDown() override { UnderWindowManager::TearDown(); }
};

TEST_P(ReportsCalendarTest, OneClickOnEitherDateOpensTheCalendarAndTheDayClickedIsTaken)
{
    window->txtASStartDate->setText(choosertest::BoxDate(choosertest::DayOf(2021, 3, 2)));
    window->txtASEndDate->setText(choosertest::BoxDate(choosertest::DayOf(2021, 3, 9)));
    ASSERT_NO_FATAL_FAILURE(TickAndChooseDay(window->chkStartDate, window->monthPicker, 16));
    EXPECT_EQ(window->txtASStartDate->text(), choosertest::BoxDate(choosertest::DayOf(2021, 3, 16)));
    ASSERT_NO_FATAL_FAILURE(TickAndChooseDay(window->chkEndDate, window->monthPicker, 21));
    EXPECT_EQ(window->txtASEndDate->text(), choosertest::BoxDate(choosertest::DayOf(2021, 3, 21)));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ReportsCalendarTest, kManagers, ManagerName);

} // namespace
