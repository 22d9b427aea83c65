#include "app/scheduling/Sonavel_LogFilesRetime.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogErrors.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_FNMerge.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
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
#include <memory>
#include <optional>
#include <unordered_map>

namespace Sonavel_LogFiles {

namespace {

enum : int32_t {
    kAbsoluteTime = 1,
    kCart = 2,
    kAdvertBreak = 4,
    kHardware = 5,
    kShowRules = 9,
    kCommand = 11,
    kSplitHardDisk = 12,
    kSplitCartGroup = 13,
    kSplitAdvertBreak = 14,
};

// The history tables whose rows follow the entries' new times; a table that cannot be read
// is left out.
struct HistoryTables {
    std::unique_ptr<HistoryTimeSetter> songs, titles, artists, groups, links;
};

std::unique_ptr<HistoryTimeSetter> openHistory(clsSVDatabase* db, const char* table)
{
    if (!db || !db->SVDatabase)
        return nullptr;
    try {
        return std::make_unique<HistoryTimeSetter>(*db->SVDatabase, QString::fromLatin1(table));
    } catch (const vbrt::VbError&) {
        return nullptr;
    }
}

// Whether seekCard seeks the cursor for the number.
bool seeksCard(const jet::Recordset* cards, double number)
{
    return cards && std::isfinite(number) && number >= 1 && number <= std::numeric_limits<int32_t>::max();
}

// The card of the item number, or no row.
bool seekCard(jet::Recordset* cards, double number)
{
    if (!seeksCard(cards, number))
        return false;
    try {
        cards->Seek(QStringLiteral("="), {QVariant(int32_t(number))});
        return !cards->NoMatch();
    } catch (const vbrt::VbError&) {
        return false;
    }
}

// The fields of a card that the retime reads, as the card cursor's Value gives them.
struct CardTimes {
    QVariant reference, extro, length;
};

// The card fields of the retime read through one kept statement a table instead of a seek of
// the card cursor (which reads every field of the card). It answers only where it reads what
// the cursor would: a table of SQLite laid out as the statement assumes, the cursor on its Main
// index and not in an edit, and values stored as the fields' own kinds; otherwise the cursor
// reads the card, as before. The cursor is then left where the seeks would have left it: the
// last seek a statement stood in for is made before the walk calls out (the playout system, a
// report) and when it ends. Until then nothing writes the cards, and a card read once is not
// read again.
class CardReader {
public:
    enum class Outcome { Found, Missing, ByCursor };

    CardReader() = default;
    CardReader(const CardReader&) = delete;
    CardReader& operator=(const CardReader&) = delete;
    ~CardReader() { Settle(); }

    Outcome Read(clsSVDatabase& db, jet::Recordset* cards, bool link, double number, CardTimes& out)
    {
        if (!RetimeCardStatements || !seeksCard(cards, number))
            return Outcome::ByCursor;
        Table& table = m_tables[link ? 1 : 0];
        const vbrt::ErrObject pending = vbrt::Err();
        try {
            if (!usable(db, table, link) || !jet::SameName(cards->CurrentIndex(), QStringLiteral("Main")) ||
                cards->GetEditMode() != jet::EditMode::None) {
                vbrt::Err() = pending;
                return Outcome::ByCursor;
            }
            if (const auto known = table.read.find(int32_t(number)); known != table.read.end()) {
                vbrt::Err() = pending;
                out = known->second.times;
                table.owed = cards;
                table.owedNumber = int32_t(number);
                return known->second.found ? Outcome::Found : Outcome::Missing;
            }
            if (!table.row.IsValid())
                table.row = db.SVDatabase->Prepare(
                    link ? QStringLiteral("SELECT HDReference, Extro, Length FROM \"Links\" WHERE ItemNumber = ?1 "
                                          "ORDER BY ItemNumber, rowid LIMIT 1")
                         : QStringLiteral("SELECT HDReference, Extro, Length FROM \"Songs\" WHERE ItemNumber = ?1 "
                                          "ORDER BY ItemNumber, rowid LIMIT 1"));
            table.row.Bind(1, qint64(int32_t(number)));
            bool found = false;
            bool plain = true;
            if (table.row.Step()) {
                found = true;
                plain = CardValueAsRead(table.referenceType, table.row.Column(0), out.reference) &&
                        CardValueAsRead(table.extroType, table.row.Column(1), out.extro) &&
                        CardValueAsRead(table.lengthType, table.row.Column(2), out.length);
            }
            table.row.Reset();
            vbrt::Err() = pending;
            if (!plain)
                return Outcome::ByCursor;
            table.read.emplace(int32_t(number), Known{found, out});
            table.owed = cards;
            table.owedNumber = int32_t(number);
            return found ? Outcome::Found : Outcome::Missing;
        } catch (const vbrt::VbError&) {
            vbrt::IgnoringErrors([&] { table.row.Reset(); });
            vbrt::Err() = pending;
            return Outcome::ByCursor;
        }
    }

    // The cursor of the kind seeks by itself: no seek is owed to it.
    void Sought(bool link) { m_tables[link ? 1 : 0].owed = nullptr; }

    // Reads every card again from the next on.
    void Forget()
    {
        for (Table& table : m_tables)
            table.read.clear();
    }

    // Makes the seeks still owed, as the cursor path would have made them (its failure is
    // passed over as there), and reads every card again from the next on.
    void Settle()
    {
        Forget();
        for (Table& table : m_tables) {
            jet::Recordset* cards = table.owed;
            table.owed = nullptr;
            if (cards)
                seekCard(cards, table.owedNumber);
        }
    }

private:
    struct Known {
        bool found = false;
        CardTimes times;
    };
    struct Table {
        bool checked = false;
        bool usable = false;
        int referenceType = 0;
        int extroType = 0;
        int lengthType = 0;
        jet::Statement row;
        jet::Recordset* owed = nullptr; // the cursor whose last seek is still to be made
        int32_t owedNumber = 0;
        std::unordered_map<int32_t, Known> read; // the cards read since the walk last called out
    };

    static bool usable(clsSVDatabase& db, Table& table, bool link)
    {
        if (table.checked)
            return table.usable;
        table.checked = true;
        if (!db.SVDatabase || !db.SVDatabase->IsOpen() || db.SVDatabase->Kind() != jet::DatabaseKind::SQLite)
            return false;
        const jet::TableDef def = db.SVDatabase->GetTableDef(link ? QStringLiteral("Links") : QStringLiteral("Songs"));
        const jet::Field* key = def.findField(QStringLiteral("ItemNumber"));
        const jet::Field* reference = def.findField(QStringLiteral("HDReference"));
        const jet::Field* extro = def.findField(QStringLiteral("Extro"));
        const jet::Field* length = def.findField(QStringLiteral("Length"));
        const auto number = [](const jet::Field* f) {
            return f && (f->Type == jet::dbSingle || f->Type == jet::dbDouble);
        };
        if (!key || key->Type != jet::dbLong || !reference || !reference->isText() || !number(extro) ||
            !number(length) || !CardMainIndexIsItemNumber(def))
            return false;
        table.referenceType = reference->Type;
        table.extroType = extro->Type;
        table.lengthType = length->Type;
        table.usable = true;
        return true;
    }

    std::array<Table, 2> m_tables; // songs, links
};

enum class CardField { Reference, Extro, Length };

// The card rule's text and length from a card's fields (value(field), which may raise): the
// reference as the text, then the extro as the length when it is above 0, else the length (read
// only then).
template <class Value> void applyCard(LogEntry& e, const Value& value)
{
    const QVariant reference = value(CardField::Reference);
    if (reference.isValid() && !reference.isNull())
        e.Text.Set(reference.toString());
    const QVariant extro = value(CardField::Extro);
    const bool extroCounts = extro.isValid() && !extro.isNull() && extro.toDouble() > 0;
    const QVariant length = extroCounts ? extro : value(CardField::Length);
    if (length.isValid() && !length.isNull())
        e.Length = length.toFloat();
}

struct Walker {
    bool updateHistories = false;
    clsSVDatabase* db = nullptr;
    HistoryTables history;
    CardReader cards;

    bool ownsReference(const LogEntry& e) const
    {
        const bool song = e.Kind == kEntrySong;
        HistoryTimeSetter* mine = (song ? history.songs : history.links).get();
        HistoryTimeSetter* others = (song ? history.links : history.songs).get();
        const int32_t item =
            std::isfinite(e.Number) && e.Number >= 1 && e.Number <= double(std::numeric_limits<int32_t>::max())
                ? int32_t(e.Number)
                : 0;
        return !(mine && mine->HoldsAnother(e.EntryReference, item == 0 ? -1 : item)) &&
               !(others && others->HoldsAnother(e.EntryReference, 0));
    }

    // The card rule of songs and links.
    void cardRule(LogEntry& e)
    {
        e.Length = 0;
        if (!db)
            return;
        const bool link = e.Kind != kEntrySong;
        jet::Recordset* cursor = (link ? db->tbLinks : db->tbSongs).get();
        CardTimes read;
        switch (cards.Read(*db, cursor, link, e.Number, read)) {
        case CardReader::Outcome::Missing:
            return;
        case CardReader::Outcome::Found:
            applyCard(e, [&read](CardField field) {
                return field == CardField::Reference ? read.reference
                       : field == CardField::Extro   ? read.extro
                                                     : read.length;
            });
            break;
        case CardReader::Outcome::ByCursor:
            if (seeksCard(cursor, e.Number))
                cards.Sought(link);
            if (!seekCard(cursor, e.Number))
                return;
            try {
                applyCard(e, [cursor](CardField field) {
                    return cursor->Value(field == CardField::Reference ? QStringLiteral("HDReference")
                                         : field == CardField::Extro   ? QStringLiteral("Extro")
                                                                       : QStringLiteral("Length"));
                });
            } catch (const vbrt::VbError&) {
                return;
            }
            break;
        }
        if (!updateHistories || e.EntryReference == 0)
            return;
        const std::array<HistoryTimeSetter*, 4> songTables = {history.songs.get(), history.titles.get(),
                                                              history.artists.get(), history.groups.get()};
        const std::array<HistoryTimeSetter*, 4> linkTables = {history.links.get(), nullptr, nullptr, nullptr};
        // The rows move only while the reference is the entry's own: its song or link row is the
        // entry's item and the other kind's table has none (rows of another item under the
        // reference are another play's and keep their times). Asked once, before a first move.
        std::optional<bool> own;
        const std::function<bool()> mayMove = [this, &e, &own] {
            if (!own)
                own = ownsReference(e);
            return *own;
        };
        for (HistoryTimeSetter* table : e.Kind == kEntrySong ? songTables : linkTables) {
            if (!table)
                continue;
            const size_t writes = table->Writes();
            table->Set(e.EntryReference, e.StartTime, mayMove);
            // The engine may write the cards along with the rows (a trigger): they are read again.
            if (table->Writes() != writes)
                cards.Forget();
        }
    }

    // Sets the entry's length by its kind; returns whether a reference is taken. May move the clock.
    bool length(LogEntry& e, int32_t day, int hour, GeneralFunctions::DateTimePair& clock)
    {
        switch (e.Kind) {
        case kAbsoluteTime:
            e.Length = 0;
            if (std::isfinite(e.Number) && e.Number >= 0 && e.Number < 86400.0)
                clock = GeneralFunctions::MakeDayTime(day, float(hour * 3600 + e.Number));
            return false;
        case kCart:
            e.Length = 0;
            return true;
        case kEntryLink:
        case kEntrySong:
            cardRule(e);
            return true;
        case kAdvertBreak:
        case kSplitAdvertBreak:
            if (e.Number > 0)
                return true;
            e.Length = db ? db->EstimatedAdvertDuration : 0.0f;
            return false;
        case kSplitHardDisk:
        case kSplitCartGroup:
            if (e.Number > 0)
                return true;
            e.Length = db ? db->LinkCategory(1).AverageLength : 0.0f;
            return false;
        case kHardware:
        case kShowRules:
        case kCommand:
        case kEntryHourEnd:
        case kEntryHourStart:
        case kEntryStartOfDay:
            e.Length = 0;
            return false;
        default:
            return false;
        }
    }

    // The playout timing rule.
    void playoutTiming(LogEntry& e)
    {
        const QString reference = e.Text.Trimmed().trimmed();
        ProgramState& state = State();
        if (reference.isEmpty() || !state.UsePlayoutTiming || !state.PrimaryPlayoutSystem ||
            (state.PrimaryAudioFlags & afReadableAudio) == 0)
            return;
        // The playout system may look at the card cursors as the seeks left them.
        cards.Settle();
        std::shared_ptr<clsHardDiskItem> item;
        try {
            item = state.PrimaryPlayoutSystem->GetHardDiskItem(reference, hitNonSpecific, false);
        } catch (const vbrt::VbError&) {
            item.reset();
        }
        e.Length = item ? float(GeneralFunctions::MaxDouble(0.0, double(item->Extro))) : 0.0f;
    }

    // Walks hour h of the day's entries; returns the hour's total.
    float hour(std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks, int32_t day, int h)
    {
        const HourBlock* block = FindHour(blocks, h);
        if (!block)
            return 0;
        const GeneralFunctions::DateTimePair start = GeneralFunctions::MakeDayTime(day, float(h) * 3600.0f);
        GeneralFunctions::DateTimePair clock = start;
        float total = 0;
        for (size_t i = block->First; i < entries.size(); ++i) {
            LogEntry& e = entries[i];
            if (e.Kind == kEntryHourStart && e.Hour.seconds > float(h) * 3600.0f)
                break;
            e.Hour = start;
            e.StartTime = clock;
            e.ReconcileFlags = 0;
            if (length(e, day, h, clock))
                playoutTiming(e);
            if (e.Length > 0 && std::isfinite(e.Length)) {
                total += e.Length;
                clock = GeneralFunctions::DayTimeAddSeconds(e.Length, clock);
            }
        }
        return total;
    }
};

} // namespace

bool UsePlayoutTiming()
{
    return State().UsePlayoutTiming;
}

void SetUsePlayoutTiming(bool on)
{
    State().UsePlayoutTiming = on;
}

float RetimeDailyLogs(const GeneralFunctions::DateTimePair& Start, const GeneralFunctions::DateTimePair& End,
                      bool WriteBack, bool UpdateHistories, bool AllHours, DayLogRewrite* days,
                      const WrittenPlays* written)
{
    Walker walker;
    walker.updateHistories = UpdateHistories;
    walker.db = ProgramDatabase();
    if (UpdateHistories) {
        walker.history.songs = openHistory(walker.db, "SongHistory");
        walker.history.titles = openHistory(walker.db, "SongTitleHistory");
        walker.history.artists = openHistory(walker.db, "ArtistHistory");
        walker.history.groups = openHistory(walker.db, "ArtistGroupHistory");
        walker.history.links = openHistory(walker.db, "LinkHistory");
        if (written && RetimeWrittenPlays) {
            // In the order of the run's tables.
            size_t table = 0;
            for (HistoryTimeSetter* setter :
                 {walker.history.songs.get(), walker.history.titles.get(), walker.history.artists.get(),
                  walker.history.groups.get(), walker.history.links.get()}) {
                if (setter)
                    setter->Know(*written, table);
                ++table;
            }
        }
    }
    DayLogRewrite own(kLogKind);
    DayLogRewrite* set = days ? days : &own;
    double grand = 0;
    bool failed = false;
    for (int32_t day = Start.day; day <= End.day && !failed; ++day) {
        const int first = day == Start.day ? std::clamp(int(Start.seconds / 3600.0f), 0, 23) : 0;
        const int last = day == End.day ? std::clamp(int(End.seconds / 3600.0f), 0, 23) : 23;
        const QString path = GetLogFilePath(day, kLogKind);
        std::vector<LogEntry> readOnly;
        std::vector<LogEntry>* entries = nullptr;
        if (set->IsStaged(day)) {
            if (WriteBack) {
                entries = &set->Entries(day);
            } else {
                readOnly = set->Entries(day);
                entries = &readOnly;
            }
        } else {
            if (path.isEmpty() || GeneralFunctions::GetFileSize(path) <= 0)
                continue;
            int32_t error = 0;
            if (WriteBack) {
                error = set->Stage(day);
                if (error == 0 && set->Read(day).Partial) {
                    // A day file that does not read whole is timed but not rewritten.
                    set->SetUnchanged(day, true);
                    readOnly = set->Entries(day);
                    entries = &readOnly;
                } else if (error == 0) {
                    entries = &set->Entries(day);
                }
            } else {
                readOnly = ReadDayLog(path, &error).Entries;
                entries = &readOnly;
            }
            if (error != 0) {
                walker.cards.Settle();
                GeneralFunctions::ReportError(QStringLiteral("opening the Log file : ") + path, error, false);
                grand = 0;
                failed = true;
                break;
            }
        }
        // The day's hours are found as the file had them, before any entry is changed.
        const std::vector<HourBlock> blocks = IndexHours(*entries);
        try {
            for (int h = first; h <= last; ++h) {
                if (!AllHours && Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)) >= 7)
                    continue;
                grand += walker.hour(*entries, blocks, day, h);
            }
        } catch (const vbrt::VbError& failure) {
            // A day whose entries cannot be timed (a damaged file: a length beyond any clock) says
            // which day and file it is.
            if (!PlaceOf(failure).isEmpty())
                throw;
            const QString local = set->IsStaged(day) ? LocalRecordPath(set->Path(day)) : LocalRecordPath(path);
            RaiseAt(failure.number(),
                    DayLogPlace(QStringLiteral("timing the day log of"), day, local.isEmpty() ? path : local));
        }
    }
    if (!days && WriteBack && !own.Days().empty()) {
        // Days walked before a failed open keep their new times.
        if (!own.Commit())
            Sonavel_FN::ReportUnreplacedDays(own);
    }
    ui::SetMousePointer(ui::vbDefault);
    return failed ? 0.0f : float(grand);
}

} // namespace Sonavel_LogFiles
