// The collections window's edit menu, shown at the release of a right click on a list's entry,
// clicked as a person clicks, under a window manager that gives the focus to the window clicked
// (openbox) and one whose focus follows the pointer (twm): the menu opens at the first click, stays
// open, and the entry clicked in it is chosen.

#include "tests/app/library/CollectionsTestSupport.h"

#include "app/common/MainServices.h"
#include "app/library/frmCollections.h"
#include "tests/windows/pickers/PickerTestSupport.h"

#include <QListWidget>

#include <memory>

namespace {

using pickertest::LentMenu;
using pickertest::ManagerName;
using pickertest::RightClickAndChoose;
using pickertest::ShowFramed;
using testsupport::WindowManager;

class CollectionsMenuTest : public pickertest::UnderWindowManager<collectionstest::CollectionsStation> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        window.reset();
        MainWindow::ResetServices();
        UnderWindowManager::TearDown();
    }
    std::unique_ptr<frmCollections> window;
};

TEST_P(CollectionsMenuTest, ARightClickOnACollectedLinkOpensTheEditMenuAndTheEntryClickedIsChosen)
{
    LentMenu edit("mnuPopupEdit",
                  {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"});
    window = std::make_unique<frmCollections>(nullptr, db.get());
    ShowFramed(window.get());
    window->SetDisplayTab(1);
    Exec("UPDATE LinkCollections SET ItemNumber5 = 201 WHERE CollectionNumber = 1");
    window->LoadCollections(1);
    QListWidget* list = window->listItems[1];
    ASSERT_GE(list->count(), 1);
    for (const char* entry : {"mnuPopupEditEdit", "mnuPopupEditDelete"}) {
        SCOPED_TRACE(entry);
        ASSERT_NO_FATAL_FAILURE(
            RightClickAndChoose(list->viewport(), list->visualItemRect(list->item(0)).center(), edit, entry));
    }
    EXPECT_EQ(edit.chosen, (QStringList{"mnuPopupEditEdit", "mnuPopupEditDelete"}));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, CollectionsMenuTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

} // namespace
