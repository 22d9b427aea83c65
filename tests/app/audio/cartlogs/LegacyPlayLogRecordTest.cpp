// The legacy 100-byte play-log record: its bytes against a golden image and a reader written here
// from the record's offset table, and the file reader's whole records, shared open and failures.

#include "app/audio/cartlogs/LegacyPlayLogRecord.h"
#include "app/scheduling/RecordFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/playlogs/PlayLogWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace CartLogs;

namespace {

// A second reader, from the table: offset, width, type.
struct TableRecord {
    int16_t cart = 0;
    // Texts stay raw bytes with their padding, so a comparison covers the full width of the field.
    QByteArray description;
    float played = 0;
    double date = 0;
    float time = 0;
    QByteArray login;
    int16_t terminal = 0;
    QByteArray reference;
};

// Builds the value from its lowest byte upwards: D2 04 at the offset gives 0x04D2, which is 1234.
// The caller must pass a block that reaches offset + sizeof(T), as the length is not checked here.
template <typename T> T LittleEndian(const QByteArray& bytes, int offset)
{
    uint64_t bits = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
    // bits.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= uint64_t(uint8_t(bytes[offset + int(i)])) << (8 * i);
    T value;
    // Copies the bit pattern, so a float or double is not converted from an integer. It takes the
    // first bytes of bits, which are the low ones on a little-endian machine.
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// The fields follow each other without gaps and end at byte 68; the rest of the 100 bytes is not
// looked at. The double starts at 36, which is no multiple of 8, so a plain struct laid over the
// bytes could be padded differently.
TableRecord ReadByTable(const QByteArray& bytes)
{
    TableRecord r;
    r.cart = LittleEndian<int16_t>(bytes, 0);
    r.description = bytes.mid(2, 30);
    r.played = LittleEndian<float>(bytes, 32);
    r.date = LittleEndian<double>(bytes, 36);
    r.time = LittleEndian<float>(bytes, 44);
    r.login = bytes.mid(48, 8);
    r.terminal = LittleEndian<int16_t>(bytes, 56);
    r.reference = bytes.mid(58, 10);
    return r;
}

// The date and the time agree: half a day in 37622.5 is 43200 seconds, noon. The fractions are
// exact in binary, which lets the tests compare with EXPECT_EQ and no tolerance.
LegacyPlayLogRecord Sample()
{
    LegacyPlayLogRecord record;
    record.CartNumber = 1234;
    record.Description = QStringLiteral("Caf\u00e9 advert");
    record.SecondsPlayed = 29.5f;
    record.PlayDate = 37622.5;
    record.TimeOfDay = 43200.0f;
    record.Login = QStringLiteral("anna");
    record.Terminal = 3;
    record.PlayReference = QStringLiteral("R77");
    return record;
}

TEST(LegacyPlayLogRecordTest, BytesMatchTheGoldenImage)
{
    // Starting from blanks sets the expected padding of the short texts and also the content of
    // bytes 68 to 99, which no field covers.
    QByteArray golden(100, ' ');
    // The literal is split because a hex escape takes every hex digit that follows: "\x04Caf" in
    // one piece would read C, a and f as part of the number.
    const char head[] = "\xD2\x04"
                        "Caf\xE9 advert";
    // Leaves out the terminating zero, so 13 bytes are copied: two of the cart number and 11 of
    // text. With the zero, the blank at offset 13 would be overwritten.
    std::memcpy(golden.data(), head, sizeof head - 1);
    const char played[] = "\x00\x00\xEC\x41";               // 29.5f
    const char date[] = "\x00\x00\x00\x00\xD0\x5E\xE2\x40"; // 37622.5
    const char time[] = "\x00\xC0\x28\x47";                 // 43200f
    const char terminal[] = "\x03\x00";
    // The lengths are written out because these arrays hold zero bytes, at which a string function
    // would stop.
    std::memcpy(golden.data() + 32, played, 4);
    std::memcpy(golden.data() + 36, date, 8);
    std::memcpy(golden.data() + 44, time, 4);
    std::memcpy(golden.data() + 48, "anna", 4);
    std::memcpy(golden.data() + 56, terminal, 2);
    std::memcpy(golden.data() + 58, "R77", 3);

    // Compared as spaced hex, so a failure prints readable bytes whose offsets can be counted.
    EXPECT_EQ(Sample().Encode().toHex(' '), golden.toHex(' '));
    const LegacyPlayLogRecord back = LegacyPlayLogRecord::Decode(golden);
    EXPECT_EQ(back.CartNumber, 1234);
    // Decode does not trim: the 11 characters come back padded to 30, and code that shows or
    // compares the text has to allow for that.
    EXPECT_EQ(back.Description, QStringLiteral("Caf\u00e9 advert").leftJustified(30));
    EXPECT_EQ(back.SecondsPlayed, 29.5f);
    EXPECT_EQ(back.PlayDate, 37622.5);
    EXPECT_EQ(back.TimeOfDay, 43200.0f);
    EXPECT_EQ(back.Login, QStringLiteral("anna    "));
    EXPECT_EQ(back.Terminal, 3);
    EXPECT_EQ(back.PlayReference, QStringLiteral("R77       "));
}

TEST(LegacyPlayLogRecordTest, TheTableReaderAgreesWithTheWritersRecords)
{
    // A negative cart number shows whether both readers treat the field as signed; read as
    // unsigned, -5 would be 65531.
    playlogs::LegacyPlay play = playlogs::LegacyPlayOf(-5, 40000, 3600.5f, 12.25f, 7);
    // The three texts are longer than their fields: 33 characters for 30, 12 for 8 and 14 for 10.
    // Text that ran on would damage the field behind it or change the record length.
    play.Description = QStringLiteral("A description of exactly thirty!!");
    play.Login = QStringLiteral("a long login");
    play.PlayReference = QStringLiteral("REF-0123456789");
    const QByteArray bytes = playlogs::EncodeLegacyPlay(play);
    ASSERT_EQ(bytes.size(), kLegacyPlayLogRecordLength);
    const TableRecord table = ReadByTable(bytes);
    const LegacyPlayLogRecord ours = LegacyPlayLogRecord::Decode(bytes);
    EXPECT_EQ(ours.CartNumber, table.cart);
    EXPECT_EQ(ours.Description.toLatin1(), table.description);
    EXPECT_EQ(ours.SecondsPlayed, table.played);
    EXPECT_EQ(ours.PlayDate, table.date);
    EXPECT_EQ(ours.TimeOfDay, table.time);
    EXPECT_EQ(ours.Login.toLatin1(), table.login);
    EXPECT_EQ(ours.Terminal, table.terminal);
    EXPECT_EQ(ours.PlayReference.toLatin1(), table.reference);
    // Encodes the decoded record again and checks its last field, which would also move if an
    // earlier field came out with a wrong width.
    EXPECT_EQ(ReadByTable(ours.Encode()).reference, table.reference);
}

// A NaN compares unequal even to itself and would upset later sorting and sums, so decoding has to
// replace it; infinity is treated alike. The last check decodes the single byte 05: with a zero
// high byte the cart is 5, while blank padding would give 0x2005, or 8197.
TEST(LegacyPlayLogRecordTest, NumbersThatAreNoNumberReadAsZero)
{
    playlogs::LegacyPlay play = playlogs::LegacyPlayOf(9, 40000, 0, 0);
    play.TimeOfDay = std::numeric_limits<float>::quiet_NaN();
    play.SecondsPlayed = std::numeric_limits<float>::infinity();
    play.PlayDate = std::numeric_limits<double>::quiet_NaN();
    const LegacyPlayLogRecord record = LegacyPlayLogRecord::Decode(playlogs::EncodeLegacyPlay(play));
    EXPECT_EQ(record.TimeOfDay, 0.0f);
    EXPECT_EQ(record.SecondsPlayed, 0.0f);
    EXPECT_EQ(record.PlayDate, 0.0);
    // A short block reads as if padded with zero bytes.
    EXPECT_EQ(LegacyPlayLogRecord::Decode(QByteArray("\x05", 1)).CartNumber, 5);
}

TEST(LegacyPlayLogRecordTest, FileNamesCarryTheDayInFiveDigits)
{
    // The folder is given once with its closing backslash and once without; neither may double or
    // lose the separator.
    EXPECT_EQ(LegacyPlayLogFileName(QStringLiteral("C:\\Wendral\\"), 37622),
              QStringLiteral("C:\\Wendral\\LOGS\\PLY37622.LOG"));
    EXPECT_EQ(LegacyPlayLogFileName(QStringLiteral("C:\\Wendral"), 42),
              QStringLiteral("C:\\Wendral\\LOGS\\PLY00042.LOG"));
}

class LegacyPlayLogFileTest : public ::testing::Test {
protected:
    QString folder = testsupport::TestPath(QStringLiteral("data"));
    const int32_t day = 45000;
};

TEST_F(LegacyPlayLogFileTest, ReadsWholeRecordsInOrderAndLeavesAPartRecord)
{
    // Three records and a tail of 40 bytes make 340 bytes, so a fourth record would have only 40
    // of its 100. The read still returns 0: a part record at the end is no error.
    ASSERT_TRUE(playlogs::WriteLegacyDay(folder, day,
                                         {playlogs::LegacyPlayOf(1, day, 10, 5), playlogs::LegacyPlayOf(2, day, 20, 5),
                                          playlogs::LegacyPlayOf(3, day, 30, 5)},
                                         QByteArray(40, 'x')));
    std::vector<LegacyPlayLogRecord> records;
    ASSERT_EQ(ReadLegacyPlayLog(playlogs::LegacyDayFilePath(folder, day), records), 0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].CartNumber, 1);
    EXPECT_EQ(records[2].CartNumber, 3);
    EXPECT_EQ(records[2].TimeOfDay, 30.0f);
}

TEST_F(LegacyPlayLogFileTest, ReadsAFileAnotherWriterHoldsOpen)
{
    ASSERT_TRUE(playlogs::WriteLegacyDay(folder, day, {playlogs::LegacyPlayOf(1, day, 10, 5)}));
    const QString path = playlogs::LegacyDayFilePath(folder, day);
    // Stays open until the test ends, so the read below happens while this handle holds the file.
    RecordFile writer;
    ASSERT_EQ(writer.Open(path, kLegacyPlayLogRecordLength, RecordSharing::Shared), 0);
    // Record numbers count from 1 here: with one record in the file, number 2 goes directly behind
    // it. The reader must see it although the writer has not closed the file.
    writer.Write(2, playlogs::EncodeLegacyPlay(playlogs::LegacyPlayOf(2, day, 20, 5)));
    std::vector<LegacyPlayLogRecord> records;
    ASSERT_EQ(ReadLegacyPlayLog(path, records), 0);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(LegacyPlayLogFileTest, MissingAndLockedFilesGiveTheirErrorAndNoRecords)
{
    // Starts with one stale record, so the empty check proves that the reader clears the list when
    // it fails.
    std::vector<LegacyPlayLogRecord> records{LegacyPlayLogRecord()};
    EXPECT_NE(ReadLegacyPlayLog(playlogs::LegacyDayFilePath(folder, day), records), 0);
    EXPECT_TRUE(records.empty());

    // The file has to exist now, so that the next error comes from the exclusive lock and not from
    // a missing file.
    ASSERT_TRUE(playlogs::WriteLegacyDay(folder, day, {playlogs::LegacyPlayOf(1, day, 10, 5)}));
    RecordFile holder;
    ASSERT_EQ(
        holder.Open(playlogs::LegacyDayFilePath(folder, day), kLegacyPlayLogRecordLength, RecordSharing::Exclusive), 0);
    // The first failed read emptied the list, so it gets a stale record again before the second.
    records.emplace_back();
    EXPECT_NE(ReadLegacyPlayLog(playlogs::LegacyDayFilePath(folder, day), records), 0);
    EXPECT_TRUE(records.empty());
}

} // namespace
