// The server store against the private test server (scripts/test-server.sh): fixtures made by
// psql, what the store writes read back by psql.
#include "platform/dbserver/CatalogStore.h"
#include "platform/dbserver/Session.h"

#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Err.h"
#include "tests/platform/dbserver/server/PrivateServer.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace dbserver;
using testsupport::PgServer;

namespace {

class ServerStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asked before the PgServer is made. That is why the server is a pointer filled here and
        // not a plain member, which would be built with the fixture object even for a skipped
        // test.
        SKIP_WITHOUT_TEST_SERVER();
        server = std::make_unique<PgServer>();
    }
    std::unique_ptr<PgServer> server;
    // Initialised with the fixture object, so before SetUp runs.
    QString su = PgServer::Superuser();
};

// Returns the number of the VbError that f throws, or 0 when f returns normally. The description
// is copied inside the handler, before a later call can change the shared Err object, and stays
// untouched when nothing is thrown. Exceptions of other types pass through to the test.
int numberOf(const std::function<void()>& f, QString* description = nullptr)
{
    try {
        f();
    } catch (const vbrt::VbError& e) {
        if (description)
            *description = vbrt::Err().Description;
        return e.number();
    }
    return 0;
}

// A loopback port that listens but never answers (the connection waits for its timeout).
class SilentListener {
public:
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then
    // reads back; the calls must run in this order, and the || chain stops at the first that
    // fails. Nothing calls accept: the kernel completes the handshake by itself, so a client
    // connects and then waits for an answer that does not come.
    SilentListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "no loopback listener";
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_socket); }
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A loopback port that nothing listens on.
int closedPort()
{
    // Binds to port 0 to be given an unused port, notes its number and closes the socket without
    // listening, so that a connection to it is refused at once instead of timing out.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        ADD_FAILURE() << "no loopback port";
    ::close(s);
    return ntohs(address.sin_port);
}

TEST_F(ServerStore, TheListHoldsOnlyPlainCatalogsTheUserMayConnectTo)
{
    PgServer::MakeStation("Zulu", "Z", 11);
    PgServer::MakeStation("Alpha", "A", 14);
    // PostgreSQL keeps the case of quoted names, so "Alpha" and "alpha" are two catalogs and both
    // must be listed.
    PgServer::MakeStation("alpha", "a", 11);
    PgServer::MakeCatalog("Empty");
    PgServer::MakeCatalog(QString::fromUtf8("Ärø"));
    // The first five are hidden for their names: a quote, a line break, a "$", and reserved names
    // in either case. "Closed" has a plain name and is hidden from one user only, by the right
    // taken away below.
    for (const QString& hidden : {QString("evil\"name"), QString("line\nbreak"), QString("Report$Main"),
                                  QString("MASTER"), QString("ReportServer"), QString("Closed")})
        PgServer::MakeCatalog(hidden);
    // PostgreSQL lets every role connect to a new database through PUBLIC, so the right has to be
    // revoked there; lister then has no other way to it.
    PgServer::Psql("postgres", "REVOKE CONNECT ON DATABASE \"Closed\" FROM PUBLIC;"
                               "CREATE ROLE lister LOGIN;");
    // Byte order, as files are listed.
    const QStringList expected{"Alpha", "Empty", "Zulu", "alpha", QString::fromUtf8("Ärø")};
    // In byte order capitals come before small letters, and the first byte of "Ä" in UTF-8 is
    // above all of ASCII, so "alpha" follows "Zulu" and "Ärø" is last.
    EXPECT_EQ(ListCatalogs(PgServer::Text("lister")), expected);
    // The superuser may connect to "Closed": it is listed for it, and only that differs.
    QStringList forSuperuser = expected;
    // Index 1 is the place of "Closed" in byte order, between "Alpha" and "Empty".
    forSuperuser.insert(1, "Closed");
    EXPECT_EQ(ListCatalogs(su), forSuperuser);
    // A name that may not be listed is not read either.
    CatalogInformation info;
    // These catalogs exist on the server, or differ only in case from one that does, yet the
    // answer is the same -1 that a missing catalog gets.
    for (const QString& hidden : {QString("evil\"name"), QString("line\nbreak"), QString("Report$Main"),
                                  QString("postgres"), QString("TEMPLATE1"), QString("master")})
        EXPECT_EQ(ReadCatalogInformation(su, hidden, info), -1) << hidden.toStdString();
}

TEST_F(ServerStore, InformationReadsTheRowAndFindsACaseTwin)
{
    PgServer::MakeStation("Station", "Radio \"North\"\nline two", 11);
    PgServer::Psql("Station",
                   "UPDATE \"Description\" SET \"Version\" = 3.21, \"LastAccessed\" = "
                   "'16/09/2011 14:22:38', \"LastAccessedSoftware\" = 'Sonavel 3', \"LastBackup\" = 'never';");
    CatalogInformation info;
    // Asked for in small letters, found by its case twin; info.Name then holds the server's
    // spelling, not the caller's.
    ASSERT_EQ(ReadCatalogInformation(su, "station", info), 0);
    EXPECT_EQ(info.Name, "Station");
    EXPECT_TRUE(info.Row.HasTable);
    EXPECT_TRUE(info.Row.HasRow);
    EXPECT_EQ(info.Row.Description, QString("Radio \"North\"\nline two"));
    EXPECT_EQ(info.DBType, 11);
    // The version comes back as text, and the 3.21 stored in the table must not gain the extra
    // digits of a widened float.
    EXPECT_EQ(info.Row.Version, QString("3.21"));
    EXPECT_EQ(info.Row.LastAccessedSoftware, QString("Sonavel 3"));
    EXPECT_EQ(info.Row.LastBackup, QString("never"));
    EXPECT_EQ(ReadCatalogInformation(su, "Nowhere", info), -1);

    // Without the table: no kind and no title; a Type holding text is 3421.
    PgServer::MakeCatalog("Bare");
    ASSERT_EQ(ReadCatalogInformation(su, "Bare", info), 0);
    // A missing table is no error: the result is 0, HasTable is false, and the kind falls back to
    // 0.
    EXPECT_FALSE(info.Row.HasTable);
    EXPECT_EQ(info.DBType, 0);
    PgServer::MakeCatalog("Texty");
    PgServer::Psql("Texty", "CREATE TABLE \"Description\" (\"Description\" text, \"Type\" text);"
                            "INSERT INTO \"Description\" VALUES ('T', 'eleven');");
    EXPECT_EQ(ReadCatalogInformation(su, "Texty", info), jet::errConversion);
}

TEST_F(ServerStore, AServerThatCannotBeReachedIsMinusOneOr3151)
{
    // libpq takes a host that begins with "/" as the folder of a Unix socket. This folder is
    // empty, so there is no socket to connect to.
    QTemporaryDir emptyFolder;
    SilentListener silent;
    // Three ways to fail: no socket, a refused port, and a port that stays silent. Each text is
    // used for three calls, so the silent one would take the default timeout of 15 seconds three
    // times over; Connect Timeout=2 keeps that short.
    const QString texts[] = {
        "Server=" + emptyFolder.path() + ";Port=5432",
        QString("Server=127.0.0.1,%1;Connect Timeout=2").arg(closedPort()),
        QString("Server=127.0.0.1;Port=%1;Connect Timeout=2").arg(silent.Port()),
    };
    for (const QString& text : texts) {
        CatalogInformation info;
        // Reading one catalog reports the failure through its return value, while listing and
        // counting throw it as 3151.
        EXPECT_EQ(ReadCatalogInformation(text, "Station", info), -1) << text.toStdString();
        EXPECT_EQ(numberOf([&] { ListCatalogs(text); }), jet::errServerConnectionFailed) << text.toStdString();
        QString first = "x";
        EXPECT_EQ(numberOf([&] { CountCatalogs(text, 11, first, 0); }), jet::errServerConnectionFailed);
    }
}

TEST_F(ServerStore, AWrongPasswordIs3151WithTheServersTextAndNoPassword)
{
    // The ";" in the password would end the value early if it were not quoted in the connection
    // text, so the successful login at the end also proves the quoting.
    PgServer::Psql("postgres", "CREATE ROLE keyed LOGIN PASSWORD 'right;one' IN ROLE passworded;");
    QString description;
    EXPECT_EQ(numberOf([&] { ListCatalogs(PgServer::Text("keyed", "wrong;pw")); }, &description),
              jet::errServerConnectionFailed);
    EXPECT_TRUE(description.contains("password authentication failed")) << description.toStdString();
    // Searching for the part before the ";" finds a password that was cut there as well as a whole
    // one.
    EXPECT_FALSE(description.contains("wrong")) << description.toStdString();
    EXPECT_FALSE(description.contains("right")) << description.toStdString();
    // The same role gets in with the right password, which shows that the failure above came from
    // the password and not from how the role was set up.
    EXPECT_EQ(numberOf([&] { ListCatalogs(PgServer::Text("keyed", "right;one")); }), 0);
}

// The Description table as the data-access modules define it.
TableSpec descriptionSpec()
{
    TableSpec spec;
    spec.Name = "Description";
    // Appends the four text columns first; the two inserts below then put Version at 1 and Type at
    // 2, giving Description, Version, Type, LastAccessed, LastAccessedSoftware, LastBackup. The
    // test that reads the columns back expects exactly this order.
    for (const char* f : {"Description", "LastAccessed", "LastAccessedSoftware", "LastBackup"})
        spec.Fields << FieldSpec{f, 202, 200, true};
    spec.Fields.insert(1, FieldSpec{"Version", 4, 0, true});
    spec.Fields.insert(2, FieldSpec{"Type", 3, 0, true});
    // "Main" is a second name under which the index may already exist; a table that has an index
    // of that name is not given MainDescription as well.
    spec.Indexes << IndexSpec{"MainDescription", {"Description"}, true, false, {"Main"}};
    return spec;
}

// What validation writes, read back by psql.
class ServerValidation : public ServerStore {
protected:
    // The lambdas hold this, so the hooks must not outlive the fixture. Reports from validation
    // itself and from ShapeTable go into the one list, in the order they happen, and the tests
    // tell them apart by the leading "shape".
    ValidateHooks hooks()
    {
        ValidateHooks h;
        // Gives entries such as "foreign|3027|0|" and then the error text. The tests compare only
        // the beginning, as the text may come from the server.
        h.Report = [this](const QString& step, int32_t number, bool quiet) {
            reports << QString("%1|%2|%3|%4").arg(step).arg(number).arg(quiet).arg(vbrt::Err().Description);
        };
        h.Trace = [](const QString&) {};
        h.ConnectingStep = "connecting";
        h.CreatingStep = "creating";
        h.OpeningStep = "opening";
        h.ForeignStep = "foreign";
        h.TableStep = "table";
        h.Shape = [this](Session& s) {
            return ShapeTable(s, descriptionSpec(), [this](ShapeStep, const QString& name, int32_t n) {
                reports << QString("shape %1 %2").arg(name).arg(n);
            });
        };
        // onAsk runs before the title is returned, so a test can change the server at the moment
        // when a user would be typing.
        h.AskTitle = [this]() {
            if (onAsk)
                onAsk();
            return asked;
        };
        // Trims the title and cuts it to 200 characters, the length of the Description column in
        // descriptionSpec.
        h.StoredTitle = [](const QString& t) { return t.trimmed().left(200); };
        return h;
    }
    QStringList reports;
    QString asked = "Asked title";
    std::function<void()> onAsk;
};

TEST_F(ServerValidation, MakesTheCatalogTableIndexAndRowAsPsqlReadsThem)
{
    // The blanks at both ends must be gone in the stored row, and the quotes must survive.
    QString title = "  Radio 'North'  ";
    ASSERT_EQ(ValidateCatalog(su, "New Station", 11, true, title, hooks()), 0) << reports.join("\n").toStdString();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(PgServer::Psql("postgres", "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = "
                                         "'New Station';"),
              "UTF8");
    // psql's answer has "|" between columns and a line break between rows. The coalesce turns the
    // missing length of the real and integer columns into 0.
    EXPECT_EQ(PgServer::Psql("New Station", "SELECT column_name, data_type, coalesce(character_maximum_length, 0), "
                                            "is_nullable FROM information_schema.columns WHERE table_schema = 'public' "
                                            "AND table_name = 'Description' ORDER BY ordinal_position;"),
              "Description|character varying|200|YES\n"
              "Version|real|0|YES\n"
              "Type|integer|0|YES\n"
              "LastAccessed|character varying|200|YES\n"
              "LastAccessedSoftware|character varying|200|YES\n"
              "LastBackup|character varying|200|YES");
    EXPECT_EQ(PgServer::Psql("New Station", "SELECT indexname, indexdef LIKE 'CREATE UNIQUE INDEX%' FROM pg_indexes "
                                            "WHERE tablename = 'Description';"),
              "MainDescription|t");
    EXPECT_EQ(PgServer::Psql("New Station", "SELECT \"Description\", \"Type\", \"Version\" IS NULL FROM "
                                            "\"Description\";"),
              "Radio 'North'|11|t");
    // Validating again changes nothing.
    QString again;
    // Validated with another kind, an empty title and silence off: the row that exists must stop
    // both a second row and the question. The title stays empty, where an asked one would have
    // come back as "Asked title".
    EXPECT_EQ(ValidateCatalog(su, "New Station", 14, false, again, hooks()), 0);
    EXPECT_EQ(PgServer::Psql("New Station", "SELECT count(*) FROM \"Description\";"), "1");
    EXPECT_TRUE(again.isEmpty());
}

TEST_F(ServerValidation, AnEmptyCatalogIsGivenItsTableAnotherProgramsIsNot)
{
    PgServer::MakeCatalog("Empty");
    QString title;
    // With silence off and no title given, AskTitle is called, and its answer is both stored and
    // handed back through title.
    EXPECT_EQ(ValidateCatalog(su, "Empty", 11, false, title, hooks()), 0);
    EXPECT_EQ(title, "Asked title");
    EXPECT_EQ(PgServer::Psql("Empty", "SELECT \"Description\", \"Type\" FROM \"Description\";"), "Asked title|11");

    PgServer::MakeCatalog("Foreign");
    // A catalog that has tables but no Description table counts as another program's. It is
    // refused with 3027 and must keep just the table it had.
    PgServer::Psql("Foreign", "CREATE TABLE accounts (id integer);");
    title.clear();
    EXPECT_EQ(ValidateCatalog(su, "Foreign", 11, true, title, hooks()), jet::errReadOnly);
    ASSERT_EQ(reports.size(), 1);
    // The quiet flag is 0 although the validation is silent; in these tests only faults of the
    // creating step come with 1.
    EXPECT_TRUE(reports[0].startsWith("foreign|3027|0|"));
    EXPECT_EQ(PgServer::Psql("Foreign", "SELECT string_agg(tablename, ',') FROM pg_tables WHERE schemaname = "
                                        "'public';"),
              "accounts");
}

TEST_F(ServerValidation, AnOlderTableIsCompletedColumnByColumnAndEitherIndexNameCounts)
{
    PgServer::MakeCatalog("Old");
    // Unquoted names are folded to small letters by PostgreSQL, so the table and its first column
    // are "description", while the quoted "TYPE" keeps its capitals. Both must be matched without
    // regard to case, or a second table or column would be made.
    PgServer::Psql("Old", "CREATE TABLE description (description text, \"TYPE\" text);"
                          "CREATE UNIQUE INDEX \"Main\" ON description (description);");
    QString title = "Old one";
    EXPECT_EQ(ValidateCatalog(su, "Old", 11, true, title, hooks()), 0) << reports.join("\n").toStdString();
    // Only the four missing columns are added, behind the old ones, and the old types stay: TYPE
    // is still text, not integer. The 11 is therefore stored as text further down.
    EXPECT_EQ(PgServer::Psql("Old", "SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY "
                                    "ordinal_position) FROM information_schema.columns WHERE table_name = "
                                    "'description';"),
              "description:text,TYPE:text,Version:real,LastAccessed:character varying,LastAccessedSoftware:"
              "character varying,LastBackup:character varying");
    EXPECT_EQ(PgServer::Psql("Old", "SELECT string_agg(indexname, ',') FROM pg_indexes WHERE tablename = "
                                    "'description';"),
              "Main");
    EXPECT_EQ(PgServer::Psql("Old", "SELECT description, \"TYPE\" FROM description;"), "Old one|11");
}

TEST_F(ServerValidation, HostileNamesAreRefusedBeforeTheServer)
{
    // Taken before the loop and compared after it, so that a catalog made or dropped by one of the
    // names would show.
    const QStringList before = PgServer::Catalogs();
    for (const QString& name : {QString("a\";DROP DATABASE b;--"), QString("\\"), QString("."), QString("bell\x07"),
                                QString(64, u'n'), QString("Backup"), QString("postgres")}) {
        reports.clear();
        QString title = "T";
        EXPECT_EQ(ValidateCatalog(su, name, 11, true, title, hooks()), jet::errInvalidArgument) << name.toStdString();
        ASSERT_EQ(reports.size(), 1) << name.toStdString();
        // 3001 in the creating step, with the quiet flag set because the validation is silent.
        EXPECT_TRUE(reports[0].startsWith("creating|3001|1|")) << reports[0].toStdString();
    }
    EXPECT_EQ(PgServer::Catalogs(), before);
}

TEST_F(ServerValidation, WithoutTheRightToCreateNothingIsMade)
{
    // A role that may log in but not create databases, so the server itself refuses, and its own
    // text must reach the report.
    PgServer::Psql("postgres", "CREATE ROLE plain LOGIN NOCREATEDB;");
    QString title = "T";
    EXPECT_EQ(ValidateCatalog(PgServer::Text("plain"), "Mine", 11, false, title, hooks()), jet::errServerNoPermission);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("creating|3033|0|permission denied to create database"))
        << reports[0].toStdString();
    EXPECT_FALSE(PgServer::Catalogs().contains("Mine"));

    // Without the right on the table's schema the step that needs it says so.
    PgServer::MakeCatalog("Locked");
    // The plain role can still connect to "Locked", so opening succeeds and the failure first
    // appears when ShapeTable tries to make the table in the public schema.
    PgServer::Psql("Locked", "REVOKE ALL ON SCHEMA public FROM PUBLIC;");
    reports.clear();
    EXPECT_EQ(ValidateCatalog(PgServer::Text("plain"), "Locked", 11, true, title, hooks()), jet::errServerNoPermission);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports[0].startsWith("shape Description 3033")) << reports.join("\n").toStdString();

    // A catalog made by the creator is owned by it.
    PgServer::Psql("postgres", "CREATE ROLE creator LOGIN CREATEDB;");
    reports.clear();
    EXPECT_EQ(ValidateCatalog(PgServer::Text("creator"), "Theirs", 11, true, title, hooks()), 0);
    EXPECT_EQ(PgServer::Psql("postgres", "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = "
                                         "'Theirs';"),
              "creator");
    reports.clear();
    // Run again as the owner, the validation finds the catalog and has nothing to make.
    EXPECT_EQ(ValidateCatalog(PgServer::Text("creator"), "Theirs", 11, true, title, hooks()), 0);
    QString again = "T";
    EXPECT_EQ(ValidateCatalog(PgServer::Text("creator"), "THEIRS", 11, true, again, hooks()), 0); // its case twin
    EXPECT_FALSE(PgServer::Catalogs().contains("THEIRS"));
}

TEST_F(ServerValidation, ASessionEndedWhileTheTitleIsAskedLeavesNothingHalfMade)
{
    PgServer::MakeCatalog("Dropped");
    // Ends every session connected to "Dropped", which includes the one that validation is holding
    // while it waits for the title. pg_backend_pid() keeps the query from ending its own session.
    onAsk = [] {
        PgServer::Psql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                   "'Dropped' AND pid <> pg_backend_pid();");
    };
    QString title;
    EXPECT_EQ(ValidateCatalog(su, "Dropped", 11, false, title, hooks()), jet::errServerConnectionFailed);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("table|3151|0|")) << reports[0].toStdString();
    // The table was made before the question and is still there; what must be missing is the row,
    // since its title never reached the server.
    EXPECT_EQ(PgServer::Psql("Dropped", "SELECT count(*) FROM \"Description\";"), "0");
    // Without this the second validation would have its session ended as well.
    onAsk = nullptr;
    reports.clear();
    title.clear();
    // Finds the table without a row and completes it, so an interrupted validation is repaired by
    // running it again.
    EXPECT_EQ(ValidateCatalog(su, "Dropped", 11, false, title, hooks()), 0);
    EXPECT_EQ(PgServer::Psql("Dropped", "SELECT count(*) FROM \"Description\";"), "1");
}

TEST_F(ServerStore, ATakenNameIs3204AndTheCatalogIsMadeForUtf8FromTemplateZero)
{
    const std::unique_ptr<Session> listing = Session::OpenListing(su);
    // The two remove() calls strip the quotes before the name is used, so the catalog made is "Ærø
    // quoted name", with non-ASCII letters and blanks but nothing that is refused.
    CreateCatalog(*listing, QString::fromUtf8("Ærø \"quoted\" 'name'").remove(u'\'').remove(u'"'));
    PgServer::MakeCatalog("Taken");
    QString description;
    EXPECT_EQ(numberOf([&] { CreateCatalog(*listing, "Taken"); }, &description), jet::errDatabaseExists);
    EXPECT_TRUE(description.contains("already exists")) << description.toStdString();
    // CreateCatalog checks the name itself and does not rely on ValidateCatalog having done so.
    // "Taken" must still exist afterwards.
    EXPECT_EQ(numberOf([&] { CreateCatalog(*listing, "a\";DROP DATABASE \"Taken\";--"); }), jet::errInvalidArgument);
    EXPECT_TRUE(PgServer::Catalogs().contains("Taken"));
    // psql replaces :'n' with the variable n as a quoted literal, so the name needs no quoting
    // here.
    EXPECT_EQ(PgServer::Psql("postgres", "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = :'n';",
                             {QString::fromUtf8("n=Ærø quoted name")}),
              "UTF8");
}

TEST_F(ServerStore, SeveralRowsReaderAndRetitleTakeTheSameOne)
{
    PgServer::MakeStation("Many", "Bravo", 11);
    // The title that sorts first is inserted last, so a reader that took the first stored row
    // would get "Bravo".
    PgServer::Psql("Many", "INSERT INTO \"Description\" (\"Description\", \"Type\") VALUES ('Charlie', 14), "
                           "('Alpha', 1);");
    CatalogInformation info;
    ASSERT_EQ(ReadCatalogInformation(su, "Many", info), 0);
    EXPECT_EQ(info.Row.Description, QString("Alpha"));
    const std::unique_ptr<Session> session = OpenCatalog(su, "Many");
    ASSERT_TRUE(session);
    // Must change the row that the reader chose, "Alpha" of type 1. "Aardvark" sorts before
    // "Bravo" too, so the next read lands on the same row again.
    EXPECT_TRUE(RetitleDescription(*session, "Aardvark"));
    EXPECT_EQ(PgServer::Psql("Many", "SELECT \"Description\" || ':' || \"Type\" FROM \"Description\" ORDER BY "
                                     "\"Type\";"),
              "Aardvark:1\nBravo:11\nCharlie:14");
    ASSERT_EQ(ReadCatalogInformation(su, "Many", info), 0);
    EXPECT_EQ(info.Row.Description, QString("Aardvark"));
}

TEST_F(ServerStore, TitlesRoundTripAndAreCutToTheColumn)
{
    PgServer::MakeStation("Titles", "x", 11);
    const std::unique_ptr<Session> session = OpenCatalog(su, "Titles");
    // Quotes, line breaks at the end, letters of several bytes and one title that is too long.
    // Each é takes two bytes in UTF-8, so 200 of them are 400 bytes: the column's limit counts
    // characters.
    const QString titles[] = {QString("it's \"quoted\"; DROP TABLE x;--"), QString("two\nlines\r\n"),
                              QString::fromUtf8("Ελληνικά 日本語 عربي 🎵"), QString(250, u'é')};
    for (const QString& t : titles) {
        ASSERT_TRUE(RetitleDescription(*session, t));
        CatalogInformation info;
        ASSERT_EQ(ReadCatalogInformation(su, "Titles", info), 0);
        const QString expected = t.size() > 200 ? t.left(200) : t;
        EXPECT_EQ(info.Row.Description, expected);
        // The comparison is made inside the server and answers "t" or "f", so the line breaks in a
        // title do not depend on how psql's output is read.
        EXPECT_EQ(PgServer::Psql("Titles", "SELECT \"Description\" = :'t' FROM \"Description\";", {"t=" + expected}),
                  "t");
    }
    PgServer::Psql("Titles", "DELETE FROM \"Description\";");
    // With no row to change the result is false, and no row is added.
    EXPECT_FALSE(RetitleDescription(*session, "nothing to change"));
}

TEST_F(ServerStore, CountsOnlyTheKindAndStopsAtTheMaximum)
{
    PgServer::MakeStation("C", "c", 11);
    PgServer::MakeStation("A", "a", 11);
    PgServer::MakeStation("B", "b", 14);
    PgServer::MakeCatalog("Bare");
    PgServer::MakeStation("D", "d", 11);
    QString first;
    // A maximum of 0 means no limit. A, C and D are of kind 11, and first gets "A", the first by
    // name, although "C" was made before it.
    EXPECT_EQ(CountCatalogs(su, 11, first, 0), 3);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(CountCatalogs(su, 11, first, 2), 2);
    EXPECT_EQ(CountCatalogs(su, 14, first, 0), 1);
    EXPECT_EQ(first, "B");
    // "Bare" reads as kind 0, yet asking for kind 0 must not count it. first still holds "B" from
    // the call above and has to be emptied.
    EXPECT_EQ(CountCatalogs(su, 0, first, 0), 0); // a catalog without the table is never counted
    EXPECT_TRUE(first.isEmpty());
}

// ---- Several processes at once -------------------------------------------------------------------
//
// Each racer is this test program started again to run ServerRace.DISABLED_Racer, told its job by
// its environment. The racers wait at a gate (an advisory lock of the test server that the test
// holds) until every one of them is there, and write what they were told to a file.

constexpr const char* kGateKey = "7420017";

// Waits until the test opens the gate.
void passGate()
{
    // The gate is on the shared test server even when the racer works on another one, so it still
    // opens after that other server is killed.
    const std::unique_ptr<Session> gate = Session::OpenListing(PgServer::Superuser());
    // A shared lock waits for the exclusive one that Racers holds; once that is released all the
    // waiting racers are let through together, as shared locks do not block each other. It is a
    // lock of the session and ends with it.
    gate->Query("SELECT pg_advisory_lock_shared($1::bigint)", {kGateKey});
}

QString raceSetting(const char* name)
{
    return qEnvironmentVariable((QByteArray("SONAVEL_RACE_") + name).constData());
}

// One racer, on the test server unless told another connection text ("TEXT"). "validate":
// validates the catalog silently with its title (the gate "start" before it, "creating" when it is
// about to make the catalog, "shaping" when it has made it under its hidden name and is about to
// give it its table). "retitle": re-titles it again and again.
TEST(ServerRace, DISABLED_Racer)
{
    // Running the disabled tests by hand reaches this point without the settings and stops here.
    ASSERT_FALSE(raceSetting("OUT").isEmpty()) << "run by the race tests only";
    const QString job = raceSetting("JOB");
    const QString name = raceSetting("NAME");
    const QString title = raceSetting("TITLE");
    const QString gate = raceSetting("GATE");
    const QString text = raceSetting("TEXT").isEmpty() ? PgServer::Superuser() : raceSetting("TEXT");
    QStringList out;
    if (job == "validate") {
        QStringList reports;
        bool creating = false;
        ValidateHooks h;
        h.Report = [&](const QString& step, int32_t number, bool quiet) {
            reports << QString("%1|%2|%3").arg(step).arg(number).arg(quiet);
        };
        h.Trace = [&](const QString& line) {
            // Told by the exact wording of the trace line, so this string must stay the same as
            // the one ValidateCatalog sends; otherwise creating stays false and the "creating"
            // gate is never waited at.
            if (line != "Couldn't get info, creating new database")
                return;
            creating = true;
            if (gate == "creating")
                passGate();
        };
        h.ConnectingStep = "connecting";
        h.CreatingStep = "creating";
        h.OpeningStep = "opening";
        h.ForeignStep = "foreign";
        h.TableStep = "table";
        h.Shape = [&](Session& s) {
            if (gate == "shaping")
                passGate();
            return ShapeTable(s, descriptionSpec(), [&](ShapeStep, const QString& field, int32_t n) {
                reports << QString("shape %1|%2|0").arg(field).arg(n);
            });
        };
        // Titles are stored as given. AskTitle is not set, since the validation runs silently and
        // with a title.
        h.StoredTitle = [](const QString& t) { return t; };
        if (gate == "start")
            passGate();
        QString given = title;
        const int32_t result = ValidateCatalog(text, name, 11, true, given, h);
        // Each entry is key=value on a line of its own, and the reports are joined with ";" so
        // that they stay on one line for Finish() to split.
        out << QString("result=%1").arg(result) << QString("creating=%1").arg(creating)
            << "reports=" + reports.join(';');
    } else if (job == "retitle") {
        // Opened before the gate, so that the time taken to connect does not spread the racers
        // out.
        const std::unique_ptr<Session> session = OpenCatalog(text, name);
        ASSERT_TRUE(session);
        passGate();
        int failed = 0;
        QStringList errors;
        const int times = raceSetting("TIMES").toInt();
        for (int i = 0; i < times; ++i) {
            try {
                // A false result means that no row was changed and is counted apart from the
                // errors that were thrown.
                if (!RetitleDescription(*session, QString("%1 %2").arg(title).arg(i)))
                    ++failed;
            } catch (const vbrt::VbError& e) {
                errors << QString::number(e.number());
            }
        }
        out << QString("failed=%1").arg(failed) << "errors=" + errors.join(',');
    }
    QFile file(raceSetting("OUT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out.join('\n').toUtf8());
}

using RaceJob = QMap<QString, QString>;     // SONAVEL_RACE_ settings
using RaceOutcome = QMap<QString, QString>; // what the racer wrote, key=value

// Racer processes held at the gate (closed while this lives) until Finish() opens it.
class Racers {
public:
    // The exclusive lock is taken in the constructor, so the gate is closed before any racer can
    // be started. A second Racers made while one still holds the lock would wait here.
    Racers() : m_gate(Session::OpenListing(PgServer::Superuser()))
    {
        m_gate->Query("SELECT pg_advisory_lock($1::bigint)", {kGateKey});
    }
    // Reached with racers still running when an ASSERT leaves the test early. They are killed
    // while the gate is still closed, since m_gate is destroyed only after this body and the other
    // members.
    ~Racers()
    {
        for (const auto& racer : m_racers)
            if (racer->state() != QProcess::NotRunning)
                racer->kill();
    }

    void Start(const RaceJob& job)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the environment of this run. Shard settings could assign the racer's
        // test to another shard, and the child would then end without running it.
        for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_BRIEF"})
            environment.remove(own);
        for (auto it = job.begin(); it != job.end(); ++it)
            environment.insert("SONAVEL_RACE_" + it.key(), it.value());
        // The size before the push is the new racer's index, the same one that Finish() uses to
        // find the file.
        environment.insert("SONAVEL_RACE_OUT", outPath(m_racers.size()));
        auto racer = std::make_unique<QProcess>();
        racer->setProcessEnvironment(environment);
        racer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        racer->setStandardOutputFile(QProcess::nullDevice());
        // Starts this same program, filtered to the one racer test, which is disabled so that an
        // ordinary run leaves it out.
        racer->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=ServerRace.DISABLED_Racer"});
        m_racers.push_back(std::move(racer));
        // Kept in step with m_racers: both are read with the same index.
        m_killed.push_back(false);
    }

    // Until that many racers wait at the gate, or one of them is gone before it (it then fails in
    // Finish()).
    void WaitAtGate(int count)
    {
        const QDeadlineTimer giveUp(std::chrono::minutes(3));
        for (;;) {
            // A racer at the gate shows as an advisory lock that is not granted. The query does
            // not look at the key, so it counts waits for other advisory locks too.
            const int waiting =
                m_gate->Query("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")
                    .Text(0, 0)
                    ->toInt();
            bool gone = false;
            for (const auto& racer : m_racers) {
                // Waits for no time at all but lets QProcess notice that the child has ended;
                // without it the state could stay at running, as no event loop runs here.
                racer->waitForFinished(0);
                gone = gone || racer->state() == QProcess::NotRunning;
            }
            // Returns in all three cases without a failure of its own; a test that needs the
            // racers in place checks the server or their results afterwards.
            if (waiting >= count || gone || giveUp.hasExpired())
                return;
            QThread::msleep(10);
        }
    }

    // Ends the racer at once (SIGKILL): it writes nothing.
    void Kill(int i)
    {
        m_racers[i]->kill();
        // Waits until the process is really gone, so that the caller's next step does not overlap
        // with it.
        m_racers[i]->waitForFinished(30000);
        m_killed[i] = true;
    }

    // Opens the gate and returns what each racer wrote (nothing for one killed).
    QList<RaceOutcome> Finish()
    {
        // Opens the gate for all the racers together; the results are then collected in the order
        // of Start(), not in the order they finish.
        m_gate->Query("SELECT pg_advisory_unlock($1::bigint)", {kGateKey});
        QList<RaceOutcome> outcomes;
        for (size_t i = 0; i < m_racers.size(); ++i) {
            QProcess& racer = *m_racers[i];
            RaceOutcome outcome;
            if (!m_killed[i]) {
                EXPECT_TRUE(racer.waitForFinished(180000));
                EXPECT_EQ(racer.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(racer.exitCode(), 0) << "racer " << i;
                QFile file(outPath(i));
                // Splits each line at its first "=": "result=3204" gives the key result and the
                // value 3204, and a later "=" stays in the value.
                if (file.open(QIODevice::ReadOnly))
                    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
                        outcome.insert(line.section('=', 0, 0), line.section('=', 1));
            }
            outcomes << outcome;
        }
        return outcomes;
    }

private:
    static QString outPath(size_t i) { return testsupport::TestPath(QString("racer%1").arg(i)); }

    // Declared first and so destroyed last, after the processes that wait on it.
    std::unique_ptr<Session> m_gate;
    std::vector<std::unique_ptr<QProcess>> m_racers;
    std::vector<bool> m_killed;
};

// Starts one racer per job, opens the gate once all of them wait at it, and returns what each wrote.
QList<RaceOutcome> race(const QList<RaceJob>& jobs)
{
    Racers racers;
    for (const RaceJob& job : jobs)
        racers.Start(job);
    racers.WaitAtGate(int(jobs.size()));
    return racers.Finish();
}

TEST_F(ServerStore, OfSessionsMakingOneCatalogAtOnceExactlyOneIsToldItMadeIt)
{
    // "creating": every racer has found no catalog before any makes it; "start": they set off
    // together and some may find it made.
    const int kRacers = 8;
    // Collects the names made, four in the end, for the check that the losers' unfinished catalogs
    // are gone too.
    QStringList made;
    for (const QString& gate : QStringList{"creating", "start"}) {
        for (int round = 0; round < 2; ++round) {
            const QString name = QString("Race %1 %2").arg(gate).arg(round);
            QList<RaceJob> jobs;
            for (int i = 0; i < kRacers; ++i)
                jobs << RaceJob{
                    {"JOB", "validate"}, {"NAME", name}, {"TITLE", QString("Title %1").arg(i)}, {"GATE", gate}};
            const QList<RaceOutcome> outcomes = race(jobs);
            const std::string where = name.toStdString();
            QStringList makers;
            for (int i = 0; i < kRacers; ++i) {
                const RaceOutcome& o = outcomes[i];
                const std::string who =
                    where + ", racer " + std::to_string(i) + ": " + o.value("reports").toStdString();
                if (gate == "creating") {
                    // Proves that the gate did its work: all eight racers had found no catalog
                    // before the first was let go on.
                    EXPECT_EQ(o.value("creating"), "1") << who;
                }
                // Success alone does not make a racer the maker. After the "start" gate a late one
                // may find the finished catalog and return 0 with creating at 0; only 0 together
                // with creating counts.
                if (o.value("result") == "0") {
                    EXPECT_TRUE(o.value("reports").isEmpty()) << who;
                    if (o.value("creating") == "1")
                        makers << jobs[i]["TITLE"];
                } else {
                    // A loser is told the name is taken, and not shown it (silent).
                    EXPECT_EQ(o.value("result"), "3204") << who;
                    EXPECT_EQ(o.value("creating"), "1") << who;
                    EXPECT_EQ(o.value("reports"), "creating|3204|1") << who;
                }
            }
            // ASSERT, because makers[0] is read next. The row must hold that racer's title: if
            // racer 3 is the maker, it reads "Title 3|11".
            ASSERT_EQ(makers.size(), 1) << where << ": " << makers.join(", ").toStdString();
            EXPECT_EQ(PgServer::Psql(name, "SELECT \"Description\" || '|' || \"Type\" FROM \"Description\";"),
                      makers[0] + "|11")
                << where;
            made << name;
        }
    }
    // Nothing else was left on the server.
    made.sort();
    EXPECT_EQ(PgServer::Catalogs(), made);
}

TEST_F(ServerStore, SessionsValidatingOneEmptyCatalogAtOnceAllSucceedAndAddOneRow)
{
    // The catalog is there before the race, so no racer gets to create it; they compete for the
    // table, the index and the row instead.
    PgServer::MakeCatalog("Shared");
    QList<RaceJob> jobs;
    for (int i = 0; i < 8; ++i)
        jobs << RaceJob{
            {"JOB", "validate"}, {"NAME", "Shared"}, {"TITLE", QString("Title %1").arg(i)}, {"GATE", "start"}};
    for (const RaceOutcome& o : race(jobs)) {
        EXPECT_EQ(o.value("result"), "0") << o.value("reports").toStdString();
        EXPECT_EQ(o.value("reports"), "");
        EXPECT_EQ(o.value("creating"), "0");
    }
    const QString rows = PgServer::Psql("Shared", "SELECT \"Description\" || '|' || \"Type\" FROM \"Description\";");
    // The pattern must match the whole answer, so a second row fails it even if both rows are well
    // formed. Which of the eight titles wins is left open.
    static const QRegularExpression oneTitle(QRegularExpression::anchoredPattern("Title [0-7]\\|11"));
    EXPECT_TRUE(oneTitle.match(rows).hasMatch()) << rows.toStdString();
    EXPECT_EQ(PgServer::Psql("Shared", "SELECT count(*) FROM pg_indexes WHERE tablename = 'Description';"), "1");
}

TEST_F(ServerStore, TwoSessionsRetitlingOneCatalogHaveEveryRetitleStored)
{
    PgServer::MakeStation("Shared", "first", 11);
    const int kTimes = 60;
    // No GATE is given, since the retitle job waits at the gate in any case.
    const QList<RaceOutcome> outcomes =
        race({RaceJob{{"JOB", "retitle"}, {"NAME", "Shared"}, {"TITLE", "A"}, {"TIMES", QString::number(kTimes)}},
              RaceJob{{"JOB", "retitle"}, {"NAME", "Shared"}, {"TITLE", "B"}, {"TIMES", QString::number(kTimes)}}});
    for (const RaceOutcome& o : outcomes) {
        EXPECT_EQ(o.value("failed"), "0");
        EXPECT_EQ(o.value("errors"), "");
    }
    // Each session writes its titles in order, so the last write of all is one session's own last:
    // "A 59" or "B 59". string_agg would also bring a second row to light.
    const QString last = PgServer::Psql("Shared", "SELECT string_agg(\"Description\", ',') FROM \"Description\";");
    EXPECT_TRUE(last == QString("A %1").arg(kTimes - 1) || last == QString("B %1").arg(kTimes - 1))
        << last.toStdString();
}

TEST_F(ServerValidation, ATitleHoldingANulIsRefusedNotCut)
{
    // A title passed on as a C string would end at the NUL and be stored as "Radio", with nothing
    // to show that the rest was lost.
    const QString nul = QString("Radio") + QChar(0) + QString("North");
    PgServer::MakeStation("Titled", "Kept", 11);
    const std::unique_ptr<Session> session = OpenCatalog(su, "Titled");
    ASSERT_TRUE(session);
    EXPECT_EQ(numberOf([&] { RetitleDescription(*session, nul); }), jet::errInvalidArgument);
    EXPECT_EQ(PgServer::Psql("Titled", "SELECT \"Description\" FROM \"Description\";"), "Kept");

    // A new catalog with such a title is not made at all.
    const QStringList before = PgServer::Catalogs();
    QString title = nul;
    EXPECT_EQ(ValidateCatalog(su, "Nul Title", 11, true, title, hooks()), jet::errInvalidArgument);
    ASSERT_EQ(reports.size(), 1) << reports.join("\n").toStdString();
    // The fault belongs to the table step, not the creating one, and still no catalog may be left,
    // under its own name or a hidden one.
    EXPECT_TRUE(reports[0].startsWith("table|3001|0|")) << reports[0].toStdString();
    EXPECT_EQ(PgServer::Catalogs(), before);
}

// ---- Creations cut short ---------------------------------------------------------------------------
//
// A creation cut short by the end of its program or of the server leaves its catalog under its hidden
// name; the next creation or listing drops it, and never the catalog of a creation still under way.

QStringList hidden(const QStringList& catalogs)
{
    // The "$" signs are part of the name and are escaped, as a bare one would mean the end of the
    // text in a regular expression.
    return catalogs.filter(QRegularExpression("^sonavel\\$making\\$"));
}

// Until the test server has no session of the kind (a condition on pg_stat_activity).
void waitUntilNoSession(const QString& condition)
{
    // Gives up after a minute without a failure of its own; the checks that follow then show what
    // is wrong.
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    while (PgServer::Psql("postgres", "SELECT count(*) FROM pg_stat_activity WHERE " + condition + ";") != "0" &&
           !giveUp.hasExpired())
        QThread::msleep(20);
}

// The "shaping" gate holds the racer when its catalog exists under the hidden name but has no
// table yet. The title is made from the name: "Live" gets "Live title".
RaceJob shapingRacer(const QString& name, const QString& text)
{
    return RaceJob{
        {"JOB", "validate"}, {"NAME", name}, {"TITLE", name + " title"}, {"GATE", "shaping"}, {"TEXT", text}};
}

TEST_F(ServerValidation, AfterACreatorIsKilledTheNextCreationOrListingDropsItsCatalogNotALiveOnes)
{
    struct Case {
        const char* sweeper;
        // The live creation's own session with its catalog is ended too, so that only its lock keeps
        // the catalog: the creation then fails and drops the catalog itself.
        bool liveLosesItsSession;
    };
    const Case cases[] = {{"creation", false}, {"listing", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweeper);
        // Each case needs an empty server, since the first one leaves "Live" and "After" behind.
        PgServer::Clean();
        reports.clear();
        Racers racers;
        // The added Application Name is what lets the wait below recognise the sessions of this
        // racer alone.
        racers.Start(shapingRacer("Killed", su + ";Application Name=killed creator"));
        racers.Start(shapingRacer("Live", su));
        racers.WaitAtGate(2);
        // Both creations must have got as far as their hidden catalogs, or the sweep below would
        // have nothing to tell apart.
        ASSERT_EQ(hidden(PgServer::Catalogs()).size(), 2);
        racers.Kill(0);
        // The server may notice the loss of a killed client only later. Until its sessions are
        // gone, the dead creation still looks like a live one and its catalog would be kept.
        waitUntilNoSession("application_name = 'killed creator'");
        if (c.liveLosesItsSession) {
            // In LIKE a "$" is an ordinary character, so it is not escaped here as it is in
            // hidden().
            const QString onHidden = "datname LIKE 'sonavel$making$%'";
            PgServer::Psql("postgres",
                           "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " + onHidden + ";");
            waitUntilNoSession(onHidden);
        }
        QStringList expected{"Live"};
        if (QString(c.sweeper) == "creation") {
            QString title = "After";
            EXPECT_EQ(ValidateCatalog(su, "After", 11, true, title, hooks()), 0) << reports.join("\n").toStdString();
            // Put in front, as the list at the end is compared in byte order.
            expected.prepend("After");
        } else {
            // The list is empty: the killed creation's catalog is dropped, and the live one's is
            // kept but not shown under its hidden name.
            EXPECT_EQ(ListCatalogs(su), QStringList());
        }
        // The killed creator's catalog is gone, the live one's kept.
        EXPECT_EQ(hidden(PgServer::Catalogs()).size(), 1);
        const QList<RaceOutcome> outcomes = racers.Finish();
        if (c.liveLosesItsSession) {
            // Index 1 is "Live", the second racer started; index 0 is the killed one, with an
            // empty outcome.
            EXPECT_EQ(outcomes[1].value("result"), "3151") << outcomes[1].value("reports").toStdString();
            expected.removeAll("Live");
        } else {
            EXPECT_EQ(outcomes[1].value("result"), "0") << outcomes[1].value("reports").toStdString();
            EXPECT_EQ(PgServer::Psql("Live", "SELECT \"Description\" || '|' || \"Type\" FROM \"Description\";"),
                      "Live title|11");
        }
        EXPECT_EQ(PgServer::Catalogs(), expected);
    }
}

TEST_F(ServerValidation, AfterTheServerIsKilledMidCreationTheNextCreationDropsWhatWasCutAndKeepsWhatWasReported)
{
    // A server of its own, because the shared one has to stay up: it holds the gate.
    testsupport::PrivateServer server;
    ASSERT_TRUE(server.Fault().isEmpty()) << server.Fault().toStdString();
    const QString text = server.Text();
    QString title = "Reported";
    ASSERT_EQ(ValidateCatalog(text, "Reported", 11, true, title, hooks()), 0) << reports.join("\n").toStdString();
    {
        // A creation under way when the server is killed: its sessions are lost, and so is its
        // dropping of what it made while the server is down.
        Racers cut;
        cut.Start(shapingRacer("Cut", text));
        cut.WaitAtGate(1);
        // The creation has to be caught with its hidden catalog made, or the kill would leave
        // nothing to sweep.
        ASSERT_EQ(hidden(server.Catalogs()).size(), 1);
        server.Kill();
        // Finish() opens the gate on the shared server, and the racer then goes on to find its own
        // server gone.
        EXPECT_EQ(cut.Finish().at(0).value("result"), "3151");
    }
    ASSERT_TRUE(server.Start()) << server.Fault().toStdString();
    // The cut catalog has outlived the restart, so it is the next creation and not the start of
    // the server that has to remove it.
    EXPECT_EQ(hidden(server.Catalogs()).size(), 1);
    Racers live;
    // A second creation is held midway, so that the sweep meets one dead and one live hidden
    // catalog and must drop only the dead one.
    live.Start(shapingRacer("Live", text));
    live.WaitAtGate(1);
    title = "After";
    EXPECT_EQ(ValidateCatalog(text, "After", 11, true, title, hooks()), 0) << reports.join("\n").toStdString();
    EXPECT_EQ(hidden(server.Catalogs()).size(), 1); // the live creation's
    const QList<RaceOutcome> outcomes = live.Finish();
    EXPECT_EQ(outcomes[0].value("result"), "0") << outcomes[0].value("reports").toStdString();
    // "Cut" appears under neither its own name nor a hidden one, and "Reported", finished before
    // the kill, is still there.
    EXPECT_EQ(server.Catalogs(), QStringList({"After", "Live", "Reported"}));
    for (const QString& name : {QString("Reported"), QString("Live")})
        EXPECT_EQ(server.Psql(name, "SELECT \"Description\" || '|' || \"Type\" FROM \"Description\";"),
                  name + (name == "Live" ? " title|11" : "|11"));
}

} // namespace
