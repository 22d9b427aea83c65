// Compacting, copying, and what outside SQLite readers see of a scheduler database.

#include "JetTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "platform/jet/JetErrors.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace jet;
using jettest::ErrorOf;

namespace {

// Exercises compaction and copying of database files on disk, and what the sqlite3 tool can read
// from them. Before each test, SetUp builds a fresh station.mdb with 400 People rows left out of
// 500, so the tests can rely on both the surviving rows and the space freed by the deletion. The
// tests then call the file functions on that path and judge the outcome by row counts, file sizes,
// error codes and folder listings. Whether a connection is still open matters throughout, since it
// decides if compaction is allowed and which side files exist.
class FilesTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));

    void SetUp() override
    {
        auto db = CreateDatabase(path);
        db->CreateTable(jettest::PeopleTable());
        Transaction tx(*db);
        auto rs = db->OpenTable("People");
        for (int i = 0; i < 500; ++i) {
            rs->AddNew();
            rs->SetValue("Name", QStringLiteral("Name %1").arg(i));
            rs->SetValue("Active", i % 2 == 0);
            rs->SetValue("Born", QDateTime(QDate(1990, 1, 1).addDays(i), QTime(12, 30)));
            rs->SetValue("Notes", QString(1000, QLatin1Char('n')));
            rs->Update();
        }
        tx.Commit();
        // Rows 401 to 500 go, each with a 1,000-character note, which gives compaction something
        // to reclaim and leaves the counter ahead of the highest remaining ID.
        db->Execute("DELETE FROM People WHERE ID > 400");
    }

    // The connection is a temporary that ends with the statement, so counting does not keep the
    // file in use for a following CompactDatabase.
    static qint64 count(const QString& file) { return OpenDatabase(file)->OpenTable("People")->RecordCount(); }
};

} // namespace

TEST_F(FilesTest, CompactKeepsEveryRowAndTheOldFileAsANumberedBackup)
{
    const qint64 before = QFileInfo(path).size();
    const QString backup = CompactDatabase(path);
    EXPECT_EQ(backup, testsupport::TestPath("station-0001.BAK"));
    EXPECT_EQ(QFileInfo(backup).size(), before);
    EXPECT_LT(QFileInfo(path).size(), before);
    EXPECT_EQ(count(path), 400);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    // The first backup name is taken: the next one is used.
    EXPECT_EQ(CompactDatabase(path), testsupport::TestPath("station-0002.BAK"));
    EXPECT_EQ(count(path), 400);
    auto db = OpenDatabase(path);
    auto rs = db->OpenTable("People");
    rs->AddNew();
    // IDs up to 500 were handed out before the deletion; a counter rebuilt from the remaining rows
    // would give 401.
    EXPECT_EQ(rs->Value("ID").toInt(), 501); // the counter survives compaction
    rs->CancelUpdate();
    // Only what is not in the folder leaves: no temporary file stays behind.
    const QStringList files = QDir(testsupport::TestFolder()).entryList(QDir::Files);
    // The -shm and -wal files are expected because db is still open at this point.
    EXPECT_EQ(files, (QStringList{"station-0001.BAK", "station-0002.BAK", "station.mdb", "station.mdb-shm",
                                  "station.mdb-wal"}));
}

TEST_F(FilesTest, CompactRefusesWhatItMustNotTouch)
{
    {
        auto open = OpenDatabase(path);
        const qint64 size = QFileInfo(path).size();
        EXPECT_EQ(ErrorOf([&] { CompactDatabase(path); }), errFileInUse);
        EXPECT_EQ(QFileInfo(path).size(), size);
        // The refused call must also leave the existing connection usable.
        EXPECT_EQ(open->OpenTable("People")->RecordCount(), 400);
    }
    QFile garbage(testsupport::TestPath("garbage.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not a database at all, not even close to one");
    garbage.close();
    EXPECT_EQ(ErrorOf([&] { CompactDatabase(garbage.fileName()); }), errUnrecognizedFormat);
    EXPECT_EQ(ErrorOf([&] { CompactDatabase(testsupport::TestPath("none.mdb")); }), errFileNotFound);
    const QString jetCopy = testsupport::TestPath("jet.mdb");
    ASSERT_TRUE(QFile::copy(testsupport::JetFixtures() + QStringLiteral("/jet3-sample.mdb"), jetCopy));
    EXPECT_EQ(ErrorOf([&] { CompactDatabase(jetCopy); }), errReadOnly);
    const QStringList files = QDir(testsupport::TestFolder()).entryList(QDir::Files);
    // No .BAK appears, so a refusal comes without a backup being left, and the missing none.mdb
    // was not created.
    EXPECT_EQ(files, (QStringList{"garbage.mdb", "jet.mdb", "station.mdb"}));
}

TEST_F(FilesTest, CopiesGoThroughTheBackupInterface)
{
    auto open = OpenDatabase(path); // an open database is copied as it stands
    const QString copy = testsupport::TestPath("copy.mdb");
    CopyDatabase(path, copy);
    EXPECT_EQ(count(copy), 400);
    EXPECT_EQ(DetectFormat(copy), FileFormat::SQLite);
    EXPECT_FALSE(QFileInfo::exists(copy + "-wal"));
    const QString jetCopy = testsupport::TestPath("jet-copy.mdb");
    // The same call takes a Jet source, and the result stays Jet 3 instead of being converted to
    // SQLite.
    CopyDatabase(testsupport::JetFixtures() + QStringLiteral("/jet3-sample.mdb"), jetCopy);
    EXPECT_EQ(DetectFormat(jetCopy), FileFormat::Jet3);
}

TEST_F(FilesTest, TheSqliteToolReadsEveryTableButCannotWriteKeyedText)
{
    {
        auto db = OpenDatabase(path);
        db->CreateTable(TableDef{"Settings",
                                 {MakeField("Item", dbText, 250), MakeField("Value", dbMemo)},
                                 {MakeIndex("Main", {"Item"}, false, true)}});
        auto rs = db->OpenTable("Settings");
        rs->AddNew();
        rs->SetValue("Item", "Schedule.SongPassOrder");
        rs->SetValue("Value", QString::fromUtf8("Ünïcode"));
        rs->Update();
    } // closed: one file
    int exitCode = -1;
    const QString people = jettest::Run(
        "sqlite3", {"-readonly", path, "SELECT ID, Name, Active, Born FROM People WHERE ID IN (1, 2) ORDER BY ID"},
        &exitCode);
    EXPECT_EQ(exitCode, 0);
    // ID 1 was written with i = 0: Active is true, stored as -1, and Born is a day number plus a
    // fraction, 12:30 being 12.5 / 24 = 0.5208333333.
    EXPECT_EQ(people, "1|Name 0|-1|32874.5208333333\n2|Name 1|0|32875.5208333333\n");
    EXPECT_EQ(jettest::Run("sqlite3", {"-readonly", path, "SELECT Item, Value FROM Settings"}),
              QString::fromUtf8("Schedule.SongPassOrder|Ünïcode\n"));
    EXPECT_EQ(jettest::Run("sqlite3", {"-readonly", path, "SELECT count(*) FROM People"}), "400\n");
    // Keyed text columns are indexed with the layer's own collation, which the tool lacks.
    jettest::Run("sqlite3", {path, "INSERT INTO Settings(Item, Value) VALUES ('x', 'y')"}, &exitCode);
    EXPECT_NE(exitCode, 0);
    // Only the Settings row added through the layer remains, so the failed insert stored nothing.
    EXPECT_EQ(OpenDatabase(path)->OpenTable("Settings")->RecordCount(), 1);
}
