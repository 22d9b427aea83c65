// The Simian adapter set up as the station's primary playout system: its catalogue read, its flags
// and clock entry captions taken by the main window, its menu shown.

#include "MainWindowTestSupport.h"

#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/main/frmMain.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/clsSimian1.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"

#include <QAction>
#include <QMenu>

using namespace maintest;

namespace {

class SimianPrimarySystemTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        MakeStation("only.mdb");
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
        // The program's adapter classes, as the start-up registers them.
        InstallPlayoutAdapterClasses();
        ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    }
    void TearDown() override
    {
        main.reset();
        MainFixture::TearDown();
    }

    // An audio database with Audio1 rows of these file names.
    static QString audioDatabase(const QStringList& names)
    {
        QString path = testsupport::TestPath("audio.mdb");
        jet::DatabasePtr db = jet::CreateDatabase(path);
        jet::TableDef table;
        table.Name = "Audio1";
        table.Fields << jet::MakeField("Filename", jet::dbText, 128) << jet::MakeField("Description", jet::dbText, 50);
        db->CreateTable(table);
        jet::RecordsetPtr rows = db->OpenTable("Audio1");
        for (const QString& name : names) {
            rows->AddNew();
            rows->SetValue("Filename", name);
            rows->SetValue("Description", "Title of " + name);
            rows->Update();
        }
        rows->Close();
        db->Close();
        return path;
    }

    std::unique_ptr<frmMain> main;
};

} // namespace

TEST_F(SimianPrimarySystemTest, BecomesThePrimarySystemWithItsCatalogueFlagsAndCaptions)
{
    auto simian = std::make_shared<clsSimian1>();
    simian->SetAudioSettings("AudioConfigPath=\"" + audioDatabase({"B.WAV", "A.WAV"}) + "\"");
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(simian));

    bool setup = true;
    main->SetupPrimaryPlayoutSystem(setup);
    const std::shared_ptr<iPlayoutSystem> primary = State().PrimaryPlayoutSystem;
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->ShortName(), "Simian1");
    EXPECT_EQ(State().PrimaryAudioFlags, 16393);
    EXPECT_EQ(State().PrimaryLogFlags, 18432);
    EXPECT_EQ(State().PrimaryPlayLogFlags, 0);
    // The catalogue was read when the system was set up.
    EXPECT_EQ(primary->GetFirstHardDiskReference(""), "A.WAV");
    const auto item = primary->GetHardDiskItem("B.WAV", hitNonSpecific, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Description(1), "Title of B.WAV");
    // The cart entry is called by Simian's words; the others keep the program's own.
    EXPECT_EQ(State().EntryTypeNames[2].ShortCaption, "Cut");
    EXPECT_EQ(State().EntryTypeNames[2].LongCaption, "Audio");
    EXPECT_NE(State().EntryTypeNames[7].LongCaption, "");
    EXPECT_EQ(State().HardDiskItemWord, "Audio");
    EXPECT_TRUE(main->Item("mnuPlayoutSystem")->isVisible());
    ASSERT_NE(main->Menu("mnuPlayoutSystem"), nullptr);
    EXPECT_EQ(main->Menu("mnuPlayoutSystem")->title(), "&Audio");
}

TEST_F(SimianPrimarySystemTest, AnUnreachableCatalogueStillMakesThePrimarySystem)
{
    auto simian = std::make_shared<clsSimian1>();
    simian->SetAudioSettings("AudioConfigPath=\"" + testsupport::TestPath("missing.mdb") + "\"");
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(simian));
    answerer.Forget();
    bool setup = true;
    main->SetupPrimaryPlayoutSystem(setup);
    ASSERT_NE(State().PrimaryPlayoutSystem, nullptr);
    EXPECT_EQ(State().PrimaryPlayoutSystem->GetFirstHardDiskReference(""), "");
    EXPECT_EQ(State().PrimaryAudioFlags, 16393);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}
