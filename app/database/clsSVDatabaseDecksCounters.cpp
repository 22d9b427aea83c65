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

// The counters of an item's deck row through the kept statements, as IncreaseTimesTested and
// UpdateAverageTimesTested (average) change them; nothing when the cursor is to do it.
std::optional<int32_t> clsSVDatabase::countersByStatements(const DeckNames& names, int32_t itemNumber, bool average)
{
    const std::shared_ptr<DeckStatements> kept = keptDeckStatements();
    KeptDeck* deck = kept ? keptDeck(*kept, names) : nullptr;
    if (!deck)
        return std::nullopt;
    jet::Database& db = deckDatabase();
    const vbrt::ErrObject pending = vbrt::Err();
    // CurTimesTested, AvgTimesTestedBeforeSchedule, NumTimesInAverage as stored, and as written.
    std::array<QVariant, 3> stored;
    qint64 row = 0;
    try {
        Reading read(prepared(db, deck->read,
                              "SELECT rowid, CurTimesTested, AvgTimesTestedBeforeSchedule, NumTimesInAverage FROM %1 "
                              "WHERE ItemNumber = ?1 ORDER BY rowid LIMIT 1",
                              names.deckTable));
        read->Bind(1, qint64(itemNumber));
        if (!read->Step())
            return 0;
        row = read->ColumnInt64(0);
        for (size_t i = 0; i < stored.size(); ++i) {
            stored[i] = read->Column(static_cast<int>(i) + 1);
            if (stored[i].isValid() && !plainWhole(stored[i]))
                return std::nullopt;
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        return std::nullopt;
    }

    const auto counter = [&](size_t i) -> std::optional<int64_t> {
        if (!stored[i].isValid())
            return std::nullopt;
        return stored[i].toLongLong();
    };
    std::array<QVariant, 3> written = stored;
    // A value that does not fit the field is not written, and the field keeps what it holds.
    const auto set = [&](size_t i, int64_t value) {
        if (fits32(value))
            written[i] = qint64(value);
    };
    const std::optional<int64_t> current = counter(0);
    const std::optional<int64_t> averageNow = counter(1);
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
        const int64_t count = std::max<int64_t>(counter(2).value_or(0), 0);
        const double sum = static_cast<double>(count) * static_cast<double>(*averageNow) +
                           static_cast<double>(current.value_or(0)) + 1.0;
        vbrt::IgnoringErrors([&] { written[1] = qint64(vbrt::CLng(sum / static_cast<double>(count + 1))); });
        set(2, count + 1 > kAverageCountLimit ? kAverageCountAfterLimit : count + 1);
        set(0, 0);
    }

    if (written != stored) {
        try {
            jet::Statement& write = prepared(db, deck->write,
                                             "UPDATE %1 SET CurTimesTested = ?1, AvgTimesTestedBeforeSchedule = ?2, "
                                             "NumTimesInAverage = ?3 WHERE rowid = ?4",
                                             names.deckTable);
            for (size_t i = 0; i < written.size(); ++i)
                write.Bind(static_cast<int>(i) + 1, written[i]);
            write.Bind(4, row);
            if (write.Execute() != 1)
                return std::nullopt;
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
            return std::nullopt;
        }
    }
    vbrt::Err().Clear();
    const QVariant& result = written[average ? 1 : 0];
    return result.isValid() ? static_cast<int32_t>(result.toLongLong()) : 0;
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
