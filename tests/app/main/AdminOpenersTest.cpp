// The program's openers of the administration windows: the database settings window on the page
// asked for (the backups page for the backup and restore entry), the program settings window and
// the playout file locations.

#include "app/main/ProgramServices.h"

#include "app/common/MainServices.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/iMainWindowHost.h"
#include "app/main/frmMain.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QDialog>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AdminOpenersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainWindow::ResetServices();
        InstallProgramServices();
    }
    void TearDown() override { MainWindow::ResetServices(); }
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(AdminOpenersTest, TheDatabaseSettingsWindowOpensOnThePageAsked)
{
    ASSERT_TRUE(MainWindow::WindowAvailable("frmDatabaseSettings"));
    const std::unique_ptr<QWidget> window(MainWindow::MakeWindow("frmDatabaseSettings"));
    auto* tabs = dynamic_cast<iDatabaseSettingsTabs*>(window.get());
    ASSERT_NE(tabs, nullptr);
    tabs->SelectTab(4);
    auto* pages = window->findChild<QTabWidget*>("tbsOptions");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 4);
    EXPECT_EQ(pages->tabText(4), "Backups");
}

TEST_F(AdminOpenersTest, TheProgramSettingsWindowIsMade)
{
    ASSERT_TRUE(MainWindow::WindowAvailable("frmSVSettings"));
    const std::unique_ptr<QWidget> window(MainWindow::MakeWindow("frmSVSettings"));
    ASSERT_NE(dynamic_cast<QDialog*>(window.get()), nullptr);
    EXPECT_EQ(window->windowTitle(), "Sonavel Settings");
}

TEST_F(AdminOpenersTest, TheFileLocationsAreShown)
{
    ASSERT_TRUE(static_cast<bool>(MainWindow::Services().ShowFileLocations));
    // Unattended, the window answers as Escape without being shown.
    ui::SetUnattended(true);
    MainWindow::Services().ShowFileLocations(nullptr, true);
    ui::SetUnattended(false);
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// The main window lends itself as the host of the administration windows while it lives.
TEST_F(AdminOpenersTest, TheMainWindowLendsItsHost)
{
    {
        frmMain main;
        iMainWindowHost* host = MainWindow::Services().MainWindowHost;
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->MainWindowWidget(), &main);
        host->SetReopenDatabase("D:\\Data\\Station.mdb");
        EXPECT_EQ(main.SVSetChOpenDatabase, "D:\\Data\\Station.mdb");
    }
    EXPECT_EQ(MainWindow::Services().MainWindowHost, nullptr);
}

} // namespace
