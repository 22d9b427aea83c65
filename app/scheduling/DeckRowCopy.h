#pragma once
// The rows of one kind's decks (SongDeck or LinkDeck) that a run's walks read, held in memory from
// each category's top on: for every category walked, each row with a position from 1 up to a
// bound (every row once the category's last was read), in the order of the Position index
// (position, then rowid), read a part at a time as the walks go deeper. The walk then reads its
// next row here instead of stepping the index.
//
// The copy is kept by the run's own writes of deck rows, which are the only ones while a run
// holds the station: a throw moves the item's first row by rowid to a new position in the same
// category, or adds a row for an item that had none (Moved reads that row again and puts it in
// its place); a deleted row drops its category (Forget); the counters write no position.
// Anything else that writes a deck's rows within a run scope must drop the copy (ForgetAll). A
// position or category not stored as a whole number leaves the category (or the whole kind) to
// the table, as the walk read it before; so does any failure.
//
// A category whose rows the database's throws hold in memory (HeldDeckRows) is
// read there instead, whole: its rows in the table wait for the held moves to be written, and
// its end is the end of its rows.

#include "app/database/HeldDeckRow.h"
#include "platform/jet/Statement.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class clsSVDatabase;
namespace jet {
class Database;
} // namespace jet

class DeckRowCopy {
public:
    // The rows read at a time.
    static constexpr int64_t kPartRows = 64;

    DeckRowCopy(clsSVDatabase& database, jet::Database& db, bool link) : m_database(database), m_db(db), m_link(link) {}

    // What Next tells: the row, that there is none, or that the copy cannot tell (the table
    // answers then, also at the end of the rows of a category the copy read itself).
    enum class Row { Found, None, Unknown };
    // The first row of the category at or after from (1 or more), by (position, rowid): its
    // position and rowid.
    Row Next(int32_t category, int64_t from, int64_t& position, qint64& rowid);
    // The item was thrown in the category: its first row by rowid is read again and takes its
    // new place (a category held by the database's throws has it there already).
    void Moved(int32_t itemNumber, int32_t thrownIn);
    // A row of the category was deleted.
    void Forget(int32_t category) { m_categories.erase(category); }
    void ForgetAll() { m_categories.clear(); }

private:
    struct Rows {
        bool Usable = true;
        int64_t Bound = 1;             // every row below it (from 1) is held
        std::vector<HeldDeckRow> Held; // in the index's order
    };
    static constexpr int64_t kEveryRow = INT64_MAX;
    // Reads the rows from the bound on; false when they cannot be held as they stand.
    bool readPart(Rows& rows, int32_t category);
    void stopUsing();

    clsSVDatabase& m_database;
    jet::Database& m_db;
    bool m_link;
    bool m_usable = true;
    std::unordered_map<int32_t, Rows> m_categories;
    jet::Statement m_part;
    jet::Statement m_row;
};
