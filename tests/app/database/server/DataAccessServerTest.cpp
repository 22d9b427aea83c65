// The data-access module's database server branches against the private test server of
// scripts/test-server.sh (the program itself only ever passes an empty connect text).
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "platform/jet/JetErrors.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace DAO_DatabaseFunctions;
using testsupport::PgServer;

namespace {

// Gives each test its own server object, a login role and an ODBC text carrying that role's
// password. TearDown then searches the debug trace and the recorded prompts for the password, so a
// test that ran also checks that it was written to neither.
class DataAccessOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        server = std::make_unique<PgServer>();
        State().DebugLevel = -1;
        // The semicolon in the password is also the separator of an ODBC connect text, so a login
        // as this role works only if the password arrives whole. CREATEDB is what lets
        // ValidateDatabase make a new catalog under this role.
        PgServer::Psql("postgres", "CREATE ROLE keyed LOGIN CREATEDB PASSWORD 's3cret;pw' IN ROLE passworded;");
        connect = "ODBC;" + PgServer::Text("keyed", "s3cret;pw");
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a skip in SetUp, so the server is asked for again before
        // anything is searched.
        if (!PgServer::Available())
            return;
        QFile trace(GeneralFunctions::DebugTraceFile(QDateTime::currentDateTime()));
        // A trace that cannot be opened is passed over, not failed. The text searched for is the
        // password's start, before its semicolon, so a password cut there is found too, as is the
        // wrong one used in the last test.
        if (trace.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(trace.readAll().contains("s3cret"));
        }
        for (const QString& text : answers.Prompts())
            EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
    }
    std::unique_ptr<PgServer> server;
    testsupport::ScriptedAnswerer answers;
    QString connect;
};

TEST_F(DataAccessOnServer, ValidateMakesTheCatalogAndInformationReadsIt)
{
    // The title is empty and the call is not silent, so this answer is used. Its blanks come back
    // to the caller unchanged, while the Description row holds the trimmed text.
    answers.inputs = {QString("  Asked title  ")};
    QString title;
    EXPECT_EQ(ValidateDatabase("Station", edbtSonavelv3, false, title, connect), 0);
    EXPECT_EQ(title, "  Asked title  ");
    EXPECT_EQ(PgServer::Psql("Station", "SELECT \"Description\", \"Type\" FROM \"Description\";"), "Asked title|11");
    EXPECT_EQ(PgServer::Psql("Station", "SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY "
                                        "ordinal_position) FROM information_schema.columns WHERE table_name = "
                                        "'Description';"),
              "Description:character varying,Version:real,Type:integer,LastAccessed:character varying,"
              "LastAccessedSoftware:character varying,LastBackup:character varying");
    EXPECT_EQ(PgServer::Psql("Station", "SELECT indexname FROM pg_indexes WHERE tablename = 'Description' AND indexdef "
                                        "LIKE 'CREATE UNIQUE INDEX%';"),
              "MainDescription");
    EXPECT_EQ(ValidateDatabase("Station", edbtSonavelv3, false, title, connect), 0);
    EXPECT_EQ(PgServer::Psql("Station", "SELECT count(*) FROM \"Description\";"), "1");

    // Version is a four-byte real, so 3.21 is compared below as a float. LastAccessed is text in
    // the table and a number in the result; the test asks only that it came out above zero.
    PgServer::Psql("Station", "UPDATE \"Description\" SET \"Version\" = 3.21, \"LastAccessed\" = '2026-12-20 "
                              "08:00:00', \"LastAccessedSoftware\" = 'Sonavel';");
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation("Station", info, true, connect), 0);
    EXPECT_EQ(info.FullName, "Station");
    EXPECT_EQ(info.Folder, "Station");
    EXPECT_EQ(info.Description, "Asked title");
    EXPECT_EQ(info.DBType, 11);
    EXPECT_FLOAT_EQ(info.Version, 3.21f);
    EXPECT_GT(info.LastAccessed, 0);
    EXPECT_EQ(info.LastAccessedSoftware, "Sonavel");
    EXPECT_TRUE(info.IsSQLServer);
    EXPECT_EQ(info.Connect, connect);
    info.Description = "kept";
    // A catalog that does not exist gives -1, and the description the caller already had stays.
    EXPECT_EQ(GetDatabaseInformation("Nowhere", info, true, connect), -1);
    EXPECT_EQ(info.Description, "kept");
    EXPECT_TRUE(answers.Boxes().isEmpty());
}

TEST_F(DataAccessOnServer, TheCountTakesTheServersCatalogsOnlyWithOdbcInTheText)
{
    // B is made before A, yet A must come back as the first name, so the order of creation does
    // not decide. Types 11, 11 and 14 give a count of two for 11 and one for 14; Bare adds to
    // neither.
    PgServer::MakeStation("B", "b", 11, "keyed");
    PgServer::MakeStation("A", "a", 11, "keyed");
    PgServer::MakeStation("P", "p", 14, "keyed");
    PgServer::MakeCatalog("Bare", "keyed");
    QString first;
    EXPECT_EQ(GetNumberDatabases(QString(), 11, first, 0, connect), 2);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(GetNumberDatabases(QString(), 11, first, 1, connect), 1);
    EXPECT_EQ(GetNumberDatabases(QString(), 14, first, 2, connect), 1);
    EXPECT_EQ(first, "P");
    // A text without "odbc;" counts the folder.
    EXPECT_EQ(GetNumberDatabases(testsupport::TestPath("none"), 11, first, 0, PgServer::Text("keyed", "x")), 0);
}

TEST_F(DataAccessOnServer, RefusalsAndFailuresAreReportedAtTheirSteps)
{
    // Another program's catalog is not given a Description table.
    PgServer::MakeCatalog("Accounts");
    PgServer::Psql("Accounts", "CREATE TABLE ledger (id integer);");
    QString title = "T";
    // This box is shown although the silent argument is true, unlike the refused creation further
    // down.
    EXPECT_EQ(ValidateDatabase("Accounts", edbtSonavelv3, true, title, connect), jet::errReadOnly);
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts().at(0).startsWith("There was a problem opening the database Accounts"));

    // Without the right to create: quiet when silent, shown otherwise.
    PgServer::Psql("postgres", "CREATE ROLE reader LOGIN NOCREATEDB;");
    // Drops the box recorded for Accounts, which would otherwise fail the check for silence.
    answers.Forget();
    EXPECT_EQ(ValidateDatabase("Mine", edbtSonavelv3, true, title, "ODBC;" + PgServer::Text("reader")),
              jet::errServerNoPermission);
    EXPECT_TRUE(answers.Boxes().isEmpty());
    EXPECT_EQ(ValidateDatabase("Mine", edbtSonavelv3, false, title, "ODBC;" + PgServer::Text("reader")),
              jet::errServerNoPermission);
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts().at(0).startsWith("There was a problem creating a new database 'Mine'"));
    EXPECT_TRUE(answers.BoxTexts().at(0).contains("permission denied to create database"));
    EXPECT_FALSE(PgServer::Catalogs().contains("Mine"));

    // A Type holding text.
    PgServer::MakeCatalog("Texty", "keyed");
    // SET ROLE makes keyed the owner of the table, so the failure below comes from the word
    // 'eleven' and not from a missing right to read.
    PgServer::Psql("Texty", "SET ROLE keyed; CREATE TABLE \"Description\" (\"Description\" text, \"Type\" text);"
                            "INSERT INTO \"Description\" VALUES ('T', 'eleven');");
    DatabaseInformation info;
    answers.Forget();
    EXPECT_EQ(GetDatabaseInformation("Texty", info, false, connect), jet::errConversion);
    EXPECT_TRUE(answers.Boxes().isEmpty());
    // A wrong password: the count raises the failed connection.
    QString first;
    try {
        // ValidateDatabase and GetDatabaseInformation return their error codes above, but this
        // call has to throw, so coming back from it is itself a failure.
        GetNumberDatabases(QString(), 11, first, 0, "ODBC;" + PgServer::Text("keyed", "s3cret-wrong"));
        ADD_FAILURE() << "no error";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), jet::errServerConnectionFailed);
        EXPECT_TRUE(vbrt::Err().Description.contains("password authentication failed"));
    }
}

} // namespace
