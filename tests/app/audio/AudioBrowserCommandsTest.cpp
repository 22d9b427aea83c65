// The audio browser's item commands over the test playout system on a fresh station: delete with
// its confirmations and the cards' follow-up, block moves stepping over or overwriting occupied
// references (the songs and links read back with sqlite3), the dispatcher's filter toggles and
// the hooks that are not there.

#include "app/audio/clsHandler.h"
#include "app/audio/frmAudioBrowser.h"

#include "app/common/ProgramState.h"
#include "tests/app/library/CardDialogsTestSupport.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

class AudioBrowserCommands : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band')");
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference, Throw) VALUES "
             "(103, 1, 1, 1, '3', 100), (105, 1, 1, 1, '5', 100), (107, 1, 1, 1, '7', 100)");
        Db().ReadCatsTypesStyles();
        cls->HighestReference = 20;
        for (int32_t n : {3, 5, 7, 12}) {
            clsHardDiskItem item;
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            item.AudioEnd = 10;
            item.TotalLength = 10;
            cls->Items[n] = item;
        }
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(cls);
        State().PrimaryAudioFlags = cls->AudioFlags;
        State().HardDiskItemWord = QStringLiteral("Cart");
        window = std::make_unique<frmAudioBrowser>();
        window->SetDisplayMode(2, true);
        window->txtHDRangeStart->setText(QStringLiteral("1"));
        window->txtHDRangeEnd->setText(QStringLiteral("20"));
        window->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
        window->DisplayHDItems();
    }
    void TearDown() override
    {
        window.reset();
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().HardDiskItemWord = QStringLiteral("H/Disk");
        StationTest::TearDown();
    }
    void Select(const QStringList& references)
    {
        for (int i = 0; i < window->lvwHDItems->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = window->lvwHDItems->topLevelItem(i);
            row->setSelected(references.contains(frmAudioBrowser::RowReference(row)));
        }
    }
    QList<int32_t> Used() const
    {
        QList<int32_t> used;
        for (const auto& [n, item] : cls->Items)
            used << n;
        return used;
    }
    QStringList SongReferences() const
    {
        return Sqlite("SELECT ItemNumber || '=' || HDReference FROM Songs ORDER BY ItemNumber");
    }

    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    std::unique_ptr<frmAudioBrowser> window;
};

} // namespace

TEST_F(AudioBrowserCommands, DeleteAsksFourTimesThenAboutTheCardsAndCountsWhatWent)
{
    ASSERT_EQ(window->lvwHDItems->topLevelItemCount(), 4);
    Select({"3", "5"});
    EXPECT_EQ(window->GetSelectedReferences(), (QStringList{"3", "5"}));
    answerer.answers = {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK, ui::vbYes};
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
    const QList<QList<int>> scripts = {{ui::vbNo},
                                       {ui::vbYes, ui::vbCancel},
                                       {ui::vbYes, ui::vbOK, ui::vbNo},
                                       {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbCancel},
                                       {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK, ui::vbCancel}};
    for (const QList<int>& script : scripts) {
        Select({"3"});
        answerer.answers = script;
        window->DoCommand(QStringLiteral("delete"));
        EXPECT_EQ(Used().size(), 4) << script.size();
    }
    EXPECT_EQ(SongReferences().size(), 3);
}

// Stepping over: each item goes to the next empty reference; the songs follow.
TEST_F(AudioBrowserCommands, ABlockMoveStepsOverOccupiedReferencesAndTheSongsFollow)
{
    Select({"3", "5"});
    answerer.inputs = {"4"};
    answerer.answers = {ui::vbYes, ui::vbNo};
    window->DoCommand(QStringLiteral("move"));
    EXPECT_EQ(Used(), (QList<int32_t>{4, 6, 7, 12}));
    EXPECT_EQ(SongReferences(), (QStringList{"103=4", "105=6", "107=7"}));
    EXPECT_EQ(answerer.BoxTexts().last(), "2 Cart(s) were moved");
}

// Overwriting: the occupant keeps its audio until the replacement is in, then goes with its cards.
TEST_F(AudioBrowserCommands, AnOverwritingMoveReplacesTheOccupantAndDeletesItsCards)
{
    Select({"3"});
    answerer.inputs = {"7"};
    answerer.answers = {ui::vbYes, ui::vbYes, ui::vbYes};
    window->DoCommand(QStringLiteral("move"));
    EXPECT_EQ(Used(), (QList<int32_t>{5, 7, 12}));
    EXPECT_EQ(cls->Items.at(7).Description(1), "Item 3");
    EXPECT_EQ(SongReferences(), (QStringList{"103=7", "105=5"}));
    const QStringList calls = cls->Calls.filter(QRegularExpression("^(Move|Delete)HardDiskItem"));
    EXPECT_EQ(calls, (QStringList{"MoveHardDiskItem(7,8)", "MoveHardDiskItem(3,7)", "DeleteHardDiskItem(8)"}));
}

// A destination that holds a selected item not yet moved stops the run before it is touched.
TEST_F(AudioBrowserCommands, AnOverwriteNeverTakesASelectedItemNotYetMoved)
{
    Select({"3", "5"});
    answerer.inputs = {"5"};
    answerer.answers = {ui::vbYes, ui::vbYes};
    window->DoCommand(QStringLiteral("move"));
    EXPECT_EQ(Used(), (QList<int32_t>{3, 5, 7, 12}));
    EXPECT_TRUE(answerer.BoxTexts().contains("Moving stopped at Cart item 3"));
    EXPECT_EQ(answerer.BoxTexts().last(), "0 Cart(s) were moved");
}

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
    window->DoCommand(QStringLiteral("stop"));
    EXPECT_TRUE(window->bStopRequested);
    window->bBusy = false;
    // The wizard and the pad are not there: nothing opens, nothing changes.
    Select({"3"});
    window->DoCommand(QStringLiteral("new"));
    window->DoCommand(QStringLiteral("pad"));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(Used().size(), 4);
}
