#pragma once
// The machinery every import of songs or links shares: one run over the open database in which
// each row (or block) is written in a savepoint of its own and the rows are committed in groups.
//
//     ImportRun run(db, ImportItemKind::Songs, "Importing songs...", fileSize);
//     if (!run.Start()) return run.TakeResult();         // refused: another action is running
//     for each row:
//         run.Progress(bytesRead);
//         if (run.Row(where, [&] { ...writes...; return ImportedItem{number, category, added, title}; })
//             == ImportRowOutcome::Stopped) break;
//     run.Finish();
//     ImportResult result = run.TakeResult();
//
// - A row whose write the engine refuses (a key it would repeat, a value it will not take, a
//   trigger that raises) is rolled back alone, listed in the problems by its name, not counted,
//   not placed in a deck and given no activity entry.
// - Every kGroupSize rows the open group is committed: its items are placed in their category's
//   deck first (in the order they were written, each drawn as AddSongToDeck / AddLinkToDeck draws
//   it, through clsSVDatabase::BulkDeckPlacement), then committed, then its activity entries go to
//   the directory in one batch.
// - A failure that is no row's own (a failed commit, a full disk, a lost lock, an I/O error, a
//   closed database) stops the import: the open group is rolled back and the result says up to
//   which row the items are stored and that the rest is not.
// - Counts, activity entries and the change stamp cover only what was committed; Finish stamps
//   Songs.LastUpdated (links: Links.LastUpdated) once when anything was stored.
// - While the run lives it holds the program's run flag (SchedulingRunScope: other writers refuse,
//   the user's input is dropped) and shows its own progress window; Progress lets the waiting
//   events run at most every 100 ms, so cart players on air stay fed.

#include "app/common/ProblemList.h"
#include "app/common/Sonavel_FNHistory.h"
#include "platform/jet/Database.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class clsSVDatabase;
class progress;
class SchedulingRunScope;

enum class ImportItemKind { Songs, Links };

// The value of "OrigCat" + code in a category mapping string: the key spelled with the code's
// own letter case first, so that codes differing only in case keep their own rows; when none is
// spelled so, the first key that matches without regard to case. Empty when there is none.
QString CategoryMappingOf(const QString& mappings, const QString& code);

// What an import hands back.
struct ImportResult {
    int32_t Added = 0;   // new items committed
    int32_t Updated = 0; // existing items rewritten and committed
    ProblemList Problems;
    bool Refused = false; // not started: another action was running; nothing was written
    bool Stopped = false; // a failure that was no row's own stopped the import
    // When stopped: the failure, what is stored (up to which row) and that the rest is not.
    QString StoppedText;
    // The name of the last row whose group was committed; empty when none was.
    QString StoredUpTo;
};

// One item a row wrote.
struct ImportedItem {
    int32_t ItemNumber = 0;
    int32_t Category = 0; // the deck it goes into
    bool Added = true;    // false: an existing item was rewritten
    QString Title;        // for the activity entry
};

enum class ImportRowOutcome {
    Stored,  // written (committed with its group)
    Skipped, // the row wrote no item (its other writes, if any, are kept)
    Refused, // the engine refused the row: rolled back alone and listed
    Stopped, // a failure that was no row's own: the open group is rolled back; stop reading
};

class ImportRun {
public:
    static constexpr int32_t kGroupSize = 500;
    static constexpr int kEventsEveryMs = 100;

    // total: the end of the range that Progress counts in (bytes of a file, rows of a sheet).
    ImportRun(clsSVDatabase& database, ImportItemKind kind, const QString& caption, int64_t total);
    // Rolls back a group that is still open and puts the window and the run flag away.
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // While a scheduling run (or another action holding the run flag) is active, shows "You must
    // wait until the current action has finished" and answers false: nothing is written. Otherwise
    // takes the run flag, shows the progress window, opens the first group and answers true.
    bool Start();

    // Writes one row or block, named by `where` in every list line about it ("sheet Songs, row
    // 12"). `write` does the row's writes through the database (engine failures raised as the
    // engine raises them) and returns the item it stored, or nothing when it stored none.
    ImportRowOutcome Row(const QString& where, const std::function<std::optional<ImportedItem>()>& write);

    // Commits the open group now (a workbook does so before it offers its next table); the next
    // group begins with the next row, so no write lock is held in between. False when the import
    // has stopped.
    bool CommitGroup();

    // Commits the last group, stamps the change when anything was stored, puts the window and the
    // run flag away. False when the import stopped (now or before).
    bool Finish();

    // The position within total; lets the waiting events run when 100 ms have passed since last.
    void Progress(int64_t position);

    // Problems a row found that are not the engine's (a cell that cannot be converted, a block
    // without a title ...), listed in the order they were found.
    ProblemList& Problems() { return m_result.Problems; }
    bool IsStopped() const { return m_result.Stopped; }
    const ImportResult& Result() const { return m_result; }
    ImportResult TakeResult() { return std::move(m_result); }

    // Whether the engine error is a row's own (the row is refused, the import goes on) rather than
    // a failure of the database as a whole (the import stops).
    static bool IsRowFailure(int32_t errorNumber);

private:
    void beginGroup();
    bool commitGroup();
    void stop(const QString& during, int32_t number, const QString& description);
    void rollbackGroup();
    void collectDeckReports();
    void close();

    clsSVDatabase& m_db;
    ImportItemKind m_kind;
    QString m_caption;
    int64_t m_total = 0;
    bool m_started = false;
    bool m_closed = false;
    // The open group's transaction, and the database it is on (kept for the transaction's end).
    jet::DatabasePtr m_groupDatabase;
    std::optional<jet::Transaction> m_group;
    int32_t m_rowsInGroup = 0;
    QString m_lastRowName;
    std::vector<ImportedItem> m_groupItems;
    std::unique_ptr<SchedulingRunScope> m_runFlag;
    std::unique_ptr<progress> m_window;
    QElapsedTimer m_sinceEvents;
    ImportResult m_result;
};
