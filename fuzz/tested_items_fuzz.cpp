// Tested-item lists: any bytes as a day's tested-item file, read over ranges as the program asks
// for them (the whole file, one record, past the end), and each 672-byte record decoded alone,
// whole and cut short. A whole record must encode back to the same bytes, its reserved ones zero.
#include "app/scheduling/TILRecord.h"
#include "fuzz/DayFileInput.h"

#include <cstdlib>

namespace {

// The reserved bytes of a record, written as zero.
constexpr int kReservedOffset = 8;
constexpr int kReservedSize = 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (dayfileinput::WriteDayFile(Sonavel_LogFiles::kTestedItemsKind, data, size).isEmpty())
        return 0;
    const auto whole = static_cast<int32_t>(size / TILRecord::kSize);
    std::vector<TILRecord> records;
    if (Sonavel_LogFiles::ReadTestedItems(dayfileinput::kDay, 1, whole + 2, records) != 0 ||
        records.size() != size_t(whole))
        std::abort(); // every whole record, and no more
    Sonavel_LogFiles::ReadTestedItems(dayfileinput::kDay, whole, whole, records);
    Sonavel_LogFiles::ReadTestedItems(dayfileinput::kDay, 0, 1, records);

    const char* bytes = reinterpret_cast<const char*>(data);
    for (size_t at = 0; at < size; at += TILRecord::kSize) {
        const qsizetype length = static_cast<qsizetype>(std::min<size_t>(TILRecord::kSize, size - at));
        const TILRecord record = TILRecord::Decode(bytes + at, length);
        QByteArray expected(bytes + at, length);
        expected.replace(kReservedOffset, kReservedSize, QByteArray(kReservedSize, '\0'));
        if (length == TILRecord::kSize && record.Encode() != expected)
            std::abort();
    }
    return 0;
}
