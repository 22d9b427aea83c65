/*
 * Runs the song and link deck rebuilds, and the fix-ups made when a database is opened, on small
 * databases and checks the rows, settings and messages they leave. The rebuild tests fill the
 * tables first, then call Open() and rebuild through db; where a write has to fail, FailOn adds a
 * trigger in between. Results are read back as deck lists of item and position, as filled
 * collection slots, and as box texts or the entries of a ProblemList. One of the last tests
 * replaces the fix-up services, which clsSVDatabase keeps for all its objects.
 */
#include "CollectionsTestSupport.h"

#include "app/scheduling/SVDatabaseFixups.h"
#include "app/scheduling/Sonavel_LogFiles.h"

#include <QDir>
#include <QFile>

#include <typeinfo>

using namespace itemstest;

namespace {

class DeckRebuildTest : public ItemsTest {
protected:
    // A station whose decks disagree with its songs and collections in every way the rebuild
    // mends.
    void MakeUntidyStation()
    {
        // The arguments are item number, category and, where given, the collection the song names.
        // The expected decks, slots and messages below are worked out from these exact rows, so a
        // changed row changes several tests.
        AddSong(1, 4); // no entry, no collection: gets one in the empty deck 4
        AddSong(2, 2); // its Category was changed in Songs: its entry is in deck 1
        AddSong(3, 2);
        AddSong(4, 2);
        AddSong(5, 1, 1); // names collection 1 and still has its own entry
        AddSong(6, 2, 1); // names collection 1 of another category
        AddSong(7, 1, 9); // names a collection that does not exist
        AddCollection("SongCollections", 1, 1);
        AddCollection("SongCollections", 2, 3); // no entry and no member: still gets one
        AddCollection("SongCollections", 3, 1); // its entry is in deck 2
        // The arguments after the table are category, position and item number. A negative item
        // number stands for a collection, so -3 is collection 3.
        AddEntry("SongDeck", 1, 12, 2);
        AddEntry("SongDeck", 2, 10, 3);
        AddEntry("SongDeck", 2, 15, 4);
        AddEntry("SongDeck", 1, 20, 5);
        AddEntry("SongDeck", 2, 30, -3);
        AddEntry("SongDeck", 1, 1, 0);  // junk
        AddEntry("SongDeck", 1, 3, 99); // a deleted song
        AddEntry("SongDeck", 2, 2, -8); // a deleted collection
    }
    QString LastPosition(int category)
    {
        return Value("SELECT Value FROM Settings WHERE Item = ?",
                     {QString("Song.Category%1.LastPosition").arg(category)})
            .toString();
    }
    QStringList Settings()
    {
        // Sorted by Item, so that two calls can be compared as whole lists.
        QStringList rows;
        jet::RecordsetPtr rs = db.SVDatabase->OpenSnapshot(
            "SELECT Item, Value FROM Settings WHERE Item LIKE '%LastPosition' ORDER BY Item");
        while (!rs->IsEOF()) {
            rows << rs->Value(0).toString() + "=" + rs->Value(1).toString();
            rs->MoveNext();
        }
        return rows;
    }
    // Song 6 is in category 2 and collection 1 in category 1. A rebuild reports this without
    // mending it, so the same text is expected again from a second rebuild.
    const QString wrongCategory = "Song 6 is not in the right Category, so it cannot be included in Collection 1";
};

TEST_F(DeckRebuildTest, MakesTheDecksAgreeWithTheSongsAndCollections)
{
    MakeUntidyStation();
    Open();
    db.RebuildSongDecks(false);

    struct Case {
        int category;
        Deck deck;
        const char* why;
    };
    // Each pair is an item and its position. Entries keep their order but are renumbered in steps
    // of 5: with song 2 moved in, deck 2 holds positions 10, 12 and 15, which become 5, 10 and 15.
    // Collection 3 brings its 30 to deck 1 and ends at 10, behind the new entry of collection 1.
    const Case cases[] = {
        {1,
         {{-1, 5}, {-3, 10}},
         "the junk row, the deleted song and song 5 went; collection 1 drawn into 1..8, below 3's 30"},
        {2, {{3, 5}, {2, 10}, {4, 15}}, "song 2 kept its position 12 among 10 and 15; the deleted collection went"},
        {3, {{-2, 5}}, "an empty collection's entry"},
        {4, {{1, 5}}, "a new entry in an empty deck"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeckOf("SongDeck", c.category), c.deck) << c.category << ": " << c.why;
    // The four decks above add up to 2 + 3 + 1 + 1 = 7, so no row is left under another category.
    // Songs 6 and 7 are in none of them: a song that names a collection gets no entry of its own,
    // even when that collection cannot take it.
    EXPECT_EQ(AllEntries("SongDeck").size(), 7);
    // Slot 1 of collection 1 holds song 5, the one song that names it and shares its category.
    EXPECT_EQ(Slots("SongCollections", 1), (QStringList{"1=5"}));
    EXPECT_EQ(Slots("SongCollections", 3), QStringList());
    EXPECT_EQ(Value("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 7").toInt(), 9) << "the card is not changed";
    // The setting follows the renumbered deck: its last position, 10 for two entries and 15 for
    // three.
    EXPECT_EQ(LastPosition(1), "10");
    EXPECT_EQ(LastPosition(2), "15");

    EXPECT_EQ(TakeBoxes(), (QStringList{wrongCategory, "The Song Decks have been rebuilt"}));
    EXPECT_TRUE(NoBoxInATransaction()) << "messages wait for the commit";
}

TEST_F(DeckRebuildTest, ASecondRebuildChangesNothing)
{
    MakeUntidyStation();
    Open();
    db.RebuildSongDecks(true);
    // Taken after the first rebuild, because the second is compared with a mended station and not
    // with the untidy one.
    const QStringList entries = AllEntries("SongDeck");
    const QStringList filled = Slots("SongCollections", 1);
    const QStringList settings = Settings();
    EXPECT_EQ(TakeBoxes(), QStringList{wrongCategory}) << "silent: no closing message, the collection's still shows";

    db.RebuildSongDecks(true);
    EXPECT_EQ(AllEntries("SongDeck"), entries);
    EXPECT_EQ(Slots("SongCollections", 1), filled);
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(TakeBoxes(), QStringList{wrongCategory});
}

TEST_F(DeckRebuildTest, WithTheRunsProblemListNothingIsShown)
{
    MakeUntidyStation();
    Open();
    FailOn("refuse99", "BEFORE DELETE ON SongDeck WHEN OLD.ItemNumber = 99");
    ProblemList problems;
    // An entry already in the list shows that the rebuild appends to it and does not clear it.
    problems.Add("found earlier in the run");
    db.RebuildSongDecks(true, &problems);
    EXPECT_TRUE(TakeBoxes().isEmpty());
    // An assertion that stops the test, since the lines below index the list up to 2.
    ASSERT_EQ(problems.Count(), 3);
    EXPECT_EQ(problems.Problems()[1].Text, wrongCategory);
    EXPECT_EQ(problems.Problems()[1].ItemKind, ProblemItemKind::Song);
    EXPECT_EQ(problems.Problems()[1].ItemNumber, 6);
    // Number 0: the sentence alone.
    EXPECT_EQ(problems.Problems()[2].Text, "There was a problem removing the deleted song 99's entry in the song deck");
    EXPECT_EQ(problems.Problems()[2].ItemNumber, 99);
    // The refused row of song 99 is in deck 1, so deck 2 must come out just as in a rebuild
    // without failures.
    EXPECT_EQ(DeckOf("SongDeck", 2), (Deck{{3, 5}, {2, 10}, {4, 15}})) << "the rest of the rebuild stands";
}

TEST_F(DeckRebuildTest, FailedWritesAreReportedAfterTheCommitAndTheRebuildGoesOn)
{
    MakeUntidyStation();
    Open();
    // The condition on Category refuses only a move to another deck; renumbering these rows within
    // their deck is still allowed.
    FailOn("refuseMove", "BEFORE UPDATE ON SongDeck WHEN OLD.ItemNumber IN (2, -3) AND NEW.Category <> OLD.Category");
    FailOn("refuseJunk", "BEFORE DELETE ON SongDeck WHEN OLD.ItemNumber IN (0, -8)");
    db.RebuildSongDecks(true);
    // The order of the texts is checked too: the failed move of song 2, the song refused by its
    // collection, the failed move of collection 3, then the failed removal.
    EXPECT_EQ(TakeBoxes(),
              (QStringList{"There was a problem updating song 2's entry in the song deck", wrongCategory,
                           "There was a problem updating song collection 3's entry in the song deck",
                           "There was a problem removing the deleted collection 8's entry in the song deck"}))
        << "a junk row that cannot go is passed over without a report";
    EXPECT_TRUE(NoBoxInATransaction());
    EXPECT_EQ(DeckOf("SongDeck", 4), (Deck{{1, 5}}));
    // Song 5's own entry and the row of song 99 still go. Collection 3 is not counted here because
    // its refused move leaves it in deck 2.
    const Deck deck1 = DeckOf("SongDeck", 1);
    EXPECT_EQ(deck1.size(), 3u) << "junk, song 2 and collection 1";
}

TEST_F(DeckRebuildTest, InsideARunsTransactionItIsPartOfIt)
{
    MakeUntidyStation();
    Open();
    const QStringList before = AllEntries("SongDeck");
    db.SVDatabase->BeginTrans();
    ProblemList problems;
    db.RebuildSongDecks(true, &problems);
    // The rebuild must leave the caller's transaction open: level 1 is the BeginTrans above, and
    // the Rollback below needs it.
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 1);
    EXPECT_NE(AllEntries("SongDeck"), before);
    db.SVDatabase->Rollback();
    EXPECT_EQ(AllEntries("SongDeck"), before);
    // The filling of the slots is undone along with the deck rows.
    EXPECT_EQ(Slots("SongCollections", 1), QStringList());
}

TEST_F(DeckRebuildTest, AnEntryWithoutAnItemNumberStays)
{
    AddEntry("SongDeck", 1, 7, QVariant());
    AddSong(1, 1);
    AddEntry("SongDeck", 1, 3, 1);
    Open();
    db.RebuildSongDecks(true);
    // IS NULL is needed here, as a comparison with = matches no NULL in SQL.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber IS NULL").toInt(), 1);
    EXPECT_EQ(Value("SELECT Category FROM SongDeck WHERE ItemNumber = 1").toInt(), 1);
}

TEST_F(DeckRebuildTest, LinkDecksUseTheLinkTablesAndWords)
{
    AddLink(1, 2);
    AddLink(2, 2, 1);
    AddCollection("LinkCollections", 1, 2);
    AddEntry("LinkDeck", 2, 10, 2);
    AddEntry("LinkDeck", 3, 10, 50);
    AddEntry("SongDeck", 2, 10, 1); // a song deck row of the same number is not the link's
    Open();
    FailOn("refuse50", "BEFORE DELETE ON LinkDeck WHEN OLD.ItemNumber = 50");
    db.RebuildLinkDecks(false);
    EXPECT_EQ(TakeBoxes(), (QStringList{"There was a problem removing the deleted Link 50's entry in the Link deck",
                                        "The Link Decks have been rebuilt"}));
    const Deck deck = DeckOf("LinkDeck", 2);
    // The two entries are link 1, which had none, and collection 1. Link 2's own row goes because
    // the link now sits in slot 1 of the collection.
    ASSERT_EQ(deck.size(), 2u);
    EXPECT_EQ(Slots("LinkCollections", 1), (QStringList{"1=2"}));
    // The row stays although no song 1 was added, so the link rebuild does not tidy the song deck
    // either.
    EXPECT_EQ(DeckOf("SongDeck", 2), (Deck{{1, 10}}));
}

// ---- The fix-up services of the open ----------------------------------------------------------

class FixupServicesTest : public ItemsTest {};

TEST_F(FixupServicesTest, AnOpenedOlderDatabaseRebuildsItsDecksAndMovesItsOldLogs)
{
    // Emptied first, so that the database object constructed below has to install its default
    // services.
    clsSVDatabase::SetFixupServices(nullptr);
    AddSong(1, 3);
    AddLink(4, 2);
    svtest::Exec(path, "UPDATE Description SET Version = 3.2");
    svtest::SetSetting(path, "StationIDCode", "AB");
    State().DataFolder = testsupport::TestPath("data");
    QDir().mkpath(testsupport::TestPath("data/LOGS"));
    {
        // The inner block closes the file before the open that has to move it.
        QFile old(testsupport::TestPath("data/LOGS/AB040315.LOG"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }

    auto database = std::make_unique<clsSVDatabase>();
    // Bound to a reference, so that typeid gives the type of the installed object and not that of
    // the interface.
    const iSVDatabaseFixups& installed = clsSVDatabase::FixupServices();
    EXPECT_EQ(typeid(installed), typeid(SVDatabaseDeckFixups))
        << "the deck rebuilds, installed by the first database object";
    // The program's own services (installed at its start) also move the old day logs.
    clsSVDatabase::SetFixupServices(std::make_shared<SVDatabaseFixups>());
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The object
    // becomes the program's database before it is opened, because old logs are moved only for that
    // one.
    clsSVDatabase* opened = database.get();
    SetProgramDatabase(std::move(database));
    ASSERT_EQ(opened->OpenSVDatabase(path, false), 0);

    // The only entry of a deck gets position 5, the first step of the numbering.
    EXPECT_EQ(svtest::Scalar(path, "SELECT Position FROM SongDeck WHERE ItemNumber = 1 AND Category = 3").toInt(), 5);
    EXPECT_EQ(svtest::Scalar(path, "SELECT Position FROM LinkDeck WHERE ItemNumber = 4 AND Category = 2").toInt(), 5);
    // The log leaves data/LOGS for the station's folder and loses the station code: AB040315.LOG
    // becomes 040315.LOG.
    EXPECT_EQ(QDir(testsupport::TestPath("station/LOGS")).entryList(QDir::Files), QStringList{"040315.LOG"});
    EXPECT_EQ(Sonavel_LogFiles::OpenDatabaseFile(), path) << "the day files follow the program's database again";
    EXPECT_TRUE(TakeBoxes().isEmpty()) << "silent rebuilds";

    // Services a caller installed are kept.
    auto mine = std::make_shared<svtest::RecordingFixups>();
    clsSVDatabase::SetFixupServices(mine);
    clsSVDatabase another;
    // Addresses are compared, so an equal but newly made object would not pass.
    EXPECT_EQ(&clsSVDatabase::FixupServices(), mine.get());
}

TEST_F(FixupServicesTest, OnlyTheProgramsDatabaseHasItsOldLogsMoved)
{
    svtest::SetSetting(path, "StationIDCode", "AB");
    State().DataFolder = testsupport::TestPath("data");
    QDir().mkpath(testsupport::TestPath("data/LOGS"));
    {
        QFile old(testsupport::TestPath("data/LOGS/AB040315.LOG"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    // Open() is used without SetProgramDatabase, so db is an ordinary database object to the
    // services.
    Open();
    SVDatabaseFixups services;
    EXPECT_FALSE(services.MoveOldLogFiles(db)) << "a second database object is not the program's";
    // The file must still be there under its old name, code included.
    EXPECT_EQ(QDir(testsupport::TestPath("data/LOGS")).entryList(QDir::Files), QStringList{"AB040315.LOG"});
}

} // namespace
