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

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// Whether a row of the reference is another item's (its ItemNumber is not the item's). In the song
// and link histories, where an entry has one row, such a reference is not the item's entry.
bool ReferenceHoldsAnotherItem(jet::Recordset* history, int32_t reference, int32_t itemNumber);

// Moves the reference's rows when there are any, else adds a row (added = True). Given `anothers`
// (a song or link history), the rows are moved only when they are the item's: when a row of the
// reference is another item's, nothing changes, *anothers is set and True is returned (the play
// then needs a reference of its own; the other item's rows stay as they are).
bool SaveHistoryByReference(jet::Recordset* history, const GeneralFunctions::DateTimePair& scheduled,
                            int32_t itemNumber, int32_t reference, int32_t category, int32_t extraInfo,
                            int32_t reconcileReference, bool& added, bool* anothers = nullptr);

// What a run's adders wrote into the five history tables (in the order SongHistory,
// SongTitleHistory, ArtistHistory, ArtistGroupHistory, LinkHistory), for the retime after it: by
// reference the time its rows were given (a reference given different times is not known), and
// by table and block of kBlock references the rows written and the sum of their references, and
// whether a row was refused.
class WrittenPlays {
public:
    static constexpr qint64 kBlock = 64;
    static int32_t BlockOf(int32_t reference) { return int32_t(qint64(reference) >> 6); }
    struct Block {
        qint64 rows = 0;
        qint64 referenceSum = 0;
    };
    struct Table {
        std::unordered_map<int32_t, Block> blocks;
        bool refused = false;
    };
    // Room for the times of as many entries (the run's slots), so that a year's are not grown
    // by doubling.
    void Reserve(size_t entries) { m_times.reserve(entries); }
    void Note(size_t table, int32_t reference, double scheduled);
    void Refused(size_t table) { m_tables[table].refused = true; }
    const Table& TableOf(size_t table) const { return m_tables[table]; }
    // The time the reference's rows were given, if one.
    std::optional<double> TimeOf(int32_t reference) const;

private:
    // In 12 bytes (a year's run holds one a song or link it places): the time's value is kept
    // unaligned.
    struct Time {
        int32_t reference = 0;
        std::array<int32_t, 2> when{};
        Time() = default;
        Time(int32_t ref, double scheduled) : reference(ref) { std::memcpy(when.data(), &scheduled, sizeof scheduled); }
        double Scheduled() const
        {
            double scheduled = 0;
            std::memcpy(&scheduled, when.data(), sizeof scheduled);
            return scheduled;
        }
    };
    static_assert(sizeof(Time) == 12);
    std::array<Table, 5> m_tables;
    mutable std::vector<Time> m_times;
    mutable bool m_sorted = true;
};

// The rows UpdateHistoryEntry adds, for a caller that knows the item has no row at that time: many
// rows of one table (of the five's layout), with the columns and values the cursor stores and
// failures reported as it reports them. The rows are kept and written in bulk, in the order they
// were added: kBulkRows at a time by one statement prepared once, the rest by Flush one by one.
// The rows of a bulk statement that fails (which then wrote none) are written one by one, each
// failure reported on its own. The table does not hold the kept rows until they are written; a
// rowid the engine gives them is the one each would have had written at once.
class HistoryRowAdder {
public:
    static constexpr size_t kBulkRows = 64;

    // written (when given) is told of every row, as table number writtenTable.
    HistoryRowAdder(jet::Database& db, const QString& table, WrittenPlays* written = nullptr, size_t writtenTable = 0);
    // Keeps the row; false (nothing kept) for one without an item or a day.
    bool Add(const GeneralFunctions::DateTimePair& scheduled, int32_t itemNumber, int32_t reference, int32_t category,
             int32_t extraInfo);
    // Writes every row kept. A destroyed adder drops the rows it still keeps (a failed run's).
    void Flush();
    size_t Kept() const { return m_rows.size(); }

private:
    struct Row {
        double Scheduled = 0;
        int32_t ItemNumber = 0;
        int32_t Reference = 0;
        int32_t Category = 0;
        int32_t ExtraInfo = 0;
    };
    void writeBulk();
    void writeOne(const Row& row);

    QString m_table;
    jet::Database& m_db;
    WrittenPlays* m_written = nullptr;
    size_t m_writtenTable = 0;
    jet::Statement m_insert;
    jet::Statement m_bulk;
    std::vector<Row> m_rows;
};

// SetHistoryTimeByReference for many references of one table, with statements prepared once:
// the same rows, in the same order, each moved or failing on its own as the cursor moves them.
// The reconcile reference is left as it is.
//
// References that follow one another (as a retime's do) are answered from a run of rows of the
// Reference index read in one go and held, with the times the setter itself gives them; nothing
// else may write the table while the setter lives. A reference the held rows cannot answer
// exactly (before them, past them, or among references stored as other than whole numbers) is
// read by the statements; a setter whose held runs serve too few references stops holding any.
class HistoryTimeSetter {
public:
    HistoryTimeSetter(jet::Database& db, const QString& table);
    // mayMove (when given) is asked before the first row would be written: false leaves every
    // row as it is (True is returned).
    bool Set(int32_t reference, const GeneralFunctions::DateTimePair& scheduled,
             const std::function<bool()>& mayMove = {});

    // Whether a row of the reference is another item's than itemNumber (any row, for 0), as
    // ReferenceHoldsAnotherItem tells; a table that cannot be read holds none.
    bool HoldsAnother(int32_t reference, int32_t itemNumber);

    // Takes the times of a run's rows from what its adders wrote (table number writtenTable of
    // it, which must outlive the setter) where the table stores the times as real numbers, the
    // database has no triggers but the layer's counting ones, and a block of references holds
    // exactly the rows the adders wrote there: a reference of such a block whose rows hold the
    // time already is then not read. Every other reference's rows are read.
    void Know(const WrittenPlays& written, size_t writtenTable);

    // False: every reference is read by the statements (the tests compare both ways).
    bool HoldRows = true;

    // The writes the setter has made to the table.
    size_t Writes() const { return m_writes; }

private:
    struct HeldRow {
        qint64 rowid = 0;
        qint64 reference = 0;
        bool real = false; // the time is stored as a real number
        double scheduled = 0;
    };
    enum class Held { Answered, NotHeld };
    bool holdsWritten(int32_t reference, double when) const;
    Held setFromHeld(int32_t reference, double when, bool& ok, const std::function<bool()>& mayMove);
    bool loadHeld(int32_t reference);
    bool move(qint64 rowid, double when);

    jet::Statement m_rows;
    jet::Statement m_holds;
    jet::Statement m_move;
    jet::Statement m_load;
    jet::Statement m_loadWithin; // m_load's rows below a reference
    jet::Statement m_another;
    std::vector<qint64> m_rowids;
    std::vector<size_t> m_heldTaken;
    // The rows of the Reference index from m_heldFrom on (below m_heldBelow, past which nothing
    // is held), all of whole-number references; m_heldToEnd when they reach the end of the index
    // or m_heldBelow.
    std::vector<HeldRow> m_held;
    bool m_heldValid = false;
    bool m_heldToEnd = false;
    qint64 m_heldFrom = 0;
    qint64 m_heldBelow = 0;
    int m_loads = 0;   // held runs read
    int m_answers = 0; // references they answered
    jet::Database& m_db;
    QString m_table;
    const WrittenPlays* m_written = nullptr;
    std::unordered_set<int32_t> m_writtenBlocks; // the blocks that hold only the run's rows
    std::unordered_set<int32_t> m_setSince;      // references set by the statements since Know
    size_t m_writes = 0;
};

} // namespace Sonavel_LogFiles
