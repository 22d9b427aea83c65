// The song card and its playout cart: the times shown on load, the card filled from the cart and
// the cart written from the card, against the test adapter.

#include "SongCardTestSupport.h"

#include "platform/vbrt/Err.h"

#include <functional>

using namespace SongCard;
using namespace songcardtest;

namespace {

// The test adapter, with a playout system that fails in the ways a real one can.
class FailingPlayoutSystem : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    // Set by a test once its preparations are done, so that only the later reads fail.
    bool RaiseOnRead = false;
    // Any value but 0 is returned in place of saving; 0 lets the save through to the adapter.
    int32_t SaveAnswer = 0;
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override
    {
        // Raised before the base class is called, so the caller gets an error and no item at all.
        if (RaiseOnRead)
            vbrt::Raise(vbrt::errDeviceUnavailable);
        return TestPlayoutSystem::GetHardDiskItem(HDRef, ItemType, FullInfo);
    }
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override
    {
        // The adapter's cart stays as it was. The logged word lets a test see that the save was
        // tried and got no further.
        if (SaveAnswer != 0) {
            AdapterClass()->Calls << QStringLiteral("refused");
            return SaveAnswer;
        }
        return TestPlayoutSystem::SaveHardDiskItem(HDRef, cHDItem, ItemType, FullInfo, bOverrideSecurity,
                                                   bWriteCartChunk);
    }
};

// Adds a known cart and a known card to the song card's station. The cart's texts start with
// "Cart" or "C" and the typed ones with "Typed" or "T", so a result shows which side each box came
// from.
class CartTest : public SongCardTest {
protected:
    // Cart 5: a song with every member the card reads.
    static clsHardDiskItem Cart5()
    {
        // Returned by value: a test may change its copy without affecting the next case.
        clsHardDiskItem item;
        item.ItemTitle = QStringLiteral("Cart Title");
        item.SetArtistName(1, QStringLiteral("Cart Artist"));
        item.SetArtistName(2, QStringLiteral("Second Cart Artist"));
        item.Year = 1987;
        // The card takes the category below only when the content type is 1;
        // GetCartDetailsEdgeCasesOfTheCart tries 2.
        item.ContentTypeNumber = 1;
        item.CategoryNumber = 2;
        item.EndType = cheFades;
        item.CopyrightMusicTitle = QStringLiteral("C Music");
        item.CopyrightRecordLabel = QStringLiteral("C Label");
        item.CopyrightRecordNumber = QStringLiteral("C Number");
        item.CopyrightComposer = QStringLiteral("C Composer");
        item.CopyrightPerformer = QStringLiteral("C Performer");
        item.CopyrightPublisher = QStringLiteral("C Publisher");
        item.WebNotes = QStringLiteral("cart web");
        item.NotesRTF = QStringLiteral("{\\rtf1 cart notes}");
        // The card's length is the end less the start, 182.5 - 2 = 180.5 seconds. TotalLength is a
        // different 184, so a card that used it would show another time.
        item.AudioStart = 2;
        item.AudioEnd = 182.5f;
        item.TotalLength = 184;
        item.IntroStart = 3;
        item.IntroEnd = 15.5f;
        item.Extro = 170;
        return item;
    }
    // Puts the failing system in place with cart 5 behind it. The caller gets the adapter to
    // inspect and, through `system`, a plain pointer for setting the failures. State shares
    // ownership of the system, so that pointer is good only while the system stays installed.
    std::shared_ptr<TestPlayoutSystemClass> UseFailingPlayout(int32_t flags, FailingPlayoutSystem** system)
    {
        auto adapter = std::make_shared<TestPlayoutSystemClass>();
        adapter->AudioFlags = flags;
        adapter->HighestReference = 999;
        adapter->Items[5] = Cart5();
        auto made = std::make_shared<FailingPlayoutSystem>(adapter);
        *system = made.get();
        State().PrimaryPlayoutSystem = made;
        State().PrimaryAudioFlags = flags;
        return adapter;
    }
    // A card of song 120 with a reference, descriptive boxes filled or empty.
    SongCardValues Card(const QString& reference, bool filled)
    {
        // Category and ending type keep the blank card's values, 1 and 0, whether or not the texts
        // are filled.
        SongCardValues v = data->BlankCard(lists);
        v.HDReference = reference;
        if (filled) {
            v.Title = QStringLiteral("Typed Title");
            v.Artists = {QStringLiteral("Typed A1"), QStringLiteral("Typed A2"), QStringLiteral("Typed A3")};
            v.Year = QStringLiteral("2002");
            v.MusicTitle = QStringLiteral("T Music");
            v.RecordLabel = QStringLiteral("T Label");
            v.RecordingNumber = QStringLiteral("T Number");
            v.Composer = QStringLiteral("T Composer");
            v.Performer = QStringLiteral("T Performer");
            v.Publisher = QStringLiteral("T Publisher");
            v.Promoter = QStringLiteral("T Promoter");
            v.WebNotes = QStringLiteral("typed web");
            v.NotesRtf = QStringLiteral("typed notes");
        }
        return v;
    }
};

// Cart times replace the stored ones only when the system has the readable flag and a cart exists
// under the reference. The boxes can be edited without a playout system, or when a readable system
// has no cart there; a system that can't read leaves them locked on the stored times.
TEST_F(CartTest, TheTimesOnLoadFollowTheSystemsFlags)
{
    Exec("UPDATE Songs SET HDReference = '5', Length = 100, IntroStart = 4, IntroEnd = 9, Extro = 95 "
         "WHERE ItemNumber = 120");
    // The same stored times as song 120, but no cart is set up under 6. Any difference between the
    // two songs therefore comes from the cart.
    Exec("UPDATE Songs SET HDReference = '6', Length = 100, IntroStart = 4, IntroEnd = 9, Extro = 95 "
         "WHERE ItemNumber = 121");
    // The columns hold seconds: 100 shows as 00:01:40.00 and 95 as 00:01:35.00.
    const QStringList stored{"00:01:40.00", "00:00:04.00", "00:00:09.00", "00:01:35.00"};
    // From Cart5: 182.5 - 2 gives 180.5 seconds, shown as 00:03:00.50, and the extro at 170 shows
    // as 00:02:50.00.
    const QStringList cart{"00:03:00.50", "00:00:03.00", "00:00:15.50", "00:02:50.00"};
    struct Case {
        const char* name;
        bool system;
        int32_t flags;
        int song;
        QStringList times;
        bool editable;
    };
    const Case cases[] = {
        {"no playout system", false, 0, 120, stored, true},
        {"no flags", true, 0, 120, stored, false},
        {"readable", true, afReadableAudio, 120, cart, false},
        {"playable", true, afPlayableAudio, 120, stored, false},
        {"saveable", true, afSaveableAudio, 120, stored, false},
        {"browseable", true, afBrowseableAudio, 120, stored, false},
        {"numeric", true, afNumericReference, 120, stored, false},
        {"every flag", true,
         afReadableAudio | afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference, 120, cart,
         false},
        // No cart under the reference: the stored times, editable, so a save keeps them.
        {"readable, unused reference", true, afReadableAudio, 121, stored, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the system of the previous case, so a case without one really runs without it.
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        if (c.system)
            UsePlayout(c.flags)->Items[5] = Cart5();
        const SongCardValues v = Loaded(c.song);
        EXPECT_EQ((QStringList{v.Length, v.IntroStart, v.IntroEnd, v.Extro}), c.times);
        EXPECT_EQ(v.TimesEditable, c.editable);
    }
    // Saving the song whose cart is missing keeps its stored times.
    SongCardValues v = Loaded(121);
    v.Artists[0] = QStringLiteral("The Band"); // its artist row is missing
    ASSERT_TRUE(data->Save(v, lists, false).Result);
    // The save turns the box texts back into seconds, so 00:01:40.00 must come out as 100.0 again.
    EXPECT_EQ(Sqlite("SELECT Length, IntroStart, IntroEnd, Extro FROM Songs WHERE ItemNumber = 121"),
              "100.0|4.0|9.0|95.0\n");
}

// One card goes through both calls. The first fills the times from cart 5 and locks them; the
// second, for a reference without a cart, only unlocks them, so the length still shown is the one
// read from cart 5.
TEST_F(CartTest, ReadCartTimesOnAReferenceChange)
{
    UsePlayout(afReadableAudio)->Items[5] = Cart5();
    SongCardValues v = Card(QStringLiteral("5"), false);
    data->ReadCartTimes(v);
    EXPECT_EQ(v.Length, "00:03:00.50");
    EXPECT_FALSE(v.TimesEditable);
    v.HDReference = QStringLiteral("77"); // unused: the boxes keep their texts and can be edited
    data->ReadCartTimes(v);
    EXPECT_EQ(v.Length, "00:03:00.50");
    EXPECT_TRUE(v.TimesEditable);
}

// The card after GetCartDetails, in the order of its boxes.
QStringList Descriptive(const SongCardValues& v)
{
    // Category and ending type go in as decimal text, in sixth and seventh place, so one
    // comparison covers the whole card. The reference and the times are left out.
    return {v.Title,
            v.Artists[0],
            v.Artists[1],
            v.Artists[2],
            v.Year,
            QString::number(v.Category),
            QString::number(v.EndingType),
            v.MusicTitle,
            v.RecordLabel,
            v.RecordingNumber,
            v.Composer,
            v.Performer,
            v.Publisher,
            v.Promoter,
            v.WebNotes,
            v.NotesRtf};
}

TEST_F(CartTest, GetCartDetails)
{
    // The 1 and the 0 are the blank card's category and ending type, which are numbers and so
    // never empty.
    const QStringList blank{"", "", "", "", "", "1", "0", "", "", "", "", "", "", "", "", ""};
    const QStringList typed{"Typed Title", "Typed A1",   "Typed A2",  "Typed A3",   "2002",       "1",
                            "0",           "T Music",    "T Label",   "T Number",   "T Composer", "T Performer",
                            "T Publisher", "T Promoter", "typed web", "typed notes"};
    struct Case {
        const char* name;
        const char* reference;
        bool filled, force, loading;
        int16_t copyright;
        QStringList expected;
        bool titleFromCart;
    };
    // In the forced cases the third artist becomes empty, because the cart has only two, but the
    // year stays 2002 although the cart says 1987. The promoter stays too. titleFromCart is true
    // just where the cart's title went into the box.
    const Case cases[] = {
        {"empty card, copyright off",
         "5",
         false,
         false,
         false,
         0,
         {"Cart Title", "Cart Artist", "Second Cart Artist", "", "1987", "2", "2", "", "", "", "", "", "", "",
          "cart web", "{\\rtf1 cart notes}"},
         true},
        {"empty card, copyright on",
         "5",
         false,
         false,
         false,
         1,
         {"Cart Title", "Cart Artist", "Second Cart Artist", "", "1987", "2", "2", "C Music", "C Label", "C Number",
          "C Composer", "C Performer", "C Publisher", "", "cart web", "{\\rtf1 cart notes}"},
         true},
        {"filled card keeps its texts; category and end type follow",
         "5",
         true,
         false,
         false,
         1,
         {"Typed Title", "Typed A1", "Typed A2", "Typed A3", "2002", "2", "2", "T Music", "T Label", "T Number",
          "T Composer", "T Performer", "T Publisher", "T Promoter", "typed web", "typed notes"},
         false},
        {"forced re-read replaces what it fills; year and promoter stay",
         "5",
         true,
         true,
         false,
         1,
         {"Cart Title", "Cart Artist", "Second Cart Artist", "", "2002", "2", "2", "C Music", "C Label", "C Number",
          "C Composer", "C Performer", "C Publisher", "T Promoter", "cart web", "{\\rtf1 cart notes}"},
         true},
        {"forced, copyright off: copyright boxes stay",
         "5",
         true,
         true,
         false,
         0,
         {"Cart Title", "Cart Artist", "Second Cart Artist", "", "2002", "2", "2", "T Music", "T Label", "T Number",
          "T Composer", "T Performer", "T Publisher", "T Promoter", "cart web", "{\\rtf1 cart notes}"},
         true},
        {"forced without a cart changes nothing", "6", true, true, false, 1, typed, false},
        {"invalid reference changes nothing", "abc", true, true, false, 1, typed, false},
        {"while loading nothing changes", "5", true, true, true, 1, typed, false},
        {"while loading, empty card", "5", false, false, true, 1, blank, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePlayout(afReadableAudio)->Items[5] = Cart5();
        // Set for each case, 0 included, because the database object is shared by the whole loop.
        db->ItemsUsePlayoutSystemCopyright = c.copyright;
        SongCardValues v = Card(QString::fromLatin1(c.reference), c.filled);
        data->GetCartDetails(v, c.force, c.loading, lists);
        EXPECT_EQ(Descriptive(v), c.expected);
        EXPECT_EQ(v.TitleFromCart, c.titleFromCart);
    }
    // Not even the invalid or the unused reference brings up a message box.
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// Each case changes one member of cart 5 and reads it into an empty card.
TEST_F(CartTest, GetCartDetailsEdgeCasesOfTheCart)
{
    struct Case {
        const char* name;
        std::function<void(clsHardDiskItem&)> change;
        int32_t category, endType;
        QString year;
    };
    // Category 0 or a content type other than 1 leaves the blank card's category 1. Category 3,
    // which isn't in the card's list, gives NoChoice instead of keeping the 1. An unlisted end
    // type, 16, falls back to 0, while 8 is listed and comes through as 8.
    const Case cases[] = {
        {"year 0 leaves the year empty", [](clsHardDiskItem& i) { i.Year = 0; }, 2, 2, ""},
        {"content type not 1", [](clsHardDiskItem& i) { i.ContentTypeNumber = 2; }, 1, 2, "1987"},
        {"category 0", [](clsHardDiskItem& i) { i.CategoryNumber = 0; }, 1, 2, "1987"},
        {"category no entry carries", [](clsHardDiskItem& i) { i.CategoryNumber = 3; }, NoChoice, 2, "1987"},
        {"end type no entry carries", [](clsHardDiskItem& i) { i.EndType = static_cast<enHDEND>(16); }, 2, 0, "1987"},
        {"slow fade", [](clsHardDiskItem& i) { i.EndType = static_cast<enHDEND>(8); }, 2, 8, "1987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the changes don't add up.
        clsHardDiskItem item = Cart5();
        c.change(item);
        UsePlayout(afReadableAudio)->Items[5] = item;
        SongCardValues v = Card(QStringLiteral("5"), false);
        data->GetCartDetails(v, false, false, lists);
        EXPECT_EQ(v.Category, c.category);
        EXPECT_EQ(v.EndingType, c.endType);
        EXPECT_EQ(v.Year, c.year);
    }
    // A cart category the card does not have: the save's category check refuses.
    SongCardValues v = Card(QStringLiteral("5"), true);
    // Set by hand to stand for what category 3 gave above. The card is otherwise filled, so the
    // focus the save asks for points at the category.
    v.Category = NoChoice;
    EXPECT_EQ(data->Save(v, lists, false).FocusOn, Focus::Category);
}

// The read is forced on a filled card, so a successful one would have replaced the typed texts.
// Finding them unchanged shows that the error came before any box was written.
TEST_F(CartTest, APlayoutFailureWhileReadingIsReportedOnceAndChangesNothing)
{
    FailingPlayoutSystem* system = nullptr;
    UseFailingPlayout(afReadableAudio, &system);
    system->RaiseOnRead = true;
    SongCardValues v = Card(QStringLiteral("5"), true);
    const QStringList before = Descriptive(v);
    data->GetCartDetails(v, true, false, lists);
    EXPECT_EQ(Descriptive(v), before);
    const QStringList boxes = answerer.BoxTexts();
    // An assertion that ends the test, since the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem reading the details of the H/Disk item 5")) << boxes[0];
    // The error has been dealt with where it was reported and isn't left set for later code to
    // find.
    EXPECT_EQ(vbrt::Err().Number, 0);
}

TEST_F(CartTest, SetCartDetails)
{
    struct Case {
        const char* name;
        int16_t details, category, copyright;
        const char* reference;
        bool emptyNotes;
        bool saved;
        std::function<void(const clsHardDiskItem&)> check;
    };
    const Case cases[] = {
        {"details", 1, 0, 0, "5", false, true,
         [](const clsHardDiskItem& i) {
             // The card's 4 has replaced the cart's fade ending.
             EXPECT_EQ(i.EndType, 4);
             EXPECT_EQ(i.WebNotes, "typed web");
             EXPECT_EQ(i.NotesRTF, "typed notes");
             EXPECT_EQ(i.CategoryNumber, 2); // the cart's own
             EXPECT_EQ(i.CopyrightMusicTitle, "C Music");
         }},
        {"empty notes and web notes leave the cart's", 1, 0, 0, "5", true, true,
         [](const clsHardDiskItem& i) {
             EXPECT_EQ(i.WebNotes, "cart web");
             EXPECT_EQ(i.NotesRTF, "{\\rtf1 cart notes}");
         }},
        {"category only, with copyright", 0, 1, 1, "5", false, true,
         [](const clsHardDiskItem& i) {
             EXPECT_EQ(i.ContentTypeNumber, 1);
             // The card's category 1 has replaced the cart's 2. The ending type and web notes
             // below stay the cart's, as the details setting is off.
             EXPECT_EQ(i.CategoryNumber, 1);
             EXPECT_EQ(i.EndType, cheFades);
             EXPECT_EQ(i.WebNotes, "cart web");
             // Written without the spaces that the card has around it.
             EXPECT_EQ(i.CopyrightMusicTitle, "T Music");
             EXPECT_EQ(i.CopyrightPublisher, "T Publisher");
             EXPECT_EQ(i.CopyrightCode, "D");
         }},
        {"copyright without an update setting writes nothing", 0, 0, 1, "5", false, false, {}},
        {"empty reference", 1, 1, 1, "  ", false, false, {}},
        {"no cart under the reference", 1, 1, 1, "6", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the readable flag is given, and the cases marked as saved still reach
        // SaveHardDiskItem.
        auto adapter = UsePlayout(afReadableAudio);
        adapter->Items[5] = Cart5();
        db->ItemsUpdatePlayoutOnSave = c.details;
        db->ItemsUpdatePlayoutCatOnSave = c.category;
        db->ItemsUsePlayoutSystemCopyright = c.copyright;
        SongCardValues v = Card(QString::fromLatin1(c.reference), true);
        // Ending type 4 and category 1 both differ from the cart's 2 and 2, so a value that was
        // written can be told from one that was left.
        v.EndingType = 4;
        v.Category = 1;
        v.MusicTitle = QStringLiteral("  T Music ");
        if (c.emptyNotes) {
            v.WebNotes = QStringLiteral("  ");
            // RTF with nothing but spaces as its text counts as empty notes, though the string
            // itself isn't empty.
            v.NotesRtf = QStringLiteral("{\\rtf1\\ansi  }");
        }
        data->SetCartDetails(v);
        EXPECT_EQ(adapter->Calls.filter("SaveHardDiskItem").size(), c.saved ? 1 : 0);
        // Asked with count, because looking up Items[6] would itself add the entry. A save must
        // not create a cart that wasn't there.
        EXPECT_EQ(adapter->Items.count(6), 0u);
        // The cases that write nothing have an empty function here, and calling one would throw.
        if (c.check)
            c.check(adapter->Items.at(5));
    }
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// A refusal is an answer other than 0, not a raised error. It is reported with the reference and
// the number, here 5 and 7.
TEST_F(CartTest, ARefusalOfTheCartSaveIsReported)
{
    FailingPlayoutSystem* system = nullptr;
    auto adapter = UseFailingPlayout(afReadableAudio | afSaveableAudio, &system);
    system->SaveAnswer = 7;
    db->ItemsUpdatePlayoutOnSave = 1;
    SongCardValues v = Card(QStringLiteral("5"), true);
    data->SetCartDetails(v);
    // The whole log is compared, so a second try after the refusal would fail the test.
    EXPECT_EQ(adapter->Calls, QStringList{"refused"});
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"The playout system did not save the details of the H/Disk item 5 (it answered 7)."});
}

// The song is committed before its cart is touched. An error in the cart's update can therefore no
// longer undo the song: the user gets a message and the save still counts as done.
TEST_F(CartTest, AFailureAfterTheCommitIsReportedAndTheSongStaysSaved)
{
    FailingPlayoutSystem* system = nullptr;
    UseFailingPlayout(afReadableAudio, &system);
    db->ItemsUpdatePlayoutOnSave = 1;
    SongCardValues v = Loaded(120);
    v.HDReference = QStringLiteral("5");
    v.OtherLocations = QStringLiteral("Shelf 9");
    // Turned on only after Loaded, so that the card loads undisturbed and the error falls inside
    // Save.
    system->RaiseOnRead = true; // the cart cannot be read for its update
    const SaveResult result = data->Save(v, lists, false);
    EXPECT_TRUE(result.Result);
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem reading the details of the H/Disk item 5")) << boxes[0];
    // Read from the file itself, which shows that the new location and reference were really
    // stored.
    EXPECT_EQ(Sqlite("SELECT OtherLocations, HDReference FROM Songs WHERE ItemNumber = 120"), "Shelf 9|5\n");
    ASSERT_EQ(history->Entries.size(), 1u);
    // One entry is written for the save, with Result 1 in spite of the message about the cart.
    EXPECT_EQ(history->Entries[0].ActionCode, 32);
    EXPECT_EQ(history->Entries[0].Result, 1);
}

// With both update settings on, a single save carries the ending type, the web notes and the
// category to the cart. The reference is typed after loading, so the cart written is the one under
// the new reference.
TEST_F(CartTest, ASaveUpdatesTheCartAfterTheCommit)
{
    auto adapter = UsePlayout(afReadableAudio);
    adapter->Items[5] = Cart5();
    db->ItemsUpdatePlayoutOnSave = 1;
    db->ItemsUpdatePlayoutCatOnSave = 1;
    SongCardValues v = Loaded(120);
    v.HDReference = QStringLiteral("5");
    v.EndingType = 1;
    v.WebNotes = QStringLiteral("from the card");
    v.Category = 2;
    ASSERT_TRUE(data->Save(v, lists, false).Result);
    // Looked up after the save, in the adapter's own store, so the checks see what was written and
    // not the card's values.
    const clsHardDiskItem& cart = adapter->Items.at(5);
    EXPECT_EQ(cart.EndType, cheEnd);
    EXPECT_EQ(cart.WebNotes, "from the card");
    EXPECT_EQ(cart.CategoryNumber, 2);
    EXPECT_EQ(Sqlite("SELECT HDReference, Category FROM Songs WHERE ItemNumber = 120"), "5|2\n");
}

} // namespace
