/*
 * Checks how items are kept in the 50 numbered slots of a collection, and how a collection gets
 * its own entry in a deck. Tests add rows, call Open, make one or more calls, and compare the
 * slots, the decks and the messages shown. A slot holding Null, zero or a negative number counts
 * as free. An item is in one collection or in its deck, so joining a collection takes it out of
 * its former collection and its deck entry away. Links follow the same rules over tables of their
 * own.
 */
#include "CollectionsTestSupport.h"

using namespace itemstest;

namespace {

class CollectionsTest : public ItemsTest {
protected:
    // The shared collection cursor standing on the collection.
    jet::Recordset& CollectionRow(int32_t number)
    {
        // Moves the one shared cursor, so the returned reference stands on this collection only
        // until the next call. A number that is not found fails the test but still returns the
        // cursor.
        db.tbSongCollections->Seek("=", {number});
        EXPECT_FALSE(db.tbSongCollections->NoMatch());
        return *db.tbSongCollections;
    }
};

TEST_F(CollectionsTest, NextMemberWrapsAroundAndCountsOnlyOccupiedSlots)
{
    // The collections cover two members with gaps, a single member, none, free slots of each kind,
    // and members at both ends, slots 1 and 50.
    AddCollection("SongCollections", 1, 1, {{3, 31}, {7, 71}});
    AddCollection("SongCollections", 2, 1, {{12, 5}});
    AddCollection("SongCollections", 3, 1);
    // 0, empty and negative values are free; only slot 9 counts.
    AddCollection("SongCollections", 4, 1, {{1, 0}, {2, QVariant()}, {5, -8}, {9, 90}});
    AddCollection("SongCollections", 5, 1, {{1, 10}, {50, 500}});
    Open();

    struct Case {
        int32_t collection;
        int32_t current;
        int16_t next;
    };
    // The search begins after the current slot and wraps from 50 to 1. In collection 1, slot 3
    // leads to 7 and 7 back to 3. A single member follows itself, and an empty collection gives 0.
    // Numbers outside 1..50 are accepted: 53 gives the same answer as 3, and 51 and -1 lead to the
    // first member.
    const Case cases[] = {
        {1, 0, 3},     {1, 3, 7},      {1, 7, 3},   {1, 50, 3}, {1, 51, 3},  {1, 5, 7}, {1, 53, 7}, {1, -1, 3},
        {1, 32767, 3}, {1, 100000, 3}, {2, 12, 12}, {2, 0, 12}, {2, 13, 12}, {3, 0, 0}, {3, 12, 0}, {4, 0, 9},
        {4, 9, 9},     {4, 4, 9},      {5, 49, 50}, {5, 50, 1}, {5, 1, 50},  {5, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsSVDatabase::GetNextIndexInCollection(CollectionRow(c.collection), c.current), c.next)
            << "collection " << c.collection << " after " << c.current;

    const std::pair<int32_t, int16_t> counts[] = {{1, 2}, {2, 1}, {3, 0}, {4, 1}, {5, 2}};
    for (const auto& [collection, count] : counts)
        EXPECT_EQ(clsSVDatabase::GetNumberItemsInCollection(CollectionRow(collection)), count) << collection;
}

TEST_F(CollectionsTest, AnItemsCollectionsAreFoundByOneQuery)
{
    AddCollection("SongCollections", 1, 1, {{3, 31}, {7, 71}});
    // The items stand in the opposite order here, slot 50 before slot 1, yet both searches list
    // the collections by number.
    AddCollection("SongCollections", 2, 1, {{50, 71}, {1, 31}});
    AddCollection("SongCollections", 3, 1, {{4, -31}});
    AddCollection("LinkCollections", 1, 1, {{2, 71}});
    Open();
    EXPECT_EQ(db.SongCollectionsOf(31), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(db.SongCollectionsOf(71), (std::vector<int32_t>{1, 2}));
    // The search compares the plain value, so a negative number is found when asked for, though it
    // does not count as a member elsewhere.
    EXPECT_EQ(db.SongCollectionsOf(-31), (std::vector<int32_t>{3}));
    EXPECT_TRUE(db.SongCollectionsOf(5).empty());
    EXPECT_EQ(db.LinkCollectionsOf(71), (std::vector<int32_t>{1}));
}

TEST_F(CollectionsTest, RemovingAnItemClearsEverySlotOfEveryCollection)
{
    // Item 31 stands twice in this collection, and both slots must be cleared.
    AddCollection("SongCollections", 1, 1, {{3, 31}, {7, 71}, {9, 31}});
    AddCollection("SongCollections", 2, 1, {{50, 31}});
    AddCollection("LinkCollections", 1, 1, {{2, 31}});
    Open();
    db.tbSongs->MoveFirst();
    // A number that cannot be an item gives -1, which sets it apart from the 0 for an item that is
    // in no collection.
    EXPECT_EQ(db.RemoveSongFromCollections(0), -1);
    EXPECT_EQ(db.RemoveSongFromCollections(31), 0);
    EXPECT_EQ(Slots("SongCollections", 1), (QStringList{"7=71"}));
    EXPECT_EQ(Slots("SongCollections", 2), QStringList());
    EXPECT_EQ(Slots("LinkCollections", 1), (QStringList{"2=31"})) << "links are another kind";
    EXPECT_EQ(db.RemoveSongFromCollections(444), 0) << "an item in no collection";
    EXPECT_EQ(db.RemoveLinkFromCollections(31), 0);
    EXPECT_EQ(Slots("LinkCollections", 1), QStringList());
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CollectionsTest, AFailedSaveWhileRemovingIsReportedAndStops)
{
    AddCollection("SongCollections", 1, 1, {{3, 31}});
    AddCollection("SongCollections", 2, 1, {{4, 31}});
    Open();
    // Only the row of collection 2 refuses its update, so collection 1 has already been saved when
    // the failure comes.
    FailOn("refuse2", "BEFORE UPDATE ON SongCollections WHEN OLD.CollectionNumber = 2");
    EXPECT_NE(db.RemoveSongFromCollections(31), 0);
    // The removal on its own does not undo earlier rows; a caller that needs all or nothing has to
    // put its own transaction around it.
    EXPECT_EQ(Slots("SongCollections", 1), QStringList()) << "the rows cleared before the failure stay cleared";
    EXPECT_EQ(Slots("SongCollections", 2), (QStringList{"4=31"}));
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("removing the song from it's old collection"))) << boxes[0];

    // With a problem list the report goes there and no box comes up.
    ProblemList problems;
    // Item 31 is still in collection 2 and the trigger still stands, so the same failure occurs
    // again.
    EXPECT_NE(db.RemoveSongFromCollections(31, &problems), 0);
    EXPECT_TRUE(TakeBoxes().isEmpty());
    ASSERT_EQ(problems.Count(), 1);
    // The entry names the kind and number of the item, which the text alone does not give.
    EXPECT_EQ(problems.Problems()[0].ItemKind, ProblemItemKind::Song);
    EXPECT_EQ(problems.Problems()[0].ItemNumber, 31);
    EXPECT_TRUE(
        problems.Problems()[0].Text.startsWith(dbtest::ReportLead("removing the song from it's old collection")));
}

TEST_F(CollectionsTest, AddingASongMovesItIntoTheCollectionAndOutOfItsDeck)
{
    AddSong(10, 1);
    AddSong(11, 1);
    AddSong(12, 2);
    // Slot 1 is taken, slot 2 is Null and slot 3 is zero, so the first two songs to join get slots
    // 2 and 3.
    AddCollection("SongCollections", 1, 1, {{1, 99}, {2, QVariant()}, {3, 0}});
    AddCollection("SongCollections", 2, 1, {{1, 11}});
    AddEntry("SongDeck", 1, 5, 10);
    AddEntry("SongDeck", 1, 10, 11);
    AddEntry("SongDeck", 2, 5, 12);
    Open();

    // Joins at the first free slot (an empty value counts as free), leaves the deck; the card
    // is written only when asked.
    EXPECT_TRUE(db.AddSongToCollection(10, 1, false));
    EXPECT_EQ(Slots("SongCollections", 1), (QStringList{"1=99", "2=10"}));
    // The remaining entry keeps position 10; the gap left at 5 is not closed.
    EXPECT_EQ(DeckOf("SongDeck", 1), (Deck{{11, 10}}));
    EXPECT_FALSE(Value("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 10").isValid());

    // A member of another collection leaves it; UpdateCard names the new one.
    EXPECT_TRUE(db.AddSongToCollection(11, 1, true));
    EXPECT_EQ(Slots("SongCollections", 2), QStringList());
    EXPECT_EQ(Slots("SongCollections", 1), (QStringList{"1=99", "2=10", "3=11"}));
    EXPECT_EQ(Value("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 11").toInt(), 1);
    EXPECT_TRUE(DeckOf("SongDeck", 1).empty());

    // Adding a member again clears its slot first and takes the first free one, which may be
    // earlier.
    Run("UPDATE SongCollections SET ItemNumber2 = 0, ItemNumber5 = 10 WHERE CollectionNumber = 1");
    EXPECT_TRUE(db.AddSongToCollection(10, 1, false));
    // Slot 5 was cleared and the song went into slot 2, so it is listed once.
    EXPECT_EQ(Slots("SongCollections", 1), (QStringList{"1=99", "2=10", "3=11"}));
    EXPECT_TRUE(TakeBoxes().isEmpty());

    // Another category: the message, after the song has left its former collection.
    EXPECT_TRUE(db.AddSongToCollection(12, 2, false) == false);
    EXPECT_EQ(TakeBoxes(),
              (QStringList{"Song 12 is not in the right Category, so it cannot be included in Collection 2"}));
    // Puts collection 2 into song 12's category, so the song can join there and then be refused by
    // collection 1.
    Run("UPDATE SongCollections SET Category = 2 WHERE CollectionNumber = 2");
    EXPECT_TRUE(db.AddSongToCollection(12, 2, false));
    EXPECT_FALSE(db.AddSongToCollection(12, 1, false));
    EXPECT_EQ(Slots("SongCollections", 2), QStringList()) << "it left collection 2 before the category was checked";
    EXPECT_EQ(TakeBoxes(),
              (QStringList{"Song 12 is not in the right Category, so it cannot be included in Collection 1"}));

    // Missing collection, missing song, numbers below 1: false without a message.
    EXPECT_FALSE(db.AddSongToCollection(10, 77, false));
    // A missing song returns false in silence, whereas a song of the wrong category brings up a
    // message.
    EXPECT_FALSE(db.AddSongToCollection(404, 1, false));
    EXPECT_FALSE(db.AddSongToCollection(0, 1, false));
    EXPECT_FALSE(db.AddSongToCollection(-3, 1, false));
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CollectionsTest, AFullCollectionTakesNoFurtherMember)
{
    std::vector<std::pair<int, QVariant>> full;
    // Fills all 50 slots with items 1001 to 1050, leaving none free.
    for (int j = 1; j <= 50; ++j)
        full.push_back({j, 1000 + j});
    AddCollection("SongCollections", 1, 3, full);
    AddCollection("SongCollections", 2, 3, {{1, 20}});
    AddSong(20, 3);
    Open();
    EXPECT_FALSE(db.AddSongToCollection(20, 1, true));
    EXPECT_EQ(TakeBoxes(), (QStringList{"There is no room left in this collection for another Song"}));
    EXPECT_EQ(Slots("SongCollections", 2), QStringList()) << "it has left its former collection";
    EXPECT_EQ(Value("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 20").toInt(), 1);
    EXPECT_EQ(levels.size(), 1);

    ProblemList problems;
    // With a problem list the same text goes into the list in place of a box, along with the box
    // style, so it can still be shown in the same way later.
    EXPECT_FALSE(db.AddSongToCollection(20, 1, false, &problems));
    EXPECT_TRUE(TakeBoxes().isEmpty());
    ASSERT_EQ(problems.Count(), 1);
    EXPECT_EQ(problems.Problems()[0].Text, "There is no room left in this collection for another Song");
    EXPECT_EQ(problems.Problems()[0].BoxStyle, ui::vbInformation);
    EXPECT_EQ(problems.Problems()[0].ItemNumber, 20);
}

TEST_F(CollectionsTest, LinksUseTheLinkTablesAndWords)
{
    AddLink(5, 2);
    AddLink(6, 3);
    AddCollection("LinkCollections", 1, 2);
    // Link 5 and song 5 share number, category and position, so a removal from the wrong deck
    // would show.
    AddEntry("LinkDeck", 2, 5, 5);
    AddEntry("SongDeck", 2, 5, 5);
    Open();
    EXPECT_TRUE(db.AddLinkToCollection(5, 1, true));
    EXPECT_EQ(Slots("LinkCollections", 1), (QStringList{"1=5"}));
    EXPECT_TRUE(DeckOf("LinkDeck", 2).empty());
    EXPECT_EQ(DeckOf("SongDeck", 2), (Deck{{5, 5}})) << "the song of the same number keeps its entry";
    EXPECT_EQ(Value("SELECT CollectionNumber FROM Links WHERE ItemNumber = 5").toInt(), 1);
    EXPECT_FALSE(db.AddLinkToCollection(6, 1, false));
    EXPECT_EQ(TakeBoxes(),
              (QStringList{"Link 6 is not in the right Category, so it cannot be included in Collection 1"}));
}

TEST_F(CollectionsTest, TheCollectionsEntryIsPlacedOnceInItsDeck)
{
    AddCollection("SongCollections", 1, 4);
    AddCollection("SongCollections", 2, 4);
    AddCollection("LinkCollections", 1, 6);
    // Entered out of order on purpose: the deck is read back by position, 20 before 35.
    AddEntry("SongDeck", 5, 35, 50);
    AddEntry("SongDeck", 5, 20, 51);
    Open();

    // An empty deck: position 5, at the end or not. Category 0 is the collection's own.
    EXPECT_TRUE(db.AddCollectionToSongDeck(1, 0, false));
    EXPECT_EQ(DeckOf("SongDeck", 4), (Deck{{-1, 5}}));
    // At the end of a deck whose highest position is 35: 40.
    EXPECT_TRUE(db.AddCollectionToSongDeck(2, 5, true));
    EXPECT_EQ(DeckOf("SongDeck", 5), (Deck{{51, 20}, {50, 35}, {-2, 40}}));
    // It has an entry (in another category than asked): false, the entry stays.
    EXPECT_FALSE(db.AddCollectionToSongDeck(2, 4, false));
    // Category 0 stands for the collection's own category, here 4, where its entry already is.
    EXPECT_FALSE(db.AddCollectionToSongDeck(1, 0, true));
    EXPECT_EQ(DeckOf("SongDeck", 4), (Deck{{-1, 5}}));
    // A category other than 0 does not look the collection up.
    EXPECT_TRUE(db.AddCollectionToSongDeck(9, 7, false));
    EXPECT_EQ(DeckOf("SongDeck", 7), (Deck{{-9, 5}}));
    EXPECT_TRUE(TakeBoxes().isEmpty());
    // Category 0 of a missing collection: the message.
    EXPECT_FALSE(db.AddCollectionToSongDeck(8, 0, false));
    EXPECT_EQ(TakeBoxes(), (QStringList{"The collection could not be found, so it could not be added to the deck"}));

    EXPECT_TRUE(db.AddCollectionToLinkDeck(1, 0, true));
    EXPECT_EQ(DeckOf("LinkDeck", 6), (Deck{{-1, 5}}));

    // Looks for the entry by collection alone, so the caller need not know which deck holds it.
    EXPECT_EQ(db.RemoveCollectionFromSongDeck(2), 0);
    EXPECT_EQ(DeckOf("SongDeck", 5), (Deck{{51, 20}, {50, 35}}));
    EXPECT_EQ(db.RemoveCollectionFromSongDeck(2), 0) << "no entry";
    EXPECT_EQ(db.RemoveCollectionFromLinkDeck(1), 0);
    EXPECT_TRUE(DeckOf("LinkDeck", 6).empty());

    FailOn("refuse", "BEFORE DELETE ON SongDeck");
    // Collection 1 still has its entry in deck 4, so there is a row for the trigger to protect.
    EXPECT_NE(db.RemoveCollectionFromSongDeck(1), 0);
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("removing Collection Number 1 from it's deck")));
}

TEST_F(CollectionsTest, ARandomPlaceLiesWithinTheDeck)
{
    // Collections are numbered from 1, because the deck holds their negated numbers and 0 could
    // not be told from no entry.
    for (int i = 0; i < 12; ++i)
        AddCollection("SongCollections", i + 1, 2);
    // Only nine whole positions lie between 10 and 20, too few for the twelve entries that follow,
    // so the test also covers a deck that runs short of gaps.
    AddEntry("SongDeck", 2, 10, 1);
    AddEntry("SongDeck", 2, 20, 2);
    Open();
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(db.AddCollectionToSongDeck(i + 1, 2, false));
    const Deck deck = DeckOf("SongDeck", 2);
    // The places are random, so only what holds for any draw is checked: two old and twelve new
    // entries, positions strictly rising, and none before the old first position of 10.
    ASSERT_EQ(deck.size(), 14u);
    for (size_t i = 1; i < deck.size(); ++i)
        EXPECT_LT(deck[i - 1].position, deck[i].position) << "positions stay distinct";
    EXPECT_GE(deck.front().position, 10);
}

} // namespace
