// What cursors keep between calls so as not to work it out again, the reads they put off or
// leave out, and the short ways taken for the values callers mostly give: each case compares
// the answer with the one the general rule gives (a scan of the field list, the stored type
// and value SQLite itself reports, the row as a cursor reads it afresh, the cursor that reads
// at once).

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <cstring>

using namespace jet;
using jettest::ErrorOf;

namespace {

// Whether two values read from a cursor are the same to any caller: type, value, a null text
// or byte array, the sign of a zero, NaN.
bool SameValue(const QVariant& a, const QVariant& b)
{
    // Types are compared first because QVariant's own comparison converts between numbers, so an
    // int 3 and a double 3.0 would pass as equal.
    if (a.isValid() != b.isValid() || a.typeId() != b.typeId())
        return false;
    if (!a.isValid())
        return true;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Plain comparison is wrong at both ends here: NaN differs from itself, and 0.0 equals
        // -0.0. Two NaNs therefore count as the same, and equal numbers must also agree in sign.
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    case QMetaType::QString:
        // Qt treats a null QString as equal to an empty one, so the null state has to be compared
        // separately; the byte arrays below need the same.
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    case QMetaType::QByteArray:
        return a.toByteArray() == b.toByteArray() && a.toByteArray().isNull() == b.toByteArray().isNull();
    default:
        return a == b;
    }
}

// GoogleTest builds a new fixture for each test, so every test starts from its own freshly made
// database. Tests that need a second connection open `path` again, while `db` stays the connection
// under test.
class CursorKeptStateTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    DatabasePtr db;

    void SetUp() override
    {
        db = CreateDatabase(path);
        // The field order matters to the tests: Note is at 3 and Ärger at 4. The index named
        // Position, on Category and Position, is the one most cursors here walk; Main finds a row
        // by its ItemNumber alone.
        TableDef deck{"SongDeck",
                      {MakeField("Category", dbLong), MakeField("Position", dbLong), MakeField("ItemNumber", dbLong),
                       MakeField("Note", dbText, 50), MakeField(QString::fromUtf8("Ärger"), dbLong)},
                      {MakeIndex("Main", {"ItemNumber"}, true), MakeIndex("Position", {"Category", "Position"})}};
        db->CreateTable(deck);
        db->Execute("INSERT INTO SongDeck VALUES (1, 10, 1, 'a', 0), (1, 20, 2, 'b', 0)");
    }

    // The position a scan of the field list gives, as FieldIndex always answered: the first
    // field of that name without regard to case, 3265 for none.
    static int scanned(const Recordset& rs, const QString& name)
    {
        // Works from the public field list on each call and keeps nothing, so it can serve as the
        // reference for `FieldIndex`.
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (SameName(rs.Fields()[i].Name, name))
                return i;
        // The error number is negated so that it can never be taken for a position, which is 0 or
        // more. `kept` reports errors the same way, and the two results can be compared as plain
        // integers.
        return -errItemNotFound;
    }

    // Folds the two outcomes of `FieldIndex` into one number: the position, or the negated error
    // when it throws. `ErrorOf` gives 0 when nothing was thrown.
    static int kept(const Recordset& rs, const QString& name)
    {
        int position = -1;
        const int error = ErrorOf([&] { position = rs.FieldIndex(name); });
        return error ? -error : position;
    }
};

} // namespace

TEST_F(CursorKeptStateTest, FieldPositionsByNameAreCaseBlindAndFollowEachFieldList)
{
    auto table = db->OpenTable("SongDeck");
    auto clone = table->Clone();
    // The same names have other positions here: Note is 0, Category 1 and ItemNumber 2. Positions
    // shared between cursors with different field lists would show up as wrong answers.
    auto snapshot = db->OpenSnapshot("SELECT Note, Category, 7 AS ItemNumber FROM SongDeck");
    auto dynaset = db->OpenDynaset("SongDeck", "WHERE Category = ?", {1});
    // Besides spellings in different case, the list has near misses: a trailing blank, an empty
    // name and a longer word that starts like a field.
    const char* names[] = {"Category", "CATEGORY", "itemnumber", "Note",    "Ärger", "ÄRGER",
                           "ärger",    "note ",    "",           "Missing", "Notes", "Position"};
    const struct {
        const char* what;
        Recordset* rs;
    } cursors[] = {
        {"table", table.get()}, {"clone", clone.get()}, {"snapshot", snapshot.get()}, {"dynaset", dynaset.get()}};
    for (int round = 0; round < 2; ++round) // the second round answers from what was kept
        for (const auto& cursor : cursors)
            for (const char* name : names) {
                const QString text = QString::fromUtf8(name);
                EXPECT_EQ(kept(*cursor.rs, text), scanned(*cursor.rs, text)) << cursor.what << " " << name;
                EXPECT_EQ(cursor.rs->HasField(text), scanned(*cursor.rs, text) >= 0) << cursor.what << " " << name;
            }
    EXPECT_EQ(kept(*table, "ärger"), 4);
    EXPECT_EQ(kept(*snapshot, "category"), 1);
    EXPECT_EQ(kept(*table, "Nothing"), -errItemNotFound);
    EXPECT_EQ(table->Value("category").toInt(), 1);
    // A name over characters that change between look-ups, at one place in memory.
    QChar letters[4] = {u'N', u'o', u't', u'e'};
    // `fromRawData` makes no copy, so changing `letters` changes the name itself while its address
    // and length stay the same. A kept answer recognised by address would still say 3 for "nxte".
    const QString over = QString::fromRawData(letters, 4);
    EXPECT_EQ(kept(*table, over), 3);
    letters[0] = u'n';
    letters[1] = u'x';
    EXPECT_EQ(kept(*table, over), scanned(*table, over));
    // Asked a second time, so that the answer kept for the changed name is checked as well as the
    // one just worked out.
    EXPECT_EQ(kept(*table, over), -errItemNotFound);

    // A field added later: new cursors know it, a cursor opened before keeps its own fields.
    db->AppendField("SongDeck", MakeField("Extra", dbLong));
    auto fresh = db->OpenTable("SongDeck");
    EXPECT_EQ(kept(*fresh, "extra"), 5);
    EXPECT_EQ(kept(*fresh, "Note"), 3);
    // `table` was opened before the field was added, so Extra is unknown to it, while `fresh` has
    // it at position 5. The positions of the older fields are the same in both.
    EXPECT_EQ(kept(*table, "extra"), -errItemNotFound);
    EXPECT_EQ(kept(*table, "Note"), 3);
}

TEST_F(CursorKeptStateTest, NumbersAndTextsAreStoredAndReadAsTheGeneralRulesSay)
{
    TableDef kinds{"Kinds",
                   {MakeField("B", dbByte), MakeField("I", dbInteger), MakeField("L", dbLong),
                    MakeField("C", dbCurrency), MakeField("D", dbDouble), MakeField("T", dbDate),
                    MakeField("X", dbText, 5), MakeField("M", dbMemo), MakeField("G", dbGUID), MakeField("S", dbSingle),
                    MakeField("F", dbBoolean), MakeField("Y", dbLongBinary)},
                   {}};
    // Without this the cases that store an empty text would be testing whether the field accepts
    // one, not how the value is converted.
    for (Field& f : kinds.Fields)
        f.AllowZeroLength = true;
    db->CreateTable(kinds);
    auto rs = db->OpenTable("Kinds");
    const QVariant nullInt(QMetaType::fromType<int>()); // a variant of a type, without a value
    // One value takes three forms: as given, as SQLite stores it and as the cursor returns it. A
    // true given to a Long is stored and read as -1, while 5 given to a Boolean is stored as -1
    // and read as true. Dates are stored as days counted from 30 December 1899, so 2.5 is noon on
    // 1 January 1900. A case with an error expects SetValue itself to throw.
    struct Case {
        const char* field;
        QVariant given;
        const char* storedType; // SQLite's typeof()
        QVariant stored;        // as SQLite holds it
        QVariant read;          // as the cursor gives it
        int error;
    } cases[] = {
        {"B", 255, "integer", qint64(255), 255, 0},
        {"B", 256, "", {}, {}, errNumericOverflow},
        {"B", -1, "", {}, {}, errNumericOverflow},
        {"I", qint64(-32768), "integer", qint64(-32768), -32768, 0},
        {"I", 32768, "", {}, {}, errNumericOverflow},
        {"L", qint64(2147483647), "integer", qint64(2147483647), 2147483647, 0},
        {"L", qint64(2147483648LL), "", {}, {}, errNumericOverflow},
        {"L", std::numeric_limits<int>::min(), "integer", qint64(std::numeric_limits<int>::min()),
         std::numeric_limits<int>::min(), 0},
        {"L", 7, "integer", qint64(7), 7, 0},
        {"L", qint64(-2147483649LL), "", {}, {}, errNumericOverflow},
        {"L", 2.5, "integer", qint64(2), 2, 0}, // half to even
        {"L", "12", "integer", qint64(12), 12, 0},
        {"L", true, "integer", qint64(-1), -1, 0},
        {"L", nullInt, "null", {}, {}, 0},
        {"C", 3, "real", 3.0, 3.0, 0},
        {"C", 1.25, "real", 1.25, 1.25, 0},
        {"D", qint64(1) << 53, "real", 9007199254740992.0, 9007199254740992.0, 0},
        {"D", -0.5, "real", -0.5, -0.5, 0},
        {"T", 2, "real", 2.0, QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 0},
        {"T", 2.5, "real", 2.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 0},
        {"X", "abcde", "text", "abcde", "abcde", 0},
        {"X", "abcdef", "", {}, {}, errFieldTooSmall},
        {"X", 12345, "text", "12345", "12345", 0},
        {"X", 123456, "", {}, {}, errFieldTooSmall},
        {"X", QString(), "text", "", "", 0},
        {"M", QString(300, 'm'), "text", QString(300, 'm'), QString(300, 'm'), 0},
        {"M", QString::fromUtf8("Ärger"), "text", QString::fromUtf8("Ärger"), QString::fromUtf8("Ärger"), 0},
        {"G", "{1}", "text", "{1}", "{1}", 0},
        {"S", 3, "real", 3.0, 3.0f, 0},
        {"S", 0.1, "real", double(0.1f), 0.1f, 0},
        {"F", 5, "integer", qint64(-1), true, 0},
        {"Y", "bytes", "blob", QByteArray("bytes"), QByteArray("bytes"), 0},
    };
    for (const Case& c : cases) {
        const std::string what =
            QStringLiteral("%1 %2 %3").arg(c.field, c.given.typeName(), c.given.toString()).toStdString();
        rs->AddNew();
        const int error = ErrorOf([&] { rs->SetValue(c.field, c.given); });
        EXPECT_EQ(error, c.error) << what;
        if (error) {
            // Drops the row begun by AddNew, so that a refused value leaves nothing behind and the
            // next case starts a new row.
            rs->CancelUpdate();
            continue;
        }
        // Read while the edit is still open, so the value must already be converted before it
        // reaches the file. The check after Update reads the stored row.
        EXPECT_EQ(rs->Value(c.field), c.read) << what;
        rs->Update();
        // Goes to the row just added, which makes it the current row for the second read.
        rs->SetBookmark(rs->LastModified());
        EXPECT_EQ(rs->Value(c.field), c.read) << what << " after storing";
        Statement sql = db->Prepare(QStringLiteral("SELECT typeof(%1), %1 FROM Kinds WHERE rowid = ?").arg(c.field));
        qint64 rowid = 0;
        // Relies on the form of a table bookmark: it begins with the rowid as eight bytes in the
        // machine's own order. Copying them avoids reading an integer from memory that may not be
        // aligned for one. A change to the bookmark's layout has to be followed here.
        std::memcpy(&rowid, rs->LastModified().constData(), sizeof rowid);
        ASSERT_TRUE(sql.Bind(1, rowid).Step());
        EXPECT_EQ(sql.ColumnText(0), c.storedType) << what;
        EXPECT_EQ(sql.Column(1), c.stored) << what;
    }

    // Read in a walk (from the rows a batch holds) as when read alone; with values that SQL
    // stored in other classes than the fields' own too.
    db->Execute("INSERT INTO Kinds (Y, M, X) VALUES (x'', '', x'')");
    db->Execute("INSERT INTO Kinds (L, B, I, F, Y, M) VALUES (2.5, 1.5, -2.5, 2.0, 5, 3.25)");
    db->Execute("INSERT INTO Kinds (F, Y, M, G, X) VALUES (0.0, 2.5, 7, x'41', x'42')");
    db->Execute("INSERT INTO Kinds (T, S, C, D) VALUES ('2001-02-03', 'x', '1.5', 'y')");
    // This cursor goes to each row by its bookmark and never walks, so it reads rows singly while
    // `rs` takes them from its batches. Any difference between the two paths shows in the
    // comparison.
    auto alone = db->OpenTable("Kinds");
    int rows = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext(), ++rows) {
        alone->SetBookmark(rs->Bookmark());
        for (int i = 0; i < rs->FieldCount(); ++i)
            EXPECT_TRUE(SameValue(rs->Value(i), alone->Value(i)))
                << rows << " " << rs->Fields()[i].Name.toStdString() << " " << rs->Value(i).toString().toStdString();
    }
    // Of the 32 cases above 7 are refused, which leaves 25 rows, and the four SQL inserts make 29.
    // Adding a case that is accepted changes this number.
    EXPECT_EQ(rows, 29);
    // The rows stand last first, because the cursor starts at the end and moves back. Rounding
    // differs from SetValue's: a stored 2.5 reads as 3 and -2.5 as -3, away from zero, while 2.5
    // given to a Long above was stored as 2. Words that are no number read as 0, and the bytes
    // x'41' in a text field read as "A".
    const struct {
        const char* field;
        QVariant read;
    } last[3][6] = {
        {{"T", QDateTime(QDate(2001, 2, 3), QTime(0, 0))}, {"S", 0.0f}, {"C", 1.5}, {"D", 0.0}, {"L", {}}, {"M", {}}},
        {{"F", false}, {"Y", QByteArray("2.5")}, {"M", "7"}, {"G", "A"}, {"X", "B"}, {"L", {}}},
        {{"L", 3}, {"B", 2}, {"I", -3}, {"F", true}, {"Y", QByteArray("5")}, {"M", "3.25"}},
    };
    rs->MoveLast();
    for (const auto& row : last) {
        for (const auto& c : row)
            EXPECT_TRUE(SameValue(rs->Value(c.field), c.read))
                << c.field << " " << rs->Value(c.field).toString().toStdString();
        rs->MovePrevious();
    }

    // Values bound to statements: as SQLite types them.
    Statement typed = db->Prepare("SELECT typeof(?1), ?1");
    // A null QString is bound as empty text, while a variant that has a type but no value is bound
    // as Null.
    const struct {
        QVariant given;
        const char* type;
        QVariant held;
    } bound[] = {{qint64(5), "integer", qint64(5)},
                 {5, "integer", qint64(5)},
                 {2.5, "real", 2.5},
                 {QString("x"), "text", "x"},
                 {QString(), "text", ""},
                 {nullInt, "null", {}},
                 {true, "integer", qint64(-1)},
                 {QByteArray("b"), "blob", QByteArray("b")}};
    for (const auto& b : bound) {
        ASSERT_TRUE(typed.Bind(1, b.given).Step());
        EXPECT_EQ(typed.ColumnText(0), b.type) << b.given.typeName();
        EXPECT_EQ(typed.Column(1), b.held) << b.given.typeName();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next round depends on this.
        typed.Reset();
    }
}

namespace {

// What a cursor shows: whether it is at the end, its row (item and note), and the item after it;
// an error by its number.
QString Probe(Recordset& rs)
{
    QStringList out;
    // Each look has its own catch, so an error in one is noted and the next still runs. The result
    // always has three parts, such as "row error 3167 2" for a deleted row with item 2 after it.
    const auto step = [&](const std::function<QString()>& look) {
        try {
            out << look();
        } catch (const vbrt::VbError& e) {
            out << QStringLiteral("error %1").arg(e.number());
        }
    };
    step([&] { return rs.IsEOF() ? QStringLiteral("eof") : QStringLiteral("row"); });
    step([&] { return QStringLiteral("%1/%2").arg(rs.Value("ItemNumber").toInt()).arg(rs.Value("Note").toString()); });
    step([&] {
        // Moves the cursor, so a second Probe of the same cursor would describe the next row.
        rs.MoveNext();
        return QString::number(rs.Value("ItemNumber").toInt());
    });
    return out.join(QLatin1Char(' '));
}

} // namespace

// Inside a transaction a table cursor given an index reads its first row when it is needed (or
// before anything can change the file); outside one it reads it at once. Whatever happens in
// between, both show what reading at once shows.
TEST_F(CursorKeptStateTest, AFirstRowPutOffShowsWhatReadingItAtOnceShows)
{
    db->Execute("DELETE FROM SongDeck");
    db->Execute("INSERT INTO SongDeck VALUES (1, 10, 1, 'a', 0), (1, 20, 2, 'b', 0), (1, 30, 3, 'c', 0)");
    OpenOptions quick;
    // A short wait, because some cases have the other connection run into a lock held by the first
    // one and fail; a long timeout would be waited out each time.
    quick.BusyTimeoutMs = 50;
    auto other = OpenDatabase(path, quick);
    auto writer = db->OpenTable("SongDeck");
    writer->SetIndex("Main");
    // Position 5 sorts before the 10 of the first row in the Position index. A cursor that read
    // its first row only now would wrongly show item 9 instead of item 1.
    const auto addBefore = [&] {
        writer->AddNew();
        writer->SetValue("Category", 1);
        writer->SetValue("Position", 5);
        writer->SetValue("ItemNumber", 9);
        writer->Update();
    };
    using Between = std::function<void(Recordset&)>;
    // The third member is the whole Probe. Error 3167 means that the current row has been deleted,
    // and 3021 that there is no current row. SQL run through Execute shows its new note, while a
    // stepped statement or a snapshot that changes the row leaves the note read before; both modes
    // must agree on this.
    const struct {
        const char* what;
        Between between;
        const char* shown;
    } cases[] = {
        {"nothing", [](Recordset&) {}, "row 1/a 2"},
        {"another cursor adds a row before it", [&](Recordset&) { addBefore(); }, "row 1/a 2"},
        {"another cursor deletes it",
         [&](Recordset&) {
             writer->Seek("=", {1});
             writer->Delete();
         },
         "row error 3167 2"},
        {"SQL changes it", [&](Recordset&) { db->Execute("UPDATE SongDeck SET Note = 'sql' WHERE ItemNumber = 1"); },
         "row 1/sql 2"},
        {"SQL deletes every row", [&](Recordset&) { db->Execute("DELETE FROM SongDeck"); },
         "row error 3167 error 3021"},
        {"a prepared statement changes it, stepped",
         [&](Recordset&) { db->Prepare("UPDATE SongDeck SET Note = 'step' WHERE ItemNumber = 1").Step(); },
         "row 1/a 2"},
        {"a snapshot changes it",
         [&](Recordset&) { db->OpenSnapshot("UPDATE SongDeck SET Note = 'snap' WHERE ItemNumber = 1 RETURNING Note"); },
         "row 1/a 2"},
        {"a savepoint that adds a row before it is rolled back",
         [&](Recordset&) {
             // Inside a transaction this opens a nested level, so the rollback undoes the added
             // row and leaves the outer transaction open. Outside one it is a transaction of its
             // own.
             db->BeginTrans();
             addBefore();
             db->Rollback();
         },
         "row 1/a 2"},
        {"the transaction ends and another connection deletes it",
         [&](Recordset&) {
             // Committing releases the lock, so the other connection can really delete the row.
             // The cursor must have read its first row by then, since afterwards it could no
             // longer find it.
             if (db->TransactionLevel() > 0)
                 db->CommitTrans();
             other->Execute("DELETE FROM SongDeck WHERE ItemNumber = 1");
         },
         "row 1/a 2"},
        {"another connection tries to delete it",
         [&](Recordset&) { ErrorOf([&] { other->Execute("DELETE FROM SongDeck WHERE ItemNumber = 1"); }); },
         "row 1/a 2"},
        {"a table is made",
         [&](Recordset&) {
             db->CreateTable(TableDef{"Other", {MakeField("N", dbLong)}, {}});
         },
         "row 1/a 2"},
        {"it is edited",
         [](Recordset& rs) {
             rs.Edit();
             rs.SetValue("Note", "own");
             rs.Update();
         },
         "row 1/own 2"},
        {"it adds a row before itself",
         [](Recordset& rs) {
             rs.AddNew();
             rs.SetValue("Category", 1);
             rs.SetValue("Position", 5);
             rs.SetValue("ItemNumber", 9);
             rs.Update();
         },
         "row 1/a 2"},
        {"it deletes its row", [](Recordset& rs) { rs.Delete(); }, "row error 3167 2"},
        {"it seeks",
         [](Recordset& rs) {
             rs.Seek("=", {1, 30});
         },
         "row 3/c error 3021"},
        {"a seek fails", [](Recordset& rs) { ErrorOf([&] { rs.Seek("~", {1}); }); }, "row 1/a 2"},
        {"a seek finds nothing", [](Recordset& rs) { rs.Seek("=", {7}); }, "eof error 3021 error 3021"},
        {"it moves back", [](Recordset& rs) { rs.MovePrevious(); }, "row error 3021 1"},
        {"it goes to a bookmark",
         [&](Recordset& rs) {
             // `writer` looks items up through Main, and its bookmark is valid in `rs` because
             // both are cursors on the same table. Item 3 is the last row, so the move in Probe
             // ends in error 3021.
             writer->Seek("=", {3});
             rs.SetBookmark(writer->Bookmark());
         },
         "row 3/c error 3021"},
        {"it is asked whether it has a row", [](Recordset& rs) { EXPECT_TRUE(rs.HasCurrent()); }, "row 1/a 2"},
        {"it goes to its last row", [](Recordset& rs) { rs.MoveLast(); }, "row 3/c error 3021"},
    };
    const char* ways[] = {"SetIndex", "Clone"};
    for (const bool inTransaction : {true, false})
        for (const char* way : ways)
            for (const auto& c : cases) {
                // Each run starts from the same three rows. Outside a transaction the changes of
                // the case before are permanent, so they have to be cleared here.
                db->Execute("DELETE FROM SongDeck");
                db->Execute("INSERT INTO SongDeck VALUES (1, 10, 1, 'a', 0), (1, 20, 2, 'b', 0), (1, 30, 3, 'c', 0)");
                // The case that makes this table leaves it behind when no transaction was open to
                // roll it back.
                if (db->TableExists("Other"))
                    db->DeleteTable("Other");
                if (inTransaction)
                    db->BeginTrans();
                RecordsetPtr rs;
                if (std::string(way) == "SetIndex") {
                    rs = db->OpenTable("SongDeck");
                    rs->SetIndex("Position");
                } else {
                    // The index is set before the clone is taken, so the clone must bring along
                    // both the index and a first row that may not have been read yet. `indexed` is
                    // gone at the end of this block, and the clone has to work without it.
                    auto indexed = db->OpenTable("SongDeck");
                    indexed->SetIndex("Position");
                    rs = indexed->Clone();
                }
                c.between(*rs);
                EXPECT_EQ(Probe(*rs).toStdString(), c.shown)
                    << c.what << (inTransaction ? " in a transaction, " : ", ") << way;
                // The cursor is released before the rollbacks. Their number varies, since one case
                // has already committed, so the loop runs until no level is left.
                rs.reset();
                while (db->TransactionLevel() > 0)
                    db->Rollback();
            }
}

// Outside a transaction the engine holds the write lock only while a statement runs: a cursor
// made or sought meanwhile reads at once, since the lock goes when the statement ends and another
// connection may then change the rows. Each way shows what it read before that change.
TEST_F(CursorKeptStateTest, ReadsWhileAStatementRunsOutsideATransactionAreDoneAtOnce)
{
    OpenOptions quick;
    // The other connection is not to wait long if the lock is still held when it deletes its row.
    quick.BusyTimeoutMs = 50;
    auto other = OpenDatabase(path, quick);
    // The two cases delete different rows: item 1 is the first row itself, while item 2 lies in
    // the batch behind the row sought. Both must have been read before the statement ended, so the
    // Probe is the same.
    const struct {
        const char* what;
        std::function<void(Recordset&)> read;
        const char* deleted; // the item the other connection then deletes
        const char* shown;
    } cases[] = {
        {"its first row", [](Recordset&) {}, "1", "row 1/a 2"},
        {"a range sought",
         [](Recordset& rs) {
             rs.Seek(">=", {1, 10});
         },
         "2", "row 1/a 2"},
    };
    for (const auto& c : cases) {
        db->Execute("DELETE FROM SongDeck");
        db->Execute("INSERT INTO SongDeck VALUES (1, 10, 1, 'a', 0), (1, 20, 2, 'b', 0), (1, 30, 3, 'c', 0)");
        // A RETURNING statement stepped once stays open at its row, which keeps the write lock
        // although no transaction was begun. It changes a field of item 3 that the Probe does not
        // look at, so the expected text is unaffected.
        Statement running = db->Prepare("UPDATE SongDeck SET \"Ärger\" = 1 WHERE ItemNumber = 3 RETURNING ItemNumber");
        ASSERT_TRUE(running.Step());
        auto rs = db->OpenTable("SongDeck");
        rs->SetIndex("Position");
        c.read(*rs);
        // Ends the statement and with it the lock. From here on the other connection can write,
        // and the cursor can no longer count on finding the rows unchanged.
        running.Reset();
        EXPECT_EQ(db->TransactionLevel(), 0);
        other->Execute(QStringLiteral("DELETE FROM SongDeck WHERE ItemNumber = %1").arg(c.deleted));
        EXPECT_EQ(Probe(*rs).toStdString(), c.shown) << c.what;
    }
}

// A cursor that has been asked for some fields seeks reading those and the index's own alone:
// each field it then shows, asked for before or first now, and each row it moves on to, is what a
// new cursor making the same seek shows.
TEST_F(CursorKeptStateTest, ASeekAfterFieldsWereAskedForShowsWhatANewCursorShows)
{
    // Item 3 has the same index key as item 2, (1, 20), so a move from one lands on an equal key.
    // Item 4 has a Null note and item 5 an empty one, which must stay distinguishable.
    db->Execute("INSERT INTO SongDeck VALUES (1, 20, 3, 'c', 7), (2, 10, 4, NULL, 8), (2, 30, 5, '', 9)");
    // This one cursor makes all the seeks in turn, so the fields it has been asked for grow from
    // one round to the next. The order of the cases below is therefore part of the test.
    auto kept = db->OpenTable("SongDeck");
    kept->SetIndex("Position");
    // Shows the row found and the one after it, so the values read after a move are compared too.
    // A Null and an empty text both turn into empty strings, hence the added "(null)".
    const auto show = [](Recordset& rs, const QStringList& fields) {
        QStringList out;
        for (int row = 0; row < 2 && !rs.IsEOF(); ++row, rs.MoveNext())
            for (const QString& field : fields)
                out << field + QLatin1Char('=') + rs.Value(field).toString() + (rs.IsNull(field) ? "(null)" : "");
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // The first seek asks for ItemNumber alone and the third repeats its key with Note, which was
    // not asked for until then. Ärger, which is in no index, is first asked for in the fourth.
    // Keys of one value match on Category only.
    const struct {
        const char* comparison;
        QVariantList key;
        QStringList fields;
    } seeks[] = {
        {"=", {1, 20}, {"ItemNumber"}},
        {"=", {2}, {"ItemNumber"}},
        {"=", {1, 20}, {"Note", "ItemNumber"}},
        {">=", {2, 10}, {QString::fromUtf8("Ärger")}},
        {"<", {2, 30}, {"Note", "Category"}},
        {"=", {1}, {"Category", "Position", "ItemNumber", "Note", QString::fromUtf8("Ärger")}},
        {">", {1, 10}, {"Note"}},
    };
    for (const auto& c : seeks) {
        kept->Seek(c.comparison, c.key);
        // Opened anew for each seek, so it has no record of fields asked for earlier and gives the
        // plain answer.
        auto fresh = db->OpenTable("SongDeck");
        fresh->SetIndex("Position");
        fresh->Seek(c.comparison, c.key);
        ASSERT_EQ(kept->NoMatch(), fresh->NoMatch()) << c.comparison;
        EXPECT_EQ(show(*kept, c.fields), show(*fresh, c.fields))
            << c.comparison << " " << c.fields.join(',').toStdString();
    }
}

// The row a table cursor updated stays its current row, with the values the file now holds:
// the edit's own values when nothing can differ, else the row read again. An edit that gives
// every field the value it holds writes nothing, and the row stays as the cursor held it.
TEST_F(CursorKeptStateTest, AnUpdatedRowShowsWhatTheFileNowHolds)
{
    TableDef kinds{"Kinds",
                   {MakeField("K", dbLong), MakeField("L", dbLong), MakeField("D", dbDouble),
                    MakeField("X", dbText, 20), MakeField("M", dbMemo), MakeField("Y", dbLongBinary),
                    MakeField("F", dbBoolean)},
                   {MakeIndex("Main", {"K"}, true)}};
    for (Field& f : kinds.Fields)
        f.AllowZeroLength = true;
    db->CreateTable(kinds);
    OpenOptions quick;
    quick.BusyTimeoutMs = 50;
    auto other = OpenDatabase(path, quick);
    // Half of a surrogate pair has no UTF-8 form, so the file cannot hold exactly what was set.
    // The cursor must then show the stored text and not the edit's.
    const QString loneSurrogate(QChar(0xD800));
    using Act = std::function<void()>;
    // Some values change on their way into the file: SQLite stores NaN as Null, for example. The
    // last cases change the same row from elsewhere, either through a trigger or between Edit and
    // Update, always in M, a field the edit does not set. Showing the edit's own values would miss
    // that.
    const struct {
        const char* what;
        const char* field;
        QVariant value;
        Act beforeUpdate; // between Edit and Update
        Act before = {};  // before the row is read
    } cases[] = {
        {"a whole number", "L", 7, {}},
        {"a double", "D", 2.5, {}},
        {"minus zero", "D", -0.0, {}},
        {"NaN", "D", std::nan(""), {}},
        {"a text", "X", "text", {}},
        {"a text of other letters", "X", QString::fromUtf8("Ärger über Öl"), {}},
        {"an empty text", "X", "", {}},
        {"a null text", "X", QString(), {}},
        {"a lone surrogate", "X", loneSurrogate, {}},
        {"bytes", "Y", QByteArray("bytes"), {}},
        {"no bytes", "Y", QByteArray(), {}},
        {"Null", "L", QVariant(), {}},
        {"a Boolean", "F", true, {}},
        {"the value it holds", "L", 1, {}},
        {"a trigger changes the row",
         "L",
         8,
         {},
         [&] {
             // Fires on the cursor's own update of L and writes M in the same row, so the change
             // happens inside Update, after the edit's values are fixed.
             db->Execute("CREATE TRIGGER Stamp AFTER UPDATE OF L ON Kinds BEGIN UPDATE Kinds SET M = 'trigger' WHERE "
                         "rowid = NEW.rowid; END");
         }},
        {"a prepared statement changes the row", "L", 9,
         [&] { db->Prepare("UPDATE Kinds SET M = 'step' WHERE K = 1").Step(); }},
        {"another connection changes the row", "L", 10,
         [&] { ErrorOf([&] { other->Execute("UPDATE Kinds SET M = 'other' WHERE K = 1"); }); }},
        {"SQL changes the row", "L", 11, [&] { db->Execute("UPDATE Kinds SET M = 'sql' WHERE K = 1"); }},
    };
    for (const bool inTransaction : {true, false})
        for (const bool readBefore : {false, true}) // the row read before the transaction began
            for (const auto& c : cases) {
                // Outside a transaction the trigger outlives its case and would alter the rows of
                // the next one.
                db->Execute("DROP TRIGGER IF EXISTS Stamp");
                db->Execute("DELETE FROM Kinds");
                db->Execute(
                    "INSERT INTO Kinds VALUES (1, 1, 1.5, 'x', 'm', x'00', 0), (2, 2, 2.5, 'y', 'n', x'01', 0)");
                if (c.before)
                    c.before();
                // The two flags decide when the transaction begins: before the cursor is opened,
                // or further down once its row has been read. In the second order the row held
                // dates from before the transaction.
                if (inTransaction && !readBefore)
                    db->BeginTrans();
                auto rs = db->OpenTable("Kinds");
                rs->SetIndex("Main");
                // Asks for a value just to have the row read at this point, since a cursor may put
                // that off.
                rs->Value("L");
                if (inTransaction && readBefore)
                    db->BeginTrans();
                // Makes the row held by the cursor out of date: the file now has M = 'before',
                // while the cursor read 'm'. An edit of another field has to pick this up on
                // Update.
                if (readBefore && !inTransaction)
                    other->Execute("UPDATE Kinds SET M = 'before' WHERE K = 1");
                // Taken before Edit, as the reference for the case that writes nothing. There the
                // row keeps these values even where the file has moved on.
                QVariantList held;
                for (int i = 0; i < rs->FieldCount(); ++i)
                    held << rs->Value(i);
                rs->Edit();
                rs->SetValue(c.field, c.value);
                if (c.beforeUpdate)
                    c.beforeUpdate();
                rs->Update();
                // A new cursor sent to the same bookmark has nothing kept from earlier, so it
                // shows what the file holds now.
                auto fresh = db->OpenTable("Kinds");
                fresh->SetBookmark(rs->Bookmark());
                const std::string what = std::string(c.what) + (inTransaction ? " in a transaction" : "") +
                                         (readBefore ? ", read before" : "");
                // Recognises the case by its description, so the text here and the one in the
                // table above must be changed together.
                const bool writes = std::string(c.what) != "the value it holds";
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    const QVariant expected = writes ? fresh->Value(i) : held[i];
                    EXPECT_TRUE(SameValue(rs->Value(i), expected))
                        << what << ": " << rs->Fields()[i].Name.toStdString() << " "
                        << rs->Value(i).toString().toStdString() << " / " << expected.toString().toStdString();
                }
                // Updating must not lose the cursor's place in the index: the next row is still
                // the one with K = 2.
                rs->MoveNext();
                EXPECT_EQ(rs->Value("K").toInt(), 2) << what;
                while (db->TransactionLevel() > 0)
                    db->Rollback();
            }
}

// A seek to a range inside a transaction reads the row found and leaves the rest of its batch
// for when a move needs it (or before anything can change the file). Whatever happens in
// between, the rows a walk from there shows are those of a seek that read the batch at once
// (outside a transaction).
TEST_F(CursorKeptStateTest, ARangeSoughtShowsWhatReadingItsBatchAtOnceShows)
{
    // Category 1 has 40 rows at positions 10 to 400, so item i stands at i * 10. Category 2 has
    // items 41 to 45, and item 46 with a Null position. The 40 rows give a walk of 24 steps enough
    // to read beyond the row found.
    const auto fill = [&] {
        db->Execute("DELETE FROM SongDeck");
        Statement add = db->Prepare("INSERT INTO SongDeck VALUES (?, ?, ?, ?, 0)");
        for (int i = 1; i <= 40; ++i)
            add.Bind(1, 1).Bind(2, i * 10).Bind(3, i).Bind(4, QStringLiteral("n%1").arg(i)).Execute();
        for (int i = 1; i <= 5; ++i)
            add.Bind(1, 2).Bind(2, i * 10).Bind(3, 40 + i).Bind(4, QStringLiteral("n%1").arg(40 + i)).Execute();
        add.Bind(1, 2).Bind(2, QVariant()).Bind(3, 46).Bind(4, "null").Execute();
    };
    auto writer = db->OpenTable("SongDeck");
    writer->SetIndex("Main");
    // Notes up to 24 rows in one direction and stops at either end. An error, as on a deleted row,
    // is noted by its number and stepped past, so the rows behind it are compared too.
    const auto walk = [](Recordset& rs, bool forward) {
        QStringList out;
        for (int step = 0; step < 24; ++step) {
            try {
                if (rs.IsEOF() || rs.IsBOF()) {
                    out << (rs.IsEOF() ? QStringLiteral("eof") : QStringLiteral("bof"));
                    break;
                }
                out << QStringLiteral("%1/%2").arg(rs.Value("ItemNumber").toInt()).arg(rs.Value("Note").toString());
                forward ? rs.MoveNext() : rs.MovePrevious();
            } catch (const vbrt::VbError& e) {
                out << QStringLiteral("error %1").arg(e.number());
                forward ? rs.MoveNext() : rs.MovePrevious();
            }
        }
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // Keys fall between rows, on them and beyond them. ">=" with (1, 105) finds position 110, item
    // 11; ">" with (1, 390) finds item 40, from where the walk goes on into category 2. Operators
    // that begin with '<' are walked backwards.
    const struct {
        const char* op;
        QVariantList key;
    } seeks[] = {{">=", {1, 105}}, {">", {1, 390}}, {"<=", {2, 25}}, {"<", {1, 20}},
                 {">=", {0}},      {"<", {9}},      {">", {2}},      {"<=", {1, 400}}};
    using Between = std::function<void(Recordset&)>;
    const struct {
        const char* what;
        Between between;
    } cases[] = {
        {"nothing", [](Recordset&) {}},
        {"another cursor moves a row of the batch away",
         [&](Recordset&) {
             // Item 13 is two rows after item 11, where the first seek lands. With its new
             // position of 1000 it leaves the stretch that the put-off read would fetch, so
             // reading too late would miss it.
             writer->Seek("=", {13});
             writer->Edit();
             writer->SetValue("Position", 1000);
             writer->Update();
         }},
        {"SQL changes rows ahead",
         [&](Recordset&) { db->Execute("UPDATE SongDeck SET Note = 'sql' WHERE ItemNumber > 5"); }},
        {"a prepared statement changes rows ahead, stepped",
         [&](Recordset&) { db->Prepare("UPDATE SongDeck SET Note = 'step' WHERE ItemNumber > 5").Step(); }},
        {"a snapshot changes rows ahead",
         [&](Recordset&) {
             db->OpenSnapshot("UPDATE SongDeck SET Note = 'snap' WHERE ItemNumber > 5 RETURNING Note");
         }},
        {"a savepoint that deletes rows is rolled back",
         [&](Recordset&) {
             // The deletion is undone before the walk, so the rows are all there again; what is
             // tested is that the rows put off were not read from the state in between.
             db->BeginTrans();
             db->Execute("DELETE FROM SongDeck WHERE ItemNumber % 2 = 0");
             db->Rollback();
         }},
        {"it edits its row",
         [](Recordset& rs) {
             // Some of these seeks may find nothing, and then there is no row to edit; the
             // deletion and the reading below are guarded in the same way.
             if (rs.NoMatch())
                 return;
             rs.Edit();
             rs.SetValue("Note", "own");
             rs.Update();
         }},
        {"it deletes its row",
         [](Recordset& rs) {
             if (!rs.NoMatch())
                 rs.Delete();
         }},
        {"it adds a row",
         [](Recordset& rs) {
             rs.AddNew();
             rs.SetValue("Category", 1);
             // Position 115 falls between items 11 and 12, directly behind the row that the first
             // seek finds.
             rs.SetValue("Position", 115);
             rs.SetValue("ItemNumber", 99);
             rs.Update();
         }},
        {"it reads its row and its bookmark",
         [](Recordset& rs) {
             if (!rs.NoMatch()) {
                 rs.Value("Note");
                 rs.Bookmark();
             }
         }},
    };
    for (const auto& seek : seeks)
        for (const auto& c : cases) {
            // Indexed by the flag: 0 holds the walk made outside a transaction, which is the
            // reference, and 1 the one inside.
            std::string shown[2];
            for (const bool inTransaction : {false, true}) {
                // Runs before the transaction begins, so the rollback at the end undoes what the
                // case did but not the filling.
                fill();
                if (inTransaction)
                    db->BeginTrans();
                auto rs = db->OpenTable("SongDeck");
                rs->SetIndex("Position");
                rs->Seek(seek.op, seek.key);
                c.between(*rs);
                const bool forward = seek.op[0] == '>';
                // Kept in a statement of its own because C++ does not fix the order in which the
                // operands of + are evaluated, and the walk back must start where this one ended.
                const std::string ahead = walk(*rs, forward); // the walk on, then back
                shown[inTransaction] = ahead + " | " + walk(*rs, !forward);
                rs.reset();
                while (db->TransactionLevel() > 0)
                    db->Rollback();
            }
            EXPECT_EQ(shown[1], shown[0]) << seek.op << " " << c.what;
            EXPECT_FALSE(shown[0].empty());
        }
}

// A cursor sent to a bookmark after a walk moves on and back from that row, not from its place
// in the batch it had walked.
TEST_F(CursorKeptStateTest, AMoveFromABookmarkGoesFromTheRowItNames)
{
    db->Execute("DELETE FROM SongDeck");
    Statement add = db->Prepare("INSERT INTO SongDeck VALUES (1, ?, ?, 'n', 0)");
    for (int i = 1; i <= 40; ++i)
        add.Bind(1, i * 10).Bind(2, i).Execute();
    using Move = std::function<void(Recordset&)>;
    // The bookmark names item 20. After 12 moves the cursor stands on item 13 and after 30 on item
    // 31, so a move counted from the walk would give items near those and not 19 or 21.
    const struct {
        const char* what;
        int walked; // rows walked before
        Move move;
        int shown;
    } cases[] = {
        {"back", 12, [](Recordset& rs) { rs.MovePrevious(); }, 19},
        {"on", 12, [](Recordset& rs) { rs.MoveNext(); }, 21},
        {"back twice", 30, [](Recordset& rs) { rs.MovePrevious(), rs.MovePrevious(); }, 18},
        {"back, from the first row walked", 0, [](Recordset& rs) { rs.MovePrevious(); }, 19},
        {"on, after a walk past it", 30, [](Recordset& rs) { rs.MoveNext(); }, 21},
    };
    for (const bool inTransaction : {false, true})
        for (const auto& c : cases) {
            if (inTransaction)
                db->BeginTrans();
            auto rs = db->OpenTable("SongDeck");
            rs->SetIndex("Position");
            // A clone is used to find item 20, at position 200, so that `rs` does no seek of its
            // own; its bookmark is valid in `rs`.
            auto other = rs->Clone();
            other->Seek("=", {1, 200});
            const QByteArray mark = other->Bookmark();
            rs->MoveFirst();
            for (int i = 0; i < c.walked; ++i)
                rs->MoveNext();
            // From here the current row no longer belongs to the place reached in the batch. The
            // move that follows has to start from the row's own index key.
            rs->SetBookmark(mark);
            c.move(*rs);
            EXPECT_EQ(rs->Value("ItemNumber").toInt(), c.shown) << c.what << (inTransaction ? " in a transaction" : "");
            rs.reset();
            other.reset();
            while (db->TransactionLevel() > 0)
                db->Rollback();
        }
}
