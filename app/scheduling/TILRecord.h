#pragma once
// The tested-item list of a day: one 672-byte record for every candidate the scheduler refused, in
// the order refused, in the day's file of kind TIL beside its logs. A log entry keeps the first
// and last record of its slot.
//
// Record layout (little-endian): 0 SlotSeconds (float, seconds after midnight of the slot's
// start), 4 ItemKind (int32: 7 song, 3 link), 8 twenty reserved zero bytes, 28 ItemNumber (int32),
// then the broken entries of the two lists interleaved (entry n of list l, l 0 rules and 1 guides,
// at index (n - 1) x 2 + l): 32 the codes (int16 each), 160 the first details (int32 each), 416
// the second details (int32 each).

#include "app/scheduling/Sonavel_FNTestedItems.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct TILRecord {
    static constexpr int kSize = 672;

    float SlotSeconds = 0;
    int32_t ItemKind = 0;
    int32_t ItemNumber = 0;
    TestedItemBrokenEntries Broken{};

    QByteArray Encode() const;
    // Bytes past the end of a shorter block read as zero.
    static TILRecord Decode(const char* bytes, qsizetype length = kSize);
    static TILRecord Decode(const QByteArray& record) { return Decode(record.constData(), record.size()); }
};

bool operator==(const TILRecord& a, const TILRecord& b);

namespace Sonavel_LogFiles {

// The records first to last of the day's tested-item list, read through a shared open. A range
// that starts below 1 or ends before it starts gives no record; one that runs past the file's
// last whole record stops there. Returns 0 (also when the day has no list) or the error number
// of the open or read.
int32_t ReadTestedItems(int32_t day, int32_t first, int32_t last, std::vector<TILRecord>& records);

} // namespace Sonavel_LogFiles
