// The mass link changer: its load, greying, the Category and Collection rule and its reset, the
// cart row through the test adapter and the recording cart players, and the mass change of many
// links read back with sqlite3 (the fields, the collections and the deck rows), with a refused
// link, a stopped run and the run flag.

#include "MassChangerTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/frmTextEntry.h"
#include "app/database/RandomGenerator.h"
#include "app/library/CardWindow.h"
#include "app/library/MassChangeCart.h"
#include "app/library/frmHotlist.h"
#include "app/library/frmMassLinkChanger.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using masschangertest::MassLinkTest;

// ---- Loading ------------------------------------------------------------------------------------

TEST_F(MassLinkTest, LoadFillsTheListsAndGreysEveryField)
{
    // The order matters to the tests below, which choose an end type by index: 2 is "Fades" and 4
    // is "SlowFade".
    EXPECT_EQ(Texts(window->comboEndType), (QStringList{" ", "Ends", "Fades", "Sustain", "SlowFade"}));
    ASSERT_EQ(window->listSongFollow->count(), 2);
    EXPECT_EQ(window->listSongFollow->item(1)->text(), QStringLiteral("Current"));
    // The entry carries the category's number, 3, although it stands second in the list. The
    // follow field is written by that number, as the case "follow current" shows.
    EXPECT_EQ(window->listSongFollow->item(1)->data(Qt::UserRole).toInt(), 3);
    EXPECT_TRUE(window->chkSongFollow->text().endsWith(QStringLiteral("'ticked' Category:")));
    EXPECT_EQ(window->chkCharacteristic[0]->text(), QStringLiteral("Tempo"));
    EXPECT_TRUE(window->chkCharacteristic[1]->isHidden());
    // The index chosen is itself the digit that is stored, so the number of entries limits what a
    // characteristic can hold: seven entries give 0 to 6.
    EXPECT_EQ(window->comboCharacteristic[0]->count(), 7);

    EXPECT_FALSE(window->cmdReset->isEnabled());
    EXPECT_EQ(window->mskLength->text(), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(window->tbsTab->count(), 5);
    // The controls for styles and separation exist in this window too but have no use for links,
    // so they must be hidden and not merely grey.
    EXPECT_TRUE(window->fraStyles->isHidden());
    EXPECT_TRUE(window->chkSeparationOverride->isHidden());
}

TEST_F(MassLinkTest, EveryTabAsItsUserSeesIt)
{
    // The playout system is set up before Reload, here and in the tests below, because the window
    // arranges itself by the flags and settings it finds while loading.
    UsePlayout();
    Reload();
    window->show();
    window->chkCategory->setChecked(true);
    for (int tab = 0; tab < window->tbsTab->count(); ++tab) {
        window->tbsTab->setCurrentIndex(tab);
        testsupport::SaveWindowShot(*window, QStringLiteral("frmMassLinkChanger-%1").arg(tab));
        // Nothing of a tab lies outside the window.
        for (QWidget* w : window->tbsTab->widget(tab)->findChildren<QWidget*>()) {
            // Hidden controls are passed over, as their place is not seen by the user. For the
            // others, mapTo turns the position within the parent into one within the window before
            // the two rectangles are compared.
            if (w->isVisible()) {
                EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString();
            }
        }
    }
}

TEST_F(MassLinkTest, SettingsAndPlayoutFlagsArrangeTheWindow)
{
    // No playout system: the program's word, the buttons hidden, the labels shown.
    EXPECT_EQ(window->chkHDReference->text(), QStringLiteral("H/Disk"));
    EXPECT_TRUE(window->cmdBrowse->isHidden());
    EXPECT_TRUE(window->cmdPlayCart->isHidden());
    EXPECT_FALSE(window->lblStartParam->isHidden());

    // All settings are changed before a single Reload, so the checks after it cover their combined
    // effect on one window.
    UsePlayout();
    State().HardDiskItemWord = QStringLiteral("Cart");
    Db().LinksUseFollowSongType = 1;
    Db().DBOnlyAllowHardDiskItems = 1;
    Db().UseSingleCharacteristics = 1;
    Reload();
    EXPECT_EQ(window->chkHDReference->text(), QStringLiteral("Cart"));
    EXPECT_FALSE(window->cmdBrowse->isHidden());
    EXPECT_FALSE(window->cmdPlayCart->isHidden());
    EXPECT_TRUE(window->lblStartParam->isHidden());
    EXPECT_TRUE(window->picMIT->isHidden());
    EXPECT_TRUE(window->chkSongFollow->text().endsWith(QStringLiteral("'ticked' Type:")));
    // With LinksUseFollowSongType set, the follow list offers song types in place of categories:
    // one entry, "Ballad", where two categories stood before, and the caption ends in "Type:" to
    // match.
    ASSERT_EQ(window->listSongFollow->count(), 1);
    EXPECT_EQ(window->listSongFollow->item(0)->text(), QStringLiteral("Ballad"));
    EXPECT_EQ(window->cmdStartCharacteristic->text(), QStringLiteral("&Characteristics"));
    EXPECT_TRUE(window->comboCharacteristic[5]->isHidden());
    // Puts back the word the test found at its start, since State() is not part of the window and
    // a Reload would not undo the change.
    State().HardDiskItemWord = QStringLiteral("H/Disk");
}

// ---- Change boxes ---------------------------------------------------------------------------------

TEST_F(MassLinkTest, MediaOpensTheItemAndTrackBoxes)
{
    window->chkMedia->setChecked(true);
    // The tick alone is not enough: the first media entry is "<Not Used>", and a medium that is
    // not used can have no item or track number.
    EXPECT_FALSE(window->chkItemNumber->isEnabled());
    window->comboMedia->setCurrentIndex(1);
    EXPECT_TRUE(window->chkItemNumber->isEnabled());
    EXPECT_TRUE(window->chkTrackNumber->isEnabled());
    window->chkItemNumber->setChecked(true);
    // The number boxes hang on the medium chosen in the list, not on the Media tick, so an item
    // number can be changed for links whose medium stays as it is.
    window->chkMedia->setChecked(false);
    EXPECT_TRUE(window->chkItemNumber->isEnabled());
    // Going back to "<Not Used>" both greys the box and takes its tick away, so no item number is
    // written for a medium that is not there.
    window->comboMedia->setCurrentIndex(0);
    EXPECT_FALSE(window->chkItemNumber->isEnabled());
    EXPECT_FALSE(window->chkItemNumber->isChecked());
}

TEST_F(MassLinkTest, KeysAndFilters)
{
    // The window is shown because the keys below are sent to a control that has to take the focus.
    window->show();
    window->chkMedia->setChecked(true);
    // Opens the item number box; without a medium it could not be ticked.
    window->comboMedia->setCurrentIndex(1);
    window->chkItemNumber->setChecked(true);
    window->txtItemNumber->setFocus();
    // The characters are sent as key presses, since the filter works on typing. Of "1-2.a 3" only
    // the digits get through, which leaves 123.
    QTest::keyClicks(window->txtItemNumber, QStringLiteral("1-2.a 3"));
    EXPECT_EQ(window->txtItemNumber->text(), QStringLiteral("123"));
    // A key a cart player uses goes no further.
    players->UsedKeys = {116};
    window->txtItemNumber->setFocus();
    // F5 reaches the cart players as the key code 116, the one they were told above to use up.
    QTest::keyClick(window->txtItemNumber, Qt::Key_F5);
    // Looks for the call among all those recorded, because other keys and window events may have
    // been passed to the players as well.
    EXPECT_TRUE(players->Calls.join(u' ').contains(QStringLiteral("HandleCartPlayerKey 116")))
        << players->Calls.join(u' ').toStdString();
}

TEST_F(MassLinkTest, CtrlEnterRunsOkAndCancelWritesNothing)
{
    Select({1});
    window->show();
    window->chkThrow->setChecked(true);
    window->txtThrow->setText(QStringLiteral("9"));
    // Greys OK although a box is ticked, to show that Ctrl+Enter starts the run without an enabled
    // button.
    window->Beenedited(false);
    ASSERT_FALSE(window->cmdOK->isEnabled());
    // Answering No ends the run at its question, so the window has to stay open afterwards.
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbNo);
    QTest::keyClick(window->txtThrow, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{QStringLiteral("Are you sure you want to Mass Change all the selected Links?")}));
    EXPECT_TRUE(window->isVisible());
    // Ctrl+F4 in a field acts as Cancel: the window closes with Rejected, and the throw of 9 never
    // reaches the database.
    QTest::keyClick(window->txtThrow, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(Column(1, QStringLiteral("Throw")), QStringLiteral("100"));
}

TEST_F(MassLinkTest, MoreEditsTheLocationsAndTheHourButtonsSetThePattern)
{
    window->chkOtherLocations->setChecked(true);
    window->txtOtherLocations->setPlainText(QStringLiteral("shelf"));
    QString caption;
    // The click does not return until the dialog is closed, so the dialog has to be worked from
    // the second function while the first one is still waiting.
    testsupport::WithModal([&] { window->cmdMoreLocations->click(); },
                           [&caption](QWidget* dialog) {
                               auto* entry = qobject_cast<frmTextEntry*>(dialog);
                               // An ASSERT inside the lambda leaves only the lambda. The caption
                               // then stays empty, and the check after the dialog fails too.
                               ASSERT_NE(entry, nullptr);
                               caption = entry->windowTitle();
                               entry->txtText->setPlainText(QStringLiteral("shelf and archive"));
                               // Closing the dialog is enough to hand the edited text back to the
                               // window; no OK is pressed.
                               entry->close();
                           });
    EXPECT_EQ(caption, QStringLiteral("More Locations.."));
    EXPECT_EQ(window->txtOtherLocations->toPlainText(), QStringLiteral("shelf and archive"));

    window->chkHourRestrictions->setChecked(true);
    window->lblHourRestrictionsTitle->setText(QStringLiteral("Mornings"));
    // Closing the pattern dialog without a choice must leave the name already shown.
    testsupport::WithModal([&] { window->cmdLoadHourRestrictions->click(); }, [](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(window->lblHourRestrictionsTitle->text(), QStringLiteral("Mornings"));
    // Clearing empties the name, and an empty name stands for every hour when the change is
    // written.
    window->cmdClearHourRestrictions->click();
    EXPECT_EQ(window->lblHourRestrictionsTitle->text(), QString());
}

TEST_F(MassLinkTest, ANumericReferenceTakesOnlyDigits)
{
    // The same keys are typed under both sets of flags. With afNumericReference "1a-2" becomes 12;
    // without it the text is taken as typed, because references may then hold letters.
    for (const int32_t flags : {int32_t(afReadableAudio | afNumericReference), int32_t(afReadableAudio)}) {
        UsePlayout(flags);
        Reload();
        window->show();
        window->chkHDReference->setChecked(true);
        QTest::keyClicks(window->txtHDRef, QStringLiteral("1a-2"));
        EXPECT_EQ(window->txtHDRef->text(), flags & afNumericReference ? QStringLiteral("12") : QStringLiteral("1a-2"));
    }
}

TEST_F(MassLinkTest, ADatabaseFailureWhileLoadingIsReportedOnceAndTheWindowOpens)
{
    // Makes one of the loading queries fail while the rest of the database remains usable.
    Exec("DROP TABLE Media");
    // Forgets earlier texts, so that the count below covers the reload alone.
    answerer.Forget();
    Reload();
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("There was a problem loading the Mass Link Changer")));
    // The pointer has to be back to normal after the failure too, or the window would look busy
    // although loading has ended.
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    // The fixed first entry does not come from the Media table, so it is there even when the table
    // cannot be read.
    EXPECT_EQ(window->comboMedia->itemText(0), QStringLiteral("<Not Used>"));
    // The change boxes still work after the failed load: a tick opens its control and OK.
    window->chkLinkTitle->setChecked(true);
    EXPECT_TRUE(window->txtLinkTitle->isEnabled());
    EXPECT_TRUE(window->cmdOK->isEnabled());
}

// ---- The cart row ---------------------------------------------------------------------------------

TEST_F(MassLinkTest, ReferenceShowsTheCartAndFillsTheEmptyDescriptions)
{
    // The adapter is kept because a later step tells it which references fail to read.
    auto adapter = UsePlayout();
    Reload();
    // Put in before the reference, so the cart's own text must not replace it. The fields still
    // empty at that moment are the ones the reading fills.
    window->txtOtherInformation->setPlainText(QStringLiteral("typed first"));
    window->txtHDRef->setText(QStringLiteral("5"));
    // The cart's times are shown in hours, minutes, seconds and hundredths: 90.5 seconds read as
    // 00:01:30.50.
    EXPECT_EQ(window->mskLength->text(), QStringLiteral("00:01:30.50"));
    EXPECT_EQ(window->mskIntroStart->text(), QStringLiteral("00:00:00.00")); // a negative marker
    EXPECT_EQ(window->mskIntroEnd->text(), QStringLiteral("00:00:04.50"));
    // While a cart with a length is shown, its times come from the playout system and cannot be
    // typed.
    EXPECT_FALSE(window->mskLength->isEnabled());
    EXPECT_TRUE(window->cmdPlayCart->isEnabled());
    EXPECT_TRUE(window->cmdStartCharacteristic->isEnabled());
    EXPECT_EQ(window->txtLinkTitle->text(), QStringLiteral("Cart Title"));
    EXPECT_EQ(window->txtOtherInformation->toPlainText(), QStringLiteral("typed first"));
    EXPECT_EQ(window->txtWebNotes->toPlainText(), QStringLiteral("cart web"));
    EXPECT_EQ(window->rtfNotes->Text().trimmed(), QStringLiteral("cart notes"));
    EXPECT_EQ(window->comboEndType->currentText(), QStringLiteral("SlowFade"));
    // The copyright setting is off: the copyright boxes stay empty.
    EXPECT_EQ(window->txtMusicTitle->text(), QString());
    // The flag is on although Other Information was typed by the user. In the last part of this
    // test a typed title keeps it off, even though Other Information is filled from the cart
    // there.
    EXPECT_TRUE(window->Cart().DescriptionsFlag());
    EXPECT_TRUE(window->cmdOK->isEnabled());

    // Cart 8 holds no audio length: Play stays off; the fields the reading filled are read again,
    // the web notes the user typed stay.
    window->txtWebNotes->setPlainText(QStringLiteral("my notes"));
    window->txtHDRef->setText(QStringLiteral("8"));
    EXPECT_FALSE(window->cmdPlayCart->isEnabled());
    // The title was filled by the first reading and not typed, so the next cart may replace it.
    EXPECT_EQ(window->txtLinkTitle->text(), QStringLiteral("Eight"));
    EXPECT_EQ(window->txtWebNotes->toPlainText(), QStringLiteral("my notes"));
    EXPECT_EQ(window->comboEndType->currentText(), QStringLiteral("Sustain"));

    // A reference that names nothing, and one whose reading fails: the filled fields emptied, the
    // time boxes open, no message.
    for (const QString& reference : {QStringLiteral("77"), QStringLiteral("9")}) {
        // Reference 77 has no cart, and 9 is made to fail. The window treats both in the same way.
        adapter->FailingReads = {9};
        // Cart 5 is read again in each round, so there are filled fields for the next reference to
        // empty.
        window->txtHDRef->setText(QStringLiteral("5"));
        window->txtHDRef->setText(reference);
        EXPECT_EQ(window->txtLinkTitle->text(), QString()) << reference.toStdString();
        EXPECT_EQ(window->rtfNotes->Text().trimmed(), QString());
        // Without a cart to supply the times, the user has to be able to type them again.
        EXPECT_TRUE(window->mskLength->isEnabled());
        EXPECT_FALSE(window->cmdPlayCart->isEnabled());
        EXPECT_EQ(window->txtWebNotes->toPlainText(), QStringLiteral("my notes"));
    }
    // Covers all the readings so far, the failed one included.
    EXPECT_EQ(answerer.BoxTexts().size(), 0);

    // A title typed before the reference stays, and the flag stays off.
    window->ClearForm();
    // ClearForm has made the fields empty again, so this title is typed into a fresh form before
    // any cart is read.
    window->txtLinkTitle->setText(QStringLiteral("Mine"));
    window->txtHDRef->setText(QStringLiteral("5"));
    EXPECT_EQ(window->txtLinkTitle->text(), QStringLiteral("Mine"));
    EXPECT_FALSE(window->Cart().DescriptionsFlag());
    EXPECT_EQ(window->txtOtherInformation->toPlainText(), QStringLiteral("cart info"));
}

TEST_F(MassLinkTest, CopyrightFromThePlayoutSystemWhenTheStationSaysSo)
{
    UsePlayout();
    Db().ItemsUsePlayoutSystemCopyright = 1;
    Reload();
    window->txtPerformer->setText(QStringLiteral("Own"));
    window->txtHDRef->setText(QStringLiteral("5"));
    EXPECT_EQ(window->txtMusicTitle->text(), QStringLiteral("C Music"));
    EXPECT_EQ(window->txtPerformer->text(), QStringLiteral("Own"));
}

TEST_F(MassLinkTest, PlayStartAndEndGoToTheCartPlayers)
{
    UsePlayout();
    Reload();
    window->txtHDRef->setText(QStringLiteral("5"));
    // Gives player 1 a length of 240, from which the End button works out its place: 30 before the
    // end, 240 - 30 = 210.
    players->Lengths[1] = 240;
    // Choosing the reference may itself have called the players, so the list is emptied before
    // each button and holds that button's calls alone.
    players->Calls.clear();
    window->cmdPlayCart->click();
    EXPECT_EQ(players->Calls, (QStringList{"CueCartInFreePlayer 5 0"}));
    players->Calls.clear();
    window->cmdStartCharacteristic->click();
    // Nothing plays the cart yet, so Start looks for a free player, cues the cart there, moves to
    // 30 and only then plays. The order of the calls is compared as well, since seeking has to
    // follow the cueing.
    EXPECT_EQ(players->Calls, (QStringList{"FindPlayerPlayingCart 5 0", "FindPlayerInState 15 -1 -1 0", "CueCart 1 5 0",
                                           "SeekCart 1 5 30 0", "PlayCart 1 5 0"}));
    players->Calls.clear();
    // Marks cart 5 as sounding in player 1. End then finds that player and only seeks in it, with
    // no second cue and no new start.
    players->Sounding[5] = 1;
    window->cmdEndCharacteristic->click();
    EXPECT_EQ(players->Calls, (QStringList{"FindPlayerPlayingCart 5 0", "SeekCart 1 5 210 0"}));
}

TEST_F(MassLinkTest, BrowseTakesTheChosenReference)
{
    UsePlayout();
    Reload();
    QStringList asked;
    QString answer = QStringLiteral("5");
    // Stands in for the window that picks an audio item. Both locals are captured by reference, so
    // the answer can be changed between two clicks, and the function must not be called once the
    // test has ended.
    MainWindow::Services().PickAudioItem = [&](QWidget*, const QString& reference) {
        asked << reference;
        return answer;
    };
    window->chkHDReference->setChecked(true);
    window->txtHDRef->setText(QStringLiteral("8"));
    window->cmdBrowse->click();
    // The picker is given the reference now in the box, so that it can open at that item.
    EXPECT_EQ(asked, (QStringList{"8"}));
    EXPECT_EQ(window->txtHDRef->text(), QStringLiteral("5"));
    EXPECT_EQ(window->txtLinkTitle->text(), QStringLiteral("Cart Title"));
    // An empty answer means nothing was chosen, and the reference in the box must then stay.
    answer.clear();
    window->cmdBrowse->click();
    EXPECT_EQ(window->txtHDRef->text(), QStringLiteral("5"));
}

TEST_F(MassLinkTest, CartDetailsAreWrittenOnceAfterTheRunAndARefusalIsListed)
{
    auto adapter = UsePlayout();
    Db().ItemsUpdatePlayoutOnSave = 1;
    Db().ItemsUsePlayoutSystemCopyright = 1;
    Reload();
    Select({1, 2});
    // Reads cart 5 into the window. The edits below are what the saved cart should differ in.
    window->txtHDRef->setText(QStringLiteral("5"));
    window->comboEndType->setCurrentIndex(2);
    // The blanks around the text are there to be removed: the cart is expected to hold "Label".
    window->txtRecordLabel->setText(QStringLiteral("  Label  "));
    // Emptying a field the cart had filled is a change too, and the cart's web notes are expected
    // to be empty after the run.
    window->txtWebNotes->clear();
    window->chkThrow->setChecked(true);
    window->txtThrow->setText(QStringLiteral("50"));
    adapter->Calls.clear();
    EXPECT_TRUE(Change());
    // Two links are changed but the cart is saved once, as the cart belongs to the window and not
    // to the single link.
    EXPECT_EQ(adapter->SaveOptions, (QStringList{"5 full=1 override=0 chunk=1"}));
    const clsHardDiskItem& saved = adapter->Items.at(5);
    EXPECT_EQ(saved.EndType, cheFades);
    EXPECT_EQ(saved.CopyrightRecordLabel, QStringLiteral("Label"));
    EXPECT_EQ(saved.WebNotes, QString());
    // The notes and the title were not touched, so they have to come back from the save exactly as
    // they were read.
    EXPECT_EQ(saved.NotesRTF, QStringLiteral("{\\rtf1 cart notes}"));
    EXPECT_EQ(saved.ItemTitle, QStringLiteral("Cart Title"));

    // A refused save comes back as a text; nothing is stored.
    adapter->RefusedSaves = {5};
    window->comboEndType->setCurrentIndex(1);
    // Called directly, outside a run, to see the text it returns; an empty text means there is
    // nothing to report.
    const QString refusal = window->SetCartDetails();
    EXPECT_TRUE(refusal.contains(QStringLiteral("answered 5"))) << refusal.toStdString();
    // Index 1 was chosen in the window, yet the stored cart still has the end type of the earlier
    // save.
    EXPECT_EQ(adapter->Items.at(5).EndType, cheFades);

    // In a run the refusal is listed once with the run's other problems.
    window->chkThrow->setChecked(true);
    window->txtThrow->setText(QStringLiteral("60"));
    bool changed = false;
    const QString problems = ChangeShowingProblems(changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(problems.contains(QStringLiteral("answered 5"))) << problems.toStdString();
    // The refusal concerns the cart only: the run counts as a change, and the links keep their new
    // throw.
    EXPECT_EQ(Column(2, QStringLiteral("Throw")), QStringLiteral("60"));

    // Without the station's setting nothing is written.
    Db().ItemsUpdatePlayoutOnSave = 0;
    // Emptied so that the check below can tell a skipped save from the earlier ones.
    adapter->SaveOptions.clear();
    EXPECT_EQ(window->SetCartDetails(), QString());
    EXPECT_TRUE(adapter->SaveOptions.isEmpty());
}

// ---- The mass change ---------------------------------------------------------------------------------

struct FieldCase {
    const char* name;
    // Ticks and fills the window as a user would. It is run on a freshly loaded window each time,
    // so one case cannot lean on the settings of another.
    std::function<void(frmMassLinkChanger&)> set;
    // Any SQL expression over a row of Links, not just a column name. This lets a case join two
    // columns, or put brackets round a text whose blanks matter.
    const char* column;
    const char* expected; // as sqlite3 prints it
};

TEST_F(MassLinkTest, EachTickedFieldIsWrittenIntoEverySelectedLink)
{
    // A pattern is one text for the whole week, 24 letters for each of 7 days, 168 in all. The day
    // columns take their own 24 letters from it, so with seven equal days the third column must
    // hold the pattern once.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('HR.Mornings', ?)",
         {QStringLiteral("ABCDEF000000000000000000").repeated(7)});
    const QString rtf = QStringLiteral("{\\rtf1 bold}");
    const std::vector<FieldCase> cases{
        {"title as typed",
         [](frmMassLinkChanger& w) {
             // The quotes and the percent sign must survive the way into the SQL statement, and
             // the outer blanks are kept as well.
             w.chkLinkTitle->setChecked(true);
             w.txtLinkTitle->setText(QStringLiteral("  It's 100% \"on\"  "));
         },
         "ItemTitle", "  It's 100% \"on\"  "},
        {"other information",
         [](frmMassLinkChanger& w) {
             w.chkOther->setChecked(true);
             w.txtOtherInformation->setPlainText(QStringLiteral("a*b"));
         },
         "OtherInformation", "a*b"},
        {"sweeper unticked", [](frmMassLinkChanger& w) { w.chkChangeSweeper->setChecked(true); }, "IsSweeper", "0"},
        {"sweeper ticked",
         [](frmMassLinkChanger& w) {
             // The first box says that the sweeper mark is to be changed, the second gives the new
             // value. With the first alone, as in the case before, the mark is cleared.
             w.chkChangeSweeper->setChecked(true);
             w.chkSweeper->setChecked(true);
         },
         "IsSweeper <> 0", "1"},
        {"follow nothing", [](frmMassLinkChanger& w) { w.chkSongFollow->setChecked(true); },
         "'[' || FollowSongTypes || ']'", "[                                ]"},
        {"follow current",
         [](frmMassLinkChanger& w) {
             w.chkSongFollow->setChecked(true);
             // Ticks the entry with category number 3, so the Y goes to the third place of the
             // text and the other places stay blank.
             w.listSongFollow->item(1)->setCheckState(Qt::Checked);
         },
         "'[' || FollowSongTypes || ']'", "[  Y                             ]"},
        {"end type slow fade",
         [](frmMassLinkChanger& w) {
             w.chkEndingType->setChecked(true);
             // The number stored is not the index: index 4 is written as 8, and index 3 in the
             // next case as 4.
             w.comboEndType->setCurrentIndex(4);
         },
         "EndingType", "8"},
        {"end type sustain",
         [](frmMassLinkChanger& w) {
             w.chkEndingType->setChecked(true);
             w.comboEndType->setCurrentIndex(3);
         },
         "EndingType", "4"},
        {"throw",
         [](frmMassLinkChanger& w) {
             w.chkThrow->setChecked(true);
             w.txtThrow->setText(QStringLiteral("42"));
         },
         "Throw", "42"},
        {"every hour", [](frmMassLinkChanger& w) { w.chkHourRestrictions->setChecked(true); }, "HourRestrictions7",
         "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"a saved pattern",
         [](frmMassLinkChanger& w) {
             w.chkHourRestrictions->setChecked(true);
             // The label's text is the name under which the pattern is looked up. The case before
             // leaves it empty and gets all 24 hours, A to X.
             w.lblHourRestrictionsTitle->setText(QStringLiteral("Mornings"));
         },
         "HourRestrictions3", "ABCDEF000000000000000000"},
        {"characteristic 3 and 5",
         [](frmMassLinkChanger& w) {
             w.chkCharacteristic[0]->setChecked(true);
             // The two combo boxes, 0 and 5, give the two digits of one column: index 3 and index
             // 5 are stored together as 35.
             w.comboCharacteristic[0]->setCurrentIndex(3);
             w.comboCharacteristic[5]->setCurrentIndex(5);
         },
         "Characteristic1", "35"},
        {"type and gender",
         [](frmMassLinkChanger& w) {
             w.chkType->setChecked(true);
             w.ComboType->setCurrentIndex(1);
             w.chkGender->setChecked(true);
             w.comboGender->setCurrentIndex(2);
         },
         "Type || '/' || Gender", "1/2"},
        {"media and item number",
         [](frmMassLinkChanger& w) {
             w.chkMedia->setChecked(true);
             // Index 2 is "Vinyl", written as its media number 4. The track number was not ticked,
             // so its column is still null, which the expression prints as n.
             w.comboMedia->setCurrentIndex(2);
             w.chkItemNumber->setChecked(true);
             w.txtItemNumber->setText(QStringLiteral("77"));
         },
         "Media || '/' || MediaItemNumber || '/' || ifnull(MediaTrackNumber, 'n')", "4/77/n"},
        {"reference removed",
         [](frmMassLinkChanger& w) {
             // A ticked box with an empty control removes the value; it does not mean that the
             // field is left alone.
             w.chkHDReference->setChecked(true);
             w.txtHDRef->setText(QString());
         },
         "'[' || HDReference || ']'", "[]"},
        {"length",
         [](frmMassLinkChanger& w) {
             w.chkLength->setChecked(true);
             // Written as seconds: 1 minute and 30.50 seconds are 90.5.
             w.mskLength->setText(QStringLiteral("00:01:30.50"));
         },
         "Length", "90.5"},
        {"start date with no date", [](frmMassLinkChanger& w) { w.chkStartDate->setChecked(true); },
         "ifnull(StartDate, 'null')", "null"},
        {"web notes and promoter",
         [](frmMassLinkChanger& w) {
             // Two fields in one run, to show that they are written together and that a percent
             // sign is kept in the promoter as well.
             w.chkWebNotes->setChecked(true);
             w.txtWebNotes->setPlainText(QStringLiteral("web"));
             w.chkPromoter->setChecked(true);
             w.txtPromoter->setText(QStringLiteral("Promo%"));
         },
         "WebNotes || '/' || Promoter", "web/Promo%"},
        {"notes as rich text",
         [&rtf](frmMassLinkChanger& w) {
             w.chkNotes->setChecked(true);
             // The control may write the rich text back with more codes than it was given, so the
             // expression asks only for the rich text start and the word, and prints 1 when both
             // are found.
             w.rtfNotes->SetTextRTF(rtf);
         },
         "LinkNotes LIKE '{\\rtf1%bold%'", "1"},
    };
    // The numbers are not consecutive, and link 3 between them serves as the neighbour that must
    // stay untouched.
    const std::vector<int> selected{2, 5, 9, 17, 40};
    for (const FieldCase& c : cases) {
        // Empties the stamp before each case, so that a date found afterwards was set by this run.
        Exec("UPDATE Links SET LastEdited = NULL");
        Reload();
        // Follows Reload because the links to change are held by the window itself, in
        // ChangeItems.
        Select(selected);
        c.set(*window);
        ASSERT_TRUE(Change()) << c.name;
        for (int link : selected) {
            EXPECT_EQ(Column(link, QString::fromLatin1(c.column)), QString::fromUtf8(c.expected))
                << c.name << " link " << link;
            EXPECT_FALSE(Column(link, QStringLiteral("LastEdited")).isEmpty()) << c.name;
        }
        // A link that was not selected must not even be stamped as edited.
        EXPECT_EQ(Column(3, QStringLiteral("ifnull(LastEdited, 'none')")), QStringLiteral("none")) << c.name;
        EXPECT_EQ(Column(3, QStringLiteral("ItemTitle")), QStringLiteral("Link 3"));
        // A finished change counts as saved, so OK is grey until the next edit.
        EXPECT_FALSE(window->cmdOK->isEnabled()) << c.name;
    }
    // Five is the number of links selected, so the promoter went to them and to no other link.
    // Joining an empty text makes the left side an expression, which keeps the column's own
    // collation out of the comparison.
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links WHERE Promoter || '' = 'Promo%'").value(0), QStringLiteral("5"));
}

struct RefusalCase {
    const char* name;
    // Brings the window into the state that is to be refused. The run itself is started by the
    // test.
    std::function<void(frmMassLinkChanger&)> set;
    const char* message; // the start of the message
};

TEST_F(MassLinkTest, RefusedInputChangesNothing)
{
    const std::vector<RefusalCase> cases{
        {"media, item and track",
         [](frmMassLinkChanger& w) {
             // All three boxes at once would give each selected link the same place on the same
             // medium.
             w.chkMedia->setChecked(true);
             w.comboMedia->setCurrentIndex(1);
             w.chkItemNumber->setChecked(true);
             w.chkTrackNumber->setChecked(true);
         },
         "You cannot set the Media, Item Number and Track Number"},
        {"track number empty",
         [](frmMassLinkChanger& w) {
             // Choosing a medium opens the track box without ticking Media, so the case reaches
             // the check of the empty number.
             w.comboMedia->setCurrentIndex(1);
             w.chkTrackNumber->setChecked(true);
         },
         "You must enter a Track number"},
        {"title of blanks",
         [](frmMassLinkChanger& w) {
             w.chkLinkTitle->setChecked(true);
             // A title of blanks counts as no title, although blanks around a real title are kept.
             w.txtLinkTitle->setText(QStringLiteral("   "));
         },
         "You cannot remove the Title from Links"},
        {"throw 101",
         [](frmMassLinkChanger& w) {
             w.chkThrow->setChecked(true);
             // Set without the focus leaving the box, so the text is not brought back to 100 there
             // and the run's own check has to stop it.
             w.txtThrow->setText(QStringLiteral("101"));
         },
         "You must have a 'Throw' from 1 to 100"},
        {"item number past 32 bits",
         [](frmMassLinkChanger& w) {
             w.comboMedia->setCurrentIndex(1);
             w.chkItemNumber->setChecked(true);
             // The largest 32-bit number is 2147483647, so eleven nines cannot be held and must be
             // reported, not cut down.
             w.txtItemNumber->setText(QStringLiteral("99999999999"));
         },
         "The number in the \"Item Number\" box is too large"},
        {"track number past its field",
         [](frmMassLinkChanger& w) {
             w.comboMedia->setCurrentIndex(1);
             w.chkTrackNumber->setChecked(true);
             // 40000 would fit into 32 bits. It is refused because the track number's field holds
             // less.
             w.txtTrackNumber->setText(QStringLiteral("40000"));
         },
         "The number in the \"Track Number\" box is too large"},
        {"a performer too long",
         [](frmMassLinkChanger& w) {
             w.chkPerformer->setChecked(true);
             // The message names the length found, here 300 characters.
             w.txtPerformer->setText(QString(300, u'x'));
         },
         "The text in the \"Performer\" box is 300 characters long"},
        {"a pattern no longer saved",
         [](frmMassLinkChanger& w) {
             w.chkHourRestrictions->setChecked(true);
             // No pattern of this name has been stored, as happens when one is deleted after it
             // was chosen.
             w.lblHourRestrictionsTitle->setText(QStringLiteral("Gone"));
         },
         "The hour restriction pattern \"Gone\""},
        {"a collection of another category",
         [](frmMassLinkChanger& w) {
             w.chkCategory->setChecked(true);
             w.comboCategory->setCurrentIndex(1);
             w.chkCollection->setChecked(true);
             // "Jingle Pack" belongs to the first category while the second one is chosen. It is
             // not in the list then, but its name can still be typed.
             w.comboCollection->setEditText(QStringLiteral("Jingle Pack"));
         },
         "Link 4 is not in the same Category as the chosen Collection."},
    };
    // The whole table in a fixed order, so a change in any column of any link would show in the
    // comparison.
    const QStringList before = Sqlite("SELECT * FROM Links ORDER BY ItemNumber");
    for (const RefusalCase& c : cases) {
        Reload();
        Select({4, 6});
        c.set(*window);
        // Forgets texts shown while the window was being filled, so that only those of the run are
        // counted.
        answerer.Forget();
        EXPECT_FALSE(Change()) << c.name;
        const QStringList boxes = answerer.BoxTexts();
        // A single box also shows that the refusal comes before the question whether to go on.
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_TRUE(boxes.front().startsWith(QString::fromUtf8(c.message)))
            << c.name << ": " << boxes.front().toStdString();
        EXPECT_EQ(Sqlite("SELECT * FROM Links ORDER BY ItemNumber"), before) << c.name;
    }
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(MassLinkTest, NoAnswerAndTheRunFlagChangeNothing)
{
    Select({1, 2});
    window->chkThrow->setChecked(true);
    window->txtThrow->setText(QStringLiteral("5"));
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure you want to Mass Change all the selected Links?"),
                                   ui::vbNo);
    // MassChange is called directly here and below, so the answers set in this test are the ones
    // that count.
    EXPECT_FALSE(window->MassChange());
    State().SchedulingRunActive = true;
    // The question would now be answered Yes, so what stops this second try is the run flag and
    // not the user.
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
    EXPECT_FALSE(window->MassChange());
    EXPECT_TRUE(answerer.BoxTexts().contains(QStringLiteral("You must wait until the current action has finished")));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links WHERE Throw = 5").value(0), QStringLiteral("0"));
    // The change has not been made, so OK stays open for another try.
    EXPECT_TRUE(window->cmdOK->isEnabled());
}

TEST_F(MassLinkTest, NothingSelectedChangesNothingAndKeepsTheWindowOpen)
{
    Select({});
    // A ticked entry for a link that does not exist: the links here are numbered 1 to 40. The list
    // is not empty, yet no link is found to change.
    window->ChangeItems.emplace_back(QStringLiteral("l999"), true);
    window->chkThrow->setChecked(true);
    window->txtThrow->setText(QStringLiteral("5"));
    EXPECT_FALSE(Change());
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links WHERE Throw = 5").value(0), QStringLiteral("0"));
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(MassLinkTest, CategoryMovesTheDeckRows)
{
    // Links 1 (category 1, no collection) and 3 (in collection 5) to category 2; link 2 already in 2.
    const QString position2 = Sqlite("SELECT Position FROM LinkDeck WHERE ItemNumber = 2").value(0);
    Select({1, 2, 3});
    window->chkCategory->setChecked(true);
    window->comboCategory->setCurrentIndex(1);
    ASSERT_TRUE(Change());
    for (int link : {1, 2, 3}) {
        // Changing the category without choosing a collection also takes a link out of the
        // collection it was in, because the members of a collection share its category.
        EXPECT_EQ(Column(link, QStringLiteral("Category || '/' || CollectionNumber")), QStringLiteral("2/0"));
        EXPECT_EQ(DeckOf(link), QStringLiteral("2")) << link;
    }
    // Link 2 was already in category 2, so its deck row must not be made anew, which could cost it
    // its place in the deck.
    EXPECT_EQ(Sqlite("SELECT Position FROM LinkDeck WHERE ItemNumber = 2").value(0), position2);
    // Link 3's place in collection 5 is set to 0, so the collection no longer names a link that
    // has left it.
    EXPECT_EQ(Sqlite("SELECT ItemNumber1 FROM LinkCollections WHERE CollectionNumber = 5").value(0),
              QStringLiteral("0"));
    // Link 2 gets an entry too, although its category did not change. The three entries are handed
    // over as one batch.
    EXPECT_EQ(history->Entries.size(), 3u);
    EXPECT_EQ(history->Batches, (std::vector<size_t>{3}));
    EXPECT_EQ(history->Entries.front().ActionText, QStringLiteral("Link Edited"));
    EXPECT_EQ(history->Entries.front().ActionCode, 42);
}

TEST_F(MassLinkTest, ANewCollectionIsMadeOnceAndTheLinksJoinIt)
{
    Select({5, 6, 7, 8});
    window->chkCategory->setChecked(true);
    // Index 2 is "Promos", category number 3.
    window->comboCategory->setCurrentIndex(2);
    window->chkCollection->setChecked(true);
    // The name is in no collection yet, so the run has to make one. The blanks around it are to be
    // removed.
    window->comboCollection->setEditText(QStringLiteral("  Fresh  "));
    ASSERT_TRUE(Change());
    // (sqlite3 lacks the collation of the name column: the new row is found by its number.)
    const QStringList made = Sqlite("SELECT CollectionNumber, Category, CollectionName || '' = 'Fresh' FROM "
                                    "LinkCollections WHERE CollectionNumber NOT IN (5, 6, 7)");
    // One new row for four links: the first link must not make a collection that the next one
    // makes again.
    ASSERT_EQ(made.size(), 1);
    const QString number = made.front().section(u'|', 0, 0);
    // sqlite3 puts a bar between the columns. After the number come category 3 and a 1 for the
    // matching name.
    EXPECT_EQ(made.front().section(u'|', 1), QStringLiteral("3|1"));
    for (int link : {5, 6, 7, 8}) {
        EXPECT_EQ(Column(link, QStringLiteral("Category || '/' || CollectionNumber")), QStringLiteral("3/") + number);
        // A link in a collection has no deck row of its own, as the collection takes its turn in
        // the deck for all its members.
        EXPECT_EQ(DeckOf(link), QString()) << link;
    }
    // The collection's deck row carries its number made negative, which keeps it apart from the
    // rows of single links.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT Category FROM LinkDeck WHERE ItemNumber = -%1").arg(number)).value(0),
              QStringLiteral("3"));
    // The links fill the places in the order of their numbers: 5 in the first, 8 in the fourth.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ItemNumber1 || ',' || ItemNumber4 FROM LinkCollections WHERE "
                                    "CollectionNumber = %1")
                         .arg(number))
                  .value(0),
              QStringLiteral("5,8"));
}

TEST_F(MassLinkTest, AFullCollectionLeavesTheLinkInItsDeck)
{
    QStringList members;
    // Fills all 50 places with the numbers 1001 to 1050, which belong to no link in this test.
    for (int s = 1; s <= 50; ++s)
        members << QStringLiteral("ItemNumber%1 = %2").arg(s).arg(1000 + s);
    Exec(QStringLiteral("UPDATE LinkCollections SET %1 WHERE CollectionNumber = 7").arg(members.join(u',')));
    Select({9, 11});
    window->chkCategory->setChecked(true);
    window->comboCategory->setCurrentIndex(0);
    window->chkCollection->setChecked(true);
    // "Another" is collection 7, the one just filled, in the first category.
    window->comboCollection->setEditText(QStringLiteral("Another"));
    bool changed = false;
    const QString problems = ChangeShowingProblems(changed);
    // The run still counts as a change: the links were written, only without the collection.
    EXPECT_TRUE(changed);
    // Listed once for each of the two links, not once for the run.
    EXPECT_EQ(problems.count(QStringLiteral("There is no room left in this collection for another Link")), 2)
        << problems.toStdString();
    for (int link : {9, 11}) {
        // Collection number 0 has to go with a deck row of the link's own. A link with neither a
        // collection nor a deck row would never come up.
        EXPECT_EQ(Column(link, QStringLiteral("Category || '/' || CollectionNumber")), QStringLiteral("1/0"));
        EXPECT_EQ(DeckOf(link), QStringLiteral("1")) << link;
    }
}

TEST_F(MassLinkTest, ARefusedLinkStaysAsItWasWhileTheOthersChange)
{
    // Link 13 may not take the promoter link 30 has.
    Exec("CREATE UNIQUE INDEX OnePromoter ON Links (CASE WHEN ItemNumber IN (13, 30) THEN Promoter END)");
    // The index covers the promoter of links 13 and 30 only; for the others the expression gives
    // null, and nulls never clash in a unique index. With 'Same' in link 30, writing it to link 13
    // fails while links 11 and 15 take it.
    Exec("UPDATE Links SET Promoter = 'Same' WHERE ItemNumber = 30");
    Select({11, 13, 15});
    window->chkPromoter->setChecked(true);
    window->txtPromoter->setText(QStringLiteral("Same"));
    window->chkCategory->setChecked(true);
    window->comboCategory->setCurrentIndex(2);
    bool changed = false;
    const QString problems = ChangeShowingProblems(changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(problems.contains(QStringLiteral("13"))) << problems.toStdString();
    EXPECT_EQ(Column(11, QStringLiteral("Promoter || '/' || Category")), QStringLiteral("Same/3"));
    EXPECT_EQ(Column(15, QStringLiteral("Promoter || '/' || Category")), QStringLiteral("Same/3"));
    // Both fields are as before, so a refused link is left whole: the category is not changed when
    // the promoter cannot be.
    EXPECT_EQ(Column(13, QStringLiteral("Promoter || '/' || Category")), QStringLiteral("P13/1"));
    // The deck has to agree with the link: 13 stays in the deck of category 1, while 11 has moved
    // to 3.
    EXPECT_EQ(DeckOf(13), QStringLiteral("1"));
    EXPECT_EQ(DeckOf(11), QStringLiteral("3"));
    // The refused link gets no history entry.
    EXPECT_EQ(history->Entries.size(), 2u);
}

TEST_F(MassLinkTest, AFailureThatIsNoLinksOwnKeepsTheEarlierGroupsOnly)
{
    // 1,200 links, and a database that is full (the engine's "disk full") when link 700 is
    // written: a trigger then needs far more room than is left.
    Exec("WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) INSERT INTO Links "
         "(ItemNumber, GUID, ItemTitle, Category, CollectionNumber, Throw) SELECT i, 'g' || i, 'L' || i, 1, 0, 100 "
         "FROM n");
    // The links were inserted behind the program's back, so their deck rows have to be built
    // before the run can move them.
    Db().RebuildLinkDecks(true);
    Exec("CREATE TABLE Filler (Bytes BLOB)");
    Exec("CREATE TRIGGER Fills BEFORE UPDATE ON Links WHEN NEW.ItemNumber = 700 BEGIN INSERT INTO Filler VALUES "
         "(zeroblob(40000000)); END");
    const int pages = Sqlite("PRAGMA page_count").value(0).toInt();
    // Leaves room for 2000 more pages. With pages of 4,096 bytes that is about 8 MB, enough for
    // the ordinary writes but not for the 40,000,000 bytes of the trigger.
    Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2000));
    // Fills the window's list directly with all 1,200 links, each entry being the letter l and the
    // link's number.
    window->ChangeItems.clear();
    for (int n = 1; n <= 1200; ++n)
        window->ChangeItems.emplace_back(QStringLiteral("l%1").arg(n), true);
    window->chkCategory->setChecked(true);
    window->comboCategory->setCurrentIndex(2);
    answerer.Forget();
    EXPECT_FALSE(Change());
    // Lifts the limit again before the results are read, so that it affects nothing but the run.
    Exec("PRAGMA max_page_count = 1073741823");
    // The links are written in groups of 500. The first group, 1 to 500, is kept; link 700 falls
    // into the second, which is undone as a whole, so 501 to 699 are back in their old category;
    // the third group is not begun.
    EXPECT_EQ(Sqlite("SELECT count(*) || '/' || max(ItemNumber) FROM Links WHERE Category = 3").value(0),
              QStringLiteral("500/500"));
    // Every link has one deck row, in its own category.
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links l JOIN LinkDeck d ON d.ItemNumber = l.ItemNumber AND "
                     "d.Category = l.Category")
                  .value(0),
              QStringLiteral("1200"));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM LinkDeck WHERE ItemNumber > 0").value(0), QStringLiteral("1200"));
    // The history follows the groups: the links that were undone have no entry.
    EXPECT_EQ(history->Entries.size(), 500u);
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString(); // the question, then the stop
    // The closing message tells the user how many links were changed before the stop.
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("500"))) << boxes.back().toStdString();
}

} // namespace
