// The menus a list shows at the release of a right click (the edit menu of the clock list and of the
// search results), clicked as a person clicks, under a window manager that gives the focus to the window clicked
// (openbox) and one whose focus follows the pointer (twm): the menu opens at the first click, stays open, and the entry
// clicked in it is chosen.

#include "tests/app/clocks/ClockEditorSupport.h"
#include "tests/app/library/SearchResultsTestSupport.h"

#include "app/clocks/frmListClocks.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "tests/windows/pickers/PickerTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>

#include <memory>

namespace {

using pickertest::LentMenu;
using pickertest::ManagerName;
using pickertest::Moment;
using pickertest::RightClickAndChoose;
using pickertest::ShowFramed;
using testsupport::WindowManager;

// Right-clicks rows of two real list windows inside an MDI area and checks which entries of a lent
// menu were chosen, once per window manager. Set-up starts the window manager first, then gets the
// MDI area on screen and framed. Each case lends a menu under the name its window asks for, lets
// RightClickAndChoose do the clicking and waiting, and compares the noted entries with those
// clicked. Tear-down runs the other way round, so the windows go while the window manager still
// runs.
class ListMenuTest : public pickertest::UnderWindowManager<clocktest::StationTest> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        // A skip or fatal failure in the base set-up only leaves that function, so without this
        // check the lines below would run with no window manager or station.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto program = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(program->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(program));
        for (const char* reference : {"DRIVE", "LATE", "MORNING"})
            Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES (?, 0, 0, '')",
                 {QString::fromLatin1(reference)});
        area = std::make_unique<QMdiArea>();
        area->resize(800, 600);
        // The program state holds a plain pointer to an area that the fixture owns, so TearDown
        // has to clear it before the area goes.
        State().MainMdiArea = area.get();
        ShowFramed(area.get());
    }
    void TearDown() override
    {
        State().MainMdiArea = nullptr;
        // Deleting the area deletes its sub windows and the clock list in them, so this comes
        // while the program database is still set.
        area.reset();
        // The PopupMenu service still points at the case's LentMenu, which died when the case
        // returned.
        MainWindow::ResetServices();
        SetProgramDatabase(nullptr);
        UnderWindowManager::TearDown();
    }
    std::unique_ptr<QMdiArea> area;
};

TEST_P(ListMenuTest, ARightClickOnTheClockListOpensTheEditMenuAndTheEntryClickedIsChosen)
{
    LentMenu edit("mnuPopupEdit",
                  {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"});
    auto* window = new frmListClocks();
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The sub window takes the list over, so neither is deleted by the case itself.
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(500, 400);
    sub->show();
    area->setActiveSubWindow(sub);
    // One row for each clock inserted in SetUp; rows 1 and 2 clicked below must exist first.
    ASSERT_TRUE(testsupport::WaitUntil([window] { return window->RowCount() == 3; }));
    Moment(300);
    struct Case {
        int row;
        const char* entry;
    };
    for (const Case& c : {Case{1, "mnuPopupEditEdit"}, Case{2, "mnuPopupEditDelete"}}) {
        SCOPED_TRACE(c.entry);
        // visualRect answers in the viewport's coordinates, so the click is aimed at the viewport
        // and not at the list.
        const QRect row = window->list->visualRect(window->list->model()->index(c.row, 1));
        ASSERT_NO_FATAL_FAILURE(RightClickAndChoose(window->list->viewport(), row.center(), edit, c.entry));
    }
    EXPECT_EQ(edit.chosen, (QStringList{"mnuPopupEditEdit", "mnuPopupEditDelete"}));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ListMenuTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

// ---- The search results ------------------------------------------------------------------------

class ResultsMenuTest : public pickertest::UnderWindowManager<resultstest::ResultsStation> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The area comes from the base fixture, so it is only moved to the place ShowFramed uses
        // and waited for.
        area->move(20, 40);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return testsupport::IsFramed(area.get()); }));
        Moment(300);
    }
    void TearDown() override { UnderWindowManager::TearDown(); }
};

TEST_P(ResultsMenuTest, ARightClickOnAFoundSongOpensTheEditMenuAndTheEntryClickedIsChosen)
{
    LentMenu edit("mnuPopupEdit",
                  {"mnuPopupEditEdit", "mnuPopupEditDelete", "mnuPopupEditCopy", "mnuPopupEditSetDefault"});
    frmSongLinkSearchResults& window = Search(AllSongs());
    ASSERT_GE(window.Model().rowCount(), 2);
    Moment(300);
    for (const char* entry : {"mnuPopupEditEdit", "mnuPopupEditDelete"}) {
        SCOPED_TRACE(entry);
        const QRect row = window.lvwItems->visualRect(window.Model().index(1, SearchResults::colTitle));
        ASSERT_NO_FATAL_FAILURE(RightClickAndChoose(window.lvwItems->viewport(), row.center(), edit, entry));
    }
    // The lists are compared in order, so an entry triggered twice or a wrong one fails as well.
    EXPECT_EQ(edit.chosen, (QStringList{"mnuPopupEditEdit", "mnuPopupEditDelete"}));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ResultsMenuTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

} // namespace
