#pragma once
// The edits of one day's scheduled log that the schedule viewer makes by menu and by drag and
// drop: deleting an entry, inserting one in front of a row, swapping two entries and moving one
// to another row. The window shows the day and holds its LOG open (read-write, under the shared
// lock, so that no other writer gets in); it hands that handle and the entries its rows show to
// one of the four calls below and takes back the new day.
//
// Every edit goes the way a scheduling run goes (DayLogCommit.h): the day is staged from the
// window's own open (its lock converted to exclusive on that same open, so nothing slips in
// between), its entries are changed, the staged set is retimed with its history rows, the history
// rows of the entries that leave or join the log are removed or written, the database commits,
// and the new day file is renamed into place over the old one. No copy of the log is made beside
// it under another kind, and the log is never moved away or deleted first: until the rename the
// old file is the day's log, byte for byte.
//
// Before anything changes, each edit checks, in this order and with the one box each:
//   - a scheduling run is active: "You must wait until the current action has finished";
//   - the logged-in user lacks the Schedule right:
//     "You do not have the correct Access Rights to edit the Scheduled Log";
//   - the rows named are no longer what the file holds (positions out of range, a file changed
//     underneath): nothing is done and nothing is shown (Changed false, Error 0);
//   - an entry the edit may not touch (see each call) refuses with that call's text;
//   - an hour that an entry leaves or joins is reconciled (status digit 8 or more in the schedule
//     history) at the time of the edit: the edit is refused with the texts below;
//   - the day cannot be staged because another window or program holds it: the report
//     "renaming the current logfile to " + the day file's path, with error 70.
// A failure at any later step (writing the new file, the history rows, the database commit, the
// rename) is reported once (GeneralFunctions::ReportError, not quiet) and leaves the log file
// byte for byte, the window's handle (open and shared again), the histories and the schedule
// history as they were.
//
// On success the window's handle is replaced by a shared open of the new file, taken before the
// rename so that no other writer can come between, and the result carries the new entries, their
// hour blocks and the rows' locked marks as they stand after the edit.

#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Sonavel_LogFiles {

// The refusals of the edits (the texts of the boxes).
inline constexpr const char* kEditRightRefusal = "You do not have the correct Access Rights to edit the Scheduled Log";
inline constexpr const char* kDeleteHourStartRefusal =
    "To remove an Hour Start from the log, you must 'Un-Schedule' it";
inline constexpr const char* kDeleteReconciledRefusal =
    "This item cannot be deleted because it is within an hour that has already been 'Reconciled' and therefore "
    "cannot be edited.";
inline constexpr const char* kDropReconciledRefusal =
    "The 'drop' destination is within an hour that has already been 'Reconciled' and therefore cannot be edited.";
inline constexpr const char* kDragReconciledRefusal =
    "The 'dragged' item is from an hour that has already been 'Reconciled' and therefore cannot be edited.";
inline constexpr const char* kSwapReconciledRefusal =
    "These items cannot be swapped because one of them is within an hour that has already been 'Reconciled' and "
    "therefore cannot be edited.";
// The context of the report when the day is held by another window or program.
inline constexpr const char* kEditHeldContext = "renaming the current logfile to ";

// What the window hands in: the day shown, its held LOG and the entries its rows show (row i, from
// 0, shows record i + 1). Positions below are indexes into Entries.
struct DayLogEditTarget {
    int32_t Day = 0;
    // The day's LOG as the window holds it: opened read-write under RecordSharing::Shared. Replaced
    // by the new file's shared open after a successful edit; otherwise left open and shared.
    RecordFile* Log = nullptr;
    const std::vector<LogEntry>* Entries = nullptr;
};

// What an edit gives back.
struct DayLogEditResult {
    // The log was rewritten: Entries, Blocks and Locked hold the day as it now is and the
    // target's Log the new file.
    bool Changed = false;
    // 0, or the error number of the one report that was shown (70 while the day is held elsewhere).
    int32_t Error = 0;
    // The refusal's text or the report's context that was shown; empty when nothing was shown.
    QString Message;
    // The day after the edit (empty when not Changed).
    std::vector<LogEntry> Entries;
    std::vector<HourBlock> Blocks;
    // Per entry: the row is locked (an Hour Start, or in an hour reconciled now).
    std::vector<bool> Locked;
    // The row to make current afterwards (an index into Entries), when there is one.
    std::optional<size_t> Current;
    // The rows whose contents (entry or time) changed: [FirstChanged, EndChanged).
    size_t FirstChanged = 0;
    size_t EndChanged = 0;
    // Changes that the commit could not put in place (they wait for the next open of the station).
    QStringList Unplaced;
};

// Deletes the entry at `position`. An Hour Start refuses with kDeleteHourStartRefusal; an entry of
// a reconciled hour with kDeleteReconciledRefusal. The entry's history rows go from all five
// history tables by its reference; its hour is retimed. Current: the row that now stands at
// `position`, when there is one.
DayLogEditResult DeleteLogEntry(DayLogEditTarget& target, size_t position);

// Inserts `entry` (as BuildDropEntry builds it) in front of the entry at `position`: it takes that
// entry's hour and start time and a new entry reference (reserved inside the edit's transaction),
// gets its history rows (a song: song, title, each artist and each artist's groups; a link: link;
// other kinds none) and its hour is retimed. A target in a reconciled hour, or an Hour Start,
// refuses with kDropReconciledRefusal; an entry of kind 0 does nothing. Current: `position` (the
// new entry).
DayLogEditResult InsertLogEntry(DayLogEditTarget& target, size_t position, const LogEntry& entry);

// Swaps the entries at `first` and `second` (each keeps its reference, so its history rows follow
// it to its new time) and retimes the hours from the first's to the second's. Nothing happens
// (silently) for the same position twice or an Hour End, Hour Start or Start of Day; an entry of a
// reconciled hour refuses with kSwapReconciledRefusal. Current: none.
DayLogEditResult SwapLogEntries(DayLogEditTarget& target, size_t first, size_t second);

// Moves the entry at `from` to `to` (the entries between shift by one towards `from`; moving onto
// itself rewrites it in place) and retimes the hours between the two. Nothing happens (silently)
// for an Hour End, Hour Start or Start of Day at `from`; a dragged entry of a reconciled hour
// refuses with kDragReconciledRefusal, a target in one (or an Hour Start target) with
// kDropReconciledRefusal. The locked marks are computed again (a moved entry may carry an hour's
// start). Current: `to`.
DayLogEditResult MoveLogEntry(DayLogEditTarget& target, size_t from, size_t to);

// What a drop on the log carries, as the viewer has read it from the drag source.
struct DropItem {
    enum class Kind { Song, Link, AudioReference };
    Kind What = Kind::Song;
    int32_t Number = 0;     // Song, Link: the item number
    QString AudioReference; // AudioReference: the dropped audio reference
};

// The entry a drop inserts: a song (kind 7) or link (kind 3) filled from its card
// (FillLogEntryFromCard); an audio reference that a song (else a link) carries counts as that
// item; any other audio reference is a cart (kind 2) with that reference and, when the primary
// playout system can read its audio item, its extro (ending type 0). Start time, hour and entry
// reference are left for InsertLogEntry. nullopt (nothing shown) for a song or link that no longer
// exists, a number of 0 or less, or no open database.
std::optional<LogEntry> BuildDropEntry(const DropItem& item);

// The locked marks of a day's rows as the edits count them: an Hour Start, or any entry of a block
// whose hour has a schedule-history status of 8 or more on that day.
std::vector<bool> LockedRows(int32_t day, const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks);

} // namespace Sonavel_LogFiles
