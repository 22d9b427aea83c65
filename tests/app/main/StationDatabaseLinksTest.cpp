// The program's services link the playout system dialog's station database button to the
// database library's chooser, its description and the station database's validation.

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/main/ProgramServices.h"
#include "app/playout/frmPlayoutSystem.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One press on the dialog's button has to run the whole chain: choosing the database, showing its
// title, keeping its file name and adding the station tables. The checks at the end take these
// results one by one.
TEST(StationDatabaseLinksTest, TheButtonChoosesTitlesAndCompletesTheStationDatabase)
{
    testsupport::ScriptedAnswerer answerer;
    const QString drive = testsupport::TestPath("d");
    QDir().mkpath(drive + "/Playout/SCHEDULE");
    ASSERT_TRUE(paths::SetDriveFolder("D", drive));
    // The program is given a D: path, while the test reads the same files under the folder that
    // stands for that drive, so the mapping has to be in place first.
    State().PlayoutDataFolder = "D:\\Playout";
    // The only station database of the folder, with its description but no station tables yet.
    QString title = "Morning Station";
    ASSERT_EQ(
        DAO_DatabaseFunctions::ValidateDatabase("D:\\Playout\\SCHEDULE\\Station.mdb", edbtBV26Mazzle, true, title), 0);

    InstallProgramServices();
    auto station = std::make_shared<TestPlayoutSystemClass>();
    station->ShortName = "Station";
    station->HumanName = "Test Station Output";
    station->LogFlags = 0;
    station->DefaultLogSettings.clear();
    RegisterTestPlayoutSystems({station});
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(std::make_shared<TestPlayoutSystem>(station));
    // Just a press is sent, with no release, so the choice has to happen on the press itself.
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::LeftButton);

    EXPECT_EQ(dialog.lblMazzle26Database->text(), " Morning Station");
    EXPECT_EQ(dialog.DatabaseTag(), "Station.mdb");
    EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
    jet::DatabasePtr db = jet::OpenDatabase(drive + "/Playout/SCHEDULE/Station.mdb");
    // These tables were not there before the press, so finding them shows that the button also ran
    // the validation.
    for (const char* table : {"Log", "Settings", "Songs", "Jingles", "Schedule"})
        EXPECT_TRUE(db->TableExists(table)) << table;
    db->Close();
}

} // namespace
