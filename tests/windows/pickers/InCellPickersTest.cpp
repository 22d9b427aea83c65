// The pickers that come up over a grid's cell (the clock editor's Category cell, the clock
// assignment grid's clock picker) clicked as a person clicks, under a window manager that gives the
// focus to the window clicked (openbox) and one whose focus follows the pointer (twm): the list
// opens at the first click, stays open, and the entry clicked in it is taken into the cell.

#include "tests/app/clocks/ClockEditorSupport.h"

#include "app/clocks/frmClockAssignments.h"
#include "tests/windows/pickers/PickerTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTableView>

#include <memory>

namespace {

using namespace pickertest;
using testsupport::WindowManager;

// Whether the box's list is showing.
bool ListOpen(const QComboBox* box)
{
    return box->isVisible() && box->view()->isVisible();
}

// The list of `box` open a moment after the click that opened it, and its entry `text` chosen by a
// person's click.
void ExpectListStaysAndChoose(const QComboBox* box, const QString& text)
{
    ASSERT_TRUE(testsupport::WaitUntil([box] { return ListOpen(box); }, 2000))
        << "the list did not open, or closed at once";
    Moment(800);
    ASSERT_TRUE(ListOpen(box)) << "the list opened and closed again";
    const int entry = box->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    QAbstractItemView* list = box->view();
    const QModelIndex index = list->model()->index(entry, box->modelColumn(), list->rootIndex());
    list->scrollTo(index);
    ClickAt(list->viewport(), list->visualRect(index).center());
    ASSERT_TRUE(testsupport::WaitUntil([box] { return !box->view()->isVisible(); }, 2000))
        << "the list stayed open after the choice";
}

// ---- The clock editor's Category cell ------------------------------------------------------------

class ClockEditorPickerTest : public pickertest::UnderWindowManager<clocktest::ClockEditorTest> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A window of its own, shown once the window manager runs (the fixture's is shown at once).
        window = std::make_unique<frmClock>(db.get());
        ASSERT_FALSE(window->SetUpFailed());
        SetEntry(1, ClockEntries::etSong, 0, 1);
        SetEntry(2, ClockEntries::etLink, 0, 1);
        ShowFramed(window.get());
    }
    void TearDown() override
    {
        window.reset();
        UnderWindowManager::TearDown();
    }
};

TEST_P(ClockEditorPickerTest, OneClickOnTheCategoryCellOpensItsListAndTheEntryClickedIsTaken)
{
    struct Case {
        int row;
        const char* choice;
        int16_t category;
    };
    for (const Case& c : {Case{1, "Current", 2}, Case{2, "Promos", 4}}) {
        SCOPED_TRACE(c.row);
        const QModelIndex index = cellIndex(c.row, frmClock::colCategory);
        grid()->scrollTo(index);
        ClickAt(grid()->viewport(), grid()->visualRect(index).center());
        QComboBox* box = c.row == 1 ? window->comboSongCats : window->comboLinkCats;
        ASSERT_NO_FATAL_FAILURE(ExpectListStaysAndChoose(box, QString::fromLatin1(c.choice)));
        EXPECT_EQ(ClockEntries::Category(Entry(c.row)), c.category);
        EXPECT_EQ(cell(c.row, frmClock::colCategory), QString::fromLatin1(c.choice));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ClockEditorPickerTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

// ---- The clock assignment grid's clock picker ----------------------------------------------------

class GridPickerTest : public pickertest::UnderWindowManager<clocktest::StationTest> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto program = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(program->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(program));
        for (const char* reference : {"NEWS", "MUSIC", "MIX"})
            Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES (?, 0, 0, '')",
                 {QString::fromLatin1(reference)});
        window = std::make_unique<frmClockAssignments>();
        ShowFramed(window.get());
    }
    void TearDown() override
    {
        window.reset();
        SetProgramDatabase(nullptr);
        UnderWindowManager::TearDown();
    }
    std::unique_ptr<frmClockAssignments> window;
};

TEST_P(GridPickerTest, OneClickOnAnHourOpensThePickerAndTheClockClickedIsTaken)
{
    struct Case {
        int hour;
        int day;
        const char* clock;
    };
    // The first cell clicked in the window, another day and hour, and the first cell again.
    for (const Case& c : {Case{3, 2, "NEWS"}, Case{7, 5, "MUSIC"}, Case{3, 2, "MIX"}}) {
        SCOPED_TRACE(c.clock);
        const QModelIndex index = window->grdDayModel->index(c.hour, c.day);
        window->grdDay->scrollTo(index);
        ClickAt(window->grdDay->viewport(), window->grdDay->visualRect(index).center());
        ASSERT_NO_FATAL_FAILURE(ExpectListStaysAndChoose(window->comboClocks, QString::fromLatin1(c.clock)));
        EXPECT_EQ(window->Grid().GridAssignments(1, c.day, c.hour).trimmed(), QString::fromLatin1(c.clock));
        EXPECT_EQ(index.data().toString().trimmed(), QString::fromLatin1(c.clock));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, GridPickerTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

} // namespace
