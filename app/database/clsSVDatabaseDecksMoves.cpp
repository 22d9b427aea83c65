// Moving an entry within its deck (a throw to a percentage of it): through the kept statements
// where they can do it, otherwise through a cursor on the deck.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "platform/vbrt/Conversions.h"

#include <algorithm>

using namespace SVDecks;

enum class clsSVDatabase::ThrowOutcome {
    Moved,    // the entry has its new position (and the last position is stored)
    NoEntry,  // the item has no entry: nothing was written
    ByCursor, // nothing was written: the cursors do the whole throw
};

namespace {

// The first row of a category after the given one, as the cursor's seek past the category's own
// rows finds it: none, one of another category, or one whose category the cursor would convert.
enum class LaterRow { None, OtherCategory, Converted };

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

        {
            Reading setting(
                prepared(db, kept.lastRead,
                         "SELECT rowid, Value FROM \"Settings\" WHERE Item = ?1 ORDER BY Item, rowid LIMIT 1"));
            setting->Bind(1, settingKey(names.settingPrefix, category));
            if (setting->Step()) {
                const QVariant value = setting->Column(1);
                if (value.isValid() && value.typeId() != QMetaType::QString)
                    return ThrowOutcome::ByCursor;
                settingRow = setting->ColumnInt64(0);
                last = storedPosition(value.toString());
            }
        }

        int64_t target = throwTarget(percentage, first, last, empty);
        if (!fits32(target))
            return ThrowOutcome::ByCursor;

        {
            // The category's positions from the target on. The first tells whether the target is
            // held; past it the cursor seeks beyond the target again and again, and the rows it
            // finds are the next ones in turn.
            Reading rows(prepared(db, deck->from,
                                  "SELECT Position FROM %1 WHERE Category = ?1 AND Position >= ?2 "
                                  "ORDER BY Position, rowid",
                                  table));
            rows->Bind(1, qint64(category));
            rows->Bind(2, qint64(target));
            bool held = false;
            if (rows->Step()) {
                const QVariant at = rows->Column(0);
                if (!plainWhole(at))
                    return ThrowOutcome::ByCursor;
                held = at.toLongLong() == target;
            }
            bool gap = false;
            while (held && rows->Step()) {
                const QVariant next = rows->Column(0);
                if (!plainWhole(next))
                    return ThrowOutcome::ByCursor;
                const int64_t p = next.toLongLong();
                if (p <= target)
                    continue; // a row at the position just passed
                if (p > target + 1) {
                    target += (p - target) / 2;
                    gap = true;
                    break;
                }
                target = p;
            }
            if (held && !gap) {
                switch (laterRow(later, category)) {
                case LaterRow::None:
                    target += 5;
                    break;
                case LaterRow::OtherCategory:
                    target = std::max(last, target) + 5;
                    break;
                case LaterRow::Converted:
                    return ThrowOutcome::ByCursor;
                }
            }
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

// ---- Moving an entry within its deck ----------------------------------------------------------

void clsSVDatabase::moveInDeck(const DeckNames& names, int16_t category, int32_t itemNumber, int16_t percentage,
                               bool redraw)
{
    jet::RecordsetPtr& shared = names.links ? tbLinkDeck : tbSongDeck;
    if (!shared)
        vbrt::Raise(vbrt::errObjectNotSet);
    if (const std::shared_ptr<DeckStatements> kept = keptDeckStatements()) {
        // The pending error is cleared as the cursor's closing clears it.
        switch (throwByStatements(*kept, names, category, itemNumber, percentage)) {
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
