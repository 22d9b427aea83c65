// The station database's tables: made in full on a new file, completed on an old one without
// changing what is there, and the failures reported with their steps.

#include "StationDatabaseSupport.h"

#include "app/playout/db_Routines_v25.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "tests/app/database/DatabaseTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace db_Routines_v25;
using stationdb::Integrity;
using stationdb::MakeBareStation;
using stationdb::MakeStation;
using stationdb::Sqlite;
using stationdb::SqliteColumns;

namespace {

// Runs ValidateStationDatabase on new, altered, damaged and foreign files and compares the tables
// it leaves with the expected columns and indexes. Most tests make a complete station, change it
// through a connection of their own, close that, validate, and open the file again to look. The
// expected outcome is that missing parts are added and existing ones stay as they are, even where
// they differ from the definition. Failures are checked by return value and message box together,
// since an index that cannot be made is reported while the run still returns 0. The sqlite3 tool
// gives a second view of the file that does not go through the jet layer.
struct Column {
    const char* name;
    int type;
    // 0 means that the size is not compared, either because the type has none to choose or because
    // the text has no size set for it.
    int size;
};

// The order counts: a new Log table is compared position by position, both through jet and through
// the column list of the tool. There are 44 columns, and the completion cases below rely on that
// number and on the places 40, 42 and 43.
const std::vector<Column> kLogColumns = {
    {"QIndex", jet::dbDouble, 0},
    {"EntryType", jet::dbLong, 0},
    {"EntryStatus", jet::dbLong, 0},
    {"EntryFlags", jet::dbLong, 0},
    {"OriginalEntryFlags", jet::dbLong, 0},
    {"EstimatedStartTime", jet::dbSingle, 0},
    {"ReferenceStartTime", jet::dbSingle, 0},
    {"ScheduledLength", jet::dbSingle, 0},
    {"EstimatedLength", jet::dbSingle, 0},
    {"ItemReference", jet::dbText, 0},
    {"SchedulerReference", jet::dbText, 0},
    {"HDReference", jet::dbText, 0},
    {"Description1", jet::dbText, 0},
    {"Description2", jet::dbText, 0},
    {"Description3", jet::dbText, 0},
    {"Description4", jet::dbText, 0},
    {"EndingType", jet::dbInteger, 0},
    {"ScheduledEndType", jet::dbLong, 0},
    {"ActualEndType", jet::dbLong, 0},
    {"Information1", jet::dbSingle, 0},
    {"Information2", jet::dbSingle, 0},
    {"Information3", jet::dbSingle, 0},
    {"Information4", jet::dbSingle, 0},
    {"InformationString1", jet::dbText, 0},
    {"InformationString2", jet::dbText, 0},
    {"InformationString3", jet::dbText, 0},
    {"InformationString4", jet::dbText, 0},
    {"PreCueOverride", jet::dbSingle, 0},
    {"ExtroOverride", jet::dbSingle, 0},
    {"HardwareEndTestNumber1", jet::dbInteger, 0},
    {"HardwareEndTestState1", jet::dbInteger, 0},
    {"HardwareEndTestNumber2", jet::dbInteger, 0},
    {"HardwareEndTestState2", jet::dbInteger, 0},
    {"PlayedDate", jet::dbLong, 0},
    {"PlayedTime", jet::dbSingle, 0},
    {"PlayedLength", jet::dbSingle, 0},
    {"PlayedTerminal", jet::dbInteger, 0},
    {"Notes", jet::dbMemo, 0},
    {"WEB_Text", jet::dbMemo, 0},
    {"DAB_Text", jet::dbText, 0},
    {"RDS_Text", jet::dbText, 128},
    {"SegueCodes", jet::dbMemo, 0},
    {"AutoFadeStart", jet::dbSingle, 0},
    {"AutoFadeLength", jet::dbSingle, 0},
};

// Type and size of the fields that differ between the tables, by table.
struct TableShape {
    const char* table;
    int fieldCount;
    const char* first;
    const char* last;
    // Only the fields listed here are compared by type and size, found by name; for the rest of
    // the table the field count and the first and last names have to do.
    std::vector<Column> spotChecks;
    std::vector<std::pair<const char*, QStringList>> indexes; // the first is Main
};

// HDReference shows why these are listed by table: in Jingles it is a text of 12, in Songs its
// size is left open.
const std::vector<TableShape> kShapes = {
    {"Songs",
     37,
     "SongNumber",
     "Extro",
     {{"Media", jet::dbText, 50},
      {"TrackNumber", jet::dbInteger, 0},
      {"OtherArtists", jet::dbMemo, 0},
      {"HDReference", jet::dbText, 0},
      {"HourRestrictions1", jet::dbText, 24},
      {"HourRestrictions7", jet::dbText, 24},
      {"Styles", jet::dbText, 64},
      {"Length", jet::dbSingle, 0}},
     {{"Main", {"SongNumber"}}, {"MIT", {"Media", "ItemNumber", "TrackNumber"}}, {"HDReference", {"HDReference"}}}},
    {"Jingles",
     38,
     "JingleNumber",
     "Extro",
     {{"HDReference", jet::dbText, 12},
      {"IsSweeper", jet::dbBoolean, 0},
      {"StartDate", jet::dbDate, 0},
      {"EndDate", jet::dbDate, 0},
      {"MusicTitle", jet::dbText, 100},
      {"Performer", jet::dbText, 100},
      {"HourRestrictions4", jet::dbText, 24}},
     {{"Main", {"JingleNumber"}}, {"MIT", {"Media", "ItemNumber", "TrackNumber"}}, {"HDReference", {"HDReference"}}}},
    {"Schedule",
     6,
     "HourNumber",
     "Notes",
     {{"HourNumber", jet::dbInteger, 0},
      {"HourReference", jet::dbText, 8},
      {"ShowTitle", jet::dbText, 50},
      {"RunToTime", jet::dbBoolean, 0}},
     {{"Main", {"HourNumber"}}}},
};

// Gives the field names in key order, which matters for an index over several fields such as MIT.
QStringList indexFields(const jet::Index& index)
{
    QStringList names;
    for (const jet::IndexField& f : index.Fields)
        names << f.Name;
    return names;
}

class StationTablesTest : public ::testing::Test {
protected:
    // Taking the texts also clears them, so each pass of a loop counts only its own boxes.
    static QStringList boxes() { return testsupport::TakeBoxTexts(); }
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(StationTablesTest, ANewFileGetsEveryTableInFull)
{
    const QString path = MakeStation();
    EXPECT_TRUE(boxes().isEmpty());
    jet::DatabasePtr db = jet::OpenDatabase(path);
    const jet::TableDef log = db->GetTableDef("Log");
    ASSERT_EQ(log.Fields.size(), static_cast<int>(kLogColumns.size()));
    QStringList expectedNames;
    for (size_t k = 0; k < kLogColumns.size(); ++k) {
        const jet::Field& f = log.Fields[static_cast<int>(k)];
        EXPECT_EQ(f.Name, kLogColumns[k].name);
        EXPECT_EQ(f.Type, kLogColumns[k].type) << f.Name.toStdString();
        // Without this test the entries listed with 0 would be compared with a size nobody stated.
        if (kLogColumns[k].size != 0) {
            EXPECT_EQ(f.Size, kLogColumns[k].size) << f.Name.toStdString();
        }
        EXPECT_FALSE(f.Required);
        // An empty string must be accepted by text fields, and only by them; together with
        // Required being false, a row can be inserted with most of its fields left out.
        EXPECT_EQ(f.AllowZeroLength, f.isText()) << f.Name.toStdString();
        EXPECT_EQ(f.Attributes, 0);
        expectedNames << kLogColumns[k].name;
    }
    ASSERT_EQ(log.Indexes.size(), 1);
    EXPECT_EQ(log.Indexes[0].Name, "Main");
    EXPECT_TRUE(log.Indexes[0].Primary);
    EXPECT_TRUE(log.Indexes[0].Unique);
    EXPECT_EQ(indexFields(log.Indexes[0]), QStringList({"QIndex"}));

    for (const TableShape& shape : kShapes) {
        SCOPED_TRACE(shape.table);
        const jet::TableDef t = db->GetTableDef(shape.table);
        ASSERT_EQ(t.Fields.size(), shape.fieldCount);
        EXPECT_EQ(t.Fields.first().Name, shape.first);
        EXPECT_EQ(t.Fields.last().Name, shape.last);
        for (const Column& c : shape.spotChecks) {
            const jet::Field* f = t.findField(c.name);
            ASSERT_NE(f, nullptr) << c.name;
            EXPECT_EQ(f->Type, c.type) << c.name;
            if (c.size != 0) {
                EXPECT_EQ(f->Size, c.size) << c.name;
            }
        }
        ASSERT_EQ(t.Indexes.size(), static_cast<int>(shape.indexes.size()));
        for (size_t k = 0; k < shape.indexes.size(); ++k) {
            const jet::Index& index = t.Indexes[static_cast<int>(k)];
            EXPECT_EQ(index.Name, shape.indexes[k].first);
            EXPECT_EQ(indexFields(index), shape.indexes[k].second);
            // Only Main, the first index of each shape, is the primary key and refuses repeated
            // values. MIT and HDReference must accept them, as several items may share a medium or
            // a reference.
            EXPECT_EQ(index.Primary, k == 0);
            EXPECT_EQ(index.Unique, k == 0);
        }
    }
    EXPECT_TRUE(db->TableExists("Settings"));
    // The Songs' hard-disk reference has no size of its own, the links' one 12.
    EXPECT_NE(db->GetTableDef("Songs").findField("HDReference")->Size, 12);
    db->Close();

    // What the public tool reads: the columns in order and a sound file.
    EXPECT_EQ(SqliteColumns(path, "Log"), expectedNames);
    // The Schedule has few enough columns to be listed in full, so its order is checked here and
    // not only its ends.
    EXPECT_EQ(SqliteColumns(path, "Schedule"),
              QStringList({"HourNumber", "HourReference", "ShowTitle", "PlayoutMode", "RunToTime", "Notes"}));
    EXPECT_EQ(SqliteColumns(path, "Songs").size(), 37);
    EXPECT_EQ(SqliteColumns(path, "Jingles").size(), 38);
    EXPECT_EQ(Integrity(path), "ok");
    EXPECT_TRUE(Sqlite(path, ".schema Log").contains("CREATE TABLE"));
}

// The validation may run on a station that is already complete, so it must not add a field or an
// index twice. Comparing the whole schema text would also reveal a table that was dropped and made
// again in another form.
TEST_F(StationTablesTest, ASecondRunChangesNothing)
{
    const QString path = MakeStation();
    const QString schema = Sqlite(path, ".schema");
    EXPECT_EQ(ValidateStationDatabase(path), 0);
    EXPECT_EQ(Sqlite(path, ".schema"), schema);
    EXPECT_TRUE(boxes().isEmpty());
}

// Changes made to a complete file, and what the validation then leaves or adds.
struct CompletionCase {
    const char* name;
    std::function<void(jet::Database&)> change;
    // Runs on a connection opened after the validation, so it sees what was stored in the file and
    // not what an earlier connection remembered.
    std::function<void(jet::Database&)> check;
};

// Each case starts from a complete station, takes something away or replaces it, and validates.
// Fields are looked up by name, so one that has moved to the end or has another type still counts
// as present.
TEST_F(StationTablesTest, ATableIsCompletedNeverCorrected)
{
    const std::vector<CompletionCase> cases = {
        {"missing fade fields are appended at the end",
         [](jet::Database& db) {
             db.DeleteField("Log", "AutoFadeStart");
             db.DeleteField("Log", "AutoFadeLength");
         },
         [](jet::Database& db) {
             const jet::TableDef t = db.GetTableDef("Log");
             ASSERT_EQ(t.Fields.size(), 44);
             // Positions 42 and 43 are the last of 44, where the two fields also stand in a new
             // file. RDS_Text at 40 shows that the columns before them did not move.
             EXPECT_EQ(t.Fields[42].Name, "AutoFadeStart");
             EXPECT_EQ(t.Fields[43].Name, "AutoFadeLength");
             EXPECT_EQ(t.Fields[40].Name, "RDS_Text");
         }},
        {"a longer RDS text, a Long ending type and a field of its own stay",
         [](jet::Database& db) {
             // A field is changed by deleting it and appending it in another form, which also
             // moves it to the end. The three differ from the definition in size (255 for 128), in
             // type (Long for Integer) and in being unknown to it.
             db.DeleteField("Log", "RDS_Text");
             db.AppendField("Log", jet::MakeField("RDS_Text", jet::dbText, 255));
             db.DeleteField("Log", "EndingType");
             db.AppendField("Log", jet::MakeField("EndingType", jet::dbLong));
             db.AppendField("Log", jet::MakeField("StationOwn", jet::dbText, 20));
         },
         [](jet::Database& db) {
             const jet::TableDef t = db.GetTableDef("Log");
             EXPECT_EQ(t.findField("RDS_Text")->Size, 255);
             EXPECT_EQ(t.findField("EndingType")->Type, jet::dbLong);
             ASSERT_NE(t.findField("StationOwn"), nullptr);
             // 44 fields less the two deleted plus the three appended make 45; a second RDS_Text
             // or EndingType would make it more.
             EXPECT_EQ(t.Fields.size(), 45);
         }},
        {"hour restrictions come back at the end of Songs and Jingles",
         [](jet::Database& db) {
             for (const char* table : {"Songs", "Jingles"})
                 for (int k = 1; k <= 7; ++k)
                     db.DeleteField(table, QStringLiteral("HourRestrictions%1").arg(k));
         },
         [](jet::Database& db) {
             for (const char* table : {"Songs", "Jingles"}) {
                 const jet::TableDef t = db.GetTableDef(table);
                 for (int k = 1; k <= 7; ++k) {
                     // For k from 1 to 7 this runs from the seventh field from the end to the last
                     // one: in Songs with its 37 fields, from index 30 to 36.
                     const jet::Field& f = t.Fields[t.Fields.size() - 8 + k];
                     EXPECT_EQ(f.Name, QStringLiteral("HourRestrictions%1").arg(k)) << table;
                     EXPECT_EQ(f.Type, jet::dbText);
                     EXPECT_EQ(f.Size, 24);
                 }
             }
         }},
        {"a missing MIT index is made over repeated keys, not unique",
         [](jet::Database& db) {
             // A Songs table made without it.
             jet::TableDef songs = db.GetTableDef("Songs");
             // Edits only the copy of the definition; the table itself changes when it is dropped
             // and created again from that copy.
             songs.Indexes.removeIf([](const jet::Index& i) { return i.Name == "MIT"; });
             db.DeleteTable("Songs");
             db.CreateTable(songs);
             // Both rows have the same Media, ItemNumber and TrackNumber, so a unique MIT index
             // could not be made over them.
             db.Execute("INSERT INTO Songs (SongNumber, Media, ItemNumber, TrackNumber) VALUES (1, 'CD', 5, 1), "
                        "(2, 'CD', 5, 1)");
         },
         [](jet::Database& db) {
             const jet::Index* mit = db.GetTableDef("Songs").findIndex("MIT");
             ASSERT_NE(mit, nullptr);
             EXPECT_FALSE(mit->Unique);
             EXPECT_EQ(indexFields(*mit), QStringList({"Media", "ItemNumber", "TrackNumber"}));
         }},
        {"a longer link reference stays",
         [](jet::Database& db) {
             // The index is built on the field, so it goes before the field does.
             db.DeleteIndex("Jingles", "HDReference");
             db.DeleteField("Jingles", "HDReference");
             db.AppendField("Jingles", jet::MakeField("HDReference", jet::dbText, 40));
         },
         [](jet::Database& db) {
             EXPECT_EQ(db.GetTableDef("Jingles").findField("HDReference")->Size, 40);
             // The index deleted above has to come back, and it is made over the station's own
             // longer field.
             EXPECT_NE(db.GetTableDef("Jingles").findIndex("HDReference"), nullptr);
         }},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is named after the first twelve characters of the case, such as missing_fade.
        // Two cases begin alike and differ only from the tenth character, a_longer_RDS and
        // a_longer_lin, so a new case needs a beginning of its own.
        const QString path = MakeStation(QString::fromLatin1(c.name).left(12).replace(' ', '_'));
        {
            jet::DatabasePtr db = jet::OpenDatabase(path);
            c.change(*db);
            db->Close();
        }
        // A completion returns 0 and shows no box, in contrast to the failures tested further
        // down.
        EXPECT_EQ(ValidateStationDatabase(path), 0);
        EXPECT_EQ(boxes(), QStringList());
        jet::DatabasePtr db = jet::OpenDatabase(path);
        c.check(*db);
        db->Close();
        EXPECT_EQ(Integrity(path), "ok");
    }
}

// A Main index cannot be made over two equal keys, because it is unique. The validation neither
// deletes a row to make room nor gives up: it reports the index, leaves it out and returns 0.
TEST_F(StationTablesTest, AKeyIndexOverRepeatedKeysIsReportedAndTheRestGoesOn)
{
    struct Case {
        const char* table;
        const char* field;
        const char* insert;
    };
    for (const Case& c : {Case{"Log", "QIndex", "INSERT INTO Log (QIndex) VALUES (8933.5), (8933.5)"},
                          Case{"Schedule", "HourNumber", "INSERT INTO Schedule (HourNumber) VALUES (3), (3)"}}) {
        SCOPED_TRACE(c.table);
        const QString path = MakeStation(c.table);
        {
            jet::DatabasePtr db = jet::OpenDatabase(path);
            // Main has to go first, as it would refuse the second of the two equal keys.
            db->DeleteIndex(c.table, "Main");
            db->Execute(c.insert);
            db->Close();
        }
        EXPECT_EQ(ValidateStationDatabase(path), 0);
        const QStringList shown = boxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(
            QStringLiteral("There was a problem adding the index Main to the %1 table").arg(c.table)))
            << shown[0].toStdString();
        jet::DatabasePtr db = jet::OpenDatabase(path);
        // The index is still missing afterwards; it was not made in a weaker form that allows
        // repeats.
        EXPECT_EQ(db->GetTableDef(c.table).findIndex("Main"), nullptr);
        // The tables after the failing index were still looked at.
        EXPECT_TRUE(db->TableExists("Schedule"));
        db->Close();
    }
}

// Shows the order of the work: Log is made before Settings, while Songs, Jingles and Schedule come
// after it and are not reached. Unlike a failed index, a failed Settings table ends the run with a
// nonzero result.
TEST_F(StationTablesTest, ASettingsFailureStopsBeforeTheItemTables)
{
    const QString path = MakeBareStation();
    // Something of that name that is no table: the Settings table cannot be made.
    int code = 0;
    // Tables and views share one set of names in SQLite, so the view blocks a table called
    // Settings.
    Sqlite(path, "CREATE VIEW Settings AS SELECT 1 AS Item", &code);
    ASSERT_EQ(code, 0);
    EXPECT_NE(ValidateStationDatabase(path), 0);
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("Settings")) << shown[0].toStdString();
    jet::DatabasePtr db = jet::OpenDatabase(path);
    EXPECT_TRUE(db->TableExists("Log"));
    EXPECT_FALSE(db->TableExists("Songs"));
    EXPECT_FALSE(db->TableExists("Jingles"));
    EXPECT_FALSE(db->TableExists("Schedule"));
    db->Close();
}

// Three files that cannot serve as a station: one in the real Jet format, an SQLite file made by
// the tool instead of the jet layer, and one that does not exist. Each gives its error number and
// one box at the opening step, before anything is changed.
TEST_F(StationTablesTest, FilesThatCannotBeWrittenAreRefusedAtOpening)
{
    const QString jet = testsupport::TestPath("Jet.mdb");
    ASSERT_TRUE(QFile::copy(kJetFixtures + "/jet4-northwind.mdb", jet));
    // The copy is made readable and writable for its owner, so the refusal comes from what the
    // file is and not from its permissions.
    QFile::setPermissions(jet, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString foreign = testsupport::TestPath("Foreign.mdb");
    int code = 0;
    // The foreign file even has a Log table with a QIndex column, so a table of the right name is
    // not enough to be accepted.
    Sqlite(foreign, "CREATE TABLE Log (QIndex REAL)", &code);
    ASSERT_EQ(code, 0);
    struct Case {
        QString path;
        int16_t number;
    };
    for (const Case& c : {Case{jet, jet::errReadOnly}, Case{foreign, jet::errReadOnly},
                          Case{testsupport::TestPath("Missing.mdb"), jet::errFileNotFound}}) {
        SCOPED_TRACE(c.path.toStdString());
        // The content is kept before the call. A file that cannot be opened counts as empty, which
        // lets the missing one go through the same comparison.
        const QByteArray before = [&] {
            QFile f(c.path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_EQ(ValidateStationDatabase(c.path), c.number);
        const QStringList shown = boxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith("There was a problem opening the database")) << shown[0].toStdString();
        QFile f(c.path);
        // Byte for byte the same: a refused file must not be completed in part, nor have its
        // header rewritten.
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before);
    }
}

// Write-ahead logging needs memory shared between the connections, which SQLite does not support
// across a network file system. The test therefore asks first whether the path counts as local and
// then expects the wal mode.
TEST_F(StationTablesTest, AStationDatabaseOnALocalDiskKeepsWriteAheadLogging)
{
    const QString path = MakeStation();
    EXPECT_FALSE(jet::OnNetworkFileSystem(path));
    // The question must also be answered for a path where no file exists yet, as is the case
    // before a database is created.
    EXPECT_FALSE(jet::OnNetworkFileSystem(testsupport::TestPath("not-yet.mdb")));
    jet::DatabasePtr db = OpenStationDatabase(path);
    // The tool asks through a connection of its own. The wal mode is recorded in the database
    // file, so it sees the same mode as the open adapter connection.
    EXPECT_EQ(Sqlite(path, "PRAGMA journal_mode"), "wal");
    db->Close();
}

} // namespace
