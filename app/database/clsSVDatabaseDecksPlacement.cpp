// Putting items into and out of the decks: the drawn place of a new entry (through the cursor's
// seeks, or from the positions held while a rebuild places many), and the bulk placement of an
// import's group through statements of its own.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "app/database/RandomGenerator.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

using namespace SVDecks;

// ---- Deck entries of items --------------------------------------------------------------------

int32_t clsSVDatabase::DrawDeckPosition(int32_t first, int32_t last, float u)
{
    // The double arithmetic keeps last - first from overflowing 32 bits. The 6 extra units are one
    // to include the bottom position itself and five for a place after it. With first 1 and last
    // 10 the span is 15, and u = 0.5 gives floor(7.5 + 1) = 8.
    const double span = static_cast<double>(last) - static_cast<double>(first) + 6.0;
    const int64_t drawn = static_cast<int64_t>(std::floor(static_cast<double>(u) * span + static_cast<double>(first)));
    if (drawn <= last)
        return fitPosition(drawn);
    // Draws past the bottom all end at the same place, five after it: with last 10, a draw of 11
    // or 13 becomes 15. A last within five of the 32-bit maximum raises an overflow.
    return fitPosition(static_cast<int64_t>(last) + kSquashStep);
}

namespace {

// Held positions of one category, as runs of consecutive numbers (first to last, both held).
class PositionRuns {
public:
    bool IsEmpty() const { return m_runs.empty(); }
    // The lowest held position of 1 or more.
    std::optional<int64_t> LowestFromOne() const
    {
        // This is the first run starting at 2 or later, so only the run before it can cover 1.
        // Runs -3 to 4 answer 1; runs -3 to 0 and 6 to 8 answer 6.
        auto above = m_runs.upper_bound(1);
        if (above != m_runs.begin() && std::prev(above)->second >= 1)
            return 1;
        if (above != m_runs.end())
            return above->first;
        return std::nullopt;
    }
    // Needs at least one run, so callers ask IsEmpty first. The runs do not overlap, so the last
    // one also ends highest.
    int64_t Highest() const { return m_runs.rbegin()->second; }
    // Takes one held position out, splitting its run.
    void Remove(int64_t position)
    {
        auto above = m_runs.upper_bound(position);
        if (above == m_runs.begin())
            return;
        auto run = std::prev(above);
        if (run->second < position)
            return;
        const int64_t first = run->first;
        const int64_t last = run->second;
        m_runs.erase(run);
        if (first < position)
            m_runs.emplace(first, position - 1);
        if (position < last)
            m_runs.emplace(position + 1, last);
    }
    // The first position from the given one on that is not held.
    int64_t FreeFrom(int64_t position) const
    {
        auto above = m_runs.upper_bound(position);
        // Runs that touch are merged by Add, so the number after a run's end is free without
        // looking further. With runs 5 to 5 and 10 to 12, asking from 11 gives 13 and asking from
        // 7 gives 7.
        if (above != m_runs.begin() && std::prev(above)->second >= position)
            return std::prev(above)->second + 1;
        return position;
    }
    void Add(int64_t position)
    {
        auto above = m_runs.upper_bound(position);
        // True both when the run below ends just before the position and when it already covers
        // it; the next test sorts out the second case, so a duplicate changes nothing.
        const bool joinsBelow = above != m_runs.begin() && std::prev(above)->second >= position - 1;
        if (joinsBelow && std::prev(above)->second >= position)
            return;
        const bool joinsAbove = above != m_runs.end() && above->first == position + 1;
        if (joinsBelow) {
            auto below = std::prev(above);
            // The position may close the gap between two runs: adding 5 to 3 to 4 and 6 to 7
            // leaves the single run 3 to 7, and the upper run is erased.
            below->second = joinsAbove ? above->second : position;
            if (joinsAbove)
                m_runs.erase(above);
        } else if (joinsAbove) {
            // The start of a run is its map key and cannot be changed in place, so the run is
            // erased and entered again. Its end has to be read before the erase invalidates the
            // iterator.
            const int64_t last = above->second;
            m_runs.emplace_hint(m_runs.erase(above), position, last);
        } else {
            m_runs.emplace_hint(above, position, position);
        }
    }

private:
    // First position to last position of each run. Runs neither overlap nor touch; FreeFrom
    // depends on that.
    std::map<int64_t, int64_t> m_runs;
};

} // namespace

// The positions of one deck table, kept in memory so that placing many entries needs no seeks for
// each. They must follow every change made to the deck: AddDeckEntry adds what it writes, and code
// that deletes rows calls forgetDeckPositions.
struct clsSVDatabase::HeldDeckPositions {
    // Compared by address only, to tell whether a placement goes through the deck these positions
    // belong to.
    const jet::Recordset* cursor = nullptr;
    QString table;
    bool read = false;  // false: to be read at the next placement
    bool whole = false; // every row's category and position is a whole number of 32 bits
    std::unordered_map<int32_t, PositionRuns> categories;
};

void clsSVDatabase::holdDeckPositions(const jet::Recordset& deck, const QString& table)
{
    // Nothing is read here; the table is read at the first placement through this cursor. An
    // earlier holding is replaced.
    m_heldPositions = std::make_shared<HeldDeckPositions>();
    m_heldPositions->cursor = &deck;
    m_heldPositions->table = table;
}

void clsSVDatabase::releaseDeckPositions()
{
    // From here on placeAmongHeld returns nothing and AddDeckEntry places by seeking.
    m_heldPositions.reset();
}

void clsSVDatabase::forgetDeckPositions()
{
    if (m_heldPositions) {
        // The cursor and table stay, so the next placement reads the table afresh. Without this a
        // deleted row's position would still count as held, and could still pass for the deck's
        // top or bottom.
        m_heldPositions->read = false;
        m_heldPositions->categories.clear();
    }
}

std::optional<int64_t> clsSVDatabase::placeAmongHeld(const jet::Recordset& deck, int32_t category, bool addToEnd)
{
    // An empty result is no failure: it tells AddDeckEntry to find the place through the cursor
    // instead.
    if (!m_heldPositions || m_heldPositions->cursor != &deck || deckDatabase().Kind() != jet::DatabaseKind::SQLite)
        return std::nullopt;
    HeldDeckPositions& held = *m_heldPositions;
    if (!held.read) {
        held.categories.clear();
        held.whole = true;
        std::unordered_map<int32_t, std::vector<int64_t>> positions;
        jet::Statement rows = deckDatabase().Prepare(QStringLiteral("SELECT Category, Position FROM ") + held.table);
        // One unfitting row, such as a Null or text position, ends the reading, and what was
        // collected so far is not used for any category.
        while (held.whole && rows.Step()) {
            const QVariant c = rows.Column(0);
            const QVariant p = rows.Column(1);
            const auto fits = [](const QVariant& v) {
                return v.typeId() == QMetaType::LongLong && v.toLongLong() >= std::numeric_limits<int32_t>::min() &&
                       v.toLongLong() <= std::numeric_limits<int32_t>::max();
            };
            if (fits(c) && fits(p))
                positions[static_cast<int32_t>(c.toLongLong())].push_back(p.toLongLong());
            else
                held.whole = false;
        }
        if (held.whole) {
            for (auto& [c, list] : positions) {
                // In ascending order Add only lengthens the last run or starts a new one after it;
                // repeated positions are ignored there.
                std::sort(list.begin(), list.end());
                PositionRuns& runs = held.categories[c];
                for (const int64_t p : list)
                    runs.Add(p);
            }
        }
        // Set even when the table turned out unusable, so that it is not read again at each
        // placement. If the reading throws, the flag stays false and the next placement tries
        // again.
        held.read = true;
    }
    if (!held.whole)
        return std::nullopt;

    // What the seeks of placeBySeeking find, read from the held positions.
    const auto found = held.categories.find(category);
    // The place of the first entry in an empty category.
    int64_t position = kSquashStep;
    if (found != held.categories.end() && !found->second.IsEmpty()) {
        const PositionRuns& runs = found->second;
        const std::optional<int64_t> top = runs.LowestFromOne();
        position = placementBetween(top ? fitPosition(*top) : 1, fitPosition(runs.Highest()), addToEnd);
    }
    // A deck whose positions are all below 1 can lead here: a bottom of -20 with addToEnd gives
    // -15, which becomes 1.
    if (position < 1)
        position = 1;
    if (found != held.categories.end())
        position = found->second.FreeFrom(position);
    // Called for its overflow check alone: a run that ends at the 32-bit maximum makes FreeFrom
    // return a number that does not fit, and this raises as the probing in placeBySeeking would.
    fitPosition(position);
    return position;
}

// A new entry's place in a deck whose top and bottom positions are first and last: after the
// bottom, or drawn at random over the deck.
int64_t clsSVDatabase::placementBetween(int32_t first, int32_t last, bool addToEnd)
{
    // Computed in 64 bits, so a bottom near the 32-bit maximum does not wrap; the callers check
    // the range before they use the position.
    if (addToEnd)
        return static_cast<int64_t>(last) + kSquashStep;
    RandomGenerator& random = Random();
    random.Reseed();
    return DrawDeckPosition(first, last, random.Next());
}

// The placement through the deck cursor's seeks: its top position of 1 or more, its bottom
// position, and the probes of one position after the other from the drawn one.
int64_t clsSVDatabase::placeBySeeking(jet::Recordset& deck, int32_t category, bool addToEnd)
{
    // The seeks below, and those of positionHeld, give category and position as keys, so this
    // index must be current. It stays current on return, and the caller has to set its own again.
    deck.SetIndex(kPositionIndex);
    int32_t first = 1;
    deck.Seek(QStringLiteral(">="), {category, 1});
    // The seek can stop at a row of a later category when this one has no position of 1 or more;
    // first then stays 1.
    if (!deck.NoMatch() && wholeValue(deck.Value(kCategory)) == category) {
        const std::optional<int64_t> p = wholeValue(deck.Value(kPosition));
        if (p)
            first = fitPosition(*p);
    }
    int64_t position = kSquashStep;
    deck.Seek(QStringLiteral("<="), {category});
    // Without a row of this category the deck is empty and the position stays at 5.
    if (!deck.NoMatch() && wholeValue(deck.Value(kCategory)) == category) {
        const std::optional<int64_t> highest = wholeValue(deck.Value(kPosition));
        if (highest)
            position = placementBetween(first, fitPosition(*highest), addToEnd);
    }
    // The walk of the scheduler starts at position 1.
    if (position < 1)
        position = 1;
    // Each held position costs one seek: drawn 8 with 8 and 9 held ends at 10. Past the 32-bit
    // maximum positionHeld raises, which ends the walk.
    while (positionHeld(deck, category, position))
        ++position;
    return position;
}

int32_t clsSVDatabase::AddDeckEntry(jet::Recordset& deck, int32_t Category, int32_t ItemValue, bool AddToEnd)
{
    try {
        // Both ways apply the same rules to the same top and bottom, so they differ in cost and
        // not in where an entry may go. Whether the item already has an entry is not checked here;
        // addToDeck and Place do that first.
        const std::optional<int64_t> held = DeckBulkPaths ? placeAmongHeld(deck, Category, AddToEnd) : std::nullopt;
        const int64_t position = held ? *held : placeBySeeking(deck, Category, AddToEnd);
        // Placing by seeks leaves the Position index current.
        deck.SetIndex(kMain);
        deck.AddNew();
        deck.SetValue(kPosition, fitPosition(position));
        deck.SetValue(kCategory, Category);
        deck.SetValue(kItemNumber, ItemValue);
        deck.Update();
        // Only after Update has succeeded, so a refused row is not counted as held. If the
        // positions have not been read yet, the later reading finds this row by itself.
        if (m_heldPositions && m_heldPositions->cursor == &deck && m_heldPositions->read && m_heldPositions->whole)
            m_heldPositions->categories[Category].Add(position);
        return static_cast<int32_t>(position);
    } catch (const vbrt::VbError& e) {
        const vbrt::VbError& failure = e;
        // The half-made row is dropped and the index put back with errors ignored; Err is set
        // after that, so it holds the failure that stopped the placement.
        cancelEdit(deck);
        vbrt::IgnoringErrors([&] { deck.SetIndex(kMain); });
        vbrt::Err().Set(failure);
        throw failure;
    }
}

int16_t clsSVDatabase::addToDeck(const DeckNames& names, int32_t itemNumber, int32_t category, bool addToEnd)
{
    // The result is 0 both on success and when there is nothing to do, otherwise the error number
    // in 16 bits. An item that is not found also gives 0, after a message.
    if (itemNumber <= 0)
        return 0;
    jet::RecordsetPtr& deck = names.links ? tbLinkDeck : tbSongDeck;
    jet::RecordsetPtr& items = names.links ? tbLinks : tbSongs;
    try {
        if (!deck)
            vbrt::Raise(vbrt::errObjectNotSet);
        // Category 0 asks for the item's own category, read from its row in the songs or links
        // table.
        if (category == 0) {
            if (!items)
                vbrt::Raise(vbrt::errObjectNotSet);
            // A clone has its own index and current row, so the shared cursor stays where its
            // other users left it.
            std::unique_ptr<jet::Recordset> lookup = items->Clone();
            lookup->SetIndex(kMain);
            lookup->Seek(QStringLiteral("="), {itemNumber});
            if (lookup->NoMatch()) {
                closeQuietly(lookup);
                deckMessage(QString::fromLatin1(names.notFound), itemNumber);
                return 0;
            }
            const std::optional<int64_t> own = wholeValue(lookup->Value(kCategory));
            closeQuietly(lookup);
            category = own ? static_cast<int32_t>(*own) : 0;
        }
        deck->SetIndex(kMain);
        deck->Seek(QStringLiteral("="), {itemNumber});
        if (!deck->NoMatch()) {
            // An entry already in the wanted category keeps its position, whatever addToEnd says.
            if (wholeValue(deck->Value(kCategory)) == category)
                return 0;
            try {
                // The row about to go is still among the held positions, so they are dropped and
                // read again by the placement that follows.
                forgetDeckPositions();
                deck->Delete();
            } catch (const vbrt::VbError& e) {
                deckReport(QString::fromLatin1(names.oldCategory), e.number(), e.description(), itemNumber);
                return static_cast<int16_t>(e.number());
            }
        }
        AddDeckEntry(*deck, category, itemNumber, addToEnd);
    } catch (const vbrt::VbError& e) {
        // Callers learn of the failure through the return value; the Err that AddDeckEntry filled
        // is emptied.
        const int32_t number = e.number();
        vbrt::Err().Clear();
        return static_cast<int16_t>(number);
    }
    return 0;
}

// ---- Many placements in one transaction --------------------------------------------------------

struct clsSVDatabase::BulkDeckPlacement::Held {
    QString table;
    jet::Statement entryOf; // the category and position of an item's entry
    jet::Statement remove;  // an item's entries
    jet::Statement insert;  // one new entry
    jet::Statement top;     // a category's lowest position of 1 or more
    jet::Statement bottom;  // a category's highest position
    jet::Statement from;    // a category's positions from one on, in order
};

clsSVDatabase::BulkDeckPlacement::BulkDeckPlacement(clsSVDatabase& database, bool links)
    : m_db(database), m_links(links), m_held(std::make_unique<Held>())
{
    jet::Database& db = m_db.deckDatabase();
    m_held->table = QString::fromLatin1(links ? linkNames().deckTable : songNames().deckTable);
    const QString& table = m_held->table;
    // A table name cannot be bound as a parameter, so it is put into the text, while the values
    // are bound at each placement. Each statement is prepared once and reused for the whole group.
    m_held->entryOf =
        db.Prepare(QStringLiteral("SELECT Category, Position FROM ") + table + QStringLiteral(" WHERE ItemNumber = ?"));
    m_held->remove = db.Prepare(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ItemNumber = ?"));
    m_held->insert = db.Prepare(QStringLiteral("INSERT INTO ") + table +
                                QStringLiteral(" (Position, Category, ItemNumber) VALUES (?, ?, ?)"));
    m_held->top = db.Prepare(QStringLiteral("SELECT Position FROM ") + table +
                             QStringLiteral(" WHERE Category = ? AND Position >= 1 ORDER BY Position LIMIT 1"));
    // SQLite sorts text and blobs after numbers, so in descending order such a position comes out
    // first, and Place notices it and turns to the cursor.
    m_held->bottom = db.Prepare(QStringLiteral("SELECT Position FROM ") + table +
                                QStringLiteral(" WHERE Category = ? ORDER BY Position DESC LIMIT 1"));
    m_held->from = db.Prepare(QStringLiteral("SELECT Position FROM ") + table +
                              QStringLiteral(" WHERE Category = ? AND Position >= ? ORDER BY Position"));
}

// Defined here because Held is a complete type only in this file, which the unique_ptr needs to
// delete it.
clsSVDatabase::BulkDeckPlacement::~BulkDeckPlacement() = default;

int32_t clsSVDatabase::BulkDeckPlacement::Place(int32_t ItemNumber, int32_t Category, bool AddToEnd)
{
    // 0 means that nothing was placed, here or for an item already in the category; it cannot be
    // mistaken for a position, as new ones are 1 or more. Failures leave as exceptions, unlike in
    // addToDeck.
    if (ItemNumber <= 0)
        return 0;
    Held& held = *m_held;
    const auto whole32 = [](jet::Statement& statement, int column, int64_t& value) {
        qint64 whole = 0;
        if (statement.ColumnWhole(column, whole) != jet::Statement::Stored::Integer ||
            whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
            return false;
        value = whole;
        return true;
    };

    // The entry it has: kept when it is in this category, otherwise deleted.
    held.entryOf.Reset();
    held.entryOf.Bind(1, ItemNumber);
    if (held.entryOf.Step()) {
        // The column is read before the reset, which ends the row, and the reset comes before the
        // delete so that no read is open on the table.
        const std::optional<int64_t> category = wholeValue(held.entryOf.Column(0));
        held.entryOf.Reset();
        if (category == Category)
            return 0;
        held.remove.Reset();
        held.remove.Bind(1, ItemNumber);
        held.remove.Execute();
        m_db.forgetDeckPositions();
    } else {
        held.entryOf.Reset();
    }

    // The deck's top and bottom through the Position index, as placeBySeeking seeks them; a
    // bottom or top that is no whole number of 32 bits is left to the deck cursor.
    const auto end = [&](jet::Statement& statement, std::optional<int64_t>& value) {
        statement.Reset();
        statement.Bind(1, Category);
        bool usable = true;
        // No row counts as usable and leaves the value empty, which tells an empty deck from one
        // with an unusable position.
        if (statement.Step()) {
            int64_t p = 0;
            usable = whole32(statement, 0, p);
            value = p;
        }
        statement.Reset();
        return usable;
    };
    std::optional<int64_t> top;
    std::optional<int64_t> bottom;
    // An empty deck has no bottom, and then the top is not asked for. By this point an entry in
    // another category has been deleted, so AddDeckEntry has only the new row to write.
    if (!end(held.bottom, bottom) || (bottom && !end(held.top, top))) {
        jet::RecordsetPtr& deck = m_links ? m_db.tbLinkDeck : m_db.tbSongDeck;
        if (!deck)
            vbrt::Raise(vbrt::errObjectNotSet);
        return m_db.AddDeckEntry(*deck, Category, ItemNumber, AddToEnd);
    }
    int64_t position = kSquashStep;
    if (bottom)
        position = m_db.placementBetween(top ? fitPosition(*top) : 1, fitPosition(*bottom), AddToEnd);
    if (position < 1)
        position = 1;

    // The first position from there on that no entry holds (only whole numbers can hold one).
    held.from.Reset();
    held.from.Bind(1, Category).Bind(2, fitPosition(position));
    // The rows come in ascending order and the candidate moves up past each equal one. From 8,
    // with rows 8, 8, 9 and 11, it goes to 9, passes the second 8, goes to 10 and stops at 11, so
    // 10 is free.
    while (held.from.Step()) {
        qint64 p = 0;
        const jet::Statement::Stored stored = held.from.ColumnWhole(0, p);
        if (stored == jet::Statement::Stored::Real)
            continue;
        if (stored != jet::Statement::Stored::Integer || p > position)
            break; // text and blobs come after every number
        if (p == position)
            ++position;
    }
    // Ends the read before the insert changes the same table.
    held.from.Reset();

    held.insert.Reset();
    held.insert.Bind(1, fitPosition(position)).Bind(2, Category).Bind(3, ItemNumber);
    held.insert.Execute();
    return static_cast<int32_t>(position);
}

int16_t clsSVDatabase::AddSongToDeck(int32_t ItemNumber, int32_t Category, bool AddToEnd)
{
    return addToDeck(songNames(), ItemNumber, Category, AddToEnd);
}

int16_t clsSVDatabase::AddLinkToDeck(int32_t ItemNumber, int32_t Category, bool AddToEnd)
{
    return addToDeck(linkNames(), ItemNumber, Category, AddToEnd);
}

int16_t clsSVDatabase::removeFromDeck(const DeckNames& names, int32_t itemNumber)
{
    // Counters and moves held in memory belong to rows by their rowid, so they are written while
    // those rows still exist. This happens even for an item number that is then ignored.
    WriteHeldDecks();
    if (itemNumber <= 0)
        return 0;
    jet::RecordsetPtr& deck = names.links ? tbLinkDeck : tbSongDeck;
    try {
        if (!deck)
            vbrt::Raise(vbrt::errObjectNotSet);
        deck->SetIndex(kMain);
        // Each delete is followed by a new seek until none matches, so an item with several rows
        // loses them all. An item without an entry gives 0 as well.
        for (;;) {
            deck->Seek(QStringLiteral("="), {itemNumber});
            if (deck->NoMatch())
                break;
            forgetDeckPositions();
            deck->Delete();
        }
    } catch (const vbrt::VbError& e) {
        deckReport(QString::fromLatin1(names.removeEntry) + QString::number(itemNumber) +
                       QStringLiteral(" from it's deck"),
                   e.number(), e.description(), itemNumber);
        // Rows deleted before the failing one are not put back here.
        return static_cast<int16_t>(e.number());
    }
    return 0;
}

int16_t clsSVDatabase::RemoveSongFromDeck(int32_t ItemNumber)
{
    return removeFromDeck(songNames(), ItemNumber);
}
int16_t clsSVDatabase::RemoveLinkFromDeck(int32_t ItemNumber)
{
    return removeFromDeck(linkNames(), ItemNumber);
}
