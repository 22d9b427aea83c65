// The Belvora v3 adapter's identity, settings, flags, captions, reference lists and update
// bracket.

#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"

#include "tests/app/playout/BelvoraV3TestSupport.h"

#include <QFile>
#include <QLabel>

namespace {

using bv3test::BelvoraV3Test;

TEST(clsBelvorav3, ANewObjectHasTheInitialSettings)
{
    clsBelvorav3 adapter;
    EXPECT_EQ(adapter.Reference(), 0);
    EXPECT_EQ(adapter.HumanName(), "Belvora v3.0");
    EXPECT_EQ(adapter.ShortName(), "Belvorav3");
    EXPECT_EQ(adapter.AudioAdvancedSettings(),
              "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2");
    EXPECT_EQ(adapter.LogSettings(),
              "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=5");
    EXPECT_TRUE(adapter.AudioSettings().isEmpty());
    EXPECT_TRUE(adapter.LogAdvancedSettings().isEmpty());
    EXPECT_TRUE(adapter.PlayLogSettings().isEmpty());
    EXPECT_TRUE(adapter.PlayLogAdvancedSettings().isEmpty());
    EXPECT_TRUE(adapter.AudioConfigurationPathExplanation().isEmpty());
    EXPECT_FALSE(adapter.AudioInitialise());
    // No Database key: no station database, so no update and no description.
    EXPECT_TRUE(adapter.ConfiguredStationDatabasePath().isEmpty());
    EXPECT_FALSE(adapter.BeginUpdate());
    EXPECT_EQ(adapter.ProgressWindow(), nullptr);
    EXPECT_TRUE(adapter.Description().isEmpty());
}

TEST(clsBelvorav3, FlagWords)
{
    clsBelvorav3 adapter;
    EXPECT_EQ(int32_t(adapter.AudioFlags()), 73775);
    EXPECT_EQ(int32_t(adapter.LogFlags()), -24175);
    EXPECT_EQ(int32_t(adapter.PlayLogFlags()), 71680);
    EXPECT_TRUE(adapter.LogFlags() & lfAdvancedSettings);
    EXPECT_TRUE(StoresSVInfo(adapter.LogFlags()));
    EXPECT_TRUE(adapter.LogFlags() & lfCanRemove);
    EXPECT_FALSE(adapter.LogFlags() & lfUsesFilenames);
    EXPECT_FALSE(adapter.AudioFlags() & afUsesConfigurationPath);
}

TEST(clsBelvorav3, ClockEntryCaptions)
{
    struct Case {
        int16_t index;
        const char* shortCaption;
        const char* longCaption;
    };
    const Case cases[] = {
        {2, "Cart", "Cart"}, {12, "S.Cart", "Split Cart"}, {13, "", ""}, {14, "", ""}, {0, "", ""}, {-1, "", ""},
        {7, "", ""}};
    clsBelvorav3 adapter;
    for (const Case& c : cases) {
        EXPECT_EQ(adapter.ClockEntryShortCaption(c.index), c.shortCaption) << c.index;
        EXPECT_EQ(adapter.ClockEntryLongCaption(c.index), c.longCaption) << c.index;
    }
}

TEST(clsBelvorav3, EmptyCopyHasTheInitialStateNotTheConfiguredOne)
{
    clsBelvorav3 configured;
    configured.SetReference(7);
    configured.SetLogSettings("Database=\"x.mdb\"");
    configured.SetAudioAdvancedSettings("SongTitles=2");
    configured.SetPlayLogSettings("OptionIndex=3");
    const std::shared_ptr<iPlayoutSystem> copy = configured.EmptyCopy();
    ASSERT_NE(dynamic_cast<clsBelvorav3*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Reference(), 0);
    EXPECT_EQ(copy->LogSettings(), clsBelvorav3().LogSettings());
    EXPECT_EQ(copy->AudioAdvancedSettings(), clsBelvorav3().AudioAdvancedSettings());
    EXPECT_TRUE(copy->PlayLogSettings().isEmpty());
    EXPECT_EQ(configured.Reference(), 7);
}

TEST(clsBelvorav3, ReferenceListsHaveAnEmptyFirstElement)
{
    testsupport::TestPath("x");
    State().PlayoutDataFolder.clear();
    clsBelvorav3 adapter;
    EXPECT_EQ(adapter.GetChainReferences(), QStringList{QString()});
    EXPECT_EQ(adapter.GetRotateReferences(), QStringList{QString()});
    EXPECT_EQ(adapter.GetTimeDescriptions(), QStringList{QString()});
    // No playout data folder: element 0 only.
    EXPECT_EQ(adapter.GetCommandReferences(), QStringList{QString()});
}

TEST_F(BelvoraV3Test, CommandReferencesAreTheCommandFilesInListingOrder)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder + "/Commands"));
    for (const char* name : {"News.cm3", "Jingle.cm3", "Other.txt", "Upper.CM3"}) {
        QFile f(dataFolder + "/Commands/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList listed = QDir(dataFolder + "/Commands").entryList({"*.cm3"}, QDir::Files, QDir::Unsorted);
    for (QString& name : listed)
        name = name.left(name.lastIndexOf('.'));
    const QStringList references = adapter.GetCommandReferences();
    ASSERT_EQ(references.size(), 4);
    EXPECT_TRUE(references[0].isEmpty());
    EXPECT_EQ(references.mid(1), listed);
    EXPECT_TRUE(references.contains("News"));
    EXPECT_TRUE(references.contains("Jingle"));
    EXPECT_TRUE(references.contains("Upper"));
}

TEST_F(BelvoraV3Test, TheDatabaseSettingNamesTheStationFile)
{
    // A bare name lies in SCHEDULE of the playout data folder.
    EXPECT_EQ(adapter.ConfiguredStationDatabasePath(), dataFolder + "\\SCHEDULE\\Station3.mdb");
    EXPECT_EQ(adapter.Description(), "Test Station");

    // A value holding a backslash is the full path, used unchanged.
    ASSERT_TRUE(paths::SetDriveFolder("S", dataFolder + "/SCHEDULE"));
    clsBelvorav3 full;
    full.SetLogSettings("Database=\"S:\\Station3.mdb\"");
    EXPECT_EQ(full.ConfiguredStationDatabasePath(), "S:\\Station3.mdb");
    EXPECT_EQ(full.Description(), "Test Station");
    ASSERT_TRUE(full.BeginUpdate());
    EXPECT_EQ(full.StationDatabasePath(), "S:\\Station3.mdb");
    full.FinishUpdate();
    paths::ClearDriveFolders();

    // A bare value that could reach another folder names no station database.
    for (const char* bad : {"../Station3.mdb", "SCHEDULE/Station3.mdb", "/tmp/Station3.mdb", "C:Station3.mdb", ".."}) {
        clsBelvorav3 other;
        other.SetLogSettings(QString("Database=\"%1\"").arg(bad));
        EXPECT_TRUE(other.ConfiguredStationDatabasePath().isEmpty()) << bad;
        EXPECT_FALSE(other.BeginUpdate()) << bad;
    }

    // A file that is not there, or is empty, has no description and no update.
    clsBelvorav3 missing;
    missing.SetLogSettings("Database=\"Nowhere.mdb\"");
    EXPECT_TRUE(missing.Description().isEmpty());
    EXPECT_FALSE(missing.BeginUpdate());
    QFile empty(dataFolder + "/SCHEDULE/Empty.mdb");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    missing.SetLogSettings("Database=\"Empty.mdb\"");
    EXPECT_TRUE(missing.Description().isEmpty());
    EXPECT_FALSE(missing.BeginUpdate());
    EXPECT_EQ(missing.ProgressWindow(), nullptr);
    EXPECT_TRUE(missing.StationDatabasePath().isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(BelvoraV3Test, BeginUpdateOpensTheStationAndFinishUpdateClosesIt)
{
    ASSERT_TRUE(adapter.BeginUpdate());
    ASSERT_NE(adapter.ProgressWindow(), nullptr);
    EXPECT_EQ(adapter.ProgressWindow()->windowTitle(), "Belvora v3.0 interface for Sonavel");
    EXPECT_EQ(adapter.ProgressWindow()->lblCurrentTask->text(), "Opening Database...");
    ASSERT_NE(adapter.StationDatabase(), nullptr);
    EXPECT_TRUE(adapter.StationDatabase()->IsOpen());
    EXPECT_EQ(adapter.StationDatabasePath(), dataFolder + "\\SCHEDULE\\Station3.mdb");
    EXPECT_TRUE(adapter.StationDatabase()->TableExists("Log"));

    // The connection's transactions are the adapter's own: another connection does not see
    // what it has not committed.
    adapter.StationDatabase()->BeginTrans();
    adapter.StationDatabase()->Execute("INSERT INTO Log (QIndex) VALUES (1.5)");
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "0");
    adapter.StationDatabase()->Rollback();

    adapter.FinishUpdate();
    EXPECT_EQ(adapter.ProgressWindow(), nullptr);
    EXPECT_EQ(adapter.StationDatabase(), nullptr);
    EXPECT_TRUE(adapter.StationDatabasePath().isEmpty());
    // A second FinishUpdate finds nothing to close; the settings stay.
    adapter.FinishUpdate();
    EXPECT_TRUE(adapter.LogSettings().contains("Station3.mdb"));
}

TEST_F(BelvoraV3Test, BeginUpdateMakesTheStationTablesOfAStationWithoutThem)
{
    const QString bare = stationdb::MakeBareStation("Bare");
    ASSERT_TRUE(QFile::rename(bare, dataFolder + "/SCHEDULE/Bare.mdb"));
    clsBelvorav3 other;
    other.SetLogSettings("Database=\"Bare.mdb\"");
    ASSERT_TRUE(other.BeginUpdate());
    for (const char* table : {"Log", "Settings", "Songs", "Jingles", "Schedule"})
        EXPECT_TRUE(other.StationDatabase()->TableExists(table)) << table;
    other.FinishUpdate();
}

TEST_F(BelvoraV3Test, AStationThatFailsValidationEndsTheUpdate)
{
    QFile junk(dataFolder + "/SCHEDULE/Junk.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    clsBelvorav3 other;
    other.SetLogSettings("Database=\"Junk.mdb\"");
    EXPECT_FALSE(other.BeginUpdate());
    EXPECT_EQ(other.ProgressWindow(), nullptr);
    EXPECT_EQ(other.StationDatabase(), nullptr);
    // The validation has told the user.
    EXPECT_FALSE(Boxes().isEmpty());
}

} // namespace
