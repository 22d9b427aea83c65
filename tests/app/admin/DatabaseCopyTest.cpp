// Copying kinds of information into another station of the data folder: the program's station is
// the source, a second station the target; what was copied is read back with sqlite3.

#include "CopyTestSupport.h"

#include "app/admin/DatabaseCopy.h"

#include <QFile>

namespace {

using namespace DatabaseCopy;

class DatabaseCopyTest : public copytest::ProgramStationTest {
protected:
    void SetUp() override
    {
        ProgramStationTest::SetUp();
        targetPath = copytest::MakeStation(QStringLiteral("other.mdb"), QStringLiteral("Other FM"));
    }
    // Runs the kinds, pass 1 before pass 2 as the window does, into a fresh target object.
    CopyOutcome Copy(const QStringList& keys)
    {
        clsSVDatabase target;
        EXPECT_EQ(target.OpenSVDatabase(targetPath, false), 0);
        CopyOutcome outcome;
        {
            TargetCopy copy(Db(), target);
            for (const QString& key : keys)
                copy.CopyKindTable(key, key);
            copy.Finish();
            outcome = copy.Outcome();
        }
        target.CloseSVDatabase();
        return outcome;
    }
    static void Target(const QString& sql, const QString& targetPath)
    {
        jet::DatabasePtr db = jet::OpenDatabase(targetPath);
        db->Execute(sql);
        db->Close();
    }
    QStringList Rows(const QString& sql) const { return copytest::Sqlite(targetPath, sql); }
    void AddSong(int number, const char* guid, int title, int artist, int category, int collection)
    {
        Exec("INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, Category, CollectionNumber, Type) "
             "VALUES (?, ?, ?, ?, ?, ?, 1)",
             {number, QString::fromLatin1(guid), title, artist, category, collection});
    }
    QString targetPath;
};

TEST(DatabaseCopyKinds, TreeAndNames)
{
    EXPECT_EQ(KindNodes(false).size(), 21u);
    const std::vector<KindNode> hardDisk = KindNodes(true);
    EXPECT_EQ(hardDisk.size(), 19u);
    for (const KindNode& n : hardDisk)
        EXPECT_TRUE(n.Key != "Albums" && n.Key != "Media");
    EXPECT_EQ(KindName(QStringLiteral("Song Cards (Adds/Updates)")), QStringLiteral("Song Cards"));
    EXPECT_EQ(KindName(QStringLiteral("Other Information")), QStringLiteral("Other Information"));
}

TEST_F(DatabaseCopyTest, TargetsOfferedByKindAndIdentity)
{
    // Not offered: a file that is no database, an older kind, and the open one under another name.
    QFile junk(testsupport::TestPath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    QString title = QStringLiteral("Old");
    ASSERT_EQ(
        DAO_DatabaseFunctions::ValidateDatabase(testsupport::TestPath(QStringLiteral("old.mdb")), 10, true, title), 0);
    ASSERT_TRUE(QFile::link(path, testsupport::TestPath(QStringLiteral("alias.mdb"))));
    const std::vector<TargetDatabase> targets = OfferedTargets(path);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].Path, targetPath);
    EXPECT_EQ(targets[0].Description, QStringLiteral("Other FM"));
}

TEST_F(DatabaseCopyTest, SongsAreMatchedByGuidAndNumberedInTheTarget)
{
    Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (7, 'Only here')");
    Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (8, 'Shared')");
    Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (3, 'The Band')");
    AddSong(40, "{G1}", 7, 3, 1, 0);
    AddSong(41, "{G2}", 8, 0, 2, 0);
    Target("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (2, 'SHARED')", targetPath);
    Target("INSERT INTO Songs (ItemNumber, GUID, Category, Type) VALUES (5, '{g2}', 9, 4)", targetPath);

    CopyOutcome first = Copy({"Songs"});
    EXPECT_FALSE(first.Stopped) << first.StoppedText.toStdString();
    EXPECT_EQ(first.Copied, 2);
    // {G1} is new: the next number, the source's category; its title and artist are not in the
    // target (0). {G2} (matched without regard to case) keeps its number, category and type; its
    // title matches by name.
    EXPECT_EQ(
        Rows("SELECT ItemNumber, GUID, TitleNumber, ArtistNumber1, Category, Type FROM Songs ORDER BY ItemNumber"),
        (QStringList{"5|{G2}|2|0|9|4", "6|{G1}|0|0|1|1"}));
    // Twice adds nothing.
    EXPECT_EQ(Copy({"Songs"}).Copied, 2);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Songs"), QStringList{"2"});
    // With titles and artists first, the references point to the target's rows.
    Copy({"SongTitles", "Artists", "Songs"});
    EXPECT_EQ(Rows("SELECT ItemTitle FROM SongTitles ORDER BY TitleNumber"), (QStringList{"Shared", "Only here"}));
    EXPECT_EQ(Rows("SELECT s.ItemNumber, t.ItemTitle, a.ArtistName FROM Songs s LEFT JOIN SongTitles t ON "
                   "t.TitleNumber = s.TitleNumber LEFT JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 "
                   "WHERE s.ItemNumber = 6"),
              QStringList{"6|Only here|The Band"});
}

TEST_F(DatabaseCopyTest, CollectionsAndTheirMembersAreCarriedOver)
{
    Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category, ItemNumber1, ItemNumber2, "
         "ItemNumber3) VALUES (4, 'Set', 1, 40, 41, 99)");
    AddSong(40, "{A}", 0, 0, 1, 4);
    AddSong(41, "{B}", 0, 0, 2, 4);
    Target("INSERT INTO Songs (ItemNumber, GUID, Category) VALUES (1, '{X}', 1)", targetPath);
    const CopyOutcome outcome = Copy({"SongCollections", "Songs"});
    EXPECT_FALSE(outcome.Stopped) << outcome.StoppedText.toStdString();
    // The collection gets the target's next number; a song of its category joins it, one of
    // another category gets 0; members by GUID, 0 where the target lacks the song.
    EXPECT_EQ(Rows("SELECT CollectionNumber, CollectionName, ItemNumber1, ItemNumber2, ItemNumber3 FROM "
                   "SongCollections"),
              QStringList{"1|Set|2|3|0"});
    EXPECT_EQ(Rows("SELECT ItemNumber, GUID, CollectionNumber FROM Songs ORDER BY ItemNumber"),
              (QStringList{"1|{X}|", "2|{A}|1", "3|{B}|0"}));
}

TEST_F(DatabaseCopyTest, ClocksLookupsAndCharacteristics)
{
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type) VALUES ('C1', 0, 0)");
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type) VALUES ('C1', 1, 5)");
    Target("INSERT INTO Clocks (Reference, EntryNumber, Type) VALUES ('C1', 2, 7)", targetPath);
    Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (2, 'Female')");
    Target("INSERT INTO Gender (ItemNumber, Description) VALUES (2, 'Old')", targetPath);
    Target("INSERT INTO Gender (ItemNumber, Description) VALUES (3, 'Kept')", targetPath);
    Exec("INSERT INTO Settings (Item, Value) VALUES ('Characteristics.1.Description', 'Tempo')");
    Exec("INSERT INTO Settings (Item, Value) VALUES ('Characteristics.1.Type.1', 'Slow')");
    Target("INSERT INTO Settings (Item, Value) VALUES ('Characteristics.1.Type.2', 'Gone')", targetPath);
    Target("INSERT INTO Settings (Item, Value) VALUES ('Characteristics.2.Description', 'Mood')", targetPath);

    clsSVDatabase target;
    ASSERT_EQ(target.OpenSVDatabase(targetPath, false), 0);
    CopyOutcome outcome;
    {
        TargetCopy copy(Db(), target);
        copy.CopyKindTable("Gender", "Genders");
        copy.CopyCharacteristicNames();
        copy.CopyKindTable("Clocks", "Clocks");
        copy.Finish();
        outcome = copy.Outcome();
    }
    target.CloseSVDatabase();
    EXPECT_FALSE(outcome.Stopped) << outcome.StoppedText.toStdString();
    EXPECT_EQ(outcome.Copied, 1 + 7 + 1); // a gender, a name with six levels, one clock
    EXPECT_EQ(Rows("SELECT Reference, EntryNumber, Type FROM Clocks ORDER BY EntryNumber"),
              (QStringList{"C1|0|0", "C1|1|5", "C1|2|7"}));
    EXPECT_EQ(Rows("SELECT ItemNumber, Description FROM Gender ORDER BY ItemNumber"),
              (QStringList{"2|Female", "3|Kept"}));
    QStringList settings = Rows("SELECT Item, Value FROM Settings WHERE substr(Item, 1, 16) = 'Characteristics.'");
    settings.sort();
    EXPECT_EQ(settings, (QStringList{"Characteristics.1.Description|Tempo", "Characteristics.1.Type.1|Slow",
                                     "Characteristics.2.Description|Mood"}));
}

TEST_F(DatabaseCopyTest, GroupsCommitAndAStopKeepsWhatWasCommitted)
{
    for (int n = 1; n <= 620; ++n)
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)", {n, QStringLiteral("Artist %1").arg(n)});
    clsSVDatabase target;
    ASSERT_EQ(target.OpenSVDatabase(targetPath, false), 0);
    {
        TargetCopy copy(Db(), target);
        copy.Progress = [](int32_t visited, int32_t total, const QString&) {
            EXPECT_EQ(total, 620);
            return visited < 510;
        };
        copy.CopyKindTable("Artists", "Artist Names");
        // Stopped by the user: the first group is committed, the open one rolled back when the
        // copy goes without Finish.
        EXPECT_EQ(copy.Outcome().Copied, 500);
    }
    target.CloseSVDatabase();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Artists"), QStringList{"500"});
}

TEST_F(DatabaseCopyTest, AFailureInTheSecondGroupKeepsTheFirstAndStops)
{
    // Two full groups of artists; from the 700th on the target fails for a reason that is no row's
    // own: the disk is full (the rows that still fit in the file's pages go in first), or the file
    // turns read-only.
    constexpr int32_t kRows = 2 * TargetCopy::kGroupSize;
    constexpr int32_t kFailingRow = 700;
    for (int n = 1; n <= kRows; ++n)
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)", {n, QStringLiteral("Artist %1").arg(n)});
    const QStringList sourceBefore = copytest::Sqlite(path, QStringLiteral(".dump"));
    ASSERT_FALSE(sourceBefore.isEmpty());

    struct Fault {
        const char* name;
        const char* start; // run on the target's connection once the row before the failing one is stored
        const char* end;   // undone before the target is closed
    };
    const Fault faults[] = {
        {"disk-full", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1073741823"},
        {"read-only", "PRAGMA query_only = 1", "PRAGMA query_only = 0"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const QString casePath = copytest::MakeStation(
            QStringLiteral("target-%1.mdb").arg(QString::fromLatin1(fault.name)), QStringLiteral("Target FM"));
        clsSVDatabase target;
        ASSERT_EQ(target.OpenSVDatabase(casePath, false), 0);
        CopyOutcome outcome;
        bool copied = true;
        bool finished = true;
        int32_t lastVisited = 0;
        {
            TargetCopy copy(Db(), target);
            copy.Progress = [&](int32_t visited, int32_t total, const QString&) {
                EXPECT_EQ(total, kRows);
                lastVisited = visited;
                if (visited == kFailingRow - 1)
                    target.SVDatabase->Execute(QString::fromLatin1(fault.start));
                return true;
            };
            copied = copy.CopyKindTable("Artists", "Artist Names");
            finished = copy.Finish();
            outcome = copy.Outcome();
        }
        target.SVDatabase->Execute(QString::fromLatin1(fault.end));
        target.CloseSVDatabase();

        // The run says it failed, within the second group, and what is stored; the failure is
        // not listed as a refused row.
        EXPECT_FALSE(copied);
        EXPECT_FALSE(finished);
        EXPECT_TRUE(outcome.Stopped);
        EXPECT_GE(lastVisited, kFailingRow - 1);
        EXPECT_LT(lastVisited, kRows);
        EXPECT_EQ(outcome.Copied, TargetCopy::kGroupSize);
        EXPECT_TRUE(outcome.StoppedText.contains(
            QStringLiteral("Everything up to and including Artist Names 'Artist 500' is stored")))
            << outcome.StoppedText.toStdString();
        EXPECT_EQ(outcome.Problems.Count(), 0) << outcome.Problems.Text().toStdString();
        // Exactly the first group's rows are stored, numbered as they were added.
        EXPECT_EQ(copytest::Sqlite(casePath,
                                   QStringLiteral("SELECT COUNT(*), MIN(ArtistNumber), MAX(ArtistNumber), "
                                                  "SUM(ArtistName || '' = 'Artist ' || ArtistNumber) FROM Artists")),
                  QStringList{"500|1|500|500"});
        // The source is as it was.
        EXPECT_EQ(copytest::Sqlite(path, QStringLiteral(".dump")), sourceBefore);
    }
}

TEST_F(DatabaseCopyTest, AClockIsCopiedWholeOrNotAtAll)
{
    Target("CREATE TRIGGER refuse BEFORE INSERT ON Clocks WHEN NEW.Reference = 'C2' AND NEW.EntryNumber = 1 BEGIN "
           "SELECT RAISE(ABORT, 'refused'); END",
           targetPath);
    for (const char* clock : {"C1", "C2", "C3"})
        for (int entry = 0; entry <= 2; ++entry)
            Exec("INSERT INTO Clocks (Reference, EntryNumber, Type) VALUES (?, ?, 0)",
                 {QString::fromLatin1(clock), entry});
    const CopyOutcome outcome = Copy({"Clocks"});
    EXPECT_FALSE(outcome.Stopped) << outcome.StoppedText.toStdString();
    EXPECT_EQ(outcome.Copied, 2);
    EXPECT_TRUE(outcome.Problems.Text().contains(QStringLiteral("'C2': not copied")))
        << outcome.Problems.Text().toStdString();
    EXPECT_EQ(Rows("SELECT Reference, COUNT(*) FROM Clocks GROUP BY Reference || ''"), (QStringList{"C1|3", "C3|3"}));
}

TEST_F(DatabaseCopyTest, NothingIsWrittenDuringASchedulingRun)
{
    Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (2, 'Female')");
    State().SchedulingRunActive = true;
    const CopyOutcome outcome = Copy({"Gender"});
    State().SchedulingRunActive = false;
    EXPECT_TRUE(outcome.Stopped);
    EXPECT_TRUE(outcome.StoppedText.contains(QStringLiteral("You must wait until the current action has finished")));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Gender"), QStringList{"0"});
}

TEST_F(DatabaseCopyTest, ARefusedRowIsListedAndTheRestCopied)
{
    // A target whose Gender rows refuse a description "Bad".
    Target("CREATE TRIGGER refuse BEFORE INSERT ON Gender WHEN NEW.Description = 'Bad' BEGIN SELECT RAISE(ABORT, "
           "'refused'); END",
           targetPath);
    Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (1, 'Good')");
    Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (2, 'Bad')");
    Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (3, 'Fine')");
    const CopyOutcome outcome = Copy({"Gender"});
    EXPECT_FALSE(outcome.Stopped) << outcome.StoppedText.toStdString();
    EXPECT_EQ(outcome.Copied, 2);
    ASSERT_EQ(outcome.Problems.Count(), 1);
    EXPECT_TRUE(outcome.Problems.Text().contains(QStringLiteral("Gender '2': not copied")))
        << outcome.Problems.Text().toStdString();
    EXPECT_EQ(Rows("SELECT ItemNumber FROM Gender ORDER BY ItemNumber"), (QStringList{"1", "3"}));
}

} // namespace
