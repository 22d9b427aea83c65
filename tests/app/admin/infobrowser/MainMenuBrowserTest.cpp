// The Songs menu's "Artist Names" and "So&ng Titles" reach the one information browser and show
// the first node of their branch.

#include "tests/app/admin/infobrowser/InfoBrowserTestSupport.h"

#include "app/admin/frmSVInformationBrowser.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace {

// Checks the way from the main window's Songs menu to the information browser. Set-up opens the
// station database first and then installs the program's services, through which the menu items
// reach their window; tear-down drops the services before the database closes. The test triggers
// both menu items in turn and looks for browsers among the application's widgets.
class MainMenuBrowserTest : public ibtest::InfoBrowserTest {
protected:
    void SetUp() override
    {
        ibtest::InfoBrowserTest::SetUp();
        MainWindow::ResetServices();
        InstallProgramServices();
    }
    void TearDown() override
    {
        MainWindow::ResetServices();
        ibtest::InfoBrowserTest::TearDown();
    }
    static QList<frmSVInformationBrowser*> Browsers()
    {
        QList<frmSVInformationBrowser*> found;
        // The list covers hidden widgets as well, so a second browser created but not shown would
        // still be counted.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<frmSVInformationBrowser*>(w))
                found << b;
        return found;
    }
};

} // namespace

TEST_F(MainMenuBrowserTest, TheSongsMenuOpensTheOneBrowserOnTheFirstNodeOfItsBranch)
{
    AddArtist("Zebra");
    // Added after Zebra but sorted before it, so the expected node is first by name, not by
    // number.
    const int32_t first = AddArtist("aardvark");
    const int32_t title = AddTitle("Only Title");
    frmMain main;
    ASSERT_TRUE(MainWindow::WindowAvailable("frmSVInformationBrowser"));
    QAction* artists = main.Item("mnuArtists");
    QAction* titles = main.Item("mnuSongTitles");
    ASSERT_NE(artists, nullptr);
    ASSERT_NE(titles, nullptr);
    EXPECT_TRUE(artists->isEnabled());
    artists->trigger();
    ASSERT_EQ(Browsers().size(), 1);
    frmSVInformationBrowser* browser = Browsers().constFirst();
    EXPECT_EQ(browser->SelectedKey(), QStringLiteral("a%1").arg(first));
    EXPECT_EQ(browser->txtArtistName->text(), "aardvark");
    titles->trigger();
    ASSERT_EQ(Browsers().size(), 1) << "the one browser again";
    EXPECT_EQ(browser->SelectedKey(), QStringLiteral("s%1").arg(title));
    EXPECT_EQ(browser->txtSongTitle->text(), "Only Title");
}
