// Moving an entry within its deck.

#include "DecksTestSupport.h"

using namespace deckstest;

namespace {

// Checks where a move puts an entry within a song or link deck and what it leaves alone. A test
// writes deck rows and the stored last position straight into the database, calls a move, then
// reads the entry back. The percentage yields a target position; a held target gives way down the
// deck to the middle of the next gap, or to 5 below the bottom entry. Rows and settings must be in
// place before the move, since the target comes from them. Refresh calls are collected as strings
// for comparison.
class DeckMoveTest : public DeckTest {
protected:
    // Category 3: entries 1..20 at 5, 10, ..., 100, last position 100; category 4 follows.
    void AddSquashedDeck(bool links = false)
    {
        // Multiples of 5 from 5 to 100 are all held, so a target on one of them has to give way.
        // Between 55 and 60 the middle is 57, rounded down.
        for (int32_t i = 1; i <= 20; ++i)
            AddRow(links, 3, 5 * i, i);
        PutSetting(LastKey(links, 3), "100");
        // Follows the deck in (Category, Position) order, so a walk past position 100 meets a row
        // of another category and must stop there instead of taking it for the next entry.
        AddRow(links, 4, 5, 500);
    }
    void Refresher()
    {
        // Stands in for the deck windows and writes down its arguments. The lambda holds this, so
        // it is valid only as long as the fixture.
        db.DeckWindowsRefresher = [this](bool links, int16_t c1, int16_t c2, int16_t c3) {
            refreshes << QString("%1 %2 %3 %4").arg(links ? "links" : "songs").arg(c1).arg(c2).arg(c3);
        };
    }
    QStringList refreshes;
};

TEST_F(DeckMoveTest, TargetsOnASquashedDeck)
{
    struct Case {
        const char* what;
        int16_t percentage;
        int32_t expected;
        int32_t last; // the stored last position afterwards
    };
    // In this deck a percentage from 1 to 100 aims at itself plus 5: 50 gives 55, held, and the
    // gap up to 60 gives 57. At 0 the aim is 5 above the top entry, 5 - 5 = 0, which is raised to
    // 1. The stored last position changes only when the entry lands below it.
    const Case cases[] = {
        {"100 % goes below the bottom", 100, 105, 105},
        {"50 % is held, so the middle of the gap below", 50, 57, 100},
        {"0 % is raised to 1", 0, 1, 100},
        {"a negative percentage is 0 %", -20, 1, 100},
        {"95 % lands on the bottom entry: below the last position", 95, 105, 105},
        {"1 % gives 6, free", 1, 6, 100},
        {"45 %: 45 + 5 = 50 is held, 55 next", 45, 52, 100},
    };
    for (const Case& c : cases) {
        // ItemNumber is the primary key, so the rows of the previous case must go before the same
        // items are added again.
        Sql("DELETE FROM SongDeck");
        AddSquashedDeck();
        db.MoveItemInSongDeck(3, 7, c.percentage, false);
        EXPECT_EQ(EntryOf(false, 7), std::make_pair(3, c.expected)) << c.what;
        EXPECT_EQ(db.GetLastSongPosition(3), c.last) << c.what;
        EXPECT_EQ(db.GetNumberOfSongsInDeck(3), 20) << c.what;
    }
}

TEST_F(DeckMoveTest, HeldTargetsGiveWayDownTheDeck)
{
    struct Case {
        const char* what;
        QVector<Entry> deck; // category 2
        const char* last;    // stored last position
        bool laterCategory;  // a row of category 3 follows in the table
        int16_t percentage;
        int32_t expected;
    };
    // In the first case 55, 56 and 57 are held and 60 comes next, so the entry lands at 58. An
    // empty last position counts as 0: 100 % aims at 5, which is held, and the gap up to 10 gives
    // 7.
    const Case cases[] = {
        {"a run of consecutive positions",
         {{1, 5}, {2, 50}, {3, 55}, {4, 56}, {5, 57}, {6, 60}, {7, 100}},
         "100",
         true,
         50,
         58},
        {"the bottom entry of the deck", {{1, 5}, {2, 100}}, "100", true, 95, 105},
        {"the last entry of the whole table", {{1, 5}, {2, 100}}, "100", false, 95, 105},
        {"a last position lagging behind the bottom", {{1, 5}, {2, 50}, {3, 100}}, "90", true, 105, 105},
        {"the top at 30", {{1, 30}, {2, 40}}, "40", true, 0, 25},
        {"the top at 6", {{1, 6}, {2, 40}}, "40", true, 0, 1},
        {"the top at 1 with 1 and 2 held", {{8, 1}, {9, 2}, {1, 5}, {2, 40}}, "40", true, 0, 3},
        {"an empty stored last position", {{1, 5}, {2, 10}}, "", true, 100, 7},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM SongDeck");
        AddDeck(false, 2, c.deck);
        if (c.laterCategory)
            AddRow(false, 3, 1, 900);
        PutSetting(LastKey(false, 2), QString::fromLatin1(c.last));
        // If this row counted as the top, the case with the top at 30 would be measured from 0 and
        // not give 25.
        AddRow(false, 2, 0, 77); // below 1: outside the walk and the targets
        db.MoveItemInSongDeck(2, 77, c.percentage, false);
        EXPECT_EQ(EntryOf(false, 77), std::make_pair(2, c.expected)) << c.what;
    }
}

// The entry's own row counts as held: item 11 stands at 55, the target of 50 %, and still moves on
// to 57.
TEST_F(DeckMoveTest, AnEntryMovedToWhereItStandsGoesToTheGapBelow)
{
    AddSquashedDeck();
    db.MoveItemInSongDeck(3, 11, 50, false);
    EXPECT_EQ(EntryOf(false, 11), std::make_pair(3, 57));
}

TEST_F(DeckMoveTest, CollectionEntriesAndLinkDecksMoveAlike)
{
    AddSquashedDeck(true);
    // Negative item numbers stand for collections; the row keeps its position 15.
    Sql("UPDATE LinkDeck SET ItemNumber = -3 WHERE ItemNumber = 3");
    db.MoveItemInLinkDeck(3, -3, 100, false);
    EXPECT_EQ(EntryOf(true, -3), std::make_pair(3, 105));
    EXPECT_EQ(db.GetLastLinkPosition(3), 105);
    EXPECT_EQ(db.GetLastSongPosition(3), 0);
}

TEST_F(DeckMoveTest, AnItemWithoutAnEntryIsPlacedAtRandomInstead)
{
    AddSquashedDeck();
    Refresher();
    Script({0.5f});
    db.MoveItemInSongDeck(3, 40, 100, true);
    // floor(0.5 * (100 - 5 + 6) + 5) = 55 is held, so 56.
    EXPECT_EQ(EntryOf(false, 40), std::make_pair(3, 56));
    EXPECT_EQ(db.GetLastSongPosition(3), 100);
    EXPECT_TRUE(refreshes.isEmpty()) << "no redraw for a new entry";

    // Item 40 raised the count from 20 to 21, and these two calls must leave it there.
    db.MoveItemInSongDeck(3, 0, 50, true);
    db.MoveItemInSongDeck(3, -9, 50, true);
    EXPECT_EQ(db.GetNumberOfSongsInDeck(3), 21) << "numbers of 0 or less without an entry change nothing";
}

TEST_F(DeckMoveTest, TheDeckWindowsAreRefreshedWhenAsked)
{
    AddSquashedDeck();
    AddSquashedDeck(true);
    db.MoveItemInSongDeck(3, 2, 50, true);
    EXPECT_EQ(EntryOf(false, 2), std::make_pair(3, 57)) << "without a refresher installed the move still happens";
    Refresher();
    db.MoveItemInSongDeck(3, 2, 100, false);
    EXPECT_TRUE(refreshes.isEmpty());
    db.MoveItemInSongDeck(3, 2, 100, true);
    db.MoveItemInLinkDeck(3, 2, 100, true);
    EXPECT_EQ(refreshes, (QStringList{"songs 0 0 0", "links 0 0 0"}));
}

TEST_F(DeckMoveTest, AFailedWriteReachesTheCallerWithTheEntryUnchanged)
{
    AddSquashedDeck();
    // Without the trigger this move would end at 105 and raise the last position to 105. Both must
    // keep their old values, 35 and 100, and the error goes to the caller rather than into a
    // message box.
    RefuseUpdatesOf(false, 7);
    EXPECT_NE(dbtest::ErrorOf([&] { db.MoveItemInSongDeck(3, 7, 100, true); }), 0);
    EXPECT_EQ(EntryOf(false, 7), std::make_pair(3, 35));
    EXPECT_EQ(db.GetLastSongPosition(3), 100);
    EXPECT_TRUE(Boxes().isEmpty());
}

} // namespace
