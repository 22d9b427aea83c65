#pragma once
// The item history rows of log entries, found by the entry's reference. The five history tables
// (SongHistory, SongTitleHistory, ArtistHistory, ArtistGroupHistory, LinkHistory) share one row:
// ItemNumber, Scheduled, Category, ExtraInfo, Reference, ReconcileReference, with the indexes
// Main (ItemNumber, Scheduled) and Reference. Each operation works on the history cursor it is
// given and selects the index it needs; one entry can have several rows in a table (an artist
// row per artist of a song), and the operations act on every row of the reference. A reconcile
// reference below 0 leaves ReconcileReference as it is.

#include "app/common/GeneralFunctionsTime.h"
#include "platform/jet/Statement.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace jet {
class Database;
class Recordset;
} // namespace jet

namespace Sonavel_LogFiles {

// Reports a history row of the item that could not be stored in the table (not as a box).
void ReportUnsavedHistoryRow(const QString& table, int32_t itemNumber, int32_t error);

// Adds the row unless the item already has a row at that time (True then, nothing changed).
// False for no cursor, item 0 or day 0, or a row that could not be saved (reported).
bool UpdateHistoryEntry(jet::Recordset* history, const GeneralFunctions::DateTimePair& scheduled, int32_t itemNumber,
                        int32_t reference, int32_t category, int32_t extraInfo, int32_t reconcileReference);

// Moves every row of the reference to the time (and stamps the reconcile reference when it is 0
// or more). True when no step failed (no row counts as success); failures are not reported.
bool SetHistoryTimeByReference(jet::Recordset* history, int32_t reference,
                               const GeneralFunctions::DateTimePair& scheduled, int32_t reconcileReference);

// Deletes every row of the reference; True. Failures reach the caller.
bool DeleteHistoryByReference(jet::Recordset* history, int32_t reference);

// True when the reference's first row carries the reconcile reference; otherwise deletes the
// reference's rows and returns False (also False for no cursor, reference 0, reconcile reference
// 0 or no row).
bool RemoveUnplayedHistory(jet::Recordset* history, int32_t reference, int32_t reconcileReference);

// Moves the reference's rows when there are any, else adds a row (added = True).
bool SaveHistoryByReference(jet::Recordset* history, const GeneralFunctions::DateTimePair& scheduled,
                            int32_t itemNumber, int32_t reference, int32_t category, int32_t extraInfo,
                            int32_t reconcileReference, bool& added);

// The rows UpdateHistoryEntry adds, for a caller that knows the item has no row at that time: many
// rows of one table (of the five's layout) through a statement prepared once, with the columns
// and values the cursor stores and failures reported as it reports them.
class HistoryRowAdder {
public:
    HistoryRowAdder(jet::Database& db, const QString& table);
    bool Add(const GeneralFunctions::DateTimePair& scheduled, int32_t itemNumber, int32_t reference, int32_t category,
             int32_t extraInfo);

private:
    QString m_table;
    jet::Statement m_insert;
};

// SetHistoryTimeByReference for many references of one table, with statements prepared once:
// the same rows, in the same order, each moved or failing on its own as the cursor moves them.
// The reconcile reference is left as it is.
class HistoryTimeSetter {
public:
    HistoryTimeSetter(jet::Database& db, const QString& table);
    bool Set(int32_t reference, const GeneralFunctions::DateTimePair& scheduled);

private:
    jet::Statement m_rows;
    jet::Statement m_holds;
    jet::Statement m_move;
    std::vector<qint64> m_rowids;
};

} // namespace Sonavel_LogFiles
