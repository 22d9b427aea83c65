// What cursors keep between calls so as not to work it out again: the positions of fields by
// name. Each case compares the kept answer with the one a scan of the field list gives.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"

#include <gtest/gtest.h>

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
