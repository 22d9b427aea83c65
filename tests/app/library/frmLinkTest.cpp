// The link card driven as its user drives it: typing, clicks, keys, the item kind and follow
// choices, the cart buttons against the test adapter and recording cart players, the collection
// dialog, and saves read back with sqlite3.

#include "LinkCardWindowSupport.h"

#include "app/common/MainServices.h"
#include "app/common/ResultsItemKey.h"
#include "app/library/CardHourGrid.h"
#include "app/library/frmLink.h"
#include "app/library/frmNewCollection.h"
#include "platform/rtf/RichTextBox.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace linkcardtest;
using linkcardwindowtest::LinkCardWindowTest;

namespace {

TEST_F(LinkCardWindowTest, OpensBlankAndUnedited)
{
    Open();
    EXPECT_EQ(card->windowTitle(), "Untitled Link");
    EXPECT_EQ(card->txtThrow->text(), "100");
    EXPECT_EQ(card->mskLength->text(), "00:00:00.00");
    EXPECT_EQ(card->tbsTab->currentIndex(), 0);
    EXPECT_TRUE(card->optLink->isChecked());
    EXPECT_TRUE(card->optNoFollow->isChecked());
    EXPECT_FALSE(card->listFollow->isEnabled());
    EXPECT_EQ(card->optNoFollow->text(), "This Link can be scheduled to play in front of a Song with any Category.");
    EXPECT_EQ(card->optFollow->text(), "This Link can only be scheduled to play before a Song with these Categories:");
    EXPECT_EQ(card->listFollow->count(), 3);
    // The count includes the entry for no collection, which comes first and is the one a blank
    // card shows.
    EXPECT_EQ(card->comboCollection->count(), 2);
    EXPECT_EQ(card->comboCollection->currentText(), "<Not in a Link Collection>");
    EXPECT_FALSE(card->cmdViewHistory->isEnabled());
    EXPECT_FALSE(card->IsEdited());
    // OK is off until something is edited. Delete works the other way round: it is offered now and
    // goes off with the first edit.
    EXPECT_FALSE(card->cmdOK->isEnabled());
    EXPECT_TRUE(card->cmdDelete->isEnabled());
    EXPECT_TRUE(card->cmdPreviousItem->isHidden());
    // Days count from 1 to 7, and the 24 letters A to X are the hours 0 to 23, so a new link may
    // play at any hour.
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(card->GetHourRestrictions(d), "ABCDEFGHIJKLMNOPQRSTUVWX");
    Shots(QStringLiteral("blank"));
}

TEST_F(LinkCardWindowTest, ALinkWithItsCartShowsTheCartAndItsButtonsPlayIt)
{
    // Set up before the card opens, so that the link is loaded with the playout adapter already in
    // place.
    UsePlayout();
    Open(12);
    EXPECT_EQ(card->windowTitle(), "Morning ID");
    EXPECT_EQ(card->mskLength->text(), "00:03:05.60");
    EXPECT_FALSE(card->mskLength->isEnabled());
    EXPECT_TRUE(card->optFollow->isChecked());
    EXPECT_EQ(card->listFollow->selectedItems().size(), 2);
    EXPECT_EQ(card->comboCharacteristic[0]->currentIndex(), 3);
    EXPECT_EQ(card->comboCharacteristic[5]->currentIndex(), 5);
    // Loading fills the same boxes a user edits. If that counted as an edit, OK would light up and
    // the save question would come for a link nobody touched.
    EXPECT_FALSE(card->IsEdited());
    EXPECT_TRUE(card->cmdViewHistory->isEnabled());
    // A click on a disabled button does nothing, so the test stops here instead of failing later
    // over a call that never came.
    ASSERT_TRUE(card->cmdPlayCart->isEnabled());
    Shots(QStringLiteral("cart"));
    Click(card->cmdPlayCart);
    // The filter leaves out whatever else the players recorded. The 5 is the cart reference of
    // link 12.
    EXPECT_EQ(players->Calls.filter("CueCartInFreePlayer"), QStringList{"CueCartInFreePlayer 5 0"});
    EXPECT_TRUE(card->PlayItemAudio());
    EXPECT_FALSE(card->IsEdited());
}

TEST_F(LinkCardWindowTest, ALinkIsAddedAndThenEditedThroughTheCard)
{
    Open();
    Type(card->txtLinkTitle, "Top of Hour");
    EXPECT_EQ(card->comboMusicTitle->currentText(), "Top of Hour");
    Choose(card->comboCategory, 1);
    Click(card->optFollow);
    card->listFollow->item(0)->setSelected(true); // song category 1
    card->listFollow->item(2)->setSelected(true); // song category 7
    Type(card->txtBPM, "120");
    Click(card->cmdApply);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('\n').toStdString();
    // The table held links 12 and 57, so the new link gets 58, one above the highest.
    EXPECT_EQ(card->txtLinkNumber->text(), "58");
    EXPECT_FALSE(card->IsEdited());
    // FollowSongTypes has one character per song category, with "Y" at the position of each chosen
    // one: categories 1 and 7 give "Y", five blanks, "Y", and then blanks to the end. The category
    // is 2 because the second entry of the list was chosen.
    EXPECT_EQ(Row("SELECT ItemTitle, MusicTitle, Category, FollowSongTypes, BPM FROM Links WHERE ItemNumber = 58"),
              "Top of Hour|Top of Hour|2|Y     Y                         |120");
    // The category is kept in the deck row as well, so a save has to write both tables.
    EXPECT_EQ(Row("SELECT Category FROM LinkDeck WHERE ItemNumber = 58"), "2");
    Type(card->txtOtherInformation, "x");
    Click(card->cmdApply);
    // The second Apply updates row 58. A card that had not taken over its new number would add a
    // fourth link.
    EXPECT_EQ(Row("SELECT COUNT(*) FROM Links"), "3");
    EXPECT_EQ(HistoryLines(),
              (QStringList{"41 Link Added [58 - Top of Hour] 1", "42 Link Edited [58 - Top of Hour] 1"}));
}

// Null hours are every hour to the scheduler: a save that changes something else writes every hour's
// letter, and a day with a text keeps what it allows.
TEST_F(LinkCardWindowTest, AScriptOnlyLinkHidesTheCartAndIsSavedWithoutIt)
{
    auto adapter = UsePlayout();
    // Makes a save update the cart too. Without it the check below that SaveHardDiskItem was not
    // called would prove nothing.
    Db().ItemsUpdatePlayoutOnSave = 1;
    Open(12);
    Click(card->optText);
    EXPECT_FALSE(card->IsEdited()); // the switch only changes what shows
    // isVisibleTo asks whether a widget would show within the card, so the answer does not depend
    // on the card itself being on screen.
    for (QWidget* hidden : std::initializer_list<QWidget*>{card->txtHDRef, card->cmdPlayCart, card->cmdEditCart,
                                                           card->txtBPM, card->chkSweeper, card->comboGender,
                                                           card->comboMedia, card->txtOtherInformation})
        EXPECT_FALSE(hidden->isVisibleTo(card.get())) << hidden->objectName().toStdString();
    EXPECT_EQ(card->lblOtherInformation->text(), "Notes: ");
    EXPECT_TRUE(card->rtfNotes[1]->isVisibleTo(card.get()));
    // The two notes boxes hold the same text.
    Type(card->rtfNotes[1], "Read slowly");
    EXPECT_EQ(card->rtfNotes[0]->toPlainText(), "Read slowly");
    Shots(QStringLiteral("script"));
    // Drops the calls made while the link was loaded, so that only those of the save are searched.
    adapter->Calls.clear();
    Click(card->cmdApply);
    // Switching to script only hides the reference. It is the save that clears it, both in the row
    // and in the box.
    EXPECT_EQ(Row("SELECT HDReference FROM Links WHERE ItemNumber = 12"), "");
    EXPECT_FALSE(adapter->Calls.join(' ').contains("SaveHardDiskItem"));
    EXPECT_EQ(card->txtHDRef->text(), "");
    // Back to a link item: the cart controls the flags allow show again.
    Click(card->optLink);
    // isHidden tells only whether the control itself was hidden, whatever its parents do.
    EXPECT_FALSE(card->txtHDRef->isHidden());
    EXPECT_FALSE(card->cmdPlayCart->isHidden());
}

TEST_F(LinkCardWindowTest, TheMusicTitleFollowsTheTitleUntilTheUserTypesOne)
{
    Open();
    Type(card->txtLinkTitle, "Top");
    EXPECT_EQ(card->comboMusicTitle->currentText(), "Top");
    // Gives the music title a text that differs from the title, after which typing in the title no
    // longer changes it.
    card->comboMusicTitle->setEditText(QStringLiteral("Own Music"));
    Type(card->txtLinkTitle, " of");
    // Type adds to what the box holds, so the title grows from "Top" to "Top of Hour". Two further
    // pieces are typed to show that the link between the boxes stays broken.
    Type(card->txtLinkTitle, " Hour");
    EXPECT_EQ(card->comboMusicTitle->currentText(), "Own Music");
    // Copy From Title copies it on request.
    Click(card->cmdCopyTitleToMusicTitle);
    EXPECT_EQ(card->comboMusicTitle->currentText(), "Top of Hour");
}

TEST_F(LinkCardWindowTest, NewAndFindAskTheSaveQuestionOnAnEditedLink)
{
    Open(12);
    Type(card->txtOtherInformation, "edited");
    // Cancel must leave the card on link 12 with its edit intact, because the next step relies on
    // the card still being edited.
    answerer.answers = {ui::vbCancel};
    Click(card->cmdClear);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"This Link has been edited. Do you want to save the changes?"});
    EXPECT_EQ(card->txtLinkNumber->text(), "12");
    answerer.Forget();
    answerer.answers = {ui::vbNo};
    card->txtLinkNumber->setText(QStringLiteral("57"));
    Click(card->cmdFind);
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(card->txtLinkTitle->text(), "Read Me");
    // No threw the edit away, so nothing was written to link 12 before link 57 was shown.
    EXPECT_EQ(Row("SELECT ifnull(OtherInformation, '') FROM Links WHERE ItemNumber = 12"), "");
    // A number typed into a blank card is a search and asks nothing.
    answerer.Forget();
    card->DisplayDetails(0);
    Type(card->txtLinkNumber, "12");
    Click(card->cmdFind);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(card->txtLinkTitle->text(), "Morning ID");
    // Find by the cart reference, the value bound as it was typed.
    Exec("UPDATE Links SET HDReference = 'a\"b''c' WHERE ItemNumber = 57");
    card->DisplayDetails(0);
    // The reference holds both kinds of quote, which would break a query pasted together as text.
    // The number box is blank, so Find goes by the reference.
    card->txtHDRef->setText(QStringLiteral("a\"b'c"));
    Click(card->cmdFind);
    EXPECT_EQ(card->txtLinkNumber->text(), "57");
}

TEST_F(LinkCardWindowTest, AltDDeletesOnlyWhileDeleteIsOffered)
{
    Open(57);
    Type(card->txtOtherInformation, "edited");
    ASSERT_FALSE(card->cmdDelete->isEnabled());
    QTest::keyClick(card->txtOtherInformation, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    // DisplayDetails loads the link afresh and drops the edit without a question, which brings
    // Delete back. The only box expected below is therefore the delete question.
    card->DisplayDetails(57);
    answerer.answers = {ui::vbNo};
    QTest::keyClick(card->txtLinkTitle, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Are you sure you want to delete this Link?"});
    EXPECT_EQ(Row("SELECT COUNT(*) FROM Links WHERE ItemNumber = 57"), "1");
}

TEST_F(LinkCardWindowTest, TheCardBlanksOnlyWhenTheLinkIsDeleted)
{
    UsePlayout();
    // Adds a second question, about the audio, after the user has confirmed the delete.
    Db().PromptDeleteAudioAfterDBEdit = 1;
    Open(12);
    // The answers are used up in order. Cancel at the audio question calls off the whole delete,
    // so both the row and the card stay.
    answerer.answers = {ui::vbYes, ui::vbCancel}; // sure; then the audio question cancelled
    Click(card->cmdDelete);
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    EXPECT_EQ(card->txtLinkNumber->text(), "12");
    EXPECT_EQ(Row("SELECT COUNT(*) FROM Links WHERE ItemNumber = 12"), "1");
    // No to the audio question still deletes the link; only Cancel stops it.
    answerer.answers = {ui::vbYes, ui::vbNo};
    Click(card->cmdDelete);
    EXPECT_EQ(card->txtLinkNumber->text(), "");
    EXPECT_EQ(Row("SELECT COUNT(*) FROM Links WHERE ItemNumber = 12"), "0");
    // Guards the call to back(), which is undefined on an empty container.
    ASSERT_FALSE(history->Entries.empty());
    EXPECT_EQ(history->Entries.back().ActionCode, 43);
}

TEST_F(LinkCardWindowTest, ARunningScheduleRefusesSaveDeleteAndTheCollectionsOK)
{
    // The card gets the dialog from a maker registered under this name, so the test has to supply
    // one before the button is pressed.
    MainWindow::Services().WindowMakers["frmNewCollection"] = [] {
        return static_cast<QWidget*>(new frmNewCollection());
    };
    Open(12);
    Type(card->txtOtherInformation, "edited");
    State().SchedulingRunActive = true;
    Click(card->cmdApply);
    // The refused save leaves the card edited, so the user's input is kept for another try after
    // the run.
    EXPECT_TRUE(card->IsEdited());
    // Delete is off while the card is edited, so the link is loaded again to make the next click
    // count.
    card->DisplayDetails(12);
    Click(card->cmdDelete);
    // The dialog is modal and the click that opens it does not return before it closes, so its
    // handling is queued beforehand.
    QTimer::singleShot(0, card.get(), [] {
        auto* dialog = qobject_cast<frmNewCollection*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->txtCollectionName->setText(QStringLiteral("Late Pack"));
        dialog->cmdOK_Click();
        // The refused OK leaves the dialog open. Without this Cancel the click on the card's
        // button would never return.
        dialog->cmdCancel_Click();
    });
    Click(card->cmdAddCollection);
    const QString wait = QStringLiteral("You must wait until the current action has finished");
    // One message each for the save, the delete and the dialog's OK. No delete question appears
    // among them, so the run is checked first.
    EXPECT_EQ(answerer.BoxTexts(), (QStringList{wait, wait, wait}));
    EXPECT_EQ(Row("SELECT ifnull(OtherInformation, '') FROM Links WHERE ItemNumber = 12"), "");
    EXPECT_EQ(Row("SELECT COUNT(*) FROM LinkCollections"), "2");
}

TEST_F(LinkCardWindowTest, ACollectionMadeFromTheCardIsStoredWithItsDeckEntryAndChosen)
{
    MainWindow::Services().WindowMakers["frmNewCollection"] = [] {
        return static_cast<QWidget*>(new frmNewCollection());
    };
    Open(12);
    QTimer::singleShot(0, card.get(), [] {
        auto* dialog = qobject_cast<frmNewCollection*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog starts with the category of the link on the card, which is category 1 in the
        // rows read below.
        EXPECT_EQ(dialog->comboCategory->currentText(), "Jingles");
        dialog->txtCollectionName->setText(QStringLiteral("Morning Pack"));
        dialog->cmdOK_Click();
    });
    Click(card->cmdAddCollection);
    EXPECT_EQ(card->comboCollection->currentText(), "Morning Pack");
    EXPECT_TRUE(card->IsEdited());
    // The collection number travels as the data of the list entry. It is read here because the
    // collection is stored at once, before the link itself is saved.
    const int32_t number = card->comboCollection->currentData().toInt();
    EXPECT_EQ(Row(QStringLiteral("SELECT Category FROM LinkCollections WHERE CollectionNumber = %1").arg(number)), "1");
    // Links and collections share the ItemNumber column of the deck. A collection is entered under
    // its negated number, 8 as -8 for instance, and so cannot collide with a link.
    EXPECT_EQ(Row(QStringLiteral("SELECT Category FROM LinkDeck WHERE ItemNumber = %1").arg(-number)), "1");
    Click(card->cmdApply);
    // Choosing the collection was only an edit of the card; the link's own row gets the number
    // with Apply.
    EXPECT_EQ(Row("SELECT CollectionNumber FROM Links WHERE ItemNumber = 12"), QString::number(number));
}

TEST_F(LinkCardWindowTest, AnEmptyItemFromTheEditorOffersToDeleteAnUneditedLink)
{
    auto adapter = UsePlayout();
    clsHardDiskItem empty;
    // A length of -1 makes the item count as empty. It is put under reference 5, the cart link 12
    // uses, before the card opens.
    empty.TotalLength = -1;
    adapter->Items[5] = empty;
    Open(12);
    answerer.answers = {ui::vbNo};
    card->HardDiskItemUpdated(QStringLiteral("5"));
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"The H/Disk is empty, do you want to delete this Link?"});
    EXPECT_TRUE(card->IsEdited()); // the reference was read again
    answerer.Forget();
    // The first call left the card edited, so the same news about the cart must not offer to
    // delete a link with unsaved changes.
    card->HardDiskItemUpdated(QStringLiteral("5")); // edited: no question
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

// What the boxes take and correct, as typed.
TEST_F(LinkCardWindowTest, BadInputIsFilteredCorrectedOrRefused)
{
    UsePlayout();
    Open();
    Choose(card->comboMedia, 1); // the item and track boxes take keys
    struct Case {
        const char* name;
        QLineEdit* box;
        const char* typed;
        const char* shown; // after the box lost the focus
    };
    // The first four boxes drop every character that is not a digit, so "1a- 2" becomes "12".
    // Throw is brought into 1 to 100 instead: 250 becomes 100, and 0 or nothing becomes 1. A value
    // already in range keeps its form, so "007" stays.
    const Case cases[] = {
        {"BPM takes digits only", card->txtBPM, "1a- 2", "12"}, {"item number", card->txtItemNumber, "x7.5", "75"},
        {"track number", card->txtTrackNumber, "-3", "3"},      {"a numeric reference", card->txtHDRef, "A5b", "5"},
        {"Throw above 100", card->txtThrow, "250", "100"},      {"Throw of 0", card->txtThrow, "0", "1"},
        {"Throw left empty", card->txtThrow, "", "1"},          {"Throw as typed", card->txtThrow, "007", "007"},
    };
    for (const Case& c : cases) {
        c.box->clear();
        Type(c.box, QString::fromLatin1(c.typed));
        // Throw is corrected when its box loses the focus, so the focus moves to the title before
        // the text is read.
        card->txtLinkTitle->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.name;
    }
    // The number box takes any key; a number beyond 32 bits is refused when saving and finding.
    card->DisplayDetails(0);
    Type(card->txtLinkTitle, "Big");
    Type(card->txtLinkNumber, "99999999999");
    Click(card->cmdApply);
    Click(card->cmdFind);
    // Save and Find each have their own wording. The card is edited, yet Find does not ask about
    // saving, so the number is checked before that question.
    EXPECT_EQ(answerer.BoxTexts(), (QStringList{"The Link Number is too large - link numbers go up to 2147483647.",
                                                "The Link No is too large."}));
    EXPECT_EQ(Row("SELECT COUNT(*) FROM Links"), "2");
    // A Null hour text allows the day; a stored value no list holds leaves the first entry.
    Exec("UPDATE Links SET Gender = 9, EndingType = 3, CollectionNumber = 6 WHERE ItemNumber = 12");
    // None of the values 9, 3 and 6 has an entry in its list, so each list falls back to its first
    // entry instead of failing or showing nothing.
    card->DisplayDetails(12);
    EXPECT_EQ(card->GetHourRestrictions(2), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    EXPECT_EQ(card->comboGender->currentIndex(), 0);
    EXPECT_EQ(card->comboEndType->currentIndex(), 0);
    EXPECT_EQ(card->comboCollection->currentText(), "<Not in a Link Collection>");
}

TEST_F(LinkCardWindowTest, PrevAndNextWalkTheResultsListAndAskAboutEdits)
{
    QStandardItemModel model;
    for (int n : {12, 57}) {
        auto* row = new QStandardItem(QString::number(n));
        // The key is kept under its own role, beside the number the row displays.
        row->setData(ResultsItemKey(true, n), ResultsItemKeyRole);
        model.appendRow(row);
    }
    QTreeView view;
    view.setModel(&model);
    Open();
    card->SetListItems(&view);
    EXPECT_FALSE(card->cmdNextItem->isHidden());
    card->cmdNextItem_Click(); // nothing selected: the first row
    EXPECT_EQ(card->txtLinkNumber->text(), "12");
    EXPECT_TRUE(card->cmdNextItem->isEnabled());
    // Link 12 is the first row, so only Next is open. After the move to 57, the last row, it is
    // the other way round.
    EXPECT_FALSE(card->cmdPreviousItem->isEnabled());
    Type(card->txtOtherInformation, "edited");
    // Cancel keeps the card on link 12 with its edit, so the same step can be tried again with No,
    // which drops the edit and moves on.
    answerer.answers = {ui::vbCancel};
    card->cmdNextItem_Click();
    EXPECT_EQ(card->txtLinkNumber->text(), "12");
    answerer.answers = {ui::vbNo};
    card->cmdNextItem_Click();
    EXPECT_EQ(card->txtLinkNumber->text(), "57");
    EXPECT_TRUE(card->cmdPreviousItem->isEnabled());
    EXPECT_FALSE(card->cmdNextItem->isEnabled());
    // One question for each attempt to leave the edited link; the first move, from the blank card,
    // asked nothing.
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    // The view and its model are locals, while the card belongs to the fixture and outlives them,
    // so the card is detached before they go.
    card->SetListItems(nullptr);
    EXPECT_TRUE(card->cmdNextItem->isHidden());
}

} // namespace
