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

constexpr int kSongs = 30;

class MassSongTest : public masschangertest::MassChangerTest<frmMassSongChanger> {
protected:
    void SetUp() override
    {
        MassChangerTest::SetUp();
        for (const auto& [table, number, name] : std::initializer_list<std::tuple<const char*, int, const char*>>{
                 {"SongCategories", 1, "Gold"},
                 {"SongCategories", 2, "Current"},
                 {"SongTypes", 1, "Up"},
                 {"Gender", 1, "Male"},
                 {"Media", 1, "CD"},
                 {"Media", 4, "Vinyl"},
                 {"Styles", 1, "Rock"},
                 {"Styles", 5, "Pop"},
             })
            Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (?, ?)").arg(table),
                 {number, QString::fromLatin1(name)});
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky'), (2, 'Red Sun'), (3, NULL)");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band'), (2, 'Jo Bloggs'), (3, NULL)");
        // Songs 1 to 30: odd ones in category 1, even ones in 2.
        Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO Songs (ItemNumber, GUID, TitleNumber, ArtistNumber1, Category, HDReference, "
                            "CollectionNumber) SELECT i, 'g' || i, 1, 1, 2 - (i % 2), '', 0 FROM n")
                 .arg(kSongs));
        Exec("INSERT INTO SongCollections (CollectionNumber, CollectionName, Category) VALUES "
             "(5, 'Zed Pack', 1), (6, 'Current Set', 2), (7, 'Alpha', 1), (8, NULL, 1)");
        clsSVDatabase& db = Db();
        db.ReadCatsTypesStyles();
        for (int16_t* setting :
             {&db.ItemsUsePlayoutSystemCopyright, &db.ItemsUpdatePlayoutOnSave, &db.ItemsUpdatePlayoutCatOnSave,
              &db.DBOnlyAllowHardDiskItems, &db.UseSingleCharacteristics})
            *setting = 0;
        db.RebuildSongDecks(true);
        OpenWindow();
    }
    void Select(const std::vector<int>& selected)
    {
        window->ChangeItems.clear();
        for (int n = 1; n <= kSongs; ++n)
            window->ChangeItems.emplace_back(QStringLiteral("s%1").arg(n),
                                             std::find(selected.begin(), selected.end(), n) != selected.end());
    }
};

TEST_F(MassSongTest, LoadFillsTheListsAndGreysEveryField)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mass Song Changer"));
    EXPECT_EQ(Texts(window->comboMedia), (QStringList{"<Not Used>", "CD", "Vinyl"}));
    EXPECT_EQ(window->comboMedia->itemData(2).toInt(), 4);
    EXPECT_EQ(Texts(window->comboCategory), (QStringList{"Gold", "Current"}));
    EXPECT_EQ(Texts(window->ComboType), (QStringList{"<No Specific Type>", "Up"}));
    EXPECT_EQ(Texts(window->comboGender), (QStringList{" ", "Male"}));
    ASSERT_EQ(window->listAddStyles->count(), 2);
    EXPECT_EQ(window->listRemoveStyles->item(1)->data(Qt::UserRole).toInt(), 5);
    EXPECT_EQ(window->chkHDReference->text(), QStringLiteral("HD Reference:"));
    EXPECT_EQ(window->tbsTab->tabText(3), QStringLiteral("Song Notes"));
    // The title and artist lists are not read at load.
    EXPECT_EQ(window->comboSongTitle->count(), 0);
    EXPECT_EQ(window->comboArtist[0]->count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{window->comboMedia,
                                                      window->comboSongTitle,
                                                      window->comboArtist[0],
                                                      window->txtOtherArtists,
                                                      window->cmdMoreArtists,
                                                      window->txtYear,
                                                      window->txtBPM,
                                                      window->comboCategory,
                                                      window->comboCollection,
                                                      window->txtHDRef,
                                                      window->cmdBrowse,
                                                      window->txtThrow,
                                                      window->listAddStyles,
                                                      window->mskLength,
                                                      window->dtStartDate,
                                                      window->chkEnableSeparationOverride,
                                                      window->txtSeparationOverride,
                                                      window->lblHourRestrictionsTitle,
                                                      window->rtfNotes,
                                                      window->txtPromoter,
                                                      window->chkItemNumber})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The Collection box is available until the Category box first changes.
    EXPECT_TRUE(window->chkCollection->isEnabled());
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_EQ(window->txtThrow->text(), QStringLiteral("100"));
    // Every page as the user sees it (pictures only with SONAVEL_WINDOW_SHOTS).
    window->show();
    for (int page = 0; page < window->tbsTab->count(); ++page) {
        window->tbsTab->setCurrentIndex(page);
        QApplication::processEvents();
        testsupport::SaveWindowShot(*window, QStringLiteral("frmMassSongChanger-%1").arg(page));
    }
}

TEST_F(MassSongTest, EachChangeBoxOpensAndGreysItsControlsAndATickChangesNoValue)
{
    const std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> rows{
        {window->chkSongTitle, {window->comboSongTitle}},
        {window->chkArtist[1], {window->comboArtist[1]}},
        {window->chkOtherArtists, {window->txtOtherArtists, window->cmdMoreArtists}},
        {window->chkYear, {window->txtYear}},
        {window->chkBPM, {window->txtBPM}},
        {window->chkSongType, {window->ComboType}},
        {window->chkThrow, {window->txtThrow}},
        {window->chkAddStyles, {window->listAddStyles}},
        {window->chkRemoveStyles, {window->listRemoveStyles}},
        {window->chkHourRestrictions,
         {window->lblHourRestrictionsTitle, window->cmdLoadHourRestrictions, window->cmdClearHourRestrictions}},
        {window->chkCharacteristic[0], {window->comboCharacteristic[0], window->comboCharacteristic[5]}},
        {window->chkCategory, {window->comboCategory, window->chkCollection}},
        {window->chkSeparationOverride, {window->chkEnableSeparationOverride}},
    };
    for (const auto& [box, controls] : rows) {
        window->ClearForm();
        box->setChecked(true);
        for (QWidget* c : controls)
            EXPECT_TRUE(c->isEnabled()) << box->objectName().toStdString() << " " << c->objectName().toStdString();
        EXPECT_TRUE(window->cmdOK->isEnabled() && window->cmdReset->isEnabled());
        box->setChecked(false);
        for (QWidget* c : controls)
            EXPECT_FALSE(c->isEnabled()) << box->objectName().toStdString() << " " << c->objectName().toStdString();
    }
    window->ClearForm();
    window->chkThrow->setChecked(true);
    EXPECT_EQ(window->txtThrow->text(), QStringLiteral("100"));
}

TEST_F(MassSongTest, TheSeparationHoursNeedBothBoxes)
{
    window->chkSeparationOverride->setChecked(true);
    EXPECT_FALSE(window->txtSeparationOverride->isEnabled());
    window->chkEnableSeparationOverride->setChecked(true);
    EXPECT_TRUE(window->txtSeparationOverride->isEnabled());
    window->chkSeparationOverride->setChecked(false);
    EXPECT_FALSE(window->txtSeparationOverride->isEnabled());
}

TEST_F(MassSongTest, CollectionNeedsTheCategoryBox)
{
    window->chkCollection->setChecked(true);
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().constFirst().startsWith(
        QStringLiteral("Becuase all Songs in a Collection must be in the same Category, you cannot assign Songs")));
    EXPECT_FALSE(window->chkCollection->isChecked());
    EXPECT_FALSE(window->comboCollection->isEnabled());
    window->chkCategory->setChecked(true);
    window->chkCollection->setChecked(true);
    EXPECT_TRUE(window->comboCollection->isEnabled());
    window->chkCategory->setChecked(false);
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    EXPECT_FALSE(window->chkCollection->isChecked());
    EXPECT_FALSE(window->chkCollection->isEnabled());
}

TEST_F(MassSongTest, CollectionsFollowTheCategoryInNameOrderAndKeepTheTypedName)
{
    window->chkCategory->setChecked(true);
    window->chkCollection->setChecked(true);
    window->comboCollection->setEditText(QStringLiteral("My New"));
    window->comboCategory->setCurrentIndex(1);
    EXPECT_EQ(Texts(window->comboCollection), (QStringList{"Current Set"}));
    window->comboCategory->setCurrentIndex(0);
    EXPECT_EQ(Texts(window->comboCollection), (QStringList{"Alpha", "Zed Pack"})); // the Null name left out
    EXPECT_EQ(window->comboCollection->itemData(1).toInt(), 5);
    EXPECT_EQ(window->comboCollection->currentText(), QStringLiteral("My New"));
}

TEST_F(MassSongTest, TheNameListsFillOnTheirFirstDropDownFromOneReading)
{
    window->show();
    window->chkArtist[1]->setChecked(true);
    window->comboArtist[1]->showPopup();
    window->comboArtist[1]->hidePopup();
    // All three artist lists hold the names, Null rows left out, in name order.
    for (MassChangeNameBox* box : window->comboArtist)
        EXPECT_EQ(Texts(box), (QStringList{"Jo Bloggs", "The Band"}));
    // Names added later appear only in a window opened later.
    Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (9, 'Aardvark')");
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
    EXPECT_EQ(Texts(window->comboArtist[2]).value(0), QStringLiteral("Aardvark"));
}

TEST_F(MassSongTest, AListThatCannotBeReadIsReportedOnceAndTheWindowStaysUsable)
{
    Exec("ALTER TABLE Artists RENAME TO ArtistsElsewhere");
    window->show();
    window->chkArtist[0]->setChecked(true);
    window->comboArtist[0]->showPopup();
    window->comboArtist[0]->hidePopup();
    EXPECT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_EQ(window->comboArtist[0]->count(), 0);
    window->comboArtist[0]->setEditText(QStringLiteral("Typed Anyway"));
    EXPECT_EQ(window->comboArtist[0]->currentText(), QStringLiteral("Typed Anyway"));
    EXPECT_TRUE(window->cmdOK->isEnabled());
}

TEST(MassChangeAidsTest, ThePerformerFollowsTheArtistsUntilTheUserRewritesIt)
{
    struct Case {
        const char* name;
        QString performer;
        std::array<QString, 3> artists;
        std::array<QString, 3> previous;
        int changed;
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
    EXPECT_EQ(MassChangeAids::FollowedMusicTitle("", "", "Tune"), QString("Tune"));
    EXPECT_EQ(MassChangeAids::FollowedMusicTitle("Tun", "Tun", "Tune"), QString("Tune"));
    EXPECT_EQ(MassChangeAids::FollowedMusicTitle("Own", "Tune", "Tunes"), std::nullopt);
}

TEST_F(MassSongTest, ThePerformerAndMusicTitleFollowTheirFieldsInTheWindow)
{
    window->show();
    window->chkArtist[0]->setChecked(true);
    window->chkArtist[1]->setChecked(true);
    QTest::keyClicks(window->comboArtist[0], QStringLiteral("Ann"));
    QTest::keyClicks(window->comboArtist[1], QStringLiteral("Bo"));
    EXPECT_EQ(window->txtPerformer->text(), QStringLiteral("Ann / Bo"));
    window->comboArtist[0]->setEditText(QString());
    EXPECT_EQ(window->txtPerformer->text(), QStringLiteral("Bo"));
    window->chkSongTitle->setChecked(true);
    QTest::keyClicks(window->comboSongTitle, QStringLiteral("Tune"));
    EXPECT_EQ(window->txtMusicTitle->text(), QStringLiteral("Tune"));
    window->txtMusicTitle->setText(QStringLiteral("Own"));
    QTest::keyClicks(window->comboSongTitle, QStringLiteral("s"));
    EXPECT_EQ(window->txtMusicTitle->text(), QStringLiteral("Own"));
    // The reset leaves the performer empty.
    window->ClearForm();
    EXPECT_EQ(window->txtPerformer->text(), QString());
    EXPECT_EQ(window->comboArtist[1]->currentText(), QString());
}

TEST_F(MassSongTest, KeyFiltersThrowBoundsAndTheMoreButton)
{
    window->show();
    window->chkYear->setChecked(true);
    window->txtYear->setFocus();
    QTest::keyClicks(window->txtYear, QStringLiteral("1-9.a 9"));
    EXPECT_EQ(window->txtYear->text(), QStringLiteral("199"));
    window->chkBPM->setChecked(true);
    window->txtBPM->setFocus();
    QTest::keyClicks(window->txtBPM, QStringLiteral("x12"));
    EXPECT_EQ(window->txtBPM->text(), QStringLiteral("12"));
    window->chkThrow->setChecked(true);
    for (const auto& [typed, kept] :
         std::vector<std::pair<QString, QString>>{{"250", "100"}, {"000", "1"}, {"", "1"}, {"42", "42"}}) {
        window->txtThrow->setText(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(window->txtThrow, &out);
        EXPECT_EQ(window->txtThrow->text(), kept) << typed.toStdString();
    }
    window->chkOtherArtists->setChecked(true);
    testsupport::WithModal([&] { window->cmdMoreArtists->click(); },
                           [](QWidget* entry) {
                               EXPECT_EQ(entry->windowTitle(), QStringLiteral("More Artists.."));
                               entry->close();
                           });
    // A key that a cart player takes reaches no field.
    players->UsedKeys = {116};
    window->txtYear->setFocus();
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
    EXPECT_EQ(Sqlite("SELECT HourRestrictions1 FROM Songs WHERE ItemNumber = 3"),
              QStringList{"ABCDEFGHIJKLMNOPQRSTUVWX"});
}

TEST_F(MassSongTest, ResetPutsEveryBoxBack)
{
    window->chkSongTitle->setChecked(true);
    window->comboSongTitle->setEditText(QStringLiteral("T"));
    window->chkYear->setChecked(true);
    window->txtYear->setText(QStringLiteral("1999"));
    window->chkAddStyles->setChecked(true);
    window->listAddStyles->item(0)->setCheckState(Qt::Checked);
    window->chkSeparationOverride->setChecked(true);
    window->chkEnableSeparationOverride->setChecked(true);
    window->show();
    window->tbsTab->setCurrentIndex(2);
    window->ClearForm();
    for (QCheckBox* box : {window->chkSongTitle, window->chkYear, window->chkAddStyles, window->chkSeparationOverride,
                           window->chkEnableSeparationOverride})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(window->comboSongTitle->currentText(), QString());
    EXPECT_EQ(window->txtYear->text(), QString());
    EXPECT_EQ(window->listAddStyles->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(window->txtSeparationOverride->isEnabled());
    EXPECT_EQ(window->tbsTab->currentIndex(), 0);
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_FALSE(window->cmdReset->isEnabled());
}

TEST_F(MassSongTest, AReferenceFillsTheEmptyTitleAndArtistsFromTheCart)
{
    auto adapter = std::make_shared<TestPlayoutSystemClass>();
    adapter->HighestReference = 99;
    clsHardDiskItem five;
    five.ItemTitle = QStringLiteral("Cart Title");
    five.SetArtistName(1, QStringLiteral("Cart Artist"));
    five.TotalLength = 240;
    five.AudioEnd = 240;
    adapter->Items[5] = five;
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
    State().PrimaryAudioFlags = adapter->AudioFlags;
    Reload();
    window->chkHDReference->setChecked(true);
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
    window->comboCollection->setEditText(QStringLiteral("  New Set "));
    window->chkSongTitle->setChecked(true);
    window->comboSongTitle->setEditText(QStringLiteral("Red Sun"));
    window->chkArtist[0]->setChecked(true);
    window->comboArtist[0]->setEditText(QStringLiteral("New Face"));
    window->chkAddStyles->setChecked(true);
    window->listAddStyles->item(1)->setCheckState(Qt::Checked);
    window->chkSeparationOverride->setChecked(true);
    window->chkEnableSeparationOverride->setChecked(true);
    window->txtSeparationOverride->setText(QStringLiteral("3"));
    window->chkCharacteristic[0]->setChecked(true);
    window->comboCharacteristic[0]->setCurrentIndex(3);
    window->comboCharacteristic[5]->setCurrentIndex(5);
    window->chkStartDate->setChecked(true);
    window->dtStartDate->SetValue(QDate(2026, 5, 1));
    window->chkEndDate->setChecked(true); // its own tick cleared: no date
    Select({1, 2, 3});
    ASSERT_TRUE(Change());
    EXPECT_EQ(Sqlite("SELECT StartDate, quote(EndDate) FROM Songs WHERE ItemNumber = 2"), QStringList{"46143.0|NULL"});
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("Are you sure you want to Mass Change all the selected Songs?"));
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Category, CollectionNumber, TitleNumber, ArtistNumber1, substr(Styles, 5, 1), "
                     "SeparationOverride, Characteristic1, LastEdited IS NOT NULL FROM Songs WHERE ItemNumber <= 4"),
              (QStringList{"1|2|9|2|4|Y|180|35|1", "2|2|9|2|4|Y|180|35|1", "3|2|9|2|4|Y|180|35|1", "4|2|0|1|1||||0"}));
    EXPECT_EQ(Sqlite("SELECT CollectionName, Category, ItemNumber1, ItemNumber2, ItemNumber3 FROM SongCollections "
                     "WHERE CollectionNumber = 9"),
              QStringList{"New Set|2|1|2|3"});
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber IN (1, 2, 3)"), QStringList{"0"});
    EXPECT_FALSE(window->Edited());
}

TEST_F(MassSongTest, RefusalsNoAnswerTheRunFlagAndNothingSelectedChangeNothing)
{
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
    window->comboSongTitle->setEditText(QStringLiteral("   "));
    EXPECT_FALSE(Change());
    EXPECT_TRUE(answerer.BoxTexts().contains(QStringLiteral("You cannot remove the Title from songs")));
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
    bool seen = false;
    testsupport::WithModal(
        [] {
            MainWindow::Services().MassChangeItems(false, {{"s1", true}, {"s2", false}});
        },
        [&seen](QWidget* modal) {
            auto* changer = qobject_cast<QDialog*>(modal);
            seen = changer && modal->objectName() == QStringLiteral("frmMassSongChanger");
            if (auto* song = dynamic_cast<frmMassSongChanger*>(modal)) {
                EXPECT_EQ(song->ChangeItems.size(), 2u);
            }
            modal->close();
        });
    EXPECT_TRUE(seen);
}

} // namespace
