#pragma once
// The plays of one item or category as the History window shows them: the reading of a history
// table's date range and of the plays in a range of days, and the aggregation of those plays
// into the calendar grid (a header row, then per week a "Week beginning" row and seven day rows,
// then one empty row), the per-category summary and the three status texts. The window draws
// what this computes; tests drive it without the window.
//
// Rows of the calendar grid are numbered as the window numbers them: row 0 is the header row,
// the first week's header row is row 1. Hour column c (1 to 24) is the hour c - 1.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace jet {
class Database;
}

namespace ItemHistory {

// The history table of a history type (ItemHistoryType code 0 to 6), for the display and for the
// date range alike (the link categories read LinkHistory); empty for any other code.
QString HistoryTable(int32_t type);
// Types 5 and 6: the item number is a category number, 0 or less meaning all categories.
bool IsCategoryType(int32_t type);
// Types 4 and 6 name their summary rows after link categories, the others after song categories.
bool UsesLinkCategories(int32_t type);

// The first and last day that a history table holds a play on.
struct HistoryRange {
    bool HasRows = false;
    int32_t FirstDay = 0;
    int32_t LastDay = 0;
};
// The range of the type's table (rows without a time are left out). Engine failures reach the
// caller; an unknown type gives no rows.
HistoryRange ReadHistoryRange(jet::Database& database, int32_t type);

// One history row: its time (a date value) and category, either of which may be missing.
struct Play {
    std::optional<double> Scheduled;
    std::optional<int32_t> Category;
};
// The plays of the item (a category for the category types; with allCategories every row) from
// 00:00 on startDay up to, not including, 00:00 on the day after endDay, by time. Engine failures
// reach the caller; an unknown type gives no plays.
std::vector<Play> ReadPlays(jet::Database& database, int32_t type, int32_t itemNumber, bool allCategories,
                            int32_t startDay, int32_t endDay);

struct CategoryPlayStats {
    int32_t PlayCount = 0;
    double FirstScheduled = 0; // 0: not set
    double LastScheduled = 0;
};

// A number rounded to two decimals (a half to the even neighbour) in its shortest form with the
// locale's decimal separator: 72, 10.5, 6.67. The value is numerator / denominator (denominator
// above 0), computed exactly.
QString RoundedQuotientText(int64_t numerator, int64_t denominator);

// The average interval between the plays of a span: the hour boundaries and the day boundaries
// from the first play to the last, each divided by one less than the number of plays:
// "240 hours (10 days) ". "n/a" when there are fewer than two plays.
QString AverageIntervalText(double firstScheduled, double lastScheduled, int32_t plays);

class Aggregate {
public:
    // Aggregates the plays (in ascending time, as ReadPlays gives them). today is the day number
    // from which the target row is chosen.
    void Build(const std::vector<Play>& plays, int32_t today);

    // Every row counts, also one without a time.
    int32_t PlayCount() const { return m_playCount; }
    // False when no play has a time: the grid then holds its header row only.
    bool HasTimes() const { return m_timedPlays > 0; }
    double FirstScheduled() const { return m_first; }
    double LastScheduled() const { return m_last; }
    // The Monday of the first play's week and the Sunday of the last play's week.
    int32_t FirstMonday() const { return m_firstMonday; }
    int32_t LastSunday() const { return m_lastSunday; }

    // Rows of the calendar grid including the header row: 8 per week + 2, or 1 without plays.
    int32_t RowCount() const;
    // The row of a day of the grid's span (-1 outside it).
    int32_t RowOfDay(int32_t day) const;
    // The day of a day row, or nothing for the header row, week header rows and the last row.
    std::optional<int32_t> DayOfRow(int32_t row) const;
    // The Monday whose "Week beginning" row this is, or nothing.
    std::optional<int32_t> WeekOfHeaderRow(int32_t row) const;
    // The number of plays in an hour column (1 to 24) of a row; 0 for an empty cell.
    int32_t Cell(int32_t row, int32_t hourColumn) const;
    // The row to select: the first day row on today or later, else the last row; 0 without plays.
    int32_t TargetRow() const { return m_targetRow; }

    // Indexed by category 1 to 32 (entry 0 unused).
    const std::array<CategoryPlayStats, 33>& CategoryStats() const { return m_stats; }

    // The status bar's three texts, each ending in a blank ("n/a" when there is nothing to show).
    QString TimeRangeText() const;
    QString PlayCountText() const;
    QString AverageText() const;
    static QString NoTimeRangeText();
    static QString NoPlayCountText();
    static QString NoAverageText();

    struct SummaryRow {
        int32_t Category = 0;
        QString Name;
        int32_t Plays = 0;
        QString FirstScheduled;
        QString LastScheduled;
        QString AverageInterval;
    };
    // One row per category with plays, in category order; description gives a category's name
    // ("Category " and the number stand in for an empty one).
    std::vector<SummaryRow> Summary(const std::function<QString(int16_t)>& description) const;

private:
    int32_t m_playCount = 0;
    int32_t m_timedPlays = 0;
    double m_first = 0;
    double m_last = 0;
    int32_t m_firstMonday = 0;
    int32_t m_lastSunday = -1;
    int32_t m_targetRow = 0;
    std::array<CategoryPlayStats, 33> m_stats{};
    // Plays per (day - first Monday) * 24 + hour; only cells that hold plays.
    std::unordered_map<int64_t, int32_t> m_cells;
};

// The short date and the time as two-digit hour and minute: "01/03/2024 10:00".
QString ScheduledText(double scheduled);

} // namespace ItemHistory
