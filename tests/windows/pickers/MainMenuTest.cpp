// The main window's File menu, shown at the release of a right click on its empty area or on the
// side menu below its tabs, clicked as a person clicks, under a window manager that gives the focus
// to the window clicked (openbox) and one whose focus follows the pointer (twm): the menu opens at
// the first click and stays open.

#include "tests/app/main/StartedMainSupport.h"

#include "app/main/frmMain.h"
#include "tests/windows/pickers/PickerTestSupport.h"

#include <QMdiArea>
#include <QMenu>

#include <memory>

namespace {

using pickertest::ManagerName;
using pickertest::Moment;
using testsupport::WindowManager;

class MainMenuTest : public pickertest::UnderWindowManager<maintest::StartedMainFixture> {
protected:
    void SetUp() override
    {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    void TearDown() override { UnderWindowManager::TearDown(); }
};

TEST_P(MainMenuTest, ARightClickOnTheEmptyAreaOrTheSideMenuOpensTheFileMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartOnStation({}, false));
    main->showNormal();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return testsupport::IsFramed(main.get()); }));
    Moment(500);
    QMenu* file = main->Menu(QStringLiteral("mnuFile"));
    ASSERT_NE(file, nullptr);
    QWidget* area = main->MdiArea()->viewport();
    struct Case {
        const char* what;
        QPoint at;
    };
    for (const Case& c : {Case{"the empty area", area->mapToGlobal(QPoint(40, 40))},
                          Case{"the side menu below its tabs", main->mapToGlobal(QPoint(45, 490))}}) {
        SCOPED_TRACE(c.what);
        testsupport::PersonClick(c.at, 3);
        EXPECT_TRUE(testsupport::WaitUntil([file] { return file->isVisible(); }, 2000))
            << "the menu did not open, or closed at once";
        Moment(800);
        EXPECT_TRUE(file->isVisible()) << "the menu closed again";
        file->hide();
        Moment(300);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MainMenuTest,
                         ::testing::Values(WindowManager::Kind::Openbox, WindowManager::Kind::Twm), ManagerName);

} // namespace
