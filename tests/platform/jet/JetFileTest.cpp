// Real Jet files, read through libmdb behind the same interface, compared with mdb-export.

#include "JetTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/MdbExportCsv.h"

#include "platform/jet/JetErrors.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

using namespace jet;
using jettest::ErrorOf;

namespace {

const QString kJet3 = testsupport::JetFixtures() + QStringLiteral("/jet3-sample.mdb");
const QString kJet4 = testsupport::JetFixtures() + QStringLiteral("/jet4-northwind.mdb");

// The error of opening a damaged copy of a sample and reading every table's definition; 0 for none.
int errorReadingDamaged(const QByteArray& damaged)
{
    const QString path = testsupport::TestPath("damaged.mdb");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(damaged) != damaged.size())
        return -1;
    file.close();
    return ErrorOf([&] {
        DatabasePtr db = OpenDatabase(path);
        for (const QString& table : db->TableNames())
            db->GetTableDef(table);
    });
}

QString exported(const QString& file, const QString& table)
{
    return jettest::Run("mdb-export", {"-T", "%Y-%m-%d %H:%M:%S", "-b", "hex", file, table});
}

// Our value in mdb-export's words, or a number to compare as one.
void expectSame(const Field& field, const QVariant& ours, const QVariant& theirs, const QString& where)
{
    if (!theirs.isValid()) {
        EXPECT_TRUE(!ours.isValid() || (field.isText() && ours.toString().isEmpty())) << where.toStdString();
        return;
    }
    switch (field.Type) {
    case dbBoolean:
        EXPECT_EQ(ours.toBool(), theirs.toString() != "0") << where.toStdString();
        break;
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbSingle:
    case dbDouble:
    case dbCurrency:
        EXPECT_NEAR(ours.toDouble(), theirs.toString().toDouble(), 1e-4 * std::max(1.0, std::fabs(ours.toDouble())))
            << where.toStdString();
        break;
    case dbDate:
        EXPECT_EQ(ours.toDateTime().toString("yyyy-MM-dd HH:mm:ss"), theirs.toString()) << where.toStdString();
        break;
    case dbBinary:
    case dbLongBinary:
        EXPECT_EQ(QString::fromLatin1(ours.toByteArray().toHex().toUpper()), theirs.toString()) << where.toStdString();
        break;
    default:
        EXPECT_EQ(ours.toString(), theirs.toString()) << where.toStdString();
    }
}

void compareWithExport(const QString& file)
{
    auto db = OpenDatabase(file);
    ASSERT_EQ(db->Kind(), DatabaseKind::Jet);
    const QStringList expectedTables = jettest::Run("mdb-tables", {"-1", file}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(db->TableNames(), expectedTables);
    for (const QString& table : expectedTables) {
        const auto rows = testsupport::ParseMdbExportCsv(exported(file, table));
        ASSERT_FALSE(rows.isEmpty()) << table.toStdString();
        auto rs = db->OpenTable(table);
        ASSERT_EQ(rs->FieldCount(), rows[0].size()) << table.toStdString();
        for (int f = 0; f < rs->FieldCount(); ++f)
            EXPECT_EQ(rs->Fields()[f].Name, rows[0][f].toString());
        EXPECT_EQ(rs->RecordCount(), rows.size() - 1) << table.toStdString();
        int r = 1;
        for (rs->MoveFirst(); !rs->IsEOF() && r < rows.size(); rs->MoveNext(), ++r)
            for (int f = 0; f < rs->FieldCount(); ++f)
                expectSame(rs->Fields()[f], rs->Value(f), rows[r][f],
                           QStringLiteral("%1 row %2 %3").arg(table).arg(r).arg(rs->Fields()[f].Name));
        EXPECT_EQ(r, rows.size()) << table.toStdString();
    }
}

} // namespace

TEST(JetFile, RecognisedByItsHeader)
{
    EXPECT_EQ(DetectFormat(kJet3), FileFormat::Jet3);
    EXPECT_EQ(DetectFormat(kJet4), FileFormat::Jet4);
    EXPECT_EQ(OpenDatabase(kJet3)->Version(), "3.0");
    EXPECT_EQ(OpenDatabase(kJet4)->Version(), "4.0");
}

TEST(JetFile, AFileWithADamagedPropertyBlockIsRefused)
{
    // A table's property block in the Jet 3 sample (the second "KKD" of the file: the first belongs
    // to no object; then a chunk of 204 bytes of names and one of properties), each time with one
    // length damaged, or its second property given the first one's name. libmdb's reader of these
    // blocks loops for ever on a length of 0, reads past the block on one too long and loses the
    // value of a name it meets twice in a chunk, so such a file is refused before libmdb reads its
    // catalogue.
    QFile sample(kJet3);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray original = sample.readAll();
    const qsizetype block = original.indexOf(QByteArray("KKD\0", 4), original.indexOf(QByteArray("KKD\0", 4)) + 1);
    ASSERT_GT(block, 0);
    struct Case {
        const char* what;
        int offset; // from the block's start
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a chunk of length 0", 4, QByteArray("\0\0\0\0", 4)},
        {"a chunk longer than its block", 4, QByteArray("\xff\xff\0\0", 4)},
        {"a chunk shorter than its header", 4, QByteArray("\x05\0\0\0", 4)},
        {"a property of length 0", 220, QByteArray("\0\0", 2)},
        {"a property named twice in one chunk", 233, QByteArray("\x04\0", 2)},
    };
    for (const Case& c : cases) {
        QByteArray damaged = original;
        damaged.replace(block + c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(errorReadingDamaged(damaged), errUnrecognizedFormat) << c.what;
    }
}

// The first 64 KB of the Jet 3 sample with two bytes changed: libmdb reads the catalogue but cannot
// read the columns of the table that holds them (it leaves their list unset), so the table, and with
// it the file, is refused instead of read as a table of no columns (or through the unset list).
TEST(JetFile, ATableWhoseColumnsCannotBeReadIsRefused)
{
    QFile sample(kJet3);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray damaged = sample.read(64 * 1024);
    ASSERT_EQ(damaged.size(), 64 * 1024);
    damaged[2270] = '\x02';
    damaged[61465] = '\xfb';
    EXPECT_EQ(errorReadingDamaged(damaged), errUnrecognizedFormat);
}

// A table's usage map (the list of its data pages, which libmdb walks to read the rows) is a row
// that the table's definition page names at byte 35 (a row's number, then its page's). In the Jet 3
// sample (pages of 2,048 bytes) it is the first row of page 6 for the catalogue (defined on page 2)
// and of page 31 for Tabelle1 (page 30). Naming instead the second row, moved to start where the
// first starts, leaves a map of no bytes, which libmdb would read through as a null pointer: the
// catalogue's makes the file refused, a table's the table.
TEST(JetFile, ATableWithoutAUsageMapIsRefused)
{
    QFile sample(kJet3);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray original = sample.readAll();
    struct Case {
        const char* what;
        int definitionPage;
        int mapPage;
    };
    const Case cases[] = {{"the catalogue's map", 2, 6}, {"a table's map", 30, 31}};
    for (const Case& c : cases) {
        QByteArray damaged = original;
        ASSERT_EQ(damaged[c.definitionPage * 2048 + 35], '\0') << c.what; // the first row
        damaged[c.definitionPage * 2048 + 35] = '\x01';
        const int rowTable = c.mapPage * 2048 + 10; // each row's 16-bit start
        damaged.replace(rowTable + 2, 2, damaged.mid(rowTable, 2));
        EXPECT_EQ(errorReadingDamaged(damaged), errUnrecognizedFormat) << c.what;
    }
}

TEST(JetFile, TheJet3SampleReadsAsMdbExportShowsIt)
{
    compareWithExport(kJet3);
    const TableDef def = OpenDatabase(kJet3)->GetTableDef("tabelle1");
    EXPECT_EQ(def.Fields[0].Type, dbLong);
    EXPECT_EQ(def.Fields[1].Type, dbText);
    EXPECT_EQ(def.Fields[1].Size, 50);
    EXPECT_EQ(def.Fields[2].Type, dbMemo);
}

TEST(JetFile, TheNorthwindSampleReadsAsMdbExportShowsIt)
{
    compareWithExport(kJet4);
}

TEST(JetFile, TypesIndexesSeekAndPartsOfLongBinaries)
{
    auto db = OpenDatabase(kJet4);
    const TableDef products = db->GetTableDef("Products");
    EXPECT_EQ(products.findField("Discontinued")->Type, dbBoolean);
    EXPECT_EQ(products.findField("UnitPrice")->Type, dbCurrency);
    EXPECT_EQ(products.findField("ProductName")->Size, 40);
    EXPECT_TRUE(products.findField("ProductID")->isAutoIncrement());
    const Index* primary = nullptr;
    for (const Index& index : products.Indexes)
        if (index.Primary)
            primary = &index;
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->Fields[0].Name, "ProductID");

    auto rs = db->OpenTable("Products");
    EXPECT_EQ(rs->RecordCount(), 77);
    rs->SetIndex(primary->Name);
    rs->Seek("=", {42});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value("ProductID").toInt(), 42);
    rs->Seek(">", {76});
    EXPECT_EQ(rs->Value("ProductID").toInt(), 77);
    rs->Seek("=", {500});
    EXPECT_TRUE(rs->NoMatch());
    rs->MoveLast();
    EXPECT_EQ(rs->Value("ProductID").toInt(), 77);

    auto categories = db->OpenTable("Categories");
    const QByteArray whole = categories->Value("Picture").toByteArray();
    ASSERT_GT(whole.size(), 1000);
    EXPECT_EQ(categories->Chunk("Picture", 0, 100), whole.left(100));
    EXPECT_EQ(categories->Chunk("Picture", 100, 50), whole.mid(100, 50));
    EXPECT_EQ(categories->FieldSize(categories->FieldIndex("Picture")), whole.size());
}

TEST(JetFile, EveryWriteIsRefusedAndTheFileStaysAsItWas)
{
    const QString copy = testsupport::TestPath("northwind.mdb");
    ASSERT_TRUE(QFile::copy(kJet4, copy));
    QFile original(kJet4);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    {
        auto db = OpenDatabase(copy);
        EXPECT_TRUE(db->ReadOnly());
        auto rs = db->OpenTable("Products");
        struct Case {
            const char* what;
            std::function<void()> call;
        } cases[] = {
            {"AddNew", [&] { rs->AddNew(); }},
            {"Edit", [&] { rs->Edit(); }},
            {"Delete", [&] { rs->Delete(); }},
            {"Execute", [&] { db->Execute("DELETE FROM Products"); }},
            {"CreateTable",
             [&] {
                 db->CreateTable(TableDef{"X", {MakeField("A", dbLong)}, {}});
             }},
            {"AppendField", [&] { db->AppendField("Products", MakeField("A", dbLong)); }},
            {"AppendIndex", [&] { db->AppendIndex("Products", MakeIndex("A", {"ProductName"})); }},
            {"DeleteTable", [&] { db->DeleteTable("Products"); }},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ErrorOf(c.call), errReadOnly) << c.what;
        EXPECT_EQ(ErrorOf([&] { db->OpenTable("Nothing"); }), errItemNotFound);
        // A transaction over a Jet file and a scheduler database: the file takes no part.
        auto target = CreateDatabase(testsupport::TestPath("target.mdb"));
        Transaction tx({db.get(), target.get()});
        tx.Commit();
        db->Close();
        EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), errObjectInvalid);
    }
    QFile after(copy);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == before);
}

TEST(JetFile, ProductsCopyIntoASchedulerDatabaseWithEveryValue)
{
    auto source = OpenDatabase(kJet4);
    auto target = CreateDatabase(testsupport::TestPath("copy.mdb"));
    TableDef def = source->GetTableDef("Products");
    def.Indexes.clear();
    for (Field& f : def.Fields)
        f.AllowZeroLength = true;
    target->CreateTable(def);
    {
        Transaction tx({source.get(), target.get()});
        auto from = source->OpenDynaset("Products");
        auto to = target->OpenDynaset("Products");
        for (from->MoveFirst(); !from->IsEOF(); from->MoveNext()) {
            to->AddNew();
            for (int f = 0; f < from->FieldCount(); ++f)
                to->SetValue(from->Fields()[f].Name, from->Value(f));
            to->Update();
        }
        tx.Commit();
    }
    target->Close();
    const auto rows = testsupport::ParseMdbExportCsv(exported(kJet4, "Products"));
    auto copied = OpenDatabase(testsupport::TestPath("copy.mdb"))->OpenTable("Products");
    EXPECT_EQ(copied->RecordCount(), 77);
    int r = 1;
    for (copied->MoveFirst(); !copied->IsEOF(); copied->MoveNext(), ++r)
        for (int f = 0; f < copied->FieldCount(); ++f)
            expectSame(copied->Fields()[f], copied->Value(f), rows[r][f],
                       QStringLiteral("row %1 field %2").arg(r).arg(f));
}
