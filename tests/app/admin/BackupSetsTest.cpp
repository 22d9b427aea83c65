/*
 * Checks the backup set functions directly on files in the test's folder, without any window. A
 * set is a zip archive and an ini companion that share one base path, the key, and the tests
 * follow such pairs through creating, listing, importing, copying out and deleting. Archives are
 * read back with the unzip tool and databases with Python, so the program's own reading code does
 * not vouch for its writing code. The later tests need no files and cover the progress texts and
 * the naming rules.
 */
#include "app/admin/BackupSets.h"

#include "BackupTestSupport.h"

#include <QDateTime>

namespace {

using namespace BackupSets;
using backuptest::ReadAll;
using backuptest::RunTool;
using backuptest::WriteFile;

// Set names are built from this time as two digits each of year, month, day, hour, minute and
// second, so it gives 240305091502.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(9, 15, 2));

class BackupSetsTest : public ::testing::Test {
protected:
    // The database Station.mdb lies beside a folder of the same base name, and a set takes in
    // both. One file sits two folders deep, so a backup that does not descend fully is noticed.
    void SetUp() override
    {
        data = testsupport::TestPath("data");
        database = data + "/Station.mdb";
        backuptest::MakeStationFile(database, "Station FM");
        WriteFile(data + "/Station/LOGS/240305.log", "day log");
        WriteFile(data + "/Station/Content/Artist/notes.xml", "<notes/>");
        folder = BackupFolder(data, database);
    }
    // The clock always returns kWhen, so a second call in one test meets a name that is already
    // taken. With no stop function given, StopRequested stays empty and the backup has to run
    // without it.
    Result create(const QString& description = "Normal Routine Backup", std::function<bool()> stop = {})
    {
        Progress progress;
        progress.Text = [this](const QString& text) { texts << text; };
        progress.Bar = [this](int32_t bar) { bars << bar; };
        progress.StopRequested = std::move(stop);
        return CreateSet(database, folder, description, progress, [] { return kWhen; });
    }
    // Hidden files are listed too, so a partial archive left under a hidden name would show. A
    // folder that does not exist gives an empty list.
    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString data;
    QString database;
    QString folder;
    QStringList texts;
    QList<int32_t> bars;
};

TEST_F(BackupSetsTest, ASetHoldsTheDatabaseAtTheTopAndTheFolderBelow)
{
    const Result result = create();
    ASSERT_TRUE(result.ok()) << result.Error.toStdString();
    EXPECT_EQ(result.Key, folder + "/240305091502");
    EXPECT_EQ(folderFiles(), QStringList({"240305091502.ini", "240305091502.zip"}));

    QString listing;
    ASSERT_EQ(RunTool("unzip", {"-t", result.Key + ".zip"}, &listing), 0) << listing.toStdString();
    ASSERT_EQ(RunTool("unzip", {"-Z1", result.Key + ".zip"}, &listing), 0);
    QStringList names = listing.split('\n', Qt::SkipEmptyParts);
    // Folder entries end in a slash and may come anywhere in the listing; without them, the first
    // name is the first real file, which must be the database.
    names.removeIf([](const QString& name) { return name.endsWith('/'); });
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), "Station.mdb");
    EXPECT_TRUE(names.contains("LOGS/240305.log"));
    EXPECT_TRUE(names.contains("Content/Artist/notes.xml"));

    // The database entry is a sound database of its own.
    const QString out = testsupport::TestPath("out");
    ASSERT_EQ(RunTool("unzip", {"-o", "-q", result.Key + ".zip", "Station.mdb", "-d", out}), 0);
    QString check;
    ASSERT_EQ(backuptest::IntegrityCheck(out + "/Station.mdb", &check), 0) << check.toStdString();
    EXPECT_EQ(check.trimmed(), "ok");
    EXPECT_EQ(backuptest::StationTitle(out + "/Station.mdb"), "Station FM");

    EXPECT_EQ(ReadDetail(result.Key + ".ini", "Description"), "Normal Routine Backup");
    EXPECT_EQ(ReadDetail(result.Key + ".ini", "Created"), CreatedText(kWhen));
    EXPECT_TRUE(texts.contains("Checking Folders.."));
    // Only the range is checked here, not that the bar rises steadily.
    for (int32_t bar : bars)
        EXPECT_TRUE(bar >= 0 && bar <= 100) << bar;
}

TEST_F(BackupSetsTest, AnOpenDatabaseIsBackedUpAsItStands)
{
    clsSVDatabase db;
    // The database stays open across the backup and is closed before the result is asserted, so a
    // failed assertion does not leave it open.
    ASSERT_EQ(db.OpenSVDatabase(database, false), 0);
    const Result result = create();
    db.CloseSVDatabase();
    ASSERT_TRUE(result.ok()) << result.Error.toStdString();
    EXPECT_EQ(RunTool("unzip", {"-t", "-q", result.Key + ".zip"}), 0);
}

// The name for 09:15:02 is taken, so the second set becomes 240305091503. The first set's
// description is read again to show that it was not overwritten.
TEST_F(BackupSetsTest, ASetTakenInTheSameSecondMovesToTheNextFreeOne)
{
    ASSERT_TRUE(create("first").ok());
    const Result second = create("second");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(QFileInfo(second.Key).fileName(), "240305091503");
    EXPECT_EQ(ReadDetail(folder + "/240305091502.ini", "Description"), "first");
    EXPECT_EQ(ReadDetail(second.Key + ".ini", "Description"), "second");
}

TEST_F(BackupSetsTest, AStoppedOrFailedBackupLeavesNoSet)
{
    // The stop function answers true from its first call, so the backup ends at the first point
    // where it asks.
    const Result stopped = create("stopped", [] { return true; });
    EXPECT_EQ(stopped.Status, Result::Stopped);
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(',').toStdString();

    // A database file that is no database.
    WriteFile(database, "not a database at all");
    const Result failed = create();
    EXPECT_EQ(failed.Status, Result::Failed);
    EXPECT_FALSE(failed.Error.isEmpty());
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(',').toStdString();
}

// The list goes by the archives: four zip files give four sets in name order, while the txt file
// is passed over. Extensions match in either case, and a name that is not a date and time is still
// listed.
TEST_F(BackupSetsTest, TheListReadsCompanionsAndMarksWhatIsMissing)
{
    QDir().mkpath(folder);
    // 2097152 + 10486 bytes is just over 2.01 times 1048576, so the size text reads "2.01 Mb"
    // whether the rest is rounded or cut off.
    WriteFile(folder + "/240101120000.zip", QByteArray(2 * 1024 * 1024 + 10486, 'x'));
    // The 300 characters are more than the list keeps; the description is cut to 254.
    WriteFile(folder + "/240101120000.ini",
              "[Details]\nCreated=01/01/2024 12:00\nDescription=" + QByteArray(300, 'd') + "\n");
    WriteFile(folder + "/240202120000.ZIP", "zip");
    WriteFile(folder + "/240303120000.zip", "zip");
    // The length is given because the text begins with a null byte, where the array would
    // otherwise end. Unreadable details give "<Unknown>", just as a missing companion does.
    WriteFile(folder + "/240303120000.ini", QByteArray("\x00\xff garbage \x01", 13));
    WriteFile(folder + "/not-a-set-name.zip", "zip");
    WriteFile(folder + "/240404120000.txt", "not listed");

    const QList<BackupSet> sets = ListSets(folder);
    ASSERT_EQ(sets.size(), 4);
    EXPECT_EQ(sets[0].Key, folder + "/240101120000");
    EXPECT_EQ(sets[0].Created, "01/01/2024 12:00");
    EXPECT_EQ(sets[0].Description, QString(254, 'd'));
    EXPECT_EQ(SizeText(sets[0].ArchiveBytes), "2.01 Mb");
    EXPECT_EQ(sets[1].Created, "<Unknown>");
    EXPECT_EQ(sets[1].Description, "<Unknown>");
    EXPECT_EQ(sets[2].Description, "<Unknown>");
    EXPECT_EQ(QFileInfo(sets[3].Key).fileName(), "not-a-set-name");
    EXPECT_TRUE(ListSets(data + "/Backups/Missing").isEmpty());
}

TEST_F(BackupSetsTest, DeleteRemovesTheSetsTwoFilesByName)
{
    QDir().mkpath(folder);
    // The last name begins with the set's whole name and has one more digit, so deleting by prefix
    // or pattern instead of by exact name would take it too.
    for (const char* name : {"240101120000.zip", "240101120000.ini", "240101120000.txt", "2401011200001.zip"})
        WriteFile(folder + "/" + name, "x");
    EXPECT_TRUE(DeleteSet(folder + "/240101120000"));
    EXPECT_EQ(folderFiles(), QStringList({"240101120000.txt", "2401011200001.zip"}));
}

TEST_F(BackupSetsTest, ImportAndCopyOutCarryBothFiles)
{
    const QString outside = testsupport::TestPath("outside");
    WriteFile(outside + "/Friday.ZIP", "archive bytes");
    WriteFile(outside + "/Friday.ini", "[Details]\nCreated=Friday\nDescription=From elsewhere\n");

    // The imported set is named after the time passed in, not after the source file, and its
    // extension becomes lower case. The companion's own Created text is kept.
    const Result imported = ImportSet(outside + "/Friday.ZIP", folder, kWhen);
    ASSERT_TRUE(imported.ok()) << imported.Error.toStdString();
    EXPECT_EQ(imported.Key, folder + "/240305091502");
    EXPECT_EQ(ReadAll(imported.Key + ".zip"), "archive bytes");
    EXPECT_EQ(ReadDetail(imported.Key + ".ini", "Created"), "Friday");

    // From the backup folder itself: refused, nothing added.
    const Result again = ImportSet(imported.Key + ".zip", folder + "/", kWhen);
    EXPECT_EQ(again.Status, Result::Failed);
    EXPECT_EQ(again.Error, "You cannot import Backups that are already shown in this list");
    EXPECT_EQ(folderFiles().size(), 2);

    // Without a companion: nothing imported.
    WriteFile(outside + "/Lonely.zip", "archive");
    EXPECT_FALSE(ImportSet(outside + "/Lonely.zip", folder, kWhen).ok());
    EXPECT_EQ(folderFiles().size(), 2);

    const QString copied = testsupport::TestPath("copies/Saved.ZIP");
    QDir().mkpath(QFileInfo(copied).absolutePath());
    // The companion's path comes from the archive's by changing the extension, so Saved.ZIP is
    // joined by Saved.ini. The target folder is made beforehand.
    ASSERT_TRUE(CopySetOut(imported.Key, copied).ok());
    EXPECT_EQ(ReadAll(copied), "archive bytes");
    EXPECT_EQ(ReadDetail(testsupport::TestPath("copies/Saved.ini"), "Description"), "From elsewhere");

    // A set without a companion copies its archive, then fails.
    WriteFile(folder + "/240101000000.zip", "lonely");
    EXPECT_FALSE(CopySetOut(folder + "/240101000000", testsupport::TestPath("copies/Lonely.ZIP")).ok());
}

struct StatusCase {
    const char* text;
    // The result expected from Major(), which says whether the text is to be shown.
    bool shown;
    int32_t number;
    int32_t count;
    // Progress within the current item, passed to Bar().
    int percent;
    // The whole run's progress: finished items plus the current item's share, over the total. For
    // "File 3 of 4" at 50 percent this is (2 + 0.5) / 4 = 62.5, expected as 62. A total of zero
    // gives 0.
    int32_t bar;
};

// Texts of five characters, the number, " of ", the total; "pro" texts are not shown but counted.
const StatusCase kStatusCases[] = {
    {"File 3 of 4", true, 3, 4, 50, 62},
    {"File 1 of 1", true, 1, 1, 100, 100},
    {"Processing files", false, 0, 0, 40, 0},
    {"PROxx 2 of 8", false, 2, 8, 0, 12},
    {"File x of y", true, 0, 0, 50, 0},
    {"File 2.6 of 4.4", true, 3, 4, 0, 50},
    {"File 99999999999 of 99999999999", true, 0, 0, 10, 0},
    {"File 5 of 0", true, 5, 0, 10, 0},
};

// Each text gets a new counter, so no counts carry over. Numbers that cannot be read or do not fit
// in 32 bits count as 0, and fractions are rounded: 2.6 of 4.4 becomes 3 of 4, and at 0 percent
// the bar is 2 / 4 = 50.
TEST(BackupStatus, TextsGiveCountsAndTheBar)
{
    for (const StatusCase& c : kStatusCases) {
        StatusCounter counter;
        EXPECT_EQ(counter.Major(QString::fromLatin1(c.text)), c.shown) << c.text;
        EXPECT_EQ(counter.ItemNumber, c.number) << c.text;
        EXPECT_EQ(counter.ItemCount, c.count) << c.text;
        EXPECT_EQ(counter.Bar(c.percent), c.bar) << c.text;
    }
}

TEST(BackupNames, SetNamesAndFolders)
{
    EXPECT_EQ(SetName(kWhen), "240305091502");
    // A set name is exactly twelve digits: eleven digits fail, and so do twelve characters ending
    // in a letter.
    EXPECT_TRUE(IsSetName("240305091502"));
    EXPECT_FALSE(IsSetName("24030509150"));
    EXPECT_FALSE(IsSetName("24030509150a"));
    EXPECT_EQ(BackupFolder("/srv/data/", "/srv/data/Station.mdb"), "/srv/data/Backups/Station");
    EXPECT_EQ(DatabaseFolder("/srv/data/Station.mdb"), "/srv/data/Station");
    // Folders compare without regard to case or a closing slash.
    EXPECT_TRUE(IsSameFolder("/srv/DATA/Backups/station/", "/srv/data/Backups/Station"));
}

} // namespace
