/*
 * Moves songs, links and whole collections to another category and checks the item rows,
 * collection slots, deck entries and time stamps that result. Tests add their rows first, call
 * Open, attach the playout system with UsePlayout where they need it, and then make the move. A
 * song's move also carries the new category to the playout system, which happens only after the
 * database has committed. Failures are provoked with triggers, to show that a broken move leaves
 * the database as it was. In the decks a collection stands under its negated number, so entry -4
 * is collection 4.
 */
#include "CollectionsTestSupport.h"

#include "tests/support/adapter/TestPlayoutSystem.h"

using namespace itemstest;

namespace {

// The test playout system, noting how each save was asked for and refusing the references it
// is told to.
class GuardedPlayout : public TestPlayoutSystem {
public:
    // Not owned; it points at the fixture's db. It must be set before the first save, because each
    // save reads the transaction level through it.
    clsSVDatabase* database = nullptr;
    QStringList saves; // "reference override level"
    // References to refuse, compared as text with the one passed in.
    QStringList refuse;
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& item, enHDItemType type, bool full,
                             bool bOverrideSecurity, bool& cartChunk) override
    {
        // Noted before the refusal is decided, so refused saves are listed too. "101 0 0" reads as
        // reference 101, no security override, no transaction open.
        saves << QString("%1 %2 %3").arg(HDRef).arg(bOverrideSecurity).arg(database->SVDatabase->TransactionLevel());
        // The base class is not reached, so the stored item keeps its old category; the 70 comes
        // back in the message shown to the user.
        if (refuse.contains(HDRef))
            return 70;
        return TestPlayoutSystem::SaveHardDiskItem(HDRef, item, type, full, bOverrideSecurity, cartChunk);
    }
};

class CategoryMoveTest : public ItemsTest {
protected:
    // Gives the playout system items 101 to 103 in their default state; tests that want a
    // reference without an audio item use other text.
    void SetUp() override
    {
        ItemsTest::SetUp();
        playout = std::make_shared<GuardedPlayout>();
        playout->database = &db;
        playout->AdapterClass()->HighestReference = 999;
        for (int reference : {101, 102, 103})
            playout->AdapterClass()->Items[reference] = clsHardDiskItem();
    }
    // Called after Open in these tests. The audio flags are copied into the state, so a test can
    // change them there without touching the playout system.
    void UsePlayout(bool updateCategories = true)
    {
        State().PrimaryPlayoutSystem = playout;
        State().PrimaryAudioFlags = playout->AudioFlags();
        db.ItemsUpdatePlayoutCatOnSave = updateCategories ? -1 : 0;
    }
    int PlayoutCategory(int reference) { return playout->AdapterClass()->Items[reference].CategoryNumber; }
    // The table name is joined into the statement because SQL cannot bind a name as a parameter.
    // It serves the deck tables as well, as they have the same two columns.
    int Category(const QString& table, int32_t item)
    {
        return Value("SELECT Category FROM " + table + " WHERE ItemNumber = ?", {item}).toInt();
    }
    // Empty as long as no stamp has been written under the key.
    QString Stamp(const QString& key) { return Value("SELECT Value FROM Settings WHERE Item = ?", {key}).toString(); }

    // Shared with the state once UsePlayout has run; kept under its own type so that tests can
    // reach saves and refuse.
    std::shared_ptr<GuardedPlayout> playout;
};

TEST_F(CategoryMoveTest, ASongLeavesItsCollectionAndDeckForTheNewDeck)
{
    // Song 10 is a member of collection 1 with no deck entry of its own, while song 11 has an
    // entry but no collection, so the two moves take different paths.
    AddSong(10, 1, 1, "101");
    AddSong(11, 1);
    AddSong(20, 2);
    AddCollection("SongCollections", 1, 1, {{4, 10}});
    AddEntry("SongDeck", 1, 5, 11);
    AddEntry("SongDeck", 2, 5, 20);
    Open();
    UsePlayout();

    EXPECT_EQ(db.MoveSongToCategory(10, 2), 0);
    EXPECT_EQ(Category("Songs", 10), 2);
    EXPECT_EQ(Slots("SongCollections", 1), QStringList());
    EXPECT_EQ(Value("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 10").toInt(), 1) << "the card keeps it";
    const Deck deck = DeckOf("SongDeck", 2);
    ASSERT_EQ(deck.size(), 2u);
    EXPECT_EQ(Category("SongDeck", 10), 2);
    EXPECT_FALSE(Stamp("Songs.LastUpdated").isEmpty());

    // The playout system was asked after the commit, with its own security in force.
    EXPECT_EQ(playout->saves, QStringList{"101 0 0"});
    EXPECT_EQ(PlayoutCategory(101), 2);
    EXPECT_EQ(playout->AdapterClass()->Items[101].ContentTypeNumber, 1);

    // Its own entry moves to the new deck; a song that does not exist is no failure.
    EXPECT_EQ(db.MoveSongToCategory(11, 2), 0);
    EXPECT_TRUE(DeckOf("SongDeck", 1).empty());
    EXPECT_EQ(DeckOf("SongDeck", 2).size(), 3u);
    // Returns 0 although nothing was moved, unlike a missing collection, for which the collection
    // move returns false.
    EXPECT_EQ(db.MoveSongToCategory(404, 2), 0);
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CategoryMoveTest, ToItsOwnCategoryAnEntryStaysAndAFormerMemberIsPlaced)
{
    AddSong(10, 1);
    AddSong(11, 1);
    AddCollection("SongCollections", 1, 1, {{1, 11}});
    AddEntry("SongDeck", 1, 5, 10);
    AddEntry("SongDeck", 1, 10, -1);
    Open();
    EXPECT_EQ(db.MoveSongToCategory(10, 1), 0);
    EXPECT_EQ(db.MoveSongToCategory(11, 1), 0);
    const Deck deck = DeckOf("SongDeck", 1);
    // The three are song 10, collection 1 under -1, and song 11, which gained an entry of its own
    // on leaving the collection.
    ASSERT_EQ(deck.size(), 3u);
    EXPECT_EQ(deck[0], (Entry{10, 5})) << "kept where it was";
    EXPECT_EQ(Slots("SongCollections", 1), QStringList());
}

TEST_F(CategoryMoveTest, NoPlayoutCallWithoutAReferenceOrTheStationsWish)
{
    // Each song is stopped by a different condition: 10 has an empty reference, 12 has one that
    // names no item, and 11 has a good one but meets first the setting and then the audio flags.
    AddSong(10, 1, QVariant(), "");
    AddSong(11, 1, QVariant(), "102");
    AddSong(12, 1, QVariant(), "no such item");
    Open();
    UsePlayout();
    EXPECT_EQ(db.MoveSongToCategory(10, 3), 0);
    EXPECT_EQ(db.MoveSongToCategory(12, 3), 0) << "a reference without an audio item is passed over";
    UsePlayout(false);
    EXPECT_EQ(db.MoveSongToCategory(11, 3), 0);
    // With the setting switched on again below, the flags alone hold the save back. The category
    // still changes, from 3 to 4.
    State().PrimaryAudioFlags = afReadableAudio;
    db.ItemsUpdatePlayoutCatOnSave = -1;
    EXPECT_EQ(db.MoveSongToCategory(11, 4), 0);
    EXPECT_TRUE(playout->saves.isEmpty());
    EXPECT_EQ(Category("Songs", 11), 4);
    EXPECT_EQ(Category("Songs", 12), 3);
}

TEST_F(CategoryMoveTest, RefusalsOfThePlayoutSystemAreToldOnceAndTheMoveStands)
{
    AddSong(1, 1);
    AddSong(2, 1, QVariant(), "102");
    AddSong(3, 1, QVariant(), "103");
    AddCollection("SongCollections", 5, 1, {{1, 1}, {2, 2}, {3, 3}});
    AddEntry("SongDeck", 1, 5, -5);
    Open();
    UsePlayout();
    playout->refuse = QStringList{"102", "103"};
    EXPECT_TRUE(db.MoveSongCollectionToCategory(5, 2));
    // The first refusal does not stop the second save; both are collected for a single message
    // with one line per song.
    EXPECT_EQ(playout->saves, (QStringList{"102 0 0", "103 0 0"}));
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Song 2 - 102 (70)\nSong 3 - 103 (70)")) << boxes[0];
    // The two sides now differ: the database says 2, the playout item still has 0.
    EXPECT_EQ(Category("Songs", 2), 2);
    EXPECT_EQ(PlayoutCategory(102), 0);
}

TEST_F(CategoryMoveTest, AFailedPlacementKeepsNothingOfTheMove)
{
    AddSong(10, 1, QVariant(), "101");
    AddCollection("SongCollections", 1, 1, {{2, 10}});
    AddEntry("SongDeck", 2, 5, 20);
    Open();
    UsePlayout();
    // Only the insert of song 10's new entry fails, so the steps before it must be undone by the
    // rollback.
    FailOn("refuse", "BEFORE INSERT ON SongDeck WHEN NEW.ItemNumber = 10");
    EXPECT_NE(db.MoveSongToCategory(10, 2), 0);
    EXPECT_EQ(Category("Songs", 10), 1);
    EXPECT_EQ(Slots("SongCollections", 1), (QStringList{"2=10"}));
    EXPECT_EQ(DeckOf("SongDeck", 2), (Deck{{20, 5}}));
    EXPECT_TRUE(playout->saves.isEmpty()) << "the playout system is asked only after the commit";
    EXPECT_TRUE(Stamp("Songs.LastUpdated").isEmpty());

    // Clearing the collection fails: its report comes after the rollback, and its number back.
    Run("DROP TRIGGER refuse");
    // The earlier trigger had to go first, or it could not be told which of the two steps had
    // failed.
    FailOn("refuseSlots", "BEFORE UPDATE ON SongCollections");
    EXPECT_NE(db.MoveSongToCategory(10, 2), 0);
    EXPECT_EQ(Category("Songs", 10), 1);
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("removing the song from it's old collection")));
    EXPECT_TRUE(NoBoxInATransaction());
}

TEST_F(CategoryMoveTest, ACollectionTakesItsMembersAndItsEntryAlong)
{
    AddSong(1, 1);
    AddSong(2, 1);
    AddSong(3, 3);
    // Covers the kinds of slot content: members 1 and 2, a zero, a Null, a song 77 that does not
    // exist, and a negative number. Song 77 does not make the move fail.
    AddCollection("SongCollections", 4, 1, {{1, 1}, {2, 0}, {3, QVariant()}, {4, 77}, {5, 2}, {6, -3}});
    AddCollection("SongCollections", 6, 2);
    AddEntry("SongDeck", 1, 5, -4);
    AddEntry("SongDeck", 2, 10, -6);
    Open();
    // Values other than the defaults, so the checks below would notice if the move reset them.
    Run("UPDATE SongCollections SET Flags = 1, LastItemScheduledIndex = 5 WHERE CollectionNumber = 4");

    EXPECT_TRUE(db.MoveSongCollectionToCategory(4, 2));
    EXPECT_EQ(Category("Songs", 1), 2);
    EXPECT_EQ(Category("Songs", 2), 2);
    EXPECT_EQ(Category("Songs", 3), 3) << "a negative slot is no member";
    EXPECT_EQ(Value("SELECT Category FROM SongCollections WHERE CollectionNumber = 4").toInt(), 2);
    EXPECT_EQ(Slots("SongCollections", 4), (QStringList{"1=1", "4=77", "5=2", "6=-3"})) << "members keep their slots";
    EXPECT_EQ(Value("SELECT LastItemScheduledIndex FROM SongCollections WHERE CollectionNumber = 4").toInt(), 5);
    EXPECT_EQ(Value("SELECT Flags FROM SongCollections WHERE CollectionNumber = 4").toInt(), 1);
    EXPECT_TRUE(DeckOf("SongDeck", 1).empty());
    // The entry of collection 6, which was there before, and the one that collection 4 brought
    // along.
    EXPECT_EQ(DeckOf("SongDeck", 2).size(), 2u);
    EXPECT_TRUE(Stamp("Songs.LastUpdated").isEmpty()) << "the collection move stamps nothing";

    // To its own category: members rewritten, the entry drawn again in the same deck.
    EXPECT_TRUE(db.MoveSongCollectionToCategory(4, 2));
    EXPECT_EQ(DeckOf("SongDeck", 2).size(), 2u);
    EXPECT_FALSE(db.MoveSongCollectionToCategory(99, 2));
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CategoryMoveTest, ACollectionMoveIsAllOrNothing)
{
    AddSong(1, 1);
    AddSong(2, 1);
    AddCollection("SongCollections", 4, 1, {{1, 1}, {2, 2}});
    AddEntry("SongDeck", 1, 5, -4);
    Open();
    const QStringList before = AllEntries("SongDeck");

    // Song 1 has no trigger against it, so its unchanged category shows that the members are moved
    // together or not at all.
    FailOn("refuseSong2", "BEFORE UPDATE ON Songs WHEN OLD.ItemNumber = 2");
    EXPECT_FALSE(db.MoveSongCollectionToCategory(4, 2));
    EXPECT_EQ(Category("Songs", 1), 1);
    EXPECT_EQ(Value("SELECT Category FROM SongCollections WHERE CollectionNumber = 4").toInt(), 1);
    Run("DROP TRIGGER refuseSong2");

    // The failure now comes at the deck, after the old entry was taken out. Both failures are told
    // only by the false result, without a message.
    FailOn("refuseEntry", "BEFORE INSERT ON SongDeck");
    EXPECT_FALSE(db.MoveSongCollectionToCategory(4, 2)) << "no entry could be written in the new deck";
    EXPECT_EQ(Category("Songs", 1), 1);
    EXPECT_EQ(AllEntries("SongDeck"), before) << "the old entry is back";
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CategoryMoveTest, LinksMoveOverTheLinkTablesWithoutThePlayoutSystem)
{
    // The reference names an existing item and the playout system is attached, so the empty save
    // list at the end comes from links being left out.
    AddLink(7, 1, 2, "101");
    AddCollection("LinkCollections", 2, 1, {{1, 7}});
    AddLink(8, 1);
    AddCollection("LinkCollections", 3, 1, {{1, 8}});
    AddEntry("LinkDeck", 1, 5, -3);
    Open();
    UsePlayout();
    EXPECT_EQ(db.MoveLinkToCategory(7, 4), 0);
    EXPECT_EQ(Category("Links", 7), 4);
    EXPECT_EQ(Slots("LinkCollections", 2), QStringList());
    EXPECT_EQ(DeckOf("LinkDeck", 4), (Deck{{7, 5}}));
    EXPECT_FALSE(Stamp("Links.LastUpdated").isEmpty());
    EXPECT_TRUE(db.MoveLinkCollectionToCategory(3, 5));
    EXPECT_EQ(Category("Links", 8), 5);
    EXPECT_EQ(DeckOf("LinkDeck", 5), (Deck{{-3, 5}}));
    EXPECT_TRUE(playout->saves.isEmpty());
}

} // namespace
