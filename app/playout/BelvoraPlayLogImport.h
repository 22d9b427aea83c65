#pragma once
// The import of the maker's playout system's day play logs into the scheduler's play logs, shared
// by its adapters: the day play logs (LOGS\yyyymmdd.PLY under the playout data folder, 512-byte
// records) of a range read back, the plays an adapter chooses in the selected hours of the range
// made Cart, Song or Link entries filed under their own hour in time order, and merged into the
// play logs (PLY) at the end.
//
// Records cut short at the end of a file, carts that are no number, starts that are no number or
// lie outside the day or the range, and hours the mask passed in does not select are passed over;
// the first five records of a log of more than 30 that start after 23:45:00 belong to the evening
// before (when the day is read from midnight). On return the selected hours of the range without
// plays are blanked; hours outside the range keep their marks. Problems (a day without a log, a
// failed merge) are listed at the end in the print preview, or under the scheduling switch in the
// debug trace (unattended runs also print them).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class frmPlayoutProgress;

namespace BelvoraPlayLogImport {

// What the import reads of one record of a day play log.
struct PlayFields {
    int32_t Cart = 0;
    int32_t Flags = 0;
    int16_t Computer = 0; // the computer (terminal) that played it
    float Start = 0;      // NaN when the record's start is no number
    float Seconds = 0;    // 0 when not a finite number
    QString CartText;     // all 32 characters
    int32_t Reference = 0;
    bool Damaged = false; // the start or the length is not a finite number
};

// The entry reference of a play reference text: its leading decimal number limited to -2^30 .. 2^30
// and rounded; 0 for no number.
int32_t PlayReferenceValue(const QString& text);
// The play-log option of an adapter's play-log settings: its OptionIndex value as a whole number
// (halves to even, kept within 16 bits), 0 when absent or no number.
int16_t PlayLogOption(const QString& settings);
// The fields of one 512-byte record.
PlayFields ReadPlayFields(const QByteArray& record);

// Imports the day play logs of dStart's day to dEnd's day (from dStart's time on the first day, up
// to dEnd's on the last) under `dataFolder`, taking the plays `chosen` accepts. `progress`, when
// given, shows each step. True when no problem was met; False also for a range that ends before it
// starts (nothing done) and after a log that could not be opened was reported (nothing merged).
bool ImportDayPlayLogs(frmPlayoutProgress* progress, const QString& dataFolder, double dStart, double dEnd,
                       QString& ScheduleMask, const std::function<bool(const PlayFields&)>& chosen);

} // namespace BelvoraPlayLogImport
