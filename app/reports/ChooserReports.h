#pragma once
// What three of the chooser's reports read, as plain rows for the results window to show: the
// times a song or link was tested for a slot and refused (from the day tested-item files), the
// items the scheduler keeps testing without placing them (one query on the decks), and the
// assignment grid in force on each day of a range with, on request, the clock of each hour.
// Nothing here touches a widget, so each reader is tested on a station of its own.

#include <QString>

#include <cstdint>
#include <vector>

namespace ChooserReports {

// ---- Tested items ------------------------------------------------------------------------------

// One broken rule or guide of one refused candidate.
struct TestedItemRow {
    int32_t Day = 0;
    int32_t Record = 0; // its number in the day's file, from 1
    int16_t List = 0;   // 0 rules, 1 guides
    int16_t Entry = 0;  // 1 to 32
    float SlotSeconds = 0;
    int32_t ItemNumber = 0;
    QString Title;
    QString Reason; // "Rule: <name>" or "Guide: <name>"
    QString Information1;
    QString Information2;

    // "f<day>-<record>-<list>-<entry>", unique in a report.
    QString Key() const;
};

struct TestedItemsResult {
    std::vector<TestedItemRow> Rows;
    // Days whose tested-item file could not be opened or read; what was read of them is listed.
    std::vector<int32_t> UnreadDays;
};

// The rows of the days startDay to endDay for links (kind 3) or songs (kind 7); itemNumber 0
// lists every item, a number above 0 only that one, a negative number none. Rows come in file
// order: day, record, rules before guides, entry.
TestedItemsResult CollectTestedItems(int32_t startDay, int32_t endDay, bool links, int32_t itemNumber);

// The slot time as decimal text, with a fraction only when it has one (3600, 3723.5).
QString SecondsValueText(float seconds);

// ---- Items not scheduling ----------------------------------------------------------------------

struct ItemNotSchedulingRow {
    int32_t ItemNumber = 0;
    QString Title;
    QString Artist;   // songs only
    QString Category; // "<unknown>" when the category has no name
    int32_t TimesTested = 0;

    // "s<number>" for a song, "l<number>" for a link.
    QString Key(bool links) const;
};

// The songs (or links) whose deck row counts more than 0 tests since they were last scheduled;
// category 0 or less means every category, else only that category (or every other one when
// exclude is set; items without a category are then left out too). Links in title order, songs
// by category number, title and artist.
std::vector<ItemNotSchedulingRow> CollectItemsNotScheduling(bool links, int32_t category, bool exclude);

// ---- Assignment grid usage ---------------------------------------------------------------------

struct AssignmentGridRow {
    int32_t Day = 0;
    int16_t Hour = -1; // -1 on a day row
    QString Reference; // day row: the grid's; hour row: the clock's
    QString Name;      // day row: the grid's description, " - Week " and the week; hour row: the clock's name
    // Day row only: whether a grid is in force on the day.
    bool HasGrid = false;
};

// A day row for each day startDay to endDay and, when hours is set, an hour row for each hour:
// from startSeconds' hour on the first day, to endSeconds' hour on the last, 0 to 23 between.
// A day without a grid shows an empty reference, description and week, and no clocks.
std::vector<AssignmentGridRow> CollectAssignmentGrids(int32_t startDay, float startSeconds, int32_t endDay,
                                                      float endSeconds, bool hours);

} // namespace ChooserReports
