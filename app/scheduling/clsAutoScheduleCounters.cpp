// The run counters: the unbroken sequence of entries just before the slot being filled.

#include "app/scheduling/clsAutoSchedule.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One "last value and run" pair: the run grows while the value repeats (and is above 0).
void countValue(int32_t value, int32_t& last, int32_t& run)
{
    if (value == last && last > 0) {
        ++run;
    } else {
        last = value;
        run = 1;
    }
}

} // namespace

void clsAutoSchedule::UpdateRunCounters(const LogEntry& entry)
{
    for (size_t i = 1; i <= 5; ++i) {
        const int32_t v = entry.Characteristic[i - 1];
        if (v != 0) {
            const int32_t digit = v % 10; // the sign of v
            if (digit == LastCharacteristic[i]) {
                ++CharacteristicRun[i];
            } else {
                LastCharacteristic[i] = std::max(0, digit);
                CharacteristicRun[i] = 1;
            }
        } else {
            LastCharacteristic[i] = 0;
            CharacteristicRun[i] = 0;
        }
    }
    const int32_t category = std::abs(int32_t(entry.Category));
    const int32_t type = std::abs(int32_t(entry.Type));
    if (entry.Kind == kEntrySong) {
        countValue(category, LastSongCategory, SongCategoryRun);
        countValue(type, LastSongType, SongTypeRun);
    } else if (entry.Kind == kEntryLink) {
        countValue(category, LastLinkCategory, LinkCategoryRun);
        countValue(type, LastLinkType, LinkTypeRun);
    }
}

void clsAutoSchedule::ClearRunCounters()
{
    LastSongCategory = 0;
    LastSongType = 0;
    SongCategoryRun = 0;
    SongTypeRun = 0;
    LastLinkCategory = 0;
    LastLinkType = 0;
    LinkCategoryRun = 0;
    LinkTypeRun = 0;
}

void clsAutoSchedule::ClearCharacteristicRuns()
{
    for (size_t i = 1; i <= 5; ++i) {
        LastCharacteristic[i] = 0;
        CharacteristicRun[i] = 1;
    }
}
