/*
 * Exercises the deletion of songs and links, and the suggestion of new item numbers, on a station
 * database seeded for each test. The fixture puts a recording activity history and a simulated
 * playout system into the shared State(), so a deletion leaves its traces there as well as in the
 * tables. A test seeds rows, opens the database, queues answers for the message boxes and then
 * deletes. It judges the outcome from four sides: the rows left, the boxes shown, the adapter
 * calls and the activity entries.
 */
#include "CollectionsTestSupport.h"

#include "app/common/Sonavel_FNHistory.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

using namespace itemstest;

namespace {

class ItemsDeleteTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        history = std::make_shared<RecordingActivityHistory>();
        // State() and the fixture hold the same object, so the tests read exactly what the
        // deletion recorded.
        State().DirectoryHistory = history;
        playout = std::make_shared<TestPlayoutSystem>();
        playout->AdapterClass()->HighestReference = 999;
        playout->AdapterClass()->Items[101] = clsHardDiskItem();
        State().PrimaryPlayoutSystem = playout;
        // This is a copy taken at set-up. A test can change the flags in State() alone, without
        // touching the playout object.
        State().PrimaryAudioFlags = playout->AudioFlags();
        State().HardDiskItemWord = "Cart";
    }
    // Song 5 with its audio, a deck entry, a collection slot and its histories; song 6 beside it.
    void MakeSongs()
    {
        // The blanks around the reference matter: the question shows it trimmed as 101, while the
        // adapter call receives " 101 " as stored.
        AddSong(5, 1, 2, " 101 ");
        AddSong(6, 1);
        AddCollection("SongCollections", 2, 1, {{3, 5}, {4, 6}});
        // AddEntry takes the position before the item, whereas a Deck pair lists the item first:
        // position 10 with song 6 reads back as {6, 10}.
        AddEntry("SongDeck", 1, 5, 5);
        AddEntry("SongDeck", 1, 10, 6);
        // Each table gets two rows for song 5 and one for song 6, which gives the counts of 2 and
        // 1 expected later.
        for (const char* table : {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory"}) {
            Exec(QString("INSERT INTO %1 (ItemNumber, Scheduled) VALUES (5, 38000.5), (5, 38001.5), (6, 38000.5)")
                     .arg(table));
        }
        Open();
        // -1 switches the option on and 0 switches it off. The audio question also needs a true
        // prompt argument and a song with an audio reference.
        db.PromptDeleteAudioAfterDBEdit = -1;
    }
    int Count(const QString& sql) { return Value(sql).toInt(); }
    bool SongFive() { return Count("SELECT COUNT(*) FROM Songs WHERE ItemNumber = 5") == 1; }
    // Flattens each entry to "application action text|notes|result", so a whole history compares
    // as one list, for example "64 33 Song Deleted|5|1".
    QStringList Activities()
    {
        QStringList rows;
        for (const ActivityHistoryEntry& e : history->Entries)
            rows << QString("%1 %2 %3|%4|%5")
                        .arg(e.ApplicationCode)
                        .arg(e.ActionCode)
                        .arg(e.ActionText, e.Notes)
                        .arg(e.Result);
        return rows;
    }
    QStringList PlayoutCalls() { return playout->AdapterClass()->Calls; }

    std::shared_ptr<RecordingActivityHistory> history;
    std::shared_ptr<TestPlayoutSystem> playout;
};

TEST_F(ItemsDeleteTest, NewNumbersFollowTheHighest)
{
    Open();
    // An empty table starts at 1.
    EXPECT_EQ(db.SuggestNewSongNumber(), 1);
    EXPECT_EQ(db.SuggestNewLinkNumber(), 1);
    Run("INSERT INTO Songs (ItemNumber) VALUES (1), (7), (2)");
    Run("INSERT INTO Links (ItemNumber) VALUES (40)");
    // Gives the cursor a known row, so the bookmark comparison below can show that suggesting a
    // number does not move it.
    db.tbSongs->MoveFirst();
    const QByteArray place = db.tbSongs->Bookmark();
    EXPECT_EQ(db.SuggestNewSongNumber(), 8) << "gaps are not reused";
    EXPECT_EQ(db.SuggestNewLinkNumber(), 41);
    EXPECT_EQ(db.tbSongs->Bookmark(), place);
    // The largest signed 32-bit number has no successor, so the suggestion raises error 6
    // (overflow) instead of wrapping round.
    Run("INSERT INTO Links (ItemNumber) VALUES (2147483647)");
    EXPECT_EQ(dbtest::ErrorOf([&] { db.SuggestNewLinkNumber(); }), 6) << "no number above the highest";
    clsSVDatabase closed;
    // A database object that was never opened raises error 91 (object variable not set).
    EXPECT_EQ(dbtest::ErrorOf([&] { closed.SuggestNewSongNumber(); }), 91);
}

TEST_F(ItemsDeleteTest, DeletingASongTakesEverythingThatNamesIt)
{
    MakeSongs();
    bool prompt = false;
    EXPECT_TRUE(db.DeleteSong(5, prompt));
    EXPECT_FALSE(SongFive());
    EXPECT_EQ(Slots("SongCollections", 2), QStringList{"4=6"});
    // The remaining entry keeps position 10; the deck is not closed up after the removal.
    EXPECT_EQ(DeckOf("SongDeck", 1), (Deck{{6, 10}}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE ItemNumber = 5"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE ItemNumber = 6"), 1);
    // Only SongHistory loses the song's rows. The title and artist histories keep both of theirs,
    // although they carry the same item number.
    for (const char* kept : {"SongTitleHistory", "ArtistHistory", "ArtistGroupHistory"})
        EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM %1 WHERE ItemNumber = 5").arg(kept)), 2) << kept;
    const auto stamp =
        clsSVDatabase::ReadStampText(Value("SELECT Value FROM Settings WHERE Item = 'Songs.LastUpdated'").toString());
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(stamp.has_value());
    EXPECT_LE(std::abs(stamp->secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(db.tbSongs->Value("ItemNumber").toInt(), 6) << "the cursor is on the row after";
    EXPECT_EQ(Activities(), QStringList{"64 33 Song Deleted|5|1"});
    EXPECT_TRUE(TakeBoxes().isEmpty());
    EXPECT_TRUE(PlayoutCalls().isEmpty()) << "without the question the audio item stays";
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);

    // A second deletion finds no row, returns false and adds no activity entry, so the count stays
    // at one.
    EXPECT_FALSE(db.DeleteSong(5, prompt)) << "no such song";
    EXPECT_EQ(history->Entries.size(), 1u);
}

// Cancel abandons the whole deletion, No deletes the song alone, and Yes deletes the audio too,
// provided the flags include afSaveableAudio.
TEST_F(ItemsDeleteTest, TheAudioQuestionDecidesAboutTheAudioItem)
{
    struct Case {
        const char* name;
        int answer;
        int32_t flags;
        bool deleted;
        QStringList calls;
    };
    const int32_t saveable = afReadableAudio | afSaveableAudio;
    const Case cases[] = {
        {"Cancel", ui::vbCancel, saveable, false, {}},
        {"No", ui::vbNo, saveable, true, {}},
        {"Yes", ui::vbYes, saveable, true, {"DeleteHardDiskItem( 101 )"}},
        {"Yes, the system cannot save audio", ui::vbYes, afReadableAudio, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clean-up statements run on connections of their own, so the database is closed
        // first; MakeSongs opens it again.
        db.CloseSVDatabase();
        svtest::Exec(path, "DELETE FROM Songs");
        svtest::Exec(path, "DELETE FROM SongDeck");
        svtest::Exec(path, "DELETE FROM SongCollections");
        // Without this the history rows would pile up from case to case, and the count of 2 after
        // Cancel would be wrong.
        for (const char* table : {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory"})
            svtest::Exec(path, QString("DELETE FROM %1").arg(table));
        MakeSongs();
        // The calls are compared for each case, so they start empty. The activity history is left
        // to grow and is counted once after the loop.
        playout->AdapterClass()->Calls.clear();
        State().PrimaryAudioFlags = c.flags;
        answerer.answers = {c.answer};
        bool prompt = true;
        EXPECT_EQ(db.DeleteSong(5, prompt), c.deleted);
        // The question is the same in all four cases, even when the system cannot save audio; the
        // flags only decide what a Yes leads to.
        EXPECT_EQ(TakeBoxes(), QStringList{"Do you want to delete the Cart used by this Song - 101?"});
        EXPECT_EQ(SongFive(), !c.deleted);
        EXPECT_EQ(PlayoutCalls(), c.calls);
        if (!c.deleted) {
            EXPECT_EQ(DeckOf("SongDeck", 1).size(), 2u);
            EXPECT_EQ(Slots("SongCollections", 2), (QStringList{"3=5", "4=6"}));
            EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE ItemNumber = 5"), 2);
        }
    }
    EXPECT_EQ(history->Entries.size(), 3u) << "no activity entry for the cancelled deletion";
}

TEST_F(ItemsDeleteTest, NoQuestionWithoutAReferenceOrTheOption)
{
    MakeSongs();
    bool prompt = true;
    // Song 6 is asked for with the option and the prompt both on, so only its missing reference
    // can suppress the question.
    EXPECT_TRUE(db.DeleteSong(6, prompt)) << "no audio reference";
    db.PromptDeleteAudioAfterDBEdit = 0;
    EXPECT_TRUE(db.DeleteSong(5, prompt));
    EXPECT_TRUE(TakeBoxes().isEmpty());
    EXPECT_TRUE(PlayoutCalls().isEmpty());
}

TEST_F(ItemsDeleteTest, AFailedStepDeletesNothingAndSaysSo)
{
    MakeSongs();
    const QVariant stamp = Value("SELECT Value FROM Settings WHERE Item = 'Songs.LastUpdated'");
    // The trigger makes the database refuse the history step, which forces an error in the middle
    // of the deletion.
    FailOn("refuse", "BEFORE DELETE ON SongHistory");
    answerer.answers = {ui::vbYes};
    bool prompt = true;
    EXPECT_FALSE(db.DeleteSong(5, prompt)) << "the deleted-cart handler must not loop for ever";
    EXPECT_TRUE(SongFive());
    EXPECT_EQ(DeckOf("SongDeck", 1).size(), 2u);
    EXPECT_EQ(Slots("SongCollections", 2), (QStringList{"3=5", "4=6"}));
    EXPECT_TRUE(PlayoutCalls().isEmpty()) << "the audio item stays";
    const QStringList boxes = TakeBoxes();
    // The first box is the audio question, answered Yes, and the second is the error report.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(dbtest::ReportLead("deleting Song 5"))) << boxes[1];
    // A box waits for the user, so none may appear while a transaction is open; the report has to
    // follow the rollback.
    EXPECT_TRUE(NoBoxInATransaction()) << ::testing::PrintToString(levels);
    EXPECT_EQ(db.SVDatabase->TransactionLevel(), 0);
    // A failed attempt is recorded too, with result 0 and notes that begin with the item number.
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].Result, 0);
    EXPECT_TRUE(history->Entries[0].Notes.startsWith("5 - ")) << history->Entries[0].Notes;
    EXPECT_EQ(Value("SELECT Value FROM Settings WHERE Item = 'Songs.LastUpdated'"), stamp) << "not stamped";

    // A failing deck step is reported by that step, after the rollback.
    Run("DROP TRIGGER refuse");
    FailOn("refuseDeck", "BEFORE DELETE ON SongDeck");
    prompt = false;
    EXPECT_FALSE(db.DeleteSong(5, prompt));
    EXPECT_TRUE(SongFive());
    EXPECT_EQ(Slots("SongCollections", 2), (QStringList{"3=5", "4=6"})) << "the cleared slot came back";
    const QStringList deckBoxes = TakeBoxes();
    // With the prompt off there is no question, so the single box is the deck step's own report
    // and the caller adds no second one.
    ASSERT_EQ(deckBoxes.size(), 1);
    EXPECT_TRUE(deckBoxes[0].startsWith(dbtest::ReportLead("removing Song Number 5 from it's deck"))) << deckBoxes[0];
    EXPECT_TRUE(NoBoxInATransaction());
}

TEST_F(ItemsDeleteTest, LinksAreDeletedWithTheLinkWords)
{
    AddLink(8, 2, 1, "101");
    AddCollection("LinkCollections", 1, 2, {{1, 8}});
    AddEntry("LinkDeck", 2, 5, 8);
    // Song 8 shares its number with link 8, which shows that deleting the link stays within the
    // link tables.
    AddSong(8, 2);
    AddEntry("SongDeck", 2, 5, 8);
    Exec("INSERT INTO LinkHistory (ItemNumber, Scheduled) VALUES (8, 38000.5)");
    Exec("INSERT INTO SongHistory (ItemNumber, Scheduled) VALUES (8, 38000.5)");
    Open();
    db.PromptDeleteAudioAfterDBEdit = -1;
    answerer.answers = {ui::vbYes};
    bool prompt = true;
    EXPECT_TRUE(db.DeleteLink(8, prompt));
    EXPECT_EQ(TakeBoxes(), QStringList{"Do you want to delete the Cart used by this Link - 101?"});
    EXPECT_EQ(PlayoutCalls(), QStringList{"DeleteHardDiskItem(101)"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Links"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LinkHistory"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LinkDeck"), 0);
    EXPECT_EQ(Slots("LinkCollections", 1), QStringList());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory"), 1) << "the song of that number keeps its history";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongDeck"), 1);
    EXPECT_FALSE(Value("SELECT Value FROM Settings WHERE Item = 'Links.LastUpdated'").toString().isEmpty());
    EXPECT_EQ(Activities(), QStringList{"64 43 Link Deleted|8|1"});
}

} // namespace
