#include "app/scheduling/Sonavel_LogFilesReconcile.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/EntryHistoryRows.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/RecordFile.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_FNReferences.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"
#include "app/scheduling/Sonavel_LogFilesWalk.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Sonavel_LogFiles {

namespace {

constexpr int32_t kEntryCart = 2;

const QString kReconcileRoutine = QStringLiteral("in Sonavel_LogFiles.ReconcilePlayLogs ");
const QString kRestoreRoutine = QStringLiteral("in Sonavel_LogFiles.RestoreOriginalLogs ");

// A failure that ends a day's work: what was being done, the error number, and whether the
// operation that failed has already reported it.
struct Failure {
    QString context;
    int32_t number = 0;
    bool reported = false;
};

clsSVDatabase* openDatabase()
{
    clsSVDatabase* db = ProgramDatabase();
    return db && db->SVDatabase && db->SVDatabase->IsOpen() ? db : nullptr;
}

// ---- Hour walks -------------------------------------------------------------------------------

// The records of the hour's walk: from its Hour Start up to the next Hour Start of a later hour,
// or the end of the entries. Nothing when the day has no Hour Start of the hour.
struct Walk {
    size_t first = 0;
    size_t end = 0;
};

std::optional<Walk> hourWalk(const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks, int hour)
{
    const HourBlock* block = FindHour(blocks, hour);
    if (!block)
        return std::nullopt;
    Walk walk{block->First, block->First + 1};
    while (walk.end < entries.size() &&
           !(entries[walk.end].Kind == kEntryHourStart && entries[walk.end].Hour.seconds > float(hour) * 3600.0f))
        ++walk.end;
    return walk;
}

// ---- Cursors and cards ----------------------------------------------------------------------------

struct HistoryCursors {
    jet::RecordsetPtr songs, titles, artists, groups, links;

    // Opens the five tables on the index Reference. Raises on failure.
    void Open(jet::Database& db)
    {
        const std::pair<jet::RecordsetPtr*, const char*> tables[] = {
            {&songs, "SongHistory"},         {&titles, "SongTitleHistory"}, {&artists, "ArtistHistory"},
            {&groups, "ArtistGroupHistory"}, {&links, "LinkHistory"},
        };
        for (const auto& [cursor, name] : tables) {
            *cursor = db.OpenTable(QString::fromLatin1(name));
            (*cursor)->SetIndex(QStringLiteral("Reference"));
        }
    }
    void Close()
    {
        for (jet::RecordsetPtr* cursor : {&songs, &titles, &artists, &groups, &links}) {
            if (*cursor) {
                try {
                    (*cursor)->Close();
                } catch (const vbrt::VbError&) {
                }
                cursor->reset();
            }
        }
    }
    ~HistoryCursors() { Close(); }
};

// Private cursors on the song, link and artist cards, so that the open database's own cursors
// keep their positions.
struct Cards {
    jet::RecordsetPtr songs, links, artists;

    // Raises 91 when the open database lacks one of its cursors.
    void Open(const clsSVDatabase& db)
    {
        songs = clone(db.tbSongs);
        links = clone(db.tbLinks);
        artists = clone(db.tbArtists);
    }
    ~Cards()
    {
        for (jet::RecordsetPtr* cursor : {&songs, &links, &artists}) {
            if (*cursor) {
                try {
                    (*cursor)->Close();
                } catch (const vbrt::VbError&) {
                }
            }
        }
    }

private:
    static jet::RecordsetPtr clone(const jet::RecordsetPtr& cursor)
    {
        if (!cursor)
            vbrt::Raise(vbrt::errObjectNotSet);
        jet::RecordsetPtr copy = cursor->Clone();
        copy->SetIndex(QStringLiteral("Main"));
        return copy;
    }
};

// Seeks the card of an item number: a whole number from 1 up (no other number matches a card).
bool seekCard(jet::Recordset& cards, double number)
{
    if (!std::isfinite(number) || number < 1 || number > double(std::numeric_limits<int32_t>::max()) ||
        number != std::floor(number))
        return false;
    cards.Seek(QStringLiteral("="), {QVariant(int32_t(number))});
    return !cards.NoMatch();
}

// A whole-number field of the current card; an empty field (or one that is not a number) is 0.
int32_t numberField(const jet::Recordset& cards, const char* field)
{
    const QVariant value = cards.Value(QString::fromLatin1(field));
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < double(std::numeric_limits<int32_t>::min()) ||
        number > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(number);
}

int16_t shortField(const jet::Recordset& cards, const char* field)
{
    return int16_t(std::clamp<int32_t>(numberField(cards, field), std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

// A start time that can stand in a history row: a real day and seconds within it.
bool usableTime(const GeneralFunctions::DateTimePair& at)
{
    return at.day > 0 && std::isfinite(at.seconds) && at.seconds >= 0.0f && at.seconds < 86400.0f;
}

// ---- Reconciling ----------------------------------------------------------------------------------

// A day file held under its exclusive lock for one day's work: its records as read and as they are
// to be written back in place.
struct LockedDayFile {
    QString path;
    RecordFile file;
    std::vector<LogEntry> read;
    std::vector<LogEntry> entries;
    std::vector<HourBlock> blocks;

    // Opens and reads the file when it has at least one byte. False when there is no such file (or
    // an empty one); raises a Failure when it cannot be locked or read.
    bool Open(const QString& dayPath)
    {
        path = dayPath;
        if (path.isEmpty() || GeneralFunctions::GetFileSize(path) <= 0)
            return false;
        const int32_t error = file.Open(path, LogEntry::kSize, RecordSharing::Exclusive);
        if (error != 0)
            throw Failure{QStringLiteral("opening the Log file : ") + path, error, false};
        try {
            // A part record at the end is left as it is; the whole records before it are used.
            read = ReadDayLogEntries(file).Entries;
        } catch (const vbrt::VbError& failure) {
            throw Failure{QStringLiteral("reading the Log file : ") + path, failure.number(), false};
        }
        entries = read;
        blocks = IndexHours(entries);
        return true;
    }
    // Writes every changed record back to its place.
    void WriteBack()
    {
        if (!file.IsOpen())
            return;
        try {
            bool changed = false;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i] == read[i])
                    continue;
                file.Write(int64_t(i) + 1, entries[i].Encode());
                changed = true;
            }
            if (changed)
                file.Flush();
        } catch (const vbrt::VbError& failure) {
            throw Failure{QStringLiteral("writing the Log file : ") + path, failure.number(), false};
        }
    }
};

// Saves the rows of one played item in one history table: the first call moves the reference's
// rows or adds the first row; once it added, later items of the same table are added as well
// (so that every artist and group of a new play gets its row). The song and link histories
// (`anothers` given) say whether the reference's rows are another item's: nothing is saved then.
class PlayRows {
public:
    PlayRows(jet::Recordset* table, const LogEntry& entry, int32_t reconcile)
        : m_table(table), m_entry(entry), m_reconcile(reconcile)
    {
    }
    // Returns the added answer of the first call.
    bool Save(int32_t item, int32_t extra, bool* anothers = nullptr)
    {
        if (item == 0)
            return false; // an empty item writes no row
        bool added = false;
        bool ok = true;
        if (m_state == State::Unknown) {
            ok = SaveHistoryByReference(m_table, m_entry.StartTime, item, m_entry.EntryReference, m_entry.Category,
                                        extra, m_reconcile, added, anothers);
            if (anothers && *anothers)
                return false; // asked again with a reference of the play's own
            m_state = added ? State::Adding : State::Moved;
        } else if (m_state == State::Adding) {
            added = true;
            ok = UpdateHistoryEntry(m_table, m_entry.StartTime, item, m_entry.EntryReference, m_entry.Category, extra,
                                    m_reconcile);
        }
        if (!ok) {
            // A row that could not be added was reported by the history operation.
            throw Failure{QStringLiteral("saving the play of entry reference ") +
                              QString::number(m_entry.EntryReference) + QStringLiteral(" in the ") + m_table->Name(),
                          vbrt::Err().Number, added};
        }
        return added;
    }

private:
    enum class State { Unknown, Moved, Adding };
    jet::Recordset* m_table;
    const LogEntry& m_entry;
    int32_t m_reconcile;
    State m_state = State::Unknown;
};

class Reconciler {
public:
    Reconciler(clsSVDatabase& db, PlayoutProgressDisplay& progress, const QString& mask)
        : m_db(db), m_progress(progress), m_mask(mask)
    {
    }

    // Opens the cursors and takes the run's reconcile reference.
    void Prepare()
    {
        try {
            m_history.Open(*m_db.SVDatabase);
            m_cards.Open(m_db);
        } catch (const vbrt::VbError& failure) {
            throw Failure{QStringLiteral("opening the history tables"), failure.number(), false};
        }
        m_reconcile = Sonavel_FN::ReserveReconcileReference();
        if (m_reconcile == 0)
            throw Failure{QStringLiteral("taking the reconcile reference"), 0, true};
    }

    void Day(const DayRange& d)
    {
        // The hours that take part, whatever the files hold.
        std::vector<bool> takesPart(24, false);
        bool any = false;
        for (int h = d.first; h <= d.last; ++h) {
            takesPart[size_t(h)] =
                HourSelected(m_mask, d.day, h) && Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) < 8;
            any = any || takesPart[size_t(h)];
        }
        if (!any)
            return; // the day's files are not even opened
        LockedDayFile ply, log;
        const bool havePly = ply.Open(GetLogFilePath(d.day, kPlayLogKind));
        const bool haveLog = log.Open(GetLogFilePath(d.day, kLogKind));
        if (!havePly && !haveLog)
            return;

        // The walks of the hours that take part, in each file.
        auto walks = [&](const LockedDayFile& f, bool have) {
            std::vector<std::optional<Walk>> out(24);
            for (int h = d.first; h <= d.last && have; ++h) {
                if (takesPart[size_t(h)])
                    out[size_t(h)] = hourWalk(f.entries, f.blocks, h);
            }
            return out;
        };
        const std::vector<std::optional<Walk>> plyWalks = walks(ply, havePly);
        const std::vector<std::optional<Walk>> logWalks = walks(log, haveLog);

        // New entry references are taken before the day's transaction, so that a reference written
        // into a play log is never handed out again, whatever becomes of the transaction.
        reserveReferences(ply, plyWalks);

        try {
            jet::Transaction transaction(*m_db.SVDatabase);
            if (havePly)
                playPass(d, ply, plyWalks);
            if (haveLog)
                scheduledPass(d, log, logWalks);
            ply.WriteBack();
            log.WriteBack();
            transaction.Commit();
        } catch (const vbrt::VbError& failure) {
            vbrt::Err().Set(failure);
            throw Failure{QStringLiteral("reconciling the histories of ") + LongDateOfDay(d.day), failure.number(),
                          false};
        }
    }

    int32_t ReconcileReference() const { return m_reconcile; }
    // The play-log records left out as damaged ("path, record n").
    const QStringList& Damaged() const { return m_damaged; }

private:
    void hourProgress(const DayRange& d, int h)
    {
        m_progress.Bar(double(h - d.first) / double(d.last - d.first + 1) * 100.0);
        m_progress.Task(HourTaskText(d.day, h));
    }

    void reserveReferences(const LockedDayFile& ply, const std::vector<std::optional<Walk>>& walks)
    {
        int32_t needed = 0;
        std::vector<bool> counted(ply.entries.size(), false);
        for (const std::optional<Walk>& walk : walks) {
            if (!walk)
                continue;
            for (size_t i = walk->first; i < walk->end; ++i) {
                const LogEntry& e = ply.entries[i];
                if (!counted[i] && (e.Kind == kEntryCart || e.Kind == kEntrySong || e.Kind == kEntryLink) &&
                    (e.EntryReference == 0 || playsUnderAnothersReference(e)))
                    ++needed;
                counted[i] = true;
            }
        }
        m_nextReference = 0;
        m_referencesLeft = 0;
        if (needed == 0)
            return;
        m_nextReference = Sonavel_FN::ReserveEntryReferences(needed);
        if (m_nextReference == 0)
            throw Failure{QStringLiteral("taking new entry references"), 0, true};
        m_referencesLeft = needed;
    }

    // Whether a play's reference has rows of another item in the song or link history: the play
    // is then one without a scheduled row and takes a new reference.
    bool playsUnderAnothersReference(const LogEntry& stored)
    {
        LogEntry e = stored;
        if (!resolvePlay(e))
            return false;
        try {
            return heldByAnother(e);
        } catch (const vbrt::VbError& failure) {
            throw Failure{QStringLiteral("reading the history of entry reference ") + QString::number(e.EntryReference),
                          failure.number(), false};
        }
    }

    // Whether the entry's reference has a song or link history row of another item than the
    // entry's (in the other kind's table every row is another item's).
    bool heldByAnother(const LogEntry& e)
    {
        const bool song = e.Kind == kEntrySong;
        return ReferenceHoldsAnotherItem(song ? m_history.songs.get() : m_history.links.get(), e.EntryReference,
                                         int32_t(e.Number)) ||
               ReferenceHoldsAnotherItem(song ? m_history.links.get() : m_history.songs.get(), e.EntryReference, 0);
    }

    int32_t takeReference()
    {
        if (m_referencesLeft <= 0) {
            // Not expected (every candidate was counted); a reservation inside the day's
            // transaction still keeps the counter right when the day commits.
            const int32_t reference = Sonavel_FN::ReserveEntryReferences(1);
            if (reference == 0)
                throw Failure{QStringLiteral("taking a new entry reference"), 0, true};
            return reference;
        }
        const int32_t reference = m_nextReference;
        m_nextReference = Sonavel_FN::NextReferenceAfter(m_nextReference);
        --m_referencesLeft;
        return reference;
    }

    // Walks the day's hours in order, showing each, and hands every entry of the walked hours to
    // `handle` once (hour blocks out of order can make two walks meet).
    template <typename Handle>
    void walkHours(const DayRange& d, LockedDayFile& file, const std::vector<std::optional<Walk>>& walks,
                   Handle&& handle)
    {
        std::vector<bool> done(file.entries.size(), false);
        for (int h = d.first; h <= d.last; ++h) {
            hourProgress(d, h);
            const std::optional<Walk>& walk = walks[size_t(h)];
            if (!walk)
                continue;
            for (size_t i = walk->first; i < walk->end; ++i) {
                if (done[i])
                    continue;
                done[i] = true;
                handle(file.entries[i], i + 1);
            }
        }
    }

    void playPass(const DayRange& d, LockedDayFile& ply, const std::vector<std::optional<Walk>>& walks)
    {
        walkHours(d, ply, walks, [this, &ply](LogEntry& e, size_t record) { played(e, ply.path, record); });
    }

    // The song or link a play-log entry played, with its card under the card cursor: a cart is
    // looked up by its audio reference and becomes the item's entry. False for any other entry
    // and for an item the station does not know.
    bool resolvePlay(LogEntry& e)
    {
        if (e.Kind == kEntryCart) {
            bool isSong = false;
            const int32_t item = FindHDItemInDatabase(m_db, e.Text.Trimmed(), isSong);
            if (item == 0)
                return false;
            e.Kind = isSong ? kEntrySong : kEntryLink;
            e.Number = item;
        }
        if (e.Kind != kEntrySong && e.Kind != kEntryLink)
            return false;
        if (!(e.Number > 0))
            return false;
        return seekCard(e.Kind == kEntrySong ? *m_cards.songs : *m_cards.links, e.Number);
    }

    // One entry of the play log; changes the entry only when its play was taken into the histories.
    void played(LogEntry& stored, const QString& path, size_t record)
    {
        LogEntry e = stored;
        if (!resolvePlay(e))
            return;
        const bool song = e.Kind == kEntrySong;
        jet::Recordset& cards = song ? *m_cards.songs : *m_cards.links;
        if (!usableTime(e.StartTime) || !std::isfinite(e.Length)) {
            // A play without a time of play (or with a length that is no number) is damaged: it
            // is left out of the histories and named when the run ends.
            m_damaged << path + QStringLiteral(", record ") + QString::number(record);
            return;
        }
        e.Category = shortField(cards, "Category");
        e.Type = shortField(cards, "Type");
        const std::vector<EntryHistoryRow> items =
            song ? EntryHistoryRows(false, int32_t(e.Number), SongHistoryItemsOf(cards),
                                    [this](int32_t artist) { return ArtistGroupsOf(*m_cards.artists, artist); })
                 : std::vector<EntryHistoryRow>();
        if (e.EntryReference == 0)
            e.EntryReference = takeReference();
        const int32_t number = int32_t(e.Number);

        PlayRows main(song ? m_history.songs.get() : m_history.links.get(), e, m_reconcile);
        bool anothers =
            ReferenceHoldsAnotherItem(song ? m_history.links.get() : m_history.songs.get(), e.EntryReference, 0);
        bool added = anothers ? false : main.Save(number, 0, &anothers);
        if (anothers) {
            // The reference's rows are another item's play: they stay, and this play is one
            // without a scheduled row, under a reference of its own.
            e.EntryReference = takeReference();
            added = main.Save(number, 0, &anothers);
        }
        if (added)
            e.ReconcileFlags |= kReconcileUnscheduledPlay;
        else
            e.ReconcileFlags &= ~kReconcileUnscheduledPlay;
        stored = e;
        if (!song)
            return;
        PlayRows titles(m_history.titles.get(), e, m_reconcile);
        PlayRows artists(m_history.artists.get(), e, m_reconcile);
        PlayRows groups(m_history.groups.get(), e, m_reconcile);
        PlayRows* const rowsOf[] = {nullptr, &titles, &artists, &groups, nullptr};
        for (const EntryHistoryRow& row : items)
            if (PlayRows* const rows = rowsOf[size_t(row.Table)])
                rows->Save(row.Item, row.ExtraInfo);
    }

    void scheduledPass(const DayRange& d, LockedDayFile& log, const std::vector<std::optional<Walk>>& walks)
    {
        walkHours(d, log, walks, [this](LogEntry& e, size_t) {
            if ((e.Kind != kEntrySong && e.Kind != kEntryLink) || !(e.Number > 0) || e.EntryReference <= 0)
                return;
            const bool song = e.Kind == kEntrySong;
            const bool playedThisRun = RemoveUnplayedHistory(song ? m_history.songs.get() : m_history.links.get(),
                                                             e.EntryReference, m_reconcile);
            if (playedThisRun)
                e.ReconcileFlags &= ~kReconcileNotPlayed;
            else
                e.ReconcileFlags |= kReconcileNotPlayed;
            if (song) {
                for (jet::Recordset* table : {m_history.titles.get(), m_history.artists.get(), m_history.groups.get()})
                    RemoveUnplayedHistory(table, e.EntryReference, m_reconcile);
            }
        });
    }

    clsSVDatabase& m_db;
    PlayoutProgressDisplay& m_progress;
    const QString& m_mask;
    HistoryCursors m_history;
    Cards m_cards;
    int32_t m_reconcile = 0;
    int32_t m_nextReference = 0;
    int32_t m_referencesLeft = 0;
    QStringList m_damaged;
};

// ---- Restoring ------------------------------------------------------------------------------------

class Restorer {
public:
    explicit Restorer(clsSVDatabase& db) : m_db(db) {}

    void Prepare()
    {
        m_history.Open(*m_db.SVDatabase);
        m_cards.Open(m_db);
    }

    // Puts the hour's history rows back to the schedule's state in one transaction. False (rolled
    // back, reported) when a step failed.
    bool Hour(int32_t day, int hour, const std::vector<LogEntry>& entries, const Walk& walk)
    {
        try {
            jet::Transaction transaction(*m_db.SVDatabase);
            removeRowsOfHour(day, hour);
            for (size_t i = walk.first; i < walk.end; ++i)
                readd(entries[i], day, hour);
            transaction.Commit();
            return true;
        } catch (const vbrt::VbError& failure) {
            vbrt::Err().Set(failure);
            report(QStringLiteral("restoring the histories of ") + HourTaskText(day, hour), failure.number());
        } catch (const Failure& failure) {
            // The history operation that failed has reported it.
            GeneralFunctions::DebugLog(kRestoreRoutine + failure.context, -1);
        }
        return false;
    }

    // Reports the first failure of the run in a box, the others only in the trace.
    void report(const QString& context, int32_t number)
    {
        const QString text = GeneralFunctions::ReportError(kRestoreRoutine + context, number, m_reported);
        if (m_reported)
            GeneralFunctions::DebugLog(text, -1);
        m_reported = true;
    }

private:
    // Every row of the five tables timed from hh:00:00 to hh:59:59 of the day.
    void removeRowsOfHour(int32_t day, int hour)
    {
        const double halfSecond = 0.5 / 86400.0;
        const double from = GeneralFunctions::DayTimeToDate({day, float(hour) * 3600.0f}) - halfSecond;
        const double to = GeneralFunctions::DayTimeToDate({day, float(hour) * 3600.0f + 3599.0f}) + halfSecond;
        for (jet::Recordset* table : {m_history.songs.get(), m_history.titles.get(), m_history.artists.get(),
                                      m_history.groups.get(), m_history.links.get()}) {
            table->SetIndex(QStringLiteral("Scheduled"));
            table->Seek(QStringLiteral(">="), {from});
            if (table->NoMatch())
                continue;
            while (!table->IsEOF() && table->HasCurrent()) {
                const QVariant at = table->Value(QStringLiteral("Scheduled"));
                if (!at.isValid() || vbrt::ToOleDate(at.toDateTime()) > to)
                    break;
                table->Delete();
                table->MoveNext();
            }
        }
    }

    // The rows the schedule gave a scheduled song or link, at the entry's start time (the hour's
    // start when the entry has none), with its reference; other rows of the reference go first.
    void readd(const LogEntry& e, int32_t day, int hour)
    {
        if ((e.Kind != kEntrySong && e.Kind != kEntryLink) || !(e.Number > 0) ||
            e.Number > double(std::numeric_limits<int32_t>::max()))
            return;
        const bool song = e.Kind == kEntrySong;
        const GeneralFunctions::DateTimePair at =
            usableTime(e.StartTime) ? e.StartTime : GeneralFunctions::MakeDayTime(day, float(hour) * 3600.0f);
        const int32_t number = int32_t(e.Number);
        if (e.EntryReference != 0) {
            if (song) {
                for (jet::Recordset* table :
                     {m_history.songs.get(), m_history.titles.get(), m_history.artists.get(), m_history.groups.get()})
                    DeleteHistoryByReference(table, e.EntryReference);
            } else {
                DeleteHistoryByReference(m_history.links.get(), e.EntryReference);
            }
        }
        auto add = [&](jet::Recordset* table, int32_t item, int32_t extra) {
            if (item == 0)
                return;
            if (!UpdateHistoryEntry(table, at, item, e.EntryReference, e.Category, extra, -1))
                throw Failure{QStringLiteral("adding item ") + QString::number(item) + QStringLiteral(" to the ") +
                                  table->Name(),
                              0, true};
        };
        if (!song) {
            add(m_history.links.get(), number, 0);
            return;
        }
        add(m_history.songs.get(), number, 0);
        if (!seekCard(*m_cards.songs, e.Number))
            return;
        const HistoryTableCursors cursors = {m_history.songs.get(), m_history.titles.get(), m_history.artists.get(),
                                             m_history.groups.get(), m_history.links.get()};
        for (const EntryHistoryRow& row :
             EntryHistoryRows(false, number, SongHistoryItemsOf(*m_cards.songs),
                              [this](int32_t artist) { return ArtistGroupsOf(*m_cards.artists, artist); }))
            if (row.Table != HistoryTable::Song)
                add(cursors[size_t(row.Table)], row.Item, row.ExtraInfo);
    }

    clsSVDatabase& m_db;
    HistoryCursors m_history;
    Cards m_cards;
    bool m_reported = false;
};

// Names the plays left out as damaged, in one report.
void reportDamagedPlays(const QStringList& damaged)
{
    if (damaged.isEmpty())
        return;
    constexpr qsizetype kNamed = 20;
    QStringList named = damaged.mid(0, kNamed);
    if (damaged.size() > kNamed)
        named << QStringLiteral("... and %1 more").arg(damaged.size() - kNamed);
    GeneralFunctions::ReportError(kReconcileRoutine +
                                      QStringLiteral("reading the Play Logs: these plays have a time of play or a "
                                                     "length that is not a number, and were left out:\n") +
                                      named.join(QLatin1Char('\n')),
                                  0, false);
}

} // namespace

bool ReconcilePlayLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                       const QString& Mask)
{
    clsSVDatabase* db = openDatabase();
    if (!db)
        return false;
    PlayoutProgressDisplay progress(QStringLiteral("Sonavel - Reconciling Play Logs"));
    progress.Task(QStringLiteral("Preparing Files.."));
    ui::SetMousePointer(ui::vbHourglass);
    progress.Task(QStringLiteral("Reconciling Entries from Play Logs.."));
    progress.Show();

    const QString notes = GeneralFunctions::DayTimeToLongText(Start, 14) + QStringLiteral(" to ") +
                          GeneralFunctions::DayTimeToLongText(End, 14);
    const std::vector<DayRange> range = WalkedDays(Start, End);
    Reconciler reconciler(*db, progress, Mask);
    try {
        reconciler.Prepare();
        for (const DayRange& d : range) {
            progress.Task(QStringLiteral("Starting/opening Play Logs..") + LongDateOfDay(d.day));
            progress.Bar(double(d.day - Start.day) / double(range.size()) * 100.0);
            reconciler.Day(d);
        }
    } catch (const Failure& failure) {
        if (!failure.reported)
            GeneralFunctions::ReportError(kReconcileRoutine + failure.context, failure.number, false);
        progress.Unload();
        reportDamagedPlays(reconciler.Damaged());
        Sonavel_FN::AddDirectoryHistory(64, 212, QStringLiteral("Reconcile Play Logs"), notes, 0);
        return false;
    }
    progress.Finish(QStringLiteral("Finishing Reconciling Play Logs.."));
    reportDamagedPlays(reconciler.Damaged());
    Sonavel_FN::AddDirectoryHistory(64, 212, QStringLiteral("Reconcile Play Logs"), notes, 1);
    return true;
}

bool RestoreOriginalLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                         QString& Mask)
{
    clsSVDatabase* db = openDatabase();
    if (!db)
        return false;
    PlayoutProgressDisplay progress(QStringLiteral("Sonavel - Restoring Original Logs"));
    progress.Task(QStringLiteral("Preparing Files.."));
    ui::SetMousePointer(ui::vbHourglass);
    progress.Task(QStringLiteral("Restoring Histories from Logs.."));
    progress.Show();

    Restorer restorer(*db);
    try {
        restorer.Prepare();
    } catch (const vbrt::VbError& failure) {
        vbrt::Err().Set(failure);
        GeneralFunctions::ReportError(kRestoreRoutine + QStringLiteral("opening the history tables"), failure.number(),
                                      false);
        progress.Unload();
        return false;
    }

    const std::vector<DayRange> range = WalkedDays(Start, End);
    for (const DayRange& d : range) {
        progress.Task(QStringLiteral("Starting/opening a Day.."));
        progress.Bar(double(d.day - Start.day) / double(range.size()) * 100.0);
        progress.Task(QStringLiteral("Date : ") + LongDateOfDay(d.day));

        std::vector<int> hours; // the hours that take part
        for (int h = d.first; h <= d.last; ++h) {
            if (HourSelected(Mask, d.day, h) && Sonavel_FN::GetScheduleHistoryMark(d.day, int16_t(h)) == 8)
                hours.push_back(h);
        }
        auto takesPart = [&](int h) { return std::find(hours.begin(), hours.end(), h) != hours.end(); };

        // The day's scheduled log, read once and held under its lock until every hour is done.
        DayLogRewrite days(kLogKind);
        bool readable = false;
        const QString path = GetLogFilePath(d.day, kLogKind);
        if (!hours.empty() && !path.isEmpty() && GeneralFunctions::GetFileSize(path) > 0) {
            const int32_t error = days.Stage(d.day);
            if (error != 0) {
                restorer.report(QStringLiteral("opening the Log file : ") + path, error);
            } else if (days.Read(d.day).Partial) {
                // A day file that does not read whole is not rewritten.
                restorer.report(QStringLiteral("opening the Log file : ") + path, vbrt::errBadFileMode);
                days.Discard();
            } else {
                readable = true;
            }
        }
        const std::vector<HourBlock> blocks = readable ? IndexHours(days.Entries(d.day)) : std::vector<HourBlock>();

        std::vector<int> restored;
        for (int h = d.first; h <= d.last; ++h) {
            progress.Bar(double(h - d.first) / double(d.last - d.first + 1) * 100.0);
            progress.Task(HourTaskText(d.day, h));
            if (!takesPart(h))
                continue;
            const std::optional<Walk> walk = readable ? hourWalk(days.Entries(d.day), blocks, h) : std::nullopt;
            if (!walk) {
                // Nothing to restore to: the hour keeps its reconciled histories and stays at 8.
                BlankHour(Mask, d.day, h);
                continue;
            }
            const bool historyDone = restorer.Hour(d.day, h, days.Entries(d.day), *walk);
            const GeneralFunctions::DateTimePair hourStart = GeneralFunctions::MakeDayTime(d.day, float(h) * 3600.0f);
            const GeneralFunctions::DateTimePair hourEnd = GeneralFunctions::DayTimeAddSeconds(3599.99f, hourStart);
            const float total = RetimeDailyLogs(hourStart, hourEnd, true, true, true, &days);
            ui::SetMousePointer(ui::vbHourglass);
            if (!(total > 0) || !historyDone)
                BlankHour(Mask, d.day, h);
            else
                restored.push_back(h);
        }
        if (readable && !days.Commit()) {
            Sonavel_FN::ReportUnreplacedDays(days);
            for (int h : restored)
                BlankHour(Mask, d.day, h);
        }
    }
    progress.Finish(QStringLiteral("Finishing Restoring histories.."));
    return true;
}

} // namespace Sonavel_LogFiles
