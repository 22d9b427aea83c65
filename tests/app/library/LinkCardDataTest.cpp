// The link card's data without a window: a link loaded, saved (added, edited, script-only, into a
// collection or a deck), refused and deleted, and its cart read and written, against a real
// station file and the test adapter.

#include "LinkCardTestSupport.h"

using namespace LinkCard;
using namespace linkcardtest;

namespace {

// Drives LinkCardData with no window, on the small station that the fixture's SetUp builds anew
// for each test. A test takes a LinkCardValues from Loaded (a stored link) or NewLink (a blank
// card with a title), changes it and hands it to Save, which also writes back into it, as with the
// number it gives a new link. The outcome is then checked in three places: the rows read back
// through sqlite3, the activity entries, and the message boxes the answerer caught. SetUp turns
// the settings off, so each test switches on what it needs. UsePlayout has to come before Loaded,
// because Load already reads the cart.
class LinkCardDataTest : public LinkCardTest {};

TEST_F(LinkCardDataTest, ANumberWithoutALinkGivesTheBlankCard)
{
    // The station holds links 12 and 57, so neither 0 nor 999 finds a row. Load still answers true
    // for both: a number without a link is not a failure.
    for (const int32_t number : {0, 999}) {
        LinkCardValues values;
        EXPECT_TRUE(data->Load(number, lists, values)) << number;
        EXPECT_EQ(values.LinkNumber, "");
        EXPECT_EQ(values.CurrentLinkNumber, 0);
        // -1 says that no stored category stands behind the card, although Category itself already
        // proposes entry 1.
        EXPECT_EQ(values.OriginalCategory, -1);
        EXPECT_EQ(values.Throw, "100");
        EXPECT_EQ(values.Length, "00:00:00.00");
        EXPECT_EQ(values.Category, 1);
        EXPECT_EQ(values.Collection, 0);
        EXPECT_FALSE(values.FollowChosen);
        // The fixture stops the clock at 14 March 2026, so the proposed dates are that day and the
        // same day a year later. With the real clock these two lines would fail.
        EXPECT_EQ(values.StartDate, QDate(2026, 3, 14));
        EXPECT_EQ(values.EndDate, QDate(2027, 3, 14));
        EXPECT_FALSE(values.StartDateTicked);
        for (const auto& day : values.Hours)
            EXPECT_EQ(day, ItemCardEncodings::AllHours());
    }
}

TEST_F(LinkCardDataTest, ALinkLoadsItsStoredValues)
{
    const LinkCardValues v = Loaded(12);
    EXPECT_EQ(v.LinkNumber, "12");
    EXPECT_EQ(v.CurrentLinkNumber, 12);
    EXPECT_EQ(v.Title, "Morning ID");
    EXPECT_EQ(v.MusicTitle, "Morning ID"); // a Null music title takes the title
    EXPECT_FALSE(v.ScriptOnly);
    // The pair is stored as one number of two digits: 35 is read as 3 and 5.
    EXPECT_EQ(v.Characteristics[0], (ItemCardEncodings::CharacteristicChoice{3, 5}));
    EXPECT_TRUE(v.FollowChosen);
    std::array<bool, 32> follows{};
    // The stored text is '  Y   Y', with a Y in the third and seventh place. Counted from 0 these
    // are entries 2 and 6, which belong to song categories 3 and 7.
    follows[2] = follows[6] = true;
    EXPECT_EQ(v.Follows, follows);
    // "XA" allows hours 0 and 23; a Null day allows every hour, as the scheduler reads it.
    ItemCardEncodings::DayHours monday = ItemCardEncodings::NoHours();
    monday[0] = monday[23] = true;
    EXPECT_EQ(v.Hours[0], monday);
    EXPECT_EQ(v.Hours[1], ItemCardEncodings::AllHours());
    EXPECT_EQ(v.Throw, "80");
    EXPECT_EQ(v.Promoter, "Promo Co");
    // No playout system is set here, so the length comes from the row: 12.5 seconds.
    EXPECT_EQ(v.Length, "00:00:12.50");
    // The row names Ann as the one who added it and holds nothing for a last edit, so just the
    // first label has text.
    EXPECT_FALSE(v.OriginallyAddedLabel.isEmpty());
    EXPECT_TRUE(v.LastEditedLabel.isEmpty());
    // Link 57 is stored with an empty reference, where link 12 has '5'.
    EXPECT_TRUE(Loaded(57).ScriptOnly);
}

TEST_F(LinkCardDataTest, StoredValuesThatNoEntryCarriesLeaveTheBlankCardsChoice)
{
    // Each number lies outside what the station's lists offer (categories 1 and 2, media 1,
    // genders 1 and 2, type 1, collections 5 and 6), as after an entry was deleted while links
    // still named it.
    Exec("UPDATE Links SET Media = 9, Category = 9, Gender = 9, Type = 9, EndingType = 3, CollectionNumber = 99, "
         "Characteristic1 = 99, IsSweeper = NULL, BPM = 0 WHERE ItemNumber = 12");
    const LinkCardValues v = Loaded(12);
    EXPECT_EQ(v.Media, 0);
    // The fallback is the blank card's own choice for each box, which is 1 for the category but 0
    // for media, gender and type.
    EXPECT_EQ(v.Category, 1);
    EXPECT_EQ(v.OriginalCategory, 9); // kept for the deck windows' refresh
    EXPECT_EQ(v.Gender, 0);
    EXPECT_EQ(v.Type, 0);
    EXPECT_EQ(v.EndingType, 0);
    EXPECT_EQ(v.Collection, 0);
    EXPECT_EQ(v.Characteristics[0], (ItemCardEncodings::CharacteristicChoice{6, 6}));
    EXPECT_FALSE(v.Sweeper);
    EXPECT_EQ(v.BPM, "");
}

TEST_F(LinkCardDataTest, ANewLinkTakesTheNextNumberAndGoesIntoItsDeck)
{
    // The number box stays empty, so Save looks for a number itself: 57 is the highest in the
    // station, which gives 58. Save puts it into values as well.
    LinkCardValues values = NewLink();
    values.FollowChosen = true;
    values.Follows[2] = values.Follows[6] = true;
    // Written as 4 * 10 + 2 = 42, the reverse of what loading does with 35.
    values.Characteristics[0] = {4, 2};
    values.Sweeper = true;
    values.HDReference = QStringLiteral("77");
    const SaveResult result = data->Save(values, lists, false);
    ASSERT_TRUE(result.Result);
    EXPECT_TRUE(result.NewRow);
    EXPECT_EQ(values.LinkNumber, "58");
    // The row shows the stored forms: the follow text is padded with blanks beyond its last Y, a
    // ticked sweeper is -1, LastEdited is still empty because the link was only added, and the new
    // GUID is 36 characters long.
    EXPECT_EQ(Row("SELECT ItemTitle, Category, HDReference, FollowSongTypes, Characteristic1, IsSweeper, "
                  "Throw, OriginallyAdded IS NOT NULL, LastEdited, length(GUID) FROM Links WHERE ItemNumber = 58"),
              "Top of Hour|1|77|  Y   Y                         |42|-1|100|1||36");
    EXPECT_EQ(Row("SELECT Category FROM LinkDeck WHERE ItemNumber = 58"), "1");
    // 41 is the action code for an added link, and the last 1 is the result, a save that
    // succeeded. The entry already carries the number that Save found.
    EXPECT_EQ(HistoryLines(), QStringList{"41 Link Added [58 - Top of Hour] 1"});
}

TEST_F(LinkCardDataTest, AnEditedLinkKeepsItsGuidAndIsStampedEdited)
{
    LinkCardValues values = Loaded(12);
    values.OtherLocations = QStringLiteral("shelf 3");
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    // GUID and OriginallyAdded must come through the edit unchanged, while both last-edited
    // columns, Null before, are now filled.
    EXPECT_EQ(Row("SELECT GUID, OtherLocations, OriginallyAdded, LastEdited IS NOT NULL, LastEditedDate IS NOT NULL "
                  "FROM Links WHERE ItemNumber = 12"),
              "{guid-12}|shelf 3|Ann|1|1");
    EXPECT_EQ(HistoryLines(), QStringList{"42 Link Edited [12 - Morning ID] 1"});
    // Saving again under the number the card itself added edits that row.
    LinkCardValues added = NewLink();
    // A typed number that no link uses is taken as it stands, not replaced by the next free one,
    // 58.
    added.LinkNumber = QStringLiteral("200");
    ASSERT_TRUE(data->Save(added, lists, false).Result);
    // The same values object goes into Save again. After the first save 200 has to count as the
    // card's own number, otherwise this save would be refused as a number that another link has.
    added.Title = QStringLiteral("Top of the Hour");
    const SaveResult again = data->Save(added, lists, false);
    EXPECT_TRUE(again.Result);
    EXPECT_FALSE(again.NewRow);
    EXPECT_EQ(Sqlite("SELECT ItemTitle FROM Links WHERE ItemNumber = 200"), QStringList{"Top of the Hour"});
}

TEST_F(LinkCardDataTest, AScriptOnlyLinkIsSavedWithoutAReferenceAndWritesNoCart)
{
    auto adapter = UsePlayout();
    // With the setting off no cart would be written anyway, and the test would prove nothing about
    // script-only links.
    Db().ItemsUpdatePlayoutOnSave = 1;
    LinkCardValues values = Loaded(12);
    values.ScriptOnly = true; // the reference box still holds "5"
    values.WebNotes = QStringLiteral("read slowly");
    // Loading has already made calls on the adapter. They are dropped so that the check below sees
    // those of the save alone.
    adapter->Calls.clear();
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(Row("SELECT HDReference FROM Links WHERE ItemNumber = 12"), "");
    EXPECT_FALSE(adapter->Calls.join(' ').contains("SaveHardDiskItem")) << adapter->Calls.join(' ').toStdString();
    // The cart keeps its own note; "read slowly" went to the link and not to cart 5.
    EXPECT_EQ(adapter->Items[5].WebNotes, "cart web");
}

// The checks in the card's order, each with its message and nothing written.
TEST_F(LinkCardDataTest, TheChecksRefuseWithTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void(LinkCardValues&)> change;
        SaveStop stop;
        const char* message;
    };
    // Each change spoils one thing on a card that otherwise passes, so the message can come from
    // that change alone. 4294967296 is 2 to the power 32: cut down to 32 bits it would become 0
    // and pass for an empty number. Collection 6 belongs to category 2, while the blank card
    // proposes category 1.
    const Case cases[] = {
        {"no category", [](LinkCardValues& v) { v.Category = NoChoice; }, SaveStop::CheckFailed,
         "You must choose a Category for this Link"},
        {"a category no list holds", [](LinkCardValues& v) { v.Category = 9; }, SaveStop::CheckFailed,
         "You must choose a Category for this Link"},
        {"no type", [](LinkCardValues& v) { v.Type = NoChoice; }, SaveStop::CheckFailed,
         "You must choose a Type for this Link"},
        {"no media", [](LinkCardValues& v) { v.Media = NoChoice; }, SaveStop::CheckFailed,
         "You must choose a Media for this Link"},
        {"media without an item", [](LinkCardValues& v) { v.Media = 1; }, SaveStop::CheckFailed,
         "You must select an Item number for this Link"},
        {"media without a track",
         [](LinkCardValues& v) {
             // The item number is filled so that the check before this one passes and the missing
             // track is what stops the save.
             v.Media = 1;
             v.ItemNumber = QStringLiteral("4");
         },
         SaveStop::CheckFailed, "You must select an Track number for this Link"},
        {"a blank title", [](LinkCardValues& v) { v.Title = QStringLiteral("   "); }, SaveStop::CheckFailed,
         "You must enter a Title for this Link"},
        {"follow without an entry", [](LinkCardValues& v) { v.FollowChosen = true; }, SaveStop::CheckFailed,
         "You have not selected any details of which Songs this Link can scheduled to play in front of."},
        {"a number another link has", [](LinkCardValues& v) { v.LinkNumber = QStringLiteral("57"); },
         SaveStop::NumberTaken,
         "Link number 57 is already used by another link. Choose a number that no link uses, or empty the number "
         "box to give this link the next free number."},
        {"a number beyond 32 bits", [](LinkCardValues& v) { v.LinkNumber = QStringLiteral("4294967296"); },
         SaveStop::NumberTooLarge, "The Link Number is too large - link numbers go up to 2147483647."},
        {"a collection of another category", [](LinkCardValues& v) { v.Collection = 6; }, SaveStop::OtherCategory,
         "The collection that you have specified is for a different category."},
        {"a collection that is gone", [](LinkCardValues& v) { v.Collection = 99; }, SaveStop::CollectionMissing,
         "The collection that you have specified no longer exists. Choose another collection, or none."},
    };
    const QStringList before = Sqlite("SELECT * FROM Links ORDER BY ItemNumber");
    for (const Case& c : cases) {
        // Without this the boxes of the earlier cases would still be in the list that is compared
        // below.
        answerer.Forget();
        LinkCardValues values = NewLink();
        c.change(values);
        const SaveResult result = data->Save(values, lists, false);
        EXPECT_FALSE(result.Result) << c.name;
        EXPECT_EQ(result.Stop, c.stop) << c.name;
        // The whole list is compared, so a second message, or none, fails the case too.
        EXPECT_EQ(answerer.BoxTexts(), QStringList{QString::fromLatin1(c.message)}) << c.name;
    }
    EXPECT_EQ(Sqlite("SELECT * FROM Links ORDER BY ItemNumber"), before);
    // The collection refusals record a failed save; the checks before them record nothing.
    EXPECT_EQ(HistoryLines(), (QStringList{"41 Link Added [ - Top of Hour] 0", "41 Link Added [ - Top of Hour] 0"}));
}

TEST_F(LinkCardDataTest, NotUsedMediaEmptiesTheItemAndTrack)
{
    // The blank card's media is 0, not used, which makes the item and track typed below
    // meaningless.
    LinkCardValues values = NewLink();
    values.ItemNumber = QStringLiteral("12");
    values.TrackNumber = QStringLiteral("3");
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(values.ItemNumber, "");
    // Save also emptied the box in values, so the card shows what was stored: 0 in all three
    // columns.
    EXPECT_EQ(Row("SELECT Media, MediaItemNumber, MediaTrackNumber FROM Links WHERE ItemNumber = 58"), "0|0|0");
}

TEST_F(LinkCardDataTest, ACollectionTakesTheLinkOutOfItsDeck)
{
    LinkCardValues values = Loaded(12);
    // The station starts without link deck rows. This first save puts link 12 into deck 1; without
    // it the count of 0 at the end would hold even if nothing were ever removed.
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    ASSERT_EQ(Row("SELECT Category FROM LinkDeck WHERE ItemNumber = 12"), "1");
    values.Collection = 5;
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(Row("SELECT CollectionNumber FROM Links WHERE ItemNumber = 12"), "5");
    // Membership is kept in two places, the link's CollectionNumber and a slot of the collection.
    // The collection was empty, so the link goes into slot 1.
    EXPECT_EQ(Row("SELECT ItemNumber1 FROM LinkCollections WHERE CollectionNumber = 5"), "12");
    EXPECT_EQ(Row("SELECT COUNT(*) FROM LinkDeck WHERE ItemNumber = 12"), "0");
}

TEST_F(LinkCardDataTest, AFullCollectionRollsTheSaveBack)
{
    // Fills all 50 slots with the numbers 1001 to 1050, so that link 12 is not yet a member and
    // finds no free slot.
    QStringList members;
    for (int i = 1; i <= 50; ++i)
        members << QStringLiteral("ItemNumber%1 = %2").arg(i).arg(1000 + i);
    Exec(QStringLiteral("UPDATE LinkCollections SET %1 WHERE CollectionNumber = 5").arg(members.join(", ")));
    LinkCardValues values = Loaded(12);
    values.Collection = 5;
    values.OtherLocations = QStringLiteral("changed");
    const SaveResult result = data->Save(values, lists, false);
    EXPECT_FALSE(result.Result);
    EXPECT_EQ(result.Stop, SaveStop::CollectionFull);
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    // The changed locations are the probe: neither they nor the collection may remain, or the link
    // would be half saved.
    EXPECT_EQ(Row("SELECT ifnull(CollectionNumber, 0), ifnull(OtherLocations, '') FROM Links WHERE ItemNumber = 12"),
              "0|");
    // The refused save is still recorded, as an edit (42) with result 0.
    EXPECT_EQ(HistoryLines(), QStringList{"42 Link Edited [12 - Morning ID] 0"});
}

TEST_F(LinkCardDataTest, TheNumberQuestionDeclinedWritesNothing)
{
    Db().ItemsWarnWhenChangingItemNumber = 1;
    // One answer is queued for the question that Save asks about the changed number.
    answerer.answers = {ui::vbNo};
    LinkCardValues values = Loaded(12);
    // 0 asks for the next free number, as an empty box does. It is still in values after the
    // refusal, so the second save puts the same question again.
    values.LinkNumber = QStringLiteral("0");
    EXPECT_EQ(data->Save(values, lists, false).Stop, SaveStop::NumberDeclined);
    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(values.LinkNumber, "58");
    // Changing the number makes a copy: link 12 stays and link 58 is added with the same title.
    EXPECT_EQ(Sqlite("SELECT ItemTitle FROM Links WHERE ItemNumber IN (12, 58) ORDER BY ItemNumber"),
              (QStringList{"Morning ID", "Morning ID"}));
}

TEST_F(LinkCardDataTest, ANewLinkBlanksTheCardWhenTheStationSaysSo)
{
    Db().ItemsClearAfterNew = 1;
    LinkCardValues values = NewLink();
    const SaveResult result = data->Save(values, lists, false);
    // Result is false although the row has been written, as the query below shows. A caller has to
    // look at Stop to tell this from a refusal.
    EXPECT_FALSE(result.Result);
    EXPECT_EQ(result.Stop, SaveStop::BlankedForNext);
    EXPECT_EQ(values.Title, "");
    EXPECT_EQ(Row("SELECT ItemTitle FROM Links WHERE ItemNumber = 58"), "Top of Hour");
    // With the last argument true the card is closing, so there is no next link to blank it for,
    // and Save answers with a plain success.
    LinkCardValues closing = NewLink();
    EXPECT_TRUE(data->Save(closing, lists, true).Result);
}

// ---- The cart ------------------------------------------------------------------------------------

TEST_F(LinkCardDataTest, TheCartsTimesShowWithHundredthsAndAMissingCartKeepsTheStoredOnes)
{
    UsePlayout();
    const LinkCardValues withCart = Loaded(12);
    // The length is AudioEnd less AudioStart: 187.6 - 2 = 185.6 seconds, which is 3:05.60. Neither
    // the cart's TotalLength of 190 nor the stored 12.5 is shown.
    EXPECT_EQ(withCart.Length, "00:03:05.60");
    // The cart holds -1 for the intro's start, which the card shows as zero.
    EXPECT_EQ(withCart.IntroStart, "00:00:00.00");
    EXPECT_EQ(withCart.IntroEnd, "00:00:04.50");
    EXPECT_FALSE(withCart.TimesEditable);
    // A script-only link, and a link whose cart is missing, show and keep what they stored.
    EXPECT_EQ(Loaded(57).Length, "00:01:01.25");
    // The adapter holds cart 5 alone, so reference 6 names a cart that is not there.
    Exec("UPDATE Links SET HDReference = '6' WHERE ItemNumber = 12");
    LinkCardValues missing = Loaded(12);
    EXPECT_EQ(missing.Length, "00:00:12.50");
    EXPECT_TRUE(missing.TimesEditable);
    // Saving must not replace the stored length by an empty one just because the cart could not be
    // read.
    ASSERT_TRUE(data->Save(missing, lists, false).Result);
    EXPECT_EQ(Row("SELECT Length FROM Links WHERE ItemNumber = 12"), "12.5");
}

TEST_F(LinkCardDataTest, ReadingTheCartFillsEmptyBoxesAndForcedReadingKeepsWhatTheCartCannotGive)
{
    UsePlayout();
    Db().ItemsUsePlayoutSystemCopyright = 1;
    // The title is left empty so that the cart has a box to fill.
    LinkCardValues values = NewLink(QString());
    values.HDReference = QStringLiteral("5");
    values.Composer = QStringLiteral("typed composer");
    // The second argument forces the reading and the third says that the card is loading. With
    // both false, only boxes that are still empty take the cart's texts.
    data->GetCartDetails(values, false, false);
    EXPECT_EQ(values.Title, "Cart Title");
    EXPECT_TRUE(values.TitleFromCart);
    EXPECT_EQ(values.OtherInformation, "cart info");
    EXPECT_EQ(values.MusicTitle, "C Music");
    EXPECT_EQ(values.Composer, "typed composer");
    EXPECT_EQ(values.EndingType, int32_t(cheFades));

    // Forced: the cart's texts replace the copied ones; the promoter stays.
    values.Title = QStringLiteral("typed");
    values.Promoter = QStringLiteral("Promo Co");
    data->GetCartDetails(values, true, false);
    EXPECT_EQ(values.Title, "Cart Title");
    EXPECT_EQ(values.Promoter, "Promo Co");
    // Without the copyright setting the copyright boxes stay too.
    Db().ItemsUsePlayoutSystemCopyright = 0;
    // The cart's music title is "C Music", so a forced copy would show here if the setting were
    // not respected.
    values.MusicTitle = QStringLiteral("my music");
    data->GetCartDetails(values, true, false);
    EXPECT_EQ(values.MusicTitle, "my music");
    // A reference without a cart empties nothing.
    values.HDReference = QStringLiteral("6");
    // Even a forced reading leaves the boxes alone when the cart cannot be found.
    data->GetCartDetails(values, true, false);
    EXPECT_EQ(values.Title, "Cart Title");
    EXPECT_EQ(values.OtherInformation, "cart info");
    // Nothing is copied while the card is loading.
    LinkCardValues loading = NewLink(QString());
    loading.HDReference = QStringLiteral("5");
    data->GetCartDetails(loading, false, true);
    EXPECT_EQ(loading.Title, "");
}

TEST_F(LinkCardDataTest, WritingTheCartKeepsItsNotesWhenTheCardsAreEmpty)
{
    auto adapter = UsePlayout();
    Db().ItemsUpdatePlayoutOnSave = 1;
    Db().ItemsUsePlayoutSystemCopyright = 1;
    LinkCardValues values = Loaded(12);
    values.MusicTitle = QStringLiteral("  New Music ");
    values.EndingType = 1;
    // Called directly, without a save, so that the writing of the cart is tested by itself.
    data->SetCartDetails(values);
    const clsHardDiskItem& item = adapter->Items[5];
    // The card's web notes are empty here, and so the cart's own are kept instead of being wiped.
    EXPECT_EQ(item.WebNotes, "cart web");
    EXPECT_EQ(item.NotesRTF, "{\\rtf1 cart notes}");
    EXPECT_EQ(item.CopyrightMusicTitle, "New Music");
    EXPECT_EQ(item.CopyrightCode, "S");
    EXPECT_EQ(int32_t(item.EndType), 1);
    // Now the card has a note, so it replaces the cart's, with its outer blanks removed as for the
    // music title.
    values.WebNotes = QStringLiteral(" on air ");
    data->SetCartDetails(values);
    EXPECT_EQ(adapter->Items[5].WebNotes, "on air");
}

// A playout system that refuses to save an item.
class RefusingPlayoutSystem : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    // Answers 7 without calling the base class, so the cart in the adapter stays as it was.
    // Reading is not overridden, and the link still loads with its cart.
    int32_t SaveHardDiskItem(const QString&, std::shared_ptr<clsHardDiskItem>&, enHDItemType, bool, bool,
                             bool&) override
    {
        return 7;
    }
};

TEST_F(LinkCardDataTest, ARefusedCartSaveIsReportedAndTheLinkStaysSaved)
{
    auto adapter = UsePlayout();
    // UsePlayout installs an ordinary playout system, so the refusing one has to replace it
    // afterwards. It shares the same adapter and thereby still finds cart 5.
    State().PrimaryPlayoutSystem = std::make_shared<RefusingPlayoutSystem>(adapter);
    Db().ItemsUpdatePlayoutOnSave = 1;
    LinkCardValues values = Loaded(12);
    values.OtherLocations = QStringLiteral("x");
    // The link counts as saved: the cart's refusal brings one message box but does not undo the
    // row.
    EXPECT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(Row("SELECT OtherLocations FROM Links WHERE ItemNumber = 12"), "x");
}

} // namespace
