#include "app/database/clsSVDatabase.h"

#include "DatabaseTestSupport.h"
#include "ExpectedStructure.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dbtest;
using testsupport::TestPath;

namespace {

QString typeName(int type)
{
    switch (type) {
    case jet::dbBoolean:
        return "Boolean";
    case jet::dbInteger:
        return "Integer";
    case jet::dbLong:
        return "Long";
    case jet::dbSingle:
        return "Single";
    case jet::dbDate:
        return "Date";
    case jet::dbText:
        return "Text";
    case jet::dbLongBinary:
        return "LongBinary";
    case jet::dbMemo:
        return "Memo";
    default:
        return QString("Type%1").arg(type);
    }
}

// One table's structure as comparable lines.
using Structure = QMap<QString, QStringList>;

// The expected structure, runs expanded; text and memo fields allow zero-length values.
Structure expectedStructure()
{
    Structure result;
    QString table;
    const QStringList lines = QString::fromUtf8(kExpectedStructure).split('\n');
    static const QRegularExpression run("^(\\w+?)(\\d+)\\.\\.(\\d+)$");
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith("table ")) {
            table = line.mid(6);
            result[table];
            continue;
        }
        if (line.startsWith("index ")) {
            result[table] << line;
            continue;
        }
        QStringList parts = line.split(' ');
        const QString rest = parts.mid(1).join(' ');
        const bool zeroLength = parts[1] == "Text" || parts[1] == "Memo";
        const QString tail = rest + (zeroLength ? " zl" : "");
        const auto m = run.match(parts[0]);
        if (m.hasMatch()) {
            for (int n = m.captured(2).toInt(); n <= m.captured(3).toInt(); ++n)
                result[table] << m.captured(1) + QString::number(n) + ' ' + tail;
        } else {
            result[table] << parts[0] + ' ' + tail;
        }
    }
    return result;
}

QStringList describeTable(const jet::TableDef& def)
{
    QStringList lines;
    for (const jet::Field& f : def.Fields) {
        QString line = f.Name + ' ' + typeName(f.Type);
        if (f.Type == jet::dbText)
            line += ' ' + QString::number(f.Size);
        else if (f.Size != 0)
            line += QString(" size=%1").arg(f.Size);
        if (f.Attributes & jet::dbAutoIncrField)
            line += " auto";
        if (f.Attributes & ~jet::dbAutoIncrField)
            line += QString(" attributes=%1").arg(f.Attributes);
        if (f.AllowZeroLength)
            line += " zl";
        if (f.Required)
            line += " required";
        lines << line;
    }
    for (const jet::Index& i : def.Indexes) {
        QStringList fields;
        for (const jet::IndexField& f : i.Fields)
            fields << (f.Descending ? "-" : "") + f.Name;
        QString line = "index " + i.Name + " (" + fields.join(", ") + ")";
        if (i.Primary)
            line += " primary";
        if (i.Unique)
            line += " unique";
        if (i.IgnoreNulls)
            line += " ignorenulls";
        if (i.Required && !i.Primary)
            line += " required";
        lines << line;
    }
    return lines;
}

Structure actualStructure(const QString& path)
{
    Structure result;
    auto db = jet::OpenDatabase(path);
    for (const QString& table : db->TableNames())
        result[table] = describeTable(db->GetTableDef(table));
    db->Close();
    return result;
}

// A table made through the engine, as an older version of the program left it.
void makeTable(jet::Database& db, const QString& name, const QVector<jet::Field>& fields,
               const QVector<jet::Index>& indexes = {})
{
    jet::TableDef def;
    def.Name = name;
    def.Fields = fields;
    for (jet::Field& f : def.Fields)
        f.AllowZeroLength = f.Type == jet::dbText || f.Type == jet::dbMemo;
    def.Indexes = indexes;
    db.CreateTable(def);
}

void addRow(jet::Database& db, const QString& table, const QVariantMap& values)
{
    auto rs = db.OpenTable(table);
    rs->AddNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->SetValue(it.key(), it.value());
    rs->Update();
}

QStringList fieldNames(jet::Database& db, const QString& table)
{
    QStringList names;
    for (const jet::Field& f : db.GetTableDef(table).Fields)
        names << f.Name;
    return names;
}

class Validation : public AnsweredTest {
protected:
    clsSVDatabase svdb;
};

} // namespace

TEST_F(Validation, ExpectedTableMatchesTheTableSizesGiven)
{
    // A check of the written-out structure itself against the counts stated with each table.
    const Structure expected = expectedStructure();
    ASSERT_EQ(expected.size(), 30);
    auto fieldCount = [&](const QString& table) {
        int n = 0;
        for (const QString& line : expected[table])
            n += line.startsWith("index ") ? 0 : 1;
        return n;
    };
    const QList<QPair<QString, int>> counts = {
        {"Songs", 59},        {"Links", 58},    {"Artists", 8},          {"SongTitles", 2},
        {"ArtistGroups", 52}, {"Albums", 3},    {"SongCollections", 55}, {"LinkCollections", 55},
        {"Clocks", 5},        {"ShowRules", 4}, {"StationRules", 68},    {"ClockAssignments", 12},
        {"PlayoutSystems", 9}};
    for (const auto& [table, count] : counts)
        EXPECT_EQ(fieldCount(table), count) << table.toStdString();
}

TEST_F(Validation, NewDatabaseGetsExactlyTheListedTablesFieldsAndIndexes)
{
    const QString path = NewDatabase();
    EXPECT_EQ(svdb.ValidateSVDatabase(path), 0);
    EXPECT_EQ(Boxes(), QStringList());
    const Structure expected = expectedStructure();
    const Structure actual = actualStructure(path);
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()).join('\n').toStdString(), it.value().join('\n').toStdString())
            << it.key().toStdString();
    // The tables hold no rows, and a closed database is one file.
    auto db = jet::OpenDatabase(path);
    for (const QString& table : db->TableNames())
        EXPECT_EQ(db->OpenTable(table)->RecordCount(), 0) << table.toStdString();
    db->Close();
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

TEST_F(Validation, OutsideReaderSeesTheSameTablesColumnsAndIndexes)
{
    const QString path = NewDatabase();
    ASSERT_EQ(svdb.ValidateSVDatabase(path), 0);
    const Structure expected = expectedStructure();

    // Columns in order, as the sqlite3 tool reads them.
    int rc = -1;
    const QString columnsSql = "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                               "WHERE m.type = 'table' AND m.name NOT LIKE 'MSys%' ORDER BY m.name, p.cid";
    const QString columns =
        QString::fromUtf8(dbtest::RunTool("sqlite3", {"-readonly", "-separator", "|", path, columnsSql}, &rc));
    ASSERT_EQ(rc, 0);
    QMap<QString, QStringList> seenColumns;
    for (const QString& line : columns.split('\n', Qt::SkipEmptyParts))
        seenColumns[line.section('|', 0, 0)] << line.section('|', 1);
    QMap<QString, QStringList> wantedColumns;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        for (const QString& line : it.value())
            if (!line.startsWith("index "))
                wantedColumns[it.key()] << line.section(' ', 0, 0);
    EXPECT_EQ(seenColumns, wantedColumns);

    // Indexes: which columns, in order, and whether they are unique.
    const QString indexesSql =
        "SELECT m.name, l.name, l.\"unique\", group_concat(i.name, ',') FROM sqlite_master m, "
        "pragma_index_list(m.name) l, pragma_index_info(l.name) i "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'MSys%' GROUP BY m.name, l.name ORDER BY m.name, l.name";
    const QString indexes =
        QString::fromUtf8(dbtest::RunTool("sqlite3", {"-readonly", "-separator", "|", path, indexesSql}, &rc));
    ASSERT_EQ(rc, 0);
    QMap<QString, QStringList> seenIndexes;
    for (const QString& line : indexes.split('\n', Qt::SkipEmptyParts))
        seenIndexes[line.section('|', 0, 0)] << line.section('|', 2, 2) + ':' + line.section('|', 3);
    QMap<QString, QStringList> wantedIndexes;
    static const QRegularExpression index("^index \\w+ \\(([^)]*)\\)(.*)$");
    for (auto it = expected.begin(); it != expected.end(); ++it)
        for (const QString& line : it.value()) {
            const auto m = index.match(line);
            if (m.hasMatch())
                wantedIndexes[it.key()] << QString(m.captured(2).contains("unique") ? "1" : "0") + ':' +
                                               m.captured(1).remove(' ');
        }
    for (QStringList& list : seenIndexes)
        list.sort();
    for (QStringList& list : wantedIndexes)
        list.sort();
    EXPECT_EQ(seenIndexes, wantedIndexes);
}

TEST_F(Validation, SecondRunChangesNothingAndShowsNothing)
{
    const QString path = NewDatabase();
    ASSERT_EQ(svdb.ValidateSVDatabase(path), 0);
    const Structure first = actualStructure(path);
    EXPECT_EQ(svdb.ValidateSVDatabase(path), 0);
    EXPECT_EQ(actualStructure(path), first);
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(Validation, OlderDatabaseIsCompletedAndKeepsItsRows)
{
    const QString path = NewDatabase();
    {
        auto db = jet::OpenDatabase(path);
        using jet::MakeField;
        makeTable(*db, "Settings", {MakeField("Item", jet::dbText, 250)});
        addRow(*db, "Settings", {{"Item", "Schedule.SongPassOrder"}});
        makeTable(*db, "Songs",
                  {MakeField("ItemNumber", jet::dbLong), MakeField("GUID", jet::dbText),
                   MakeField("Category", jet::dbInteger)},
                  {jet::MakeIndex("Main", {"ItemNumber"}, true, true)});
        addRow(*db, "Songs", {{"ItemNumber", 7}, {"GUID", "{A}"}, {"Category", 3}});
        addRow(*db, "Songs", {{"ItemNumber", 8}, {"GUID", "{B}"}, {"Category", 4}});
        makeTable(*db, "Artists",
                  {MakeField("ArtistNumber", jet::dbLong, 0, jet::dbAutoIncrField),
                   MakeField("ArtistName", jet::dbText), MakeField("SeparationOverride", jet::dbLong),
                   MakeField("ArtistGroupNumber1", jet::dbLong), MakeField("ArtistGroupNumber2", jet::dbLong),
                   MakeField("ArtistGroupNumber3", jet::dbLong)});
        addRow(*db, "Artists", {{"ArtistName", "Nina"}, {"ArtistGroupNumber3", 12}});
        makeTable(*db, "StationRules",
                  {MakeField("Reference", jet::dbText, 12), MakeField("Description", jet::dbText),
                   MakeField("Flags", jet::dbLong), MakeField("EntryInformation", jet::dbLongBinary)});
        addRow(*db, "StationRules", {{"Reference", "DEFAULT"}, {"EntryInformation", QByteArray("\x01\x00\x02", 3)}});
        // A field of another type than defined stays as it is.
        makeTable(*db, "SongDeck",
                  {MakeField("Category", jet::dbLong), MakeField("Position", jet::dbText, 10),
                   MakeField("ItemNumber", jet::dbLong)});
        addRow(*db, "SongDeck", {{"Category", 2}, {"Position", "x"}, {"ItemNumber", 5}});
        // A table with fields and an index the definitions do not name keeps them.
        makeTable(*db, "Hardware", {MakeField("ItemNumber", jet::dbLong), MakeField("Extra", jet::dbText, 5)},
                  {jet::MakeIndex("Extra", {"Extra"})});
        db->Close();
    }

    EXPECT_EQ(svdb.ValidateSVDatabase(path), 0);
    EXPECT_EQ(Boxes(), QStringList());

    auto db = jet::OpenDatabase(path);
    const Structure expected = expectedStructure();
    auto expectedNames = [&](const QString& table) {
        QStringList names;
        for (const QString& line : expected[table])
            if (!line.startsWith("index "))
                names << line.section(' ', 0, 0);
        return names;
    };
    // Missing fields come after the existing ones, in definition order.
    EXPECT_EQ(fieldNames(*db, "Settings"), QStringList({"Item", "Value"}));
    QStringList songFields = expectedNames("Songs");
    for (const char* existing : {"ItemNumber", "GUID", "Category"})
        songFields.removeAll(existing);
    EXPECT_EQ(fieldNames(*db, "Songs"), QStringList({"ItemNumber", "GUID", "Category"}) + songFields);
    EXPECT_EQ(fieldNames(*db, "Artists"), expectedNames("Artists"));
    EXPECT_EQ(fieldNames(*db, "StationRules"), expectedNames("StationRules"));
    EXPECT_EQ(fieldNames(*db, "Hardware"), QStringList({"ItemNumber", "Extra", "Description"}));
    EXPECT_EQ(db->GetField("SongDeck", "Position").Type, jet::dbText);
    EXPECT_EQ(db->GetField("SongDeck", "Position").Size, 10);
    EXPECT_EQ(db->GetTableDef("Hardware").Indexes.size(), 2);
    EXPECT_EQ(db->GetTableDef("Songs").Indexes.size(), 5);

    // The rows are as they were, with Null in the new fields.
    auto songs = db->OpenTable("Songs");
    songs->SetIndex("Main");
    songs->Seek("=", {8});
    ASSERT_FALSE(songs->NoMatch());
    EXPECT_EQ(songs->Value("GUID").toString(), "{B}");
    EXPECT_EQ(songs->Value("Category").toInt(), 4);
    EXPECT_FALSE(songs->Value("TitleNumber").isValid());
    EXPECT_FALSE(songs->Value("LastEditedDate").isValid());
    EXPECT_EQ(songs->RecordCount(), 2);
    auto artists = db->OpenTable("Artists");
    artists->MoveFirst();
    EXPECT_EQ(artists->Value("ArtistName").toString(), "Nina");
    EXPECT_EQ(artists->Value("ArtistGroupNumber3").toInt(), 12);
    EXPECT_FALSE(artists->Value("ArtistGroupNumber5").isValid());
    auto rules = db->OpenTable("StationRules");
    rules->MoveFirst();
    EXPECT_EQ(rules->Value("EntryInformation").toByteArray(), QByteArray("\x01\x00\x02", 3));
    EXPECT_FALSE(rules->Value("CategoryRules64").isValid());
    auto settings = db->OpenTable("Settings");
    settings->MoveFirst();
    EXPECT_EQ(settings->Value("Item").toString(), "Schedule.SongPassOrder");
    auto deck = db->OpenTable("SongDeck");
    deck->MoveFirst();
    EXPECT_EQ(deck->Value("Position").toString(), "x");
    db->Close();
}

TEST_F(Validation, OldGridFieldTakesTheNameOfWeekOne)
{
    const QString grid = QString("CLOCK1  ").repeated(168);
    struct Case {
        const char* name;
        QStringList oldFields;    // after Reference and Description, all memo
        QStringList expectFields; // the table's fields afterwards; the old grid is in the third
    };
    const QStringList tail = {"Assignments2", "Assignments3", "Assignments4", "Assignments5", "Assignments6",
                              "Assignments7", "Assignments8", "StartDate",    "EndDate"};
    const QList<Case> cases = {
        {"the old field", {"Assignments"}, QStringList({"Reference", "Description", "Assignments1"}) + tail},
        {"in another case", {"ASSIGNMENTS"}, QStringList({"Reference", "Description", "Assignments1"}) + tail},
        {"both the old and the new field",
         {"Assignments", "Assignments1"},
         QStringList({"Reference", "Description", "Assignments", "Assignments1"}) + tail},
        {"already renamed", {"Assignments1"}, QStringList({"Reference", "Description", "Assignments1"}) + tail},
    };
    for (const Case& c : cases) {
        const QString path = NewDatabase(QString("grid-%1.mdb").arg(&c - cases.data()));
        {
            auto db = jet::OpenDatabase(path);
            QVector<jet::Field> fields = {jet::MakeField("Reference", jet::dbText, 10),
                                          jet::MakeField("Description", jet::dbText)};
            for (const QString& f : c.oldFields)
                fields << jet::MakeField(f, jet::dbMemo);
            makeTable(*db, "ClockAssignments", fields, {jet::MakeIndex("Main", {"Reference"}, true, true)});
            addRow(*db, "ClockAssignments", {{"Reference", "WEEKDAY"}, {c.oldFields.first(), grid}});
            db->Close();
        }
        EXPECT_EQ(svdb.ValidateSVDatabase(path), 0) << c.name;
        EXPECT_EQ(Boxes(), QStringList()) << c.name;
        auto db = jet::OpenDatabase(path);
        EXPECT_EQ(fieldNames(*db, "ClockAssignments"), c.expectFields) << c.name;
        auto rs = db->OpenTable("ClockAssignments");
        rs->MoveFirst();
        EXPECT_EQ(rs->Value(c.expectFields[2]).toString(), grid) << c.name;
        EXPECT_EQ(db->GetField("ClockAssignments", "Assignments1").Type, jet::dbMemo) << c.name;
        EXPECT_FALSE(rs->Value("Assignments2").isValid()) << c.name;
        EXPECT_FALSE(rs->Value("StartDate").isValid()) << c.name;
        db->Close();
    }
}

TEST_F(Validation, GridTableThatRefusesChangesStopsTheRun)
{
    // A table made outside the engine cannot be changed: the rename is skipped without a word,
    // then adding Assignments1 fails, is shown, and ends the run.
    const QString path = NewDatabase();
    {
        auto db = jet::OpenDatabase(path);
        db->Execute("CREATE TABLE ClockAssignments (Reference TEXT, Description TEXT, Assignments TEXT)");
        db->Execute("INSERT INTO ClockAssignments VALUES ('A', 'B', 'C')");
        db->Close();
    }
    EXPECT_EQ(svdb.ValidateSVDatabase(path), jet::errReadOnly);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "adding the Assignments1 field", jet::errReadOnly)) << boxes[0].toStdString();
    auto db = jet::OpenDatabase(path);
    EXPECT_TRUE(db->TableExists("Clocks")); // step 22 ran
    EXPECT_FALSE(db->TableExists("Media")); // step 24 did not
    EXPECT_EQ(fieldNames(*db, "ClockAssignments"), QStringList({"Reference", "Description", "Assignments"}));
    db->Close();
}

TEST_F(Validation, FailedTableStepEndsTheRunAndTheNextRunResumes)
{
    const QString path = NewDatabase();
    {
        auto db = jet::OpenDatabase(path);
        db->Execute("CREATE TABLE Songs (ItemNumber INTEGER)");
        db->Execute("INSERT INTO Songs VALUES (5)");
        db->Close();
    }
    EXPECT_EQ(svdb.ValidateSVDatabase(path), jet::errReadOnly);
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "adding the GUID field", jet::errReadOnly)) << boxes[0].toStdString();
    {
        auto db = jet::OpenDatabase(path);
        EXPECT_TRUE(db->TableExists("Settings"));
        EXPECT_FALSE(db->TableExists("Albums"));
        // The old table goes; a second run makes only what is still missing.
        db->Execute("DROP TABLE Songs");
        db->Close();
    }
    EXPECT_EQ(svdb.ValidateSVDatabase(path), 0);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(actualStructure(path), expectedStructure());
}

TEST_F(Validation, RefusedIndexIsShownAndTheRunGoesOn)
{
    const QString path = NewDatabase();
    {
        auto db = jet::OpenDatabase(path);
        QVector<jet::Field> deck;
        for (const char* f : {"Category", "Position", "ItemNumber"})
            deck << jet::MakeField(f, jet::dbLong);
        makeTable(*db, "SongDeck", deck);
        addRow(*db, "SongDeck", {{"Category", 1}, {"Position", 1}, {"ItemNumber", 9}});
        addRow(*db, "SongDeck", {{"Category", 2}, {"Position", 1}, {"ItemNumber", 9}});
        QVector<jet::Field> history = {jet::MakeField("ItemNumber", jet::dbLong),
                                       jet::MakeField("Scheduled", jet::dbDate)};
        makeTable(*db, "ArtistHistory", history);
        const QDateTime when(QDate(2024, 3, 4), QTime(10, 0));
        addRow(*db, "ArtistHistory", {{"ItemNumber", 4}, {"Scheduled", when}});
        addRow(*db, "ArtistHistory", {{"ItemNumber", 4}, {"Scheduled", when}});
        db->Close();
    }
    EXPECT_EQ(svdb.ValidateSVDatabase(path), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(IsReport(boxes[0], "adding the index Main to the SongDeck table", jet::errDuplicateValue))
        << boxes[0].toStdString();
    EXPECT_TRUE(IsReport(boxes[1], "adding the index Main to the ArtistHistory table", jet::errDuplicateValue))
        << boxes[1].toStdString();
    auto db = jet::OpenDatabase(path);
    // The other indexes were still made, and so was every later table.
    EXPECT_NO_THROW(db->GetIndex("SongDeck", "Position"));
    EXPECT_NO_THROW(db->GetIndex("ArtistHistory", "Reference"));
    EXPECT_EQ(ErrorOf([&] { db->GetIndex("SongDeck", "Main"); }), jet::errItemNotFound);
    EXPECT_TRUE(db->TableExists("ScheduleHistory"));
    EXPECT_EQ(db->OpenTable("SongDeck")->RecordCount(), 2);
    EXPECT_EQ(db->OpenTable("ArtistHistory")->RecordCount(), 2);
    db->Close();
}

TEST_F(Validation, KeysRefuseRepeatsWhereTheyAreUnique)
{
    const QString path = NewDatabase();
    ASSERT_EQ(svdb.ValidateSVDatabase(path), 0);
    auto db = jet::OpenDatabase(path);
    const QDateTime when(QDate(2024, 3, 4), QTime(10, 0));
    struct Case {
        const char* table;
        QVariantMap row;
        bool refused; // a second row with the same values
    };
    const QList<Case> cases = {
        {"Songs", {{"ItemNumber", 1}, {"HDReference", "C1"}}, true},
        {"Links", {{"ItemNumber", 1}, {"ItemTitle", "Jingle"}}, true},
        {"SongHistory", {{"ItemNumber", 1}, {"Scheduled", when}}, true},
        {"ScheduleHistory", {{"Week", 6000}}, true},
        {"Albums", {{"Media", 1}, {"ItemNumber", 2}, {"AlbumTitle", "X"}}, true},
        {"Clocks", {{"Reference", "C"}, {"EntryNumber", 0}}, true},
        {"Settings", {{"Item", "A"}}, true},
        {"Artists", {{"ArtistName", "Same"}}, false},
        {"Styles", {{"ItemNumber", 1}, {"Description", "Pop"}}, true},
    };
    for (const Case& c : cases) {
        addRow(*db, c.table, c.row);
        EXPECT_EQ(ErrorOf([&] { addRow(*db, c.table, c.row); }), c.refused ? jet::errDuplicateValue : 0) << c.table;
    }
    // Rows that share what only plain indexes hold are taken.
    EXPECT_EQ(ErrorOf([&] { addRow(*db, "Songs", {{"ItemNumber", 2}, {"HDReference", "C1"}}); }), 0);
    EXPECT_EQ(ErrorOf([&] { addRow(*db, "Links", {{"ItemNumber", 2}, {"ItemTitle", "Jingle"}}); }), 0);
    EXPECT_EQ(ErrorOf([&] { addRow(*db, "Styles", {{"ItemNumber", 2}, {"Description", "Pop"}}); }), 0);
    EXPECT_EQ(ErrorOf([&] { addRow(*db, "SongHistory", {{"ItemNumber", 1}, {"Scheduled", when.addSecs(1)}}); }), 0);
    // A new playout system's number is known as soon as the row is begun.
    auto playout = db->OpenTable("PlayoutSystems");
    playout->AddNew();
    const int first = playout->Value("ItemNumber").toInt();
    EXPECT_GT(first, 0);
    playout->Update();
    playout->AddNew();
    EXPECT_NE(playout->Value("ItemNumber").toInt(), first);
    playout->CancelUpdate();
    db->Close();
}

TEST_F(Validation, FilesThatAreNotSchedulerDatabasesAreNeverWritten)
{
    QDir().mkpath(TestPath("folder.mdb"));
    auto write = [](const QString& name, const QByteArray& bytes) {
        QFile f(TestPath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return TestPath(name);
    };
    // Another program's SQLite file.
    const QString foreign = TestPath("foreign.db");
    dbtest::RunTool("sqlite3", {foreign, "CREATE TABLE People (Name TEXT); INSERT INTO People VALUES ('x');"});
    ASSERT_TRUE(QFileInfo::exists(foreign));

    struct Case {
        const char* name;
        QString path;
        int result;
        QString context;
    };
    QList<Case> cases = {
        {"text", write("notes.mdb", "These are not the tables you are looking for.\r\n"), jet::errUnrecognizedFormat,
         "opening the database"},
        {"empty file", write("empty.mdb", QByteArray()), jet::errUnrecognizedFormat, "opening the database"},
        {"missing", TestPath("missing.mdb"), jet::errFileNotFound, "opening the database"},
        {"folder", TestPath("folder.mdb"), jet::errInvalidPath, "opening the database"},
        {"damaged", write("damaged.mdb", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')),
         jet::errUnrecognizedFormat, "opening the database"},
        {"another program's", foreign, jet::errReadOnly, "creating the Settings Table"},
    };
    // A real Jet file is only ever read.
    ASSERT_TRUE(QFile::copy(kJetFixtures + "/jet4-northwind.mdb", TestPath("northwind.mdb")));
    cases.append({"a Jet file", TestPath("northwind.mdb"), jet::errReadOnly, "creating the Settings Table"});
    for (const Case& c : cases) {
        const QByteArray before = ReadAll(c.path);
        EXPECT_EQ(svdb.ValidateSVDatabase(c.path), c.result) << c.name;
        const QStringList boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_TRUE(IsReport(boxes[0], c.context, c.result)) << c.name << ": " << boxes[0].toStdString();
        EXPECT_EQ(ReadAll(c.path), before) << c.name;
        EXPECT_FALSE(QFileInfo::exists(c.path + "-wal")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(c.path + "-journal")) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(TestPath("missing.mdb")));
}
