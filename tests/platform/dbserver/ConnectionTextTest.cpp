/*
 * Runs tables of connection texts, catalog names and type codes through the text and name
 * functions, with no server needed. ParseConnectionText gives either Settings or a Fault; the
 * settings go on to LibpqParameters as key and value pairs, while BlankedConnectionText gives back
 * a text fit to show. Session::Open is called with faulty texts only, to see the same fault arrive
 * as a thrown error. The loops print the row's text or name with a failure, which is how a failing
 * row is found.
 */
#include "platform/dbserver/ConnectionText.h"
#include "platform/dbserver/CatalogStore.h"
#include "platform/dbserver/Session.h"

#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Err.h"

#include <gtest/gtest.h>

#include <map>

using namespace dbserver;

namespace {

// Turns the pairs for libpq into a map so that a test can ask for one key. Reading with p["key"]
// inserts a missing key with an empty value, so the tests prove absence with count() on keys they
// have not read before.
std::map<QByteArray, QByteArray> parameters(const ConnectionSettings& s, const QString& catalog = "Station")
{
    std::map<QByteArray, QByteArray> m;
    for (const auto& [key, value] : LibpqParameters(s, catalog))
        m[key] = value;
    return m;
}

TEST(ConnectionText, KeysAndValuesReachLibpqAsSettings)
{
    // An empty expected string means that the setting must come out empty, whether its key was
    // left out or its value stands for the default.
    struct Case {
        const char* text;
        const char* host;
        const char* port;
        const char* user;
        const char* password;
        const char* catalog;
    };
    // The second row, traced: the leading "ODBC" item and the DRIVER key are passed over,
    // "db,6543" splits at the comma into host db and port 6543, and UID, PWD and DATABASE fill the
    // same settings as their longer names. "(local)" and "." both leave the host empty.
    const Case cases[] = {
        {"Server=db;User ID=sa;Password=pw", "db", "", "sa", "pw", ""},
        {"ODBC;DRIVER=x;SERVER=db,6543;UID=sa;PWD=pw;DATABASE=Lists", "db", "6543", "sa", "pw", "Lists"},
        {"data source=/run/pg;port=5433;user=me", "/run/pg", "5433", "me", "", ""},
        {"Address=(local);Initial Catalog=Cat", "", "", "", "", "Cat"},
        {"Addr=.;Network Address=host2", "host2", "", "", "", ""},
        // quoted values: ";" and quotes inside, doubled quotes, braces
        {"Server=db;Password=\"a;b\"\"c\"", "db", "", "", "a;b\"c", ""},
        {"Server=db;Password='it''s;x'", "db", "", "", "it's;x", ""},
        {"Server=db;Pwd={p;w}}d}", "db", "", "", "p;w}d", ""},
        // a key given twice keeps its last value; keys ignore case
        {"Server=one;SERVER=two;user id=a;USER ID=b", "two", "", "b", "", ""},
        {"  ;Provider=SQLOLEDB;Persist Security Info=False;WSID=pc;Workstation ID=pc;;Server=db", "db", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const ParsedConnection parsed = ParseConnectionText(QString::fromUtf8(c.text));
        // ASSERT and not EXPECT, because the next line dereferences Settings, which a faulty text
        // does not have.
        ASSERT_TRUE(parsed.Settings) << c.text << ": " << parsed.Fault.toStdString();
        const ConnectionSettings& s = *parsed.Settings;
        EXPECT_EQ(s.Host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(s.Port, QString::fromUtf8(c.port)) << c.text;
        EXPECT_EQ(s.User, QString::fromUtf8(c.user)) << c.text;
        EXPECT_EQ(s.Password, QString::fromUtf8(c.password)) << c.text;
        EXPECT_EQ(s.Catalog, QString::fromUtf8(c.catalog)) << c.text;
    }
}

TEST(ConnectionText, SessionsAlwaysHaveATimeoutKeepalivesAndTheCatalogAsItsOwnSetting)
{
    ConnectionSettings s = *ParseConnectionText("Server=db;Database=Lists;Password=x").Settings;
    // The catalog handed in goes to libpq, not the Lists of the text. Its quote and "host=" would
    // change the host if the parameters were joined into one string.
    auto p = parameters(s, "evil' host=elsewhere");
    EXPECT_EQ(p["dbname"], "evil' host=elsewhere"); // never pasted into a text
    EXPECT_EQ(p["host"], "db");
    // The text names no timeout, so this is the default; the second half of the test shows that
    // Connect Timeout replaces it.
    EXPECT_EQ(p["connect_timeout"], "15");
    EXPECT_EQ(p["client_encoding"], "UTF8");
    EXPECT_EQ(p["keepalives_idle"], "10");
    EXPECT_EQ(p["keepalives_interval"], "5");
    EXPECT_EQ(p["keepalives_count"], "3");
    EXPECT_EQ(p.count("service"), 0u);

    // A DSN becomes libpq's service, and with no Server in the text no host is passed at all,
    // which leaves it to the service to name one.
    s = *ParseConnectionText("Connect Timeout=2;APP=Tool;DSN=stations").Settings;
    p = parameters(s);
    EXPECT_EQ(p["connect_timeout"], "2");
    EXPECT_EQ(p["application_name"], "Tool");
    EXPECT_EQ(p["service"], "stations");
    EXPECT_EQ(p.count("host"), 0u);
    EXPECT_EQ(p.count("password"), 0u); // libpq's password file may answer

    s = *ParseConnectionText("Integrated Security=SSPI;Server=db").Settings;
    EXPECT_TRUE(s.Integrated);
    p = parameters(s);
    // Integrated leaves the user out altogether instead of sending an empty one.
    EXPECT_EQ(p.count("user"), 0u);
    EXPECT_TRUE(ParseConnectionText("Trusted_Connection=yes").Settings->Integrated);
    EXPECT_FALSE(ParseConnectionText("Trusted_Connection=no;User ID=a").Settings->Integrated);
}

TEST(ConnectionText, FaultsNameTheKeyOrTheFaultNeverAValue)
{
    struct Case {
        const char* text;
        const char* fault;
    };
    // The word s3cret stands wherever a value, or an item that cannot be told from one, may occur,
    // so one search finds a leak. A key is named as it was written: Pwd and Timeout, not Password
    // and Connect Timeout. For the port, 0 and 65536 are the nearest numbers outside the range 1
    // to 65535.
    const Case cases[] = {
        {"Server=db;Colour=s3cret", "the key Colour is not known"},
        {"Server=db;Password=\"s3cret", "an unclosed quote in the value of Password"},
        {"Server=db;Pwd={s3cret", "an unclosed quote in the value of Pwd"},
        {"Server=db;Password=\"s3\"cret", "text after the quoted value of Password"},
        {"Server=db;s3cret", "an item without \"=\""},
        {"=s3cret", "an item without a key"},
        {"Server=db;Port=0", "a bad port"},
        {"Server=db;Port=65536", "a bad port"},
        {"Server=db;Port=s3cret", "a bad port"},
        {"Server=db,s3cret", "a bad port"},
        {"Server=db\\SQLEXPRESS", "a named instance in the server's name"},
        {"Integrated Security=SSPI;User ID=sa", "Integrated Security beside User ID or Password"},
        {"Trusted_Connection=true;Password=s3cret", "Integrated Security beside User ID or Password"},
        {"Integrated Security=s3cret", "a bad Integrated Security"},
        {"Connect Timeout=0", "a bad Connect Timeout"},
        {"Timeout=s3cret", "a bad Timeout"},
    };
    for (const Case& c : cases) {
        const ParsedConnection parsed = ParseConnectionText(QString::fromUtf8(c.text));
        EXPECT_FALSE(parsed.Settings) << c.text;
        EXPECT_EQ(parsed.Fault, QString::fromUtf8(c.fault)) << c.text;
        EXPECT_FALSE(parsed.Fault.contains("s3cret")) << c.text;
        // Nothing is sent: the session is refused before libpq is asked.
        try {
            // Open must throw; if it returns, the next line records the failure and the loop goes
            // on with the next row.
            Session::Open(QString::fromUtf8(c.text), "Station");
            ADD_FAILURE() << c.text;
        } catch (const vbrt::VbError& e) {
            EXPECT_EQ(e.number(), jet::errInvalidArgument) << c.text;
            EXPECT_FALSE(vbrt::Err().Description.contains("s3cret")) << c.text;
            EXPECT_TRUE(vbrt::Err().Description.contains(parsed.Fault)) << c.text;
        }
    }
}

TEST(ConnectionText, BlankingUsesTheParserSoQuotedPasswordsVanishWhole)
{
    struct Case {
        const char* text;
        const char* blanked;
    };
    // In the fourth row both passwords are blanked, though only the last one would count. A text
    // that does not parse is replaced whole, since the end of its password cannot be known.
    const Case cases[] = {
        {"", ""},
        {"Server=db;User ID=sa;Password=s3cret", "Server=db;User ID=sa;Password="},
        {"ODBC;SERVER=db;PWD=\"s3;cret\";UID=sa", "ODBC;SERVER=db;PWD=;UID=sa"},
        {"Server=db;Password='s3'';cret';Password={s3;cret}", "Server=db;Password=;Password="},
        {"Server=db;Application Name=\"a;b\"", "Server=db;Application Name=\"a;b\""},
        {"Server=db;Password=\"s3;cret", "(connection text not shown)"},
        {"s3cret", "(connection text not shown)"},
        // Blanks and separators alone name nothing.
        {" ", ""},
        {" ; ;", ""},
    };
    for (const Case& c : cases) {
        const QString blanked = BlankedConnectionText(QString::fromUtf8(c.text));
        EXPECT_EQ(blanked, QString::fromUtf8(c.blanked)) << c.text;
        // Looks for "s3" and not the whole word, so that the front half of a password cut at its
        // inner ";" is found too.
        EXPECT_FALSE(blanked.contains("s3")) << c.text;
    }
    // The same unparsable text gives an empty string here instead of the notice.
    EXPECT_EQ(BlankedConnectionTextOrEmpty("Server=db;Password=\"s3;cret"), QString());
    // A blanked text reads back to the same settings, less the password.
    const ConnectionSettings s =
        *ParseConnectionText(BlankedConnectionText("Server=db,5433;UID=a;PWD=\"x;y\"")).Settings;
    EXPECT_EQ(s.Host, "db");
    EXPECT_EQ(s.Port, "5433");
    EXPECT_EQ(s.User, "a");
    EXPECT_TRUE(s.Password.isEmpty());
}

TEST(CatalogNames, NewNamesAreRefusedBeforeTheServer)
{
    struct Case {
        QString name;
        bool refused;
    };
    // The length limit counts UTF-8 bytes, not characters: the sign 0x20AC takes three, so 21 of
    // them make 63 and pass, while 22 make 66 and are refused. Reserved names are refused in
    // whatever case they are written.
    const Case cases[] = {
        {"Station", false},
        {"Radio Nord 2", false},
        {QString::fromUtf8("Station Ärø"), false},
        {QString(63, u'a'), false},
        {QString(64, u'a'), true},
        {QString(21, QChar(0x20AC)), false}, // 63 bytes
        {QString(22, QChar(0x20AC)), true},  // 66 bytes
        {"a\";DROP DATABASE b;--", true},
        {"\\", true},
        {".", true},
        {"my.db", true},
        {"it's", true},
        {"a\nb", true},
        {"tab\there", true},
        {QString("del") + QChar(127), true},
        {"Backup", true},
        {"BACKUPS", true},
        {"postgres", true},
        {"Template1", true},
        {"master", true},
        {"ReportServerTempDB", true},
        {"money$", true},
        {"   ", true},
        {"", true},
    };
    // The function returns the fault as text, and an empty text means that the name is accepted.
    for (const Case& c : cases)
        EXPECT_EQ(!NewCatalogNameFault(c.name).isEmpty(), c.refused) << c.name.toStdString();
}

TEST(CatalogNames, FoundExactlyElseTheFirstCaseTwinInByteOrder)
{
    // The exact "Station" wins although "STATION" stands before it; "sTATION" has no exact match
    // but three twins, and gets the first.
    const QStringList names{"STATION", "Station", "station", "Zed"};
    EXPECT_EQ(FindName(names, "Station"), "Station");
    EXPECT_EQ(FindName(names, "sTATION"), "STATION");
    EXPECT_EQ(FindName(names, "zed"), "Zed");
    EXPECT_EQ(FindName(names, "none"), QString());
}

TEST(CatalogNames, TypesOfTheDataTypeCodes)
{
    // The second argument is the length: code 202 with 200 gives varchar(200), and with 0, no
    // limit, it gives text.
    EXPECT_EQ(ServerType(202, 200), "varchar(200)");
    EXPECT_EQ(ServerType(202, 0), "text");
    EXPECT_EQ(ServerType(3, 0), "integer");
    EXPECT_EQ(ServerType(4, 0), "real");
    EXPECT_EQ(ServerType(11, 0), "boolean");
    EXPECT_EQ(ServerType(7, 0), "timestamp");
    EXPECT_EQ(ServerType(203, 0), "text");
}

} // namespace
