/*
 * Finds the next deck row at or after a position for a walk, out of rows held in memory. Next asks
 * the database first for a category whose throws it holds, then turns to its own copy, which
 * readPart lengthens whenever the walk passes its end. Moved corrects that copy by reading the
 * thrown item's row again, so it has to be called after the throw was made. Whatever the copy
 * cannot answer comes back as Unknown, and the caller must then ask the table.
 */
#include "app/scheduling/DeckRowCopy.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <limits>

namespace {

// A category's rows from a position on, as the Position index orders them.
constexpr const char* kPartSql[2] = {
    "SELECT Position, rowid, typeof(Position) = 'integer' FROM SongDeck WHERE Category = ?1 AND Position >= ?2 "
    "ORDER BY Position, rowid LIMIT ?3",
    "SELECT Position, rowid, typeof(Position) = 'integer' FROM LinkDeck WHERE Category = ?1 AND Position >= ?2 "
    "ORDER BY Position, rowid LIMIT ?3",
};
// The row a throw of the item writes: its first by rowid.
constexpr const char* kRowSql[2] = {
    "SELECT rowid, Category, Position, typeof(Category) = 'integer' AND typeof(Position) = 'integer' FROM SongDeck "
    "WHERE ItemNumber = ?1 ORDER BY rowid LIMIT 1",
    "SELECT rowid, Category, Position, typeof(Category) = 'integer' AND typeof(Position) = 'integer' FROM LinkDeck "
    "WHERE ItemNumber = ?1 ORDER BY rowid LIMIT 1",
};

// Compares positions alone, so a search lands on the first of several rows sharing a position, the
// one with the lowest rowid.
bool beforeRow(const HeldDeckRow& row, int64_t position)
{
    return row.position < position;
}

} // namespace

DeckRowCopy::Row DeckRowCopy::Next(int32_t category, int64_t from, int64_t& position, qint64& rowid)
{
    if (from < 1)
        return Row::Unknown;
    if (const HeldDeckRowSet* whole = m_database.HeldDeckRows(m_link, category)) {
        // The copy made here does not follow throws held by the database, so it is dropped and
        // read afresh if the category is needed from the table later.
        m_categories.erase(category);
        const auto at = whole->lower_bound(HeldDeckRow{from, std::numeric_limits<qint64>::min()});
        if (at == whole->end())
            return Row::None;
        position = at->position;
        rowid = at->rowid;
        return Row::Found;
    }
    // Moves whose rows were given back are written before the table is read.
    if (m_database.DeckMovesPending(m_link, category))
        m_database.WriteHeldDecks();
    if (!m_usable || from > std::numeric_limits<int32_t>::max())
        return Row::Unknown;
    Rows& rows = m_categories[category];
    // Each round returns or raises the bound, so the loop ends: a part that cannot raise it makes
    // readPart fail.
    while (rows.Usable) {
        const auto at = std::lower_bound(rows.Held.begin(), rows.Held.end(), from, beforeRow);
        if (at != rows.Held.end()) {
            position = at->position;
            rowid = at->rowid;
            return Row::Found;
        }
        if (rows.Bound == kEveryRow)
            return Row::Unknown;
        if (!readPart(rows, category)) {
            // The mark stays until the category is forgotten, so later calls go to the table
            // without trying the read again.
            rows.Usable = false;
            rows.Held.clear();
        }
    }
    return Row::Unknown;
}

bool DeckRowCopy::readPart(Rows& rows, int32_t category)
{
    // Rows are gathered apart first, so a read that fails midway leaves the held rows and the
    // bound as they were.
    std::vector<HeldDeckRow> part;
    bool plain = true;
    const bool read = jet::UsedQuietly(m_part, [&] {
        if (!m_part.IsValid())
            m_part = m_db.Prepare(QString::fromLatin1(kPartSql[m_link ? 1 : 0]));
        m_part.Bind(1, qint64(category));
        m_part.Bind(2, qint64(rows.Bound));
        m_part.Bind(3, qint64(kPartRows));
        while (plain && m_part.Step()) {
            plain = m_part.ColumnInt64(2) != 0;
            part.push_back(HeldDeckRow{m_part.ColumnInt64(0), m_part.ColumnInt64(1)});
        }
    });
    if (!read || !plain)
        return false;
    // A part that is not full reached the category's end, so its last position needs no second
    // look.
    if (int64_t(part.size()) < kPartRows) {
        rows.Held.insert(rows.Held.end(), part.begin(), part.end());
        rows.Bound = kEveryRow;
        return true;
    }
    // More rows may share the last position: the part holds those before it.
    const int64_t last = part.back().position;
    // With 64 rows on one position there is nothing before it to keep, and the next read would
    // start at the same bound again.
    if (part.front().position == last)
        return false;
    // For positions 1 to 64, the rows 1 to 63 are kept and the bound becomes 64; the next part
    // starts with position 64 again and so gets all its rows.
    for (const auto& row : part)
        if (row.position < last)
            rows.Held.push_back(row);
    rows.Bound = last;
    return true;
}

void DeckRowCopy::Moved(int32_t itemNumber, int32_t thrownIn)
{
    if (m_database.HeldDeckRows(m_link, thrownIn)) {
        m_categories.erase(thrownIn);
        return;
    }
    if (!m_usable || m_categories.empty())
        return;
    bool found = false;
    bool plain = true;
    qint64 rowid = 0;
    int64_t category = 0;
    int64_t position = 0;
    const bool read = jet::UsedQuietly(m_row, [&] {
        if (!m_row.IsValid())
            m_row = m_db.Prepare(QString::fromLatin1(kRowSql[m_link ? 1 : 0]));
        m_row.Bind(1, qint64(itemNumber));
        if (m_row.Step()) {
            found = true;
            rowid = m_row.ColumnInt64(0);
            category = m_row.ColumnInt64(1);
            position = m_row.ColumnInt64(2);
            plain = m_row.ColumnInt64(3) != 0;
        }
    });
    // Without a readable row it is unknown which category's copy is now out of date, so all of
    // them are given up.
    if (!read || !plain || category < std::numeric_limits<int32_t>::min() ||
        category > std::numeric_limits<int32_t>::max())
        return stopUsing();
    if (!found)
        return; // no row of the item: nothing was written
    // A throw keeps its row's category: the row can only be held in that category's copy.
    const auto held = m_categories.find(int32_t(category));
    if (held == m_categories.end() || !held->second.Usable)
        return;
    std::vector<HeldDeckRow>& rows = held->second.Held;
    // Searched by rowid from the start, since the row's position before the throw is not known
    // here.
    const auto old =
        std::find_if(rows.begin(), rows.end(), [rowid](const HeldDeckRow& row) { return row.rowid == rowid; });
    if (old != rows.end())
        rows.erase(old);
    // A row at or past the bound is left for readPart, which would otherwise add it a second time.
    // With a bound of 64, position 70 is left out and position 10 is put in.
    if (position < 1 || position >= held->second.Bound)
        return;
    const HeldDeckRow row{position, rowid};
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
}

void DeckRowCopy::stopUsing()
{
    // Nothing sets this back, so from here on Next answers only for categories held by the
    // database.
    m_usable = false;
    m_categories.clear();
}
