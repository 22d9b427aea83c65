// The deck shuffle.

#include "DecksTestSupport.h"

#include <set>

using namespace deckstest;

namespace {

// Checks the deck shuffle, which keeps a top share of a deck in order, shuffles the rest and
// renumbers the entries 10, 20, 30 and so on. Tests fill the deck tables directly, run the shuffle
// for one category or for all, and compare the decks, the stored last positions and the message
// boxes. Randomness comes from a scripted generator, which fixes or counts the draws, or from a
// seed. Reading the boxes also empties them, so a check sees only what was shown since the
// previous one.
class DeckShuffleTest : public DeckTest {
protected:
    // A deck of n songs 1..n at 5, 10, 15, ... in category c.
    void AddNumberedDeck(int32_t category, int32_t n, int32_t firstItem = 1)
    {
        for (int32_t i = 0; i < n; ++i)
            AddRow(false, category, 5 * (i + 1), firstItem + i);
    }
    static QVector<int32_t> Items(const QVector<Entry>& deck)
    {
        QVector<int32_t> items;
        for (const Entry& e : deck)
            items << e.item;
        return items;
    }
    // Expects the deck sorted by position, as Deck returns it. A gap or a starting number other
    // than 10 fails.
    static bool NumberedByTens(const QVector<Entry>& deck)
    {
        for (int i = 0; i < deck.size(); ++i)
            if (deck[i].position != 10 * (i + 1))
                return false;
        return true;
    }
};

TEST_F(DeckShuffleTest, TheTopShareKeepsItsOrderAndTheRestIsShuffled)
{
    struct Case {
        int32_t n;
        int16_t percentage;
        int draws; // n - start + 1: one draw for every place from start to n
    };
    // The start is n * percentage / 100 + 1, with halves rounded to the even number: 3.5 becomes 4
    // but 2.5 becomes 2. Ten entries at 25 % thus start at 4, draw 10 - 4 + 1 = 7 times and keep
    // the top 3.
    const Case cases[] = {
        {10, 25, 7},                            // 2.5 + 1 = 3.5 rounds to 4
        {10, 15, 9},                            // 1.5 + 1 = 2.5 rounds to 2
        {10, 0, 10},  {10, -5, 10},             // below 0: 0
        {10, 100, 0},                           // start n + 1: only renumbered
        {10, 150, 0}, {1, 0, 1},    {3, 50, 2}, // 1.5 + 1 = 2.5 rounds to 2
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM SongDeck");
        AddNumberedDeck(4, c.n);
        // With no numbers given, the draws come from the generator's own seed and are still
        // counted. A new script for each case starts the count at 0.
        auto script = Script({});
        db.ShuffleSongDecks(c.percentage, 4, true);
        EXPECT_EQ(script->drawn, c.draws) << c.n << " entries, " << c.percentage << "%";
        const QVector<Entry> deck = Deck(false, 4);
        ASSERT_EQ(deck.size(), c.n);
        EXPECT_TRUE(NumberedByTens(deck));
        const int kept = c.n - c.draws;
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ(deck[i].item, i + 1) << "the top keeps its order";
        EXPECT_EQ(db.GetLastSongPosition(4), 10 * c.n);
    }
}

TEST_F(DeckShuffleTest, DrawsSwapByTheRule)
{
    AddDeck(false, 2, {{1, 5}, {2, 10}, {3, 15}});
    // i = 1: floor(0.9 * 3 + 1) = 3 swaps the first and the last; i = 2: floor(0.0 * 2 + 2) = 2;
    // i = 3: always 3.
    Script({0.9f, 0.0f, 0.5f});
    // The first draw turns 1, 2, 3 into 3, 2, 1; the other two swap an entry with itself.
    db.ShuffleSongDecks(0, 2, true);
    EXPECT_EQ(Deck(false, 2), (QVector<Entry>{{3, 10}, {2, 20}, {1, 30}}));
}

TEST_F(DeckShuffleTest, AllDecksOneDeckOrNone)
{
    AddNumberedDeck(1, 3, 10);
    AddNumberedDeck(7, 4, 20);
    AddNumberedDeck(33, 2, 40);
    // Category 9 has a stored last position but no entries. Shuffling deck 7 alone must leave the
    // setting, while shuffling all decks removes it.
    PutSetting(LastKey(false, 9), "55");

    // At 100 % nothing is drawn, so the order stays known and the new numbers alone show which
    // decks were handled.
    db.ShuffleSongDecks(100, 7, false);
    EXPECT_EQ(Boxes(), QStringList{"The Song Category Decks have been shuffled"});
    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{10, 5}, {11, 10}, {12, 15}})) << "only deck 7";
    EXPECT_EQ(Deck(false, 7), (QVector<Entry>{{20, 10}, {21, 20}, {22, 30}, {23, 40}}));
    EXPECT_EQ(Setting(LastKey(false, 9)), QVariant("55"));

    db.ShuffleSongDecks(100, 40, false);
    EXPECT_EQ(Boxes(), QStringList{"The Song Category Decks have been shuffled"})
        << "nothing shuffled, still the message";
    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{10, 5}, {11, 10}, {12, 15}}));

    // A category of 0 or less means all decks from 1 to 32; the true suppresses the closing
    // message.
    db.ShuffleSongDecks(100, -1, true);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{10, 10}, {11, 20}, {12, 30}}));
    EXPECT_EQ(Deck(false, 33), (QVector<Entry>{{40, 5}, {41, 10}})) << "only 1 to 32";
    EXPECT_EQ(db.GetLastSongPosition(1), 30);
    EXPECT_FALSE(Setting(LastKey(false, 9)).isValid()) << "an empty deck loses its setting";

    AddDeck(true, 5, {{1, 7}});
    db.ShuffleLinkDecks(0, 0, false);
    EXPECT_EQ(Boxes(), QStringList{"The Link Category Decks have been shuffled"});
    EXPECT_EQ(Deck(true, 5), (QVector<Entry>{{1, 10}}));
    EXPECT_EQ(db.GetLastLinkPosition(5), 10);
}

TEST_F(DeckShuffleTest, EntriesOfSongsThatChangedCategoryGoToTheirNewDeck)
{
    // The song table decides where an entry belongs. Item -6 has no row there and stays in deck 3.
    AddDeck(false, 3, {{1, 5}, {2, 10}, {-6, 15}});
    AddItem(false, 1, 3);
    AddItem(false, 2, 2); // now in category 2
    AddDeck(false, 2, {{50, 10}, {51, 20}, {52, 21}});
    Sql("UPDATE SongDeck SET CurTimesTested = 3, AvgTimesTestedBeforeSchedule = 2, NumTimesInAverage = 9 WHERE "
        "ItemNumber = 2");

    // In deck 3 the entries take 10, 20 and 30. Song 2 leaves, its place at 20 stays empty, and -6
    // keeps 30. In deck 2 both 20 and 21 are held, so song 2 gets 22.
    db.ShuffleSongDecks(100, 3, true);
    EXPECT_EQ(Deck(false, 3), (QVector<Entry>{{1, 10}, {-6, 30}})) << "a collection keeps its category";
    EXPECT_EQ(Deck(false, 2), (QVector<Entry>{{50, 10}, {51, 20}, {52, 21}, {2, 22}}))
        << "it takes the next free number in its new deck, not one that an entry there holds";
    // The three test counts differ from each other, so a lost or swapped field would show after
    // the change of deck.
    EXPECT_EQ(
        Scalar("SELECT CurTimesTested || ',' || AvgTimesTestedBeforeSchedule || ',' || NumTimesInAverage FROM SongDeck "
               "WHERE ItemNumber = 2"),
        QVariant("3,2,9"));
    EXPECT_EQ(db.GetLastSongPosition(3), 30);
}

TEST_F(DeckShuffleTest, AFailedWriteLeavesTheDeckAsItWasAndIsReported)
{
    AddNumberedDeck(5, 4);
    AddNumberedDeck(6, 2, 10);
    // Song 3 stands at 15 and the new numbers are multiples of 10, so whatever the draws, its row
    // has to be written and the trigger fires.
    RefuseUpdatesOf(false, 3);
    db.ShuffleSongDecks(0, 0, false);
    EXPECT_EQ(Deck(false, 5), (QVector<Entry>{{1, 5}, {2, 10}, {3, 15}, {4, 20}}));
    EXPECT_TRUE(NumberedByTens(Deck(false, 6)));
    // The failure undoes deck 5 as a whole, but deck 6 is still shuffled and the closing message
    // still follows the error report.
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("updating song 3's position in the song deck")))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "The Song Category Decks have been shuffled");
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
}

TEST_F(DeckShuffleTest, TheSharedCursorsKeepTheirPlaces)
{
    AddNumberedDeck(1, 5);
    AddItem(false, 3, 1);
    db.tbSongDeck->SetIndex("Position");
    // Puts the shared cursor on song 3. The shuffle rewrites the positions, yet the index and the
    // current row must be the same afterwards.
    db.tbSongDeck->Seek("=", {1, 15});
    ASSERT_FALSE(db.tbSongDeck->NoMatch());
    db.ShuffleSongDecks(0, 1, true);
    EXPECT_EQ(db.tbSongDeck->CurrentIndex(), "Position");
    EXPECT_EQ(db.tbSongDeck->Value("ItemNumber").toInt(), 3);
    db.tbSongDeck->SetIndex("Main");
}

TEST_F(DeckShuffleTest, ASeedRepeatsTheShuffleAndEveryOrderCanComeUp)
{
    // Builds the same deck anew and reseeds before shuffling, so the result depends on the seed
    // alone.
    auto shuffled = [&](uint64_t seed) {
        Sql("DELETE FROM SongDeck");
        AddNumberedDeck(2, 4);
        db.Random().Seed(seed);
        db.ShuffleSongDecks(0, 2, true);
        return Items(Deck(false, 2));
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
    std::set<QVector<int32_t>> orders;
    // The set drops repeated orders, and the loop ends once all 24 have come up or after 400
    // seeds.
    for (uint64_t seed = 1; seed <= 400 && orders.size() < 24; ++seed)
        orders.insert(shuffled(seed));
    EXPECT_EQ(orders.size(), 24u) << "all 4! orders of four entries";
}

} // namespace
