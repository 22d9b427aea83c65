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
    jet::Statement all = db.Prepare(QStringLiteral("SELECT ItemNumber, Scheduled, Reference, rowid FROM ") + quoted +
                                    QStringLiteral(" WHERE Scheduled >= ?1 AND Scheduled <= 2958466 AND "
                                                   "typeof(ItemNumber) = 'integer' ORDER BY Scheduled, rowid"));
    all.Bind(1, firstDate);
    while (all.Step()) {
        const qint64 item = all.ColumnInt64(0);
        if (item < std::numeric_limits<int32_t>::min() || item > std::numeric_limits<int32_t>::max())
            continue;
        m_items[int32_t(item)].Entries.push_back({all.ColumnDouble(1), all.ColumnInt64(3), ReferenceOf(all, 2)});
    }
    m_earlier = db.Prepare(QStringLiteral("SELECT Scheduled, Reference FROM ") + quoted +
                           QStringLiteral(" WHERE ItemNumber = ?1 AND Scheduled < ?2 AND Scheduled >= -657435 "
                                          "ORDER BY Scheduled DESC, rowid DESC LIMIT 1"));
    m_earlier.Bind(2, firstDate);
}

int32_t PlayIndex::ReferenceOf(const jet::Statement& row, int column)
{
    const qint64 reference = row.ColumnIsNull(column) ? 0 : row.ColumnInt64(column);
    return int32_t(
        std::clamp<qint64>(reference, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::optional<PlayIndex::Play> PlayIndex::AtOrBefore(int32_t item, double when)
{
    ItemPlays& plays = m_items[item];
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

std::optional<PlayIndex::Play> PlayIndex::AtOrAfter(int32_t item, double when) const
{
    const auto found = m_items.find(item);
    if (found == m_items.end())
        return std::nullopt;
    const std::vector<Entry>& entries = found->second.Entries;
    const auto first = std::lower_bound(entries.begin(), entries.end(), when,
                                        [](const Entry& e, double time) { return e.Scheduled < time; });
    if (first == entries.end())
        return std::nullopt;
    return Play{first->Scheduled, first->Reference};
}

bool PlayIndex::Has(int32_t item, double scheduled) const
{
    const auto found = m_items.find(item);
    if (found == m_items.end())
        return false;
    const std::vector<Entry>& entries = found->second.Entries;
    const auto at = std::lower_bound(entries.begin(), entries.end(), scheduled,
                                     [](const Entry& e, double time) { return e.Scheduled < time; });
    return at != entries.end() && at->Scheduled == scheduled;
}

void PlayIndex::Added(int32_t item, double scheduled, int32_t reference)
{
    ItemPlays& plays = m_items[item];
    if (!Covers(scheduled)) {
        // Before the first date it may be the item's latest earlier play: read that again.
        if (scheduled < m_first)
            plays.EarlierRead = false;
        return;
    }
    if (Has(item, scheduled))
        return;
    std::vector<Entry>& entries = plays.Entries;
    const auto at = std::lower_bound(entries.begin(), entries.end(), scheduled,
                                     [](const Entry& e, double time) { return e.Scheduled < time; });
    // A new row's rowid is above every other; it has no equal time here, so it sorts by time.
    entries.insert(at, Entry{scheduled, std::numeric_limits<int64_t>::max(), reference});
}
