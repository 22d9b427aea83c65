// The Reports menu's statistics entry: lit once the window's maker is installed, it opens the one
// Category Statistics window in the main window's area and brings it to the front after.

#include "MainWindowTestSupport.h"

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

class CategoryStatisticsMenu : public MainFixture {
protected:
    void TearDown() override
    {
        main.reset();
        MainFixture::TearDown();
    }
    void Start()
    {
        const QString station = MakeStation("only.mdb");
        jet::DatabasePtr file = jet::OpenDatabase(station);
        file->Execute("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold')");
        file->Execute("INSERT INTO Songs (ItemNumber, Category, Type) VALUES (1, 1, 1), (2, 1, 2), (3, 7, 1)");
        file->Close();
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
    }
    // The statistics windows in the main window's area.
    std::vector<frmCategoryStatistics*> Open() const
    {
        std::vector<frmCategoryStatistics*> windows;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<frmCategoryStatistics*>(sub->widget()))
                windows.push_back(w);
        return windows;
    }
    std::unique_ptr<frmMain> main;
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
