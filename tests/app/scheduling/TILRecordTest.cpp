/*
 * Checks the 672-byte tested-item record and the reading of a range of them from a day's TIL file.
 * The layout is verified with a separate little-endian reader, so that a mistake shared by Encode
 * and Decode would still show. The file test then writes encoded records and reads them back by
 * position.
 */
#include "DayLogTestSupport.h"

#include "app/scheduling/TILRecord.h"

#include <cstring>

using namespace daylogtest;

namespace {

// A reader written from the record table alone: little-endian fields at their offsets.
template <typename T> T At(const QByteArray& bytes, int offset)
{
    unsigned char raw[sizeof(T)];
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended and spoiling
    // the higher bits in the OR below.
    for (size_t i = 0; i < sizeof(T); ++i)
        raw[i] = static_cast<unsigned char>(bytes[offset + int(i)]);
    uint64_t bits = 0;
    // Starts at the last byte, the most significant one: 3F 08 becomes 0x083F, which is 2111.
    for (size_t i = sizeof(T); i-- > 0;)
        bits = (bits << 8) | raw[i];
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// Fills both ends of the lists and leaves guides entry 2 empty, so a swapped or shifted list shows
// up in the offsets.
TILRecord Sample()
{
    TILRecord record;
    record.SlotSeconds = 3600.0f;
    record.ItemKind = 7;
    record.ItemNumber = 1234;
    record.Broken[0][0] = {2111, 0, 55};   // rules, entry 1
    record.Broken[1][0] = {1101, 1999, 0}; // guides, entry 1
    record.Broken[0][1] = {1086, 3, 0};    // rules, entry 2
    record.Broken[1][31] = {2421, 8, -2};  // guides, entry 32
    return record;
}

TEST(TILRecordTest, FieldsLieAtTheirOffsetsWithTheListsInterleaved)
{
    const QByteArray bytes = Sample().Encode();
    ASSERT_EQ(bytes.size(), 672);
    EXPECT_EQ(bytes.left(4).toHex(' '), "00 00 61 45"); // 3600 as a float
    EXPECT_EQ(At<int32_t>(bytes, 4), 7);
    EXPECT_EQ(bytes.mid(8, 20), QByteArray(20, '\0'));
    EXPECT_EQ(At<int32_t>(bytes, 28), 1234);
    struct Field {
        int offset;
        int32_t value;
        bool wide;
    };
    // Entry e (from 0) of list l sits in slot 2 * e + l. Slots take 2 bytes from 32, 4 bytes from
    // 160 and 4 bytes from 416, so guides 32 is slot 63 and its last field ends at 416 + 64 * 4 =
    // 672.
    const Field fields[] = {
        {32, 2111, false},
        {160, 0, true},
        {416, 55, true}, // rules 1
        {34, 1101, false},
        {164, 1999, true},
        {420, 0, true}, // guides 1
        {36, 1086, false},
        {168, 3, true}, // rules 2
        {32 + 63 * 2, 2421, false},
        {160 + 63 * 4, 8, true},
        {416 + 63 * 4, -2, true}, // guides 32
        {38, 0, false},           // guides 2 is empty
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.wide ? At<int32_t>(bytes, f.offset) : At<int16_t>(bytes, f.offset), f.value) << f.offset;
    EXPECT_EQ(TILRecord::Decode(bytes), Sample());
}

class TestedItemsFileTest : public DayLogTest {};

TEST_F(TestedItemsFileTest, ReadsTheRangeAsFarAsTheFileGoes)
{
    QFile file(LocalDayPath(kDay, "TIL"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int n = 1; n <= 3; ++n) {
        TILRecord record = Sample();
        record.ItemNumber = n;
        file.write(record.Encode());
    }
    file.write(QByteArray(100, '\x7f')); // a part record at the end is not read
    // Closing flushes the buffered records to disk before ReadTestedItems opens the file by its
    // day.
    file.close();

    struct Case {
        int32_t first;
        int32_t last;
        std::vector<int32_t> items;
    };
    // Positions count from 1 and both ends are included. A last position past the end is cut to
    // the file, but a first one of 0 yields nothing, even though records 1 and 2 exist.
    const Case cases[] = {
        {1, 3, {1, 2, 3}}, {2, 2, {2}}, {2, 9, {2, 3}}, {4, 5, {}}, {0, 2, {}}, {3, 2, {}},
    };
    for (const Case& c : cases) {
        std::vector<TILRecord> records;
        EXPECT_EQ(Sonavel_LogFiles::ReadTestedItems(kDay, c.first, c.last, records), 0);
        std::vector<int32_t> items;
        items.reserve(records.size());
        for (const TILRecord& r : records)
            items.push_back(r.ItemNumber);
        EXPECT_EQ(items, c.items) << c.first << ".." << c.last;
    }

    // Starts with one record in it to show that the list is emptied even when there is no file to
    // read.
    std::vector<TILRecord> none{Sample()};
    EXPECT_EQ(Sonavel_LogFiles::ReadTestedItems(kDay + 1, 1, 3, none), 0); // the day has no list
    EXPECT_TRUE(none.empty());
}

} // namespace
