// The deck viewer's menu, shown at the release of a right click on a row, clicked as a person clicks,
// under a window manager that gives the focus to the window clicked (openbox) and one whose focus
// follows the pointer (twm): the menu opens at the first click, stays open, and the entry clicked in
// it is chosen.

#include "tests/app/scheduling/frmDeckViewerTestSupport.h"

#include "app/common/MainServices.h"
#include "app/scheduling/frmDeckViewer.h"
#include "app/scheduling/frmDeckViewerModel.h"
#include "tests/windows/pickers/PickerTestSupport.h"

#include <QComboBox>
#include <QTreeView>

#include <memory>

namespace {

using pickertest::LentMenu;
using pickertest::ManagerName;
using pickertest::RightClickAndChoose;
using pickertest::ShowFramed;
using testsupport::WindowManager;

class DeckMenuTest : public pickertest::UnderWindowManager<decktest::DeckStation> {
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
    std::unique_ptr<frmDeckViewer> window;
};

TEST_P(DeckMenuTest, ARightClickOnADeckRowOpensItsMenuAndTheEntryClickedIsChosen)
{
    LentMenu deck("mnuDeckView", {"mnuDeckViewEdit", "mnuDeckViewItemHistory", "mnuDeckViewTop", "mnuDeckViewBottom"});
    window = std::make_unique<frmDeckViewer>(nullptr, db);
    window->DisplayDeck(false);
    window->comboCategory->setCurrentIndex(window->comboCategory->findData(1));
    window->comboCategory_Click();
    window->resize(600, 400);
    ShowFramed(window.get());
    ASSERT_GE(window->Model()->rowCount(), 2);
    for (const char* entry : {"mnuDeckViewEdit", "mnuDeckViewTop"}) {
        SCOPED_TRACE(entry);
        const QRect row = window->lvwItems->visualRect(window->Model()->index(1, DeckViewer::colTitle));
        ASSERT_NO_FATAL_FAILURE(RightClickAndChoose(window->lvwItems->viewport(), row.center(), deck, entry));
    }
    EXPECT_EQ(deck.chosen, (QStringList{"mnuDeckViewEdit", "mnuDeckViewTop"}));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DeckMenuTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

} // namespace
