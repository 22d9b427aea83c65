// The mass song changer driven as its user drives it: its load, the greying of its change boxes,
// the Category and Collection rule, the separation override, the title and artist lists with the
// performer and music title that follow them, the key filters, the reset, the cart row, and the
// change itself read back with sqlite3; opened by the results window's hook.

#include "MassChangerTestSupport.h"

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/library/CardWindow.h"
#include "app/library/MassChange.h"
#include "app/library/MassChangeAids.h"
#include "app/library/MassChangeCart.h"
#include "app/library/frmMassSongChanger.h"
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
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using masschangertest::kSongs;
using masschangertest::MassSongTest;

TEST_F(MassSongTest, LoadFillsTheListsAndGreysEveryField)
{
    // An ASSERT, because the next line reads item(1), and that is a null pointer when the list
    // holds fewer than two entries.
    ASSERT_EQ(window->listAddStyles->count(), 2);
    // The style number travels in Qt::UserRole beside the visible text. Row 1 carries style 5,
    // which is why the change test further down ticks row 1 and then looks at character 5 of
    // Styles.
    EXPECT_EQ(window->listRemoveStyles->item(1)->data(Qt::UserRole).toInt(), 5);
    EXPECT_EQ(window->chkHDReference->text(), QStringLiteral("HD Reference:"));
    // The title and artist lists are not read at load.
    EXPECT_EQ(window->comboSongTitle->count(), 0);
    EXPECT_EQ(window->comboArtist[0]->count(), 0);
    // The Collection box is available until the Category box first changes.
    EXPECT_TRUE(window->chkCollection->isEnabled());
    // Every page as the user sees it (pictures only with SONAVEL_WINDOW_SHOTS).
    window->show();
    // Each page is made current and its pending events are run before the picture, so the page has
    // been laid out and painted by then.
    for (int page = 0; page < window->tbsTab->count(); ++page) {
        window->tbsTab->setCurrentIndex(page);
        QApplication::processEvents();
        testsupport::SaveWindowShot(*window, QStringLiteral("frmMassSongChanger-%1").arg(page));
    }
}

// The hours field depends on two ticks: chkSeparationOverride chooses the field for the change,
// and chkEnableSeparationOverride must be set as well before hours can be typed.
TEST_F(MassSongTest, TheSeparationHoursNeedBothBoxes)
{
    window->chkSeparationOverride->setChecked(true);
    EXPECT_FALSE(window->txtSeparationOverride->isEnabled());
    window->chkEnableSeparationOverride->setChecked(true);
    EXPECT_TRUE(window->txtSeparationOverride->isEnabled());
    // The second box is still ticked here, so this shows that taking away the first tick alone
    // greys the hours again.
    window->chkSeparationOverride->setChecked(false);
    EXPECT_FALSE(window->txtSeparationOverride->isEnabled());
}

TEST_F(MassSongTest, TheNameListsFillOnTheirFirstDropDownFromOneReading)
{
    window->show();
    window->chkArtist[1]->setChecked(true);
    // Opening the list is what makes the window read the names. Artist box 1 is opened, yet the
    // check below expects boxes 0 and 2 to be filled by the same reading.
    window->comboArtist[1]->showPopup();
    window->comboArtist[1]->hidePopup();
    // All three artist lists hold the names, Null rows left out, in name order.
    for (MassChangeNameBox* box : window->comboArtist)
        EXPECT_EQ(Texts(box), (QStringList{"Jo Bloggs", "The Band"}));
    // Names added later appear only in a window opened later.
    Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (9, 'Aardvark')");
    // Box 0 is dropped down here for the first time, after the insert. It still shows two names,
    // so its first drop-down does not start another reading of the table.
    window->comboArtist[0]->showPopup();
    window->comboArtist[0]->hidePopup();
    EXPECT_EQ(Texts(window->comboArtist[0]), (QStringList{"Jo Bloggs", "The Band"}));
    window->chkSongTitle->setChecked(true);
    window->comboSongTitle->showPopup();
    window->comboSongTitle->hidePopup();
    EXPECT_EQ(Texts(window->comboSongTitle), (QStringList{"Blue Sky", "Red Sun"}));
    Reload();
    window->comboArtist[2]->showPopup();
    window->comboArtist[2]->hidePopup();
    // Aardvark sorts before Jo Bloggs, so a fresh reading puts it first. QStringList::value gives
    // an empty string for a missing entry, so an empty list fails the comparison instead of
    // stopping the test program.
    EXPECT_EQ(Texts(window->comboArtist[2]).value(0), QStringLiteral("Aardvark"));
}

TEST_F(MassSongTest, AListThatCannotBeReadIsReportedOnceAndTheWindowStaysUsable)
{
    // Renaming the table makes the query for the names fail, while the rest of the station stays
    // as it was.
    Exec("ALTER TABLE Artists RENAME TO ArtistsElsewhere");
    window->show();
    window->chkArtist[0]->setChecked(true);
    window->comboArtist[0]->showPopup();
    window->comboArtist[0]->hidePopup();
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    // The pointer must be back to its default even though the reading failed, or the user would be
    // left with a busy pointer over a window that still works.
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_EQ(window->comboArtist[0]->count(), 0);
    // The box stays editable without its list, so an artist can still be entered by hand.
    window->comboArtist[0]->setEditText(QStringLiteral("Typed Anyway"));
    EXPECT_EQ(window->comboArtist[0]->currentText(), QStringLiteral("Typed Anyway"));
    EXPECT_TRUE(window->cmdOK->isEnabled());
}

// In each case but the last, the performer equals the previous artists joined with " / ", and so
// it is replaced. In the last, the previous artists X and Y join to "X / Y" while the performer
// reads "X with Y"; the difference marks it as the user's own text.
TEST(MassChangeAidsTest, ThePerformerFollowsTheArtistsUntilTheUserRewritesIt)
{
    struct Case {
        const char* name;
        QString performer;
        std::array<QString, 3> artists;
        std::array<QString, 3> previous;
        // The index of the edited artist, counted from 0: "artist 2 typed" has 1 here.
        int changed;
        // No value means that the performer is to be left alone. That differs from an empty
        // string, which would be a new, empty performer.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"empty performer", "", {"X", "", ""}, {"", "", ""}, 0, QString("X")},
        {"artist 2 typed", "X", {"X", "Y", ""}, {"X", "", ""}, 1, QString("X / Y")},
        {"artist 1 emptied", "X / Y", {"", "Y", ""}, {"X", "Y", ""}, 0, QString("Y")},
        {"blank artist left out", "", {"  ", "Y", ""}, {"", "", ""}, 1, QString("Y")},
        {"rewritten performer stays", "X with Y", {"Z", "Y", ""}, {"X", "Y", ""}, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MassChangeAids::FollowedPerformer(c.performer, c.artists, c.previous, c.changed), c.expected)
            << c.name;
    // The arguments are the present music title, the song title before the edit and the song title
    // after it. An empty music title takes the new title at once.
    EXPECT_EQ(MassChangeAids::FollowedMusicTitle("", "", "Tune"), QString("Tune"));
    // "Tun" equals the song title before the edit, so it was still following and moves on to
    // "Tune". In the next line "Own" differs from the earlier "Tune" and is kept.
    EXPECT_EQ(MassChangeAids::FollowedMusicTitle("Tun", "Tun", "Tune"), QString("Tune"));
    EXPECT_EQ(MassChangeAids::FollowedMusicTitle("Own", "Tune", "Tunes"), std::nullopt);
}

TEST_F(MassSongTest, ThePerformerAndMusicTitleFollowTheirFieldsInTheWindow)
{
    window->show();
    window->chkArtist[0]->setChecked(true);
    window->chkArtist[1]->setChecked(true);
    // The keys arrive one at a time, so the performer has to keep up through "A", "An" and "Ann".
    // If it lost the link at one of these steps, the final text would be wrong.
    QTest::keyClicks(window->comboArtist[0], QStringLiteral("Ann"));
    QTest::keyClicks(window->comboArtist[1], QStringLiteral("Bo"));
    EXPECT_EQ(window->txtPerformer->text(), QStringLiteral("Ann / Bo"));
    // Emptying the first artist must take the separator away too: "Ann / Bo" becomes "Bo", not " /
    // Bo".
    window->comboArtist[0]->setEditText(QString());
    EXPECT_EQ(window->txtPerformer->text(), QStringLiteral("Bo"));
    window->chkSongTitle->setChecked(true);
    QTest::keyClicks(window->comboSongTitle, QStringLiteral("Tune"));
    EXPECT_EQ(window->txtMusicTitle->text(), QStringLiteral("Tune"));
    window->txtMusicTitle->setText(QStringLiteral("Own"));
    // One more key edits the song title after the music title has been rewritten, which must break
    // the link for good.
    QTest::keyClicks(window->comboSongTitle, QStringLiteral("s"));
    EXPECT_EQ(window->txtMusicTitle->text(), QStringLiteral("Own"));
    // The reset leaves the performer empty.
    window->ClearForm();
    EXPECT_EQ(window->txtPerformer->text(), QString());
    EXPECT_EQ(window->comboArtist[1]->currentText(), QString());
}

TEST_F(MassSongTest, KeyFiltersAndTheMoreButton)
{
    window->show();
    // The tick comes first because the field is greyed until then, and a disabled Qt widget
    // ignores key presses.
    window->chkYear->setChecked(true);
    window->txtYear->setFocus();
    // Of the seven keys only 1, 9 and 9 pass the filter; the dash, the point, the letter and the
    // space are dropped.
    QTest::keyClicks(window->txtYear, QStringLiteral("1-9.a 9"));
    EXPECT_EQ(window->txtYear->text(), QStringLiteral("199"));
    window->chkBPM->setChecked(true);
    window->txtBPM->setFocus();
    QTest::keyClicks(window->txtBPM, QStringLiteral("x12"));
    EXPECT_EQ(window->txtBPM->text(), QStringLiteral("12"));
    window->chkOtherArtists->setChecked(true);
    // The click does not return while the modal entry window is open, so the second function runs
    // inside that wait and has to close the window to let the test go on.
    testsupport::WithModal([&] { window->cmdMoreArtists->click(); },
                           [](QWidget* entry) {
                               EXPECT_EQ(entry->windowTitle(), QStringLiteral("More Artists.."));
                               entry->close();
                           });
    // A key that a cart player takes reaches no field.
    players->UsedKeys = {116};
    window->txtYear->setFocus();
    // F5 reaches the cart players as 116, its Windows virtual key code, and not as Qt's own value
    // for Qt::Key_F5. UsedKeys above therefore holds 116.
    QTest::keyClick(window->txtYear, Qt::Key_F5);
    EXPECT_TRUE(players->Calls.join(u' ').contains(QStringLiteral("HandleCartPlayerKey 116")));
}

TEST_F(MassSongTest, ClearingTheHourPatternAllowsEveryHour)
{
    window->chkHourRestrictions->setChecked(true);
    window->lblHourRestrictionsTitle->setText(QStringLiteral("Nights"));
    window->cmdClearHourRestrictions->click();
    EXPECT_EQ(window->lblHourRestrictionsTitle->text(), QString());
    Select({3});
    ASSERT_TRUE(Change());
    // The cleared pattern is stored as 24 letters, A to X, one for each hour of the day. It is
    // written out in full and not left empty.
    EXPECT_EQ(Sqlite("SELECT HourRestrictions1 FROM Songs WHERE ItemNumber = 3"),
              QStringList{"ABCDEFGHIJKLMNOPQRSTUVWX"});
}

TEST_F(MassSongTest, AReferenceFillsTheEmptyTitleAndArtistsFromTheCart)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    adapter->HighestReference = 99;
    clsHardDiskItem five;
    five.ItemTitle = QStringLiteral("Cart Title");
    // Artist names on a cart item count from 1, while the window's artist boxes count from 0, so
    // this name is expected in comboArtist[0].
    five.SetArtistName(1, QStringLiteral("Cart Artist"));
    five.TotalLength = 240;
    five.AudioEnd = 240;
    adapter->Items[5] = five;
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryAudioFlags = adapter->AudioFlags;
    // The window is opened again only after the playout system and its audio flags are in place,
    // so that it starts with them.
    Reload();
    window->chkHDReference->setChecked(true);
    // Setting the text is enough to look up cart 5. The title and artist boxes are not ticked in
    // this test and are filled all the same.
    window->txtHDRef->setText(QStringLiteral("5"));
    EXPECT_EQ(window->comboSongTitle->currentText(), QStringLiteral("Cart Title"));
    EXPECT_EQ(window->comboArtist[0]->currentText(), QStringLiteral("Cart Artist"));
    EXPECT_TRUE(window->Cart().DescriptionsFlag());
    EXPECT_TRUE(window->cmdPlayCart->isEnabled());
    // Start hands the cart to a free cart player and plays it there.
    window->cmdStartCharacteristic->click();
    EXPECT_TRUE(players->Calls.join(u' ').contains(QStringLiteral("PlayCart 1 5")))
        << players->Calls.join(u' ').toStdString();
}

// ---- The change through the window ------------------------------------------------------------------

TEST_F(MassSongTest, OKWritesTheTickedFieldsIntoTheSelectedSongsAndCloses)
{
    window->chkCategory->setChecked(true);
    window->comboCategory->setCurrentIndex(1); // Current (2)
    window->chkCollection->setChecked(true);
    // The blanks around the name must not be stored: the collection is read back below as "New
    // Set".
    window->comboCollection->setEditText(QStringLiteral("  New Set "));
    window->chkSongTitle->setChecked(true);
    // Red Sun is already in the title list, so its number 2 is used again. The artist New Face is
    // not on file and comes back below as number 4.
    window->comboSongTitle->setEditText(QStringLiteral("Red Sun"));
    window->chkArtist[0]->setChecked(true);
    window->comboArtist[0]->setEditText(QStringLiteral("New Face"));
    window->chkAddStyles->setChecked(true);
    window->listAddStyles->item(1)->setCheckState(Qt::Checked);
    window->chkSeparationOverride->setChecked(true);
    window->chkEnableSeparationOverride->setChecked(true);
    // Hours are typed but minutes are stored: 3 hours are read back as 180.
    window->txtSeparationOverride->setText(QStringLiteral("3"));
    window->chkCharacteristic[0]->setChecked(true);
    window->comboCharacteristic[0]->setCurrentIndex(3);
    // The indexes of boxes 0 and 5 come back as one value: 3 and 5 give 35 in Characteristic1.
    window->comboCharacteristic[5]->setCurrentIndex(5);
    window->chkStartDate->setChecked(true);
    window->dtStartDate->SetValue(QDate(2026, 5, 1));
    window->chkEndDate->setChecked(true); // its own tick cleared: no date
    Select({1, 2, 3});
    ASSERT_TRUE(Change());
    // Dates are stored as OLE day numbers, counted from 30 December 1899, which makes 1 May 2026
    // day 46143. quote() makes the missing end date visible as NULL.
    EXPECT_EQ(Sqlite("SELECT StartDate, quote(EndDate) FROM Songs WHERE ItemNumber = 2"), QStringList{"46143.0|NULL"});
    // The question being the last box also shows that no error was reported after it.
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("Are you sure you want to Mass Change all the selected Songs?"));
    // Song 4 was not selected and serves as the control: it keeps its old values, and its
    // LastEdited is still empty.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category, CollectionNumber, TitleNumber, ArtistNumber1, substr(Styles, 5, 1), "
                     "SeparationOverride, Characteristic1, LastEdited IS NOT NULL FROM Songs WHERE ItemNumber <= 4"),
              (QStringList{"1|2|9|2|4|Y|180|35|1", "2|2|9|2|4|Y|180|35|1", "3|2|9|2|4|Y|180|35|1", "4|2|0|1|1||||0"}));
    EXPECT_EQ(Sqlite("SELECT CollectionName, Category, ItemNumber1, ItemNumber2, ItemNumber3 FROM SongCollections "
                     "WHERE CollectionNumber = 9"),
              QStringList{"New Set|2|1|2|3"});
    // Songs that have joined the collection no longer hold deck entries under their own numbers.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber IN (1, 2, 3)"), QStringList{"0"});
    EXPECT_FALSE(window->Edited());
}

TEST_F(MassSongTest, RefusalsNoAnswerTheRunFlagAndNothingSelectedChangeNothing)
{
    // Whole rows are kept, not just the year, so a change to another column by a refused run would
    // show as well.
    const QStringList before = Sqlite("SELECT * FROM Songs");
    window->chkYear->setChecked(true);
    window->txtYear->setText(QStringLiteral("1999"));
    // The user answers No.
    Select({1});
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbNo);
    EXPECT_FALSE(window->MassChange());
    EXPECT_EQ(Sqlite("SELECT * FROM Songs"), before);
    // Nothing selected: the run goes through, changes nothing, and the window stays open.
    Select({});
    EXPECT_FALSE(Change());
    // A refused check names its box.
    window->chkSongTitle->setChecked(true);
    // Three blanks count as an empty title, although the box is not empty.
    window->comboSongTitle->setEditText(QStringLiteral("   "));
    EXPECT_FALSE(Change());
    EXPECT_TRUE(answerer.BoxTexts().contains(QStringLiteral("You cannot remove the Title from songs")));
    // Unticked again so that the next refusal can come only from the run flag and not from the
    // blank title.
    window->chkSongTitle->setChecked(false);
    // The run flag.
    State().SchedulingRunActive = true;
    EXPECT_FALSE(Change());
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("You must wait until the current action has finished"));
    State().SchedulingRunActive = false;
    EXPECT_EQ(Sqlite("SELECT * FROM Songs"), before);
}

TEST_F(MassSongTest, TheResultsWindowsHookOpensTheChangerModally)
{
    MainWindow::Services().MassChangeItems = OpenMassChanger;
    // Checks inside the second function do not run if no window opens. This flag stays false in
    // that case and makes the test fail.
    bool seen = false;
    testsupport::WithModal(
        [] {
            MainWindow::Services().MassChangeItems(false, {{"s1", true}, {"s2", false}});
        },
        [&seen](QWidget* modal) {
            auto* changer = qobject_cast<QDialog*>(modal);
            seen = changer && modal->objectName() == QStringLiteral("frmMassSongChanger");
            if (auto* song = dynamic_cast<frmMassSongChanger*>(modal)) {
                // Both items arrive, the one passed with false as well as the one passed with
                // true.
                EXPECT_EQ(song->ChangeItems.size(), 2u);
            }
            // The hook returns only when the modal window has closed.
            modal->close();
        });
    EXPECT_TRUE(seen);
}

} // namespace
