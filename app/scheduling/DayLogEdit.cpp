// The edits of a day's scheduled log (see DayLogEdit.h).

#include "app/scheduling/DayLogEdit.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/scheduling/DayLogCommit.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/DayLogJournal.h"
#include "app/scheduling/EntryHistoryRows.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_FNReferences.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace Sonavel_LogFiles {

namespace {

constexpr int32_t kEntryCart = 2;
// A threshold and not an exact value: a mark of 7 leaves the hour editable, 8 and above closes it.
// LockedRows and reconciledAt share it, so the rows shown as locked and the edits refused follow
// the same limit.
constexpr int32_t kReconciledMark = 8;

} // namespace

std::vector<bool> LockedRows(int32_t day, const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks)
{
    std::vector<bool> locked(entries.size(), false);
    // Hour Starts are locked whatever the state of their hour; the blocks below can only add
    // locks.
    for (size_t i = 0; i < entries.size(); ++i)
        locked[i] = entries[i].Kind == kEntryHourStart;
    for (const HourBlock& block : blocks) {
        const double seconds = double(block.Hour.seconds);
        // Written as a negated range so that a NaN is skipped too. Such a block has no hour to
        // look up, and its rows keep the marks they have.
        if (!(seconds >= 0 && seconds < 86400))
            continue;
        // The division truncates to the hour number: 50400 seconds give hour 14, and 86399 still
        // give 23.
        if (Sonavel_FN::GetScheduleHistoryMark(day, int16_t(seconds / 3600)) < kReconciledMark)
            continue;
        // End is one past the block's last row. The second bound keeps the loop inside the marks
        // if the blocks were indexed from a longer list.
        for (size_t i = block.First; i < block.End && i < locked.size(); ++i)
            locked[i] = true;
    }
    return locked;
}

std::optional<LogEntry> BuildDropEntry(const DropItem& item)
{
    clsSVDatabase* db = ProgramDatabase();
    if (!db || !db->tbSongs || !db->tbLinks)
        return std::nullopt;
    // Worked on as a copy, because an audio reference that belongs to a card is turned into that
    // song or link and then takes the same path as a dropped item number.
    DropItem dropped = item;
    if (dropped.What == DropItem::Kind::AudioReference) {
        bool isSong = false;
        const int32_t number = FindHDItemInDatabase(*db, dropped.AudioReference, isSong);
        if (number >= 1) {
            dropped.What = isSong ? DropItem::Kind::Song : DropItem::Kind::Link;
            dropped.Number = number;
        } else {
            // No card carries the reference, so it becomes a cart. The length is a refinement
            // only: a blank reference, no playout system, no readable audio or no audio item
            // leaves it at its default and the cart is still returned.
            LogEntry entry;
            entry.Kind = kEntryCart;
            entry.Text.Set(dropped.AudioReference);
            const auto& playout = State().PrimaryPlayoutSystem;
            if (!dropped.AudioReference.trimmed().isEmpty() && playout &&
                (State().PrimaryAudioFlags & afReadableAudio) != 0) {
                const std::shared_ptr<clsHardDiskItem> audio =
                    playout->GetHardDiskItem(dropped.AudioReference, hitNonSpecific, false);
                if (audio)
                    entry.Length = audio->Extro;
            }
            return entry;
        }
    }
    // Tested after the audio reference was resolved, so it concerns song and link numbers that
    // came with the drop itself.
    if (dropped.Number <= 0)
        return std::nullopt;
    const bool song = dropped.What == DropItem::Kind::Song;
    jet::Recordset& cards = song ? *db->tbSongs : *db->tbLinks;
    // FillLogEntryFromCard reads the card the cursor stands on, so the seek and its NoMatch test
    // must come first.
    cards.Seek(QStringLiteral("="), {dropped.Number});
    if (cards.NoMatch())
        return std::nullopt;
    LogEntry entry;
    entry.Kind = song ? kEntrySong : kEntryLink;
    FillLogEntryFromCard(entry, &cards);
    return entry;
}

namespace {

// The history windows an edit redisplays: (kind, number) as RefreshItemHistoryWindows takes them.
using HistoryWindows = std::vector<std::pair<int32_t, int32_t>>;

// Open cursors for one edit: the five history tables (by HistoryTable) and private cursors on the
// cards, so that the open database's own cursors keep their positions.
struct EditCursors {
    // Indexed by the HistoryTable value; the constructor and Cursors() fill their arrays in the
    // same order.
    std::array<jet::RecordsetPtr, kHistoryTableCount> history;
    jet::RecordsetPtr songs, artists;

    explicit EditCursors(clsSVDatabase& db)
    {
        // Each cursor is set to the Main index because Seek searches by the current index.
        for (size_t t = 0; t < kHistoryTableCount; ++t) {
            history[t] = db.SVDatabase->OpenTable(QString::fromLatin1(HistoryTableName(HistoryTable(t))));
            history[t]->SetIndex(QStringLiteral("Main"));
        }
        songs = db.tbSongs->Clone();
        songs->SetIndex(QStringLiteral("Main"));
        artists = db.tbArtists->Clone();
        artists->SetIndex(QStringLiteral("Main"));
    }
    // Runs while an error of the edit may be unwinding, so closing must not throw: a second
    // exception leaving a destructor then would end the program.
    ~EditCursors()
    {
        for (jet::RecordsetPtr& cursor : history)
            closeQuietly(cursor);
        closeQuietly(songs);
        closeQuietly(artists);
    }
    EditCursors(const EditCursors&) = delete;
    EditCursors& operator=(const EditCursors&) = delete;

    HistoryTableCursors Cursors() const
    {
        // The pointers are borrowed and stay valid only as long as this object lives.
        HistoryTableCursors cursors{};
        for (size_t t = 0; t < kHistoryTableCount; ++t)
            cursors[t] = history[t].get();
        return cursors;
    }

    static void closeQuietly(jet::RecordsetPtr& cursor)
    {
        if (!cursor)
            return;
        try {
            cursor->Close();
        } catch (const vbrt::VbError&) {
            // This may also clear the description of an edit's error that is on its way out;
            // reported() then puts the standard text for the number in its place.
            vbrt::Err().Clear();
        }
        cursor.reset();
    }
};

// The item of a song or link entry as a whole number; 0 for any other entry or number.
int32_t itemOf(const LogEntry& e)
{
    // The range is tested before rounding so that the conversion cannot overflow, and the negated
    // comparison also turns a NaN into 0.
    if ((e.Kind != kEntrySong && e.Kind != kEntryLink) || !(e.Number > 0) ||
        e.Number > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(std::lround(e.Number));
}

// The history windows of an entry's item: a link's, or a song's with its title and artists.
void noteWindows(HistoryWindows& windows, const LogEntry& e, jet::Recordset& songs)
{
    const int32_t item = itemOf(e);
    if (item == 0)
        return;
    // The first number of a pair is the window kind: 4 for a link, 0 for a song, 1 for a title and
    // 2 for an artist.
    if (e.Kind == kEntryLink) {
        windows.emplace_back(4, item);
        return;
    }
    windows.emplace_back(0, item);
    // Title and artists are read from the song's card, so this moves the cursor passed in. A song
    // without a card keeps just its own window.
    songs.Seek(QStringLiteral("="), {item});
    if (songs.NoMatch())
        return;
    const SongHistoryItems items = SongHistoryItemsOf(songs);
    windows.emplace_back(1, items.Title);
    // Artist slots of 0 are skipped: song 120 with artists 7 and 0 gives the pairs 0/120, 1/title
    // and 2/7. Pairs are not checked for repeats, so two swapped songs of one artist note that
    // artist twice.
    for (const int32_t artist : items.Artists)
        if (artist > 0)
            windows.emplace_back(2, artist);
}

// The hour (0 to 23) of the block that holds the entry at `position`, as its Hour Start gives it;
// for an entry before the first Hour Start, the entry's own hour; -1 when none can be read.
int hourAt(const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks, size_t position)
{
    // The entry's own hour is only the starting value; a block that holds the position overrides
    // it, since a row's own Hour may differ from the hour it stands in.
    double seconds = position < entries.size() ? double(entries[position].Hour.seconds) : -1;
    for (const HourBlock& block : blocks)
        if (position >= block.First && position < block.End)
            seconds = double(block.Hour.seconds);
    // Catches a position outside the list, a NaN and values outside the day. 50399 seconds give
    // hour 13, 50400 give 14.
    if (!(seconds >= 0 && seconds < 86400))
        return -1;
    return int(seconds / 3600);
}

bool reconciledAt(int32_t day, const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks,
                  size_t position)
{
    // The mark is read at the time of the call and not taken from the window's locked rows, which
    // may be older. An hour of -1 has no mark to read and counts as not reconciled.
    const int hour = hourAt(entries, blocks, position);
    return hour >= 0 && Sonavel_FN::GetScheduleHistoryMark(day, int16_t(hour)) >= kReconciledMark;
}

bool isFrame(const LogEntry& e)
{
    // Swapping and dragging leave these rows where they are, since they mark out the day and its
    // hours. DeleteLogEntry and InsertLogEntry do not use this test and single out the Hour Start
    // alone.
    return e.Kind == kEntryHourEnd || e.Kind == kEntryHourStart || e.Kind == kEntryStartOfDay;
}

DayLogEditResult refused(const QString& text)
{
    // A refusal shows its box here and keeps Error at 0, which tells it apart from a reported
    // failure.
    ui::MsgBox(text, ui::vbExclamation);
    DayLogEditResult result;
    result.Message = text;
    return result;
}

DayLogEditResult reported(const QString& context, int32_t error)
{
    // A pending error with the same number is left alone because its description says more than
    // the standard text. Otherwise the number is set with that text, so the report has something
    // to show.
    if (vbrt::Err().Number != error)
        vbrt::Err().Set(error, vbrt::StandardErrorText(error));
    GeneralFunctions::ReportError(context, error, false);
    // Cleared once reported, so that later code does not take it for an error of its own.
    vbrt::Err().Clear();
    DayLogEditResult result;
    result.Error = error;
    result.Message = context;
    return result;
}

// The checks every edit makes first: no run active, the Schedule right, a target the window holds
// with rows that are the day's. False (with the result to give back) when the edit stops here.
bool mayEdit(const DayLogEditTarget& target, DayLogEditResult& stop)
{
    if (State().SchedulingRunActive) {
        stop = refused(CurrentActionWaitText());
        return false;
    }
    // The text goes to CheckScheduleRight, so no box is opened here; the result only repeats it
    // for the caller.
    if (!Sonavel_FN::CheckScheduleRight(QString::fromLatin1(kEditRightRefusal))) {
        stop = DayLogEditResult();
        stop.Message = QString::fromLatin1(kEditRightRefusal);
        return false;
    }
    // Blank from here on: the callers return this same object for their own silent stops, such as
    // a position out of range.
    stop = DayLogEditResult();
    clsSVDatabase* db = ProgramDatabase();
    return target.Day > 0 && target.Log && target.Log->IsOpen() && target.Entries && db && db->SVDatabase &&
           db->tbSongs && db->tbArtists && db->tbSVSettings;
}

// One edit of a day: what it does to the staged entries (before the transaction) and to the
// database inside it (history rows), and the hours it retimes.
struct EditSteps {
    // Runs once the day is staged and before the transaction opens, so it works on the entries
    // alone.
    std::function<void(std::vector<LogEntry>&)> Change;
    // Runs inside the transaction on the same staged entries. What it sets there, such as a new
    // entry's reference, goes into the file, and an error it raises undoes the whole edit.
    std::function<void(std::vector<LogEntry>&, EditCursors&, HistoryWindows&)> Rows;
    // Both are the starts of hours, and they are equal when a single hour is retimed.
    GeneralFunctions::DateTimePair RetimeFirst;
    GeneralFunctions::DateTimePair RetimeLast;
};

// Stages the day from the window's open, changes it, and commits the database and the day
// together (see DayLogEdit.h); the window's handle holds the day again afterwards.
DayLogEditResult performEdit(DayLogEditTarget& target, const EditSteps& steps)
{
    // Used without a null test because mayEdit has already checked the database; every caller has
    // to pass through it first.
    clsSVDatabase& db = *ProgramDatabase();
    const int32_t day = target.Day;
    const QString path = GetLogFilePath(day, kLogKind);
    const QString folder = OpenLogFolder();
    // Journals still waiting from earlier commits are settled before this edit begins its own.
    // Their problems go to the debug log and do not stop the edit.
    for (const QString& problem : SettleJournals(folder, CommittedRun(), {}).Problems)
        GeneralFunctions::DebugLog(problem, -1);

    // Journal and staged day are declared outside the try block, so that the failure path below
    // can still abandon them.
    DayLogJournal journal;
    DayLogRewrite rewrite(kLogKind);
    HistoryWindows windows;
    std::vector<LogEntry> before;
    int32_t error = 0;
    QString context;
    {
        // From the journal to the last rename the program takes no input (and shows no box).
        std::optional<SchedulingRunScope> runScope(std::in_place);
        try {
            // The range runs from the first to the last second of one day, so the journal covers
            // that day alone.
            BeginDayLogJournal(journal, folder, JournalKind::Edit, kLogKind, GeneralFunctions::MakeDayTime(day, 0),
                               GeneralFunctions::MakeDayTime(day, 86399));
            DayLogFaults::Reached(DayLogFaults::Point::Journal);
            // StageHeld returns its error instead of raising it, so a day held elsewhere is
            // abandoned and reported right here.
            error = rewrite.StageHeld(day, *target.Log);
            if (error != 0) {
                context = QString::fromLatin1(kEditHeldContext) + path;
                // The run scope ends before the report, because no box may open while it is
                // active.
                runScope.reset();
                AbandonDayLogCommit(journal, rewrite);
                return reported(context, error);
            }
            // Compared only now that the day is staged under its lock. The positions given by the
            // caller index the window's rows and would hit the wrong entries if the file held
            // others.
            if (rewrite.Read(day).Partial || rewrite.Read(day).Entries != *target.Entries) {
                // The rows are not what the file holds: nothing is done.
                runScope.reset();
                AbandonDayLogCommit(journal, rewrite);
                return DayLogEditResult();
            }
            DayLogFaults::Reached(DayLogFaults::Point::Staged);
            std::vector<LogEntry>& entries = rewrite.Entries(day);
            // Kept because Change alters the staged entries in place; the comparison that finds
            // the changed rows needs the old ones.
            before = entries;
            steps.Change(entries);
            jet::Database& engine = *db.SVDatabase;
            {
                // Declared before the transaction and so destroyed after it: on an error the
                // transaction ends first and the cursors are closed afterwards.
                EditCursors cursors(db);
                jet::Transaction transaction(engine);
                // The context is set ahead of each step, so whichever one raises is the one the
                // report names.
                context = QStringLiteral("changing the histories of the Log");
                steps.Rows(entries, cursors, windows);
                context = QStringLiteral("retiming the Log");
                // Comes after Rows, so that a new entry already has its reference and history rows
                // when the times are worked out again. It is handed the staged set, which holds
                // the changed day.
                RetimeDailyLogs(steps.RetimeFirst, steps.RetimeLast, true, true, false, &rewrite);
                context = QStringLiteral("writing the edited Log file : ") + path;
                // The day is written only now that its entries and times are final, and still
                // before the commit, so a full disk can stop the edit while the database can be
                // rolled back.
                PrepareDayLogCommit(journal, rewrite, db.tbSVSettings.get());
                context = QStringLiteral("saving the edit of the Log");
                transaction.Commit();
            }
            DayLogFaults::Reached(DayLogFaults::Point::Committed);
        } catch (const vbrt::VbError& failure) {
            // The pending error keeps its description for the report.
            error = failure.number() != 0 ? failure.number() : int32_t(vbrt::errDeviceIO);
        } catch (const std::exception&) {
            error = vbrt::errDeviceIO;
        }
        // Zero stands for success, which is why an exception carrying number 0 was given
        // errDeviceIO. The block above has ended, so the transaction is closed before the journal
        // is settled backwards.
        if (error != 0) {
            runScope.reset();
            AbandonDayLogCommit(journal, rewrite);
            return reported(context, error);
        }
        DayLogEditResult result;
        // The database is committed at this point, so a day that cannot be put in place is
        // returned as a text and no longer undoes the edit.
        result.Unplaced = FinishDayLogCommit(journal, rewrite);
        runScope.reset();
        if (!result.Unplaced.isEmpty()) {
            // The database holds the edit; the day file follows at the next settling of the journal.
            for (const QString& problem : result.Unplaced)
                ui::MsgBox(problem, ui::vbExclamation);
            result.Message = result.Unplaced.join(QChar(10));
            result.Error = vbrt::errPathFileAccess;
        }
        // Stays false while a change is unplaced, and the callers then name no current row.
        result.Changed = result.Unplaced.isEmpty();
        if (target.Log->IsOpen()) {
            try {
                // Read back through the window's handle, so the result shows what the file holds
                // and not what was staged.
                result.Entries = ReadDayLogEntries(*target.Log).Entries;
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
        result.Blocks = IndexHours(result.Entries);
        result.Locked = LockedRows(day, result.Entries, result.Blocks);
        // The rows from the first that differs to the last that differs.
        size_t first = 0;
        // Finds the common beginning of the old and the new rows.
        while (first < before.size() && first < result.Entries.size() && before[first] == result.Entries[first])
            ++first;
        size_t endOld = before.size();
        size_t endNew = result.Entries.size();
        // Strips the common end without running back into the common beginning. If A A becomes A A
        // A, the first loop stops at 2, this one takes nothing off, and the range is 2 to 3: one
        // changed row.
        while (endOld > first && endNew > first && before[endOld - 1] == result.Entries[endNew - 1]) {
            --endOld;
            --endNew;
        }
        result.FirstChanged = first;
        // Counts in the new rows. If A B becomes A X B with B unchanged, the range is 1 to 2 and
        // covers X alone.
        result.EndChanged = endNew;
        // Done after the commit, so the windows read the histories as they now stand.
        for (const auto& [kind, number] : windows)
            Sonavel_FN::RefreshItemHistoryWindows(kind, number);
        return result;
    }
}

GeneralFunctions::DateTimePair hourStartOf(int32_t day, int hour)
{
    // An hour of -1, one that could not be read, becomes 0, so the retiming begins at the start of
    // the day. Hour 14 gives 50400 seconds.
    return GeneralFunctions::MakeDayTime(day, float(std::max(hour, 0)) * 3600.0f);
}

} // namespace

DayLogEditResult DeleteLogEntry(DayLogEditTarget& target, size_t position)
{
    DayLogEditResult stop;
    if (!mayEdit(target, stop))
        return stop;
    const std::vector<LogEntry>& shown = *target.Entries;
    if (position >= shown.size())
        return stop;
    // Copied, because Change has already erased the entry from the staged rows when Rows needs its
    // reference and item.
    const LogEntry gone = shown[position];
    if (gone.Kind == kEntryHourStart)
        return refused(QString::fromLatin1(kDeleteHourStartRefusal));
    const std::vector<HourBlock> blocks = IndexHours(shown);
    if (reconciledAt(target.Day, shown, blocks, position))
        return refused(QString::fromLatin1(kDeleteReconciledRefusal));
    // Worked out from the rows as shown, while the entry still has its position.
    const int hour = hourAt(shown, blocks, position);

    EditSteps steps;
    steps.Change = [position](std::vector<LogEntry>& entries) {
        entries.erase(entries.begin() + std::ptrdiff_t(position));
    };
    steps.Rows = [gone](std::vector<LogEntry>&, EditCursors& cursors, HistoryWindows& windows) {
        // An entry without a reference, or one that is neither song nor link, has no history rows
        // to remove.
        if (gone.EntryReference == 0 || itemOf(gone) == 0)
            return;
        for (jet::RecordsetPtr& history : cursors.history)
            DeleteHistoryByReference(history.get(), gone.EntryReference);
        noteWindows(windows, gone, *cursors.songs);
    };
    steps.RetimeFirst = steps.RetimeLast = hourStartOf(target.Day, hour);
    DayLogEditResult result = performEdit(target, steps);
    // Deleting the last of ten rows, position 9, leaves rows 0 to 8 and therefore no current row.
    if (result.Changed && position < result.Entries.size())
        result.Current = position;
    return result;
}

DayLogEditResult InsertLogEntry(DayLogEditTarget& target, size_t position, const LogEntry& entry)
{
    DayLogEditResult stop;
    if (!mayEdit(target, stop))
        return stop;
    const std::vector<LogEntry>& shown = *target.Entries;
    // The entry goes in front of an existing row, so a position one past the last row is not
    // accepted either.
    if (position >= shown.size() || entry.Kind == kEntryEmpty)
        return stop;
    const std::vector<HourBlock> blocks = IndexHours(shown);
    if (shown[position].Kind == kEntryHourStart || reconciledAt(target.Day, shown, blocks, position))
        return refused(QString::fromLatin1(kDropReconciledRefusal));
    const int hour = hourAt(shown, blocks, position);

    EditSteps steps;
    steps.Change = [position, entry](std::vector<LogEntry>& entries) {
        LogEntry added = entry;
        // Hour and start time come from the row it pushes down, which puts the entry in that row's
        // hour before the retiming works out the times.
        added.Hour = entries[position].Hour;
        added.StartTime = entries[position].StartTime;
        // Whatever reference the entry came with is dropped; Rows gives it a new one inside the
        // transaction.
        added.EntryReference = 0;
        entries.insert(entries.begin() + std::ptrdiff_t(position), added);
    };
    steps.Rows = [position](std::vector<LogEntry>& entries, EditCursors& cursors, HistoryWindows& windows) {
        LogEntry& added = entries[position];
        added.EntryReference = Sonavel_FN::ReserveEntryReferences(1);
        // A reference of 0 means that none was reserved. Raising rolls everything back, so no
        // entry reaches the log without one.
        if (added.EntryReference == 0)
            vbrt::Raise(vbrt::errDeviceIO);
        // The pending error number is passed on when there is one, since raising 0 would not name
        // a failure.
        if (!WriteEntryHistoryRows(added, cursors.Cursors(), *cursors.songs, *cursors.artists))
            vbrt::Raise(vbrt::Err().Number != 0 ? vbrt::Err().Number : int32_t(vbrt::errDeviceIO));
        noteWindows(windows, added, *cursors.songs);
    };
    steps.RetimeFirst = steps.RetimeLast = hourStartOf(target.Day, hour);
    DayLogEditResult result = performEdit(target, steps);
    if (result.Changed)
        result.Current = position;
    return result;
}

DayLogEditResult SwapLogEntries(DayLogEditTarget& target, size_t first, size_t second)
{
    DayLogEditResult stop;
    if (!mayEdit(target, stop))
        return stop;
    const std::vector<LogEntry>& shown = *target.Entries;
    if (first == second || first >= shown.size() || second >= shown.size())
        return stop;
    if (first > second)
        std::swap(first, second);
    if (isFrame(shown[first]) || isFrame(shown[second]))
        return stop;
    const std::vector<HourBlock> blocks = IndexHours(shown);
    // Both hours have to be open, because each of them loses one entry and gains another.
    if (reconciledAt(target.Day, shown, blocks, first) || reconciledAt(target.Day, shown, blocks, second))
        return refused(QString::fromLatin1(kSwapReconciledRefusal));
    const LogEntry a = shown[first];
    const LogEntry b = shown[second];
    const int firstHour = hourAt(shown, blocks, first);
    const int secondHour = hourAt(shown, blocks, second);

    EditSteps steps;
    steps.Change = [first, second](std::vector<LogEntry>& entries) {
        std::swap(entries[first], entries[second]);
        // The second swap puts the hours back: each row keeps the Hour it had while the entries
        // trade places. An entry going from a 9 o'clock row to a 10 o'clock row takes the Hour of
        // 10.
        std::swap(entries[first].Hour, entries[second].Hour);
    };
    steps.Rows = [a, b](std::vector<LogEntry>&, EditCursors& cursors, HistoryWindows& windows) {
        // No history row is added or removed: the references travel with the entries. Only the
        // windows to redisplay are noted.
        noteWindows(windows, a, *cursors.songs);
        noteWindows(windows, b, *cursors.songs);
    };
    // Every hour between the two is covered as well: entries in hours 9 and 14 retime 9 through
    // 14, whichever was named first.
    steps.RetimeFirst = hourStartOf(target.Day, std::min(firstHour, secondHour));
    steps.RetimeLast = hourStartOf(target.Day, std::max(firstHour, secondHour));
    return performEdit(target, steps);
}

DayLogEditResult MoveLogEntry(DayLogEditTarget& target, size_t from, size_t to)
{
    DayLogEditResult stop;
    if (!mayEdit(target, stop))
        return stop;
    const std::vector<LogEntry>& shown = *target.Entries;
    if (from >= shown.size() || to >= shown.size() || isFrame(shown[from]))
        return stop;
    const std::vector<HourBlock> blocks = IndexHours(shown);
    if (reconciledAt(target.Day, shown, blocks, from))
        return refused(QString::fromLatin1(kDragReconciledRefusal));
    // An Hour Start as the target is refused with the same text as a reconciled hour, while other
    // frame rows are accepted as targets.
    if (shown[to].Kind == kEntryHourStart || reconciledAt(target.Day, shown, blocks, to))
        return refused(QString::fromLatin1(kDropReconciledRefusal));
    const LogEntry moving = shown[from];
    const int fromHour = hourAt(shown, blocks, from);
    const int toHour = hourAt(shown, blocks, to);

    EditSteps steps;
    steps.Change = [from, to](std::vector<LogEntry>& entries) {
        LogEntry moved = entries[from];
        // The Hour is read before the erase, which would shift the target row when it lies below.
        moved.Hour = entries[to].Hour;
        entries.erase(entries.begin() + std::ptrdiff_t(from));
        // The entry ends up at index to in both directions. In A B C D, moving 0 to 2 gives B C A
        // D, and moving 3 to 1 gives A D B C.
        entries.insert(entries.begin() + std::ptrdiff_t(to), moved);
    };
    steps.Rows = [moving](std::vector<LogEntry>&, EditCursors& cursors, HistoryWindows& windows) {
        noteWindows(windows, moving, *cursors.songs);
    };
    // Ordered by hour, because a drag can go up or down the log and the retiming takes its first
    // hour first.
    steps.RetimeFirst = hourStartOf(target.Day, std::min(fromHour, toHour));
    steps.RetimeLast = hourStartOf(target.Day, std::max(fromHour, toHour));
    DayLogEditResult result = performEdit(target, steps);
    if (result.Changed)
        result.Current = to;
    return result;
}

} // namespace Sonavel_LogFiles
