/*
 * Covers two jobs around log files: copying a song's or link's database card into a log entry, and
 * moving old log files from the shared data folder into the station's own folder. The card test
 * writes rows, reads them back as a recordset and compares the filled entry. The moving tests need
 * a data folder, its LOGS subfolder and a stored station code, which their fixture sets up, and
 * then check which files each call moved or left.
 */
#include "StationSupport.h"

#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/jet/Recordset.h"

#include <QDir>
#include <QFile>

using namespace daylogtest;
using namespace Sonavel_LogFiles;

namespace {

class CardTest : public OpenStationTest {};

TEST_F(CardTest, CopiesTheCardIntoTheEntryAndKeepsWhatTheCardLeavesEmpty)
{
    Db().SVDatabase->Execute(
        "INSERT INTO Songs (ItemNumber, Category, Type, Gender, Characteristic1, Characteristic3, HDReference, Extro, "
        "EndingType, Year) VALUES (42, NULL, 4, 2, 7, 9, 'ABC123', 181.5, 1, 1999)");
    Db().SVDatabase->Execute("INSERT INTO Links (ItemNumber, Category, Type, HDReference) VALUES (8, 3, 2, NULL)");
    jet::RecordsetPtr songs = Db().SVDatabase->OpenSnapshot("SELECT * FROM Songs WHERE ItemNumber = 42");
    LogEntry song;
    song.Kind = kEntrySong;
    song.Category = 12; // the slot's category stays where the card has none
    song.EntryReference = 5;
    FillLogEntryFromCard(song, songs.get());
    EXPECT_EQ(song.Number, 42);
    EXPECT_EQ(song.Category, 12);
    EXPECT_EQ(song.Type, 4);
    EXPECT_EQ(song.Gender, 2);
    EXPECT_EQ(song.Characteristic, (std::array<int16_t, 5>{7, 0, 9, 0, 0}));
    // The text has a fixed width of 32: six characters and 26 spaces. A card without a reference
    // gives 32 spaces.
    EXPECT_EQ(song.Text.Raw(), "ABC123" + QString(26, ' '));
    EXPECT_EQ(song.Length, 181.5f);
    EXPECT_EQ(song.EndingType, 1);
    EXPECT_EQ(song.Year, 1999);
    EXPECT_EQ(song.EntryReference, 5);

    jet::RecordsetPtr links = Db().SVDatabase->OpenSnapshot("SELECT * FROM Links WHERE ItemNumber = 8");
    LogEntry link;
    link.Kind = kEntryLink;
    link.Year = 1970;
    FillLogEntryFromCard(link, links.get());
    EXPECT_EQ(link.Year, 1970); // only songs take the year
    EXPECT_EQ(link.Category, 3);
    EXPECT_EQ(link.Text.Raw(), QString(32, ' '));
    FillLogEntryFromCard(link, nullptr); // nothing happens
}

class OldLayoutTest : public OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        State().DataFolder = testsupport::TestPath("data");
        QDir().mkpath(testsupport::TestPath("data/LOGS"));
        // The code is written to the settings of the open database, so the base SetUp has to run
        // first.
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, "StationIDCode", "AB", QString(), true),
                  0);
    }
    void TearDown() override
    {
        // Cleared so the folder does not carry over to a later test.
        State().DataFolder.clear();
        OpenStationTest::TearDown();
    }
    static void Touch(const QString& name)
    {
        QFile f(testsupport::TestPath("data/LOGS/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toLatin1());
    }
};

TEST_F(OldLayoutTest, MovesOnlyTheStationsScheduledLogsWithoutItsCode)
{
    Touch("AB040315.LOG");
    Touch("AB040315.PLY");
    Touch("CD040316.LOG");
    ASSERT_TRUE(MoveOldLogFiles());
    EXPECT_EQ(QDir(testsupport::TestPath("station/LOGS")).entryList(QDir::Files), QStringList{"040315.LOG"});
    EXPECT_EQ(QDir(testsupport::TestPath("data/LOGS")).entryList(QDir::Files),
              (QStringList{"AB040315.PLY", "CD040316.LOG"}));
    // Day 0 gives a pattern with * in place of the date, and the code is put in upper case.
    EXPECT_EQ(GetOldLogFilePath("ab", 0, "LOG"), testsupport::TestPath("data") + "\\LOGS\\AB*.LOG");
}

TEST_F(OldLayoutTest, AnEmptiedOldFolderGoesAndANameTakenInTheNewFolderStays)
{
    Touch("AB040315.LOG");
    Touch("AB040316.LOG");
    QFile taken(testsupport::TestPath("station/LOGS/040316.LOG"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    ASSERT_TRUE(MoveOldLogFiles());
    EXPECT_EQ(QDir(testsupport::TestPath("data/LOGS")).entryList(QDir::Files), QStringList{"AB040316.LOG"});
    // 040316.LOG exists already, so that file stays behind, yet the call still returns true.
    EXPECT_EQ(Boxes().size(), 1); // the refused move is reported
    // With the last file gone, the next call finds the old folder empty and removes it.
    QFile::remove(testsupport::TestPath("data/LOGS/AB040316.LOG"));
    ASSERT_TRUE(MoveOldLogFiles());
    EXPECT_FALSE(QDir(testsupport::TestPath("data/LOGS")).exists());
    EXPECT_TRUE(MoveOldLogFiles()); // nothing to do
}

} // namespace
