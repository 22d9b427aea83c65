// Moving an entry within its deck (a throw to a percentage of it): through the kept statements
// where they can do it, otherwise through a cursor on the deck.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "platform/vbrt/Conversions.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

using namespace SVDecks;

enum class clsSVDatabase::ThrowOutcome {
    Moved,    // the entry has its new position (and the last position is stored)
    NoEntry,  // the item has no entry: nothing was written
    ByCursor, // nothing was written: the cursors do the whole throw
};

namespace {

LaterRow laterRow(jet::Statement& later, int16_t category)
{
    Reading rows(later);
    rows->Bind(1, qint64(category));
    if (!rows->Step())
        return LaterRow::None;
    return plainWhole(rows->Column(0)) ? LaterRow::OtherCategory : LaterRow::Converted;
}

// CLng(Val(text)) of a stored last position; a text of a few digits alone is read at once.
int64_t storedPosition(const QString& text)
{
    if (!text.isEmpty() && text.size() <= 9) {
        int64_t number = 0;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return vbrt::CLng(vbrt::Val(text));
            number = number * 10 + (c.unicode() - u'0');
        }
        return number;
    }
    return vbrt::CLng(vbrt::Val(text));
}

// The stored last position of the category and its setting's row (0: none); false when the
// value is one the cursor would convert.
bool readLastSetting(jet::Database& db, jet::Statement& statement, const char* prefix, int16_t category,
                     qint64& settingRow, int64_t& last)
{
    Reading setting(
        prepared(db, statement, "SELECT rowid, Value FROM \"Settings\" WHERE Item = ?1 ORDER BY Item, rowid LIMIT 1"));
    setting->Bind(1, settingKey(prefix, category));
    if (setting->Step()) {
        const QVariant value = setting->Column(1);
        if (value.isValid() && value.typeId() != QMetaType::QString)
            return false;
        settingRow = setting->ColumnInt64(0);
        last = storedPosition(value.toString());
    }
    return true;
}

// Where a throw of the percentage sends an entry, in a deck whose top position is first (empty: the
// deck has no row) and whose stored last position is last.
int64_t throwTarget(int16_t percentage, int64_t first, int64_t last, bool empty)
{
    int64_t target = 0;
    if (percentage > 0)
        target = static_cast<int64_t>(
            vbrt::RoundHalfEven(static_cast<double>(percentage) / 100.0 * static_cast<double>(last - first + 5) +
                                static_cast<double>(first)));
    if (target == 0)
        target = empty ? 5 : std::max<int64_t>(first - 5, 1);
    // A stored last position below the deck's top cannot send the entry above position 1.
    if (target < 1)
        target = 1;
    return target;
}

// What the next of a category's positions in order is: one (a whole number), none (the
// category's end) or one that the cursor would convert.
enum class NextPosition { Row, End, Converted };

// The position a throw gives from its target on: past the positions the category holds from the
// target (next gives them in order), into the first gap or below the bottom row (later tells
// what follows the category; last is the stored last position). Nothing where the cursor must
// decide.
template <typename Next, typename Later>
std::optional<int64_t> pastHeldPositions(int64_t target, int64_t last, Next&& next, Later&& later)
{
    // The first tells whether the target is held; past it the cursor seeks beyond the target
    // again and again, and the rows it finds are the next ones in turn.
    int64_t p = 0;
    NextPosition step = next(p);
    if (step == NextPosition::Converted)
        return std::nullopt;
    if (step == NextPosition::End || p != target)
        return target;
    for (;;) {
        step = next(p);
        if (step == NextPosition::Converted)
            return std::nullopt;
        if (step == NextPosition::End)
            break;
        if (p <= target)
            continue; // a row at the position just passed
        if (p > target + 1)
            return target + (p - target) / 2;
        target = p;
    }
    switch (later()) {
    case LaterRow::None:
        return target + 5;
    case LaterRow::OtherCategory:
        return std::max(last, target) + 5;
    case LaterRow::Converted:
        break;
    }
    return std::nullopt;
}

} // namespace

clsSVDatabase::ThrowOutcome clsSVDatabase::throwByStatements(DeckStatements& kept, const DeckNames& names,
                                                             int16_t category, int32_t itemNumber, int16_t percentage)
{
    KeptDeck* deck = keptDeck(kept, names);
    if (!deck || !keptSettingsUsable(kept))
        return ThrowOutcome::ByCursor;
    jet::Database& db = deckDatabase();
    const char* const table = names.deckTable;
    const vbrt::ErrObject pending = vbrt::Err();
    int64_t last = 0;
    qint64 settingRow = 0; // 0: the category has no stored last position
    int32_t position = 0;
    try {
        int64_t first = 1;
        bool empty = true;
        {
            Reading top(prepared(db, deck->top,
                                 "SELECT Position FROM %1 WHERE Category = ?1 AND Position >= 1 "
                                 "ORDER BY Position, rowid LIMIT 1",
                                 table));
            top->Bind(1, qint64(category));
            if (top->Step()) {
                const QVariant p = top->Column(0);
                if (!plainWhole(p))
                    return ThrowOutcome::ByCursor;
                first = p.toLongLong();
                empty = false;
            }
        }
        jet::Statement& later =
            prepared(db, deck->later,
                     "SELECT Category FROM %1 WHERE Category > ?1 ORDER BY Category, Position, rowid LIMIT 1", table);
        if (empty && laterRow(later, category) == LaterRow::Converted)
            return ThrowOutcome::ByCursor;

        if (!readLastSetting(db, kept.lastRead, names.settingPrefix, category, settingRow, last))
            return ThrowOutcome::ByCursor;

        int64_t target = throwTarget(percentage, first, last, empty);
        if (!fits32(target))
            return ThrowOutcome::ByCursor;

        {
            // The category's positions from the target on.
            Reading rows(prepared(db, deck->from,
                                  "SELECT Position FROM %1 WHERE Category = ?1 AND Position >= ?2 "
                                  "ORDER BY Position, rowid",
                                  table));
            rows->Bind(1, qint64(category));
            rows->Bind(2, qint64(target));
            const std::optional<int64_t> free = pastHeldPositions(
                target, last,
                [&](int64_t& p) {
                    if (!rows->Step())
                        return NextPosition::End;
                    const QVariant at = rows->Column(0);
                    if (!plainWhole(at))
                        return NextPosition::Converted;
                    p = at.toLongLong();
                    return NextPosition::Row;
                },
                [&] { return laterRow(later, category); });
            if (!free)
                return ThrowOutcome::ByCursor;
            target = *free;
        }
        if (!fits32(target))
            return ThrowOutcome::ByCursor;
        position = static_cast<int32_t>(target);

        // The item's row (the first by the Main index) takes the position.
        jet::Statement& move = prepared(db, deck->move,
                                        "UPDATE %1 SET Position = ?1 WHERE rowid = "
                                        "(SELECT rowid FROM %1 WHERE ItemNumber = ?2 ORDER BY rowid LIMIT 1)",
                                        table);
        move.Bind(1, qint64(position));
        move.Bind(2, qint64(itemNumber));
        if (move.Execute() == 0)
            return ThrowOutcome::NoEntry;
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        return ThrowOutcome::ByCursor;
    }

    if (position > last) {
        bool stored = false;
        if (settingRow != 0) {
            try {
                jet::Statement& write =
                    prepared(db, kept.lastWrite, "UPDATE \"Settings\" SET Value = ?1 WHERE rowid = ?2");
                write.Bind(1, QString::number(position));
                write.Bind(2, settingRow);
                stored = write.Execute() == 1;
            } catch (const vbrt::VbError&) {
                vbrt::Err() = pending;
            }
        }
        // A new setting, or a write that failed: the cursor stores it (and reports its failure).
        if (!stored)
            updateLastPosition(names, category, position);
    }
    return ThrowOutcome::Moved;
}

// ---- The moves of a run held in memory ---------------------------------------------------------

void clsSVDatabase::readHeldItem(KeptDeck& deck, const DeckNames& names, int32_t itemNumber)
{
    if (deck.items.count(itemNumber) != 0)
        return;
    // The row the kept statements' move would take, as they find it.
    KeptDeck::ItemRow row;
    Reading first(prepared(deckDatabase(), deck.first,
                           "SELECT rowid, Category, Position, typeof(ItemNumber) = 'integer' AND "
                           "typeof(Category) = 'integer' AND typeof(Position) = 'integer' FROM %1 "
                           "WHERE ItemNumber = ?1 ORDER BY rowid LIMIT 1",
                           names.deckTable));
    first->Bind(1, qint64(itemNumber));
    if (first->Step()) {
        row.found = true;
        row.rowid = first->ColumnInt64(0);
        row.category = first->ColumnInt64(1);
        row.position = first->ColumnInt64(2);
        row.plain = first->ColumnInt64(3) != 0 && fits32(row.category) && fits32(row.position);
    }
    deck.items.emplace(itemNumber, row);
}

bool clsSVDatabase::readHeldCategory(DeckStatements& kept, KeptDeck& deck, const DeckNames& names, int16_t category)
{
    const auto found = deck.categories.find(category);
    if (found != deck.categories.end())
        return found->second.RowsHeld();
    KeptDeck::HeldCategory& held = deck.categories[category];
    jet::Database& db = deckDatabase();
    if (!readLastSetting(db, kept.lastRead, names.settingPrefix, category, held.settingRow, held.last) ||
        held.settingRow == 0)
        return false; // a new setting is the cursor's to write
    jet::Statement all = db.Prepare(QStringLiteral("SELECT Position, rowid FROM \"%1\" WHERE Category = ?1 AND "
                                                   "Position >= 1 ORDER BY Position, rowid")
                                        .arg(QString::fromLatin1(names.deckTable)));
    all.Bind(1, qint64(category));
    while (all.Step()) {
        const QVariant p = all.Column(0);
        if (!plainWhole(p)) {
            held.rows.clear();
            return false;
        }
        held.rows.emplace_hint(held.rows.end(), HeldDeckRow{p.toLongLong(), all.ColumnInt64(1)});
    }
    held.usable = true;
    return true;
}

clsSVDatabase::ThrowOutcome clsSVDatabase::throwInMemory(DeckStatements& kept, const DeckNames& names, int16_t category,
                                                         int32_t itemNumber, int16_t percentage)
{
    KeptDeck* deck = keptDeck(kept, names);
    if (!deck || !keptSettingsUsable(kept))
        return ThrowOutcome::ByCursor;
    const vbrt::ErrObject pending = vbrt::Err();
    try {
        // The item's row (the first by the Main index), of the category thrown in.
        readHeldItem(*deck, names, itemNumber);
        const auto item = deck->items.find(itemNumber);
        if (!item->second.found || !item->second.plain || item->second.category != category ||
            !readHeldCategory(kept, *deck, names, category))
            return ThrowOutcome::ByCursor;
        KeptDeck::HeldCategory& held = deck->categories[category];
        jet::Database& db = deckDatabase();
        const auto laterRowOnce = [&] {
            if (!held.later)
                held.later = laterRow(prepared(db, deck->later,
                                               "SELECT Category FROM %1 WHERE Category > ?1 "
                                               "ORDER BY Category, Position, rowid LIMIT 1",
                                               names.deckTable),
                                      category);
            return *held.later;
        };
        HeldDeckRowSet& rows = held.rows;
        const bool empty = rows.empty();
        if (empty && laterRowOnce() == LaterRow::Converted)
            return ThrowOutcome::ByCursor;
        const int64_t target = throwTarget(percentage, empty ? 1 : rows.begin()->position, held.last, empty);
        if (!fits32(target))
            return ThrowOutcome::ByCursor;
        auto at = rows.lower_bound(HeldDeckRow{target, std::numeric_limits<qint64>::min()});
        const std::optional<int64_t> free = pastHeldPositions(
            target, held.last,
            [&](int64_t& p) {
                if (at == rows.end())
                    return NextPosition::End;
                p = (at++)->position;
                return NextPosition::Row;
            },
            laterRowOnce);
        if (!free || !fits32(*free))
            return ThrowOutcome::ByCursor;

        // The row takes its new place.
        KeptDeck::ItemRow& row = item->second;
        const HeldDeckRow old{row.position, row.rowid};
        const HeldDeckRow now{*free, row.rowid};
        if (auto moving = rows.extract(old)) {
            moving.value() = now;
            rows.insert(std::move(moving));
        } else {
            rows.insert(now);
        }
        row.position = *free;
        deck->moved[row.rowid] = static_cast<int32_t>(*free);
        if (*free > held.last) {
            held.last = *free;
            held.lastChanged = true;
        }
    } catch (const vbrt::VbError&) {
        vbrt::Err() = pending;
        return ThrowOutcome::ByCursor;
    }
    return ThrowOutcome::Moved;
}

clsSVDatabase::HeldPositions clsSVDatabase::takeHeldMoves(KeptDeck& deck)
{
    HeldPositions held;
    held.moved.swap(deck.moved);
    for (const auto& [category, rows] : deck.categories)
        if (rows.lastChanged)
            held.lasts.push_back(HeldPositions::Last{category, rows.last, rows.settingRow});
    deck.categories.clear();
    deck.items.clear();
    return held;
}

void clsSVDatabase::writeHeldPositions(DeckStatements& kept, const DeckNames& names, const HeldPositions& held)
{
    KeptDeck& deck = kept.decks[names.links ? 1 : 0];
    jet::Database& db = deckDatabase();
    // A refused write of a row raises, as the move's own write did.
    jet::Statement& place = prepared(db, deck.place, "UPDATE %1 SET Position = ?1 WHERE rowid = ?2", names.deckTable);
    for (const auto& [rowid, position] : held.moved) {
        place.Bind(1, qint64(position));
        place.Bind(2, rowid);
        place.Execute();
    }
    const vbrt::ErrObject pending = vbrt::Err();
    for (const HeldPositions::Last& last : held.lasts) {
        bool stored = false;
        try {
            jet::Statement& write = prepared(db, kept.lastWrite, "UPDATE \"Settings\" SET Value = ?1 WHERE rowid = ?2");
            write.Bind(1, QString::number(last.last));
            write.Bind(2, last.settingRow);
            stored = write.Execute() == 1;
        } catch (const vbrt::VbError&) {
            vbrt::Err() = pending;
        }
        // A write that failed: the cursor stores it (and reports its failure).
        if (!stored)
            updateLastPosition(names, last.category, static_cast<int32_t>(last.last));
    }
}

void clsSVDatabase::writeHeldMoves(DeckStatements& kept, KeptDeck& deck, const DeckNames& names, bool usable)
{
    const HeldPositions held = takeHeldMoves(deck);
    if (usable)
        writeHeldPositions(kept, names, held);
}

std::optional<clsSVDatabase::HeldPositions> clsSVDatabase::takeHeldForSquash(const DeckNames& names)
{
    std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept)
        return std::nullopt;
    const bool usable = keptDeckStatements() != nullptr;
    KeptDeck& deck = kept->decks[names.links ? 1 : 0];
    writeHeldCounters(deck, names, usable);
    HeldPositions held = takeHeldMoves(deck);
    if (!usable)
        return std::nullopt;
    held.kept = std::move(kept);
    return held;
}

std::pair<bool, const HeldDeckRowSet*> clsSVDatabase::heldCategory(bool links, int32_t category)
{
    const std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept || category < kFirstCategory || category > kLastCategory)
        return {false, nullptr};
    const KeptDeck& deck = kept->decks[links ? 1 : 0];
    const auto held = deck.categories.find(static_cast<int16_t>(category));
    if (held == deck.categories.end() || !held->second.usable)
        return {false, nullptr};
    return {true, held->second.RowsHeld() ? &held->second.rows : nullptr};
}

const HeldDeckRowSet* clsSVDatabase::HeldDeckRows(bool Links, int32_t Category)
{
    return heldCategory(Links, Category).second;
}

bool clsSVDatabase::DeckMovesPending(bool Links, int32_t Category)
{
    return heldCategory(Links, Category).first;
}

void clsSVDatabase::ReleaseHeldDeckRows()
{
    const std::shared_ptr<DeckStatements> kept = m_deckStatements.lock();
    if (!kept)
        return;
    for (KeptDeck& deck : kept->decks) {
        for (auto& [category, held] : deck.categories) {
            HeldDeckRowSet().swap(held.rows);
            held.released = true;
        }
        std::unordered_map<int32_t, KeptDeck::ItemRow>().swap(deck.items);
    }
}

// ---- Moving an entry within its deck ----------------------------------------------------------

void clsSVDatabase::moveInDeck(const DeckNames& names, int16_t category, int32_t itemNumber, int16_t percentage,
                               bool redraw)
{
    jet::RecordsetPtr& shared = names.links ? tbLinkDeck : tbSongDeck;
    if (!shared)
        vbrt::Raise(vbrt::errObjectNotSet);
    if (const std::shared_ptr<DeckStatements> kept = keptDeckStatements()) {
        // The pending error is cleared as the cursor's closing clears it.
        ThrowOutcome outcome = ThrowOutcome::ByCursor;
        if (kept->inMemory)
            outcome = throwInMemory(*kept, names, category, itemNumber, percentage);
        if (outcome == ThrowOutcome::ByCursor) {
            // Whatever else does the move reads the table, with the moves held written first.
            WriteHeldDecks();
            outcome = throwByStatements(*kept, names, category, itemNumber, percentage);
        }
        switch (outcome) {
        case ThrowOutcome::Moved:
            vbrt::Err().Clear();
            if (redraw && DeckWindowsRefresher)
                DeckWindowsRefresher(names.links, 0, 0, 0);
            return;
        case ThrowOutcome::NoEntry:
            vbrt::Err().Clear();
            addToDeck(names, itemNumber, category, false);
            return;
        case ThrowOutcome::ByCursor:
            break;
        }
    }
    std::unique_ptr<jet::Recordset> deck = shared->Clone();
    try {
        deck->SetIndex(kPositionIndex);
        int64_t first = 1;
        bool empty = true;
        deck->Seek(QStringLiteral(">="), {category, 1});
        if (!deck->NoMatch() && wholeValue(deck->Value(kCategory)) == category) {
            const std::optional<int64_t> p = wholeValue(deck->Value(kPosition));
            if (p) {
                first = *p;
                empty = false;
            }
        }
        const int64_t last = getLastPosition(names, category);

        int64_t target = throwTarget(percentage, first, last, empty);

        if (positionHeld(*deck, category, target)) {
            for (;;) {
                deck->Seek(QStringLiteral(">"), {category, fitPosition(target)});
                if (deck->NoMatch()) {
                    target += 5;
                    break;
                }
                const std::optional<int64_t> rowCategory = wholeValue(deck->Value(kCategory));
                if (rowCategory != category) {
                    // The target is the bottom entry's position; a stored last position that
                    // lags behind the deck must not give a held number.
                    target = std::max(last, target) + 5;
                    break;
                }
                // A position that reads as no whole number past the target (a fraction that rounds
                // back to it) counts as the next number, so that the search always moves on.
                const std::optional<int64_t> next = wholeValue(deck->Value(kPosition));
                const int64_t p = next && *next > target ? *next : target + 1;
                if (p > target + 1) {
                    target += (p - target) / 2;
                    break;
                }
                target = p;
            }
        }
        const int32_t position = fitPosition(target);

        deck->SetIndex(kMain);
        deck->Seek(QStringLiteral("="), {itemNumber});
        if (deck->NoMatch()) {
            closeQuietly(deck);
            addToDeck(names, itemNumber, category, false);
            return;
        }
        deck->Edit();
        deck->SetValue(kPosition, position);
        deck->Update();
        if (position > last)
            updateLastPosition(names, category, position);
    } catch (const vbrt::VbError& e) {
        const vbrt::VbError& failure = e;
        cancelEdit(*deck);
        closeQuietly(deck);
        vbrt::Err().Set(failure);
        throw failure;
    }
    closeQuietly(deck);
    if (redraw && DeckWindowsRefresher)
        DeckWindowsRefresher(names.links, 0, 0, 0);
}

void clsSVDatabase::MoveItemInSongDeck(int16_t Category, int32_t ItemNumber, int16_t NewPositionPerc, bool bRedrawDecks)
{
    moveInDeck(songNames(), Category, ItemNumber, NewPositionPerc, bRedrawDecks);
}

void clsSVDatabase::MoveItemInLinkDeck(int16_t Category, int32_t ItemNumber, int16_t NewPositionPerc, bool bRedrawDecks)
{
    moveInDeck(linkNames(), Category, ItemNumber, NewPositionPerc, bRedrawDecks);
}
