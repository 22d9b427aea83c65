// The on-the-fly pick: the song the deck walk would put into a made-up song slot of a category,
// judged at the current day and hour. The walk moves and throws deck rows as in a run; the slot
// writes no history rows, and no tested-item file is open for it.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/database/clsSVDatabase.h"

#include <cmath>

int32_t clsAutoSchedule::QuickPickSong(int16_t Category)
{
    int32_t result = -1;
    if (!cDatabase || !cDatabase->SVDatabase)
        return result;
    LogEntry slot;
    slot.Kind = kEntrySong;
    slot.Category = Category;
    slot.Hour = GeneralFunctions::NowAsDayTime(true);
    slot.StartTime = slot.Hour;
    const LogEntry next;
    const int32_t testedFile = TestedItemFileNumber;
    TestedItemFileNumber = 0;
    QuickPickActive = true;
    bool filled = false;
    try {
        filled = FindSongForSlot(slot, next);
    } catch (...) {
        QuickPickActive = false;
        TestedItemFileNumber = testedFile;
        throw;
    }
    QuickPickActive = false;
    TestedItemFileNumber = testedFile;
    if (filled && std::isfinite(slot.Number))
        result = static_cast<int32_t>(std::lround(slot.Number));
    return result;
}
