// Two staff editing the same item on a shared station: each copy of the program has its own
// database connection, the second card was opened before the first one's save. A save writes only
// what its user changed; a column both changed is refused with the stored and the typed value.

#include "LinkCardTestSupport.h"
#include "SongCardTestSupport.h"
#include "SongCardWindowSupport.h"

#include <functional>

namespace {

// A second copy of the program on the same station file, with the card settings of the first.
std::unique_ptr<clsSVDatabase> SecondCopy(const QString& path)
{
    auto other = std::make_unique<clsSVDatabase>();
    EXPECT_EQ(other->OpenSVDatabase(path, false), 0);
    other->ReadCatsTypesStyles();
    // Cleared last, so the zeros hold whatever opening the station or reading its lookups has set.
    for (int16_t* setting :
         {&other->ItemsClearAfterNew, &other->ItemsWarnWhenChangingItemNumber, &other->ItemsNewSetYearToCurrent,
          &other->ItemsUsePlayoutSystemCopyright, &other->ItemsUpdatePlayoutOnSave, &other->ItemsUpdatePlayoutCatOnSave,
          &other->DBOnlyAllowHardDiskItems, &other->UseSingleCharacteristics, &other->LinksUseFollowSongType})
        *setting = 0;
    return other;
}

using SongValues = SongCard::SongCardValues;

class SongSecondUserTest : public songcardtest::SongCardTest {};

// Both cards load the same row, the other copy saves first, then this card saves. A column is
// refused only when the two sides changed it to different values: 130 against 120 is refused, 120
// against 120 is saved.
TEST_F(SongSecondUserTest, ASaveWritesOnlyWhatItsUserChangedAndRefusesAColumnBothChanged)
{
    struct Case {
        const char* name;
        std::function<void(SongValues&)> first;  // saved first, by the other copy
        std::function<void(SongValues&)> second; // then saved by this card, opened before
        bool saved;
        const char* row; // Year, BPM, collection, other locations afterwards
        const char* box; // the refusal shown, if any
    };
    const Case cases[] = {
        {"other columns", [](SongValues& v) { v.Year = "1999"; }, [](SongValues& v) { v.BPM = "120"; }, true,
         "1999|120|0|\n", ""},
        {"the same column", [](SongValues& v) { v.BPM = "130"; }, [](SongValues& v) { v.BPM = "120"; }, false,
         "0|130|0|\n",
         "Another user has changed this song since you opened it.\n\nBPM: stored \"130\", typed \"120\"."},
        {"the same value", [](SongValues& v) { v.BPM = "120"; }, [](SongValues& v) { v.BPM = "120"; }, true,
         "0|120|0|\n", ""},
        {"a collection joined", [](SongValues& v) { v.Collection = 5; },
         [](SongValues& v) { v.OtherLocations = "Shelf 2"; }, true, "0|0|5|Shelf 2\n", ""},
        {"a text both changed", [](SongValues& v) { v.OtherLocations = "Shelf 2"; },
         [](SongValues& v) { v.OtherLocations = "Shelf 9"; }, false, "0|0|0|Shelf 2\n",
         "Another user has changed this song since you opened it.\n\nOtherLocations: stored \"Shelf 2\", typed "
         "\"Shelf 9\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one station, so the row and the collections are put back first.
        // Membership is stored twice, as CollectionNumber in the song and ItemNumber1 in the
        // collection, and both sides have to be cleared.
        Exec("UPDATE Songs SET Year = 0, BPM = 0, CollectionNumber = 0, OtherLocations = '' WHERE ItemNumber = 120");
        Exec("UPDATE SongCollections SET ItemNumber1 = NULL");
        std::unique_ptr<clsSVDatabase> otherDb = SecondCopy(path);
        SongCard::SongCardData other(otherDb.get());
        const SongCard::SongCardLists otherLists = other.ReadLists();
        SongValues theirs;
        ASSERT_TRUE(other.Load(120, otherLists, theirs));
        // This card has to load before the other one saves. Loaded afterwards, it would already
        // know the new row and there would be no conflict to refuse.
        SongValues mine = Loaded(120);

        c.first(theirs);
        ASSERT_TRUE(other.Save(theirs, otherLists, false).Result);
        // The whole row is kept, not just the edited columns, to show below that a refused save
        // writes nothing to it.
        const QString before = Sqlite("SELECT * FROM Songs WHERE ItemNumber = 120");
        // Called only to empty the list of shown boxes, so that the later calls return just those
        // of the second save.
        Boxes();
        c.second(mine);
        const SongValues typed = mine;
        const SongCard::SaveResult result = data->Save(mine, lists, false);

        EXPECT_EQ(result.Result, c.saved);
        EXPECT_EQ(
            Sqlite("SELECT Year, BPM, ifnull(CollectionNumber, 0), OtherLocations FROM Songs WHERE ItemNumber = 120"),
            c.row);
        if (c.saved) {
            EXPECT_EQ(Boxes(), QStringList{});
            // In the collection case this card was loaded with the song in no collection, while
            // the other copy stored 5. Its save must leave both the 5 in the song and the 120 in
            // the collection alone.
            EXPECT_EQ(Sqlite("SELECT ifnull(ItemNumber1, 0) FROM SongCollections WHERE CollectionNumber = 5"),
                      QString(theirs.Collection == 5 ? "120\n" : "0\n"));
            continue;
        }
        EXPECT_EQ(result.Stop, SongCard::SaveStop::ChangedByOther);
        // The refusal reaches the caller in the result and the user in one box, with the same
        // text.
        EXPECT_EQ(result.Message, c.box);
        EXPECT_EQ(Boxes(), QStringList{c.box});
        EXPECT_EQ(Sqlite("SELECT * FROM Songs WHERE ItemNumber = 120"), before);
        // The card keeps what was typed.
        EXPECT_EQ(mine.BPM, typed.BPM);
        EXPECT_EQ(mine.OtherLocations, typed.OtherLocations);
    }
}

// The card saved once goes on from the row it wrote: its next save is checked against that.
TEST_F(SongSecondUserTest, ACardSavedOnceIsCheckedAgainstTheRowItWrote)
{
    std::unique_ptr<clsSVDatabase> otherDb = SecondCopy(path);
    SongCard::SongCardData other(otherDb.get());
    const SongCard::SongCardLists otherLists = other.ReadLists();
    SongValues mine = Loaded(120);
    mine.BPM = "120";
    ASSERT_TRUE(data->Save(mine, lists, false).Result);

    SongValues theirs;
    // Loaded after the first save, so the other copy starts from BPM 120 and changes Year alone.
    ASSERT_TRUE(other.Load(120, otherLists, theirs));
    theirs.Year = "1999";
    ASSERT_TRUE(other.Save(theirs, otherLists, false).Result);

    // The stored 120 is this card's own earlier write and must not count as another user's change.
    mine.BPM = "121";
    ASSERT_TRUE(data->Save(mine, lists, false).Result);
    // The save of 121 left the 1999 in place without making it known to this card, so typing a
    // different year is still a conflict.
    mine.Year = "2026";
    EXPECT_FALSE(data->Save(mine, lists, false).Result);
    EXPECT_EQ(Sqlite("SELECT Year, BPM FROM Songs WHERE ItemNumber = 120"), "1999|121\n");
}

using LinkValues = LinkCard::LinkCardValues;

class LinkSecondUserTest : public linkcardtest::LinkCardTest {};

TEST_F(LinkSecondUserTest, ASaveWritesOnlyWhatItsUserChangedAndRefusesAColumnBothChanged)
{
    std::unique_ptr<clsSVDatabase> otherDb = SecondCopy(path);
    LinkCard::LinkCardData other(otherDb.get());
    const LinkCard::LinkCardLists otherLists = other.ReadLists();
    LinkValues theirs;
    ASSERT_TRUE(other.Load(12, otherLists, theirs));
    LinkValues mine = Loaded(12);

    theirs.Title = "Evening ID";
    ASSERT_TRUE(other.Save(theirs, otherLists, false).Result);
    // This card still holds the title from before the other save. Only Throw was changed here, so
    // only Throw is written and "Evening ID" stays.
    mine.Throw = "60";
    ASSERT_TRUE(data->Save(mine, lists, false).Result);
    EXPECT_EQ(Row("SELECT ItemTitle, Throw FROM Links WHERE ItemNumber = 12"), "Evening ID|60");

    ui::TakeShownDialogs();
    // Saving Throw did not make the other user's title known to this card, so editing the title
    // now is refused. The message names the column, ItemTitle, not the card's field.
    mine.Title = "Night ID";
    const LinkCard::SaveResult refused = data->Save(mine, lists, false);
    EXPECT_FALSE(refused.Result);
    EXPECT_EQ(refused.Stop, LinkCard::SaveStop::ChangedByOther);
    EXPECT_EQ(refused.Message, "Another user has changed this link since you opened it.\n\nItemTitle: stored \"Evening "
                               "ID\", typed \"Night ID\".");
    EXPECT_EQ(Row("SELECT ItemTitle, Throw FROM Links WHERE ItemNumber = 12"), "Evening ID|60");
    EXPECT_EQ(mine.Title, "Night ID");
}

// The card window: what its boxes show of the row is what the user's changes are told from.
class SongWindowSecondUserTest : public songcardwindowtest::SongCardWindowTest {
protected:
    // The other copy saves song 120 changed so, after this card opened it.
    void OtherSaves(const std::function<void(SongValues&)>& change)
    {
        std::unique_ptr<clsSVDatabase> otherDb = SecondCopy(path);
        SongCard::SongCardData other(otherDb.get());
        const SongCard::SongCardLists otherLists = other.ReadLists();
        SongValues theirs;
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(other.Load(120, otherLists, theirs));
        change(theirs);
        ASSERT_TRUE(other.Save(theirs, otherLists, false).Result);
    }
};

TEST_F(SongWindowSecondUserTest, ApplyKeepsTheOtherUsersChange)
{
    Open(120);
    // The window was opened first, so it still holds the old year and notes when Apply runs. The
    // user did not edit them, and the save must not write them back over the new ones.
    ASSERT_NO_FATAL_FAILURE(OtherSaves([](SongValues& v) {
        v.Year = "1999";
        v.NotesRtf = "Their notes";
    }));
    Type(card->txtBPM, QStringLiteral("120"));
    Click(card->cmdApply);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('\n').toStdString();
    EXPECT_FALSE(card->IsEdited());
    EXPECT_EQ(Sqlite("SELECT Year, BPM, Notes FROM Songs WHERE ItemNumber = 120"), QStringList{"1999|120|Their notes"});
}

TEST_F(SongWindowSecondUserTest, ApplyIsRefusedForABoxBothChangedAndTheCardStaysAsTyped)
{
    Open(120);
    ASSERT_NO_FATAL_FAILURE(OtherSaves([](SongValues& v) { v.BPM = "130"; }));
    Type(card->txtBPM, QStringLiteral("120"));
    Click(card->cmdApply);
    EXPECT_EQ(
        answerer.BoxTexts(),
        QStringList{"Another user has changed this song since you opened it.\n\nBPM: stored \"130\", typed \"120\"."});
    // A refused Apply leaves the window open with its edit pending: the typed 120 is still there
    // while the row keeps 130.
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->IsEdited());
    EXPECT_EQ(card->txtBPM->text(), "120");
    EXPECT_EQ(Sqlite("SELECT BPM FROM Songs WHERE ItemNumber = 120"), QStringList{"130"});
}

} // namespace
