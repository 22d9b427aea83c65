// The Reports menu's statistics entry: lit once the window's maker is installed, it opens the one
// Category Statistics window in the main window's area and brings it to the front after.

#include "StartedMainSupport.h"

#include "app/library/frmCategoryStatistics.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "platform/jet/Database.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

using namespace maintest;

namespace {

class CategoryStatisticsMenu : public StartedMainFixture {
protected:
    void Start()
    {
        StartOnStation({"INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold')",
                        "INSERT INTO Songs (ItemNumber, Category, Type) VALUES (1, 1, 1), (2, 1, 2), (3, 7, 1)"},
                       false);
    }
    // The statistics windows in the main window's area.
    std::vector<frmCategoryStatistics*> Open() const { return AreaWindows<frmCategoryStatistics>(); }
};

TEST_F(CategoryStatisticsMenu, WithoutItsMakerTheEntryIsOff)
{
    Start();
    QAction* entry = main->Item("mnuCategoryStatistics");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
}

TEST_F(CategoryStatisticsMenu, TheEntryOpensTheOneWindow)
{
    InstallProgramServices();
    Start();
    QAction* entry = main->Item("mnuCategoryStatistics");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "View Song/Link Ca&tegory Statistics");
    EXPECT_TRUE(entry->isEnabled());

    main->Click("mnuCategoryStatistics");
    QApplication::processEvents();
    std::vector<frmCategoryStatistics*> windows = Open();
    ASSERT_EQ(windows.size(), 1U);
    frmCategoryStatistics* window = windows[0];
    EXPECT_EQ(main->MdiArea()->activeSubWindow()->widget(), window);
    EXPECT_EQ(window->TotalItems(), 3);
    EXPECT_EQ(window->CellText(1, 1), "2\r\n(66.7%)");

    // Again, after another window came to the front: the same window comes back.
    auto* other = new QWidget;
    main->ShowChild(other);
    EXPECT_NE(main->MdiArea()->activeSubWindow()->widget(), window);
    main->Click("mnuCategoryStatistics");
    EXPECT_EQ(Open().size(), 1U);
    EXPECT_EQ(main->MdiArea()->activeSubWindow()->widget(), window);

    // Closed by Esc, the next click makes a new one.
    QTest::keyClick(window->grdCategories, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Open().empty());
    main->Click("mnuCategoryStatistics");
    EXPECT_EQ(Open().size(), 1U);
}

} // namespace
