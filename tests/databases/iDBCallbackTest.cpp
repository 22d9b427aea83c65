// The database library's operations on database files, its information objects and hostile names.

#include "databases/iDBCallback.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "databases/cDBInfo.h"
#include "databases/cDBInfos.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixture for the tests on database files. SetUp runs before each test and makes the folder the
// tests pass to the library; the helpers create() and title() wrap the two calls used most, so a
// test can set up a database and later read its title back as proof of what an operation did or
// left alone.
class Library : public ::testing::Test {
protected:
    // Every box Yes unless told otherwise, input boxes Cancel.
    testsupport::ScriptedAnswerer answers;
    iDBCallback db;
    QString folder;
    void SetUp() override
    {
        answers.defaultAnswer = ui::vbYes;
        folder = testsupport::TestPath(QStringLiteral("data"));
        QDir().mkpath(folder);
    }
    // True only when the library both succeeds and sets the handled flag. The flag starts false
    // here, so a call that returns true without touching it still counts as a failure.
    bool create(const QString& name, const QString& title, int32_t type = edbtSonavelv3)
    {
        bool handled = false;
        return db.CreateDatabase(type, folder, QString(), name, title, handled) && handled;
    }
    QString title(const QString& name)
    {
        bool handled = false;
        auto info = db.GetDatabaseInformation(folder, QString(), name, true, handled);
        return info ? info->Description : QStringLiteral("<none>");
    }
};

// Follows one database from creation to re-titling, with a second one of another type beside it so
// that listing everything and counting by type give different results.
TEST_F(Library, CreateListInformationCountAndRetitle)
{
    // The spaces around the title are there to be trimmed: the check below expects "My Station".
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("  My Station  ")));
    ASSERT_TRUE(create(QStringLiteral("Other"), QStringLiteral("Playout"), edbtBV26Mazzle));
    EXPECT_EQ(title(QStringLiteral("Station")), QStringLiteral("My Station"));

    DatabaseNameArray names;
    bool handled = false;
    // The return value counts the databases, not the array's items: two databases give three
    // items, because item 0 is an empty string and the names start at index 1. The names come
    // sorted, so Other stands before Station although it was created later.
    EXPECT_EQ(db.GetAllDatabaseNames(folder, QString(), names, handled), 2);
    EXPECT_EQ(names.items, (QStringList{QString(), QStringLiteral("Other"), QStringLiteral("Station")}));

    // The name is given with its extension here and without it elsewhere. Both must find the same
    // file, and DBName comes back without the extension.
    auto info = db.GetDatabaseInformation(folder, QString(), QStringLiteral("Station.mdb"), true, handled);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->DBName, QStringLiteral("Station"));
    EXPECT_EQ(info->VLXDBType, edbtSonavelv3);
    EXPECT_TRUE(info->DBFilename.endsWith(QStringLiteral("Station.mdb")));

    QString connect, first;
    int16_t max = 0;
    // Only the database of the requested type is counted, so the answer is 1 although the folder
    // holds two. The first match is reported as a file name with its extension, unlike the entries
    // of the name list.
    EXPECT_EQ(db.GetNumberDatabases(edbtSonavelv3, folder, connect, &first, &max), 1);
    EXPECT_EQ(first, QStringLiteral("Station.mdb"));

    // A title is cut to 200 characters rather than refused: 250 go in and 200 come back.
    EXPECT_TRUE(
        db.ReTitleDatabase(0, folder, QString(), QStringLiteral("Station"), QString(250, QLatin1Char('x')), handled));
    EXPECT_EQ(title(QStringLiteral("Station")), QString(200, QLatin1Char('x')));
    // Validating a database that already has a title returns 0 and keeps that title, even though
    // the title passed here is empty.
    EXPECT_EQ(db.ValidateDatabase(edbtSonavelv3, folder, QString(), QStringLiteral("Station"), QString(), true), 0);
    EXPECT_EQ(title(QStringLiteral("Station")), QString(200, QLatin1Char('x')));
}

// A file of zero bytes has no information and cannot be re-titled, but validation turns it into a
// usable database. The two refusals have to be checked first, since after the validation the file
// is no longer empty.
TEST_F(Library, ValidateSilentWithoutTitleAndZeroByteFile)
{
    // Opening for writing and closing again is enough to leave a file of zero bytes on disk.
    QFile empty(QDir(folder).filePath(QStringLiteral("Blank.mdb")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    bool handled = false;
    EXPECT_FALSE(db.GetDatabaseInformation(folder, QString(), QStringLiteral("Blank"), true, handled));
    EXPECT_FALSE(db.ReTitleDatabase(0, folder, QString(), QStringLiteral("Blank"), QStringLiteral("T"), handled));
    EXPECT_EQ(db.ValidateDatabase(edbtSonavelv3, folder, QString(), QStringLiteral("Blank"), QString(), true), 0);
    EXPECT_EQ(title(QStringLiteral("Blank")), QStringLiteral("You have to have a title!"));
}

// Copy, rename and delete are run in a chain on one database, each checked through the title or
// the files left in the folder.
TEST_F(Library, CopyDeleteRenameTakeTheFileSet)
{
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("Main")));
    bool handled = false;
    ASSERT_TRUE(db.CopyDatabase(0, folder, QString(), QStringLiteral("Station"), QStringLiteral("Copy"), handled));
    EXPECT_EQ(title(QStringLiteral("Copy")), QStringLiteral("Main"));
    // The same copy a second time fails because the target now exists; an existing database is not
    // overwritten.
    EXPECT_FALSE(db.CopyDatabase(0, folder, QString(), QStringLiteral("Station"), QStringLiteral("Copy"), handled));

    // Renaming onto an existing name is refused with a message, and Copy must survive the refusal
    // because the next rename starts from it.
    EXPECT_FALSE(db.RenameDatabase(0, folder, QString(), QStringLiteral("Copy"), QStringLiteral("Station"), handled));
    EXPECT_TRUE(answers.BoxTexts().constLast().contains(QStringLiteral("A database with that name already exists")));
    ASSERT_TRUE(db.RenameDatabase(0, folder, QString(), QStringLiteral("Copy"), QStringLiteral("Second"), handled));
    EXPECT_EQ(title(QStringLiteral("Second")), QStringLiteral("Main"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Copy.mdb"))));

    ASSERT_TRUE(db.DeleteDatabase(0, folder, QString(), QStringLiteral("Second.mdb"), handled));
    EXPECT_FALSE(db.DeleteDatabase(0, folder, QString(), QStringLiteral("Second"), handled)); // gone: no message
    // Lists every file in the folder, not just databases, so a companion file left behind by the
    // copy, the rename or the delete would fail the comparison too.
    const QStringList left = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("Station.mdb")});
}

// An open connection in this same process must block delete, rename and compact. The check before
// the block shows that create() leaves no connection of its own open, as otherwise the later
// result would prove nothing.
TEST_F(Library, InUseWhileAnotherConnectionHasItOpen)
{
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("Main")));
    const QString path = QDir(folder).filePath(QStringLiteral("Station.mdb"));
    EXPECT_FALSE(ADO_DatabaseFunctions::DatabaseInUse(path));
    {
        // Held for the whole inner block, so each refusal below happens while this connection is
        // open. It is closed explicitly before the in-use check is repeated.
        jet::DatabasePtr open = jet::OpenDatabase(path);
        EXPECT_TRUE(ADO_DatabaseFunctions::DatabaseInUse(path));
        bool handled = false;
        EXPECT_FALSE(db.DeleteDatabase(0, folder, QString(), QStringLiteral("Station"), handled));
        EXPECT_FALSE(
            db.RenameDatabase(0, folder, QString(), QStringLiteral("Station"), QStringLiteral("New"), handled));
        EXPECT_FALSE(ADO_DatabaseFunctions::CompactRepairDatabase(path, true));
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(open->TableNames().contains(QStringLiteral("Description")), true); // still usable
        open->Close();
    }
    EXPECT_FALSE(ADO_DatabaseFunctions::DatabaseInUse(path));
    // The title is still readable under the old name, so the refused delete, rename and compact
    // left the database as it was.
    EXPECT_EQ(title(QStringLiteral("Station")), QStringLiteral("Main"));
}

// Another program holding the database open (a reader in write-ahead-log mode) makes it in use.
TEST_F(Library, InUseWhileAnotherProgramHasItOpen)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        FAIL() << "python3 did not run (scripts/setup.sh installs it)";
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("Main")));
    const QString path = QDir(folder).filePath(QStringLiteral("Station.mdb"));
    QProcess other;
    // SQLite opens a file lazily, so the script runs a query to make sure the database is really
    // in use before it prints "ready". The print is flushed because output to a pipe is buffered,
    // and reading standard input then keeps the script and its connection alive until the test
    // closes the channel.
    other.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import sqlite3,sys\n"
                                        "c=sqlite3.connect(sys.argv[1])\n"
                                        "c.execute('select count(*) from sqlite_master').fetchall()\n"
                                        "print('ready',flush=True)\n"
                                        "sys.stdin.read()\n"),
                         path});
    ASSERT_TRUE(other.waitForStarted());
    // Waits in steps of a second for a whole line. The test on the process state ends the loop if
    // the script dies early, and the comparison below then fails instead of the test hanging.
    while (!other.canReadLine() && other.state() == QProcess::Running)
        other.waitForReadyRead(1000);
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("ready"));
    EXPECT_TRUE(ADO_DatabaseFunctions::DatabaseInUse(path));
    bool handled = false;
    EXPECT_FALSE(db.DeleteDatabase(0, folder, QString(), QStringLiteral("Station"), handled));
    // Closing the channel gives the script end of file on its standard input, so it runs to its
    // end and its connection goes with it. Waiting for the exit matters: the in-use check that
    // follows would otherwise race with the closing process.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished());
    EXPECT_FALSE(ADO_DatabaseFunctions::DatabaseInUse(path));
    // The same delete that was refused above now succeeds, so the other program was the only
    // obstacle.
    EXPECT_TRUE(db.DeleteDatabase(0, folder, QString(), QStringLiteral("Station"), handled));
}

// Compacting asks first, and each run that goes ahead keeps its own backup file.
TEST_F(Library, CompactKeepsNumberedBackups)
{
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("Main")));
    bool handled = false;
    // With No as the answer to every box, the call returns false; the default goes back to Yes
    // before the runs that must succeed.
    answers.defaultAnswer = ui::vbNo;
    EXPECT_FALSE(db.CompactRepairDatabase(folder, QString(), QStringLiteral("Station"), handled));
    answers.defaultAnswer = ui::vbYes;
    EXPECT_TRUE(db.CompactRepairDatabase(folder, QString(), QStringLiteral("Station"), handled));
    // A second run must not overwrite the first backup: the number goes up, so both
    // Station-0001.BAK and Station-0002.BAK exist afterwards.
    EXPECT_TRUE(db.CompactRepairDatabase(folder, QString(), QStringLiteral("Station"), handled));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Station-0001.BAK"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Station-0002.BAK"))));
    EXPECT_EQ(title(QStringLiteral("Station")), QStringLiteral("Main"));
}

// A database in the real Jet format may be read but not changed. The operations that would write
// into it must fail and leave its bytes alone, while copy and delete work because they handle the
// file as a whole.
TEST_F(Library, JetFilesAreOnlyRead)
{
    const QString source = testsupport::JetFixtures() + QStringLiteral("/jet4-northwind.mdb");
    if (!QFileInfo::exists(source))
        FAIL() << "the Jet sample files are missing";
    const QString path = QDir(folder).filePath(QStringLiteral("Old.mdb"));
    ASSERT_TRUE(QFile::copy(source, path));
    // Takes the full contents before the refused operations, to be compared byte for byte with the
    // contents after them. A check of size or title alone would miss a small change.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    bool handled = false;
    EXPECT_FALSE(db.ReTitleDatabase(0, folder, QString(), QStringLiteral("Old"), QStringLiteral("T"), handled));
    EXPECT_NE(db.ValidateDatabase(edbtSonavelv3, folder, QString(), QStringLiteral("Old"), QStringLiteral("T"), true),
              0);
    EXPECT_FALSE(ADO_DatabaseFunctions::CompactRepairDatabase(path, true));
    const QByteArray after = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both file
    // contents.
    EXPECT_TRUE(before == after);
    EXPECT_TRUE(db.CopyDatabase(0, folder, QString(), QStringLiteral("Old"), QStringLiteral("OldCopy"), handled));
    EXPECT_TRUE(db.DeleteDatabase(0, folder, QString(), QStringLiteral("OldCopy"), handled));
}

// Each name is tried as the target of create, copy and rename and as the object of delete, since
// each of these could turn it into a path.
TEST_F(Library, HostileAndReservedNamesAreRefused)
{
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("Main")));
    bool handled = false;
    // The list mixes path separators of both kinds, a wildcard, the parent folder, reserved words
    // and a name of blanks only. "BACKUPS" in capitals shows that reserved words are matched
    // without regard to case.
    for (const QString& name :
         {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("*"),
          QStringLiteral(".."), QStringLiteral("Backup"), QStringLiteral("BACKUPS"), QStringLiteral("  ")}) {
        EXPECT_FALSE(create(name, QStringLiteral("x"))) << name.toStdString();
        EXPECT_FALSE(db.CopyDatabase(0, folder, QString(), QStringLiteral("Station"), name, handled))
            << name.toStdString();
        EXPECT_FALSE(db.RenameDatabase(0, folder, QString(), QStringLiteral("Station"), name, handled))
            << name.toStdString();
        EXPECT_FALSE(db.DeleteDatabase(0, folder, QString(), name, handled)) << name.toStdString();
    }
    // Station is the source of every copy and rename in the loop, so finding it as the only file
    // shows both that nothing was added and that it was not moved away.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Station.mdb")});
    // "../escape" would land one level above the data folder, where the listing above does not
    // look.
    EXPECT_FALSE(QFileInfo::exists(testsupport::TestPath(QStringLiteral("escape.MDB"))));
}

TEST_F(Library, AServerThatCannotBeReachedAnswersQuietlyExceptWhenValidating)
{
    // An empty socket folder: nothing answers there, and nothing waits.
    const QString empty = testsupport::TestPath(QStringLiteral("no-server"));
    QDir().mkpath(empty);
    // The password is quoted because it contains a semicolon. Split at that semicolon, the text
    // would leave part of the password behind as a separate piece.
    const QString server = QStringLiteral("Server=") + empty + QStringLiteral(";User ID=sa;Password=\"s3;cret\"");
    bool handled = false;
    EXPECT_FALSE(db.GetDatabaseInformation(QString(), server, QStringLiteral("S"), false, handled));
    EXPECT_TRUE(handled);
    DatabaseNameArray names;
    EXPECT_EQ(db.GetAllDatabaseNames(QString(), server, names, handled), 0);
    // A failed listing still leaves the array with its empty item 0, so callers that start at
    // index 1 simply find no names.
    EXPECT_EQ(names.items, QStringList{QString()});
    QString connect = server;
    // Filled beforehand so that the check below can tell a cleared value from one that was never
    // touched.
    QString first = QStringLiteral("x");
    int16_t max = 0;
    // A failed connection gives -1, which keeps it apart from 0, a server with no matching
    // database.
    EXPECT_EQ(db.GetNumberDatabases(11, QString(), connect, &first, &max), -1);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_FALSE(db.ReTitleDatabase(11, QString(), server, QStringLiteral("S"), QStringLiteral("T"), handled));
    EXPECT_TRUE(answers.Boxes().isEmpty());

    // Validation and creation report the failed connection (3151) at their step.
    EXPECT_EQ(db.ValidateDatabase(11, QString(), server, QStringLiteral("S"), QStringLiteral("T"), true), -1);
    EXPECT_FALSE(db.CreateDatabase(11, QString(), server, QStringLiteral("S"), QStringLiteral("T"), handled));
    const QStringList boxes = answers.BoxTexts();
    ASSERT_EQ(boxes.size(), 1); // the silent validation shows nothing
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("There was a problem creating the database")))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("(3151)")));
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("s3")));

    // A text that cannot be read is refused before anything is sent, naming only the fault.
    EXPECT_EQ(db.ValidateDatabase(11, QString(), QStringLiteral("Server=x;Pwd=\"s3cret"), QStringLiteral("S"),
                                  QStringLiteral("T"), false),
              -1);
    // The count is cumulative: the box from the failed creation is at index 0, and this
    // validation, which is not silent, adds the one at index 1.
    ASSERT_EQ(answers.BoxTexts().size(), 2);
    EXPECT_TRUE(answers.BoxTexts().at(1).contains(QStringLiteral("an unclosed quote in the value of Pwd")))
        << answers.BoxTexts().at(1).toStdString();
    EXPECT_FALSE(answers.BoxTexts().at(1).contains(QStringLiteral("s3")));
}

// A password must not leave the object in its text form, whatever quoting surrounds it.
TEST(DBInfo, SerialisationBlanksQuotedPasswordsWholeAndDropsTextsItCannotRead)
{
    struct Case {
        const char* connect;
        const char* stored;
    };
    // In the second case the doubled quote stands for one quote inside the value, so the value
    // runs on to the last quote and all of it is blanked. In the third the quote never closes, so
    // the end of the password is unknown and the whole connection text is dropped.
    for (const Case& c :
         {Case{"Server=db;Password=\"s3;cret\";User ID=sa", "Server=db;Password=;User ID=sa"},
          Case{"Server=db;PWD='s3'';x'", "Server=db;PWD="}, Case{"Server=db;Password=\"s3cret", ""}, Case{"", ""}}) {
        cDBInfo a;
        a.DBConnect = QString::fromUtf8(c.connect);
        cDBInfo b;
        b.SetSerialisation(a.Serialisation());
        EXPECT_EQ(b.DBConnect, QString::fromUtf8(c.stored)) << c.connect;
        // Looks at the written text itself, because reading it back into b could hide a password
        // that was written and then ignored.
        EXPECT_FALSE(a.Serialisation().contains(QStringLiteral("s3"))) << c.connect;
    }
}

TEST(DBInfo, SerialisationRoundTripsWithoutPassword)
{
    cDBInfo a;
    a.DBLocation = QStringLiteral("C:\\Data");
    a.DBConnect = QStringLiteral("Provider=SQLOLEDB;User ID=sa;Password=secret");
    a.DBName = QStringLiteral("Station");
    a.DBFilename = QStringLiteral("C:\\Data\\Station.mdb");
    // Quotes and a line break would end or split the quoted value if they were written as they
    // are, so this checks the escaping in both directions.
    a.Description = QStringLiteral("Say \"hi\"\nnext line");
    a.VLXVersion = 3.21f;
    a.VLXDBType = 11;
    // The whole part counts days from 1899-12-30; the fraction .59905092593 times 86400 is 51758
    // seconds, which is 14:22:38.
    a.LastAccessed = 40802.59905092593; // 2011-09-16 14:22:38
    a.ISSqlServer = true;
    const QString text = a.Serialisation();
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("DBLocation=\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("LastAccessed=\"2011-09-16T14:22:38\"")));
    cDBInfo b;
    b.SetSerialisation(text);
    EXPECT_EQ(b.Description, a.Description);
    EXPECT_EQ(b.DBFilename, a.DBFilename);
    EXPECT_FLOAT_EQ(b.VLXVersion, 3.21f);
    EXPECT_EQ(b.VLXDBType, 11);
    // Writing the object that was read gives the same text again, although the password was
    // blanked on the way, so repeated saving loses nothing more.
    EXPECT_EQ(b.Serialisation(), text);
    EXPECT_TRUE(b.ISSqlServer);

    struct Case {
        const char* text;
        int32_t type;
        float version;
        bool server;
    };
    // Keys are matched without regard to case and any non-zero number counts as true, so
    // iSSqlserver="2" sets the flag. A negative version becomes 0, 11.6 is rounded to type 12, and
    // text that is not a number gives 0.
    for (const Case& c :
         {Case{"", 0, 0, false}, Case{"iSSqlserver=\"2\"", 0, 0, true},
          Case{"VLXVersion=\"-1\" VLXDBType=\"11.6\"", 12, 0, false}, Case{"VLXDBType=\"zz\"", 0, 0, false}}) {
        cDBInfo d;
        // An old value that none of the texts mentions. It must be empty afterwards: reading
        // resets the fields the text leaves out rather than merging into the object.
        d.Description = QStringLiteral("old");
        d.SetSerialisation(QString::fromLatin1(c.text));
        EXPECT_EQ(d.VLXDBType, c.type) << c.text;
        EXPECT_FLOAT_EQ(d.VLXVersion, c.version) << c.text;
        EXPECT_EQ(d.ISSqlServer, c.server) << c.text;
        EXPECT_TRUE(d.Description.isEmpty());
    }
}

TEST(DBInfo, DatesOutsideTheRuntimesRangeReadAsDateZero)
{
    // A text form whose LastAccessed lies before year 100 used to be taken, and writing the form
    // again then raised an overflow.
    struct Case {
        const char* stored;
        double read;
    };
    // The cases sit on both sides of the lower limit: 0099-12-31T23:59:59 is one second too early
    // and reads as 0, while 0100-01-01 is the first date accepted. 9999-12-31 is day 2958465 and
    // still inside the range.
    for (const Case& c : {Case{"0026-12-19T13:30:00", 0}, Case{"0099-12-31T23:59:59", 0},
                          Case{"0100-01-01T00:00:00", vbrt::kOleDateMin}, Case{"9999-12-31T00:00:00", 2958465.0}}) {
        cDBInfo info;
        info.SetSerialisation(QStringLiteral("DBName=\"Station\" LastAccessed=\"%1\"").arg(QLatin1String(c.stored)));
        EXPECT_EQ(info.LastAccessed, c.read) << c.stored;
        EXPECT_TRUE(info.Serialisation().contains(QStringLiteral("DBName=\"Station\""))) << c.stored;
    }
    // One day beyond either limit is written as date zero. NaN needs its own case because every
    // ordered comparison with it is false, so a check for "too small or too large" alone would let
    // it through.
    for (const double outside : {vbrt::kOleDateMin - 1.0, vbrt::kOleDateMax + 1.0, std::nan("")})
        EXPECT_EQ(vtDb1::FormatIsoDate(outside), QStringLiteral("1899-12-30T00:00:00")) << outside;
}

// The collection finds items by name without regard to case, counts from 1 and refuses duplicates.
TEST_F(Library, CollectionKeysAndLoading)
{
    cDBInfos infos;
    EXPECT_FALSE(infos.LoadFromFolder(testsupport::TestPath(QStringLiteral("missing"))));
    // The folder exists but holds no database yet, and that gives false just as a missing folder
    // does.
    EXPECT_FALSE(infos.LoadFromFolder(folder));
    ASSERT_TRUE(create(QStringLiteral("Station"), QStringLiteral("Main")));
    EXPECT_TRUE(infos.LoadFromFolder(folder));
    // Loading the same folder twice must not double the items; the count below stays at 1.
    EXPECT_TRUE(infos.LoadFromFolder(folder));
    EXPECT_EQ(infos.Count(), 1);
    auto other = std::make_shared<cDBInfo>();
    other->DBName = QStringLiteral("STATION");
    // STATION clashes with the loaded Station because the keys ignore case. The null pointer after
    // it is refused as well, not stored.
    EXPECT_FALSE(infos.Add(other));
    EXPECT_FALSE(infos.Add(nullptr));
    EXPECT_EQ(infos.ItemByIndex(1)->Description, QStringLiteral("Main"));
    // An index past the end gives a null pointer, so callers have to test the result before using
    // it.
    EXPECT_FALSE(infos.ItemByIndex(2));
    EXPECT_TRUE(infos.Remove(QStringLiteral("station")));
    EXPECT_FALSE(infos.Remove(QStringLiteral("station")));
}

} // namespace
