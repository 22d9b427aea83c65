// The times-tested counters of the deck rows: through a deck cursor, or through the kept
// statements without moving one.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "app/common/GeneralFunctionsText.h"
#include "platform/vbrt/Conversions.h"

#include <algorithm>

using namespace SVDecks;

// ---- Times-tested counters --------------------------------------------------------------------

namespace {

// Finds the item's row and begins its edit; false (nothing changed) when either fails.
bool editCounters(jet::Recordset* deck, int32_t itemNumber)
{
    if (!deck)
        return false;
    try {
        deck->SetIndex(kMain);
        deck->Seek(QStringLiteral("="), {itemNumber});
        if (deck->NoMatch())
            return false;
        deck->Edit();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        cancelEdit(*deck);
        return false;
    }
    return true;
}

std::optional<int64_t> readCounter(jet::Recordset& deck, const QString& field)
{
    std::optional<int64_t> value;
    vbrt::IgnoringErrors([&] { value = wholeValue(deck.Value(field)); });
    return value;
}

void writeCounter(jet::Recordset& deck, const QString& field, int64_t value)
{
    vbrt::IgnoringErrors([&] { deck.SetValue(field, vbrt::CheckedInt32(value)); });
}

// Writes the row back and reads the result field from it (0 when it cannot be read).
int32_t finishCounters(jet::Recordset& deck, const QString& resultField)
{
    try {
        deck.Update();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        cancelEdit(deck);
    }
    int32_t result = 0;
    vbrt::IgnoringErrors([&] {
        const std::optional<int64_t> value = wholeValue(deck.Value(resultField));
        result = value ? vbrt::CheckedInt32(*value) : 0;
    });
    return result;
}

} // namespace

int32_t clsSVDatabase::IncreaseTimesTested(jet::Recordset* deck, int32_t ItemNumber)
{
    if (!editCounters(deck, ItemNumber))
        return 0;
    const std::optional<int64_t> current = readCounter(*deck, kCurTimesTested);
    if (!current) {
        writeCounter(*deck, kCurTimesTested, 1);
        writeCounter(*deck, kAverage, 0);
        writeCounter(*deck, kAverageCount, 0);
    } else {
        // A count of 0 (left by the last scheduling) goes up like any other; the average and its
        // count stand.
        writeCounter(*deck, kCurTimesTested, *current + 1);
    }
    return finishCounters(*deck, kCurTimesTested);
}

int32_t clsSVDatabase::UpdateAverageTimesTested(jet::Recordset* deck, int32_t ItemNumber)
{
    if (!editCounters(deck, ItemNumber))
        return 0;
    QVariant averageValue;
    vbrt::IgnoringErrors([&] { averageValue = deck->Value(kAverage); });
    if (GeneralFunctions::IsNullOrFalse(averageValue)) {
        writeCounter(*deck, kCurTimesTested, 0);
        writeCounter(*deck, kAverage, 1);
        writeCounter(*deck, kAverageCount, 1);
    } else {
        const int64_t average = readCounter(*deck, kAverage).value_or(0);
        const int64_t count = std::max<int64_t>(readCounter(*deck, kAverageCount).value_or(0), 0);
        const int64_t tested = readCounter(*deck, kCurTimesTested).value_or(0);
        const double sum =
            static_cast<double>(count) * static_cast<double>(average) + static_cast<double>(tested) + 1.0;
        vbrt::IgnoringErrors([&] { deck->SetValue(kAverage, vbrt::CLng(sum / static_cast<double>(count + 1))); });
        const int64_t newCount = count + 1 > kAverageCountLimit ? kAverageCountAfterLimit : count + 1;
        writeCounter(*deck, kAverageCount, newCount);
        writeCounter(*deck, kCurTimesTested, 0);
    }
    return finishCounters(*deck, kAverage);
}

void clsSVDatabase::ResetTimesTested(jet::Recordset* deck, int32_t ItemNumber)
{
    if (!editCounters(deck, ItemNumber))
        return;
    writeCounter(*deck, kCurTimesTested, 0);
    writeCounter(*deck, kAverage, 0);
    writeCounter(*deck, kAverageCount, 0);
    finishCounters(*deck, kCurTimesTested);
}

namespace {

using Counters = DeckCounters;

// CurTimesTested, AvgTimesTestedBeforeSchedule, NumTimesInAverage as IncreaseTimesTested and
// UpdateAverageTimesTested (average) change them (nothing: Null).
void count(Counters& values, bool average)
{
    // A value that does not fit the field is not written, and the field keeps what it holds.
    const auto set = [&](size_t i, int64_t value) {
        if (fits32(value))
            values[i] = value;
    };
    const std::optional<int64_t> current = values[0];
    const std::optional<int64_t> averageNow = values[1];
    if (!average) {
        if (!current) {
            set(0, 1);
            set(1, 0);
            set(2, 0);
        } else {
            set(0, *current + 1);
        }
    } else if (!averageNow || *averageNow == 0) {
        set(0, 0);
        set(1, 1);
        set(2, 1);
    } else {
        const int64_t count = std::max<int64_t>(values[2].value_or(0), 0);
        const double sum = static_cast<double>(count) * static_cast<double>(*averageNow) +
                           static_cast<double>(current.value_or(0)) + 1.0;
        vbrt::IgnoringErrors([&] { values[1] = vbrt::CLng(sum / static_cast<double>(count + 1)); });
        set(2, count + 1 > kAverageCountLimit ? kAverageCountAfterLimit : count + 1);
        set(0, 0);
    }
}

QVariant storedValue(const std::optional<int64_t>& value)
{
    return value ? QVariant(qint64(*value)) : QVariant();
}

// Writes the row's counters as counted; false (the pending error as it was) when the engine
// refuses the write.
bool writeCounters(jet::Database& db, jet::Statement& statement, const char* table, qint64 row, const Counters& counted)
{
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        jet::Statement& write = prepared(db, statement,
                                         "UPDATE %1 SET CurTimesTested = ?1, AvgTimesTestedBeforeSchedule = ?2, "
                                         "NumTimesInAverage = ?3 WHERE rowid = ?4",
                                         table);
        for (size_t i = 0; i < counted.size(); ++i)
            write.Bind(static_cast<int>(i) + 1, storedValue(counted[i]));
        write.Bind(4, row);
        if (write.Execute() == 1)
            return true;
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err() = pending;
    return false;
}

} // namespace

// The counters of an item's deck row through the kept statements, as IncreaseTimesTested and
// UpdateAverageTimesTested (average) change them; nothing when the cursor is to do it. Where the
// run holds the counters, the row's are read once and then counted in memory
// (KeptDeck::counters) until WriteHeldDecks writes them.
std::optional<int32_t> clsSVDatabase::countersByStatements(const DeckNames& names, int32_t itemNumber, bool average)
{
    const std::shared_ptr<DeckStatements> kept = keptDeckStatements();
    KeptDeck* deck = kept ? keptDeck(*kept, names) : nullptr;
    if (!deck)
        return std::nullopt;
    jet::Database& db = deckDatabase();
    auto held = deck->counters.find(itemNumber);
    if (held == deck->counters.end()) {
        const vbrt::ErrObject pending = vbrt::Err();
        qint64 rowid = 0;
        Counters stored;
        try {
            Reading row(
                prepared(db, deck->read,
                         "SELECT rowid, CurTimesTested, AvgTimesTestedBeforeSchedule, NumTimesInAverage FROM %1 "
                         "WHERE ItemNumber = ?1 ORDER BY rowid LIMIT 1",
                         names.deckTable));
            row->Bind(1, qint64(itemNumber));
            if (!row->Step())
                return 0; // no row: nothing is counted (a row added later is read then)
            rowid = row->ColumnInt64(0);
            for (size_t i = 0; i < stored.size(); ++i) {
                const QVariant value = row->Column(static_cast<int>(i) + 1);
                if (value.isValid() && !plainWhole(value))
                    return std::nullopt;
                if (value.isValid())
                    stored[i] = value.toLongLong();
            }
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
            return std::nullopt;
        }
        if (!kept->inMemory) {
            Counters counted = stored;
            count(counted, average);
            if (counted != stored && !writeCounters(db, deck->write, names.deckTable, rowid, counted))
                return std::nullopt;
            vbrt::Err().Clear();
            return static_cast<int32_t>(counted[average ? 1 : 0].value_or(0));
        }
        held = deck->counters.emplace(itemNumber, KeptDeck::HeldCounters(rowid, stored)).first;
    }
    // Counting keeps values within 32 bits (one that would not fit is not set).
    Counters counted = held->second.Counted();
    count(counted, average);
    held->second.SetCounted(counted);
    vbrt::Err().Clear();
    return static_cast<int32_t>(counted[average ? 1 : 0].value_or(0));
}

void clsSVDatabase::writeHeldCounters(KeptDeck& deck, const DeckNames& names, bool usable)
{
    std::unordered_map<int32_t, KeptDeck::HeldCounters> counters;
    counters.swap(deck.counters);
    // A write the engine refuses leaves that row as it was, as a refused counter's write did one
    // at a time.
    for (const auto& [itemNumber, held] : counters)
        if (usable && held.Changed())
            writeCounters(deckDatabase(), deck.write, names.deckTable, held.row, held.Counted());
}

void clsSVDatabase::WriteHeldDecks()
{
    const std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept)
        return;
    const bool usable = keptDeckStatements() != nullptr;
    for (size_t links = 0; links < kept->decks.size(); ++links) {
        KeptDeck& deck = kept->decks[links];
        const DeckNames& names = links ? linkNames() : songNames();
        writeHeldCounters(deck, names, usable);
        writeHeldMoves(*kept, deck, names, usable);
    }
}

int32_t clsSVDatabase::countersInDeck(bool links, int32_t itemNumber, bool average)
{
    jet::Recordset* deck = (links ? tbLinkDeck : tbSongDeck).get();
    if (!deck)
        return 0;
    if (const std::optional<int32_t> value =
            countersByStatements(links ? linkNames() : songNames(), itemNumber, average))
        return *value;
    return average ? UpdateAverageTimesTested(deck, itemNumber) : IncreaseTimesTested(deck, itemNumber);
}

int32_t clsSVDatabase::IncreaseTimesTestedInDeck(bool Links, int32_t ItemNumber)
{
    return countersInDeck(Links, ItemNumber, false);
}

int32_t clsSVDatabase::UpdateAverageTimesTestedInDeck(bool Links, int32_t ItemNumber)
{
    return countersInDeck(Links, ItemNumber, true);
}
