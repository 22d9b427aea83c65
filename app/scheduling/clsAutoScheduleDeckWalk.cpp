// The deck walk: fills one open song or link slot from the top of its category's deck, testing
// each candidate and relaxing the category's guides one level at a time when none passes. The
// chosen item is thrown down its deck and written to the histories; refused candidates are
// recorded in the tested-item file, counted in their deck row and moved after the last walk.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/RuleSetRecords.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <cmath>
#include <limits>

namespace {

// The Throw of the card the cursor is on: 100 when Null; held to 0..100.
int16_t throwOf(const jet::Recordset& cards)
{
    const QVariant value = cards.Value(QStringLiteral("Throw"));
    if (!value.isValid() || value.isNull())
        return 100;
    return int16_t(std::clamp(value.toInt(), 0, 100));
}

int32_t wholeItem(double number)
{
    if (!(number > 0) || number >= 2147483647.0)
        return 0;
    return int32_t(std::lround(number));
}

// The row of a deck the walk looks at next: the Position index's order is (Category, Position)
// and then the row's own order.
const char* const kDeckFromSql[2] = {
    "SELECT Position, ItemNumber FROM SongDeck WHERE Category = ?1 AND Position >= ?2 ORDER BY Position, rowid LIMIT 1",
    "SELECT Position, ItemNumber FROM LinkDeck WHERE Category = ?1 AND Position >= ?2 ORDER BY Position, rowid LIMIT 1",
};

bool wholeColumn(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::LongLong;
}

} // namespace

bool clsAutoSchedule::NextDeckRow(bool link, int32_t category, int64_t from, int64_t& position, int32_t& itemNumber)
{
    clsSVDatabase& db = *cDatabase;
    jet::Recordset& deck = link ? *db.tbLinkDeck : *db.tbSongDeck;
    // Outside a run scope, and for a position past the field's range or a row whose numbers are
    // not stored as whole numbers, the deck's own cursor reads it (and raises what it raises).
    const auto throughCursor = [&] {
        deck.SetIndex(QStringLiteral("Position"));
        deck.Seek(QStringLiteral(">="), {category, QVariant::fromValue<qlonglong>(from)});
        if (deck.NoMatch() || deck.Value(QStringLiteral("Category")).toInt() != category)
            return false;
        position = deck.Value(QStringLiteral("Position")).toLongLong();
        itemNumber = deck.Value(QStringLiteral("ItemNumber")).toInt();
        return true;
    };
    if (!m_run || from > std::numeric_limits<int32_t>::max())
        return throughCursor();
    jet::Statement& next = m_run->DeckFrom[link ? 1 : 0];
    if (!next.IsValid())
        next = db.SVDatabase->Prepare(QString::fromLatin1(kDeckFromSql[link ? 1 : 0]));
    next.Bind(1, qint64(category));
    next.Bind(2, qint64(from));
    bool found = false;
    bool plain = true;
    try {
        if (next.Step()) {
            const QVariant p = next.Column(0);
            const QVariant n = next.Column(1);
            plain = p.typeId() == QMetaType::LongLong && wholeColumn(n) &&
                    (!n.isValid() || (n.toLongLong() >= std::numeric_limits<int32_t>::min() &&
                                      n.toLongLong() <= std::numeric_limits<int32_t>::max()));
            if (plain) {
                found = true;
                position = p.toLongLong();
                itemNumber = n.isValid() ? int32_t(n.toLongLong()) : 0;
            }
        }
    } catch (...) {
        next.Reset();
        throw;
    }
    next.Reset();
    return plain ? found : throughCursor();
}

bool clsAutoSchedule::FindSongForSlot(LogEntry& slot, const LogEntry& next)
{
    return FindItemForSlot(false, slot, next);
}

bool clsAutoSchedule::FindLinkForSlot(LogEntry& slot, const LogEntry& next)
{
    return FindItemForSlot(true, slot, next);
}

void clsAutoSchedule::AppendTestedItem(LogEntry& slot, TestedItem& item, int32_t kind)
{
    item.Record.ItemKind = kind;
    item.Record.SlotSeconds = slot.StartTime.seconds;
    item.Record.ItemNumber = item.ItemNumber;
    const int32_t record = ++TestedItemLastRecord;
    TestedItemFile.Write(record, item.Record.Encode());
    if (slot.FirstTestedRecord == 0)
        slot.FirstTestedRecord = record;
    slot.LastTestedRecord = record;
}

bool clsAutoSchedule::FindItemForSlot(bool link, LogEntry& slot, const LogEntry& next)
{
    const int32_t c = slot.Category;
    if (c <= 0 || c > 32)
        return false;
    clsSVDatabase& db = *cDatabase;
    const auto task = [this](const char* text) {
        if (cProgress)
            cProgress->SetCurrentTaskName(QString::fromLatin1(text));
    };
    slot.FirstTestedRecord = 0;
    slot.LastTestedRecord = 0;
    task(link ? "Looking for a Link.." : "Looking for a Song..");

    // A song slot whose Ask Year question was cancelled stays empty, as the question says.
    if (!link && slot.Year == ClockEntries::yearAsk) {
        slot.SkipReasons = srWrongYear;
        slot.SkipDetail = 0;
        return false;
    }

    const int32_t count = link ? NoLinksInDeck[size_t(c)] : NoSongsInDeck[size_t(c)];
    int64_t depth;
    if (link) {
        depth = count;
    } else {
        int32_t s = RuleSetRecords::SearchDepth(CurrentStationRules, c);
        if (s < 0) {
            depth = -int64_t(s);
        } else {
            if (s == 0)
                s = 50;
            depth = int64_t(vbrt::RoundHalfEven(double(s) * double(count) / 100.0));
        }
    }
    const RuleCode endCode = link ? 1038 : 1008;

    TestedItem item;
    item.ClearForWalk();
    if (depth < 1) {
        AddTestFailure(item, 0, endCode, ofLeaveAtTop, srZeroSearchDepth, 0, 0);
        slot.SkipReasons = srZeroSearchDepth;
        slot.SkipDetail = 0;
        return false;
    }
    if (depth > count)
        depth = count;
    if (depth <= 0)
        return false;

    struct Move {
        int32_t Action = 0;
        int32_t Item = 0;
    };
    std::vector<Move> moves(size_t(depth) + 1);

    const size_t block = size_t(link ? c + 32 : c);
    int16_t startLevel = 0;
    for (int16_t i = 32; i >= 1; --i)
        if (RuleRecords::Code(RuleRecords::Entry(CurrentCategoryRules[block], 1, i)) != 0) {
            startLevel = i;
            break;
        }

    jet::Recordset& deck = link ? *db.tbLinkDeck : *db.tbSongDeck;
    jet::Recordset& collections = link ? *db.tbLinkCollections : *db.tbSongCollections;
    jet::Recordset& cards = link ? *db.tbLinks : *db.tbSongs;
    const int32_t kind = link ? kEntryLink : kEntrySong;
    bool chosen = false;
    int32_t chosenRow = 0; // the chosen deck row's item number (a collection's is negative)
    int64_t k = 1;

    for (int16_t level = startLevel; level >= 0 && !chosen; --level) {
        item.ClearForLevel();
        k = 1;
        int64_t nextPosition = 1;
        while (k <= depth) {
            item.ClearForCandidate();
            int64_t p = 0;
            int32_t n = 0;
            if (!NextDeckRow(link, c, nextPosition, p, n)) {
                AddTestFailure(item, 0, endCode, ofLeaveAtTop, srZeroSearchDepth, 0, 0);
                break;
            }
            bool deleted = false;
            if (n > 0) {
                item.ItemNumber = n;
                if (TestItemAgainstRules(slot, next, item, level)) {
                    chosen = true;
                    chosenRow = n;
                    break;
                }
            } else if (n < 0) {
                collections.Seek(QStringLiteral("="), {-n});
                if (collections.NoMatch()) {
                    // The deck cursor on the row, then the row goes.
                    deck.SetIndex(QStringLiteral("Position"));
                    deck.Seek(QStringLiteral(">="), {c, QVariant::fromValue<qlonglong>(nextPosition)});
                    deck.Delete();
                    deleted = true;
                } else {
                    const int32_t flags = collections.Value(QStringLiteral("Flags")).toInt();
                    const int32_t last = collections.Value(QStringLiteral("LastItemScheduledIndex")).toInt();
                    int16_t passedSlot = 0;
                    const auto tryMember = [&](int16_t memberSlot) {
                        item.ItemNumber = collections.Value(QStringLiteral("ItemNumber%1").arg(memberSlot)).toInt();
                        if (TestItemAgainstRules(slot, next, item, level))
                            passedSlot = memberSlot;
                    };
                    const auto noMember = [&] {
                        item.ItemNumber = 0;
                        item.Passed = false;
                        item.OnFail = ofSendToBottom;
                        item.FailureRecorded = true;
                    };
                    if ((flags & 1) == 0) {
                        const int16_t memberSlot = clsSVDatabase::GetNextIndexInCollection(collections, last);
                        if (memberSlot < 1)
                            noMember();
                        else
                            tryMember(memberSlot);
                    } else {
                        for (int a = 1; a <= 50 && passedSlot == 0; ++a) {
                            const int16_t memberSlot = clsSVDatabase::GetNextIndexInCollection(collections, last + a - 1);
                            if (memberSlot < 1) {
                                noMember();
                                break;
                            }
                            tryMember(memberSlot);
                        }
                        if (passedSlot == 0) {
                            item.ItemNumber = 0;
                            item.OnFail = ofLeaveAtTop;
                        }
                    }
                    if (passedSlot > 0) {
                        vbrt::IgnoringErrors([&] {
                            collections.Edit();
                            collections.SetValue(QStringLiteral("LastItemScheduledIndex"), passedSlot);
                            collections.Update();
                        });
                        if (collections.GetEditMode() != jet::EditMode::None)
                            vbrt::IgnoringErrors([&] { collections.CancelUpdate(); });
                        chosen = true;
                        chosenRow = n;
                        break;
                    }
                }
            }
            if (!deleted && item.FailureRecorded) {
                item.FailureRecorded = false;
                if (TestedItemFileNumber > 0)
                    AppendTestedItem(slot, item, kind);
                db.IncreaseTimesTested(&deck, n);
                moves[size_t(k)] = {item.OnFail, n};
            }
            nextPosition = p + 1;
            ++k;
        }
    }

    // The deferred moves of the rows in front of the chosen one (or of every row the last walk
    // visited), before the chosen item is thrown.
    RandomGenerator& random = db.Random();
    for (int64_t e = 1; e < k && e <= depth; ++e) {
        const Move& move = moves[size_t(e)];
        int16_t percentage = -1;
        switch (move.Action) {
        case ofRandomThrow:
            percentage = int16_t(std::floor(double(random.Next()) * 81)) + 20;
            break;
        case ofNormalThrow:
            if (move.Item > 0) {
                cards.Seek(QStringLiteral("="), {move.Item});
                percentage = cards.NoMatch() ? 100 : throwOf(cards);
            }
            break;
        case ofSendToBottom:
            percentage = 100;
            break;
        default:
            break;
        }
        if (percentage >= 0)
            link ? db.MoveItemInLinkDeck(int16_t(c), move.Item, percentage, false)
                 : db.MoveItemInSongDeck(int16_t(c), move.Item, percentage, false);
    }

    if (!chosen) {
        slot.SkipReasons = item.SkipReasons;
        slot.SkipDetail = item.LastDetail;
        return false;
    }

    task(link ? "Found suitable Link..." : "Found suitable Song...");
    db.UpdateAverageTimesTested(&deck, chosenRow);
    cards.Seek(QStringLiteral("="), {item.ItemNumber});
    slot.Number = item.ItemNumber;
    int16_t throwPercent = 100;
    if (!cards.NoMatch()) {
        Sonavel_LogFiles::FillLogEntryFromCard(slot, &cards);
        throwPercent = throwOf(cards);
    }
    UpdateRunCounters(slot);
    task(link ? "Throwing chosen Link..." : "Throwing chosen Song...");
    link ? db.MoveItemInLinkDeck(slot.Category, chosenRow, throwPercent, false)
         : db.MoveItemInSongDeck(slot.Category, chosenRow, throwPercent, false);

    task(link ? "Setting Link/Title/Artist History..." : "Setting Song/Title/Artist History...");
    const int32_t itemNumber = wholeItem(slot.Number);
    if (link) {
        Sonavel_LogFiles::UpdateHistoryEntry(tbLinkHistory.get(), slot.StartTime, itemNumber, slot.EntryReference,
                                             slot.Category, 0, -1);
    } else {
        Sonavel_LogFiles::UpdateHistoryEntry(tbSongHistory.get(), slot.StartTime, itemNumber, slot.EntryReference,
                                             slot.Category, 0, -1);
        if (item.TitleNumber != 0)
            Sonavel_LogFiles::UpdateHistoryEntry(tbSongTitleHistory.get(), slot.StartTime, item.TitleNumber,
                                                 slot.EntryReference, slot.Category, itemNumber, -1);
        for (const int32_t artist : item.ArtistNumber) {
            if (artist == 0)
                continue;
            Sonavel_LogFiles::UpdateHistoryEntry(tbArtistHistory.get(), slot.StartTime, artist, slot.EntryReference,
                                                 slot.Category, itemNumber, -1);
            const ArtistCard groups = ReadArtistCard(artist);
            if (!groups.Found)
                continue;
            for (const int32_t group : groups.ArtistGroupNumber)
                if (group > 0)
                    Sonavel_LogFiles::UpdateHistoryEntry(tbArtistGroupHistory.get(), slot.StartTime, group,
                                                         slot.EntryReference, slot.Category, artist, -1);
        }
    }
    slot.SkipReasons = 0;
    slot.SkipDetail = 0;
    return true;
}
