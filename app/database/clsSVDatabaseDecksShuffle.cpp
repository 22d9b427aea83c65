// The shuffle of the decks: each deck's order drawn again from a percentage of it on, and an
// entry whose item has moved to another category taken into that category's deck.

#include "app/database/clsSVDatabaseDecksShared.h"

#include "app/database/RandomGenerator.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <algorithm>
#include <utility>

using namespace SVDecks;

// ---- The shuffle ------------------------------------------------------------------------------

bool clsSVDatabase::shuffleDeck(const DeckNames& names, int16_t category, int16_t percentage, jet::Recordset& deck,
                                jet::Recordset& items)
{
    // Both cursors must come in with their Main index set, since they are sought by item number
    // below. False means a write was refused, and the deck's last position is then left unwritten.
    jet::Database& db = deckDatabase();
    QVector<QVariant> order;
    {
        // The whole deck is read before anything is written, because the writes change Position,
        // the field this walk is ordered by. A clone does the walk so that deck keeps its own
        // index.
        std::unique_ptr<jet::Recordset> reader = deck.Clone();
        reader->SetIndex(kPositionIndex);
        const QVector<DeckRow> rows = readDeck(*reader, category);
        closeQuietly(reader);
        order.reserve(rows.size());
        for (const DeckRow& row : rows)
            order.push_back(row.itemNumber);
    }
    const int32_t n = static_cast<int32_t>(order.size());
    if (n == 0) {
        updateLastPosition(names, category, 0);
        return true;
    }

    RandomGenerator& random = Random();
    random.Reseed();
    const int32_t product = vbrt::MulInt32(percentage, n);
    // The first entry, counted from 1, that may move. With 10 entries and 30 percent it is 300 /
    // 100 + 1 = 4, so the first three keep their places. Halves go to the even number: 25 percent
    // of 6 gives 2.5, hence 2. At 100 percent it is n + 1 and nothing is drawn.
    const int64_t start = static_cast<int64_t>(vbrt::RoundHalfEven(static_cast<double>(product) / 100.0 + 1.0));
    for (int64_t i = std::max<int64_t>(start, 1); i <= n; ++i) {
        const float u = random.Next();
        // Draws only from places i to n, so a place once filled is not touched again. With n = 10,
        // i = 4 and u = 0.5 this is floor(0.5 * 7 + 4) = 7: the fourth and seventh entries change
        // places.
        int64_t j = static_cast<int64_t>(
            std::floor(static_cast<double>(u) * static_cast<double>(n - i + 1) + static_cast<double>(i)));
        j = std::clamp<int64_t>(j, i, n);
        std::swap(order[static_cast<int>(i - 1)], order[static_cast<int>(j - 1)]);
    }

    // An entry that joins another category's deck keeps its new number unless that deck holds it.
    std::unique_ptr<jet::Recordset> byPosition;
    int32_t last = 0;
    const std::optional<RefusedWrite> refused = writeDeckInSavepoint(
        db, n, deck, byPosition,
        [&](int32_t step) {
            deck.Seek(QStringLiteral("="), {order[step]});
            return !deck.NoMatch();
        },
        [&](int32_t step) {
            const int32_t i = step + 1;
            const QVariant& itemNumber = order[step];
            int64_t position = static_cast<int64_t>(kShuffleStep) * i;
            std::optional<int64_t> newCategory;
            const std::optional<int64_t> item = wholeValue(itemNumber);
            if (item && *item > 0) {
                items.Seek(QStringLiteral("="), {itemNumber});
                if (!items.NoMatch()) {
                    const std::optional<int64_t> own = wholeValue(items.Value(kCategory));
                    const std::optional<int64_t> current = wholeValue(deck.Value(kCategory));
                    // An entry whose current category is not a whole number also counts as moved,
                    // since an empty value differs from own.
                    if (own && own != current && *own >= std::numeric_limits<int32_t>::min() &&
                        *own <= std::numeric_limits<int32_t>::max()) {
                        newCategory = own;
                        if (!byPosition) {
                            byPosition = deck.Clone();
                            byPosition->SetIndex(kPositionIndex);
                        }
                        // If the other deck already holds 40 and 41, an entry due for 40 takes 42.
                        while (positionHeld(*byPosition, static_cast<int32_t>(*own), position))
                            ++position;
                    }
                }
            }
            deck.Edit();
            deck.SetValue(kPosition, fitPosition(position));
            if (newCategory)
                deck.SetValue(kCategory, static_cast<int32_t>(*newCategory));
            // Taken from the step, not from position, so an entry that left for another deck still
            // counts toward this deck's last position.
            last = kShuffleStep * i;
            deck.Update();
        });
    if (refused) {
        reportRefusedEntry(names.shuffleEntry, names.shuffleDeck, order[refused->step], refused->failure);
        return false;
    }
    updateLastPosition(names, category, last);
    return true;
}

// Unlike squashDecks, this opens no transaction around the decks: after a refused deck the next
// ones are still shuffled, and a raised error leaves this function without the closing message.
void clsSVDatabase::shuffleDecks(const DeckNames& names, int16_t percentage, int16_t category, bool silent)
{
    // Moves still held must be in the table before the decks are read from it.
    WriteHeldDecks();
    percentage = std::clamp<int16_t>(percentage, 0, 100);
    jet::Database& db = deckDatabase();
    jet::RecordsetPtr& sharedDeck = names.links ? tbLinkDeck : tbSongDeck;
    jet::RecordsetPtr& sharedItems = names.links ? tbLinks : tbSongs;
    if (!sharedDeck || !sharedItems)
        vbrt::Raise(vbrt::errObjectNotSet);
    std::unique_ptr<jet::Recordset> deck = sharedDeck->Clone();
    deck->SetIndex(kMain);
    std::unique_ptr<jet::Recordset> items = sharedItems->Clone();
    items->SetIndex(kMain);
    ui::SetMousePointer(ui::vbHourglass);
    const size_t firstReport = m_pendingDeckReports.size();
    const bool outermost = db.TransactionLevel() == 0;
    try {
        // A category of 0 or less means every deck. They go in ascending order, so an entry moved
        // to a higher category is read and drawn again with that deck.
        for (int32_t c = category > 0 ? category : kFirstCategory; c <= kLastCategory; ++c) {
            shuffleDeck(names, static_cast<int16_t>(c), percentage, *deck, *items);
            if (category > 0)
                break;
        }
    } catch (const vbrt::VbError&) {
        closeQuietly(deck);
        closeQuietly(items);
        ui::SetMousePointer(ui::vbDefault);
        if (outermost)
            showPendingDeckReports(firstReport, {});
        throw;
    }
    closeQuietly(deck);
    closeQuietly(items);
    ui::SetMousePointer(ui::vbDefault);
    if (outermost)
        showPendingDeckReports(firstReport, {});
    if (!silent)
        ui::MsgBox(QString::fromLatin1(names.shuffled), ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
}

void clsSVDatabase::ShuffleSongDecks(int16_t ShuffleStartPercentage, int16_t Category, bool SilentMode)
{
    shuffleDecks(songNames(), ShuffleStartPercentage, Category, SilentMode);
}

void clsSVDatabase::ShuffleLinkDecks(int16_t ShuffleStartPercentage, int16_t Category, bool SilentMode)
{
    shuffleDecks(linkNames(), ShuffleStartPercentage, Category, SilentMode);
}
