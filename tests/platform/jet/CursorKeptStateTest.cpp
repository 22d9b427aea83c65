// What cursors keep between calls so as not to work it out again, and the short ways taken for
// the values callers mostly give: each case compares the answer with the one the general rule
// gives (a scan of the field list, the stored type and value SQLite itself reports).

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace jet;
using jettest::ErrorOf;

namespace {

class CursorKeptStateTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    DatabasePtr db;

    void SetUp() override
    {
        db = CreateDatabase(path);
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
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (SameName(rs.Fields()[i].Name, name))
                return i;
        return -errItemNotFound;
    }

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
    auto snapshot = db->OpenSnapshot("SELECT Note, Category, 7 AS ItemNumber FROM SongDeck");
    auto dynaset = db->OpenDynaset("SongDeck", "WHERE Category = ?", {1});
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

    // A field added later: new cursors know it, a cursor opened before keeps its own fields.
    db->AppendField("SongDeck", MakeField("Extra", dbLong));
    auto fresh = db->OpenTable("SongDeck");
    EXPECT_EQ(kept(*fresh, "extra"), 5);
    EXPECT_EQ(kept(*fresh, "Note"), 3);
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
    for (Field& f : kinds.Fields)
        f.AllowZeroLength = true;
    db->CreateTable(kinds);
    auto rs = db->OpenTable("Kinds");
    const QVariant nullInt(QMetaType::fromType<int>()); // a variant of a type, without a value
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
            rs->CancelUpdate();
            continue;
        }
        EXPECT_EQ(rs->Value(c.field), c.read) << what;
        rs->Update();
        rs->SetBookmark(rs->LastModified());
        EXPECT_EQ(rs->Value(c.field), c.read) << what << " after storing";
        Statement sql = db->Prepare(QStringLiteral("SELECT typeof(%1), %1 FROM Kinds WHERE rowid = ?").arg(c.field));
        qint64 rowid = 0;
        std::memcpy(&rowid, rs->LastModified().constData(), sizeof rowid);
        ASSERT_TRUE(sql.Bind(1, rowid).Step());
        EXPECT_EQ(sql.ColumnText(0), c.storedType) << what;
        EXPECT_EQ(sql.Column(1), c.stored) << what;
    }

    // Values bound to statements: as SQLite types them.
    Statement typed = db->Prepare("SELECT typeof(?1), ?1");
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
        typed.Reset();
    }
}
