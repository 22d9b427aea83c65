// The database library on a PostgreSQL server (the private test server of scripts/test-server.sh):
// the default operations, the information objects and the chooser given a connection text.
#include "app/common/ProgramState.h"
#include "controls/graphics/uPanel3.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "databases/cDBInfo.h"
#include "databases/cDBInfos.h"
#include "databases/cDatabases.h"
#include "databases/frmChooseDatabase.h"
#include "databases/iDBCallback.h"
#include "databases/vtDb1Diagnostics.h"
#include "platform/ui/Dialogs.h"
#include "tests/databases/ChooserDriver.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::PgServer;

namespace {

// Holds a semicolon and a double quote, the two characters most likely to break a connection text.
// It begins with "s3", the piece TearDown searches for, so a password cut off at the semicolon is
// caught as well.
const QString kSecret = QStringLiteral("s3;cr\"et");

// Fixture for the tests against a live PostgreSQL server. Each test works through a connection
// text whose role has to give a password, and after each test the trace and all prompts are
// searched for that password, so every test here also checks for leaks.
class LibraryOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: the lines below need a running server. A skip leaves SetUp at this
        // point, with server still null and connect empty.
        SKIP_WITHOUT_TEST_SERVER();
        server = std::make_unique<PgServer>();
        State().DebugLevel = -1;
        answers.defaultAnswer = ui::vbYes;
        // A password role beside the superuser: what it is given must never show.
        PgServer::Psql("postgres", "CREATE ROLE keyed LOGIN CREATEDB PASSWORD :'pw' IN ROLE passworded;",
                       {"pw=" + kSecret});
        // The role may log in and create databases but is no superuser, so the tests meet the
        // server's normal permission checks. Tests pass "keyed" as owner to the catalogs this role
        // must be able to change.
        connect = PgServer::Text("keyed", kSecret);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skipped the test, so the availability has to be
        // asked again here.
        if (!PgServer::Available())
            return;
        // Never a password in a trace or a box.
        QFile trace(vtDb1::LibraryTraceFile());
        // A trace that cannot be opened is passed over, since a test need not have written one.
        if (trace.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(QString::fromUtf8(trace.readAll()).contains("s3")) << "password in the trace";
        }
        // Covers the prompts of input boxes as well as those of message boxes.
        for (const QString& text : answers.Prompts())
            EXPECT_FALSE(text.contains("s3")) << text.toStdString();
    }
    // The whole trace as text, or an empty string when there is none, so a search in it simply
    // finds nothing.
    QString traced()
    {
        QFile trace(vtDb1::LibraryTraceFile());
        return trace.open(QIODevice::ReadOnly) ? QString::fromUtf8(trace.readAll()) : QString();
    }
    // Built in SetUp only once a server is known to be there. As the first member it is destroyed
    // last, after db and answers.
    std::unique_ptr<PgServer> server;
    testsupport::ScriptedAnswerer answers;
    iDBCallback db;
    QString connect;
};

TEST_F(LibraryOnServer, ListsReadsCountsAndRetitlesTheCatalogs)
{
    // Five catalogs with different roles: two stations of type 11, one of type 14, one without a
    // Description table, and one whose name the library does not accept.
    PgServer::MakeStation("Coast", "Coast FM", 11, "keyed");
    PgServer::MakeStation("Arena", "Arena Radio", 11, "keyed");
    PgServer::MakeStation("Playout", "Playout station", 14, "keyed");
    PgServer::MakeCatalog("Bare", "keyed");
    PgServer::MakeCatalog("Report$Main");

    bool handled = false;
    DatabaseNameArray names;
    // Bare is listed although it has no Description table, but Report$Main is left out, so five
    // catalogs give four names. As with files, item 0 is empty and the names are sorted, not in
    // order of creation.
    EXPECT_EQ(db.GetAllDatabaseNames(QString(), connect, names, handled), 4);
    EXPECT_TRUE(handled);
    EXPECT_EQ(names.items, (QStringList{QString(), "Arena", "Bare", "Coast", "Playout"}));

    handled = false;
    // Asked for as "coast" but stored as "Coast". The lookup ignores case and the result carries
    // the server's spelling, which matters because PostgreSQL compares database names exactly.
    cDBInfoPtr info = db.GetDatabaseInformation(QString(), connect, "coast", false, handled);
    ASSERT_TRUE(info);
    EXPECT_TRUE(handled);
    EXPECT_EQ(info->DBName, "Coast");
    // There is no file behind a catalog, so this field repeats the catalog name, without path or
    // extension.
    EXPECT_EQ(info->DBFilename, "Coast");
    EXPECT_EQ(info->Description, "Coast FM");
    EXPECT_EQ(info->VLXDBType, 11);
    EXPECT_TRUE(info->ISSqlServer);
    EXPECT_EQ(info->DBConnect, connect); // the field keeps the text given
    // The object keeps the password in memory so that it can connect again, but its text form
    // drops it while keeping the user name.
    EXPECT_FALSE(info->Serialisation().contains("s3"));
    EXPECT_TRUE(info->Serialisation().contains("User ID=keyed"));

    // A catalog without the table: no kind, no title, never counted.
    info = db.GetDatabaseInformation(QString(), connect, "Bare", true, handled);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->VLXDBType, 0);
    EXPECT_TRUE(info->Description.isEmpty());
    EXPECT_FALSE(db.GetDatabaseInformation(QString(), connect, "Nowhere", false, handled));
    // The catalog exists on the server, yet its name keeps it out of reach here too, not only out
    // of the list.
    EXPECT_FALSE(db.GetDatabaseInformation(QString(), connect, "Report$Main", false, handled));

    QString first;
    int16_t max = 0;
    // Counts the catalogs of type 11 only: Arena and Coast. Playout has another type and Bare has
    // none, and the first name follows the sorted order.
    EXPECT_EQ(db.GetNumberDatabases(11, QString(), connect, &first, &max), 2);
    EXPECT_EQ(first, "Arena");
    max = 1;
    EXPECT_EQ(db.GetNumberDatabases(14, QString(), connect, &first, &max), 1);
    EXPECT_EQ(first, "Playout");

    handled = false;
    // The title contains quotes and a line break. Reading it back with psql, outside the library,
    // shows that it was stored unchanged.
    EXPECT_TRUE(db.ReTitleDatabase(11, QString(), connect, "Coast", "Coast \"FM\"\n2", handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(PgServer::Psql("Coast", "SELECT \"Description\" FROM \"Description\";"), "Coast \"FM\"\n2");
    EXPECT_FALSE(db.ReTitleDatabase(11, QString(), connect, "Nowhere", "x", handled));
    EXPECT_TRUE(answers.Boxes().isEmpty());

    cDBInfos infos;
    EXPECT_TRUE(infos.LoadFromFolder2(QString(), connect));
    // Matches the listing above: Bare is loaded as well, even though it has no title and no type.
    EXPECT_EQ(infos.Count(), 4);
    ASSERT_TRUE(infos.ItemByName("arena"));
    EXPECT_EQ(infos.ItemByName("arena")->Description, "Arena Radio");
}

// Reads the results with psql and not through the library, so a mistake shared by its writing and
// reading code would still show up.
TEST_F(LibraryOnServer, CreateAndValidateWriteWhatPsqlReadsBack)
{
    bool handled = false;
    EXPECT_TRUE(db.CreateDatabase(11, QString(), connect, "Morning Show", "  Mornings  ", handled));
    EXPECT_TRUE(handled);
    // By default psql's unaligned output separates columns with "|", so this is the trimmed title
    // followed by the type.
    EXPECT_EQ(PgServer::Psql("Morning Show", "SELECT \"Description\", \"Type\" FROM \"Description\";"), "Mornings|11");
    // Folds the table's layout into one line, each column as name:type:nullable, ordered by
    // position. A renamed, moved or retyped column therefore fails the comparison.
    EXPECT_EQ(PgServer::Psql("Morning Show",
                             "SELECT string_agg(column_name || ':' || data_type || ':' || is_nullable, ',' ORDER BY "
                             "ordinal_position) FROM information_schema.columns WHERE table_name = 'Description';"),
              "Description:character varying:YES,Version:real:YES,Type:integer:YES,LastAccessed:character "
              "varying:YES,LastAccessedSoftware:character varying:YES,LastBackup:character varying:YES");
    EXPECT_EQ(PgServer::Psql("Morning Show", "SELECT indexname FROM pg_indexes WHERE tablename = 'Description' AND "
                                             "indexdef LIKE 'CREATE UNIQUE INDEX%';"),
              "MainDescription");
    // The catalog already has its row, so validating it with another title succeeds without adding
    // a second one.
    EXPECT_EQ(db.ValidateDatabase(11, QString(), connect, "Morning Show", "other", true), 0);
    EXPECT_EQ(PgServer::Psql("Morning Show", "SELECT count(*) FROM \"Description\";"), "1");
    // A silent validation without a title gives the stand-in title.
    EXPECT_EQ(db.ValidateDatabase(14, QString(), connect, "Silent", QString(), true), 0);
    EXPECT_EQ(PgServer::Psql("Silent", "SELECT \"Description\", \"Type\" FROM \"Description\";"),
              "You have to have a title!|14");
    // Another program's catalog is left alone.
    PgServer::MakeCatalog("Accounts", "keyed");
    PgServer::Psql("Accounts", "CREATE TABLE ledger (id integer);");
    // The catalog holds a foreign table and no Description table, so validation refuses it. The
    // refusal shows a box even though the last argument is true.
    EXPECT_EQ(db.ValidateDatabase(11, QString(), connect, "Accounts", "T", true), -1);
    ASSERT_EQ(answers.Boxes().size(), 1);
    EXPECT_TRUE(answers.Boxes().at(0).prompt.startsWith("There was a problem opening the database and"))
        << answers.Boxes().at(0).prompt.toStdString();
    // A count of 1 means that only ledger is there: no table of the library's own was added before
    // the refusal.
    EXPECT_EQ(PgServer::Psql("Accounts", "SELECT count(*) FROM pg_tables WHERE schemaname = 'public';"), "1");
}

TEST_F(LibraryOnServer, HostileAndReservedNamesAreRefusedBeforeTheServer)
{
    // Taken before any attempt, so the comparison at the end catches both a catalog created and
    // one dropped.
    const QStringList before = PgServer::Catalogs();
    const QString valid =
        QStringLiteral("You must specify a valid name for the database and you cannot use \\ or ' or . characters");
    struct Case {
        QString name;
        QString message;
    };
    // The first name would end a quoted identifier and start a second statement if it were pasted
    // into SQL. template1 belongs to PostgreSQL itself. The last name is 64 bytes long, one more
    // than the server's limit of 63.
    const Case cases[] = {
        {"a\";DROP DATABASE b;--", valid},
        {"\\", valid},
        {".", valid},
        {"tab\tname", valid},
        {"template1", valid},
        {"Backup", "The name 'Backup' is reserved and cannot be used!"},
        {QString(64, u'n'), "The name is too long for a database on the server: it can have at most 63 bytes"},
    };
    for (const Case& c : cases) {
        // Clears the boxes of the previous case, so the comparison below sees exactly the one
        // message of this case.
        answers.Forget();
        bool handled = false;
        EXPECT_FALSE(db.CreateDatabase(11, QString(), connect, c.name, "T", handled)) << c.name.toStdString();
        EXPECT_EQ(answers.BoxTexts(), QStringList{c.message}) << c.name.toStdString();
    }
    EXPECT_EQ(PgServer::Catalogs(), before);
}

// The library does not judge permissions itself: the server decides, and its answer reaches the
// user.
TEST_F(LibraryOnServer, WithoutTheRightToCreateNewReportsItAndMakesNothing)
{
    PgServer::Psql("postgres", "CREATE ROLE reader LOGIN NOCREATEDB;");
    // Made without naming an owner, so it does not belong to reader.
    PgServer::MakeStation("Shared", "Shared station", 11);
    const QString reader = PgServer::Text("reader");
    bool handled = false;
    EXPECT_FALSE(db.CreateDatabase(11, QString(), reader, "Mine", "T", handled));
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts().at(0).startsWith("There was a problem creating the database"));
    // The server's own wording has to be inside the library's message, as it tells the user what
    // to ask the administrator for.
    EXPECT_TRUE(answers.BoxTexts().at(0).contains("permission denied to create database"));
    EXPECT_FALSE(PgServer::Catalogs().contains("Mine"));
    // It still lists, reads and re-titles what the server allows.
    DatabaseNameArray names;
    EXPECT_EQ(db.GetAllDatabaseNames(QString(), reader, names, handled), 1);
    EXPECT_FALSE(db.ReTitleDatabase(11, QString(), reader, "Shared", "Mine now", handled)); // not its table
    PgServer::Psql("Shared", "GRANT SELECT, UPDATE ON \"Description\" TO reader;");
    // The same call as before the grant. SELECT and UPDATE on the one table are enough, and
    // ownership is not needed.
    EXPECT_TRUE(db.ReTitleDatabase(11, QString(), reader, "Shared", "Mine now", handled));
    EXPECT_EQ(PgServer::Psql("Shared", "SELECT \"Description\" FROM \"Description\";"), "Mine now");
}

// On a server these four operations are refused with a message and the catalogs stay as they are.
TEST_F(LibraryOnServer, CopyDeleteRenameAndRepairAreTheAdministratorsWork)
{
    PgServer::MakeStation("Station", "S", 11, "keyed");
    bool handled = false;
    EXPECT_FALSE(db.CopyDatabase(11, QString(), connect, "Station", "Copy", handled));
    EXPECT_TRUE(handled);
    // Reset before each call, because a flag left true by the previous operation would hide one
    // that fails to set it.
    handled = false;
    EXPECT_FALSE(db.DeleteDatabase(11, QString(), connect, "Station", handled));
    EXPECT_TRUE(handled);
    handled = false;
    EXPECT_FALSE(db.RenameDatabase(11, QString(), connect, "Station", "Other", handled));
    EXPECT_TRUE(handled);
    handled = false;
    EXPECT_FALSE(db.CompactRepairDatabase(QString(), connect, "Station", handled));
    EXPECT_FALSE(handled); // a refused repair leaves the flag as it was
    // Compares the whole list, so each refusal must show exactly one box, in the order of the
    // calls.
    EXPECT_EQ(answers.BoxTexts(),
              (QStringList{"You must ask your administrator to copy the Database on the SQL Server",
                           "You must ask your administrator to delete the Database on the SQL Server",
                           "You must ask your administrator to rename the Database on the SQL Server",
                           "You must ask your administrator to repair the Database on the SQL Server"}));
    EXPECT_EQ(PgServer::Catalogs(), QStringList{"Station"});
}

TEST_F(LibraryOnServer, AWrongPasswordIsReportedWithTheServersTextOnly)
{
    // Begins with "s3" like the real secret, so TearDown's search covers this password too, and
    // again contains a semicolon and a quote.
    const QString wrong = PgServer::Text("keyed", "s3-wrong;\"pw");
    bool handled = false;
    EXPECT_FALSE(db.GetDatabaseInformation(QString(), wrong, "Station", false, handled));
    EXPECT_TRUE(answers.Boxes().isEmpty());
    // Reading information fails quietly, but validation with its last argument false has to tell
    // the user why.
    EXPECT_EQ(db.ValidateDatabase(11, QString(), wrong, "Station", "T", false), -1);
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts().at(0).contains("password authentication failed"))
        << answers.BoxTexts().at(0).toStdString();
    EXPECT_TRUE(answers.BoxTexts().at(0).contains("(3151)"));
    DatabaseNameArray names;
    EXPECT_EQ(db.GetAllDatabaseNames(QString(), wrong, names, handled), 0);
    // The quiet failures show no box, so the trace is where they can be found; it must name a
    // failure without the password, which TearDown checks.
    EXPECT_TRUE(traced().contains("Failed - ")) << traced().toStdString();
}

// Another user may drop a catalog while a list is being worked through. The missing one gives null
// without a box, and the others can still be read.
TEST_F(LibraryOnServer, ACatalogDroppedBetweenListingAndReadingIsLeftOut)
{
    PgServer::MakeStation("Stays", "Stays", 11, "keyed");
    PgServer::MakeStation("Goes", "Goes", 11, "keyed");
    bool handled = false;
    DatabaseNameArray names;
    ASSERT_EQ(db.GetAllDatabaseNames(QString(), connect, names, handled), 2);
    // FORCE ends sessions that are still connected to the catalog; without it the server would
    // refuse to drop a database in use.
    PgServer::Psql("postgres", "DROP DATABASE \"Goes\" WITH (FORCE);");
    // Index 0 is the empty item, so in sorted order 1 is Goes and 2 is Stays.
    EXPECT_FALSE(db.GetDatabaseInformation(QString(), connect, names.items[1], true, handled));
    EXPECT_TRUE(db.GetDatabaseInformation(QString(), connect, names.items[2], true, handled));
    EXPECT_TRUE(answers.Boxes().isEmpty());
}

TEST_F(LibraryOnServer, ASessionEndedWhileTheTitleIsAskedIsReportedAndValidatingAgainAddsOneRow)
{
    PgServer::MakeCatalog("Dropped", "keyed");
    // Runs while the title is being asked for, which puts the loss of the connection exactly
    // between preparing the table and writing the row. The query leaves out its own backend, as it
    // would otherwise end itself.
    answers.onAsked = [](const testsupport::AskedDialog& dialog) {
        if (dialog.kind == "InputBox")
            PgServer::Psql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                       "'Dropped' AND pid <> pg_backend_pid();");
    };
    answers.inputs = {QString("Late title")};
    EXPECT_EQ(db.ValidateDatabase(11, QString(), connect, "Dropped", QString(), false), -1);
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts().at(0).startsWith("There was a problem opening the description information"))
        << answers.BoxTexts().at(0).toStdString();
    EXPECT_TRUE(answers.BoxTexts().at(0).contains("(3151)"));
    // The query succeeds, so the table was already made before the question, but it has no row.
    // This half-finished state is what the second validation has to complete.
    EXPECT_EQ(PgServer::Psql("Dropped", "SELECT count(*) FROM \"Description\";"), "0");
    // Without this the second question would end the session again and the retry could not
    // succeed.
    answers.onAsked = nullptr;
    answers.inputs = {QString("Second try")};
    EXPECT_EQ(db.ValidateDatabase(11, QString(), connect, "Dropped", QString(), false), 0);
    // A second row would add a second line to psql's output, so this comparison also proves that
    // there is just one.
    EXPECT_EQ(PgServer::Psql("Dropped", "SELECT \"Description\" FROM \"Description\";"), "Second try");
}

// The chooser, driven offscreen with a connection.
class ChooserOnServer : public LibraryOnServer {
protected:
    // Opens the chooser through the library's ShowDialog, lets act work on the window while it is
    // open, and returns the chosen name. The check on shown matters: if the window never appeared,
    // act would not run and its expectations would be passed over unnoticed.
    QString show(const std::function<void(frmChooseDatabase&)>& act, int32_t type = edbtSonavelv3)
    {
        bool shown = false;
        cDatabases library;
        QString result = choosertest::DriveChooser(
            [&] { return library.ShowDialog(type, QString(), connect, true, nullptr, nullptr, QString()); }, act,
            shown);
        EXPECT_TRUE(shown);
        return result;
    }
};

TEST_F(ChooserOnServer, ShowsTheKindsCatalogsAsTilesAndOffersNewAndChangeTitle)
{
    PgServer::MakeStation("Coast", "Coast FM", 11, "keyed");
    PgServer::MakeStation("Arena", "Arena Radio", 11, "keyed");
    PgServer::MakeStation("Playout", "Playout station", 14, "keyed");
    PgServer::Psql("postgres", "CREATE ROLE reader LOGIN NOCREATEDB;");
    // Playout has type 14 and gets no tile. An ASSERT inside this function leaves only the
    // function, so the checks after show() still run.
    const QString chosen = show([&](frmChooseDatabase& w) {
        ASSERT_EQ(w.PanelCount(), 2);
        EXPECT_EQ(w.pnlDatabase(1)->Caption(), "Arena Radio");
        EXPECT_EQ(w.pnlDatabaseFileName(1)->Caption(), "Arena");
        EXPECT_EQ(w.pnlDatabase(2)->Caption(), "Coast FM");

        // New: a refused name, then a good one.
        answers.inputs = {QString("bad.name")};
        // The dot makes the name invalid, so the result is an empty string and no title is needed
        // from the scripted inputs.
        EXPECT_EQ(w.AskForNewDatabase(true), QString());
        // The inputs are used in order, first the name and then the title.
        answers.inputs = {QString("Night"), QString("Night shift")};
        answers.answers = {ui::vbYes};
        EXPECT_EQ(w.AskForNewDatabase(true), "Night");
        ASSERT_EQ(w.PanelCount(), 3);
        ASSERT_GT(w.SelectedIndex(), 0);
        // Goes through the selected index rather than a fixed number, which also shows that the
        // new tile becomes the selected one.
        EXPECT_EQ(w.pnlDatabase(w.SelectedIndex())->Caption(), "Night shift");

        // Change title.
        w.SelectTile(1);
        answers.inputs = {QString("Arena \"Live\"")};
        w.mnuChangeTitle_Click();
        EXPECT_EQ(w.pnlDatabase(1)->Caption(), "Arena \"Live\"");
        // Choosing Coast after working on Night and Arena shows that the result follows the
        // selection at the time OK is clicked, not the last catalog changed.
        w.SelectTile(2);
        w.cmdOK->click();
    });
    EXPECT_EQ(chosen, "Coast");
    // Type 11 was never typed in: the chooser passes on the type it was opened for.
    EXPECT_EQ(PgServer::Psql("Night", "SELECT \"Description\", \"Type\" FROM \"Description\";"), "Night shift|11");
    EXPECT_EQ(PgServer::Psql("Arena", "SELECT \"Description\" FROM \"Description\";"), "Arena \"Live\"");

    // Without the right to create: New reports the server's refusal and adds no tile.
    connect = PgServer::Text("reader");
    answers.Forget();
    show([&](frmChooseDatabase& w) {
        // Counted inside the window, so the comparison depends only on the failed attempt and not
        // on how many tiles this role gets to see.
        const int before = w.PanelCount();
        answers.inputs = {QString("Denied"), QString("T")};
        answers.answers = {ui::vbYes};
        EXPECT_EQ(w.AskForNewDatabase(true), QString());
        EXPECT_EQ(w.PanelCount(), before);
        EXPECT_TRUE(answers.BoxTexts().constLast().contains("permission denied to create database"));
    });
    // The refusal must leave nothing behind on the server either, not just no tile in the window.
    EXPECT_FALSE(PgServer::Catalogs().contains("Denied"));
}

} // namespace
