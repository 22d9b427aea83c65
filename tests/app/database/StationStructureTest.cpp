// A station whose tables or columns are not the program's: refused at the opening, naming the
// table and the column, with nothing read past the check and nothing written.

#include "SVDatabaseTestSupport.h"

#include "platform/jet/Database.h"

#include <QDir>
#include <QFile>

using namespace svtest;

namespace {

class StationStructureTest : public StationTest {};

// A column of the table that no index holds (the engine drops no indexed column alone); empty
// when every column is indexed.
QString UnindexedColumn(const jet::TableDef& def)
{
    // The search runs from the last field to the first, so of several unindexed columns the one
    // defined last is returned.
    for (qsizetype i = def.Fields.size() - 1; i >= 0; --i) {
        bool indexed = false;
        // Names are matched without regard to case, so a column that an index spells differently
        // still counts as indexed and is not offered for dropping.
        for (const jet::Index& index : def.Indexes)
            for (const jet::IndexField& field : index.Fields)
                indexed = indexed || field.Name.compare(def.Fields[i].Name, Qt::CaseInsensitive) == 0;
        if (!indexed)
            return def.Fields[i].Name;
    }
    return QString();
}

// One way to spoil a station, run on an open, writable copy. Column decides two things: the case
// is skipped for a table with no droppable column, and the message must name the column as well as
// the table.
struct Damage {
    const char* Name;
    bool Column; // a column is dropped (else the table)
    std::function<void(jet::Database&, const QString& table, const QString& column)> Make;
};

// An ASSERT that fails here ends this helper but not the calling test, which is also why the
// helper returns void. The folder is made first because the caller gives each case a new one.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST_F(StationStructureTest, EveryTableMissingOrColumnDroppedIsRefusedNamedAndUnchanged)
{
    // One good station is kept as bytes and written out afresh for each case, so no damage carries
    // over to the next.
    const QString pristine = MakeStation(3.21f);
    const QByteArray bytes = dbtest::ReadAll(pristine);
    QStringList tables;
    QHash<QString, QString> columns;
    {
        // The table names and the column to drop come from the good file itself, so the test keeps
        // no list that could fall behind the program's tables.
        jet::DatabasePtr db = jet::OpenDatabase(pristine, {.ReadOnly = true});
        tables = db->TableNames();
        for (const QString& table : tables)
            columns[table] = UnindexedColumn(db->GetTableDef(table));
        db->Close();
    }
    // Guards the loops below, which would pass without testing anything if the list of tables came
    // back empty.
    ASSERT_GE(tables.size(), 31);

    const Damage damages[] = {
        {"the table dropped", false, [](jet::Database& db, const QString& t, const QString&) { db.DeleteTable(t); }},
        {"the table's catalogue row lost", false,
         [](jet::Database& db, const QString& t, const QString&) {
             // The table itself stays in the file; what goes is the catalogue row that describes
             // it.
             db.Execute("DELETE FROM MSysJetTables WHERE Name = ?", {t});
         }},
        {"a column dropped, its catalogue row kept", true,
         [](jet::Database& db, const QString& t, const QString& c) {
             // Plain SQL changes the table behind the catalogue's back, whereas DeleteField in the
             // next case takes the catalogue row too. A bound parameter can stand for a value but
             // not for a name, so the names are put into the text in quotes.
             db.Execute(QString("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(t, c));
         }},
        {"a column dropped with its catalogue row", true,
         [](jet::Database& db, const QString& t, const QString& c) { db.DeleteField(t, c); }},
    };
    int number = 0;
    for (const QString& table : tables) {
        for (const Damage& damage : damages) {
            const QString column = columns[table];
            if (damage.Column && column.isEmpty())
                continue;
            SCOPED_TRACE((table + ": " + damage.Name + " " + column).toStdString());
            // A folder for each case run (case1, case2 and so on) makes the path unique, so
            // finding it in the message proves that the message is about this copy.
            const QString path = testsupport::TestPath(QString("case%1/station.mdb").arg(++number));
            WriteFile(path, bytes);
            {
                jet::DatabasePtr db = jet::OpenDatabase(path);
                damage.Make(*db, table, column);
                db->Close();
            }
            // Read after the damage is done and its connection closed, so the comparison at the
            // end covers just the refused opening and the close after it.
            const QByteArray before = dbtest::ReadAll(path);
            // Clears the boxes gathered so far, so that the single box expected below belongs to
            // this opening.
            Boxes();

            clsSVDatabase db;
            int16_t result = 0;
            EXPECT_NO_THROW(result = db.OpenSVDatabase(path, true));
            EXPECT_NE(result, 0);
            EXPECT_TRUE(db.Filename.isEmpty());
            const QStringList boxes = Boxes();
            ASSERT_EQ(boxes.size(), 1) << boxes.join("\n|").toStdString();
            EXPECT_TRUE(boxes[0].contains(path)) << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains("is a damaged station database")) << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains("\"" + table + "\"")) << boxes[0].toStdString();
            if (damage.Column) {
                EXPECT_TRUE(boxes[0].contains("\"" + column + "\"")) << boxes[0].toStdString();
            }
            // Closing is tried after the refusal too, and the bytes are compared after it, so a
            // write by either call would show.
            db.CloseSVDatabase();
            EXPECT_EQ(dbtest::ReadAll(path), before) << "the file is unchanged";
        }
    }
    // Each table runs its two table cases, so a count above twice the tables proves that column
    // cases ran as well: with 31 tables, more than 62.
    EXPECT_GT(number, 2 * tables.size());
}

// An older station lacking a column in file and catalogue alike is brought up to date as before;
// one whose file and catalogue part on a column is refused, by its version.
TEST_F(StationStructureTest, OlderStationIsCompletedUnlessFileAndCatalogueDisagree)
{
    const QString older = MakeStation(3.1f, "Test FM", "older.mdb");
    {
        jet::DatabasePtr db = jet::OpenDatabase(older);
        // DeleteField takes the column from the table and the catalogue together, so the two still
        // agree and the file looks merely old.
        db->DeleteField("Songs", "Notes");
        db->Close();
    }
    clsSVDatabase completed;
    ASSERT_EQ(completed.OpenSVDatabase(older, true), 0);
    EXPECT_GE(completed.tbSongs->FieldIndex("Notes"), 0);
    completed.CloseSVDatabase();
    Boxes();

    const QString parted = MakeStation(3.1f, "Test FM", "parted.mdb");
    // The same column goes by plain SQL, so the catalogue still lists Notes while the table lacks
    // it. That disagreement is the one difference from the station above.
    Exec(parted, "ALTER TABLE Songs DROP COLUMN Notes");
    const QByteArray before = dbtest::ReadAll(parted);
    clsSVDatabase refused;
    EXPECT_NE(refused.OpenSVDatabase(parted, true), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n|").toStdString();
    EXPECT_TRUE(boxes[0].contains("older version")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("\"Songs\" has no column \"Notes\"")) << boxes[0].toStdString();
    EXPECT_EQ(dbtest::ReadAll(parted), before);
}

} // namespace
