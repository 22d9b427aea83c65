/*
 * Pins the 256-byte form in which a LogEntry is stored. The small readers take fields from an
 * encoded record by offset and never call Decode, so a mistake that Encode and Decode share would
 * still show. FullEntry supplies one entry with nearly all fields set, which the tests of the
 * layout, the round trip and damaged records start from. The remaining tests cover exact bytes and
 * the text encoding.
 */
#include "app/scheduling/LogEntry.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A reader of the 256-byte entry record written from its offset table alone: each field read
// as little-endian bytes at its offset.
uint64_t leBits(const QByteArray& record, int offset, int width)
{
    // Runs from the highest byte down, so the bytes 00 01 00 00 become 1 and then 1 << 8 = 256.
    // Without the unsigned cast a byte of 0x80 or more could be sign-extended and fill the upper
    // bits with ones.
    uint64_t bits = 0;
    for (int i = width - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(record.at(offset + i));
    return bits;
}
int32_t i32(const QByteArray& r, int o)
{
    return int32_t(uint32_t(leBits(r, o, 4)));
}
int16_t i16(const QByteArray& r, int o)
{
    // The unsigned step keeps the 16 bits as they are, so FE FF is read as 0xFFFE and becomes -2.
    return int16_t(uint16_t(leBits(r, o, 2)));
}
float f32(const QByteArray& r, int o)
{
    const uint32_t bits = uint32_t(leBits(r, o, 4));
    float f;
    // Copies the bit pattern; a cast from the integer would convert its value instead.
    std::memcpy(&f, &bits, 4);
    return f;
}
double f64(const QByteArray& r, int o)
{
    const uint64_t bits = leBits(r, o, 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
QByteArray text(const QByteArray& r, int o, int width)
{
    return r.mid(o, width);
}

LogEntry FullEntry()
{
    // Neighbouring fields get different values, so a shifted or swapped field is noticed, and some
    // are negative to test the sign. The fields at offsets 98, 102, 164 and 210 are left unset on
    // purpose.
    LogEntry e;
    e.Hour = {38061, 25200.0f};
    e.Kind = 7;
    e.ClockEntryNumber = 12;
    e.Options = 3;
    e.Text.Set(QStringLiteral("abc"));
    e.Number = 1234.5;
    e.ColumnE = -2;
    e.Category = 17;
    e.Type = 31;
    e.Characteristic = {1, 2, 3, 4, 5};
    e.Length = 187.25f;
    e.ActionIndex = 77;
    e.ClockShort = {-7, 8};
    e.ClockLong = {100000, -100000};
    e.Year = 1987;
    e.Gender = 2;
    e.CharacteristicMask = {11, 12, 13, 14, 15};
    e.StyleMask = {int32_t(0x80000001u), 2, 4, 8};
    e.GenderMask = 6;
    e.FirstTestedRecord = 41;
    e.LastTestedRecord = 49;
    e.SkipReasons = 0x1010;
    e.SkipDetail = 5;
    e.StartTime = {38061, 25321.5f};
    e.EntryReference = 1073741824;
    e.EndingType = 3;
    e.ReconcileFlags = 256;
    return e;
}

TEST(LogEntry, RecordIsTheFieldsAtTheirOffsets)
{
    const QByteArray r = FullEntry().Encode();
    ASSERT_EQ(r.size(), 256);
    EXPECT_EQ(i32(r, 0), 38061);
    EXPECT_EQ(f32(r, 4), 25200.0f);
    EXPECT_EQ(i32(r, 8), 7);
    EXPECT_EQ(i16(r, 12), 12);
    // Fields are packed without padding: this four-byte value starts at 14, straight after the
    // two-byte one at 12.
    EXPECT_EQ(i32(r, 14), 3);
    // A three-letter text: its bytes, then 29 blanks to offset 49.
    EXPECT_EQ(text(r, 18, 32), QByteArray("abc") + QByteArray(29, ' '));
    EXPECT_EQ(f64(r, 50), 1234.5);
    EXPECT_EQ(i16(r, 58), -2);
    EXPECT_EQ(i16(r, 60), 17);
    EXPECT_EQ(i16(r, 62), 31);
    // Five two-byte elements fill 64 to 73, which is why Length follows at 74.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i16(r, 64 + 2 * i), i + 1);
    EXPECT_EQ(f32(r, 74), 187.25f);
    EXPECT_EQ(i32(r, 78), 77);
    EXPECT_EQ(i16(r, 82), -7);
    EXPECT_EQ(i16(r, 84), 8);
    EXPECT_EQ(i32(r, 86), 100000);
    EXPECT_EQ(i32(r, 90), -100000);
    EXPECT_EQ(i16(r, 94), 1987);
    EXPECT_EQ(i16(r, 96), 2);
    EXPECT_EQ(i32(r, 98), 0);
    // An unassigned text stays zero bytes.
    EXPECT_EQ(text(r, 102, 32), QByteArray(32, '\0'));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i16(r, 134 + 2 * i), 11 + i);
    EXPECT_EQ(uint32_t(i32(r, 144)), 0x80000001u);
    EXPECT_EQ(i32(r, 148), 2);
    EXPECT_EQ(i32(r, 152), 4);
    EXPECT_EQ(i32(r, 156), 8);
    EXPECT_EQ(i32(r, 160), 6);
    EXPECT_EQ(text(r, 164, 30), QByteArray(30, '\0'));
    EXPECT_EQ(i32(r, 194), 41);
    EXPECT_EQ(i32(r, 198), 49);
    EXPECT_EQ(i32(r, 202), 0x1010);
    EXPECT_EQ(i32(r, 206), 5);
    EXPECT_EQ(text(r, 210, 28), QByteArray(28, '\0'));
    EXPECT_EQ(i32(r, 238), 38061);
    EXPECT_EQ(f32(r, 242), 25321.5f);
    EXPECT_EQ(i32(r, 246), 1073741824);
    EXPECT_EQ(i16(r, 250), 3);
    // ReconcileFlags 256: the bytes 00 01 00 00.
    EXPECT_EQ(r.mid(252, 4), QByteArray::fromHex("00010000"));
}

TEST(LogEntry, GoldenBytesOfASmallEntry)
{
    LogEntry e;
    e.Hour = {1, 3600.0f};
    e.Kind = 98;
    e.Text.Set(QStringLiteral("abc"));
    e.ReconcileFlags = 256;
    QByteArray expected(256, '\0');
    // The hour's day 1 is 01 00 00 00, and 3600.0f is 0x45610000, stored lowest byte first as 00
    // 00 61 45.
    expected.replace(0, 8, QByteArray::fromHex("0100000000006145"));
    expected.replace(8, 4, QByteArray::fromHex("62000000"));
    expected.replace(18, 32, QByteArray("abc") + QByteArray(29, ' '));
    expected.replace(252, 4, QByteArray::fromHex("00010000"));
    EXPECT_EQ(e.Encode().toHex(), expected.toHex());
    EXPECT_EQ(LogEntry().Encode(), QByteArray(256, '\0')); // a new entry is all zero
}

TEST(LogEntry, ReadsBackWhatItWrote)
{
    const LogEntry e = FullEntry();
    const LogEntry back = LogEntry::Decode(e.Encode());
    EXPECT_EQ(back, e);
    EXPECT_EQ(back.Text.Raw(), QStringLiteral("abc") + QString(29, QLatin1Char(' ')));
    EXPECT_EQ(back.Text.Trimmed(), QStringLiteral("abc"));
    EXPECT_EQ(back.StartTime.seconds, 25321.5f);
    EXPECT_EQ(back.StyleMask[0], int32_t(0x80000001u));
}

TEST(LogEntry, TextsAreWindows1252CutAndPadded)
{
    LogEntry e;
    e.Text.Set(QStringLiteral("Caf\u00e9 \u20ac"));
    const QByteArray r = e.Encode();
    // Each character takes one byte in this code page, é as E9 and the euro sign as 80, so six
    // characters fill six bytes.
    EXPECT_EQ(r.mid(18, 6), QByteArray("Caf\xe9 \x80"));
    EXPECT_EQ(LogEntry::Decode(r).Text.Trimmed(), QStringLiteral("Caf\u00e9 \u20ac"));
    e.Text.Set(QString(40, QLatin1Char('x')));
    // Reads one byte past the text: the 40 letters are cut to 32, and offset 50, where Number
    // begins, must still be zero.
    EXPECT_EQ(e.Encode().mid(18, 33), QByteArray(32, 'x') + QByteArray(1, '\0'));
}

TEST(LogEntry, ShortOrOddRecordsDecodeWithoutFault)
{
    const QByteArray r = FullEntry().Encode();
    // Twelve bytes hold just Hour and Kind. Fields beyond the end of the record decode as zero.
    const LogEntry part = LogEntry::Decode(r.left(12));
    EXPECT_EQ(part.Kind, 7);
    EXPECT_EQ(part.ReconcileFlags, 0);
    EXPECT_EQ(LogEntry::Decode(QByteArray()).Kind, 0);

    QByteArray odd = r;
    const float nan = std::nanf("");
    std::memcpy(odd.data() + 4, &nan, 4);
    const float inf = INFINITY;
    std::memcpy(odd.data() + 74, &inf, 4);
    const LogEntry e = LogEntry::Decode(odd);
    EXPECT_TRUE(std::isnan(e.Hour.seconds));
    EXPECT_TRUE(std::isinf(e.Length));
    // Bytes are compared because a NaN is not equal to itself, so comparing the entries could not
    // show that it was kept.
    EXPECT_EQ(e.Encode(), odd); // carried through unchanged
}

} // namespace
