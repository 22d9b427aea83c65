// Deck entries of items: the placement of a new entry, putting an item into a deck and taking it
// out, and the generator the random placements draw from.

#include "DecksTestSupport.h"

#include <set>

using namespace deckstest;

namespace {

// Adds nothing to DeckTest but a suite name of its own, so every TEST_F here starts from that
// fixture's database and uses its helpers to write rows straight into the tables and read them
// back. The plain TESTs need no database: they check the position arithmetic and the generator by
// themselves.
class DeckEntriesTest : public DeckTest {};

// u just below the value that makes floor(u * span + first) reach k.
float drawFor(int32_t first, int32_t last, int32_t k)
{
    // The draw covers first .. last + 5, which is last - first + 6 values. Working in double keeps
    // the subtraction from overflowing for positions near the top of 32 bits.
    const double span = double(last) - first + 6;
    // Half a step is added so that u falls in the middle of k's share and rounding to float cannot
    // tip it into a neighbour. For 5..35 and k = 20, u = 15.5 / 36, and u * 36 + 5 = 20.5, whose
    // floor is 20.
    return static_cast<float>((k - first + 0.5) / span);
}

TEST(DeckPlacement, DrawsAreUniformOverTheDeckAndPastTheBottomGoToTheEnd)
{
    struct Case {
        int32_t first, last;
        float u;
        int32_t expected;
    };
    // Each expected value follows from floor(u * (last - first + 6) + first), with results past
    // last becoming last + 5. For {10, 10, 0.5f} that is floor(0.5 * 6 + 10) = 13, past 10, hence
    // 15. The last row has its top value at 2147483645, which still fits 32 bits.
    const Case cases[] = {
        {5, 35, 0.0f, 5},                // the lowest draw is the top entry's position
        {5, 35, drawFor(5, 35, 20), 20}, // inside the deck
        {5, 35, drawFor(5, 35, 35), 35}, // the bottom entry's position itself
        {5, 35, drawFor(5, 35, 36), 40}, // l + 1 .. l + 4 are pulled to l + 5
        {5, 35, drawFor(5, 35, 39), 40},
        {5, 35, 0.99999994f, 40}, // the largest draw
        {1, 0, 0.0f, 5},          // entries all below 1: the draw starts at 1, and past l
        {10, 10, 0.0f, 10},       // one entry
        {10, 10, 0.5f, 15},
        {2147483600, 2147483640, 0.0f, 2147483600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsSVDatabase::DrawDeckPosition(c.first, c.last, c.u), c.expected)
            << c.first << ".." << c.last << " u=" << c.u;
    // Here the draw is past the bottom, so the position would be 2147483645 + 5 = 2147483650,
    // beyond 2147483647. Error 6 is the Visual Basic number for overflow.
    EXPECT_EQ(dbtest::ErrorOf([] { clsSVDatabase::DrawDeckPosition(2147483645, 2147483645, 0.9f); }), 6)
        << "a position past 32 bits is an overflow, not a wrapped number";
}

TEST(DeckPlacement, TheEndTakesFiveOfTheDrawsShare)
{
    // first 5, last 100: the end gets 5 of the 101 equally likely values.
    RandomGenerator random(7);
    // The values 101 to 105 all end up as 105, so the end collects five shares where every other
    // position gets one.
    int atEnd = 0;
    std::set<int32_t> seen;
    const int draws = 20200;
    for (int i = 0; i < draws; ++i) {
        const int32_t p = clsSVDatabase::DrawDeckPosition(5, 100, random.Next());
        seen.insert(p);
        if (p == 105)
            ++atEnd;
        ASSERT_TRUE(p >= 5 && p <= 105 && (p <= 100 || p == 105)) << p;
    }
    // 96 positions from 5 to 100 and the single end position 105. With about 200 draws expected
    // for each position inside the deck, none should go unseen.
    EXPECT_EQ(seen.size(), 97u);
    // 20200 * 5 / 101 is exactly 1000. The standard deviation is about 31, so 150 is nearly five
    // of them, and the fixed seed makes the outcome the same on each run.
    EXPECT_NEAR(atEnd, draws * 5 / 101, 150); // NOLINT(bugprone-integer-division): a whole number of draws
}

TEST(DeckRandom, ASeedRepeatsItsDrawsAndReseedingLeavesASeededGeneratorAlone)
{
    RandomGenerator a(42), b(42);
    // Reseeding only one of two equally seeded generators would separate their sequences at once
    // if it had any effect on a seeded one.
    b.Reseed();
    EXPECT_FALSE(a.FollowsClock());
    for (int i = 0; i < 100; ++i) {
        const float u = a.Next();
        ASSERT_EQ(u, b.Next());
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        // Multiplying a float by 2^24 is exact, so a fractional part left here would mean that u
        // carries bits finer than 2^-24.
        ASSERT_EQ(u * 16777216.0f, std::floor(u * 16777216.0f)) << "a single-precision step of 2^-24";
    }
    RandomGenerator clockA, clockB;
    clockA.Seed(9);
    clockB.Seed(9);
    // An explicit seed is not final: SeedFromTimeOfDay puts the generator back among those that
    // follow the clock, where Reseed takes effect again.
    clockB.SeedFromTimeOfDay();
    EXPECT_TRUE(clockB.FollowsClock());
    clockA.SeedFromTimeOfDay();
    // Two reseeds in the same instant still give different draws.
    clockA.Reseed();
    const float first = clockA.Next();
    clockA.Reseed();
    EXPECT_NE(first, clockA.Next());
    for (int i = 0; i < 1000; ++i) {
        const int64_t k = a.Between(-3, 3);
        ASSERT_TRUE(k >= -3 && k <= 3);
    }
    // Both ends belong to the range, so 5..5 can only give 5. A range whose upper end lies below
    // its lower one gives the lower end.
    EXPECT_EQ(a.Between(5, 5), 5);
    EXPECT_EQ(a.Between(5, 1), 5);
}

TEST_F(DeckEntriesTest, TheDatabasesGeneratorFollowsTheClockUntilSeeded)
{
    clsSVDatabase fresh;
    EXPECT_TRUE(fresh.Random().FollowsClock());
    fresh.Random().Seed(3);
    EXPECT_FALSE(fresh.Random().FollowsClock());
    // A null generator does not leave the database without one; it goes back to one that follows
    // the clock, and the seed of 3 is gone.
    fresh.SetRandom(nullptr);
    EXPECT_TRUE(fresh.Random().FollowsClock());
}

TEST_F(DeckEntriesTest, NewEntriesArePlacedByTheRule)
{
    struct Case {
        const char* what;
        QVector<Entry> deck; // category 3
        bool addToEnd;
        float u; // the draw, when not at the end
        int32_t expected;
    };
    // For the held draw, 20 and 21 are taken, so the entry goes to 22. With 0, 10 and 20 the top
    // counts as 10, which is held, so 11. At the end of -30, -20 the sum -20 + 5 = -15 is raised
    // to 1.
    const Case cases[] = {
        {"empty deck, at the end", {}, true, 0.0f, 5},
        {"empty deck, at random", {}, false, 0.5f, 5},
        {"at the end of a deck ending at 35", {{1, 5}, {2, 20}, {3, 35}}, true, 0.0f, 40},
        {"a draw past the bottom", {{1, 5}, {2, 20}, {3, 35}}, false, drawFor(5, 35, 37), 40},
        {"a held draw moves up until free", {{1, 5}, {2, 20}, {3, 21}, {4, 35}}, false, drawFor(5, 35, 20), 22},
        {"positions below 1 are passed over for the top", {{1, 0}, {2, 10}, {3, 20}}, false, 0.0f, 11},
        {"a deck all below 1", {{1, -3}, {2, 0}}, false, 0.0f, 5},
        {"a deck all below 1, at the end", {{1, -30}, {2, -20}}, true, 0.0f, 1},
    };
    int32_t item = 100;
    for (const Case& c : cases) {
        Sql("DELETE FROM SongDeck");
        AddDeck(false, 3, c.deck);
        AddDeck(false, 4, {{90, 1}, {91, 2}, {92, 3}}); // a later category does not count
        auto script = Script({c.u});
        // A fresh number for each case, so the item never has an entry beforehand and is not
        // treated as one being moved.
        ++item;
        EXPECT_EQ(db.AddSongToDeck(item, 3, c.addToEnd), 0) << c.what;
        EXPECT_EQ(EntryOf(false, item), std::make_pair(3, c.expected)) << c.what;
        // A held position is resolved by stepping up, not by drawing again, so one draw is the
        // most a placement uses. Placing at the end or into an empty deck uses none.
        EXPECT_EQ(script->drawn, c.addToEnd || c.deck.isEmpty() ? 0 : 1) << c.what;
    }
    EXPECT_EQ(db.tbSongDeck->CurrentIndex(), "Main");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(Setting(LastKey(false, 3)).isValid()) << "a new entry leaves the last position alone";
}

TEST_F(DeckEntriesTest, CollectionEntriesArePlacedByTheSameRule)
{
    AddDeck(true, 6, {{1, 5}, {2, 10}});
    // Returns the position given, 10 + 5 = 15. Unlike AddLinkToDeck, it takes negative item
    // numbers.
    EXPECT_EQ(db.AddDeckEntry(*db.tbLinkDeck, 6, -8, true), 15);
    EXPECT_EQ(EntryOf(true, -8), std::make_pair(6, 15));
    EXPECT_EQ(db.tbLinkDeck->CurrentIndex(), "Main");
}

TEST_F(DeckEntriesTest, AnItemAlreadyInTheDeckStaysAndOneInAnotherDeckMoves)
{
    AddDeck(false, 2, {{7, 15}, {8, 20}});
    AddDeck(false, 5, {{9, 10}});
    // Asking for the end would give 25 if the entry were placed anew, so 15 shows that the call
    // left it alone.
    EXPECT_EQ(db.AddSongToDeck(7, 2, true), 0);
    EXPECT_EQ(EntryOf(false, 7), std::make_pair(2, 15)) << "already there: its position is kept";
    EXPECT_EQ(db.AddSongToDeck(7, 5, true), 0);
    EXPECT_EQ(EntryOf(false, 7), std::make_pair(5, 15));
    EXPECT_EQ(Deck(false, 2), (QVector<Entry>{{8, 20}}));
    // Two rows in category 2 and one in category 5 at the start: the move neither doubles the
    // entry nor loses one.
    EXPECT_EQ(RowCount(false), 3);
}

TEST_F(DeckEntriesTest, CategoryZeroTakesTheItemsOwnCategoryOrSaysItIsMissing)
{
    AddItem(false, 40, 9);
    EXPECT_EQ(db.AddSongToDeck(40, 0, true), 0);
    EXPECT_EQ(EntryOf(false, 40), std::make_pair(9, 5));
    EXPECT_EQ(db.AddSongToDeck(41, 0, true), 0);
    // Reading the boxes also empties them, which is why the next check sees the link's message
    // alone.
    EXPECT_EQ(Boxes(), QStringList{"The song could not be found, so it could not be added to the deck"});
    EXPECT_FALSE(EntryOf(false, 41));
    EXPECT_EQ(db.AddLinkToDeck(41, 0, true), 0);
    EXPECT_EQ(Boxes(), QStringList{"The Link could not be found, so it could not be added to the deck"});
    EXPECT_EQ(db.AddSongToDeck(42, 7, true), 0) << "a category given: the song is not looked up";
    EXPECT_EQ(EntryOf(false, 42), std::make_pair(7, 5));
    EXPECT_TRUE(Boxes().isEmpty());

    // -1 stands for a cursor without a current row, so that state has to survive the lookup of the
    // item's category as well.
    const int before = db.tbSongs->HasCurrent() ? db.tbSongs->Value("ItemNumber").toInt() : -1;
    db.AddSongToDeck(40, 0, true);
    EXPECT_EQ(db.tbSongs->HasCurrent() ? db.tbSongs->Value("ItemNumber").toInt() : -1, before)
        << "the shared songs cursor keeps its row";
}

TEST_F(DeckEntriesTest, NumbersOfZeroOrLessChangeNothing)
{
    // Rows with the very numbers 0 and -3 exist, so a removal that did not turn such numbers away
    // would show.
    AddDeck(false, 1, {{0, 5}, {-3, 10}});
    for (int32_t n : {0, -3}) {
        EXPECT_EQ(db.AddSongToDeck(n, 1, true), 0);
        EXPECT_EQ(db.AddLinkToDeck(n, 1, true), 0);
        EXPECT_EQ(db.RemoveSongFromDeck(n), 0);
        EXPECT_EQ(db.RemoveLinkFromDeck(n), 0);
    }
    EXPECT_EQ(Deck(false, 1), (QVector<Entry>{{0, 5}, {-3, 10}}));
    EXPECT_EQ(RowCount(true), 0);
}

TEST_F(DeckEntriesTest, RemovingDeletesTheEntryAndAMissingOneIsNoError)
{
    AddDeck(true, 2, {{7, 15}, {8, 20}});
    EXPECT_EQ(db.RemoveLinkFromDeck(7), 0);
    EXPECT_EQ(Deck(true, 2), (QVector<Entry>{{8, 20}}));
    EXPECT_EQ(db.RemoveLinkFromDeck(7), 0);
    EXPECT_EQ(db.RemoveSongFromDeck(8), 0) << "the song decks are another table";
    EXPECT_EQ(Deck(true, 2), (QVector<Entry>{{8, 20}}));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(DeckEntriesTest, FailedWritesAreReportedAndReturnTheirNumber)
{
    AddDeck(false, 2, {{7, 15}});
    RefuseDeletesOf(false, 7);
    const int16_t moved = db.AddSongToDeck(7, 3, true);
    EXPECT_NE(moved, 0);
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(dbtest::IsReport(boxes[0], "removing the song from it's old category", moved))
        << boxes[0].toStdString();
    EXPECT_EQ(EntryOf(false, 7), std::make_pair(2, 15)) << "the old entry stays";

    const int16_t removed = db.RemoveSongFromDeck(7);
    // The same refused delete stops both the move and the removal, so both return one number; only
    // the text of the report tells them apart.
    EXPECT_EQ(removed, moved);
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(dbtest::IsReport(boxes[0], "removing Song Number 7 from it's deck", removed)) << boxes[0].toStdString();

    RefuseInserts(true);
    EXPECT_NE(db.AddLinkToDeck(12, 4, true), 0);
    EXPECT_TRUE(Boxes().isEmpty()) << "a failed write of the new entry only returns its number";
    EXPECT_EQ(RowCount(true), 0);
    EXPECT_EQ(db.tbLinkDeck->CurrentIndex(), "Main");
}

TEST_F(DeckEntriesTest, InsideATransactionTheMessagesWaitForItsOwner)
{
    db.SVDatabase->BeginTrans();
    EXPECT_EQ(db.AddSongToDeck(41, 0, true), 0);
    EXPECT_TRUE(Boxes().isEmpty());
    // The rollback undoes rows but not the reports, which stay until the transaction's owner asks
    // for them together with their item numbers.
    db.SVDatabase->Rollback();
    QStringList problems;
    db.ShowPendingDeckReports(
        [&](const QString& text, int32_t item) { problems << QString("%1: %2").arg(item).arg(text); });
    EXPECT_EQ(problems, QStringList{"41: The song could not be found, so it could not be added to the deck"});
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(DeckEntriesTest, ManyRandomPlacementsKeepPositionsDistinct)
{
    db.Random().Seed(99);
    for (int32_t item = 1; item <= 300; ++item)
        ASSERT_EQ(db.AddSongToDeck(item, 8, false), 0);
    const QVector<Entry> deck = Deck(false, 8);
    ASSERT_EQ(deck.size(), 300);
    std::set<int32_t> positions;
    for (const Entry& e : deck)
        positions.insert(e.position);
    // Draws often hit held positions in a deck this full; stepping up to a free one is what keeps
    // two entries from sharing a position.
    EXPECT_EQ(positions.size(), 300u);
    EXPECT_GE(*positions.begin(), 1);
}

} // namespace
