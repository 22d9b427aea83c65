// What the administration windows and the main window hand each other: the one playout-changed
// flag (cleared before the database settings window opens, set by its playout systems page, read
// once it has closed, so that a removed primary system never stays the primary one), and the
// database the main window opens again after the program settings window moved the data folder.

#include "MainWindowTestSupport.h"

#include "app/admin/PlayoutSystemsPage.h"
#include "app/admin/frmDatabaseSettings.h"
#include "app/admin/frmSVSettings.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/iMainWindowHost.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "app/playout/frmPlayoutSystem.h"
#include "platform/directory/Directory.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace maintest;

namespace {

class AdminMainWindowLinks : public MainFixture {
protected:
    void TearDown() override
    {
        Sonavel_FN::SetDirectory(nullptr);
        MainWindow::ResetServices();
    }
    VTDirectory::clsVTDirectoryLocal directory;
};

TEST_F(AdminMainWindowLinks, RemovingThePrimarySystemMakesTheMainWindowChooseAnother)
{
    bool failed = true;
    directory.OpenDefault(true, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
    directory.CurrentUser()->ProgramRights.CanAdminister = true;
    Sonavel_FN::SetDirectory(&directory);

    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    adapter->ShortName = PlayoutSystemsPage::NewSystemType();
    ASSERT_TRUE(State().PlayoutSystemTypes.Add(adapter->ShortName, std::make_shared<TestPlayoutSystem>(adapter)));
    SetProgramDatabase(std::make_unique<clsSVDatabase>());
    ASSERT_EQ(ProgramDatabase()->OpenSVDatabase(MakeStation("flag.mdb"), true), 0);
    auto first = std::make_shared<TestPlayoutSystem>(adapter);
    auto second = std::make_shared<TestPlayoutSystem>(adapter);
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(first));
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(second));
    ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(
                  ProgramDatabase()->tbSVSettings, PlayoutSystemsPage::PrimarySetting(), first->Reference(), 0, true),
              0);

    InstallProgramServices();
    frmMain main;
    // The entry as a login with the right to administer leaves it.
    ASSERT_NE(main.Item("mnuDBSettings"), nullptr);
    main.Item("mnuDBSettings")->setEnabled(true);
    // A flag left set by an earlier dialog.
    PlayoutDialogLinks().bPlayoutChanged = true;
    answerer.answers = {ui::vbYes};
    bool flagClearedAtOpening = false;
    QTimer::singleShot(0, &main, [&] {
        frmDatabaseSettings* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmDatabaseSettings*>(top); w && w->isVisible())
                window = w;
        ASSERT_NE(window, nullptr);
        flagClearedAtOpening = !PlayoutDialogLinks().bPlayoutChanged;
        PlayoutSystemsPage& page = *window->playoutPage;
        page.lvwPlayoutSystems->setCurrentItem(page.ItemOf(first->Reference()));
        page.cmdRemovePlayout->click();
        window->cmdCancel->click();
    });
    // The main window's Database Settings entry, as the backup and restore entry uses it.
    ASSERT_NE(MainWindow::Services().MainWindowHost, nullptr);
    MainWindow::Services().MainWindowHost->ShowDatabaseSettings(0);

    EXPECT_TRUE(flagClearedAtOpening);
    ASSERT_EQ(ProgramDatabase()->PlayoutSystems().size(), 1u);
    EXPECT_EQ(DAO_DatabaseFunctions::GetDatabaseSetting(ProgramDatabase()->tbSVSettings,
                                                        PlayoutSystemsPage::PrimarySetting(), 0)
                  .toInt(),
              second->Reference());
}

// The program settings entry: after a copy into a new data folder the main window opens the
// database that was open from there.
TEST_F(AdminMainWindowLinks, AMovedDataFolderReopensTheDatabaseFromThere)
{
    bool failed = true;
    directory.OpenDefault(true, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(directory.Login(VTDirectory::appSonavel, "Sonavel", true), 0);
    directory.CurrentUser()->ProgramRights.CanAdminister = true;
    Sonavel_FN::SetDirectory(&directory);
    State().DataFolder = DataFolder();
    SetProgramDatabase(std::make_unique<clsSVDatabase>());
    ASSERT_EQ(ProgramDatabase()->OpenSVDatabase(MakeStation("moving.mdb"), true), 0);

    InstallProgramServices();
    frmMain main;
    ASSERT_NE(main.Item("mnuSonavelSettings"), nullptr);
    main.Item("mnuSonavelSettings")->setEnabled(true);
    const QString target = testsupport::TestPath("moved");
    answerer.answers = {ui::vbYes, ui::vbYes};
    answerer.folders = {testsupport::Reply(target)};
    QTimer::singleShot(0, &main, [&] {
        frmSVSettings* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmSVSettings*>(top); w && w->isVisible())
                window = w;
        ASSERT_NE(window, nullptr);
        window->cmdChangePath->click();
        window->cmdCancel->click();
    });
    main.Click("mnuSonavelSettings");

    EXPECT_EQ(State().DataFolder, target);
    EXPECT_EQ(ProgramDatabase()->Filename, target + "/moving.mdb");

    EXPECT_TRUE(main.SVSetChOpenDatabase.isEmpty());
}

} // namespace
