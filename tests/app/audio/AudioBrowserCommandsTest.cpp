// The audio browser's item commands over the test playout system on a fresh station: delete with
// its confirmations and the cards' follow-up, block moves stepping over or overwriting occupied
// references (the songs and links read back with sqlite3), failing moves, copies and deletions,
// re-linking by title, the colour change, the cart chunk rewrite, the mass import's progress and
// Stop, the refusal while a scheduling run is active, the dispatcher's filter toggles and the
// hooks that are not there.

#include "app/audio/AudioBrowserCardUse.h"
#include "app/audio/clsHandler.h"
#include "app/audio/frmAudioBrowser.h"

#include "app/audio/frmMassImportCarts.h"
#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "platform/ui/Colours.h"
#include "tests/app/library/CardDialogsTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>

namespace {

// The test system, counting the items read and telling the test as each item is saved (what the
// window shows at that moment).
class WatchedPlayoutSystem : public TestPlayoutSystem {
public:
    using TestPlayoutSystem::TestPlayoutSystem;
    // The count goes up before the call is passed on, so a read that fails counts as well. Tests
    // compare Reads before and after a step to learn whether the window listed its items again, as
    // listing reads them through here.
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override
    {
        ++Reads;
        return TestPlayoutSystem::GetHardDiskItem(HDRef, ItemType, FullInfo);
    }
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override
    {
        // The hook runs ahead of the real save, so it sees the window as it stands while that item
        // is being worked on, and it runs even for an item whose save is then refused. An empty
        // hook is skipped, so tests that do not watch saves need not set one.
        if (OnSave)
            OnSave(HDRef);
        return TestPlayoutSystem::SaveHardDiskItem(HDRef, cHDItem, ItemType, FullInfo, bOverrideSecurity,
                                                   bWriteCartChunk);
    }
    std::function<void(const QString& HDRef)> OnSave;
    int Reads = 0;
};

// Each test starts with used items 3, 5, 7 and 12 in a range of 1 to 20, and with three songs
// using 3, 5 and 7; no song uses 12. The window reads the playout system from the shared program
// state, so SetUp fills that state before making the window and TearDown empties it after the
// window is gone.
class AudioBrowserCommands : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band')");
        // A song's number is 100 plus the reference it starts on, so a result such as "103=4"
        // reads directly as "the song that was on item 3 now uses item 4". All three share one
        // title and artist, so they can be told apart by number and reference only.
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference, Throw) VALUES "
             "(103, 1, 1, 1, '3', 100), (105, 1, 1, 1, '5', 100), (107, 1, 1, 1, '7', 100)");
        // The category was written straight to the database, so the program's own lists have to be
        // read again before the window and its dialogs use them.
        Db().ReadCatsTypesStyles();
        // This agrees with the range end typed into the window below. A test that needs references
        // above 20 must raise both.
        cls->HighestReference = 20;
        for (int32_t n : {3, 5, 7, 12}) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            // AudioEnd and TotalLength agree, so these items have no length discrepancy. The
            // scheduling run test makes one on purpose by setting the TotalLength of item 5 to 99.
            item.AudioEnd = 10;
            item.TotalLength = 10;
            cls->Items[n] = item;
        }
        // The playout system and the fixture hold the same object, so a test can change items or
        // set failures through cls behind the window's back and then read the recorded calls from
        // it.
        system = std::make_shared<WatchedPlayoutSystem>(cls);
        State().PrimaryPlayoutSystem = system;
        State().PrimaryAudioFlags = cls->AudioFlags;
        State().HardDiskItemWord = QStringLiteral("Cart");
        window = std::make_unique<frmAudioBrowser>();
        // Mode 2 is the list, whose rows Select() works on; tests that need the grid switch to
        // mode 0 themselves.
        window->SetDisplayMode(2, true);
        window->txtHDRangeStart->setText(QStringLiteral("1"));
        window->txtHDRangeEnd->setText(QStringLiteral("20"));
        // With empty references hidden, the list holds used items only: four rows rather than
        // twenty.
        window->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
        window->DisplayHDItems();
    }
    void TearDown() override
    {
        // Cleared here as well as in the test that sets it, so a test that ends early cannot leave
        // later tests waiting for a run that does not exist.
        State().SchedulingRunActive = false;
        // Tests install lambdas that capture their local variables by reference. Those locals are
        // gone by now, so the hook must not outlive the test.
        MainWindow::Services().OpenOrCreateSongCardForAudio = nullptr;
        // The window goes first, while the playout system it was made with is still in the program
        // state.
        window.reset();
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().HardDiskItemWord = QStringLiteral("H/Disk");
        StationTest::TearDown();
    }
    // Sets the state of each row, so the new selection replaces the previous one and an empty list
    // clears it. A reference without a row is passed over silently, so the items must be listed
    // before they are selected.
    void Select(const QStringList& references)
    {
        for (int i = 0; i < window->lvwHDItems->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = window->lvwHDItems->topLevelItem(i);
            row->setSelected(references.contains(frmAudioBrowser::RowReference(row)));
        }
    }
    // The items are kept in a map ordered by number, so the result is ascending and tests can
    // compare it with a plain list whatever order the moves happened in.
    QList<int32_t> Used() const
    {
        QList<int32_t> used;
        for (const auto& [n, item] : cls->Items)
            used << n;
        return used;
    }
    // Reads the database with sqlite3 instead of through the program's own objects, so it shows
    // what was really stored. Each row comes back as number=reference, for instance "103=3".
    QStringList SongReferences() const
    {
        return Sqlite("SELECT ItemNumber || '=' || HDReference FROM Songs ORDER BY ItemNumber");
    }

    // Adds used items up to `highest` and lists them all.
    void FillTo(int32_t highest)
    {
        for (int32_t n = 1; n <= highest; ++n) {
            // Items already there keep their contents, so FillTo(5) on the fresh fixture adds 1, 2
            // and 4, and items 7 and 12 remain above the requested end.
            if (cls->Items.count(n) != 0)
                continue;
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            item.TotalLength = 10;
            cls->Items[n] = item;
        }
        // The items were added without the window knowing, so it has to list them before Select()
        // can find their rows.
        window->DisplayHDItems();
    }
    // The playout system's calls of one member, e.g. "MoveHardDiskItem".
    QStringList CallsOf(const QString& member) const
    {
        // The start anchor and the opening bracket make the whole member name match. Without the
        // bracket, a name that merely begins with the wanted one would be counted too.
        return cls->Calls.filter(QRegularExpression(QStringLiteral("^") + member + QStringLiteral("\\(")));
    }

    // googletest makes a new fixture object for each test, so recorded calls, failures and items
    // never carry over from one test to the next.
    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    std::shared_ptr<WatchedPlayoutSystem> system;
    std::unique_ptr<frmAudioBrowser> window;
};

} // namespace

// The five scripted answers are the four confirmations and then the question about the cards. The
// sixth box merely reports the count and needs no answer of its own. Items 3 and 5 go together
// with songs 103 and 105, while song 107 stays because item 7 was not selected.
TEST_F(AudioBrowserCommands, DeleteAsksFourTimesThenAboutTheCardsAndCountsWhatWent)
{
    ASSERT_EQ(window->lvwHDItems->topLevelItemCount(), 4);
    Select({"3", "5"});
    EXPECT_EQ(window->GetSelectedReferences(), (QStringList{"3", "5"}));
    answerer.answers = {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK, ui::vbYes};
    // The key has a capital here and is in lower case in the other delete tests; both spellings
    // must reach the same command.
    window->DoCommand(QStringLiteral("Delete"));
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 6);
    EXPECT_TRUE(boxes.at(0).startsWith("Are you sure you want to delete the selected Carts from the Wendral?"));
    EXPECT_TRUE(boxes.at(3).startsWith("OK, last chance."));
    EXPECT_EQ(boxes.at(4), "Do you want any Songs or Link cards that use these carts to be deleted as well?");
    EXPECT_EQ(boxes.at(5), "2 Cart(s) were deleted");
    EXPECT_EQ(Used(), (QList<int32_t>{7, 12}));
    EXPECT_EQ(SongReferences(), QStringList{"107=7"});
    EXPECT_FALSE(window->bBusy);
}

// Refusing any confirmation, or the cards' question, deletes nothing.
TEST_F(AudioBrowserCommands, ARefusedDeleteChangesNothing)
{
    // Each script gets one question further than the one before and refuses there, so the five
    // together cover a refusal at each step. The last one shows that Cancel at the cards' question
    // calls off the deletion of the item itself, not just that of its cards.
    const QList<QList<int>> scripts = {{ui::vbNo},
                                       {ui::vbYes, ui::vbCancel},
                                       {ui::vbYes, ui::vbOK, ui::vbNo},
                                       {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbCancel},
                                       {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK, ui::vbCancel}};
    for (const QList<int>& script : scripts) {
        Select({"3"});
        answerer.answers = script;
        window->DoCommand(QStringLiteral("delete"));
        // The script's length is printed on failure, as it tells which question was being refused:
        // length 3 means the third.
        EXPECT_EQ(Used().size(), 4) << script.size();
    }
    EXPECT_EQ(SongReferences().size(), 3);
}

// Stepping over: each item goes to the next empty reference; the songs follow.
TEST_F(AudioBrowserCommands, ABlockMoveStepsOverOccupiedReferencesAndTheSongsFollow)
{
    // The second answer, No, declines overwriting. Starting at 4, item 3 takes the empty reference
    // 4. Item 5 would come next at 5, but that is occupied by the item itself, so it goes on to 6.
    Select({"3", "5"});
    answerer.inputs = {"4"};
    answerer.answers = {ui::vbYes, ui::vbNo};
    window->DoCommand(QStringLiteral("move"));
    EXPECT_EQ(Used(), (QList<int32_t>{4, 6, 7, 12}));
    EXPECT_EQ(SongReferences(), (QStringList{"103=4", "105=6", "107=7"}));
    EXPECT_EQ(answerer.BoxTexts().constLast(), "2 Cart(s) were moved");
}

// Overwriting: the occupant keeps its audio until the replacement is in, then goes with its cards.
TEST_F(AudioBrowserCommands, AnOverwritingMoveReplacesTheOccupantAndDeletesItsCards)
{
    Select({"3"});
    answerer.inputs = {"7"};
    answerer.answers = {ui::vbYes, ui::vbYes, ui::vbYes};
    window->DoCommand(QStringLiteral("move"));
    EXPECT_EQ(Used(), (QList<int32_t>{5, 7, 12}));
    // Reference 7 was in use before and after the move, so the list of used numbers alone could
    // not show the replacement; the description does.
    EXPECT_EQ(cls->Items.at(7).Description(1), "Item 3");
    EXPECT_EQ(SongReferences(), (QStringList{"103=7", "105=5"}));
    const QStringList calls = cls->Calls.filter(QRegularExpression("^(Move|Delete)HardDiskItem"));
    // The order is what protects the audio: occupant 7 is first parked on the empty reference 8,
    // then item 3 moves to 7, and only after that succeeds is the parked item deleted. Deleting
    // first would lose the occupant if the move then failed.
    EXPECT_EQ(calls, (QStringList{"MoveHardDiskItem(7,8)", "MoveHardDiskItem(3,7)", "DeleteHardDiskItem(8)"}));
}

// A destination that holds a selected item not yet moved stops the run before it is touched.
TEST_F(AudioBrowserCommands, AnOverwriteNeverTakesASelectedItemNotYetMoved)
{
    Select({"3", "5"});
    // Item 3 would land on 5, which is itself selected and still waiting for its turn. Overwriting
    // it would destroy an item the user asked to move, so the run ends at the first item with a
    // count of 0.
    answerer.inputs = {"5"};
    answerer.answers = {ui::vbYes, ui::vbYes};
    window->DoCommand(QStringLiteral("move"));
    EXPECT_EQ(Used(), (QList<int32_t>{3, 5, 7, 12}));
    EXPECT_TRUE(answerer.BoxTexts().contains("Moving stopped at Cart item 3"));
    EXPECT_EQ(answerer.BoxTexts().constLast(), "0 Cart(s) were moved");
}

// The song and link filters exclude each other. Switching one on sets CheckCartMode to 2, its own
// category to 0 and the other category to -1. Giving the command of the active filter a second
// time takes CheckCartMode back to 0 and that category to -1.
TEST_F(AudioBrowserCommands, TheFilterTogglesAndTheMissingHooks)
{
    window->DoCommand(QStringLiteral("displaysongs"));
    EXPECT_EQ(window->CheckCartMode, 2);
    EXPECT_EQ(window->SongCategory, 0);
    EXPECT_EQ(window->LinkCategory, -1);
    window->DoCommand(QStringLiteral("displaylinks"));
    EXPECT_EQ(window->LinkCategory, 0);
    EXPECT_EQ(window->SongCategory, -1);
    window->DoCommand(QStringLiteral("displaylinks"));
    EXPECT_EQ(window->CheckCartMode, 0);
    EXPECT_EQ(window->LinkCategory, -1);
    // While a run goes on only Stop acts.
    window->bBusy = true;
    window->DoCommand(QStringLiteral("displaysongs"));
    EXPECT_EQ(window->CheckCartMode, 0);
    // Stop just raises a request, which a running loop looks at between items. There is no real
    // loop here, since bBusy was set by hand, so the flag can be seen still raised.
    window->DoCommand(QStringLiteral("stop"));
    EXPECT_TRUE(window->bStopRequested);
    window->bBusy = false;
    // The wizard and the pad are not there: nothing opens, nothing changes.
    Select({"3"});
    window->DoCommand(QStringLiteral("new"));
    window->DoCommand(QStringLiteral("pad"));
    // The answerer has not been told to forget anything in this test, so this also shows that the
    // filter commands and Stop asked nothing.
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(Used().size(), 4);
}

// A deletion the playout system refuses ends the run with a box naming the item; the items before
// it are gone and counted, those after it stay.
TEST_F(AudioBrowserCommands, AFailedDeleteEndsTheRunNamingTheItem)
{
    // Item 5 is the middle one of the three selected, so the test sees one deletion done, one
    // refused and one never tried.
    cls->FailingDeletes = {5};
    Select({"3", "5", "7"});
    answerer.answers = {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK, ui::vbYes};
    window->DoCommand(QStringLiteral("delete"));
    EXPECT_EQ(Used(), (QList<int32_t>{5, 7, 12}));
    // The refused call is recorded as well, which is why 5 appears here although it still exists.
    // The absence of 7 shows that the run ended instead of going on to the next item.
    EXPECT_EQ(CallsOf("DeleteHardDiskItem"), (QStringList{"DeleteHardDiskItem(3)", "DeleteHardDiskItem(5)"}));
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_GE(boxes.size(), 2);
    // Counted from the end, so the check holds whatever number of confirmation boxes came before
    // the two closing ones.
    EXPECT_EQ(boxes.at(boxes.size() - 2), "Deleting stopped at Cart 5");
    EXPECT_EQ(boxes.last(), "1 Cart(s) were deleted");
    // The cards of the cart that stayed are kept.
    EXPECT_EQ(SongReferences(), (QStringList{"105=5", "107=7"}));
    EXPECT_FALSE(window->bBusy);
    EXPECT_FALSE(window->prgProgress->isVisible());
}

// A move or copy that fails: stepping over, the items before stay done; overwriting, the parked
// occupant goes back to its reference and keeps its audio and its cards.
TEST_F(AudioBrowserCommands, AFailedMoveOrCopyStopsAndPutsAParkedOccupantBack)
{
    struct Case {
        const char* name;
        bool move;
        bool overwrite;
        // The source reference whose move or copy fails. Parking the occupant (7 to 8) and putting
        // it back (8 to 7) start from other references, so those moves still succeed in the cases
        // where 3 fails.
        int32_t failing;
        QStringList selection;
        const char* destination;
        // The expected calls in order, including the one that fails.
        QStringList calls;
        QList<int32_t> used;
        QStringList songs;
        const char* stopped;
        const char* count;
    } cases[] = {
        {"move over",
         true,
         true,
         3,
         {"3"},
         "7",
         {"MoveHardDiskItem(7,8)", "MoveHardDiskItem(3,7)", "MoveHardDiskItem(8,7)"},
         {3, 5, 7, 12},
         {"103=3", "105=5", "107=7"},
         "Moving stopped at Cart item 3",
         "0 Cart(s) were moved"},
        {"copy over",
         false,
         true,
         3,
         {"3"},
         "7",
         {"MoveHardDiskItem(7,8)", "CopyHardDiskItem(3,7)", "MoveHardDiskItem(8,7)"},
         {3, 5, 7, 12},
         {"103=3", "105=5", "107=7"},
         "Copying stopped at Cart item 3",
         "0 Cart(s) were copied"},
        {"move stepping",
         true,
         false,
         5,
         {"3", "5"},
         "14",
         {"MoveHardDiskItem(3,14)", "MoveHardDiskItem(5,15)"},
         {5, 7, 12, 14},
         {"103=14", "105=5", "107=7"},
         "Moving stopped at Cart item 5",
         "1 Cart(s) were moved"},
    };
    // Taken before the first case so that each case can start from the same four items, whatever
    // the previous one did to them.
    const std::map<int32_t, clsHardDiskItem> items = cls->Items;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cls->Items = items;
        cls->Calls.clear();
        // Both sets are emptied because the next statement fills just one of them. Otherwise a
        // failure set for a move would still be in force in a later case.
        cls->FailingMoves.clear();
        cls->FailingCopies.clear();
        (c.move ? cls->FailingMoves : cls->FailingCopies) = {c.failing};
        // A case may leave the songs pointing elsewhere, as the stepping one does with 103=14, so
        // they are put back to match the restored items.
        Exec("UPDATE Songs SET HDReference = '3' WHERE ItemNumber = 103");
        Exec("UPDATE Songs SET HDReference = '5' WHERE ItemNumber = 105");
        Exec("UPDATE Songs SET HDReference = '7' WHERE ItemNumber = 107");
        window->DisplayHDItems();
        answerer.Forget();
        Select(c.selection);
        answerer.inputs = {c.destination};
        // The second answer chooses between overwriting and stepping over. Answers that a case
        // does not reach do no harm, as the list is set anew for the next one.
        answerer.answers = {ui::vbYes, c.overwrite ? ui::vbYes : ui::vbNo, ui::vbYes};
        window->DoCommand(c.move ? QStringLiteral("move") : QStringLiteral("copy"));
        EXPECT_EQ(cls->Calls.filter(QRegularExpression("^(Move|Copy|Delete)HardDiskItem")), c.calls);
        EXPECT_EQ(Used(), c.used);
        // In the two overwriting cases the third used number is 7, so this proves that the parked
        // occupant, and not a copy of item 3, is back on its reference. In the stepping case it is
        // 12, an item the run must not touch.
        EXPECT_EQ(cls->Items.at(c.used.at(2)).Description(1), QStringLiteral("Item %1").arg(c.used.at(2)));
        EXPECT_EQ(SongReferences(), c.songs);
        EXPECT_TRUE(answerer.BoxTexts().contains(c.stopped)) << answerer.BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(answerer.BoxTexts().constLast(), c.count);
    }
}

// Songs and links whose audio reference holds an item's title (as after an import from another
// system) are pointed at the item; blank titles and titles no card holds change nothing.
TEST_F(AudioBrowserCommands, ReLinkingPointsCardsHoldingAnItemsTitleAtTheItem)
{
    // The reference of song 130 holds a title in place of a number, which is what the command
    // looks for. Songs 103, 105 and 107 have the same song title, but their references are
    // numbers, so they must not be changed.
    Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference, Throw) VALUES "
         "(130, 1, 1, 1, 'Blue Sky', 100)");
    Exec("INSERT INTO Links (ItemNumber, Category, HDReference) VALUES (210, 1, 'Station Promo')");
    // The surrounding spaces are deliberate: the title has to be trimmed before it is compared, or
    // song 130 would not be found.
    cls->Items[12].ItemTitle = QStringLiteral("  Blue Sky ");
    cls->Items[7].ItemTitle = QStringLiteral("Station Promo");
    // A title of spaces only is empty once trimmed. It must be skipped, and not used to look for
    // cards whose reference is blank.
    cls->Items[5].ItemTitle = QStringLiteral("   ");
    cls->Items[3].ItemTitle = QStringLiteral("Nobody's Title");
    window->DisplayHDItems();
    Select({"3", "5", "7", "12"});

    answerer.answers = {ui::vbNo};
    window->DoCommand(QStringLiteral("relink"));
    EXPECT_EQ(Sqlite("SELECT HDReference FROM Songs WHERE ItemNumber = 130"), QStringList{"Blue Sky"});
    // One box means that a refusal ends the command quietly, without a closing count.
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(answerer.BoxTexts().constFirst(),
              "This will go through each selected Cart in turn and search the database for any items that currently "
              "have the 'Cart' field set to the title of that cart. If an item is found, then it will be updated to "
              "use the new Cart\n\nBefore continuing you should ensure you have taken a recent backup\n\nDo you want "
              "to continue?");
    // The second button has to be the preselected one, so pressing Enter by habit does not start a
    // change across the whole database.
    EXPECT_EQ(answerer.Boxes().constFirst().buttons & ui::vbDefaultButton2, ui::vbDefaultButton2);

    answerer.Forget();
    answerer.answers = {ui::vbYes};
    window->DoCommand(QStringLiteral("relink"));
    EXPECT_EQ(Sqlite("SELECT HDReference FROM Songs WHERE ItemNumber = 130"), QStringList{"12"});
    EXPECT_EQ(Sqlite("SELECT HDReference FROM Links WHERE ItemNumber = 210"), QStringList{"7"});
    EXPECT_EQ(SongReferences(), (QStringList{"103=3", "105=5", "107=7", "130=12"}));
    // Of the four selected items, 12 matched a song and 7 matched a link; the blank and the
    // unmatched title add nothing to the count.
    EXPECT_EQ(answerer.BoxTexts().constLast(), "2 Cart(s) were updated");
    EXPECT_FALSE(window->bBusy);
}

// Two colours chosen: every selected item gets them, saved with its cart chunk and without the
// security override; the progress moves on items 1, 6 and 11 only; a list is not listed again.
TEST_F(AudioBrowserCommands, TheColourChangeSetsBothColoursAndShowsProgressEveryFifthItem)
{
    FillTo(12);
    QStringList all;
    for (int n = 1; n <= 12; ++n)
        all << QString::number(n);
    Select(all);
    QStringList titles;
    QStringList startColours;
    // Takes the place of the colour chooser. The colour arrives holding the chooser's starting
    // value, is overwritten with the choice, and the return value says whether the user accepted.
    // The same rule serves both choosers, so the title decides which colour to give.
    answerer.colourRule = [&](const QString& title, QColor& colour) {
        titles << title;
        startColours << colour.name();
        colour = title.contains(QStringLiteral("background")) ? QColor(0x10, 0x20, 0x30) : QColor(0xF0, 0xE0, 0xD0);
        return true;
    };
    QStringList shown;
    int readsAtLastSave = 0;
    system->OnSave = [&](const QString& reference) {
        // Records, for example, "6=Changing Colours for Cart 6@50": the item about to be saved,
        // then the status text and the progress value at that moment.
        shown << reference + u'=' + window->StatusText() + u'@' + QString::number(window->prgProgress->value());
        // Overwritten at each save, so after the run it holds the number of reads up to the last
        // one. A read after that can only come from listing the items again.
        readsAtLastSave = system->Reads;
    };
    answerer.answers = {ui::vbOK, ui::vbOK, ui::vbYes};
    cls->Calls.clear();
    window->DoCommand(QStringLiteral("changecolour"));

    EXPECT_EQ(titles, (QStringList{"Choose the new background colour:", "Choose the new text colour:"}));
    EXPECT_EQ(startColours, (QStringList{ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace).name(),
                                         ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonText).name()}));
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes.at(0),
              "Choose from the following Window the colour that you want to change the background colour to");
    EXPECT_EQ(boxes.at(1), "Choose from the following Window the colour that you want to change the text colour to");
    EXPECT_EQ(boxes.at(2), "Are you sure you want to update the Cart's colours?");
    EXPECT_EQ(boxes.at(3), "12 Cart(s) were updated");
    for (const auto& [n, item] : cls->Items) {
        // Stored colours have red in the lowest byte and blue in the highest, so the chosen red
        // 0x10, green 0x20 and blue 0x30 become 0x302010.
        EXPECT_EQ(item.BackColour, 0x302010) << n;
        EXPECT_EQ(item.TextColour, 0xD0E0F0) << n;
    }
    EXPECT_EQ(cls->SaveOptions.filter("full=0 override=0 chunk=1").size(), 12);
    ASSERT_EQ(shown.size(), 12);
    // The value is the item's position as a rounded percentage of twelve: 1 of 12 gives 8, 6 of 12
    // gives 50 and 11 of 12 gives 92. The items in between still show the text and value of the
    // last update.
    EXPECT_EQ(shown.at(0), "1=Changing Colours for Cart 1@8");
    EXPECT_EQ(shown.at(4), "5=Changing Colours for Cart 1@8");
    EXPECT_EQ(shown.at(5), "6=Changing Colours for Cart 6@50");
    EXPECT_EQ(shown.at(10), "11=Changing Colours for Cart 11@92");
    EXPECT_EQ(shown.at(11), "12=Changing Colours for Cart 11@92");
    // The list shows no colours: it is not listed again.
    EXPECT_EQ(system->Reads, readsAtLastSave);
    EXPECT_FALSE(window->bBusy);
    EXPECT_TRUE(window->StatusText().isEmpty());
}

// A cancelled chooser or a refused confirmation changes nothing; a save the system refuses is
// reported naming the item and ends the run; the grid is shown again afterwards.
TEST_F(AudioBrowserCommands, TheColourChangeStopsOnACancelOrAFailedSave)
{
    // Accepts the background colour and cancels the text colour. One chosen colour is not enough
    // to go on, so the confirmation is not reached and two answers suffice.
    answerer.colourRule = [](const QString& title, QColor& colour) {
        colour = Qt::red;
        return !title.contains(QStringLiteral("text"));
    };
    Select({"3"});
    answerer.answers = {ui::vbOK, ui::vbOK};
    window->DoCommand(QStringLiteral("changecolour"));
    answerer.colourRule = [](const QString&, QColor& colour) {
        colour = Qt::red;
        return true;
    };
    answerer.answers = {ui::vbOK, ui::vbOK, ui::vbNo};
    window->DoCommand(QStringLiteral("changecolour"));
    // Covers both runs above, the cancelled chooser and the refused confirmation, as nothing was
    // cleared between them.
    EXPECT_TRUE(cls->SaveOptions.isEmpty());

    window->SetDisplayMode(0, true);
    window->DisplayHDItems();
    // In the grid the current item takes the place of selected rows. The index counts used items
    // from 1, so 5 is the second after 3, and it has to agree with the reference set next to it.
    window->SelectedItemIndex = 2;
    window->SelectedReference = QStringLiteral("5");
    cls->RefusedSaves = {5};
    answerer.Forget();
    answerer.answers = {ui::vbOK, ui::vbOK, ui::vbYes};
    int readsAtSave = 0;
    system->OnSave = [&](const QString&) { readsAtSave = system->Reads; };
    window->DoCommand(QStringLiteral("changecolour"));
    const QStringList boxes = answerer.BoxTexts();
    // Two colour instructions, the confirmation, the problem and the count. The count appears even
    // though the only item failed.
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(boxes.at(3), "There was a problem changing the colours of Cart 5");
    EXPECT_EQ(boxes.at(4), "0 Cart(s) were updated");
    EXPECT_EQ(cls->Items.at(5).BackColour, 0);
    // The grid is listed again.
    EXPECT_GT(system->Reads, readsAtSave);
}

// The cart chunk rewrite failing on the third of five items reports that item and counts two.
TEST_F(AudioBrowserCommands, TheCartChunkRewriteStopsAtTheFirstFailure)
{
    FillTo(5);
    Select({"1", "2", "3", "4", "5"});
    answerer.answers = {ui::vbNo};
    window->DoCommand(QStringLiteral("cartchunk"));
    EXPECT_TRUE(CallsOf("UpdateHardDiskItemCartChunk").isEmpty());
    EXPECT_EQ(answerer.BoxTexts().constFirst(),
              "Are you sure you want to update the Cart Chunk Information stored in the selected Carts?\n\nAlthough "
              "this has been fully tested with most audio editors (including the Cool Edit range)\nyou should try it "
              "with 1 item to ensure your Audio Editor supports Cart Chunk properly.\n\nFor more information about "
              "the CartChunk Industry Standard, please see http://www.cartchunk.org.");

    // The third call is recorded and fails, items 1 and 2 are already done, and 4 and 5 must never
    // be tried.
    cls->FailingCartChunks = {3};
    answerer.Forget();
    answerer.answers = {ui::vbYes};
    window->DoCommand(QStringLiteral("cartchunk"));
    EXPECT_EQ(CallsOf("UpdateHardDiskItemCartChunk"),
              (QStringList{"UpdateHardDiskItemCartChunk(1)", "UpdateHardDiskItemCartChunk(2)",
                           "UpdateHardDiskItemCartChunk(3)"}));
    // The first box is the confirmation already checked above, so it is skipped.
    EXPECT_EQ(
        answerer.BoxTexts().mid(1),
        (QStringList{"There was a problem updating the Cart Chunk information in Cart 3", "2 Cart(s) were updated"}));
    EXPECT_FALSE(window->prgProgress->isVisible());
}

// The mass import shows its progress and stops between two cards when Stop is pressed.
TEST_F(AudioBrowserCommands, TheMassImportShowsProgressAndStops)
{
    QStringList made;
    MainWindow::Services().OpenOrCreateSongCardForAudio = [&](const QString& reference, int32_t category, bool review) {
        // An entry such as "3 1 0 Importing Cart 3@33" holds the reference, the category, the
        // review flag, the status text and the progress, here one cart of three.
        made << QStringLiteral("%1 %2 %3 ").arg(reference).arg(category).arg(review) + window->StatusText() + u'@' +
                    QString::number(window->prgProgress->value());
        EXPECT_TRUE(window->ButtonEnabled(QStringLiteral("stop")));
        if (made.size() == 1)
            testsupport::SaveWindowShot(*window, QStringLiteral("frmAudioBrowser-importing"));
        // Stop is pressed from inside the making of the second card. That card is still finished
        // and recorded, and the request takes effect before the third, so item 7 gets none.
        if (made.size() == 2)
            window->Button(QStringLiteral("stop"))->Action->trigger();
        return true;
    };
    // The command blocks while its dialog is open, so WithModal runs it and hands the open dialog
    // to the second function, which fills it in and presses OK. The import itself then runs before
    // the command returns.
    const auto importAsGold = [this] {
        testsupport::WithModal([this] { window->DoCommand(QStringLiteral("import")); },
                               [](QWidget* modal) {
                                   auto* dialog = dynamic_cast<frmMassImportCarts*>(modal);
                                   ASSERT_NE(dialog, nullptr);
                                   dialog->optImportSongs->click();
                                   dialog->comboSongCats->setCurrentIndex(1);
                                   dialog->chkReviewFirst->setChecked(false);
                                   dialog->cmdOK->click();
                               });
    };
    Select({"3", "5", "7"});
    importAsGold();
    EXPECT_EQ(made, (QStringList{"3 1 0 Importing Cart 3@33", "5 1 0 Importing Cart 5@67"}));
    EXPECT_FALSE(window->bBusy);
    // The request has to be cleared with the end of the run, or the next import would stop before
    // it got going.
    EXPECT_FALSE(window->bStopRequested);
    EXPECT_FALSE(window->prgProgress->isVisible());
    EXPECT_FALSE(window->ButtonEnabled(QStringLiteral("stop")));
    EXPECT_TRUE(window->StatusText().isEmpty());
    // Without a stop every item gets its card.
    made.clear();
    Select({"3", "12"});
    importAsGold();
    EXPECT_EQ(made.size(), 2);
}

// While a scheduling run is active the commands that change items or cards wait for it to end.
TEST_F(AudioBrowserCommands, ChangingCommandsWaitForASchedulingRun)
{
    MainWindow::Services().OpenOrCreateSongCardForAudio = [](const QString&, int32_t, bool) {
        ADD_FAILURE() << "a card was made";
        return true;
    };
    // A dialog that opens all the same is closed, so the test fails rather than waits.
    QTimer closer;
    // An interval of 0 fires on each pass of the event loop, including the nested loop of a modal
    // dialog, which is how a dialog can be closed while DoCommand is still waiting for it.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a dialog opened";
            dialog->reject();
        }
    });
    closer.start();
    State().SchedulingRunActive = true;
    Select({"3"});
    for (const char* key : {"move", "copy", "delete", "relink", "changecolour", "cartchunk", "import"}) {
        answerer.Forget();
        // With Yes as the answer to everything and a destination ready, no refusal could hold a
        // command back. If nothing changes, it is the active run that stopped it.
        answerer.defaultAnswer = ui::vbYes;
        answerer.inputs = {"9"};
        cls->Calls.clear();
        window->DoCommand(QString::fromLatin1(key));
        // The waiting notice must be the only box, so the check comes before any confirmation, and
        // the lines below show that no destination was asked for and the playout system was not
        // called.
        EXPECT_EQ(answerer.BoxTexts(), QStringList{CurrentActionWaitText()}) << key;
        EXPECT_TRUE(answerer.InputPrompts().isEmpty()) << key;
        EXPECT_TRUE(cls->Calls.isEmpty()) << key << cls->Calls.join(u' ').toStdString();
    }
    // A listing that would correct lengths waits too; a plain one lists.
    cls->Items[5].TotalLength = 99;
    window->IncorrectLengths = 1;
    window->FixDiscrepancies = 1;
    answerer.Forget();
    window->DoCommand(QStringLiteral("refresh"));
    EXPECT_EQ(answerer.BoxTexts(), QStringList{CurrentActionWaitText()});
    window->FixDiscrepancies = 0;
    answerer.Forget();
    window->DoCommand(QStringLiteral("refresh"));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_TRUE(cls->SaveOptions.isEmpty());
    State().SchedulingRunActive = false;
    // Still the wrong length, so neither the refused listing nor the plain one corrected it.
    EXPECT_EQ(cls->Items.at(5).TotalLength, 99);
    EXPECT_EQ(Used().size(), 4);
    EXPECT_EQ(SongReferences().size(), 3);
}

// "tick", "play" and "edit" act on the list's selected row or the grid's current item; with
// neither, "play" and "edit" do nothing, and "tick" does nothing in the list and picks the empty
// reference in the grid.
TEST_F(AudioBrowserCommands, SingleItemCommandsActOnTheSelectedRowOrTheCurrentItem)
{
    auto players = std::make_shared<testsupport::RecordingCartPlayers>();
    SetCartPlayers(players);
    struct Case {
        const char* name;
        int32_t mode;
        // Doubles as the switch for the test: an empty reference means no row is selected, or that
        // the grid has no current item.
        const char* item; // the selected row or current item; empty: none
        QStringList calls;
        // An empty tag and a null one are different results: the empty one means the empty
        // reference was picked, the null one that the earlier reference was left alone.
        const char* tag; // after "tick"; null: no pick
    } cases[] = {
        {"list, none", 2, "", {}, nullptr},
        {"list, a row", 2, "5", {"EditHardDiskItem(5)", "CueCartInFreePlayer 5 0"}, "5"},
        {"grid, none", 0, "", {}, ""},
        {"grid, an item", 0, "7", {"EditHardDiskItem(7)", "CueCartInFreePlayer 7 0"}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetDisplayMode(c.mode, true);
        window->DisplayHDItems();
        const QString item = QString::fromLatin1(c.item);
        if (c.mode == 2) {
            Select(item.isEmpty() ? QStringList() : QStringList{item});
            for (int i = 0; i < window->lvwHDItems->topLevelItemCount(); ++i)
                if (frmAudioBrowser::RowReference(window->lvwHDItems->topLevelItem(i)) == item)
                    window->lvwHDItems->setCurrentItem(window->lvwHDItems->topLevelItem(i));
        } else {
            // Item 7 is the third used item after 3 and 5, counted from 1; 0 stands for no current
            // item.
            window->SelectedItemIndex = item.isEmpty() ? 0 : 3;
            window->SelectedReference = item;
        }
        // A marker value, so that "tick" picking the empty reference can be told from "tick" doing
        // nothing.
        window->SetHDReference(QStringLiteral("before"));
        cls->Calls.clear();
        players->Calls.clear();
        window->DoCommand(QStringLiteral("edit"));
        window->DoCommand(QStringLiteral("play"));
        window->DoCommand(QStringLiteral("tick"));
        // The editing call is recorded by the playout system and the playing call by the players,
        // so the two lists are joined before they are compared. Both were emptied after the
        // listing, so they hold just what these commands did.
        EXPECT_EQ(cls->Calls + players->Calls.filter(QStringLiteral("CueCartInFreePlayer")), c.calls);
        EXPECT_EQ(window->HDReference(), c.tag ? QString::fromLatin1(c.tag) : QStringLiteral("before"));
        if (c.tag) {
            EXPECT_FALSE(window->Cancelled());
        }
    }
    // The players are held outside the fixture and TearDown does not touch them, so they are taken
    // out here.
    SetCartPlayers(nullptr);
}

// More than 50 rows cannot be imported with a review of each; without review they all are; the
// grid imports its current item only.
TEST_F(AudioBrowserCommands, TheMassImportReviewsAtMostFiftyRows)
{
    // The fixture stops at 20, so the highest reference and the window's range are both raised to
    // make room for 51 items, one more than the limit for a reviewed import.
    cls->HighestReference = 60;
    window->txtHDRangeEnd->setText(QStringLiteral("60"));
    FillTo(51);
    QStringList all;
    for (int n = 1; n <= 51; ++n)
        all << QString::number(n);
    QStringList made;
    MainWindow::Services().OpenOrCreateSongCardForAudio = [&](const QString& reference, int32_t, bool review) {
        made << reference + (review ? QStringLiteral(" reviewed") : QString());
        return true;
    };
    struct Case {
        const char* name;
        int32_t mode;
        bool review;
        // How many cards are made. The refused import makes none at all, and not the first fifty.
        qsizetype cards;
        bool warned;
    } cases[] = {
        {"51 reviewed", 2, true, 0, true},
        {"51 saved", 2, false, 51, false},
        {"grid item reviewed", 0, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetDisplayMode(c.mode, true);
        window->DisplayHDItems();
        if (c.mode == 2) {
            Select(all);
        } else {
            // The grid has 51 items too, but its import takes the current one, so a review is
            // within the limit and no warning appears.
            window->SelectedItemIndex = 2;
            window->SelectedReference = QStringLiteral("2");
        }
        made.clear();
        answerer.Forget();
        testsupport::WithModal([this] { window->DoCommand(QStringLiteral("import")); },
                               [&c](QWidget* modal) {
                                   auto* dialog = dynamic_cast<frmMassImportCarts*>(modal);
                                   ASSERT_NE(dialog, nullptr);
                                   dialog->optImportSongs->click();
                                   dialog->comboSongCats->setCurrentIndex(0);
                                   dialog->chkReviewFirst->setChecked(c.review);
                                   dialog->cmdOK->click();
                               });
        EXPECT_EQ(made.size(), c.cards);
        EXPECT_EQ(answerer.BoxTexts().contains("You cannot import AND review more than 50 carts at a time\n\nEither "
                                               "import fewer tracks, or turn off 'Review each cart before saving'"),
                  c.warned);
        if (c.mode == 0) {
            EXPECT_EQ(made, QStringList{"2 reviewed"});
        }
    }
}

// A cart that a card of the wanted kind already uses gets that card opened, not a new one; once
// the run has ended one notice names each such cart and the item using it.
TEST_F(AudioBrowserCommands, TheMassImportTellsWhichCartsACardAlreadyUses)
{
    Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (2, 'Promos')");
    // Item 12 is used by a link and by no song, which lets the cases tell apart a use by the
    // wanted kind of card from a use by the other kind.
    Exec("INSERT INTO Links (ItemNumber, Category, ItemTitle, HDReference) VALUES (212, 2, 'Top of the Hour', '12')");
    Db().ReadCatsTypesStyles();
    QStringList opened;
    MainWindow::Services().OpenOrCreateSongCardForAudio = [&](const QString& reference, int32_t, bool) {
        opened << QStringLiteral("song ") + reference;
        return true;
    };
    MainWindow::Services().OpenOrCreateLinkCardForAudio = [&](const QString& reference, int32_t, bool) {
        opened << QStringLiteral("link ") + reference;
        return true;
    };
    const QString header = QStringLiteral("No new card was made for the following Cart(s), as an item of this database "
                                          "already uses each one; its card was opened instead:\n");
    struct Case {
        const char* name;
        bool links;
        QStringList selected;
        QStringList opened;
        QString notice; // empty: none
    };
    const Case cases[] = {
        {"songs",
         false,
         {"3", "5", "12"},
         {"song 3", "song 5", "song 12"},
         header + "\nCart 3: Song 103, \"Blue Sky\" by The Band\nCart 5: Song 105, \"Blue Sky\" by The Band"},
        // A cart a song uses gets a new link card; one a link uses has its card opened.
        {"links", true, {"3", "12"}, {"link 3", "link 12"}, header + "\nCart 12: Link 212, \"Top of the Hour\""},
        {"songs, none used by a song", false, {"12"}, {"song 12"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        opened.clear();
        answerer.Forget();
        bool runEnded = false;
        // Called as a box is asked, it notes whether the progress bar was hidden by then, which is
        // how the test knows the notice comes after the run. It captures a variable of this pass,
        // so each pass installs a new one before its import and the last is removed after the
        // loop.
        answerer.onAsked = [&](const testsupport::AskedDialog&) { runEnded = !window->prgProgress->isVisible(); };
        testsupport::WithModal([this] { window->DoCommand(QStringLiteral("import")); },
                               [&c](QWidget* modal) {
                                   auto* dialog = dynamic_cast<frmMassImportCarts*>(modal);
                                   ASSERT_NE(dialog, nullptr);
                                   (c.links ? dialog->optImportLinks : dialog->optImportSongs)->click();
                                   dialog->chkReviewFirst->setChecked(false);
                                   dialog->cmdOK->click();
                               });
        // The hook is called for each cart, used or not; whether a card is in use changes the
        // notice, not the call.
        EXPECT_EQ(opened, c.opened);
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(answerer.Boxes().isEmpty()) << answerer.BoxTexts().join(u'|').toStdString();
            continue;
        }
        // One notice serves the whole run, even with two carts to name.
        ASSERT_EQ(answerer.Boxes().size(), 1);
        EXPECT_EQ(answerer.Boxes().constFirst().prompt, c.notice);
        // The mask 0x70 keeps the icon bits of the button value, so the set of buttons and the
        // default button do not affect the comparison.
        EXPECT_EQ(answerer.Boxes().constFirst().buttons & 0x70, ui::vbInformation);
        EXPECT_TRUE(runEnded);
    }
    answerer.onAsked = nullptr;
    // TearDown clears the song hook but not this one, whose lambda refers to the local list of
    // opened cards.
    MainWindow::Services().OpenOrCreateLinkCardForAudio = nullptr;
}

// A long list names its first twenty carts, then counts the rest.
TEST(AudioBrowserAlreadyUsed, TheNoticeNamesTwentyCartsAndCountsTheRest)
{
    struct Case {
        int lines;
        int named;
        const char* tail; // the notice's last line
    };
    // The middle case sits exactly on the limit: twenty lines are all named and no counting line
    // follows. With 23, twenty are named and the last line accounts for the other three.
    for (const Case& c :
         {Case{1, 1, "Cart 1: Song 1"}, Case{20, 20, "Cart 20: Song 20"}, Case{23, 20, "... and 3 more"}}) {
        QStringList lines;
        for (int n = 1; n <= c.lines; ++n)
            lines << QStringLiteral("Cart %1: Song %1").arg(n);
        const QStringList notice = audiobrowser::AlreadyUsedMessage(QStringLiteral("Cart"), lines).split(u'\n');
        // The text ": Song " occurs in the cart lines but not in the heading or the closing count,
        // so filtering on it counts just the carts named.
        EXPECT_EQ(notice.filter(QStringLiteral(": Song ")).size(), c.named) << c.lines;
        EXPECT_EQ(notice.constLast(), c.tail) << c.lines;
    }
}
