// The station's settings of the other playout product and the last-sent stamp.

#include "StationDatabaseSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/playout/db_Routines_v25.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>

using namespace db_Routines_v25;

namespace {

// Stores texts in a station's Settings table, loads them with LoadMazzleSettings and checks the
// shared MazzleSettings record, then checks the stamp that StampMusicLastSent writes into the same
// table. The record outlives each load and each test, so a test that expects a field to stay
// unchanged first gives it a known value. Failures take two forms: a missing table or index gives
// a nonzero return and one message box, while a number too large for its field is thrown as a
// VbError.
class StationSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default log path is built from this folder: with no ADVERTS.LogPath stored, the
        // cases expect D:\Playout\LOGS.
        State().PlayoutDataFolder = "D:\\Playout";
        path = stationdb::MakeStation();
        db = jet::OpenDatabase(path);
    }
    void TearDown() override { db->Close(); }
    void store(const std::map<QString, QString>& values)
    {
        // An item that a case leaves out must be absent from the table too, or its default would
        // not be what is read.
        db->Execute("DELETE FROM Settings");
        for (const auto& [item, value] : values)
            db->Execute("INSERT INTO Settings (Item, Value) VALUES (?, ?)", {item, value});
    }
    testsupport::ScriptedAnswerer answerer;
    QString path;
    jet::DatabasePtr db;
};

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A text that is no number gives
// SweeperMode 0, the same as a missing one.
TEST_F(StationSettingsTest, StoredTextsAreReadAsTheirFields)
{
    struct Case {
        const char* name;
        std::map<QString, QString> stored;
        int32_t sweeper;
        int16_t waitSplit;
        QString format, prefix, logPath, chain;
    };
    const std::vector<Case> cases = {
        {"nothing stored", {}, 0, 1, "yymmdd", "", "D:\\Playout\\LOGS", ""},
        {"blanks around a number",
         {{"Mazzle.SweeperMode", " 2 "}, {"Mazzle.WaitSplitReturn", "0"}},
         2,
         0,
         "yymmdd",
         "",
         "D:\\Playout\\LOGS",
         ""},
        {"a half rounds to even",
         {{"Mazzle.SweeperMode", "2.5"}, {"Mazzle.WaitSplitReturn", "3.5"}},
         2,
         4,
         "yymmdd",
         "",
         "D:\\Playout\\LOGS",
         ""},
        {"texts lose their blanks",
         {{"ADVERTS.LogPath", "  E:\\Adverts  "},
          {"ADVERTS.FilenameFormat", " yyyymmdd"},
          {"ADVERTS.FilenamePrefix", "AD "},
          {"ADVERTS.TXChainCode", " TX1 "},
          {"Mazzle.SweeperMode", "junk"}},
         0,
         1,
         "yyyymmdd",
         "AD",
         "E:\\Adverts",
         "TX1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        ASSERT_EQ(LoadMazzleSettings(*db), 0);
        // The record still holds the previous case's values before each load, so a missing item
        // has to be set back to its default: WaitSplitReturn is 4 after the third case and must be
        // 1 after the fourth.
        const MazzleSettingsRecord& m = MazzleSettings();
        EXPECT_EQ(m.SweeperMode, c.sweeper);
        EXPECT_EQ(m.WaitSplitReturn, c.waitSplit);
        EXPECT_EQ(m.AdvertsFilenameFormat, c.format);
        EXPECT_EQ(m.AdvertsFilenamePrefix, c.prefix);
        EXPECT_EQ(m.AdvertsLogPath, c.logPath);
        EXPECT_EQ(m.AdvertsTXChainCode, c.chain);
    }
    EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
}

TEST_F(StationSettingsTest, AValueTooLargeRaisesAndLeavesTheLaterFields)
{
    store({{"Mazzle.SweeperMode", "1"}, {"ADVERTS.FilenamePrefix", "OLD"}});
    ASSERT_EQ(LoadMazzleSettings(*db), 0);
    // 40000 is above 32767, the most a 16-bit WaitSplitReturn can hold. SweeperMode is read before
    // it and already becomes 2; the prefix is read after it and keeps OLD from the first load.
    store({{"Mazzle.SweeperMode", "2"}, {"Mazzle.WaitSplitReturn", "40000"}, {"ADVERTS.FilenamePrefix", "NEW"}});
    EXPECT_THROW(LoadMazzleSettings(*db), vbrt::VbError);
    vbrt::Err().Clear();
    EXPECT_EQ(MazzleSettings().SweeperMode, 2);
    EXPECT_EQ(MazzleSettings().AdvertsFilenamePrefix, "OLD");
}

TEST_F(StationSettingsTest, AMissingSettingsTableIsReportedAndChangesNothing)
{
    // 7 is none of the defaults, so a load that set the field back in spite of the failure would
    // be noticed.
    MazzleSettings().SweeperMode = 7;
    db->DeleteTable("Settings");
    EXPECT_NE(LoadMazzleSettings(*db), 0);
    const QStringList shown = testsupport::TakeBoxTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("There was a problem opening the Mazzle settings table")) << shown[0].toStdString();
    EXPECT_EQ(MazzleSettings().SweeperMode, 7);
}

TEST_F(StationSettingsTest, ASettingsTableWithoutItsIndexIsReported)
{
    MazzleSettings().SweeperMode = 7;
    db->DeleteIndex("Settings", "Main");
    // The error's own number comes back, so a caller can tell this failure from others.
    EXPECT_EQ(LoadMazzleSettings(*db), 3015);
    const QStringList shown = testsupport::TakeBoxTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("There was a problem setting the Mazzle Settings index")) << shown[0].toStdString();
    EXPECT_EQ(MazzleSettings().SweeperMode, 7);
}

// A program that was given no version of its own (a tool, a test) names the build's.
TEST_F(StationSettingsTest, TheSenderNamesTheBuildsVersionWhenTheProgramHasNone)
{
    // The application version belongs to the whole process. Each test that depends on it sets it
    // first and so does not rely on the order of the tests.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(MusicSentByText("Ann").toStdString(), (ui::AppTitle() + " " + BuildVersion() + " Ann").toStdString());
    EXPECT_NE(BuildVersion(), "0.0.0");
}

TEST_F(StationSettingsTest, TheStampIsOverwrittenNotAdded)
{
    // The parts of the version are shown as plain numbers, so 2.04.0017 becomes 2.4.17. The blank
    // before the sender's name stays even when the name is empty.
    QCoreApplication::setApplicationVersion("2.04.0017");
    EXPECT_EQ(MusicSentByText(""), ui::AppTitle() + " 2.4.17 ");
    EXPECT_EQ(MusicSentByText("Ann"), ui::AppTitle() + " 2.4.17 Ann");
    const QDateTime first(QDate(2024, 6, 15), QTime(12, 30, 5));
    const QDateTime second(QDate(2024, 6, 16), QTime(8, 0, 0));
    EXPECT_TRUE(StampMusicLastSent(db.get(), "", first));
    EXPECT_TRUE(StampMusicLastSent(db.get(), "", second));
    db->Close();
    // A stamp consists of two items, MUSIC.SentBy and MUSIC.LastSent. Two stamps that added rows
    // would leave four.
    EXPECT_EQ(stationdb::Sqlite(path, "SELECT count(*) FROM Settings WHERE Item LIKE 'MUSIC.%'"), "2");
    EXPECT_EQ(stationdb::Sqlite(path, "SELECT Value FROM Settings WHERE Item COLLATE BINARY = 'MUSIC.SentBy'"),
              ui::AppTitle() + " 2.4.17");
    // The comparison above sees the text without its closing blank; the length counted inside the
    // database shows that the blank was stored.
    EXPECT_EQ(stationdb::Sqlite(path, "SELECT length(Value) FROM Settings WHERE Item COLLATE BINARY = 'MUSIC.SentBy'")
                  .toInt(),
              (ui::AppTitle() + " 2.4.17 ").size());
    const QString sent =
        stationdb::Sqlite(path, "SELECT Value FROM Settings WHERE Item COLLATE BINARY = 'MUSIC.LastSent'");
    // Both stamps fall in 2024, but only the second was at 08:00; the first was at 12:30. Only
    // parts of the text are checked, so the test does not fix the whole date format.
    EXPECT_TRUE(sent.contains("2024") && sent.contains("08:00")) << sent.toStdString();
    // TearDown closes db, so it is opened again after the reads made with the tool.
    db = jet::OpenDatabase(path);
    EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
}

TEST_F(StationSettingsTest, NoDatabaseNoStamp)
{
    // A null database is answered with false, so the caller needs no check of its own before
    // stamping.
    EXPECT_FALSE(StampMusicLastSent(nullptr, "", QDateTime::currentDateTime()));
}

} // namespace
