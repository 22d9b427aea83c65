// The program's openers of the backup windows: the database settings window's backups page and
// the support file window.

#include "app/main/ProgramServices.h"

#include "app/admin/BackupsPage.h"
#include "app/admin/frmSupportFile.h"
#include "app/common/MainServices.h"
#include "tests/support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test resets the shared services holder, has InstallProgramServices fill it, then asks
// MakeWindow for a window by name and checks which class stands behind the returned QWidget. The
// reset before installing keeps an earlier test's makers out, and the one in TearDown leaves none
// behind.
class BackupOpenersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainWindow::ResetServices();
        InstallProgramServices();
    }
    void TearDown() override { MainWindow::ResetServices(); }
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(BackupOpenersTest, TheDatabaseSettingsWindowHostsTheBackupsPage)
{
    const std::unique_ptr<QWidget> window(MainWindow::MakeWindow("frmDatabaseSettings"));
    auto* settings = dynamic_cast<frmDatabaseSettings*>(window.get());
    ASSERT_NE(settings, nullptr);
    // The cast gives null for a missing page as well as for a page of another class, so both fail
    // here.
    EXPECT_NE(dynamic_cast<BackupsPage*>(settings->backupsPage), nullptr);
}

TEST_F(BackupOpenersTest, TheSupportFileWindowIsMade)
{
    ASSERT_TRUE(MainWindow::WindowAvailable("frmSupportFile"));
    const std::unique_ptr<QWidget> window(MainWindow::MakeWindow("frmSupportFile"));
    ASSERT_NE(dynamic_cast<frmSupportFile*>(window.get()), nullptr);
    EXPECT_EQ(window->windowTitle(), "Create Veltrane Support File");
}

} // namespace
