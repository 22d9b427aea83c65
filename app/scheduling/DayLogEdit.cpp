// The edits of a day's scheduled log (see DayLogEdit.h).

#include "app/scheduling/DayLogEdit.h"

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Recordset.h"

namespace Sonavel_LogFiles {

namespace {

constexpr int32_t kEntryCart = 2;
constexpr int32_t kReconciledMark = 8;

} // namespace

std::vector<bool> LockedRows(int32_t day, const std::vector<LogEntry>& entries, const std::vector<HourBlock>& blocks)
{
    std::vector<bool> locked(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i)
        locked[i] = entries[i].Kind == kEntryHourStart;
    for (const HourBlock& block : blocks) {
        const double seconds = double(block.Hour.seconds);
        if (!(seconds >= 0 && seconds < 86400))
            continue;
        if (Sonavel_FN::GetScheduleHistoryMark(day, int16_t(seconds / 3600)) < kReconciledMark)
            continue;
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
    DropItem dropped = item;
    if (dropped.What == DropItem::Kind::AudioReference) {
        bool isSong = false;
        const int32_t number = FindHDItemInDatabase(*db, dropped.AudioReference, isSong);
        if (number >= 1) {
            dropped.What = isSong ? DropItem::Kind::Song : DropItem::Kind::Link;
            dropped.Number = number;
        } else {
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
    if (dropped.Number <= 0)
        return std::nullopt;
    const bool song = dropped.What == DropItem::Kind::Song;
    jet::Recordset& cards = song ? *db->tbSongs : *db->tbLinks;
    cards.Seek(QStringLiteral("="), {dropped.Number});
    if (cards.NoMatch())
        return std::nullopt;
    LogEntry entry;
    entry.Kind = song ? kEntrySong : kEntryLink;
    FillLogEntryFromCard(entry, &cards);
    return entry;
}

DayLogEditResult DeleteLogEntry(DayLogEditTarget&, size_t)
{
    return {};
}

DayLogEditResult InsertLogEntry(DayLogEditTarget&, size_t, const LogEntry&)
{
    return {};
}

DayLogEditResult SwapLogEntries(DayLogEditTarget&, size_t, size_t)
{
    return {};
}

DayLogEditResult MoveLogEntry(DayLogEditTarget&, size_t, size_t)
{
    return {};
}

} // namespace Sonavel_LogFiles
