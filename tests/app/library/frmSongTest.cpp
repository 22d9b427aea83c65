// The song card driven as its user drives it: typing, clicks, keys, the hour grid, the combos, Prev
// and Next over a plain list, and saves read back with sqlite3.

#include "SongCardWindowSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/ResultsItemKey.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/frmTextEntry.h"
#include "app/library/frmHotlist.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Twips.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeView>

using namespace songcardwindowtest;

namespace {

// Reads the text the box is showing. For an editable box this is what stands in its edit line,
// which need not match an entry of the list.
QString text(const QComboBox* box)
{
    return box->currentText();
}

} // namespace

// The values expected here are those of the stored song 120, so they change together with the rows
// the fixture puts into the database. The second half makes one edit and checks that the buttons
// which act on the stored song go dead until the card is saved or shown afresh.
TEST_F(SongCardWindowTest, OpensOnAStoredSongUnedited)
{
    Open(120);
    EXPECT_EQ(card->windowTitle(), "Blue Sky");
    EXPECT_EQ(card->txtSongNumber->text(), "120");
    EXPECT_EQ(card->txtSongTitle->text(), "Blue Sky");
    EXPECT_EQ(text(card->comboArtist[0]), "The Band");
    EXPECT_EQ(text(card->comboComposer), "Smith");
    EXPECT_EQ(text(card->comboMedia), "CD");
    EXPECT_EQ(card->txtAlbumTitle->text(), "Greatest");
    // The album title is filled from the media and locked; cmdUnlockAlbumTitle is what opens it
    // for typing.
    EXPECT_FALSE(card->txtAlbumTitle->isEnabled());
    EXPECT_EQ(text(card->comboCollection), "<Not in a Song Collection>");
    EXPECT_FALSE(card->IsEdited());
    EXPECT_FALSE(card->cmdOK->isEnabled());
    EXPECT_FALSE(card->cmdApply->isEnabled());
    EXPECT_TRUE(card->cmdDelete->isEnabled());
    EXPECT_TRUE(card->cmdViewHistory->isEnabled());
    EXPECT_TRUE(card->cmdArtistDetails->isEnabled());
    // Prev and Next stay hidden because the card was given no results list through SetListItems.
    EXPECT_TRUE(card->cmdPreviousItem->isHidden());
    EXPECT_TRUE(card->cmdNextItem->isHidden());
    EXPECT_TRUE(card->fraGlobalGroups->isHidden());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    // Editing disables Delete and the histories.
    Type(card->txtBPM, "9");
    EXPECT_TRUE(card->IsEdited());
    EXPECT_FALSE(card->cmdDelete->isEnabled());
    EXPECT_FALSE(card->cmdViewHistory->isEnabled());
    EXPECT_FALSE(card->cmdSongTitleHistory->isEnabled());
}

// Each case opens a new card under another set of ability flags and compares which controls of the
// cart row are on show. The flags are set before Open, so the card meets them while it is being
// built and filled.
TEST_F(SongCardWindowTest, TheCartRowFollowsThePlayoutSystemsAbilities)
{
    struct Case {
        int32_t flags;
        bool label, browse, play, edit, reread, notice;
        QString caption; // the label's or the browse button's
    };
    const int32_t readable = afReadableAudio;
    const Case cases[] = {
        {0, true, false, false, false, false, false, "H/Disk Ref."},
        {readable, true, false, false, false, true, false, "H/Disk Reference:"},
        {readable | afPlayableAudio, true, false, true, false, true, false, "H/Disk Reference:"},
        {readable | afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference, false, true, true, true,
         true, true, "H/Disk Number"},
        {readable | afBrowseableAudio, false, true, false, false, true, false, "H/Disk Ref."},
    };
    for (const Case& c : cases) {
        State().PrimaryAudioFlags = c.flags;
        Open(0);
        card->tbsTab->setCurrentIndex(1);
        QApplication::processEvents();
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(card->lblHDRef->isVisible(), c.label);
        EXPECT_EQ(card->cmdBrowse->isVisible(), c.browse);
        EXPECT_EQ(card->cmdPlayCart->isVisible(), c.play);
        EXPECT_EQ(card->cmdEditCart->isVisible(), c.edit);
        EXPECT_EQ(card->cmdReReadCartInfo->isVisible(), c.reread);
        // The two buttons that play a part of the cart come and go with the play button. Where
        // they are missing, the plain label lblEndType stands in for the end button.
        EXPECT_EQ(card->cmdHearEnding->isVisible(), c.play);
        EXPECT_EQ(card->cmdStartCharacteristic->isVisible(), c.play);
        EXPECT_EQ(card->lblEndType->isVisible(), !c.play);
        EXPECT_EQ(!card->lblCopyrightNotice->isHidden(), c.notice);
        // The caption is read from whichever of the two controls is on show, since the browse
        // button and the label exclude each other.
        EXPECT_EQ(c.browse ? card->cmdBrowse->text() : card->lblHDRef->text(), c.caption);
        if (c.flags == 0) {
            EXPECT_EQ(card->txtHDRef->width(), ui::TwipsToPixelsX(1500));
        }
        // The card is destroyed before the flags change, so no card is alive under flags it was
        // not opened with.
        card.reset();
    }
}

// The music title copies the title as long as the user has not given it a text of its own. The
// test goes through the three states in turn: following, typed by hand, and following again after
// the copy button or after the box has been emptied.
TEST_F(SongCardWindowTest, TheMusicTitleFollowsTheTitleUntilOneIsTyped)
{
    Open(0);
    EXPECT_EQ(card->windowTitle(), "Untitled Song");
    Type(card->txtSongTitle, "Ab");
    EXPECT_EQ(text(card->comboMusicTitle), "Ab");
    EXPECT_EQ(card->windowTitle(), "Ab");
    EXPECT_TRUE(card->cmdSongTitleDetails->isEnabled());
    EXPECT_TRUE(card->cmdCopyTitleToMusicTitle->isEnabled());
    // A music title of the user's stays at every later keystroke of the title.
    card->tbsTab->setCurrentIndex(3);
    Type(card->comboMusicTitle, "Mine"); // its whole text selected as it takes the focus
    EXPECT_EQ(text(card->comboMusicTitle), "Mine");
    Type(card->txtSongTitle, "c");
    EXPECT_EQ(card->txtSongTitle->text(), "c"); // the same: the whole title was selected
    card->txtSongTitle->end(false);
    // The cursor was put at the end without a selection, so "d" is added to "c" rather than
    // replacing it. Neither this keystroke nor the whole new text set next may reach the music
    // title.
    Type(card->txtSongTitle, "d");
    card->txtSongTitle->setText("Abcd");
    EXPECT_EQ(text(card->comboMusicTitle), "Mine");
    // Copy From Title copies it again, and from then on it follows.
    Click(card->cmdCopyTitleToMusicTitle);
    EXPECT_EQ(text(card->comboMusicTitle), "Abcd");
    // A title of blanks only: no caption, no details, but an empty music title takes it.
    card->comboMusicTitle->setEditText(QString());
    card->txtSongTitle->clear();
    // Both boxes are empty at this point, so the music title follows again and takes the two
    // blanks as they are. The caption and the two buttons judge the title without its blanks and
    // treat it as missing.
    Type(card->txtSongTitle, "  ");
    EXPECT_EQ(card->windowTitle(), "Untitled Song");
    EXPECT_FALSE(card->cmdSongTitleDetails->isEnabled());
    EXPECT_FALSE(card->cmdCopyTitleToMusicTitle->isEnabled());
    EXPECT_EQ(text(card->comboMusicTitle), "  ");
}

// The performer is built from the artist boxes that hold text, in the order of the boxes and not
// of typing, joined by " / ". Box 1 filled alone gives "B" with no separator in front, and filling
// box 0 later puts "Al" before "Bo".
TEST_F(SongCardWindowTest, ThePerformerFollowsTheArtistsUntilItIsTyped)
{
    Open(0);
    Type(card->comboArtist[1], "B");
    EXPECT_EQ(text(card->comboPerformer), "B");
    // Artist details go by the first box alone, which is still empty here, while the artist
    // history is available as soon as one of the boxes holds a name.
    EXPECT_FALSE(card->cmdArtistDetails->isEnabled());
    EXPECT_TRUE(card->cmdArtistHistory->isEnabled());
    // The box still has the focus from the line before, so the letter is added to "B" and does not
    // replace it.
    Type(card->comboArtist[1], "o");
    EXPECT_EQ(text(card->comboPerformer), "Bo");
    Type(card->comboArtist[0], "Al");
    EXPECT_EQ(text(card->comboPerformer), "Al / Bo");
    EXPECT_TRUE(card->cmdArtistDetails->isEnabled());
    // Typed by hand, it stays; Copy From Artists rebuilds it and it follows again.
    card->comboPerformer->lineEdit()->selectAll();
    Type(card->comboPerformer, "Mine");
    Type(card->comboArtist[2], "C");
    EXPECT_EQ(text(card->comboPerformer), "Mine");
    Click(card->cmdCopyPerformerFromArtists);
    EXPECT_EQ(text(card->comboPerformer), "Al / Bo / C");
    // Clearing every box empties it.
    for (CardComboBox* box : card->comboArtist)
        box->setEditText(QString());
    // Once the copy button has been used the performer follows again, so emptying the artists
    // empties it too. A performer typed by hand would have stayed.
    EXPECT_EQ(text(card->comboPerformer), "");
    EXPECT_FALSE(card->cmdArtistHistory->isEnabled());
    EXPECT_FALSE(card->cmdCopyPerformerFromArtists->isEnabled());
}

// Each box is given a text mixed with keys it must refuse, and what remains shows its filter. Keys
// are sent one at a time, because a text set from code would not pass through the key handling.
TEST_F(SongCardWindowTest, NumberBoxesTakeOnlyDigitsBackspaceAndEscape)
{
    Open(0);
    // The separation box needs its check box ticked, and the item and track boxes need a medium
    // chosen, before they take keys. The media handler is called by hand because Qt does not count
    // an index set in code as a choice by the user.
    card->chkSeparationOverride->click();
    card->comboMedia->setCurrentIndex(1);
    card->comboMedia_Click();
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // Letters, signs, points and blanks fall away and the digits close up: "19a8-0." leaves 1980
    // and "1.5" leaves 15. The song number is the exception and keeps its letters. The throw box
    // stops after three characters, so the last digit of "0995" is lost.
    const Case cases[] = {
        {card->txtYear, "19a8-0.", "1980"},
        {card->txtBPM, "1x2y3z4", "123"},
        {card->txtItemNumber, "4 2", "42"},
        {card->txtTrackNumber, "+7", "7"},
        {card->txtSeparationOverride, "1.5", "15"},
        {card->txtSongNumber, "12ab", "12ab"},
        {card->txtThrow, "0995", "099"},
    };
    for (const Case& c : cases) {
        c.box->clear();
        Type(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
    card->txtBPM->setFocus();
    // The box holds "123" from its case above, so one Backspace must leave "12". This shows that
    // the digit filter lets the key through.
    Key(card->txtBPM, Qt::Key_Backspace);
    EXPECT_EQ(card->txtBPM->text(), "12");
    // The spin control beside the year follows the typed text, so it must have arrived at the same
    // 1980.
    EXPECT_EQ(card->udYear->value(), 1980);
}

// The throw is kept between 1 and 100, and the correction is made when the box loses the focus,
// not while typing. So 150 becomes 100, an empty box and 0 become 1, and values already in range,
// the limit 100 included, stay as they are.
TEST_F(SongCardWindowTest, ThrowIsCorrectedWhenLeft)
{
    Open(0);
    struct Case {
        const char* typed;
        const char* after;
    };
    for (const Case& c : {Case{"150", "100"}, Case{"", "1"}, Case{"0", "1"}, Case{"55", "55"}, Case{"100", "100"}}) {
        card->txtThrow->setFocus();
        card->txtThrow->setText(QString::fromLatin1(c.typed));
        // Moving the focus to another box is what sets off the correction. The throw box was given
        // the focus first, since a box without it has nothing to lose.
        card->txtBPM->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(card->txtThrow->text(), c.after) << c.typed;
    }
}

// A day's hours are a text of 24 places, one for each hour: the hour's own letter, A for 00:00 to
// X for 23:00, where a song is allowed, and a blank where it is barred. Drag takes a first and a
// last cell as day and hour, with days counted from 1 and hours from 0.
TEST_F(SongCardWindowTest, DraggingOverTheHourGridTurnsTheBlockToTheOppositeOfItsFirstCell)
{
    Open(0);
    EXPECT_EQ(card->GetHourRestrictions(1), "ABCDEFGHIJKLMNOPQRSTUVWX");
    // The block covers hours 2 to 5 of days 1 to 3, so the letters C to F turn blank in those days
    // and day 4 keeps all of its letters.
    Drag(1, 2, 3, 5); // starts on green: red
    EXPECT_TRUE(card->IsEdited());
    for (int d = 1; d <= 3; ++d)
        EXPECT_EQ(card->GetHourRestrictions(d), "AB    GHIJKLMNOPQRSTUVWX") << d;
    EXPECT_EQ(card->GetHourRestrictions(4), "ABCDEFGHIJKLMNOPQRSTUVWX");
    // The grid's current cell ends where the drag ended. Its rows count from 0, so day 3 is row 2,
    // while hour 5 is column 5 unchanged.
    EXPECT_EQ(card->gridWeek->currentRow(), 2);
    EXPECT_EQ(card->gridWeek->currentColumn(), 5);
    // The drag starts at hour 4 and runs back to hour 0, so a block may be drawn in either
    // direction. Hours 0 to 4 of day 2 become allowed, and hour 5 stays barred from the first
    // drag, which is the one blank left between E and G.
    Drag(2, 4, 2, 0); // starts on red, dragged leftwards: green
    EXPECT_EQ(card->GetHourRestrictions(2), "ABCDE GHIJKLMNOPQRSTUVWX");
    // A day allowed from 06:00 to 08:59 only; a Null day; an empty text.
    card->SetHourRestrictions(5, QStringLiteral("GHI"));
    EXPECT_EQ(card->GetHourRestrictions(5), "      GHI               ");
    // A Null and an empty text mean opposite things: a Null allows all 24 hours, a text without
    // letters bars them all. Code that treats the two alike would change when a song may play.
    card->SetHourRestrictions(6, QVariant());
    EXPECT_EQ(card->GetHourRestrictions(6), "ABCDEFGHIJKLMNOPQRSTUVWX");
    card->SetHourRestrictions(6, QString());
    EXPECT_EQ(card->GetHourRestrictions(6), QString(24, ' '));
    // Just the capital letters A to X count, wherever they stand in the text. The small "x" and
    // "g" are passed over and the "A" found in third place goes to hour 0.
    card->SetHourRestrictions(7, QStringLiteral("xgA"));
    EXPECT_EQ(card->GetHourRestrictions(7), "A                       ");
}

// The card is filled by typing and clicking alone and the stored row is then read back joined to
// its title and artist, so the new title and the new artist must have been stored as well and
// linked to the song by their numbers.
TEST_F(SongCardWindowTest, ANewSongTypedIntoTheCardIsStoredByCtrlEnter)
{
    // With this setting at 0 the card closes after storing a new song instead of blanking itself
    // for the next one, which is what the isVisible check further down relies on.
    Db().ItemsClearAfterNew = 0;
    Open(0);
    Type(card->txtSongNumber, "300");
    Type(card->txtSongTitle, "New Song");
    Type(card->comboArtist[0], "New Artist");
    card->comboCategory->setCurrentIndex(1);
    Type(card->txtBPM, "128");
    // All of day 2 is barred, from hour 0 to hour 23, so that HourRestrictions2 must come back as
    // 24 blanks.
    Drag(2, 0, 2, 23);
    card->optStyles->click();
    card->listStyles->item(1)->setCheckState(Qt::Checked);
    // The key goes to the BPM box and not to a button, so the card itself has to catch Ctrl+Enter
    // and act as OK would.
    Key(card->txtBPM, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(card->isVisible());
    // Performer and music title were never typed: they hold the artist's name and the title
    // because both boxes follow those. The second entry of the category box is stored as category
    // 2, and the second entry of the style list puts its Y in the third place of Styles.
    EXPECT_EQ(Sqlite("SELECT s.ItemNumber, t.ItemTitle, a.ArtistName, s.Category, s.BPM, s.Performer, s.MusicTitle, "
                     "s.HourRestrictions2, substr(s.Styles, 1, 3) FROM Songs s JOIN SongTitles t ON t.TitleNumber = "
                     "s.TitleNumber JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 WHERE s.ItemNumber = 300"),
              QStringList{"300|New Song|New Artist|2|128|New Artist|New Song|                        |  Y"});
    ASSERT_FALSE(history->Entries.empty());
    // The newest history entry tells what was done: 31 for a song stored for the first time, 32
    // for a change to a stored one and 33 for a deletion, as the tests of Apply and of Alt+D show.
    EXPECT_EQ(history->Entries.back().ActionCode, 31);
}

TEST_F(SongCardWindowTest, ApplySavesAnEditedSongAndKeepsTheCardOpen)
{
    Open(120);
    // The whole of "Smith" is selected first so that the typed name replaces it.
    card->comboComposer->lineEdit()->selectAll();
    Type(card->comboComposer, "  Brown  ");
    card->txtBPM->setFocus(); // leaving the box trims it
    QApplication::processEvents();
    EXPECT_EQ(text(card->comboComposer), "Brown");
    Click(card->cmdApply);
    EXPECT_TRUE(card->isVisible());
    // After the save the card counts as unedited again, which is also what brings the history
    // button back.
    EXPECT_FALSE(card->IsEdited());
    EXPECT_TRUE(card->cmdViewHistory->isEnabled());
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Composer FROM Songs WHERE ItemNumber = 120"), QStringList{"120|Brown"});
    ASSERT_FALSE(history->Entries.empty());
    EXPECT_EQ(history->Entries.back().ActionCode, 32);
}

// Null hours are every hour to the scheduler: the card shows them allowed, and a save that changes
// something else writes every hour's letter, not 24 blanks that would take the song off the air.
TEST_F(SongCardWindowTest, ASaveIsRefusedWhileASchedulingRunIsActive)
{
    Open(120);
    card->comboComposer->setEditText("Brown");
    // The flag is raised just around the click and taken back at once, so nothing that runs
    // afterwards meets a scheduling run that does not exist.
    State().SchedulingRunActive = true;
    Click(card->cmdApply);
    State().SchedulingRunActive = false;
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must wait until the current action has finished"});
    // The refusal keeps the edit on the card and the old composer in the database, so the user can
    // press Apply again once the run has finished.
    EXPECT_TRUE(card->IsEdited());
    EXPECT_EQ(Sqlite("SELECT Composer FROM Songs WHERE ItemNumber = 120"), QStringList{"Smith"});
}

TEST_F(SongCardWindowTest, ClosingAnEditedCardAsksFirst)
{
    struct Case {
        bool programClosing;
        int answer;
        bool staysOpen;
        const char* stored;
    };
    // Cancel keeps the card open, No closes it and drops the change, Yes closes it and stores
    // "Brown". When the whole program is closing there is no Cancel to offer, so the question has
    // another wording and just the two buttons.
    const Case cases[] = {
        {false, ui::vbCancel, true, "Smith"},
        {false, ui::vbNo, false, "Smith"},
        {false, ui::vbYes, false, "Brown"},
        {true, ui::vbNo, false, "Smith"},
    };
    for (const Case& c : cases) {
        // The case answered Yes stores "Brown", so the composer is put back before every case.
        // Otherwise the case after it would open on the changed name and fail its check of the
        // database.
        Exec("UPDATE Songs SET Composer = 'Smith' WHERE ItemNumber = 120");
        Open(120);
        card->comboComposer->setEditText("Brown");
        answerer.answers = {c.answer};
        State().bForceUnload = c.programClosing;
        Key(card->txtBPM, Qt::Key_F4, Qt::ControlModifier);
        State().bForceUnload = false;
        ASSERT_FALSE(answerer.Boxes().isEmpty());
        const testsupport::AskedDialog box = answerer.Boxes().constLast();
        EXPECT_EQ(box.prompt, c.programClosing
                                  ? "Sonavel is closing, and this Song has been edited, Do you want to save "
                                    "the changes?"
                                  : "This Song has been edited. Do you want to save the changes?");
        // The low three bits hold the set of buttons, while the icon and the default button are
        // kept in higher bits. The mask compares the buttons alone.
        EXPECT_EQ(box.buttons & 7, c.programClosing ? ui::vbYesNo : ui::vbYesNoCancel);
        EXPECT_EQ(card->isVisible(), c.staysOpen) << c.answer;
        EXPECT_EQ(Sqlite("SELECT Composer FROM Songs WHERE ItemNumber = 120"), QStringList{c.stored});
        // The card is still open after the Cancel case, so it is destroyed here and the next case
        // starts on a card of its own.
        card.reset();
    }
    // An unedited card closes without a question.
    answerer.Forget();
    Open(120);
    card->close();
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// In the main window a card stands in a frame of its own: Cancel (after No to the save question)
// and OK close the frame too, not only the card inside it.
TEST_F(SongCardWindowTest, ClosingACardInTheMainWindowClosesItsFrame)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // Cancel goes first and is answered No, so the 90 found in the database at the end is there
    // through the round with OK.
    for (const bool ok : {false, true}) {
        // The card is not held by the fixture's pointer here. Once shown it belongs to its frame
        // in the area and goes when the frame goes, so the pointer must not be used after the
        // closing click.
        auto* window = new frmSong;
        window->DisplayDetails(120);
        ASSERT_NE(Sonavel_FN::ShowChildWindow(window, &area), nullptr);
        QApplication::processEvents();
        Type(window->txtBPM, "90");
        answerer.answers = {ui::vbNo};
        Click(ok ? window->cmdOK : window->cmdCancel);
        QApplication::processEvents();
        // Plain event processing does not deliver Qt's deferred deletions, so they are sent
        // explicitly. Without this step a frame that has been closed could still be waiting for
        // its deletion while the list is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(area.subWindowList().isEmpty()) << (ok ? "OK" : "Cancel");
    }
    EXPECT_EQ(Sqlite("SELECT BPM FROM Songs WHERE ItemNumber = 120"), QStringList{"90"});
}

// A new song saved by Apply or OK blanks the card for the next one while the station says so
// (OK then keeps the card open); Cancel on the blank card, or OK when the card does not blank,
// closes the card's frame with it.
TEST_F(SongCardWindowTest, ANewSongSavedInTheMainWindowLeavesNoFrameOnceClosed)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    struct Case {
        const char* what;
        int16_t clearAfterNew;
        // A pointer to the member that holds the button, so that one loop can press Apply or OK on
        // a card which does not exist yet when the table is written.
        QPushButton* frmSong::*save;
        bool thenCancel;
    };
    const Case cases[] = {
        {"Apply, then Cancel", 1, &frmSong::cmdApply, true},
        {"OK, blanking, then Cancel", 1, &frmSong::cmdOK, true},
        {"OK", 0, &frmSong::cmdOK, false},
    };
    // Each case takes the next free number, 300, 301 and 302, so the count at the end of a case
    // can find no row stored by another case.
    int number = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Db().ItemsClearAfterNew = c.clearAfterNew;
        auto* window = new frmSong;
        window->setWindowTitle(QStringLiteral("Untitled Song"));
        window->DisplayDetails(0);
        ASSERT_NE(Sonavel_FN::ShowChildWindow(window, &area), nullptr);
        QApplication::processEvents();
        Type(window->txtSongNumber, QString::number(number));
        Type(window->txtSongTitle, "New Song");
        Type(window->comboArtist[0], "New Artist");
        window->comboCategory->setCurrentIndex(1);
        Click(window->*c.save);
        QApplication::processEvents();
        if (c.thenCancel) {
            // The frame must still be there before the card is touched again, since the pointer is
            // valid just as long as the frame lives. The empty title then proves that the card
            // blanked itself after the save.
            ASSERT_EQ(area.subWindowList().size(), 1);
            EXPECT_TRUE(window->txtSongTitle->text().isEmpty());
            Click(window->cmdCancel);
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(area.subWindowList().isEmpty());
        // Exactly one row shows that the save took place and that the Cancel pressed on the
        // blanked card stored nothing further.
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT COUNT(*) FROM Songs WHERE ItemNumber = %1").arg(number)),
                  QStringList{"1"});
        ++number;
    }
}

TEST_F(SongCardWindowTest, TheCardsKeysRunItsCommands)
{
    Open(120);
    // Alt+C: the blank card.
    Key(card->txtSongTitle, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(card->txtSongTitle->text(), "");
    EXPECT_EQ(card->windowTitle(), "Untitled Song");
    // Alt+I with a number shows that song.
    Type(card->txtSongNumber, "121");
    Key(card->txtSongNumber, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(card->txtSongTitle->text(), "Red Sun");
    // Typing the number 121 counted as an edit of the blank card. Showing the song found by it
    // must leave the card unedited again.
    EXPECT_FALSE(card->IsEdited());
    // Alt+D while edited does nothing; unedited it asks and deletes.
    Type(card->txtBPM, "5");
    Key(card->txtBPM, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    // Showing the song afresh drops the typed digit's edit, without which Alt+D would be refused
    // again as it was just before.
    card->DisplayDetails(121);
    answerer.AnswerBoxesContaining("Are you sure you want to delete this song?", ui::vbYes);
    Key(card->txtBPM, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(answerer.BoxTexts().contains("Are you sure you want to delete this song?"));
    EXPECT_TRUE(Sqlite("SELECT ItemNumber FROM Songs WHERE ItemNumber = 121").isEmpty());
    // After the deletion the card is blank, so the user does not go on editing a song that is no
    // longer stored.
    EXPECT_EQ(card->txtSongNumber->text(), "");
    ASSERT_FALSE(history->Entries.empty());
    EXPECT_EQ(history->Entries.back().ActionCode, 33);
    // A key the cart players use goes no further.
    card->DisplayDetails(120);
    // The cart players are offered a key before the card acts on it. They claim C here, so Alt+C,
    // which blanked the card at the start of this test, must now leave "Blue Sky" standing. The 67
    // in the noted call is the code of the letter C.
    players->UsedKeys = {'C'};
    Key(card->txtBPM, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(card->txtSongTitle->text(), "Blue Sky");
    EXPECT_TRUE(players->Calls.contains("HandleCartPlayerKey 67 4 0"));
}

TEST_F(SongCardWindowTest, NewAndFindAskAboutAnEditedLoadedSong)
{
    Open(120);
    Type(card->txtBPM, "5");
    // The answers are used up in order: the first New is cancelled and keeps the song, the second
    // is answered No and blanks the card. The count of two boxes is checked again after each Find,
    // to show that searching from a card without a loaded song asks nothing.
    answerer.answers = {ui::vbCancel, ui::vbNo};
    Click(card->cmdClear);
    EXPECT_EQ(card->txtSongTitle->text(), "Blue Sky");
    Click(card->cmdClear);
    EXPECT_EQ(card->txtSongTitle->text(), "");
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    // On a blank card Find searches by what was typed: media item and track numbers, any media.
    Exec("UPDATE Songs SET MediaItemNumber = 14, MediaTrackNumber = 4 WHERE ItemNumber = 122");
    // A medium is chosen so that the two number boxes open for typing. The handler is not called
    // after the index goes back to 0, so the boxes stay open; they are disabled by hand after the
    // typing, which is the state the card has without a medium. Find must still use their numbers.
    card->comboMedia->setCurrentIndex(1);
    card->comboMedia_Click();
    card->comboMedia->setCurrentIndex(0); // the boxes keep their numbers while disabled
    Type(card->txtItemNumber, "14");
    Type(card->txtTrackNumber, "4");
    card->txtItemNumber->setEnabled(false);
    card->txtTrackNumber->setEnabled(false);
    Click(card->cmdFind);
    EXPECT_EQ(card->txtSongNumber->text(), "122");
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    // No match: nothing changes, nothing is said.
    card->DisplayDetails(0);
    Type(card->txtHDRef, "\"no such\"");
    Click(card->cmdFind);
    EXPECT_EQ(card->txtSongNumber->text(), "");
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
}

// A box of blanks counts as empty and gets 123, the number after the stored song 122. Any other
// text is left alone, even one that could not be the number of a new song, so the button never
// overwrites what the user typed.
TEST_F(SongCardWindowTest, SuggestNumberFillsOnlyAnEmptyBox)
{
    Open(0);
    Type(card->txtSongNumber, "  ");
    Click(card->cmdSuggestSongNumber);
    EXPECT_EQ(card->txtSongNumber->text(), "123");
    for (const char* kept : {"0", "abc", "-4"}) {
        card->txtSongNumber->setText(kept);
        Click(card->cmdSuggestSongNumber);
        EXPECT_EQ(card->txtSongNumber->text(), kept);
    }
}

namespace {

// A plain results list of song keys.
struct ResultsList {
    explicit ResultsList(std::initializer_list<int> numbers)
    {
        for (int n : numbers) {
            auto* row = new QStandardItem(QString::number(n));
            // The key stored under ResultsItemKeyRole says which song the row stands for; the
            // row's text merely shows the same number.
            row->setData(ResultsItemKey(false, n), ResultsItemKeyRole);
            model.appendRow(row);
        }
        view->setModel(&model);
    }
    void Select(int row)
    {
        // Sets the current index and selects the whole row in one step, as a click on the row
        // would.
        view->selectionModel()->setCurrentIndex(model.index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStandardItemModel model;
    // Declared after the model so that it is destroyed before it, because a Qt view does not own
    // the model it was given.
    std::unique_ptr<QTreeView> view = std::make_unique<QTreeView>();
};

} // namespace

// The card and the list move together: each step changes the list's current row and shows that
// row's song, and the buttons are enabled by what lies before and after that row.
TEST_F(SongCardWindowTest, PrevAndNextWalkTheResultsList)
{
    Exec("UPDATE Songs SET HDReference = '55' WHERE ItemNumber = 121");
    Open(0);
    ResultsList list{120, 121, 122};
    card->SetListItems(list.view.get());
    EXPECT_FALSE(card->cmdNextItem->isHidden());
    EXPECT_FALSE(card->cmdNextItem->isEnabled()); // nothing selected
    // The handler is called directly because the button is disabled while no row is current.
    // Without a current row, Next begins at the top of the list.
    card->cmdNextItem_Click();                    // the first row
    EXPECT_EQ(card->txtSongNumber->text(), "120");
    EXPECT_TRUE(card->cmdNextItem->isEnabled());
    EXPECT_FALSE(card->cmdPreviousItem->isEnabled());
    card->cmdNextItem_Click();
    EXPECT_EQ(card->txtSongNumber->text(), "121");
    EXPECT_TRUE(card->cmdPreviousItem->isEnabled());
    // A sounding cart is ejected and the next song's cart played.
    players->Sounding = {{55, 2}};
    players->Calls.clear();
    card->cmdNextItem_Click();
    EXPECT_EQ(card->txtSongNumber->text(), "122");
    EXPECT_FALSE(card->cmdNextItem->isEnabled());
    EXPECT_EQ(players->Calls, (QStringList{"FindPlayerPlayingCart 55 0", "EjectPlayer 2", "CueCartInFreePlayer 77 0"}));
    // Previous answered No on an edited card shows the blank card first: nothing ejected or played.
    players->Sounding = {{77, 3}};
    Type(card->txtBPM, "1");
    players->Calls.clear();
    answerer.answers = {ui::vbNo};
    card->cmdPreviousItem_Click();
    // The question is asked once and the answer No drops the edit, after which the step back to
    // song 121 goes ahead. Cart 77 still sounds in player 3, yet no player is called.
    EXPECT_EQ(card->txtSongNumber->text(), "121");
    EXPECT_TRUE(players->Calls.isEmpty());
    // Cancel keeps the card and the selection.
    Type(card->txtBPM, "2");
    answerer.answers = {ui::vbCancel};
    card->cmdNextItem_Click();
    EXPECT_EQ(card->txtSongNumber->text(), "121");
    // Row 1 is song 121, so the list still points at the song on the card. Had the row moved
    // before the question was answered, the list and the card would have drifted apart.
    EXPECT_EQ(list.view->currentIndex().row(), 1);
    // The list goes: Prev and Next hide.
    list.view.reset();
    EXPECT_TRUE(card->cmdNextItem->isHidden());
    EXPECT_TRUE(card->cmdPreviousItem->isHidden());
    // The card learns of the view's destruction and lets go of its pointer, so a later Prev or
    // Next cannot reach into a view that is gone.
    EXPECT_EQ(card->listItems(), nullptr);
}

// The single row is both the first and the last, so there is nowhere to go in either direction.
// The buttons are shown all the same, because showing them depends on having a list and enabling
// them on the position in it.
TEST_F(SongCardWindowTest, AListOfOneShowsBothButtonsDisabled)
{
    Open(0);
    ResultsList list{121};
    list.Select(0);
    card->SetListItems(list.view.get());
    EXPECT_FALSE(card->cmdNextItem->isHidden());
    EXPECT_FALSE(card->cmdNextItem->isEnabled());
    EXPECT_FALSE(card->cmdPreviousItem->isEnabled());
    card->SetListItems(nullptr);
    EXPECT_TRUE(card->cmdNextItem->isHidden());
}

// The lists are filled when a box is first dropped down, not when the card opens, and
// PickListReads counts how often the database was asked. Filling a list must not disturb the text
// already typed in the box.
TEST_F(SongCardWindowTest, PickListsAreFilledOnceFromTheirOwnField)
{
    Open(0);
    Type(card->comboComposer, "Sm");
    card->comboComposer->showPopup();
    card->comboComposer->hidePopup();
    EXPECT_EQ(text(card->comboComposer), "Sm");
    QStringList composers;
    for (int i = 0; i < card->comboComposer->count(); ++i)
        composers << card->comboComposer->itemText(i);
    // The names are sorted before the comparison so that the check does not depend on the order in
    // which they were read. Each composer appears once, and the typed "Sm" is not among them.
    composers.sort();
    EXPECT_EQ(composers, (QStringList{"Jones", "Smith"}));
    card->comboComposer->showPopup();
    card->comboComposer->hidePopup();
    EXPECT_EQ(card->PickListReads(), 1);
    // A field empty in every row gives an empty list, read again at the next drop-down.
    card->comboPromoter->showPopup();
    card->comboPromoter->hidePopup();
    card->comboPromoter->showPopup();
    card->comboPromoter->hidePopup();
    EXPECT_EQ(card->comboPromoter->count(), 0);
    // One read for the composers plus two for the promoters. An empty result is not remembered as
    // read, so the list can still pick up a first promoter stored in the meantime.
    EXPECT_EQ(card->PickListReads(), 3);
    // Leaving a pick-list box trims it and keeps its first 250 characters.
    card->comboPublisher->setEditText(QStringLiteral("  ") + QString(300, 'p'));
    card->comboPublisher->setFocus();
    card->txtBPM->setFocus();
    QApplication::processEvents();
    // The blanks are trimmed before the text is cut: two blanks and 300 letters leave 250 letters.
    // Cutting first would have left 248.
    EXPECT_EQ(text(card->comboPublisher), QString(250, 'p'));
}

// Dropping down the third box fills all three lists, and opening the first one later needs no
// further read. The names come in alphabetical order with "The Band" in the middle, and neither
// the texts in the boxes nor the edited state of the card may change by it.
TEST_F(SongCardWindowTest, TheThreeArtistListsShareOneListReadOnce)
{
    Open(120);
    card->comboArtist[2]->showPopup();
    card->comboArtist[2]->hidePopup();
    for (CardComboBox* box : card->comboArtist) {
        ASSERT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(0), "Abba");
        EXPECT_EQ(box->itemText(2), "Zed");
    }
    EXPECT_EQ(text(card->comboArtist[0]), "The Band");
    EXPECT_EQ(text(card->comboArtist[2]), "");
    EXPECT_FALSE(card->IsEdited());
    card->comboArtist[0]->showPopup();
    card->comboArtist[0]->hidePopup();
    EXPECT_EQ(card->ArtistListReads(), 1);
}

// The search is refused in two steps, first when there is neither a title nor an artist and then
// when the station has no search page. The browser stays unused until both are there.
TEST_F(SongCardWindowTest, TheWebSearchGoesToTheQuickBrowser)
{
    Open(0);
    Click(card->cmdWebSearch);
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"You must enter either the Song Title or the name of the Artist that performed this song "
                          "before you can search for the information"});
    Type(card->comboArtist[0], "Tom & Jerry");
    Click(card->cmdWebSearch);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "No web database search page is set for this station.");
    EXPECT_TRUE(browsed.isEmpty());
    Db().WebDatabaseSearchURL = "http://charts.test/search";
    Db().WebDatabasePostInfo = "artistcontent=<SV_ARTIST>&titlecontent=<SV_TITLE>";
    Click(card->cmdWebSearch);
    // The artist and title go into the marked places of the post text in encoded form, blanks as
    // "+" and "&" as "%26". Unencoded, the "&" in the artist's name would be taken for the start
    // of another field. The missing title leaves its field empty.
    EXPECT_EQ(browsed, (QStringList{"Search Web Database for Songs by Tom & Jerry", "http://charts.test/search",
                                    "artistcontent=Tom+%26+Jerry&titlecontent="}));
}

TEST_F(SongCardWindowTest, HourPatternsAreSavedAndLoadedThroughTheHotlistDialog)
{
    Open(120);
    // Hours 0 to 5 are barred on all seven days, which gives every day the same text of six blanks
    // followed by G to X.
    Drag(1, 0, 7, 5);
    // The dialog is modal, so the call that opens it does not return until it is closed. The work
    // inside it is therefore queued beforehand and runs in the dialog's own event loop. The name
    // is captured by value because the queued call runs after choose has returned.
    auto choose = [this](const QString& name) {
        QTimer::singleShot(0, card.get(), [name] {
            auto* dialog = qobject_cast<frmHotlist*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->txtHotlistName->setText(name);
            dialog->cmdOK_Click();
        });
    };
    choose("Late");
    card->cmdSaveHourRestrictions_Click();
    // Stored Null: every hour allowed, then the dragged block barred.
    const QString day = QString(6, ' ') + QStringLiteral("GHIJKLMNOPQRSTUVWX");
    // A pattern is one row of Settings: the key is "HR." with the name typed in the dialog, and
    // the value is the texts of the seven days strung together, 7 times 24 or 168 characters.
    const QStringList rows = Sqlite("SELECT Item || '=' || Value FROM Settings");
    EXPECT_TRUE(rows.contains("HR.Late=" + day.repeated(7)))
        << rows.join("\n").toStdString() << answerer.BoxTexts().join("\n").toStdString();
    // A stored pattern shorter than a week bars the hours it lacks.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('HR.Short', ?)", {QStringLiteral("ABC")});
    card->DisplayDetails(120);
    QTimer::singleShot(0, card.get(), [] {
        auto* dialog = qobject_cast<frmHotlist*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The pattern is looked up by its name because its place in the list depends on what else
        // is stored, here at least the "Late" saved above.
        for (int i = 0; i < dialog->listBox->count(); ++i)
            if (dialog->listBox->item(i)->text() == "Short")
                dialog->listBox->setCurrentRow(i);
        dialog->cmdOK_Click();
    });
    card->cmdLoadHourRestrictions_Click();
    EXPECT_TRUE(card->IsEdited());
    // The week is cut into pieces of 24 characters. The three letters of the stored text fall into
    // day 1, and day 2 begins beyond its end and so gets nothing but blanks.
    EXPECT_EQ(card->GetHourRestrictions(1), QStringLiteral("ABC") + QString(21, ' '));
    EXPECT_EQ(card->GetHourRestrictions(2), QString(24, ' '));
}

// No maker is registered for the new-collection dialog in this test, so the card has nothing to
// open. It must say so and leave itself unedited; the case with a maker is tested further down.
TEST_F(SongCardWindowTest, AddCollectionWithoutTheDialogSaysItIsNotAvailable)
{
    Open(120);
    Click(card->cmdAddCollection);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Creating a collection is not available."});
    EXPECT_FALSE(card->IsEdited());
}

// Both details buttons are enabled by any text in their box, so the check against the database
// comes with the click. The message shows the name without the blanks typed around it, as it was
// looked up.
TEST_F(SongCardWindowTest, DetailsOfAnArtistOrTitleNotStoredAreRefused)
{
    Open(0);
    Type(card->comboArtist[0], " Nobody ");
    Click(card->cmdArtistDetails);
    Type(card->txtSongTitle, "No Title");
    Click(card->cmdSongTitleDetails);
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"The Artist: 'Nobody' cannot be found", "The Song Title: 'No Title' cannot be found"}));
}

TEST_F(SongCardWindowTest, MediaChoosesTheAlbumAndTheItemBoxes)
{
    Open(120);
    card->tbsTab->setCurrentIndex(0);
    card->comboMedia->setCurrentIndex(3); // "Tape", media number 5
    card->comboMedia_Click();
    EXPECT_EQ(card->txtAlbumTitle->text(), "On Tape");
    EXPECT_TRUE(card->IsEdited());
    // The first entry stands for no medium, so the item box closes and the album title goes with
    // the medium it came from.
    card->comboMedia->setCurrentIndex(0);
    card->comboMedia_Click();
    EXPECT_FALSE(card->txtItemNumber->isEnabled());
    EXPECT_EQ(card->txtAlbumTitle->text(), "");
    // Unlocked, the album box stays unlocked for the next song.
    Click(card->cmdUnlockAlbumTitle);
    EXPECT_TRUE(card->txtAlbumTitle->isEnabled());
    EXPECT_TRUE(card->cmdUnlockAlbumTitle->isHidden());
    // The card has been edited by now, so a question about saving on the way to the next song
    // would be answered No.
    answerer.defaultAnswer = ui::vbNo;
    card->DisplayDetails(121);
    EXPECT_TRUE(card->txtAlbumTitle->isEnabled());
}

// The adapter holds two carts: 7 with audio and 8 with the same data but no length. The test then
// moves from one reference to another on the same card and watches how the times, the title and
// the buttons follow.
TEST_F(SongCardWindowTest, ACartsTimesShowInWholeSecondsAndItsButtonsPlayIt)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    adapter->HighestReference = 999;
    clsHardDiskItem item;
    item.ItemTitle = "Cart Title";
    item.AudioStart = 0;
    item.AudioEnd = 185.6F;
    item.TotalLength = 185.6F;
    item.IntroEnd = 12.5F;
    adapter->Items[7] = item;
    clsHardDiskItem silent = item;
    silent.TotalLength = 0;
    adapter->Items[8] = silent;
    // The playout system and its flags have to be in place before the card is opened, since the
    // card looks up its carts there and lays out the cart row by the flags.
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryAudioFlags = adapter->AudioFlags;
    Open(0);
    card->tbsTab->setCurrentIndex(1);
    Type(card->txtHDRef, "7");
    // The length of 185.6 seconds shows as 186, or 3 minutes 6 seconds, while the intro of 12.5
    // shows as 12. So the times are neither cut off nor always rounded up at the half. With a cart
    // found, its times are locked against typing.
    EXPECT_EQ(card->mskLength->text(), "00:03:06.00");
    EXPECT_EQ(card->mskIntroEnd->text(), "00:00:12.00");
    EXPECT_FALSE(card->mskLength->isEnabled());
    EXPECT_TRUE(card->cmdPlayCart->isEnabled());
    // The title box was empty, so the cart's own title was taken into it.
    EXPECT_EQ(card->txtSongTitle->text(), "Cart Title");
    players->Calls.clear();
    Click(card->cmdPlayCart);
    // Player 1 reports a length of 80 seconds, and both ending buttons start 10 seconds before the
    // end, hence the seek to 70. Each of them first asks whether the cart is playing already, then
    // looks for a player, cues the cart, seeks and plays. The seek has to come before the play, or
    // the start of the cart would be heard.
    players->Lengths = {{1, 80.0}};
    Click(card->cmdHearEnding);
    Click(card->cmdEndCharacteristic);
    EXPECT_EQ(players->Calls,
              (QStringList{"CueCartInFreePlayer 7 0", "FindPlayerPlayingCart 7 0", "FindPlayerInState 15 -1 -1 0",
                           "CueCart 1 7 0", "SeekCart 1 7 70 0", "PlayCart 1 7 0", "FindPlayerPlayingCart 7 0",
                           "FindPlayerInState 15 -1 -1 0", "CueCart 1 7 0", "SeekCart 1 7 70 0", "PlayCart 1 7 0"}));
    // A silent cart: Edit and Re-Read, no Play; a reference with no cart leaves the times editable.
    card->txtHDRef->setText("8");
    EXPECT_FALSE(card->cmdPlayCart->isEnabled());
    EXPECT_TRUE(card->cmdEditCart->isEnabled());
    EXPECT_TRUE(card->cmdReReadCartInfo->isEnabled());
    // Reference 500 lies below the adapter's highest, 999, but has no cart behind it. There is
    // then nothing to take the times from, so the user may type them.
    card->txtHDRef->setText("500");
    EXPECT_TRUE(card->mskLength->isEnabled());
    EXPECT_FALSE(card->cmdEditCart->isEnabled());
    // Closing ejects the player sounding the card's cart.
    card->txtHDRef->setText("7");
    // Cart 7 now sounds in player 4. The reference was set back to 7 just before, because the card
    // looks for the cart it shows at the moment it closes.
    players->Sounding = {{7, 4}};
    players->Calls.clear();
    answerer.defaultAnswer = ui::vbNo;
    card->close();
    EXPECT_TRUE(players->Calls.contains("EjectPlayer 4"));
    // The playout system is kept in the program's state and not in the card, so it is taken out
    // again at the end of the test.
    State().PrimaryPlayoutSystem.reset();
}

// Each page of the card at the size it asks for, as pictures for a person to look at; what each
// picture must show is checked: the card whole, every control of the page drawn whole inside it, and
// each page drawing something of its own.
TEST_F(SongCardWindowTest, PicturesOfTheCardsPages)
{
    // With all abilities switched on, the play, edit, browse and re-read buttons share the cart
    // row, so the page is tried at its fullest.
    State().PrimaryAudioFlags =
        afReadableAudio | afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference;
    Open(120);
    card->resize(card->sizeHint());
    // The comparison of the pages with each other further down says something only if there are at
    // least two of them.
    ASSERT_GE(card->tbsTab->count(), 2);
    QList<QImage> pagePictures;
    for (int page = 0; page < card->tbsTab->count(); ++page) {
        card->tbsTab->setCurrentIndex(page);
        QApplication::processEvents();
        testsupport::SaveWindowShot(*card, QStringLiteral("frmSong-%1").arg(page));
        const QImage picture = testsupport::WidgetImage(*card);
        const std::string name = card->tbsTab->tabText(page).toStdString();
        ASSERT_FALSE(picture.isNull()) << name;
        // The picture is measured in device pixels and the card in logical ones, so the card's
        // size is multiplied by the screen's pixel ratio before the two are compared.
        EXPECT_EQ(picture.size(), card->size() * card->devicePixelRatio()) << name;
        QWidget* shown = card->tbsTab->widget(page);
        ASSERT_TRUE(shown->isVisible()) << name;
        // Every control the page shows lies whole inside the page and the picture: none is cut
        // off or pushed out at the size the card asks for.
        const QRect pageArea(shown->mapTo(card.get(), QPoint(0, 0)), shown->size());
        int controls = 0;
        for (QWidget* control : shown->findChildren<QWidget*>()) {
            if (!control->isVisible() || control->isWindow())
                continue;
            // Frames, scroll areas and other containers are passed over; the check is about the
            // controls a user reads or operates.
            if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractButton*>(control) &&
                !qobject_cast<QComboBox*>(control) && !qobject_cast<QLabel*>(control))
                continue;
            ++controls;
            // Control and page are both converted to the card's coordinates, as the position a
            // control reports is relative to its own parent and could not be compared directly.
            const QRect area(control->mapTo(card.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(pageArea.contains(area))
                << name << ": " << control->objectName().toStdString() << " lies outside its page";
            EXPECT_TRUE(card->rect().contains(area))
                << name << ": " << control->objectName().toStdString() << " is cut off by the card's edge";
        }
        // Without this a page on which nothing was visible would pass, since the loop above would
        // have had nothing to check.
        EXPECT_GT(controls, 0) << name << ": the page shows no control";
        // The page's part of the picture holds a drawing, not one colour.
        const QImage drawn = picture.copy(
            QRect(pageArea.topLeft() * card->devicePixelRatio(), pageArea.size() * card->devicePixelRatio()));
        // Every pixel is compared with the top left one, and the search stops at the first that
        // differs. Reaching the end means the page came out as one flat area.
        bool oneColour = true;
        for (int y = 0; y < drawn.height() && oneColour; ++y)
            for (int x = 0; x < drawn.width() && oneColour; ++x)
                oneColour = drawn.pixel(x, y) == drawn.pixel(0, 0);
        EXPECT_FALSE(oneColour) << name << ": the page's picture is one colour";
        // The page is compared with all pages before it, which would reveal a tab that changes
        // without its new page being drawn.
        for (int other = 0; other < pagePictures.size(); ++other)
            EXPECT_NE(drawn, pagePictures[other]) << name << " draws what page " << other << " draws";
        pagePictures << drawn;
    }
}

namespace {

// History windows that note what they were asked to show.
class NotedHistoryWindow : public iItemHistoryWindow {
public:
    explicit NotedHistoryWindow(QStringList& shown) : m_shown(shown) { State().Windows.Add(this); }
    ~NotedHistoryWindow() override { State().Windows.Remove(this); }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override {}
    bool SelectedHistoryType(int32_t&) const override { return false; }
    QString ItemNumberText() const override { return QString(); }
    void DisplayHistory(int32_t type, int32_t itemNumber) override
    {
        m_shown << QStringLiteral("%1:%2").arg(type).arg(itemNumber);
    }

private:
    // Refers to the test's own list, which must therefore outlive the window. The test declares
    // the list before the vector that owns the windows, so the windows are destroyed first.
    QStringList& m_shown;
};

// The information browser as the card reaches it: one window, noting the nodes it was asked for.
class NotedBrowser : public QWidget, public iInformationBrowser {
public:
    void ShowBranch(const QString& key) override { Nodes << key; }
    void ShowBranchNode(const QString& branch, const QString& key) override { Nodes << branch + "/" + key; }
    QStringList Nodes;
};

} // namespace

TEST_F(SongCardWindowTest, TheHistoryButtonsOpenTheHistoriesOfTheSongItsStoredTitleAndItsArtists)
{
    QStringList shown;
    std::vector<std::unique_ptr<NotedHistoryWindow>> windows;
    State().Windows.MakeItemHistoryWindow = [&] {
        windows.push_back(std::make_unique<NotedHistoryWindow>(shown));
        // The card gets a plain pointer while the vector keeps the ownership, so the windows live
        // until the test ends.
        return windows.back().get();
    };
    Open(120);
    Click(card->cmdViewHistory);
    // The stored title counts, not the one typed since.
    card->txtSongTitle->setText("Retyped");
    // The handler is called directly because changing the title has made the card edited, which
    // disables the button.
    card->cmdSongTitleHistory_Click();
    card->comboArtist[1]->setEditText("Abba");
    card->comboArtist[2]->setEditText("Nobody");
    Click(card->cmdArtistHistory);
    // The requests come in the order of the clicks: song 120, title 1, then artists 1 and 2 for
    // "The Band" and "Abba". "Nobody" is not a stored artist and adds no request.
    EXPECT_EQ(shown, (QStringList{QString("%1:120").arg(ihtSong), QString("%1:1").arg(ihtSongTitle),
                                  QString("%1:1").arg(ihtArtist), QString("%1:2").arg(ihtArtist)}));
    // A number box of "12abc" reads as song 12; "abc" opens nothing.
    shown.clear();
    for (const char* typed : {"12abc", "abc"}) {
        card->txtSongNumber->setText(typed);
        card->cmdViewHistory_Click();
    }
    EXPECT_EQ(shown, QStringList{QString("%1:12").arg(ihtSong)});
}

TEST_F(SongCardWindowTest, ArtistAndTitleDetailsShowTheirNodeInTheOneInformationBrowser)
{
    NotedBrowser browser;
    QStringList opened;
    // Takes the place of the main window's service that opens a window by name. It shows the same
    // browser both times, so both nodes must arrive in this one object.
    MainWindow::Services().SingleWindow = [&](const QString& name) {
        opened << name;
        browser.show();
    };
    Open(120);
    Click(card->cmdArtistDetails);
    Click(card->cmdSongTitleDetails);
    EXPECT_EQ(opened, (QStringList{"frmSVInformationBrowser", "frmSVInformationBrowser"}));
    // A node's key is a letter for its kind followed by the stored number: "a1" for artist 1 and
    // "s1" for title 1, each under the branch of its kind.
    EXPECT_EQ(browser.Nodes, (QStringList{"ArtistNames/a1", "SongTitles/s1"}));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

// The adapter holds no carts at all, so the news that cart 123 has changed makes the card find it
// empty. What happens next depends on the answers and on whether the card is being edited.
TEST_F(SongCardWindowTest, AnEmptiedCartOffersToDeleteAnUneditedSong)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    adapter->HighestReference = 999;
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryAudioFlags = adapter->AudioFlags;
    Open(120); // cart 123 holds no audio
    answerer.answers = {ui::vbNo};
    card->HardDiskItemUpdated("123");
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"The H/Disk is empty, do you want to delete this Song?"});
    answerer.Forget();
    card->DisplayDetails(120); // the answer No read the reference again, which edits the card
    // The first Yes accepts the offer and the second confirms the deletion. A further question
    // falls back on the default answer, which is No.
    answerer.answers = {ui::vbYes, ui::vbYes};
    answerer.defaultAnswer = ui::vbNo; // the question about the audio item
    card->HardDiskItemUpdated("123");
    EXPECT_TRUE(answerer.BoxTexts().contains("Are you sure you want to delete this song?"));
    EXPECT_TRUE(Sqlite("SELECT ItemNumber FROM Songs WHERE ItemNumber = 120").isEmpty());
    // An edited card only reads its reference again.
    card->DisplayDetails(121);
    Type(card->txtBPM, "4");
    answerer.Forget();
    card->HardDiskItemUpdated("123");
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    State().PrimaryPlayoutSystem.reset();
}

namespace {

// The new-collection dialog as the card reaches it through its maker: it makes a collection of the
// category chosen in it, or none.
class MadeCollectionDialog : public QWidget, public iNewCollectionDialog {
public:
    MadeCollectionDialog(std::function<int32_t(int32_t)> make, QStringList& notes)
        : m_make(std::move(make)), m_notes(notes)
    {
    }
    void SetIsLink(bool link) override
    {
        m_link = link;
        m_notes << QStringLiteral("IsLink %1").arg(link);
    }
    bool IsLink() const override { return m_link; }
    void ChooseCategory(int32_t category) override
    {
        m_category = category;
        m_notes << QStringLiteral("Category %1").arg(category);
    }
    int32_t RunModal() override { return m_make(m_category); }

private:
    std::function<int32_t(int32_t)> m_make;
    QStringList& m_notes;
    bool m_link = true;
    int32_t m_category = 0;
};

} // namespace

TEST_F(SongCardWindowTest, AddCollectionChoosesTheNewCollectionOfTheCardsCategory)
{
    QStringList notes;
    // Captured by reference in the maker below, so changing it between the two clicks turns a
    // cancelled dialog into one that makes collection 7.
    int32_t made = 0;
    MainWindow::Services().WindowMakers["frmNewCollection"] = [&] {
        return static_cast<QWidget*>(new MadeCollectionDialog(
            [&](int32_t category) {
                if (made == 0)
                    return 0; // cancelled
                Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category) VALUES (?, ?, ?)",
                     {made, QStringLiteral("Summer"), category});
                return made;
            },
            notes));
    };
    Open(120);
    Click(card->cmdAddCollection);
    // The dialog is told that it is no link and gets the category of song 120 before it runs.
    // Since it was cancelled, the card must stay unedited.
    EXPECT_EQ(notes, (QStringList{"IsLink 0", "Category 1"}));
    EXPECT_FALSE(card->IsEdited());
    made = 7;
    Click(card->cmdAddCollection);
    // The new collection was written to the database while the dialog ran, so the card has to read
    // its list again before it can choose "Summer". The entry carries the collection's number, 7,
    // as its data.
    EXPECT_EQ(text(card->comboCollection), "Summer");
    EXPECT_EQ(card->comboCollection->currentData().toInt(), 7);
    EXPECT_TRUE(card->IsEdited());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(SongCardWindowTest, MoreArtistsEditsTheOtherArtistsInALargerBoxAsItIsTyped)
{
    Open(120);
    card->txtOtherArtists->setPlainText("Guest");
    // Setting the text has marked the card as edited. The mark is taken back so that the check at
    // the end can be met only by what was typed in the dialog.
    card->Beenedited(false);
    QString during;
    const QObject context; // should no dialog come, the waiting call is dropped with the locals it uses
    QTimer::singleShot(0, &context, [&] {
        auto* entry = qobject_cast<frmTextEntry*>(QApplication::activeModalWidget());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->windowTitle(), "More Artists..");
        entry->txtText->moveCursor(QTextCursor::End);
        QTest::keyClicks(entry->txtText, " and Friends");
        // Read while the dialog is still open, which shows that each keystroke reaches the card at
        // once and not just when the dialog closes.
        during = card->txtOtherArtists->toPlainText();
        QTest::keyClick(entry->txtText, Qt::Key_Return, Qt::ControlModifier);
    });
    Click(card->cmdMoreArtists);
    EXPECT_EQ(during, "Guest and Friends");
    EXPECT_EQ(card->txtOtherArtists->toPlainText(), "Guest and Friends");
    EXPECT_TRUE(card->IsEdited());
}

// The number has 11 digits and lies beyond 2147483647, the largest that 32 bits with a sign can
// hold. Find must refuse it with a message; a number cut down to 32 bits could have brought up
// some other song.
TEST_F(SongCardWindowTest, FindRefusesANumberBeyond32Bits)
{
    Open(0);
    Type(card->txtSongNumber, "99999999999");
    Click(card->cmdFind);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"The Song No is too large."});
    EXPECT_EQ(card->txtSongTitle->text(), "");
}
