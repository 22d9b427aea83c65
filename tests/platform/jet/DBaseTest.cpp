// A folder of dBASE III tables as a read-only database. The files are written here from the
// format's description (header, field descriptors, records, memo blocks), not by the layer.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace jet;
using jettest::ErrorOf;

namespace {

// Writes v low byte first over two bytes that b must already hold; the array is not grown. A
// header length of 225 goes in as e1 00.
void put16(QByteArray& b, int at, int v)
{
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

// Low byte first again, over four bytes: 1000000 is 0xf4240 and goes in as 40 42 0f 00.
void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

struct DbfField {
    const char* name;
    char type;
    int length;
    int decimals;
};

// A dBASE III table file: each record is given as its fields' texts, already padded.
QByteArray dbf(const QVector<DbfField>& fields, const QVector<QByteArray>& records, bool memo)
{
    // The 1 is the deletion flag in front of the fields. The six fields of AUDIO1 give 1 + 12 + 6
    // + 6 + 1 + 8 + 10 = 44.
    int recordLength = 1;
    for (const DbfField& f : fields)
        recordLength += f.length;
    // The fixed part, 32 bytes per field and the closing 0x0d: six fields give 225, which is where
    // the first record starts.
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    QByteArray out(headerLength, '\0');
    out[0] = static_cast<char>(memo ? 0x83 : 0x03);
    out[1] = 124;
    out[2] = 5;
    out[3] = 17;
    // Deleted records count here too: AUDIO1 says 3, though a reader is to show 2.
    put32(out, 4, static_cast<quint32>(records.size()));
    put16(out, 8, headerLength);
    put16(out, 10, recordLength);
    for (int i = 0; i < fields.size(); ++i) {
        const int at = 32 + 32 * i;
        const QByteArray name(fields[i].name);
        // The name has the 11 bytes before the type; what it leaves over stays zero from the fill
        // above.
        for (int k = 0; k < name.size(); ++k)
            out[at + k] = name[k];
        out[at + 11] = fields[i].type;
        out[at + 16] = static_cast<char>(fields[i].length);
        out[at + 17] = static_cast<char>(fields[i].decimals);
    }
    out[headerLength - 1] = '\x0d';
    for (const QByteArray& r : records) {
        // A record of the wrong width would shift those after it. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_EQ(r.size(), recordLength);
        out += r;
    }
    out += '\x1a';
    return out;
}

// Returns void so that ASSERT can be used. The file is closed when the function ends, so its bytes
// are written out before a database is opened on it.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(DBaseFolder, TablesOfAFolderReadAsADatabase)
{
    const QString folder = testsupport::TestPath("audio");
    QDir().mkpath(folder);
    const QVector<DbfField> fields = {{"FILENAME", 'C', 12, 0}, {"LENGTH", 'N', 6, 0}, {"GAIN", 'N', 6, 2},
                                      {"ACTIVE", 'L', 1, 0},    {"ADDED", 'D', 8, 0},  {"NOTES", 'M', 10, 0}};
    // Records: the deletion flag, then each field at its width.
    const QVector<QByteArray> records = {
        QByteArray(" ") + "SONG1.WAV   " + "   180" + "  1.50" + "T" + "19990131" + "         1",
        QByteArray("*") + "GONE.WAV    " + "    10" + "  0.00" + "F" + "20000101" + "          ",
        QByteArray(" ") + "CAF\xc9.WAV    " + "      " + "      " + "?" + "        " + "          ",
    };
    write(folder + "/AUDIO1.DBF", dbf(fields, records, true));
    // Memo text lies in blocks of 512 bytes. The first record's NOTES field holds 1, so its text
    // starts at byte 512, after this zeroed block, and ends at the 0x1a pair.
    QByteArray memo(512, '\0');
    memo += QByteArray("First line\r\nsecond line") + "\x1a\x1a";
    write(folder + "/AUDIO1.DBT", memo);
    write(folder + "/OTHER.DBF", dbf({{"A", 'C', 3, 0}}, {" abc"}, false));
    write(folder + "/README.TXT", "not a table");

    // The path is the folder and the connect string picks the format. Neither the memo file nor
    // README.TXT may turn up among the tables.
    auto db = OpenDatabase(folder, {}, "dBASE III;");
    EXPECT_EQ(db->Kind(), DatabaseKind::DBase);
    EXPECT_EQ(db->TableNames(), (QStringList{"AUDIO1", "OTHER"}));
    auto rs = db->OpenDynaset("Audio1");
    EXPECT_EQ(rs->RecordCount(), 2); // the deleted record is left out
    EXPECT_EQ(rs->Value("filename").toString(), "SONG1.WAV");
    EXPECT_EQ(rs->Value("Length"), QVariant(180));
    EXPECT_DOUBLE_EQ(rs->Value("Gain").toDouble(), 1.5);
    EXPECT_EQ(rs->Value("Active"), QVariant(true));
    EXPECT_EQ(rs->Value("Added").toDateTime(), QDateTime(QDate(1999, 1, 31), QTime(0, 0)));
    EXPECT_EQ(rs->Value("Notes").toString(), "First line\r\nsecond line");
    rs->MoveNext();
    EXPECT_EQ(rs->Value("FileName").toString(), QString::fromUtf8("CAFÉ.WAV"));
    // Blank number, date and memo fields read as Null, and so does a logical field holding "?".
    EXPECT_FALSE(rs->Value("Length").isValid());
    EXPECT_FALSE(rs->Value("Active").isValid());
    EXPECT_FALSE(rs->Value("Added").isValid());
    EXPECT_FALSE(rs->Value("Notes").isValid());
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    // The search starts with the cursor at EOF, so it must not need a current record.
    EXPECT_TRUE(rs->FindLast([](const Recordset& r) { return r.Value("FILENAME").toString().startsWith("SONG"); }));
    EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), errReadOnly);
    EXPECT_EQ(ErrorOf([&] { db->OpenTable("Missing"); }), errItemNotFound);
    EXPECT_EQ(db->GetField("audio1", "FILENAME").Size, 12);
}

TEST(DBaseFolder, DamagedFilesGiveTheEngineErrorNotACrash)
{
    const QString folder = testsupport::TestPath("bad");
    QDir().mkpath(folder);
    write(folder + "/SHORT.DBF", "abc");
    QByteArray lying = dbf({{"A", 'C', 3, 0}}, {" abc"}, false);
    put32(lying, 4, 1000000); // claims more records than the file holds
    write(folder + "/LYING.DBF", lying);
    QByteArray wide = dbf({{"A", 'C', 200, 0}}, {}, false);
    put16(wide, 10, 5); // records shorter than their fields
    write(folder + "/WIDE.DBF", wide);
    // The folder opens in spite of its damaged tables; the errors come from opening the table
    // concerned.
    auto db = OpenDatabase(folder, {}, "dBASE III;");
    EXPECT_EQ(ErrorOf([&] { db->OpenTable("SHORT"); }), errUnrecognizedFormat);
    EXPECT_EQ(ErrorOf([&] { db->OpenTable("WIDE"); }), errUnrecognizedFormat);
    // The count follows the one record that is there, not the header's 1000000.
    EXPECT_EQ(db->OpenTable("LYING")->RecordCount(), 1);
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(testsupport::TestPath("nowhere"), {}, "dBASE III;"); }), errInvalidPath);
    EXPECT_EQ(ErrorOf([&] { OpenDatabase(folder, {}, "ODBC;DSN=x"); }), errNoInstallableIsam);
}
