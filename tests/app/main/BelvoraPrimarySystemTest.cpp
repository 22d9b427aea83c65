// The Belvora v3 adapter as the main window meets it: offered when a database without playout
// systems opens while the playout data folder holds one station database, then set up as the
// primary system with its captions and its menus.

#include "MainWindowTestSupport.h"

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/main/frmMain.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/db_Routines_v25.h"
#include "classes/iPlayoutSystem.h"

#include <QAction>
#include <QMenu>

using namespace maintest;

TEST_F(MainFixture, BelvoraIsOfferedForTheOneStationDatabaseAndBecomesThePrimarySystem)
{
    const QString station = MakeStation("only.mdb");
    frmMain main;
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
    ASSERT_TRUE(main.Load());
    InstallPlayoutAdapterClasses();
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    ASSERT_NE(State().PlayoutSystemTypes.Item("Belvorav3"), nullptr);

    // One station database in SCHEDULE of the playout data folder.
    const QString playout = testsupport::TestPath("playout");
    ASSERT_TRUE(QDir().mkpath(playout + "/SCHEDULE"));
    QString title = "Station Three";
    ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(playout + "/SCHEDULE/Station3.mdb", edbtBV26Mazzle, true, title),
              0);
    ASSERT_EQ(db_Routines_v25::ValidateStationDatabase(playout + "/SCHEDULE/Station3.mdb"), 0);
    State().PlayoutDataFolder = playout;

    // The database is opened again as if for the first time.
    DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, "PromptForPlayoutSystem", 0, 0, true);
    main.ChooseSVDatabase(station);
    clsSVDatabase* database = ProgramDatabase();
    ASSERT_TRUE(database && database->SVDatabase);
    const std::vector<std::shared_ptr<iPlayoutSystem>> systems = database->PlayoutSystems();
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->ShortName(), "Belvorav3");
    EXPECT_TRUE(systems[0]->LogSettings().contains("Database=\"Station3.mdb\""))
        << systems[0]->LogSettings().toStdString();
    EXPECT_EQ(systems[0]->Description(), "Station Three");
    EXPECT_EQ(DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings, "PromptForPlayoutSystem", 0).toInt(),
              1);

    // It became the primary system: its flags, its names for the cart entries, its menus.
    ProgramState& state = State();
    ASSERT_NE(state.PrimaryPlayoutSystem, nullptr);
    EXPECT_EQ(state.PrimaryPlayoutSystem->ShortName(), "Belvorav3");
    EXPECT_EQ(state.PrimaryAudioFlags, 73775);
    EXPECT_EQ(state.PrimaryLogFlags, -24175);
    EXPECT_EQ(state.PrimaryPlayLogFlags, 71680);
    EXPECT_EQ(state.EntryTypeNames[2].ShortCaption, "Cart");
    EXPECT_EQ(state.EntryTypeNames[2].LongCaption, "Cart");
    EXPECT_EQ(state.EntryTypeNames[12].ShortCaption, "S.Cart");
    EXPECT_EQ(state.EntryTypeNames[12].LongCaption, "Split Cart");
    EXPECT_EQ(state.HardDiskItemWord, "Cart");
    ASSERT_NE(main.Menu("mnuPlayoutSystem"), nullptr);
    EXPECT_EQ(main.Menu("mnuPlayoutSystem")->title(), "&Carts");
    for (const char* item : {"mnuWDCategoryUpdateSep", "mnuWDExportSongCatsToWD", "mnuWDImportSongCatsFromWD", "mnuPad",
                             "mnuHDUpdateSep", "mnuHDUpdateUtility", "mnuPlayLogsReport", "mnuPlayoutReportSep"}) {
        ASSERT_NE(main.Item(item), nullptr) << item;
        EXPECT_TRUE(main.Item(item)->isVisible()) << item;
    }
    State().PlayoutDataFolder.clear();
}
