// The Belvora v2.6 adapter set up as the station's primary playout system by the main window: its
// flags, its names for the entry kinds and the playout menu of the maker's systems.

#include "MainWindowTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/main/frmMain.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "classes/iPlayoutSystem.h"

#include <QAction>
#include <QMenu>

using namespace maintest;

// Starts the main window on a station first, then registers the adapters, adds a Belvorav2 system
// to the open database, names it as primary in the settings and runs the set-up by hand. The
// checks then read what the set-up left in the shared ProgramState and in the window's menus.
TEST_F(MainFixture, Belvorav2SetUpAsThePrimarySystemNamesItsEntriesAndShowsTheCartMenu)
{
    MakeStation("only.mdb");
    frmMain main;
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
    ASSERT_TRUE(main.Load());
    InstallPlayoutAdapterClasses();
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    clsSVDatabase* database = ProgramDatabase();
    ASSERT_TRUE(database && database->SVDatabase);
    ASSERT_NE(State().PlayoutSystemTypes.Item("Belvorav2"), nullptr);
    // The registered type serves as the pattern: the station gets a copy, and the database name is
    // appended to the settings that copy already has.
    std::shared_ptr<iPlayoutSystem> system = State().PlayoutSystemTypes.Item("Belvorav2")->EmptyCopy();
    system->SetLogSettings(system->LogSettings() + " Database=\"Station.mdb\"");
    ASSERT_TRUE(database->AddPlayoutSystem(system));
    // The primary system is stored by its reference, which is read only after AddPlayoutSystem has
    // taken the system in.
    DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, "Playout.PrimarySystem", system->Reference(), 0,
                                               true);

    bool setup = true;
    // Load ran before this system was in the database, so the set-up has to be called again for it
    // to be found.
    main.SetupPrimaryPlayoutSystem(setup);
    ProgramState& state = State();
    ASSERT_NE(state.PrimaryPlayoutSystem, nullptr);
    EXPECT_EQ(state.PrimaryPlayoutSystem->ShortName(), "Belvorav2");
    EXPECT_EQ(state.PrimaryAudioFlags, 73775);
    // The flags are compared as whole numbers, so one bit gained or lost fails. The version 3 test
    // expects -24175 here and 71680 below: 128 and 2048 more, one bit each, while the audio flags
    // are equal.
    EXPECT_EQ(state.PrimaryLogFlags, -24303);
    EXPECT_EQ(state.PrimaryPlayLogFlags, 69632);
    struct Case {
        int kind;
        const char *shortCaption, *longCaption;
    };
    for (const Case& c : {Case{2, "Cart", "Cart"}, Case{12, "S.Cart", "Split Cart"}}) {
        EXPECT_EQ(state.EntryTypeNames[c.kind].ShortCaption, c.shortCaption) << c.kind;
        EXPECT_EQ(state.EntryTypeNames[c.kind].LongCaption, c.longCaption) << c.kind;
    }
    EXPECT_EQ(state.HardDiskItemWord, "Cart");
    EXPECT_TRUE(main.Item("mnuPlayoutSystem")->isVisible());
    ASSERT_NE(main.Menu("mnuPlayoutSystem"), nullptr);
    EXPECT_EQ(main.Menu("mnuPlayoutSystem")->title(), "&Carts");
    // The menu of the maker's systems, without the version 3 category exchange.
    for (const char* item :
         {"mnuPad", "mnuHDUpdateSep", "mnuHDUpdateUtility", "mnuPlayLogsReport", "mnuPlayoutReportSep"})
        EXPECT_TRUE(main.Item(item)->isVisible()) << item;
    // These entries are hidden, not absent: Item still has to find each of them.
    for (const char* item : {"mnuWDCategoryUpdateSep", "mnuWDExportSongCatsToWD", "mnuWDImportSongCatsFromWD"})
        EXPECT_FALSE(main.Item(item)->isVisible()) << item;
}
