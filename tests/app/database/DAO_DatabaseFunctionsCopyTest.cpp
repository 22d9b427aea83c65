// Copying a table's rows between databases, and counting the databases of a kind in a folder.

#include "DatabaseTestSupport.h"
#include "tests/support/MdbExportCsv.h"

#include "app/database/DAO_DatabaseFunctions.h"
#include "platform/jet/JetErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>

using namespace DAO_DatabaseFunctions;
using dbtest::ReadAll;
using dbtest::RowCount;
using dbtest::WriteAll;
using testsupport::TestPath;

namespace {

// Checks copying a table's rows from one database to another and counting the station databases of
// a type in a folder. Tests build small databases with the helpers below, or take a Jet sample
// file, run the function and read the target back by row and field position. External tools,
// mdb-export and sqlite3, serve as independent readers, so a mistake shared by the writing and the
// reading code would still show. Failing copies are followed by a look at the target, which has to
// be unchanged.
class TableCopy : public ::testing::Test {
protected:
    // Boxes Yes, input boxes OK on an empty text, file dialogs Cancel.
    void SetUp() override
    {
        answerer.defaultAnswer = ui::vbYes;
        answerer.defaultInput = "";
    }
    testsupport::ScriptedAnswerer answerer;
};

// A label that keeps every caption it was redrawn with.
class RecordingLabel : public QLabel {
public:
    QStringList painted;

protected:
    // Notes the caption at the moment of drawing, so a text that was set but replaced before a
    // repaint does not appear. The base class still draws the label.
    void paintEvent(QPaintEvent* event) override
    {
        painted << text();
        QLabel::paintEvent(event);
    }
};

// Our copied value against what mdb-export shows for the Jet file.
void expectSameAsExport(const jet::Field& field, const QVariant& ours, const QVariant& theirs, const std::string& where)
{
    // A missing value in the export stands for Null, but in a text field an empty string is
    // accepted for it as well.
    if (!theirs.isValid()) {
        EXPECT_TRUE(!ours.isValid() || (field.isText() && ours.toString().isEmpty())) << where;
        return;
    }
    ASSERT_TRUE(ours.isValid()) << where;
    switch (field.Type) {
    case jet::dbBoolean:
        // The type is checked besides the value, because a Boolean handed back as a number would
        // pass toBool() all the same.
        EXPECT_EQ(ours.typeId(), QMetaType::Bool) << where;
        EXPECT_EQ(ours.toBool(), theirs.toString() != "0") << where;
        break;
    case jet::dbByte:
    case jet::dbInteger:
    case jet::dbLong:
    case jet::dbSingle:
    case jet::dbDouble:
    case jet::dbCurrency:
        // The tolerance is relative, with a floor for small values: 0.0001 for amounts up to 1,
        // and 0.2 for 2000. This absorbs the rounding in the exported text.
        EXPECT_NEAR(ours.toDouble(), theirs.toString().toDouble(), 1e-4 * std::max(1.0, std::fabs(ours.toDouble())))
            << where;
        break;
    case jet::dbDate:
        // The format has to agree with the -T option given to mdb-export, as the hex below has to
        // agree with its -b option.
        EXPECT_EQ(ours.toDateTime().toString("yyyy-MM-dd HH:mm:ss"), theirs.toString()) << where;
        break;
    case jet::dbBinary:
    case jet::dbLongBinary:
        EXPECT_EQ(QString::fromLatin1(ours.toByteArray().toHex().toUpper()), theirs.toString()) << where;
        break;
    default:
        EXPECT_EQ(ours.toString(), theirs.toString()) << where;
    }
}

// The Jet table's fields (without its indexes) as a new table of the target database.
void createLike(jet::Database& source, jet::Database& target, const QString& table)
{
    jet::TableDef def = source.GetTableDef(table);
    def.Indexes.clear();
    // Text fields of the new table accept empty strings, so an empty text in the source does not
    // make the copy fail.
    for (jet::Field& f : def.Fields)
        f.AllowZeroLength = f.isText();
    target.CreateTable(def);
}

jet::DatabasePtr newDatabase(const QString& name)
{
    return jet::CreateDatabase(TestPath(name));
}

// With a mainKey the table gets an index named Main that refuses duplicates, which the failure
// test relies on; without one, equal rows are accepted.
void makeTable(jet::Database& db, const QString& name, const QVector<jet::Field>& fields,
               const QStringList& mainKey = {})
{
    jet::TableDef def;
    def.Name = name;
    def.Fields = fields;
    if (!mainKey.isEmpty())
        def.Indexes = {jet::MakeIndex("Main", mainKey, true, true)};
    db.CreateTable(def);
}

// Values go in by field position. An invalid value is skipped, not written as Null, so an
// auto-number field takes its own number; a row shorter than the table leaves its last fields
// unset.
void addRows(jet::Database& db, const QString& table, const QList<QVariantList>& rows)
{
    auto rs = db.OpenTable(table);
    for (const QVariantList& row : rows) {
        rs->AddNew();
        for (int i = 0; i < row.size(); ++i)
            if (row[i].isValid())
                rs->SetValue(i, row[i]);
        rs->Update();
    }
}

// Returns the rows in the order the table gives them, with fields by position. Callers use fixed
// indexes, so a changed field order in makeTable changes their meaning.
QList<QVariantList> rowsOf(jet::Database& db, const QString& table)
{
    QList<QVariantList> rows;
    auto rs = db.OpenTable(table);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        QVariantList row;
        for (int f = 0; f < rs->FieldCount(); ++f)
            row << rs->Value(f);
        rows << row;
    }
    return rows;
}

} // namespace

// ---- CopyTableContents -------------------------------------------------------------------------

TEST_F(TableCopy, TheJet4SamplesTablesArriveAsMdbExportShowsThem)
{
    const QString jetFile = kJetFixtures + "/jet4-northwind.mdb";
    auto source = jet::OpenDatabase(jetFile);
    auto target = newDatabase("Copy.mdb");
    // Products has the Booleans; Employees the dates, memos and long binaries.
    for (const QString& table : {QStringLiteral("Products"), QStringLiteral("Employees")}) {
        SCOPED_TRACE(table.toStdString());
        createLike(*source, *target, table);
        RecordingLabel label;
        label.show();
        // The first drawing of the shown label happens here and is thrown away, so that painted
        // holds just the captions from the copy.
        QCoreApplication::processEvents();
        label.painted.clear();
        EXPECT_EQ(CopyTableContents(*source, *target, table, table, {}, {}, &label), 0);
        EXPECT_EQ(label.text(), "100");
        ASSERT_FALSE(label.painted.isEmpty());
        // Progress is redrawn at most once per percent however many rows there are, and must end
        // at 100.
        EXPECT_LE(label.painted.size(), 100);
        EXPECT_EQ(label.painted.last(), "100");

        const auto exported = testsupport::ParseMdbExportCsv(
            QString::fromUtf8(dbtest::RunTool("mdb-export", {"-T", "%Y-%m-%d %H:%M:%S", "-b", "hex", jetFile, table})));
        ASSERT_GT(exported.size(), 1);
        auto rs = target->OpenTable(table);
        // The first line of the export holds the field names, so it has one line more than the
        // table has rows. For the same reason r starts at 1 below.
        ASSERT_EQ(rs->RecordCount(), exported.size() - 1);
        ASSERT_EQ(rs->FieldCount(), exported[0].size());
        int r = 1;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext(), ++r)
            for (int f = 0; f < rs->FieldCount(); ++f) {
                ASSERT_EQ(rs->Fields()[f].Name, exported[0][f].toString());
                expectSameAsExport(rs->Fields()[f], rs->Value(f), exported[r][f],
                                   QString("row %1 %2").arg(r).arg(rs->Fields()[f].Name).toStdString());
            }
    }
    // Closed before the outside tool opens the file, so that it reads the finished database.
    target->Close();
    // Outside SQLite readers see the copy too.
    EXPECT_EQ(
        dbtest::RunTool("sqlite3", {TestPath("Copy.mdb"), "SELECT count(*), sum(Discontinued = -1) FROM Products"})
            .trimmed(),
        "77|8");
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(TableCopy, FieldsAreMatchedByNameAfterTheFirstMatchingRename)
{
    auto db = newDatabase("Rename.mdb");
    // Dropped has no field of that name in the target, so its values are left out without an
    // error.
    makeTable(*db, "Old",
              {jet::MakeField("SongNumber", jet::dbLong), jet::MakeField("ItemNumber", jet::dbLong),
               jet::MakeField("Dropped", jet::dbText, 10), jet::MakeField("OLDTITLE", jet::dbText, 20),
               jet::MakeField("Gone", jet::dbLong)});
    makeTable(*db, "New",
              {jet::MakeField("Number", jet::dbLong, 0, jet::dbAutoIncrField),
               jet::MakeField("MediaItemNumber", jet::dbLong), jet::MakeField("ItemNumber", jet::dbLong),
               jet::MakeField("NewTitle", jet::dbText, 20), jet::MakeField("Gone", jet::dbLong),
               jet::MakeField("Kept", jet::dbText, 10)});
    addRows(*db, "Old", {{1, 100, "x", "First", 9}, {2, 200, "y", "Second", 9}});
    addRows(*db, "New", {{QVariant(), 0, 0, "Existing"}});

    // The first pair matches ItemNumber and, as only one pair applies, SongNumber is renamed by the
    // second; "title" is matched in any case; the last pair renames Gone to nothing.
    const QStringList find = {"ItemNumber", "SongNumber", "", "OLD", "gone"};
    const QStringList replace = {"MediaItemNumber", "ItemNumber", "never", "new", ""};
    EXPECT_EQ(CopyTableContents(*db, *db, "Old", "New", find, replace), 0);

    const QList<QVariantList> rows = rowsOf(*db, "New");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][3].toString(), "Existing"); // rows already there stay
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Row 1 of the list is the first copied one and gets number 2, after the existing row's 1.
        EXPECT_EQ(rows[i][0].toInt(), i + 1);   // the auto-number goes on
        EXPECT_EQ(rows[i][1].toInt(), i * 100); // MediaItemNumber from ItemNumber
        EXPECT_EQ(rows[i][2].toInt(), i);       // ItemNumber from SongNumber
        EXPECT_EQ(rows[i][3].toString(), i == 1 ? "First" : "Second");
        EXPECT_FALSE(rows[i][4].isValid()); // Gone was renamed to nothing
        EXPECT_FALSE(rows[i][5].isValid()); // no source for Kept
    }

    // Without both lists the names are taken as they are.
    makeTable(*db, "Plain", {jet::MakeField("itemnumber", jet::dbLong), jet::MakeField("Other", jet::dbLong)});
    // The replacement list is empty, so find is ignored and ItemNumber goes to itemnumber, matched
    // without regard to case; the second row therefore holds 200.
    EXPECT_EQ(CopyTableContents(*db, *db, "Old", "Plain", find, {}), 0);
    const QList<QVariantList> plain = rowsOf(*db, "Plain");
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[1][0].toInt(), 200);
}

TEST_F(TableCopy, AFailureLeavesTheTargetAsItWas)
{
    auto source = newDatabase("Source.mdb");
    auto target = newDatabase("Target.mdb");
    makeTable(*source, "Items", {jet::MakeField("ItemNumber", jet::dbLong), jet::MakeField("Name", jet::dbText, 20)});
    makeTable(*target, "Items", {jet::MakeField("ItemNumber", jet::dbLong), jet::MakeField("Name", jet::dbText, 5)},
              {"ItemNumber"});
    QList<QVariantList> rows;
    for (int i = 1; i <= 10; ++i)
        rows << QVariantList{i, "n"};
    addRows(*source, "Items", rows);
    // Number 5 is already in the target, so the copy of rows 1 to 10 meets the duplicate after
    // other rows have gone in, and these must be taken back.
    addRows(*target, "Items", {{5, "old"}});

    // The cases build on each other: prepare changes the source for good, so their order matters.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int error;
    } cases[] = {
        {"a duplicate key", [] {}, jet::errDuplicateValue},
        {"a text too long for the target",
         [&] {
             // Removing row 5 takes away the duplicate, so that the 12 characters in row 9 are
             // what fails in the target's field of 5.
             source->Execute("DELETE FROM Items WHERE ItemNumber = 5");
             source->Execute("UPDATE Items SET Name = 'far too long' WHERE ItemNumber = 9");
         },
         jet::errFieldTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        EXPECT_EQ(CopyTableContents(*source, *target, "Items", "Items"), c.error);
        // The one row left with its old name shows that neither the rows before the failure nor a
        // changed value stayed.
        const QList<QVariantList> left = rowsOf(*target, "Items");
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0][1].toString(), "old");
        EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    }
    // Missing tables are errors too; "MSys" tables are skipped as copied.
    EXPECT_EQ(CopyTableContents(*source, *target, "Nothing", "Items"), jet::errItemNotFound);
    EXPECT_NE(CopyTableContents(*source, *target, "Items", "Nothing"), 0);
    // The source name alone decides: the call gives 0 although neither table exists. The prefix is
    // compared with its case, so "msysLower" is treated as an ordinary table and fails.
    EXPECT_EQ(CopyTableContents(*source, *target, "MSysAnything", "Nothing"), 0);
    EXPECT_NE(CopyTableContents(*source, *target, "msysLower", "Nothing"), 0);
    EXPECT_EQ(RowCount(*target, "Items"), 1);

    // Both databases keep working afterwards.
    target->Execute("DELETE FROM Items");
    // The names fit again, and nine rows arrive because the source lost number 5 in the second
    // case.
    source->Execute("UPDATE Items SET Name = 'n'");
    EXPECT_EQ(CopyTableContents(*source, *target, "Items", "Items"), 0);
    EXPECT_EQ(RowCount(*target, "Items"), 9);

    // A Jet file is never written.
    const QString jetFile = TestPath("Northwind.mdb");
    ASSERT_TRUE(QFile::copy(kJetFixtures + "/jet4-northwind.mdb", jetFile));
    // The copied file is made writable, so the refusal below comes from the database code and not
    // from the file's permissions.
    QFile::setPermissions(jetFile, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = ReadAll(jetFile);
    auto jetDb = jet::OpenDatabase(jetFile);
    makeTable(*source, "Shippers", {jet::MakeField("CompanyName", jet::dbText, 40)});
    addRows(*source, "Shippers", {{"Ours"}});
    EXPECT_EQ(CopyTableContents(*source, *jetDb, "Shippers", "Shippers"), jet::errReadOnly);
    jetDb->Close();
    // Compared byte by byte after closing, since a close could also write to the file.
    EXPECT_EQ(ReadAll(jetFile), before);
}

TEST_F(TableCopy, TheProgressShowsEachWholePercentOnce)
{
    auto db = newDatabase("Progress.mdb");
    const jet::Field number = jet::MakeField("N", jet::dbLong);
    const std::pair<QString, int> tables[] = {{"One", 1}, {"Many", 250}, {"None", 0}};
    for (const auto& [table, count] : tables) {
        makeTable(*db, table, {number});
        makeTable(*db, table + "Copy", {number});
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i)
            rows << QVariantList{i};
        addRows(*db, table, rows);
    }
    struct Case {
        const char* table;
        QStringList painted;
    } cases[] = {{"One", {"100"}}, {"None", {}}, {"Many", {}}};
    // With 250 rows there are 2.5 to a percent, so several rows share a value; the expected list
    // still has every number from 1 to 100 once. A single row goes straight to 100, and an empty
    // table paints nothing.
    for (int p = 1; p <= 100; ++p)
        cases[2].painted << QString::number(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        RecordingLabel label;
        label.show();
        QCoreApplication::processEvents();
        // Without this the drawing caused by show() would come first in the list, and the exact
        // comparison below would fail.
        label.painted.clear();
        EXPECT_EQ(CopyTableContents(*db, *db, c.table, QString(c.table) + "Copy", {}, {}, &label), 0);
        EXPECT_EQ(label.painted, c.painted);
    }
    EXPECT_EQ(RowCount(*db, "ManyCopy"), 250);
    EXPECT_EQ(RowCount(*db, "NoneCopy"), 0);
}

TEST_F(TableCopy, ATableCopiedIntoItselfGetsEachRowOnceMore)
{
    auto db = newDatabase("Self.mdb");
    makeTable(
        *db, "Songs",
        {jet::MakeField("ItemNumber", jet::dbLong, 0, jet::dbAutoIncrField), jet::MakeField("Title", jet::dbText, 20)},
        {"ItemNumber"});
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows << QVariantList{QVariant(), QString("Song %1").arg(i)};
    addRows(*db, "Songs", rows);
    // The key is renamed away, so every copy gets a new number.
    EXPECT_EQ(CopyTableContents(*db, *db, "Songs", "Songs", {"ItemNumber"}, {""}), 0);
    const QList<QVariantList> all = rowsOf(*db, "Songs");
    ASSERT_EQ(all.size(), 600);
    // The copies follow the originals in the same order: index 300 is the first copy and 599 the
    // last.
    EXPECT_EQ(all[300][1].toString(), "Song 0");
    EXPECT_EQ(all[599][1].toString(), "Song 299");
}

// ---- GetNumberDatabases -------------------------------------------------------------------------

using DatabaseCount = TableCopy;

TEST_F(DatabaseCount, DatabasesOfAKindAreCountedAndTheOthersLeftAlone)
{
    const QString folder = TestPath("data/stations");
    QDir().mkpath(folder);
    const struct {
        // The names mix upper and lower case in the extension, and b.mdb is created before A.MDB,
        // so a first name taken in order of creation would be noticed.
        const char* name;
        int32_t type;
    } stations[] = {{"b.mdb", 11}, {"A.MDB", 11}, {"c.Mdb", 11}, {"old.mdb", 1}, {"belvora.mdb", 14}};
    for (const auto& s : stations) {
        QString title = s.name;
        ASSERT_EQ(ValidateDatabase(folder + "/" + s.name, s.type, true, title), 0);
    }
    // A valid database that has not been given a type; it must not count for any of the types
    // asked for below.
    jet::CreateDatabase(folder + "/bare.mdb")->Close();
    QString title = "not counted";
    ASSERT_EQ(ValidateDatabase(folder + "/other.txt", 11, true, title), 0); // becomes other.txt.mdb
    // A proper database of type 11 whose name no longer ends in .mdb. It would raise the count to
    // 4 if the extension were not looked at.
    QFile::rename(folder + "/other.txt.mdb", folder + "/other.txt");
    WriteAll(folder + "/junk.mdb", "not a database at all");
    WriteAll(folder + "/empty.mdb", QByteArray());
    ASSERT_TRUE(QFile::copy(kJetFixtures + "/jet4-northwind.mdb", folder + "/northwind.mdb"));
    QFile::setPermissions(folder + "/northwind.mdb", QFile::ReadOwner | QFile::WriteOwner);
    // The folder's entries and the odd files' contents are kept, to show afterwards that counting
    // neither creates, repairs nor converts anything.
    const QStringList before = dbtest::FolderEntries(folder);
    const QByteArray junk = ReadAll(folder + "/junk.mdb");
    const QByteArray northwind = ReadAll(folder + "/northwind.mdb");

    struct Case {
        int32_t type;
        int16_t max;
        int32_t count;
        const char* first;
    } cases[] = {{11, 2, 2, "A.MDB"},  {11, 0, 3, "A.MDB"},       {11, 5, 3, "A.MDB"},
                 {1, 1, 1, "old.mdb"}, {14, 2, 1, "belvora.mdb"}, {21, 2, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("type %1 max %2").arg(c.type).arg(c.max).toStdString());
        // The old text shows that the name is overwritten in each case, also when nothing is
        // found.
        QString first = "left over";
        EXPECT_EQ(GetNumberDatabases(folder, c.type, first, c.max), c.count);
        EXPECT_EQ(first, c.first);
        first = "left over";
        // The same folder with a closing slash must give the same answer.
        EXPECT_EQ(GetNumberDatabases(folder + "/", c.type, first, c.max), c.count);
        EXPECT_EQ(first, c.first);
    }
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_EQ(dbtest::FolderEntries(folder), before);
    EXPECT_EQ(ReadAll(folder + "/junk.mdb"), junk);
    EXPECT_EQ(ReadAll(folder + "/northwind.mdb"), northwind);
    // An empty file is a valid new database to SQLite, so its size shows that it was not filled in
    // on opening.
    EXPECT_EQ(QFileInfo(folder + "/empty.mdb").size(), 0);

    // A folder that is not there holds none; a server is not reached.
    QString first = "x";
    EXPECT_EQ(GetNumberDatabases(TestPath("data/none"), 11, first, 0), 0);
    EXPECT_TRUE(first.isEmpty());
    // A server that cannot be reached (an empty socket folder) raises its error.
    QDir().mkpath(TestPath("no-server"));
    EXPECT_EQ(dbtest::ErrorOf([&] {
                  GetNumberDatabases(folder, 11, first, 0, "ODBC;SERVER=" + TestPath("no-server") + ";PWD=secret");
              }),
              jet::errServerConnectionFailed);
    EXPECT_EQ(GetNumberDatabases(folder, 11, first, 0, "Provider=x"), 3); // not a server: the folder is counted
}
