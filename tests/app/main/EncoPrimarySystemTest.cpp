// The Enco DADpro 32 adapter set up as the station's primary playout system by the main window.

#include "MainWindowTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/main/frmMain.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"

#include <QAction>
#include <QMenu>
#include <QProcess>

using namespace maintest;

namespace {

// Runs one of shapelib's tools; false when it did not run to a good end.
bool shapelib(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST_F(MainFixture, EncoSetUpAsThePrimarySystemOpensItsCatalogueAndNamesItsEntries)
{
    // Enco's folder with a catalogue of one cut, made with shapelib's tools.
    const QString enco = testsupport::TestPath("DAD");
    ASSERT_TRUE(QDir().mkpath(enco + "/FILES"));
    const QString cuts = enco + "/FILES/cuts.dbf";
    ASSERT_TRUE(shapelib("dbfcreate", {cuts, "-s", "Cut", "5", "-s", "Title", "20", "-n", "Tot_Length", "8", "2"}));
    ASSERT_TRUE(shapelib("dbfadd", {cuts, "00042", "Forty two", "180"}));

    MakeStation("only.mdb");
    frmMain main;
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
    ASSERT_TRUE(main.Load());
    InstallPlayoutAdapterClasses();
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    clsSVDatabase* database = ProgramDatabase();
    ASSERT_TRUE(database && database->SVDatabase);
    std::shared_ptr<iPlayoutSystem> system = State().PlayoutSystemTypes.Item("Enco32")->EmptyCopy();
    system->SetAudioSettings(QString("AudioConfigPath=\"%1\"").arg(enco));
    system->SetLogSettings(system->LogSettings() + QString(" Path=\"%1\"").arg(testsupport::TestPath("out")));
    ASSERT_TRUE(database->AddPlayoutSystem(system));
    DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, "Playout.PrimarySystem", system->Reference(), 0,
                                               true);

    bool setup = true;
    main.SetupPrimaryPlayoutSystem(setup);
    ProgramState& state = State();
    ASSERT_NE(state.PrimaryPlayoutSystem, nullptr);
    EXPECT_EQ(state.PrimaryPlayoutSystem->ShortName(), "Enco32");
    EXPECT_EQ(state.PrimaryAudioFlags, 0x4029);
    EXPECT_EQ(state.PrimaryLogFlags, 0x7C00);
    EXPECT_EQ(state.PrimaryPlayLogFlags, 0x7000);
    // The catalogue was opened by the set-up.
    const auto item = state.PrimaryPlayoutSystem->GetHardDiskItem("42", hitNonSpecific, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ItemTitle, "Forty two");
    // Enco's names for the entry kinds; the kinds it does not name keep the program's.
    struct Case {
        int kind;
        const char *shortCaption, *longCaption;
    };
    for (const Case& c :
         {Case{1, "Branch", "Branch"}, Case{2, "Cut", "Cut"}, Case{11, "Exec", "Exec"}, Case{51, "Rot.", "Rotate"},
          Case{71, "Fill St", "AutoFill Start"}, Case{79, "Fill End", "AutoFill End"}, Case{91, "Chain", "Chain"}}) {
        EXPECT_EQ(state.EntryTypeNames[c.kind].ShortCaption, c.shortCaption) << c.kind;
        EXPECT_EQ(state.EntryTypeNames[c.kind].LongCaption, c.longCaption) << c.kind;
    }
    EXPECT_FALSE(state.EntryTypeNames[7].LongCaption.isEmpty());
    EXPECT_EQ(state.HardDiskItemWord, "Cut");
    EXPECT_TRUE(main.Item("mnuPlayoutSystem")->isVisible());
    ASSERT_NE(main.Menu("mnuPlayoutSystem"), nullptr);
    EXPECT_EQ(main.Menu("mnuPlayoutSystem")->title(), "&Cuts");
}
