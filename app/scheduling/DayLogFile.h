#pragma once
// The day files of LogEntry records: reading a whole day at once with an index of its hours,
// and the one routine that replaces or removes a day file. Every writer that rewrites a day
// (the merge, retiming, the log viewer's edits, un-scheduling) goes through DayLogRewrite:
//
// - Stage(day) opens the day file for this writer alone (an exclusive lock that any other
//   open of the file, shared or exclusive, in this process or another, makes fail), reads it
//   once and holds its lock and its new content (Entries) until the set is committed or
//   discarded. Reads during the operation go through the staged handle, never a second open.
//   A staged day holds its open and lock without a number of the runtime, so a set may stage
//   any number of days (a run of a year or more).
// - Commit() writes each changed day beside its file in LOGS (the day's "TMP" name, created
//   new), syncs it and renames it over the day file; a day staged for removal is deleted under
//   its lock. A day that could not be put in place keeps its old file; its new file, when one
//   was written, stays beside it; the day is listed in Failures() and Commit() returns false.
//   A day file that is not a whole number of records and is rewritten (not removed) is first
//   kept beside as a copy (KeptDamagedName with a fresh id of the commit, listed in Kept()); a
//   day whose copy cannot be written is not put in place.
// - Discard() (and the destructor) drop every staged day, leaving each day file as it was.
//
// A writer that changes the database with the days (a run, an un-scheduling, an edit) takes the
// two phases of a journal (DayLogJournal.h): Prepare() inside its transaction writes each changed
// day beside its file under the journal's staged name and names them all in the journal; after
// the database commit, Commit() renames them into place. Before the commit, Discard() removes the
// staged files again. A day file that is not a whole number of records (cut short by a damaged
// disk or an outside copy) is first kept beside as a copy (KeptDamagedName, DayLogJournal.h), which
// stays after the commit for whoever looks into it (Kept()); a Discard() before the commit removes it.
//
// Stage() first settles any journal of a writer that stopped that names the day, so a day is
// never read while another writer's change of it is half done.

#include "app/scheduling/DayLogJournal.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Sonavel_LogFiles {

// The entries of a day file as read in one go. A file whose length is not a whole number of
// records reads its whole records; Partial says a part record was left.
struct DayLogContents {
    std::vector<LogEntry> Entries;
    bool Partial = false;
};
DayLogContents ReadDayLogEntries(const RecordFile& file);
// Opens the day file shared and reads it; Error is the open's error number (53 when missing).
DayLogContents ReadDayLog(const QString& path, int32_t* error = nullptr);
// The hours that a day file cut inside a record (Partial) has lost: of the hours that `marks`
// (the day's schedule-history digits, hour 0 first) says are scheduled and not yet played (1 to
// 5), each whose Hour Start is not among its whole records, and the hour of its last block, whose
// end went with the cut. None for a whole file.
std::vector<int> HoursLostByCut(const DayLogContents& contents, const std::array<int, 24>& marks);
// The hour of the last block of a day file cut inside a record (Partial), whose end went with the
// cut; -1 for a whole file or one without an Hour Start.
int CutHour(const DayLogContents& contents);

// One hour block of a day: its Hour Start record (0-based index into the entries) and the end
// of the block (the next Hour Start, or the end of the entries).
struct HourBlock {
    GeneralFunctions::DateTimePair Hour;
    size_t First = 0;
    size_t End = 0;
};
// The hour blocks of a day's entries, in file order (blocks out of order stay as the file has
// them). Entries before the first Hour Start belong to no block.
std::vector<HourBlock> IndexHours(const std::vector<LogEntry>& entries);
// The first block whose Hour Start's seconds are hour x 3600; nullptr when none.
const HourBlock* FindHour(const std::vector<HourBlock>& blocks, int hour);

// Writes entries to a record file from record 1 and cuts the file after them.
void WriteDayLogEntries(RecordFile& file, const std::vector<LogEntry>& entries);

class DayLogRewrite {
public:
    explicit DayLogRewrite(QString kind);
    ~DayLogRewrite();
    DayLogRewrite(const DayLogRewrite&) = delete;
    DayLogRewrite& operator=(const DayLogRewrite&) = delete;

    const QString& Kind() const { return m_kind; }

    // Takes the day's lock and reads the day (created empty when missing, as a new day). Returns
    // 0, or the error number of the open: 70 while another open holds the file (or a stopped
    // writer's journal naming the day could not be settled). A day already staged returns 0 at once.
    int32_t Stage(int32_t day);
    // Stages the day from an open the caller holds on the day file (read-write, under the shared
    // lock, as a window that shows the day holds it): its lock is converted to exclusive on that
    // same open, so that no other writer gets in between, and the day is read through it. Returns
    // 0, or 70 while another open (shared or exclusive, in this process or another) holds the file
    // or a stopped writer's journal naming the day could not be settled; `held` is then as it was.
    // Once staged the open belongs to the set (`held` is closed) until the set is committed or
    // discarded; then `held` gets the day back under the shared lock: a day the commit replaced as
    // an open of its new file, taken before the rename (so no other writer gets in there either),
    // any other day as the same open it was. A removed day gives `held` back closed.
    int32_t StageHeld(int32_t day, RecordFile& held);
    bool IsStaged(int32_t day) const;
    // The staged day's path, locked handle, and content as read (Read) and to be written
    // (Entries, which starts as a copy of Read). The day must be staged.
    QString Path(int32_t day) const;
    RecordFile& Handle(int32_t day);
    const DayLogContents& Read(int32_t day) const;
    std::vector<LogEntry>& Entries(int32_t day);
    // Whether the day had a file (with at least one byte) when it was staged.
    bool Existed(int32_t day) const;
    // Marks the day to be removed at the commit (or not).
    void SetRemove(int32_t day, bool remove);
    // Marks the day to be left as it is at the commit (its lock is still held until then).
    void SetUnchanged(int32_t day, bool unchanged);

    // The staged days in ascending order.
    std::vector<int32_t> Days() const;

    // Writes every changed day beside its file under the journal's staged name, flushed, and
    // rewrites the journal naming them (and the days to remove). Returns 0 or an error number; on a
    // failure nothing is in place and the days stay staged.
    int32_t Prepare(DayLogJournal& journal);
    // What the last Prepare() that failed was writing: the day (0 for the journal itself), the
    // file and the bytes it was to hold.
    struct PrepareFailure {
        int32_t Day = 0;
        QString File;
        qint64 Bytes = 0;
    };
    const PrepareFailure& LastPrepareFailure() const { return m_prepareFailure; }
    // The copies of damaged day files that the last Prepare(), or the last commit without one,
    // kept: day -> the copy's file name (in the day file's folder). They stay after the commit.
    const std::map<int32_t, QString>& Kept() const { return m_kept; }
    bool IsPrepared() const { return m_journal != nullptr; }

    // Puts every staged day in place (see above; prepared days by their renames); the set is empty
    // afterwards.
    bool Commit();
    void Discard();

    // The days that the last commit could not put in place, and the new files left beside them.
    const std::vector<int32_t>& Failures() const { return m_failures; }
    // The error number of each failed day, in the order of Failures().
    const std::vector<int32_t>& FailureErrors() const { return m_failureErrors; }
    const std::vector<QString>& LeftBeside() const { return m_leftBeside; }
    // The journal's changes that the last (prepared) commit could not put in place, with their
    // errno values; they stay for the journal's next settling.
    const std::vector<std::pair<JournalChange, int>>& Unplaced() const { return m_unplaced; }
    // The days the last commit replaced or removed.
    const std::vector<int32_t>& Replaced() const { return m_replaced; }

private:
    struct Day;
    Day& day(int32_t day);
    const Day& day(int32_t day) const;
    void dropKeptCopy(int32_t day, const QString& folder);

    QString m_kind;
    std::map<int32_t, std::unique_ptr<Day>> m_days;
    DayLogJournal* m_journal = nullptr;     // while prepared
    std::optional<bool> m_journalsInFolder; // whether the folder held journals at the first stage
    std::vector<int32_t> m_failures;
    std::vector<int32_t> m_failureErrors;
    std::vector<QString> m_leftBeside;
    std::vector<int32_t> m_replaced;
    std::vector<std::pair<JournalChange, int>> m_unplaced;
    PrepareFailure m_prepareFailure;
    std::map<int32_t, QString> m_kept;
};

} // namespace Sonavel_LogFiles
