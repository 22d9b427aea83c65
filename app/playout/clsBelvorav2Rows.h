#pragma once
// What one entry of a scheduler day log becomes in the Log table of a version 2.6 station
// database: whether it becomes a row, the value of every column but QIndex (which the send
// gives), the length that moves the send's running start estimate, the hour's playout mode
// (set by the hour's Hour Start entry) and the problems it met.
//
// Entry kinds and their rows:
//     98 Hour Start -> 98 (EntryFlags 1, or -32767 in an hour that runs to time; Information1
//                      the playout mode; Description1 the clock's title, empty when Null, or
//                      its reference when the clock is gone)
//      1 Absolute Time -> 1, 2 Cart -> 2, 3 Link -> 3 (8 without an audio reference of its own),
//      4 Advert Break -> 4, 5 Hardware -> 5, 7 Song -> 7, 9 Show Rules -> 6, 11 Command -> 11,
//     12 Split Hard Disk -> 12, 13 Split Cart Group -> 13, 14 Split Advert Break -> 14;
//     every other kind gives no row (its length still moves the estimate).
// Songs, links, titles, artists and clock headers are found in the open scheduler database by
// their keys; one that is not there leaves its values at their starting values. A cart that does
// not exist or holds no audio keeps the entry's length and adds a problem line. Texts longer than
// their column are cut to it; a length that is no finite number counts as 0.

#include "app/scheduling/LogEntry.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace jet {
class Database;
class Recordset;
} // namespace jet

namespace Belvorav2Rows {

// The values of one Log row (every column the mapping sets, but QIndex).
struct StationLogRow {
    float EstimatedStartTime = 0;
    float ReferenceStartTime = 0;
    int32_t EntryType = 0;
    int32_t EntryStatus = 0;
    float Length = 0; // ScheduledLength and EstimatedLength
    QString ItemReference;
    QString SchedulerReference;
    QString HDReference;
    QString Description[4];
    int32_t EndingType = 0;
    bool Sweeper = false; // a sweeper link: both end types 100
    int32_t ScheduledEndType = 0;
    int32_t ActualEndType = 0;
    float Information[4] = {0, 0, 0, 0};
    QString InformationString[2];
    int32_t HardwareEndTestNumber[2] = {0, 0};
    int32_t HardwareEndTestState[2] = {0, 0};
    int32_t EntryFlags = 0;
    QString Notes;
    QString WebText;
};

// The working state of a send that the mapping reads and changes.
struct RowContext {
    int32_t Day = 0;          // the scheduler day being sent
    int16_t Hour = 0;         // the hour being sent
    float EstimatedStart = 0; // seconds after midnight of the entry's estimated start
    int32_t PlayoutMode = 1;  // the hour's playout mode: 1 Live Assist, 2 AutoMation
    bool DropOption = false;  // AllowAnySongToBeDropped
    bool FadeOption = false;  // AllowAnySongToBeFaded
    QString Problems;         // lines, each ended by a line feed
};

// The defined sizes of the Log table's text columns that the mapping cuts to (0: not cut).
struct ColumnSizes {
    int Description[4] = {255, 255, 255, 255};
    int InformationString = 250;
    int Notes = 0;
    // Read from the table's definition; a size that reads 0 gives the defaults above (Notes: not
    // cut).
    static ColumnSizes Of(const jet::Database& station);
};

// Maps one entry. True when it becomes a row (then `row` holds the row's values); `length` gets
// the entry's length either way (the row's length, or the entry's own). A cart whose record could
// not be read raises BelvoraLogSending::CartNotRead: no row is taken from it.
bool MapEntry(const LogEntry& entry, RowContext& context, StationLogRow& row, float& length);

// Fills the columns of the row being added on the Log cursor from the row's values, cutting the
// texts to their columns. QIndex is the caller's.
void FillRow(jet::Recordset& log, const StationLogRow& row, const ColumnSizes& sizes);

// The leading number of a text as decimal text ("0" when it does not start with a number).
QString LeadingNumberText(const QString& text);

} // namespace Belvorav2Rows
