// Databases, the catalogue of table definitions, the engine's errors and the stored values.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Text.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <limits>

using namespace jet;
using jettest::ErrorOf;

namespace {

// Gives each test a newly created database, open in db, with its path kept for tests that close it
// and open it again. CreateDatabase refuses a file that exists, so nothing may be at the path when
// SetUp runs.
class DatabaseTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    DatabasePtr db;
    void SetUp() override { db = CreateDatabase(path); }
};

} // namespace

TEST_F(DatabaseTest, OpeningAndCreatingAnswerWithTheEngineErrors)
{
    EXPECT_EQ(ErrorOf([&] { CreateDatabase(path); }), errDatabaseExists);
    // The file is missing in both of these calls, but here its folder exists. Without the folder
    // the error is errInvalidPath instead.
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(testsupport::TestPath("missing.mdb")); }), errFileNotFound);
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(testsupport::TestPath("no/such/folder/x.mdb")); }), errInvalidPath);

    QFile garbage(testsupport::TestPath("garbage.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, 'x'));
    garbage.close();
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(garbage.fileName()); }), errUnrecognizedFormat);
    // A refused open must leave the file as it was: the same size, and no write-ahead log beside
    // it.
    EXPECT_EQ(QFileInfo(garbage.fileName()).size(), 5000);
    EXPECT_FALSE(QFileInfo::exists(garbage.fileName() + "-wal"));
    EXPECT_EQ(jettest::ErrorTextOf([&] { OpenDatabase(garbage.fileName()); }),
              QStringLiteral("Unrecognized database format '%1'.").arg(garbage.fileName()));

    // SQLite itself takes a file of zero bytes for a new, empty database. Here it has to be
    // refused, and still be empty afterwards.
    QFile empty(testsupport::TestPath("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(empty.fileName()); }), errUnrecognizedFormat);
    EXPECT_EQ(QFileInfo(empty.fileName()).size(), 0);

    // A damaged SQLite file: the header is right, the pages are not.
    db->CreateTable(jettest::PeopleTable());
    // Closed first, so that the tables are in the main file and no connection is using it while
    // its bytes are overwritten.
    db->Close();
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // The SQLite header takes the first 100 bytes. Starting just after it keeps the file
    // recognisable as SQLite, while the first page's own content is spoilt.
    damaged.seek(100);
    damaged.write(QByteArray(3000, '\xff'));
    damaged.close();
    // Opening and reading the table share one lambda, so the test holds whichever of the two finds
    // the damage.
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(path)->OpenTable("People"); }), errUnrecognizedFormat);
}

TEST_F(DatabaseTest, AnotherProgramsSqliteFileIsReadButNeverWritten)
{
    const QString foreign = testsupport::TestPath("foreign.db");
    // Starts as a failure, so the assertion below passes only if Run reports 0. Without the
    // sqlite3 tool the test ends there.
    int exitCode = -1;
    jettest::Run(
        "sqlite3",
        {foreign,
         "CREATE TABLE Description(Description TEXT, Type INTEGER); INSERT INTO Description VALUES ('x', 11);"},
        &exitCode);
    ASSERT_EQ(exitCode, 0);
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content as the other program left it, to be compared byte for byte once the database has
    // been used.
    const QByteArray before = file.readAll();
    file.close();
    {
        // The braces end the cursor and the connection before the file is read again, so that
        // whatever closing them might write is compared too.
        auto other = OpenDatabase(foreign);
        EXPECT_TRUE(other->ReadOnly());
        auto rs = other->OpenTable("description");
        EXPECT_EQ(rs->Value("Type").toInt(), 11);
        // Three ways to write are tried: through a cursor, through SQL and through the catalogue.
        // They must give the same error.
        EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), errReadOnly);
        EXPECT_EQ(ErrorOf([&] { other->Execute("DELETE FROM Description"); }), errReadOnly);
        EXPECT_EQ(ErrorOf([&] { other->CreateTable(jettest::PeopleTable()); }), errReadOnly);
    }
    // Compacting would rewrite the file, so a file that OpenDatabase accepts for reading is
    // refused here.
    EXPECT_EQ(ErrorOf([&] { CompactDatabase(foreign); }), errUnrecognizedFormat);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // EXPECT_TRUE over == keeps a mismatch from printing the bytes of both files.
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_FALSE(QFileInfo::exists(foreign + "-wal"));
}

TEST_F(DatabaseTest, TheLastCloseLeavesOneCompleteFile)
{
    db->CreateTable(jettest::PeopleTable());
    auto second = OpenDatabase(path);
    auto rs = second->OpenTable("People");
    rs->AddNew();
    rs->SetValue("Name", "Ann");
    rs->Update();
    // While connections are open, the new row may still be in the log and not in the main file.
    EXPECT_TRUE(QFileInfo::exists(path + "-wal"));
    // The other connection is still open after this close. The log has to be gone after the second
    // one, whichever connection did the writing.
    db->Close();
    second->Close();
    // The cursor outlives its database here. It must answer with an error and not reach into the
    // closed connection.
    EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), errObjectInvalid);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
    // The row written through the log has to be in the main file by now, as that is all that is
    // left.
    EXPECT_EQ(OpenDatabase(path)->OpenTable("people")->RecordCount(), 1);
}

TEST_F(DatabaseTest, TableDefinitionsKeepTheEngineTypesSizesAndIndexes)
{
    TableDef t = jettest::PeopleTable();
    // Size 0 asks for the default, which is checked below on Fields[8]: PeopleTable brings eight
    // fields, so this one is the ninth.
    t.Fields.push_back(MakeField("Plain", dbText, 0));
    t.Fields.back().Required = true;
    Index extra = MakeIndex("NameBorn", {"Name", "Born"});
    // Fields[1] of this index is Born; Name stays ascending. The direction belongs to the field
    // within the index, not to the index.
    extra.Fields[1].Descending = true;
    extra.IgnoreNulls = true;
    t.Indexes.push_back(extra);
    db->CreateTable(t);
    // Closing and opening again makes the checks read what was stored in the file, not definitions
    // still held by the first connection.
    db->Close();
    db = OpenDatabase(path);

    const TableDef d = db->GetTableDef("PEOPLE");
    EXPECT_EQ(d.Name, "People");
    ASSERT_EQ(d.Fields.size(), 9);
    EXPECT_EQ(d.Fields[0].Type, dbLong);
    EXPECT_TRUE(d.Fields[0].isAutoIncrement());
    EXPECT_EQ(d.Fields[1].Size, 20);
    EXPECT_TRUE(d.Fields[1].AllowZeroLength);
    EXPECT_EQ(d.Fields[2].Type, dbDate);
    EXPECT_EQ(d.Fields[8].Size, kDefaultTextSize); // size 0 is the engine's default
    EXPECT_TRUE(d.Fields[8].Required);
    // Ordinal positions count from 0 and agree with the place in Fields.
    EXPECT_EQ(d.Fields[5].OrdinalPosition, 5);
    ASSERT_EQ(d.Indexes.size(), 3);
    EXPECT_TRUE(d.Indexes[0].Primary);
    EXPECT_TRUE(d.Indexes[0].Unique);
    EXPECT_FALSE(d.Indexes[1].Unique);
    EXPECT_TRUE(d.Indexes[2].IgnoreNulls);
    EXPECT_TRUE(d.Indexes[2].Fields[1].Descending);

    EXPECT_EQ(db->GetField("people", "NOTES").Type, dbMemo);
    EXPECT_EQ(db->GetIndex("people", "name").Name, "Name");
    EXPECT_EQ(db->TableNames(), QStringList{"People"}); // the catalogue's own tables are not listed
    EXPECT_TRUE(db->TableExists("pEOPLE"));
}

TEST_F(DatabaseTest, StructureChangesAnswerWithTheEngineErrors)
{
    db->CreateTable(jettest::PeopleTable());
    // The cases run in order on one database. Each call must fail without changing anything, or a
    // later case would meet a different structure. "index twice" is refused for its name alone, as
    // its field differs from that of the existing index.
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"missing table", [&] { db->GetTableDef("Nobody"); }, errItemNotFound},
        {"missing field", [&] { db->GetField("People", "Age"); }, errItemNotFound},
        {"missing index", [&] { db->GetIndex("People", "Age"); }, errItemNotFound},
        {"cursor on a missing table", [&] { db->OpenTable("Nobody"); }, errItemNotFound},
        {"table twice", [&] { db->CreateTable(jettest::PeopleTable()); }, errTableExists},
        {"table without fields",
         [&] {
             db->CreateTable(TableDef{"Empty", {}, {}});
         },
         errNoFieldDefined},
        {"field twice", [&] { db->AppendField("People", MakeField("name", dbText, 5)); }, errFieldDefinedTwice},
        {"index twice", [&] { db->AppendIndex("People", MakeIndex("NAME", {"Born"})); }, errIndexExists},
        {"second primary", [&] { db->AppendIndex("People", MakeIndex("Other", {"Born"}, true)); }, errPrimaryKeyExists},
        {"index on a missing field", [&] { db->AppendIndex("People", MakeIndex("Age", {"Age"})); }, errItemNotFound},
        {"index without fields",
         [&] {
             db->AppendIndex("People", Index{"NoFields", {}, false, false, false, false});
         },
         errNoFieldDefined},
        {"field of an unknown type", [&] { db->AppendField("People", MakeField("Odd", 99)); }, errInvalidArgument},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
    // ErrorOf catches the exception, but the global error object keeps the number. It is that of
    // the table's last row, so a case added at the end changes what is expected here.
    EXPECT_EQ(vbrt::Err().Number, errInvalidArgument); // the last one stays pending
    EXPECT_EQ(jettest::ErrorTextOf([&] { db->GetTableDef("Nobody"); }), "Item not found in this collection.");
}

TEST_F(DatabaseTest, AnIndexAppendedAfterAnEarlierOneWasDeletedIsKeptLast)
{
    db->CreateTable(
        TableDef{"Songs",
                 {MakeField("ItemNumber", dbLong), MakeField("Title", dbText, 50), MakeField("MIT", dbLong)},
                 {MakeIndex("Main", {"ItemNumber"}, true), MakeIndex("Title", {"Title"}), MakeIndex("MIT", {"MIT"})}});
    // Leaves a gap in the middle: Main, MIT. A place for the next index taken from the number of
    // indexes left would be 2, the one MIT was created with, counting from 0.
    db->DeleteIndex("Songs", "Title");
    db->AppendIndex("Songs", MakeIndex("ByTitle", {"Title"}));
    // Deleting the primary index also makes room for a new one, which would otherwise fail with
    // errPrimaryKeyExists. The list goes from Main, MIT, ByTitle to MIT, ByTitle and then gains
    // Main at the end.
    db->DeleteIndex("Songs", "Main");
    db->AppendIndex("Songs", MakeIndex("Main", {"ItemNumber"}, true));
    QStringList names;
    for (const Index& i : db->GetTableDef("Songs").Indexes)
        names << i.Name;
    EXPECT_EQ(names, QStringList({"MIT", "ByTitle", "Main"}));
}

TEST_F(DatabaseTest, FieldsAppendedLaterAndRenamedKeepTheRows)
{
    db->CreateTable(TableDef{"Deck", {MakeField("ItemNumber", dbLong)}, {}});
    // The key 1 is there twice on purpose: it makes the unique index below fail and the plain one
    // succeed.
    db->Execute("INSERT INTO Deck(ItemNumber) VALUES (?), (?), (?)", {1, 1, 2});
    // A unique index over rows that repeat a key is refused, and nothing of it stays.
    EXPECT_EQ(ErrorOf([&] { db->AppendIndex("Deck", MakeIndex("Main", {"ItemNumber"}, true)); }), errDuplicateValue);
    // The refused index must be missing from the catalogue as well, not just from the SQLite
    // table.
    EXPECT_EQ(db->GetTableDef("Deck").Indexes.size(), 0);
    db->AppendIndex("Deck", MakeIndex("Plain", {"ItemNumber"}));

    db->AppendField("Deck", MakeField("Position", dbLong));
    db->AppendField("Deck", MakeField("Counter", dbLong, 0, dbAutoIncrField));
    // The old name is found without regard to case, and the field keeps its place between
    // ItemNumber and Counter.
    db->RenameField("Deck", "position", "Place");
    const TableDef d = db->GetTableDef("Deck");
    ASSERT_EQ(d.Fields.size(), 3);
    EXPECT_EQ(d.Fields[1].Name, "Place");
    auto rs = db->OpenTable("Deck");
    EXPECT_EQ(rs->RecordCount(), 3);
    // Rows already there get auto-numbers, and the next new row continues after them.
    QList<int> numbers;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        numbers << rs->Value("Counter").toInt();
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
    // The number is known before the row is stored. Cancelling then leaves the three rows as they
    // were.
    rs->AddNew();
    EXPECT_EQ(rs->Value("Counter").toInt(), 4);
    rs->CancelUpdate();
}

TEST_F(DatabaseTest, ValuesAreStoredAsTheEngineTypesSayAndChecked)
{
    TableDef t = jettest::PeopleTable();
    t.Fields.push_back(MakeField("Code", dbText, 10)); // zero length not allowed
    t.Fields.push_back(MakeField("Must", dbLong));
    t.Fields.back().Required = true;
    db->CreateTable(t);
    auto rs = db->OpenTable("People");
    const QDateTime born(QDate(1969, 7, 20), QTime(20, 17, 40));
    // One value given to a field. With error 0, read is what must come back; otherwise SetValue
    // itself has to fail and read is not used. Born given 2.5 shows the day count: two days after
    // 30 December 1899 is 1 January 1900, and the half is noon.
    struct Case {
        const char* field;
        QVariant given;
        QVariant read; // invalid: Null
        int error;
    } cases[] = {
        {"Name", "Ann", "Ann", 0},
        {"Name", QString(20, 'x'), QString(20, 'x'), 0},
        {"Name", QString(21, 'x'), {}, errFieldTooSmall},
        {"Name", "", QString(""), 0},
        {"Name", QVariant(), QVariant(), 0},
        {"Name", 42, "42", 0},
        {"Born", born, born, 0},
        {"Born", QDate(2000, 2, 29), QDateTime(QDate(2000, 2, 29), QTime(0, 0)), 0},
        {"Born", 2.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 0},
        {"Born", "not a date", {}, errConversion},
        {"Active", true, true, 0},
        {"Active", 0, false, 0},
        {"Active", -1, true, 0},
        {"Score", 1.5, 1.5f, 0},
        {"Small", 32767, 32767, 0},
        {"Small", 32768, {}, errNumericOverflow},
        {"Small", 2.5, 2, 0}, // half to even
        {"Small", "12", 12, 0},
        {"Small", "twelve", {}, errConversion},
        {"Photo", QByteArray("\x00\x01\x02", 3), QByteArray("\x00\x01\x02", 3), 0},
        {"Notes", QString(100000, 'n'), QString(100000, 'n'), 0},
        {"Must", 7, 7, 0},
    };
    for (const Case& c : cases) {
        rs->AddNew();
        // Must and Code would stop Update if left Null or empty, so they are filled first. The
        // case for Must then replaces the 1 with its 7.
        rs->SetValue("Must", 1);
        rs->SetValue("Code", "c");
        const int error = ErrorOf([&] { rs->SetValue(c.field, c.given); });
        EXPECT_EQ(error, c.error) << c.field << " " << c.given.toString().left(30).toStdString();
        if (error == 0) {
            // The value is already converted in the edit buffer: 42 given to Name reads as "42"
            // before the row is stored, and the same after it.
            EXPECT_EQ(rs->Value(c.field), c.read) << c.field;
            rs->Update();
            // No index is set on this cursor, so the row just added is the last.
            rs->MoveLast();
            EXPECT_EQ(rs->Value(c.field), c.read) << c.field << " after storing";
            // Tells Null from an empty text: Name given "" must come back valid, and given Null it
            // must not.
            EXPECT_EQ(rs->Value(c.field).isValid(), c.read.isValid()) << c.field;
        } else {
            rs->CancelUpdate();
        }
    }
    // The checks made when a row is stored.
    rs->AddNew();
    // Must is left out, so it is Null. Unlike size and conversion, which SetValue checks, this is
    // found when the row is stored.
    rs->SetValue("Code", "c");
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), errRequiredNull);
    EXPECT_EQ(jettest::ErrorTextOf([&] { rs->Update(); }),
              "The field 'Must' can't contain a Null value because the Required property for this field is set to "
              "True.  Enter a value in this field.");
    // A refused Update keeps the new row pending: it could be called twice above, and the row can
    // still be corrected here.
    rs->SetValue("Must", 1);
    // SetValue takes the empty text; Update refuses it, because Code does not allow zero length.
    rs->SetValue("Code", "");
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), errZeroLength);
    rs->CancelUpdate();
    // After the cancel nothing is being edited, so both storing and setting a value are errors.
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), errUpdateWithoutAddNewOrEdit);
    EXPECT_EQ(ErrorOf([&] { rs->SetValue("Name", "x"); }), errUpdateWithoutAddNewOrEdit);
    EXPECT_EQ(ErrorOf([&] { rs->Value("Nothing"); }), errItemNotFound);

    // Stored as SQLite sees them: Booleans -1/0, dates as OLE day numbers.
    auto snap = db->OpenSnapshot("SELECT typeof(Born), Born, Active FROM People WHERE Born = ?", {born});
    ASSERT_EQ(snap->RecordCount(), 1);
    EXPECT_EQ(snap->Value(0).toString(), "real");
    // A date kept as a floating-point day number may come back a fraction off, hence the allowance
    // of one millisecond.
    EXPECT_NEAR(snap->Value(1).toDateTime().msecsTo(born), 0, 1);
    // Adding 0 makes the column an expression, so the stored number comes back and not a Boolean.
    // The three rows are those given true, 0 and -1, in the order they were added; rows of other
    // cases have Null here.
    auto raw = db->OpenSnapshot("SELECT Active + 0 FROM People WHERE Active IS NOT NULL ORDER BY ID");
    QList<int> flags;
    for (; !raw->IsEOF(); raw->MoveNext())
        flags << raw->Value(0).toInt();
    EXPECT_EQ(flags, (QList<int>{-1, 0, -1}));
    // 20 July 1969 is day 25404, and 20:17:40 is 73060 of the day's 86400 seconds.
    EXPECT_DOUBLE_EQ(ToOleDate(born), 25404.0 + (20 * 3600 + 17 * 60 + 40) / 86400.0);
    // Below zero the whole part counts days back but the fraction still counts forward: -1.25 is
    // 29 December at 06:00, not 28 December at 18:00.
    EXPECT_EQ(FromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(ToOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST_F(DatabaseTest, TextComparesWithoutRegardToCase)
{
    TableDef t = jettest::PeopleTable();
    // Indexes[1] is the index on Name. Making it unique shows that keys differing only in case
    // collide, accented letters included.
    t.Indexes[1].Unique = true;
    db->CreateTable(t);
    auto rs = db->OpenTable("People");
    for (const char* name : {"Émile", "zoë", "Adam", "bob"}) {
        rs->AddNew();
        rs->SetValue("Name", QString::fromUtf8(name));
        rs->Update();
    }
    rs->AddNew();
    rs->SetValue("Name", QString::fromUtf8("ÉMILE"));
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), errDuplicateValue);
    rs->CancelUpdate();
    rs->SetIndex("Name");
    QStringList order;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        order << rs->Value("Name").toString();
    EXPECT_EQ(order, (QStringList{"Adam", "bob", QString::fromUtf8("Émile"),
                                  QString::fromUtf8("zoë")})); // accents sort beside their letters
    // Seek must use the same comparison as the index, or the capital letters would miss the stored
    // "zoë".
    rs->Seek("=", {QString::fromUtf8("ZOË")});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value("Name").toString(), QString::fromUtf8("zoë"));

    // A query and the number of the four names it finds. "_O%" finds bob and zoë; the escaped
    // "b_b" finds none, since its underscore no longer stands for the o in bob; names above "B"
    // are bob, Émile and zoë.
    struct Case {
        const char* sql;
        QVariantList values;
        int count;
    } cases[] = {
        {"SELECT * FROM People WHERE Name = ?", {QString::fromUtf8("émile")}, 1},
        {"SELECT * FROM People WHERE Name LIKE ?", {QString::fromUtf8("%Ë")}, 1},
        {"SELECT * FROM People WHERE Name LIKE ?", {"_O%"}, 2},
        {"SELECT * FROM People WHERE Name LIKE ? ESCAPE '\\'", {LikeEscape("b_b")}, 0},
        {"SELECT * FROM People WHERE Name LIKE ? ESCAPE '\\'", {EnginePatternToLike("B*")}, 1},
        {"SELECT * FROM People WHERE Name > ? ORDER BY Name", {"B"}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->OpenSnapshot(c.sql, c.values)->RecordCount(), c.count) << c.sql;
    EXPECT_EQ(LikeEscape("100%_a\\"), "100\\%\\_a\\\\");
    // The collation itself: case never counts, accents only between otherwise equal texts.
    struct Order {
        const char* a;
        const char* b;
        int sign;
    } orders[] = {{"abc", "ABC", 0}, {"Émile", "émile", 0}, {"Emile", "Émile", -1},   {"Émile", "Emily", -1},
                  {"ab", "abc", -1}, {"B", "a", 1},         {"straße", "STRASSE", 1}, {"Ωmega", "ωMEGA", 0}};
    for (const Order& o : orders) {
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1, and the swapped call
        // must give the opposite. "Émile" comes before "Emily" because e against y decides before
        // the accent is looked at.
        const int c = CompareText(QString::fromUtf8(o.a), QString::fromUtf8(o.b));
        EXPECT_EQ((c > 0) - (c < 0), o.sign) << o.a << " " << o.b;
        const int r = CompareText(QString::fromUtf8(o.b), QString::fromUtf8(o.a));
        EXPECT_EQ((r > 0) - (r < 0), -o.sign) << o.b << " " << o.a;
    }
    // The escaped text is "50\%", and the % added after it is the wildcard. "500 off" fails
    // because the escaped sign has to be found as it stands.
    EXPECT_TRUE(LikeMatch(LikeEscape("50%") + "%", "50% off", QLatin1Char('\\')));
    EXPECT_FALSE(LikeMatch(LikeEscape("50%") + "%", "500 off", QLatin1Char('\\')));
    // In the engine's patterns [*] is a plain star and ? is one character, so "A*z" fits and "Abz"
    // does not.
    EXPECT_TRUE(LikeMatch(EnginePatternToLike("a[*]?"), "A*z", QLatin1Char('\\')));
    EXPECT_FALSE(LikeMatch(EnginePatternToLike("a[*]?"), "Abz", QLatin1Char('\\')));
}

TEST_F(DatabaseTest, DoubleQuotedTextIsNotALiteral)
{
    db->CreateTable(jettest::PeopleTable());
    // SQLite can take a double-quoted name that it does not know for a text literal. The query
    // would then run and compare with Ann, so an error of whatever number is what counts.
    EXPECT_NE(ErrorOf([&] { db->Execute("SELECT * FROM People WHERE Name = \"Ann\""); }), 0);
}

TEST_F(DatabaseTest, StatementsBindTypedValuesAndNameThemInFailures)
{
    db->CreateTable(jettest::PeopleTable());
    Statement s = db->Prepare("INSERT INTO People(ID, Name, Active, Born) VALUES (:id, :name, :active, :born)");
    s.Bind(":id", 5).Bind(":name", "Secret value").Bind(":active", true).Bind(":born", QDate(1900, 1, 1));
    EXPECT_EQ(s.Execute(), 1);
    // The statement can be bound and run again after Execute. ID 5 is stored by now, so the second
    // run must fail.
    s.Bind(":id", 5);
    EXPECT_EQ(ErrorOf([&] { s.Execute(); }), errDuplicateValue);
    Statement bad = db->Prepare("UPDATE People SET Small = :small WHERE ID = abs(:id)");
    // SQLite's abs has no result for the lowest 64-bit integer, so this statement prepares well
    // and fails when it runs. That gives an error whose text can be checked for the SQL and the
    // parameter names.
    bad.Bind(":small", 1).Bind(":id", QVariant(std::numeric_limits<qint64>::min()));
    const QString failure = jettest::ErrorTextOf([&] { bad.Execute(); });
    EXPECT_TRUE(failure.contains("UPDATE People SET Small")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(":small, :id")) << failure.toStdString();
    EXPECT_FALSE(failure.contains("Secret")) << failure.toStdString();
    EXPECT_EQ(ErrorOf([&] { db->Execute("SELECT * FROM People WHERE ID = ? AND Name = ?", {1}); }),
              errTooFewParameters);
    EXPECT_EQ(ErrorOf([&] { db->Execute("SELECT * FROM Nobody"); }), errInputTableNotFound);
    // A column that does not exist is reported as a parameter without a value, so the count of 1
    // is the name Absent. A missing table has its own error.
    EXPECT_EQ(jettest::ErrorTextOf([&] { db->OpenSnapshot("SELECT Absent FROM People"); }),
              "Too few parameters. Expected 1.");
    auto rs = db->OpenSnapshot("SELECT Active, Born FROM People");
    // Plain columns in a query keep the types of their fields: the stored -1 comes back as true
    // and the day number 2 as a date.
    EXPECT_EQ(rs->Value("Active"), QVariant(true));
    EXPECT_EQ(rs->Value("Born").toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

TEST_F(DatabaseTest, AColumnReadInWholeTellsHowItIsStored)
{
    // Every storage class, as a column read as a value has it: a whole number only for an integer.
    struct Case {
        const char* sql;
        Statement::Stored stored;
        QVariant value; // as Column gives it
    } cases[] = {
        {"SELECT 42", Statement::Stored::Integer, qint64(42)},
        {"SELECT -9223372036854775808", Statement::Stored::Integer, std::numeric_limits<qint64>::min()},
        {"SELECT 2.5", Statement::Stored::Real, 2.5},
        {"SELECT 3.0", Statement::Stored::Real, 3.0},
        {"SELECT '7'", Statement::Stored::Text, QStringLiteral("7")},
        {"SELECT ''", Statement::Stored::Text, QString(QLatin1String(""))},
        {"SELECT x'07'", Statement::Stored::Blob, QByteArray("\x07", 1)},
        {"SELECT x''", Statement::Stored::Blob, QByteArray()},
        {"SELECT NULL", Statement::Stored::Null, QVariant()},
    };
    for (const Case& c : cases) {
        Statement s = db->Prepare(QString::fromLatin1(c.sql));
        ASSERT_TRUE(s.Step()) << c.sql;
        // ColumnWhole must write here only for an integer. The -1 is not among the integers in the
        // table, so if it is still there, nothing was written; 3.0 counts as a real and leaves it
        // alone.
        qint64 whole = -1;
        EXPECT_EQ(s.ColumnWhole(0, whole), c.stored) << c.sql;
        EXPECT_EQ(whole, c.stored == Statement::Stored::Integer ? c.value.toLongLong() : -1) << c.sql;
        // Read after ColumnWhole on the same row, so that call must not have converted or used up
        // the column.
        const QVariant value = s.Column(0);
        EXPECT_EQ(value, c.value) << c.sql;
        // Variants of different number types can compare equal, 3 and 3.0 for one, so the type is
        // checked by itself.
        EXPECT_EQ(value.typeId(), c.value.typeId()) << c.sql;
        EXPECT_EQ(value.isNull(), c.value.isNull()) << c.sql;
    }
}
