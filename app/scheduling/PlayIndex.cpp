#include "app/scheduling/PlayIndex.h"

#include "platform/jet/Database.h"

#include <algorithm>
#include <limits>

namespace {

// Runs the statement to its first row, reset afterwards also when it fails.
template <typename Read> auto firstRow(jet::Statement& statement, Read read) -> decltype(read())
{
    decltype(read()) answer{};
    try {
        if (statement.Step())
            answer = read();
    } catch (...) {
        statement.Reset();
        throw;
    }
    statement.Reset();
    return answer;
}

} // namespace

PlayIndex::PlayIndex(jet::Database& db, const QString& table, double firstDate) : m_first(firstDate)
{
    const QString quoted = jet::QuoteName(table);
    // Only whole-number item numbers can equal an item's number; a Scheduled that is not a
    // number fails one of the two comparisons.
    m_window = db.Prepare(QStringLiteral("SELECT Scheduled, Reference, rowid FROM ") + quoted +
                          QStringLiteral(" WHERE ItemNumber = ?1 AND typeof(ItemNumber) = 'integer' AND "
                                         "Scheduled >= ?2 AND Scheduled <= 2958466 ORDER BY Scheduled, rowid"));
    m_window.Bind(2, firstDate);
    m_earlier = db.Prepare(QStringLiteral("SELECT Scheduled, Reference FROM ") + quoted +
                           QStringLiteral(" WHERE ItemNumber = ?1 AND Scheduled < ?2 AND Scheduled >= -657435 "
                                          "ORDER BY Scheduled DESC, rowid DESC LIMIT 1"));
    m_earlier.Bind(2, firstDate);
}

PlayIndex::ItemPlays& PlayIndex::playsOf(int32_t item)
{
    const auto found = m_items.find(item);
    if (found != m_items.end())
        return found->second;
    ItemPlays plays;
    m_window.Bind(1, qint64(item));
    try {
        while (m_window.Step())
            plays.Entries.push_back({m_window.ColumnDouble(0), m_window.ColumnInt64(2), ReferenceOf(m_window, 1)});
    } catch (...) {
        m_window.Reset();
        throw;
    }
    m_window.Reset();
    return m_items.emplace(item, std::move(plays)).first->second;
}

int32_t PlayIndex::ReferenceOf(const jet::Statement& row, int column)
{
    const qint64 reference = row.ColumnIsNull(column) ? 0 : row.ColumnInt64(column);
    return int32_t(
        std::clamp<qint64>(reference, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::optional<PlayIndex::Play> PlayIndex::AtOrBefore(int32_t item, double when)
{
    ItemPlays& plays = playsOf(item);
    const auto after = std::upper_bound(plays.Entries.begin(), plays.Entries.end(), when,
                                        [](double time, const Entry& e) { return time < e.Scheduled; });
    if (after != plays.Entries.begin()) {
        const Entry& e = *std::prev(after);
        return Play{e.Scheduled, e.Reference};
    }
    if (!plays.EarlierRead) {
        m_earlier.Bind(1, qint64(item));
        plays.Earlier = firstRow(m_earlier, [&]() -> std::optional<Play> {
            return Play{m_earlier.ColumnDouble(0), ReferenceOf(m_earlier, 1)};
        });
        plays.EarlierRead = true;
    }
    return plays.Earlier;
}

std::optional<PlayIndex::Play> PlayIndex::AtOrAfter(int32_t item, double when)
{
    const std::vector<Entry>& entries = playsOf(item).Entries;
    const auto first = std::lower_bound(entries.begin(), entries.end(), when,
                                        [](const Entry& e, double time) { return e.Scheduled < time; });
    if (first == entries.end())
        return std::nullopt;
    return Play{first->Scheduled, first->Reference};
}

bool PlayIndex::Has(int32_t item, double scheduled)
{
    const std::vector<Entry>& entries = playsOf(item).Entries;
    const auto at = std::lower_bound(entries.begin(), entries.end(), scheduled,
                                     [](const Entry& e, double time) { return e.Scheduled < time; });
    return at != entries.end() && at->Scheduled == scheduled;
}

void PlayIndex::Added(int32_t item, double scheduled, int32_t reference)
{
    if (!Covers(scheduled)) {
        // Before the first date it may be the item's latest earlier play: read that again (an
        // item not read yet reads it when asked).
        const auto found = m_items.find(item);
        if (found != m_items.end() && scheduled < m_first)
            found->second.EarlierRead = false;
        return;
    }
    // An item not read yet is read now, the new play with it.
    if (Has(item, scheduled))
        return;
    std::vector<Entry>& entries = m_items.find(item)->second.Entries;
    const auto at = std::lower_bound(entries.begin(), entries.end(), scheduled,
                                     [](const Entry& e, double time) { return e.Scheduled < time; });
    // A new row's rowid is above every other; it has no equal time here, so it sorts by time.
    entries.insert(at, Entry{scheduled, std::numeric_limits<int64_t>::max(), reference});
}
