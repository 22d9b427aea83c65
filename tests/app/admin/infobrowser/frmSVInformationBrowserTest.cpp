// The information browser driven as its user drives it: the tree in its three modes, the artist
// and title panes, saving, deleting, Remove Unused Items, group memberships, notes and pictures,
// and the import from a fixture cart store.

#include "tests/app/admin/infobrowser/InfoBrowserTestSupport.h"

#include "app/admin/frmSVInformationBrowser.h"
#include "app/admin/infobrowser/ArtistPictures.h"
#include "app/common/OpenWindows.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/rtf/RichTextBox.h"

using namespace ArtistInfoXml;

namespace {

// Drives the real browser window over a small station and checks its widgets, the message boxes it
// raises, the stored rows and the files it writes. The fixture adds artists, titles and songs
// before it creates the window, and tests then select nodes, set widgets and call the click
// handlers directly. Replies to questions, prompts and file dialogs are queued in the answerer
// before the call that asks for them, and the texts shown are read from it afterwards. Several
// tests change program-wide state, such as the running flag, the locale or the playout system, and
// put it back themselves.
const QString kWait = QStringLiteral("You must wait until the current action has finished");

// Takes the place of the groups window in the program's window list and counts how often it is
// told to reload its groups, which is how a test sees that the browser reported a membership
// change. The remaining calls do nothing.
class CollectionsStandIn : public iCollectionsWindow {
public:
    int32_t SelectedTab() const override { return 2; }
    void DisplayCollection(int32_t) override {}
    void LoadArtistGroups() override { ++reloads; }
    void ShowWindow() override {}
    void BringToFront() override {}
    void CloseWindow() override {}
    int reloads = 0;
};

// Holds the window and the station it shows. The Band is first artist of song 1 and second of song
// 2, A Singer is first artist of song 2, and First Song is the title of both. Unused Artist and
// Spare Title belong to no song, so each filter has something to list and something to leave out.
class BrowserWindowTest : public ibtest::InfoBrowserTest {
protected:
    void SetUp() override
    {
        ibtest::InfoBrowserTest::SetUp();
        group = AddGroup("Rockers");
        band = AddArtist("The Band", 90, {group});
        // AddArtist stored the group on the artist's side only; this fills the group's side so
        // that the membership is complete.
        Exec("UPDATE ArtistGroups SET ArtistNumber1 = ? WHERE GroupNumber = ?", {band, group});
        singer = AddArtist("A Singer");
        unused = AddArtist("Unused Artist");
        title = AddTitle("First Song");
        spare = AddTitle("Spare Title");
        // Artist 4242 has no row, which gives the title pane a missing artist to show. The cart
        // reference 7 is what the import test later finds its files by.
        AddSong(1, title, band, 0, 4242, 1, "7");
        AddSong(2, title, singer, band);
        AddHistory("ArtistHistory", unused);
        // Created after the rows are in, so that its first tree can list them.
        window = std::make_unique<frmSVInformationBrowser>();
        window->resize(window->sizeHint());
    }
    void TearDown() override
    {
        // The window goes while the database is still open, because the base tear-down then clears
        // the program database.
        window.reset();
        ibtest::InfoBrowserTest::TearDown();
    }
    void Show(const QString& key)
    {
        // The key's first letter decides the branch: a key such as a12 is looked for under
        // ArtistNames, one such as s12 under SongTitles.
        window->ShowBranchNode(key.startsWith('a') ? QStringLiteral("ArtistNames") : QStringLiteral("SongTitles"), key);
    }
    void Shot(const QString& name)
    {
        window->show();
        // Lets pending layout and paint events run before the picture of the window is taken.
        QApplication::processEvents();
        testsupport::SaveWindowShot(*window, QStringLiteral("frmSVInformationBrowser-") + name);
    }
    QStringList Children(const QString& branch) const
    {
        QStringList texts;
        QTreeWidgetItem* group = window->NodeOfKey(branch);
        group->setExpanded(true); // as the user opens it
        for (int i = 0; group && i < group->childCount(); ++i)
            texts << group->child(i)->text(0);
        return texts;
    }
    QWidget* Pane() const { return window->panes->currentWidget(); }
    // A JPG picture file of its own colour.
    static void Picture(const QString& localPath, Qt::GlobalColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        // Different colours give different file bytes, so comparing files later shows which
        // picture stands under which number.
        image.fill(colour);
        QDir().mkpath(QFileInfo(localPath).absolutePath());
        ASSERT_TRUE(image.save(localPath, "JPG"));
    }

    // Held by pointer so that a test can replace the window after changing something it is built
    // from, such as the locale or the playout system's flags.
    std::unique_ptr<frmSVInformationBrowser> window;
    int32_t group = 0, band = 0, singer = 0, unused = 0, title = 0, spare = 0;
};

} // namespace

TEST_F(BrowserWindowTest, TheTreeInItsThreeModesAndTheNodesOtherWindowsAskFor)
{
    EXPECT_EQ(window->windowTitle(), "Sonavel Information Browser");
    EXPECT_TRUE(window->SelectedKey().isEmpty()) << "the first build selects no node";
    EXPECT_EQ(Children("ArtistNames"), (QStringList{"A Singer", "The Band", "Unused Artist"}));
    EXPECT_EQ(Children("SongTitles"), (QStringList{"First Song", "Spare Title"}));
    // Asks whether the button would show if the window did, since the window itself has not been
    // shown yet.
    EXPECT_FALSE(window->cmdRemoveUnused->isVisibleTo(window.get()));
    Shot("empty");

    // The song card's and the groups window's way in.
    Show(QStringLiteral("a%1").arg(band));
    EXPECT_EQ(Pane(), window->picArtistInfo);
    EXPECT_EQ(window->txtArtistNo->text(), QString::number(band));
    EXPECT_EQ(window->txtArtistName->text(), "The Band");
    EXPECT_TRUE(window->chkArtistSeparationOverride->isChecked());
    // The stored override is in seconds and the box is in minutes: 90 / 60 gives 1.5.
    EXPECT_EQ(window->txtArtistSeparationOverride->text(), "1.5");
    EXPECT_EQ(window->lvwSongsByArtistName->topLevelItemCount(), 2);
    ASSERT_EQ(window->lvwArtistGroupMembership->topLevelItemCount(), 1);
    EXPECT_EQ(window->lvwArtistGroupMembership->topLevelItem(0)->text(1), "Rockers");
    EXPECT_TRUE(window->actDelete->isEnabled());
    Shot("artist");

    // The menus' way in: the first child of the branch.
    window->ShowBranch(QStringLiteral("SongTitles"));
    EXPECT_EQ(Pane(), window->picSongTitleInfo);
    EXPECT_EQ(window->txtSongTitle->text(), "First Song");
    ASSERT_EQ(window->lvwSongsWithSongTitle->topLevelItemCount(), 2);
    const QTreeWidgetItem* song1 = window->lvwSongsWithSongTitle->topLevelItem(0);
    EXPECT_EQ(song1->text(1), "The Band");
    // Song 1 has 0 as its second artist, which shows as an empty cell, while its third, 4242, has
    // no row and shows the placeholder.
    EXPECT_EQ(song1->text(2), "");
    EXPECT_EQ(song1->text(3), "<Artist 4242 cannot be found>");
    Shot("title");

    // A branch node hides both panes.
    window->SelectNode(QStringLiteral("ArtistNames"));
    // Called by hand after the selection, standing in for the user's click on the node.
    window->treeInformation_NodeClick();
    EXPECT_NE(Pane(), window->picArtistInfo);
    EXPECT_NE(Pane(), window->picSongTitleInfo);
    EXPECT_FALSE(window->actSave->isEnabled());
    EXPECT_FALSE(window->actDelete->isEnabled());

    // A node that does not exist keeps the selection.
    Show(QStringLiteral("a%1").arg(singer));
    // The number belongs to no node, so the request is dropped and A Singer from the line before
    // stays selected.
    Show(QStringLiteral("a99999"));
    EXPECT_EQ(window->SelectedKey(), QStringLiteral("a%1").arg(singer));

    // Items in use; the selection stays where the filter still lists it.
    window->tbsOptions->setCurrentIndex(1);
    EXPECT_EQ(Children("ArtistNames"), (QStringList{"A Singer", "The Band"}));
    EXPECT_EQ(Children("SongTitles"), QStringList{"First Song"});
    EXPECT_EQ(window->SelectedKey(), QStringLiteral("a%1").arg(singer));
    // Unused items: the selected artist is not listed, so the top node is selected and opened.
    window->tbsOptions->setCurrentIndex(2);
    EXPECT_EQ(Children("ArtistNames"), QStringList{"Unused Artist"});
    EXPECT_EQ(Children("SongTitles"), QStringList{"Spare Title"});
    EXPECT_EQ(window->SelectedKey(), "topnode");
    EXPECT_TRUE(window->cmdRemoveUnused->isVisibleTo(window.get()));
    Shot("unused");
}

// The artist's groups list shows its two columns within its width at the window's first size and
// at a narrower one: its name column takes the room the number leaves, and the list never scrolls
// sideways.
TEST_F(BrowserWindowTest, TheArtistGroupsListFitsItsColumnsToItsWidth)
{
    Show(QStringLiteral("a%1").arg(band));
    ASSERT_EQ(Pane(), window->picArtistInfo);
    QTreeWidget* groups = window->lvwArtistGroupMembership;
    for (const int width : {window->sizeHint().width(), window->sizeHint().width() * 3 / 4}) {
        window->resize(width, window->sizeHint().height());
        QCoreApplication::processEvents();
        // The header's length is the sum of its columns. Equal to the viewport's width, it means
        // the columns neither leave a gap nor run past the edge, at the first size and at three
        // quarters of that width.
        EXPECT_EQ(groups->header()->length(), groups->viewport()->width()) << "window " << width << " wide";
        EXPECT_FALSE(groups->horizontalScrollBar()->isVisible()) << "window " << width << " wide";
    }
}

TEST_F(BrowserWindowTest, AnArtistOrTitleGoneSinceTheTreeWasBuiltShowsAnEmptyPane)
{
    // The rows are deleted behind the window's back. Its tree still has both nodes, so selecting
    // them makes the panes look for rows that are gone.
    Exec("DELETE FROM Artists WHERE ArtistNumber = ?", {unused});
    Exec("DELETE FROM SongTitles WHERE TitleNumber = ?", {spare});
    Show(QStringLiteral("a%1").arg(unused));
    EXPECT_EQ(window->txtArtistNo->text(), "");
    EXPECT_FALSE(window->actDelete->isEnabled());
    Show(QStringLiteral("s%1").arg(spare));
    EXPECT_EQ(window->txtSongTitleNo->text(), "");
    EXPECT_FALSE(window->actDelete->isEnabled());
}

TEST_F(BrowserWindowTest, SavingNamesTitlesAndTheOverride)
{
    Show(QStringLiteral("a%1").arg(band));
    // The spaces around the name must be cut before it is stored, and afterwards the box, the tree
    // node and the row have to agree on the result. The override of 3 minutes is stored as 180
    // seconds.
    window->txtArtistName->setText("  The New Band  ");
    window->txtArtistSeparationOverride->setText("3");
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(window->txtArtistName->text(), "The New Band");
    EXPECT_EQ(window->treeInformation->currentItem()->text(0), "The New Band");
    EXPECT_EQ(
        Sqlite(QStringLiteral("SELECT ArtistName, SeparationOverride FROM Artists WHERE ArtistNumber = %1").arg(band)),
        "The New Band|180");
    EXPECT_FALSE(window->actSave->isEnabled());

    // Another artist's name in other letter case is refused; the box keeps the trimmed text.
    window->txtArtistName->setText(" a singer ");
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "That Artist is already in the database, and you cannot have the same name twice.");
    EXPECT_EQ(window->txtArtistName->text(), "a singer");
    EXPECT_EQ(Scalar("SELECT ArtistName FROM Artists WHERE ArtistNumber = ?", {band}).toString(), "The New Band");

    // Unticked stores 0 whatever the box holds, and the next showing is unticked.
    window->txtArtistName->setText("The New Band");
    window->chkArtistSeparationOverride->setChecked(false);
    // Setting the tick from code does not count as a click in Qt, so the click handler is called
    // here.
    window->chkArtistSeparationOverride_Click();
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(Scalar("SELECT SeparationOverride FROM Artists WHERE ArtistNumber = ?", {band}).toInt(), 0);
    // Going to another artist and back makes the pane load from the row again, so the unticked
    // state comes from the stored 0 and not from the widgets as they were left.
    Show(QStringLiteral("a%1").arg(singer));
    Show(QStringLiteral("a%1").arg(band));
    EXPECT_FALSE(window->chkArtistSeparationOverride->isChecked());
    EXPECT_FALSE(window->txtArtistSeparationOverride->isEnabled());

    // A title.
    Show(QStringLiteral("s%1").arg(spare));
    window->txtSongTitle->setText("first song");
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "That Song Title is already in the database, and you cannot have the same title twice.");
    window->txtSongTitle->setText(" Spare Part ");
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(Scalar("SELECT ItemTitle FROM SongTitles WHERE TitleNumber = ?", {spare}).toString(), "Spare Part");
    EXPECT_EQ(window->treeInformation->currentItem()->text(0), "Spare Part");

    // A row deleted by another user meanwhile.
    Show(QStringLiteral("a%1").arg(singer));
    // Deleted while the artist is on screen, so the save finds no row to update and must say so.
    Exec("DELETE FROM Artists WHERE ArtistNumber = ?", {singer});
    window->txtArtistName->setText("Still here?");
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(answerer.BoxTexts().constLast(), "This Artist has been removed from the Database");
}

TEST_F(BrowserWindowTest, AnUntouchedOverrideKeepsItsMinutesWithACommaDecimalSeparator)
{
    // Keeps the current default locale. The default holds for the whole process, so it must be put
    // back at the end or later tests would format numbers and dates the German way.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The fixture's window was built under the previous locale, so a new one is made after the
    // change.
    window = std::make_unique<frmSVInformationBrowser>();
    Show(QStringLiteral("a%1").arg(band));
    EXPECT_EQ(window->txtArtistSeparationOverride->text(), "1,5");
    // Nothing was edited, so the text has to survive the round trip: 90 seconds show as 1,5 and
    // must be read back with the same comma as 1.5 minutes, or 90 seconds. Reading the text with a
    // decimal point in mind would change the stored value on every save.
    window->toolButtons_ButtonClick("save");
    EXPECT_EQ(Scalar("SELECT SeparationOverride FROM Artists WHERE ArtistNumber = ?", {band}).toInt(), 90);
    // A note's date chosen here is stored in the one form every locale reads.
    window->cmdAddArtistNote_Click();
    window->chkArtistNoteStart->setChecked(true);
    window->dtArtistNoteStart->setDate(QDate(2026, 12, 24));
    window->toolButtons_ButtonClick("save");
    EXPECT_TRUE(ibtest::ReadFile(InfoFile(band)).contains("startdate=\"2026-12-24\""));
    // The list shows the date in the user's own format although the file holds the year-first
    // form.
    EXPECT_EQ(window->lvwArtistNotes->topLevelItem(0)->text(1),
              QLocale().toString(QDate(2026, 12, 24), QLocale::ShortFormat));
    QLocale::setDefault(saved);
}

TEST_F(BrowserWindowTest, NotesAreEditedInTheListAndWrittenOnSave)
{
    Show(QStringLiteral("a%1").arg(singer));
    EXPECT_FALSE(window->lvwArtistNotes->isEnabled()) << "no file: empty, disabled lists";
    EXPECT_EQ(window->comboArtistNoteType->currentText(), kAllTypes);
    EXPECT_FALSE(window->chkArtistNoteStart->isChecked());
    window->cmdAddArtistNote_Click();
    window->cmdAddArtistNote_Click();
    window->cmdAddArtistNote_Click();
    ASSERT_EQ(window->lvwArtistNotes->topLevelItemCount(), 3);
    EXPECT_EQ(window->lvwArtistNotes->topLevelItem(2)->text(2), "New Note 3");
    EXPECT_TRUE(window->actSave->isEnabled());
    // The leading spaces and the line break test two things: the list's title column takes the
    // trimmed first line, Back in town, while the full text must come back from the file
    // unchanged.
    window->rtfArtistNotes->SetText("  Back in town\r\nwith a new record");
    // The note added last is the one being edited, so typing a type and choosing a date show up at
    // once in row 2.
    window->comboArtistNoteType->setEditText("Jock");
    window->chkArtistNoteEnd->setChecked(true);
    window->dtArtistNoteEnd->setDate(QDate(2027, 1, 31));
    const QTreeWidgetItem* row = window->lvwArtistNotes->topLevelItem(2);
    EXPECT_EQ(row->text(0), "Jock");
    EXPECT_EQ(row->text(2), "Back in town");
    // A type typed in by hand, containing a space, has to be kept through saving and reading.
    window->comboArtistNoteType->setEditText("Station Web");
    Shot("notes");
    window->toolButtons_ButtonClick("save");
    EXPECT_FALSE(window->actSave->isEnabled());
    EXPECT_EQ(ibtest::XmlLint(InfoFile(singer)), "");

    // Showing the artist again reads the file and loads the first note.
    Show(QStringLiteral("a%1").arg(band));
    Show(QStringLiteral("a%1").arg(singer));
    ASSERT_EQ(window->lvwArtistNotes->topLevelItemCount(), 3);
    EXPECT_TRUE(window->lvwArtistNotes->isEnabled());
    EXPECT_EQ(window->rtfArtistNotes->Text(), "New Note");
    window->lvwArtistNotes->setCurrentItem(window->lvwArtistNotes->topLevelItem(2));
    window->lvwArtistNotes_ItemClick();
    EXPECT_EQ(window->comboArtistNoteType->currentText(), "Station Web");
    EXPECT_TRUE(window->chkArtistNoteEnd->isChecked());
    EXPECT_EQ(window->dtArtistNoteEnd->date(), QDate(2027, 1, 31));
    EXPECT_EQ(window->rtfArtistNotes->Text(), "  Back in town\r\nwith a new record");
    EXPECT_FALSE(window->actSave->isEnabled()) << "loading a note is no edit";

    // Deleting every note and saving deletes the file.
    for (int i = 0; i < 3; ++i) {
        // Each deletion asks first, so one Yes is queued for each of the three notes.
        answerer.answers << ui::vbYes;
        window->cmdDeleteArtistNote_Click();
    }
    EXPECT_EQ(window->lvwArtistNotes->topLevelItemCount(), 0);
    EXPECT_FALSE(window->cmdDeleteArtistNote->isEnabled());
    window->toolButtons_ButtonClick("save");
    // The artist has no pictures either, so with the last note gone nothing is left to store and
    // the file is removed.
    EXPECT_FALSE(QFile::exists(InfoFile(singer)));
    EXPECT_FALSE(window->actSave->isEnabled());
}

TEST_F(BrowserWindowTest, AFileThatCannotBeReadIsReportedNotReplaced)
{
    // The XML breaks off inside a note. It cannot be parsed, but it may still hold text worth
    // rescuing, so its bytes must survive the failed save.
    const QByteArray broken = "<sonavel><artist id=\"1\"><note>cut";
    ibtest::WriteFile(InfoFile(band), broken);
    Show(QStringLiteral("a%1").arg(band));
    EXPECT_EQ(window->lvwArtistNotes->topLevelItemCount(), 0);
    // Gives the save something to write; otherwise the file might stay unchanged simply because
    // there was nothing to store.
    window->cmdAddArtistNote_Click();
    window->toolButtons_ButtonClick("save");
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_TRUE(answerer.BoxTexts().constLast().contains("saving the Artist's notes and pictures"));
    EXPECT_EQ(ibtest::ReadFile(InfoFile(band)), broken);
    EXPECT_TRUE(window->actSave->isEnabled()) << "a failed save leaves Save on";
}

TEST_F(BrowserWindowTest, PicturesAreCopiedInNumberedAndRenumbered)
{
    Show(QStringLiteral("a%1").arg(singer));
    const QString red = testsupport::TestPath("red photo.jpg");
    const QString blue = testsupport::TestPath("blue.jpg");
    const QString green = testsupport::TestPath("green.jpg");
    Picture(red, Qt::red);
    Picture(blue, Qt::blue);
    Picture(green, Qt::green);
    ibtest::WriteFile(testsupport::TestPath("empty.jpg"), "");
    // An empty file and a missing one are both refused, and neither may leave an entry in the
    // list.
    EXPECT_FALSE(window->AddArtistPicture(testsupport::TestPath("empty.jpg")));
    EXPECT_FALSE(window->AddArtistPicture(testsupport::TestPath("missing.jpg")));
    EXPECT_EQ(window->lvwArtistPictures->topLevelItemCount(), 0);

    answerer.files << testsupport::Reply(red);
    window->cmdAddArtistPicture_Click();
    ASSERT_EQ(answerer.FileRequests().size(), 1);
    EXPECT_EQ(answerer.FileRequests().at(0).title, "Choose the JPG picture to add to this Artist:");
    EXPECT_EQ(answerer.FileRequests().at(0).filter, "JPG Files (*.JPG)|*.JPG");
    ASSERT_TRUE(window->AddArtistPicture(blue));
    ASSERT_TRUE(window->AddArtistPicture(green));
    ASSERT_EQ(window->lvwArtistPictures->topLevelItemCount(), 3);
    // The picture's title is the file name without its extension, spaces kept.
    EXPECT_EQ(window->lvwArtistPictures->topLevelItem(0)->text(2), "red photo");
    EXPECT_EQ(ibtest::ReadFile(PictureFile(singer, 1)), ibtest::ReadFile(red)) << "copied byte for byte";
    EXPECT_EQ(ibtest::ReadFile(PictureFile(singer, 3)), ibtest::ReadFile(green));
    EXPECT_FALSE(window->imgArtistPicture->pixmap().isNull());
    EXPECT_EQ(ibtest::XmlLint(InfoFile(singer)), "");
    EXPECT_TRUE(ibtest::ReadFile(InfoFile(singer)).contains(QStringLiteral("pics/%1-3.JPG").arg(singer).toUtf8()));
    window->tbsArtistInfo->setCurrentIndex(1);
    Shot("pictures");

    // A file already at the next name is not replaced silently; declining adds nothing.
    ibtest::WriteFile(PictureFile(singer, 4), "somebody else's");
    answerer.answers << ui::vbNo;
    EXPECT_FALSE(window->AddArtistPicture(red));
    EXPECT_EQ(window->lvwArtistPictures->topLevelItemCount(), 3);
    EXPECT_EQ(ibtest::ReadFile(PictureFile(singer, 4)), "somebody else's");
    // Cleared away so that number 4 is free again for the steps that follow.
    QFile::remove(PictureFile(singer, 4));

    // Deleting picture 2 moves picture 3 down.
    window->lvwArtistPictures->setCurrentItem(window->lvwArtistPictures->topLevelItem(1));
    window->lvwArtistPictures_ItemClick();
    answerer.answers << ui::vbYes;
    window->cmdDeleteArtistPicture_Click();
    ASSERT_EQ(window->lvwArtistPictures->topLevelItemCount(), 2);
    EXPECT_EQ(ibtest::ReadFile(PictureFile(singer, 2)), ibtest::ReadFile(green));
    EXPECT_FALSE(QFile::exists(PictureFile(singer, 3)));
    // Reads the saved file back to check that the entries were renumbered along with the pictures:
    // green moved from third to second and kept its title.
    Content c;
    ASSERT_EQ(Read(InfoFile(singer), singer, c), ReadStatus::Read);
    ASSERT_EQ(c.Pictures.size(), 2);
    EXPECT_EQ(c.Pictures[1].Title, "green");

    // A folder standing where the renumbering must put a file: the failure is reported and the
    // entry and the files stay as they were.
    ASSERT_TRUE(window->AddArtistPicture(blue)); // picture 3
    // Picture 2 is swapped for a folder of the same name. Deleting entry 2 would have to move
    // picture 3 there, and the folder is in the way.
    QFile::remove(PictureFile(singer, 2));
    ASSERT_TRUE(QDir().mkpath(PictureFile(singer, 2)));
    window->lvwArtistPictures->setCurrentItem(window->lvwArtistPictures->topLevelItem(1));
    window->lvwArtistPictures_ItemClick();
    // Drops the boxes recorded so far, so the count of two below is exactly the question and the
    // failure report.
    answerer.Forget();
    answerer.answers << ui::vbYes;
    window->cmdDeleteArtistPicture_Click();
    ASSERT_EQ(answerer.BoxTexts().size(), 2);
    EXPECT_TRUE(answerer.BoxTexts().at(1).contains("moving the other pictures up"));
    EXPECT_EQ(window->lvwArtistPictures->topLevelItemCount(), 3);
    EXPECT_EQ(ibtest::ReadFile(PictureFile(singer, 3)), ibtest::ReadFile(blue));
}

TEST_F(BrowserWindowTest, DeletingAnArtistTakesItsRowsFilesAndNode)
{
    // Membership is entered on both sides, as the deletion must clear the group's slot too.
    Exec("UPDATE Artists SET ArtistGroupNumber1 = ? WHERE ArtistNumber = ?", {group, unused});
    Exec("UPDATE ArtistGroups SET ArtistNumber2 = ? WHERE GroupNumber = ?", {unused, group});
    Show(QStringLiteral("a%1").arg(unused));
    window->cmdAddArtistNote_Click();
    window->toolButtons_ButtonClick("save");
    for (int k : {1, 2, 3})
        Picture(PictureFile(unused, int16_t(k)), Qt::yellow);
    ASSERT_TRUE(QFile::exists(InfoFile(unused)));

    answerer.answers << ui::vbNo;
    window->toolButtons_ButtonClick("delete");
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "Are you sure you want to completely delete the Artist \"Unused Artist\" from the Database?");
    EXPECT_EQ(window->lvwArtistNotes->topLevelItemCount(), 1) << "No leaves the pane as it was";

    // While a scheduling run is active the deletion is refused with the wait message, and the flag
    // is lowered again before the real attempt.
    State().SchedulingRunActive = true;
    window->toolButtons_ButtonClick("delete");
    EXPECT_EQ(answerer.BoxTexts().constLast(), kWait);
    State().SchedulingRunActive = false;

    answerer.answers << ui::vbYes;
    window->toolButtons_ButtonClick("delete");
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT COUNT(*) FROM Artists WHERE ArtistNumber = %1").arg(unused)), "0");
    // The only artist history row was the one the fixture gave this artist, so the table must end
    // up empty.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM ArtistHistory"), "0");
    EXPECT_EQ(
        Sqlite(
            QStringLiteral("SELECT ArtistNumber1, ArtistNumber2 FROM ArtistGroups WHERE GroupNumber = %1").arg(group)),
        QStringLiteral("%1|0").arg(band));
    EXPECT_FALSE(QFile::exists(InfoFile(unused)));
    for (int k : {1, 2, 3})
        EXPECT_FALSE(QFile::exists(PictureFile(unused, int16_t(k)))) << k;
    EXPECT_FALSE(Children("ArtistNames").contains("Unused Artist"));
    // The previous node is selected and shown (it was the last one).
    EXPECT_EQ(window->SelectedKey(), QStringLiteral("a%1").arg(band));
    EXPECT_EQ(window->txtArtistName->text(), "The Band");

    // An artist with songs cannot go; nor a title in use.
    window->toolButtons_ButtonClick("delete");
    EXPECT_EQ(answerer.BoxTexts().constLast(), "This Artist still has one or more Song Cards, so cannot be deleted!");
    Show(QStringLiteral("s%1").arg(title));
    window->toolButtons_ButtonClick("delete");
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "This 'Song Title' is still in use by one or more 'Song Cards', so cannot be deleted!");
}

TEST_F(BrowserWindowTest, RemoveUnusedItemsDeletesEveryUnusedArtistAndTitle)
{
    window->tbsOptions->setCurrentIndex(2);
    State().SchedulingRunActive = true;
    // A Yes is waiting, so it is the active run, not a declined question, that keeps the three
    // artists in place.
    answerer.answers << ui::vbYes;
    window->cmdRemoveUnused_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), kWait);
    State().SchedulingRunActive = false;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Artists").toInt(), 3);

    answerer.answers << ui::vbNo;
    window->cmdRemoveUnused_Click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Artists").toInt(), 3);

    // An entry used since the tree was filled stops the run there with its warning.
    AddSong(3, spare, 0);
    answerer.Forget();
    answerer.answers << ui::vbYes;
    window->cmdRemoveUnused_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "This 'Song Title' is still in use by one or more 'Song Cards', so cannot be deleted!");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Artists").toInt(), 2) << "the unused artist went first";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SongTitles").toInt(), 2);
    EXPECT_TRUE(Children("ArtistNames").isEmpty());
}

TEST_F(BrowserWindowTest, GroupMembershipIsAddedAndRemovedOnBothSides)
{
    CollectionsStandIn collections;
    // The list is given the address of a local object, so the object must be removed at the end of
    // the test, before it goes out of scope.
    State().Windows.Add(&collections);
    Show(QStringLiteral("a%1").arg(singer));
    answerer.inputs << testsupport::Reply("Crooners");
    window->cmdAddArtistGroupMembership_Click();
    EXPECT_EQ(answerer.InputPrompts().constLast(),
              "Enter the name of a new Artist Group, or select an existing group from the list");
    ASSERT_EQ(window->lvwArtistGroupMembership->topLevelItemCount(), 1);
    EXPECT_EQ(window->lvwArtistGroupMembership->topLevelItem(0)->text(1), "Crooners");
    EXPECT_EQ(collections.reloads, 1);
    // The new group's number was handed out by the database, so it is looked up by name before
    // both sides are compared with it.
    const int32_t crooners = Scalar("SELECT GroupNumber FROM ArtistGroups WHERE GroupName = 'Crooners'").toInt();
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistGroupNumber1 FROM Artists WHERE ArtistNumber = %1").arg(singer)),
              QString::number(crooners));

    // Typed in small letters, this joins the existing Rockers group. The next attempt uses the
    // stored spelling and is told that the artist already belongs.
    answerer.inputs << testsupport::Reply("rockers");
    window->cmdAddArtistGroupMembership_Click();
    answerer.inputs << testsupport::Reply("Rockers");
    window->cmdAddArtistGroupMembership_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "This Artist already belongs to the Artist Group \"Rockers\"");
    EXPECT_EQ(window->lvwArtistGroupMembership->topLevelItemCount(), 2);
    answerer.inputs << testsupport::Reply("");
    window->cmdAddArtistGroupMembership_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "You must enter an Artist Group Name");
    answerer.inputs << testsupport::Reply::Cancel();
    window->cmdAddArtistGroupMembership_Click();
    // An empty name brings up a message and Cancel adds nothing, so the list still holds Crooners
    // and Rockers.
    EXPECT_EQ(window->lvwArtistGroupMembership->topLevelItemCount(), 2);

    // Row 0 is Crooners, which took the artist's first slot; removing it must clear that slot and
    // the group's first member slot.
    window->lvwArtistGroupMembership->setCurrentItem(window->lvwArtistGroupMembership->topLevelItem(0));
    EXPECT_TRUE(window->cmdRemoveArtistFromArtistGroup->isEnabled());
    answerer.answers << ui::vbYes;
    window->cmdRemoveArtistFromArtistGroup_Click();
    EXPECT_EQ(window->lvwArtistGroupMembership->topLevelItemCount(), 1);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistGroupNumber1 FROM Artists WHERE ArtistNumber = %1").arg(singer)),
              "0");
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistNumber1 FROM ArtistGroups WHERE GroupNumber = %1").arg(crooners)),
              "0");
    State().Windows.Remove(&collections);
}

TEST_F(BrowserWindowTest, NotesAndPicturesComeInFromTheCartsOfTheArtistsSongs)
{
    using namespace Belvora_Cart_Routines;
    const QString carts = testsupport::TestPath("carts");
    QDir().mkpath(carts);
    WendralSettings().NoCarts = 1000;
    WendralParts()[1].Folder = carts;
    // The number in the name is the cart reference 7 of song 1, padded to five digits. Song 2 has
    // no cart reference, so these files are the whole source for the import.
    const QString base = carts + "/BLV00007";
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Tour dates \\b announced\\b0\\par "
                           "Second line}";
    // Each extension stands for one kind of content. The RTF and TXT files compete for the same
    // note and the RTF wins, the empty RT file gives no note, and the WebNotes entry in the INF
    // file gives the Web note. That makes three notes from five files.
    ibtest::WriteFile(base + ".RTF", rtf);
    ibtest::WriteFile(base + ".TXT", "ignored while the RTF is there");
    ibtest::WriteFile(base + ".DAB", "Now on DAB");
    ibtest::WriteFile(base + ".RT", "");
    ibtest::WriteFile(base + ".INF", "[Internet]\r\nWebNotes=See the website\r\n");
    Picture(base + ".JPG", Qt::red);
    Picture(base + "-3.JPG", Qt::blue);

    Show(QStringLiteral("a%1").arg(band));
    // Yes answers the question before the import and OK closes the message that reports its end.
    answerer.answers << ui::vbYes << ui::vbOK;
    // Called directly, because without a playout system in place the import button is not shown,
    // as the last check confirms.
    window->cmdArtistNotesImport_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "Sonavel has finished importing Notes from the Wendral");
    ASSERT_EQ(window->lvwArtistNotes->topLevelItemCount(), 3);
    QStringList types;
    for (int i = 0; i < 3; ++i)
        types << window->lvwArtistNotes->topLevelItem(i)->text(0);
    EXPECT_EQ(types, (QStringList{"Jock", "DAB", "Web"}));
    // The Jock note holds the text unrtf reads from the cart's notes.
    QString error;
    // An independent reader of the same file supplies the reference, and only words are compared
    // because the two may lay out the text differently.
    const QString unrtf = QString::fromUtf8(ibtest::Run("unrtf", {"--text", base + ".RTF"}, &error));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString jock = window->lvwArtistNotes->topLevelItem(0)->text(4);
    for (const QString& word :
         {QStringLiteral("Tour dates"), QStringLiteral("announced"), QStringLiteral("Second line")}) {
        EXPECT_TRUE(unrtf.contains(word)) << word.toStdString();
        EXPECT_TRUE(jock.contains(word)) << jock.toStdString();
    }
    // The title column has just the first paragraph, with the bold word as plain text.
    EXPECT_EQ(window->lvwArtistNotes->topLevelItem(0)->text(2), "Tour dates announced");
    EXPECT_EQ(window->lvwArtistNotes->topLevelItem(2)->text(4), "See the website");
    EXPECT_EQ(ibtest::XmlLint(InfoFile(band)), "");
    EXPECT_FALSE(window->actSave->isEnabled()) << "the import writes the file";

    answerer.answers << ui::vbYes << ui::vbOK;
    window->cmdArtistPictureImport_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "Sonavel has finished importing Cart Pictures from the Wendral");
    ASSERT_EQ(window->lvwArtistPictures->topLevelItemCount(), 1) << "picture 2 is missing, so 3 is not taken";
    EXPECT_EQ(ibtest::ReadFile(PictureFile(band, 1)), ibtest::ReadFile(base + ".JPG"));
    EXPECT_EQ(window->lvwArtistPictures->topLevelItem(0)->text(2), "BLV00007");

    // Refused during a run; an artist without songs says so.
    State().SchedulingRunActive = true;
    answerer.answers << ui::vbYes;
    window->cmdArtistNotesImport_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), kWait);
    State().SchedulingRunActive = false;
    EXPECT_EQ(window->lvwArtistNotes->topLevelItemCount(), 3);
    // This artist is in no song, so there is no cart to import from and the handler stops with a
    // message.
    Show(QStringLiteral("a%1").arg(unused));
    window->cmdArtistPictureImport_Click();
    EXPECT_EQ(answerer.BoxTexts().constLast(), "There are no songs by this Artist in the database");
    EXPECT_FALSE(window->cmdArtistNotesImport->isVisibleTo(window.get())) << "no playout system keeps such content";
}

TEST_F(BrowserWindowTest, TheImportButtonsShowOnlyWhenThePlayoutSystemKeepsExtraContent)
{
    State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>();
    State().PrimaryAudioFlags = afReadableAudio;
    // The window is built anew after each change of the flags, so that the button state belongs to
    // the flags just set.
    window = std::make_unique<frmSVInformationBrowser>();
    window->resize(window->sizeHint());
    Show(QStringLiteral("a%1").arg(band));
    // Looks at the button's own hidden state, which does not depend on whether the window is shown
    // or which tab is in front.
    EXPECT_TRUE(window->cmdArtistNotesImport->isHidden());
    EXPECT_TRUE(window->cmdArtistPictureImport->isHidden());
    State().PrimaryAudioFlags = afReadableAudio | afExtraContent;
    window = std::make_unique<frmSVInformationBrowser>();
    window->resize(window->sizeHint());
    Show(QStringLiteral("a%1").arg(band));
    EXPECT_FALSE(window->cmdArtistNotesImport->isHidden());
    EXPECT_FALSE(window->cmdArtistPictureImport->isHidden());
    EXPECT_EQ(window->cmdArtistNotesImport->toolTip(), "Import all the notes from all carts by this artist");
    Shot("import");
    window->tbsArtistInfo->setCurrentIndex(1);
    Shot("import-pictures");
    // The playout system belongs to the program's shared state, so it is released before the next
    // test.
    State().PrimaryPlayoutSystem.reset();
}

TEST_F(BrowserWindowTest, CtrlSAndTheDeleteKeyActOnlyWhileTheirCommandsAreEnabled)
{
    // Sends the key straight to the target and waits until it has been handled, so the outcome can
    // be checked on the next line. The window gets Ctrl+S, the tree gets Delete.
    auto press = [](QObject* target, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    // An artist without an override: showing it changes no override text, so Save stays off.
    Show(QStringLiteral("a%1").arg(singer));
    window->txtArtistName->setText("Renamed By Keys");
    // Text set from code leaves Save off, so the first press finds the command disabled and the
    // stored name must stay A Singer.
    ASSERT_FALSE(window->actSave->isEnabled());
    press(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Scalar("SELECT ArtistName FROM Artists WHERE ArtistNumber = ?", {singer}).toString(), "A Singer");
    // Switching the command on is the only difference from the press before, so the change in the
    // stored name is due to it.
    window->actSave->setEnabled(true);
    press(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Scalar("SELECT ArtistName FROM Artists WHERE ArtistNumber = ?", {singer}).toString(), "Renamed By Keys");

    // Delete in the tree runs the delete command while it is enabled, and does nothing while it is not.
    press(window->treeInformation, Qt::Key_Delete, Qt::NoModifier);
    // A Singer still has a song, so the refusal box proves that the key reached the delete
    // command, without losing the row.
    EXPECT_EQ(answerer.BoxTexts().constLast(), "This Artist still has one or more Song Cards, so cannot be deleted!");
    window->SelectNode(QStringLiteral("ArtistNames"));
    window->treeInformation_NodeClick();
    // Empties the record of boxes, so one raised by the next key press would be noticed.
    answerer.Forget();
    press(window->treeInformation, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(BrowserWindowTest, WithoutAnOpenDatabaseNoFileIsNamedOrWritten)
{
    Show(QStringLiteral("a%1").arg(singer));
    const QString photo = testsupport::TestPath("photo.jpg");
    Picture(photo, Qt::red);
    // Taken away while the artist is still on screen, so the window has a selected artist but no
    // station to store it in. Everything that needs a row or a content path must now give up with
    // an empty path, false or 0.
    SetProgramDatabase(nullptr);
    EXPECT_TRUE(Sonavel_FN::GetArtistPictureFile(singer, 1).isEmpty());
    EXPECT_FALSE(window->AddArtistPicture(photo));
    EXPECT_FALSE(window->SaveArtistInformation());
    EXPECT_FALSE(window->DeleteArtist(false));
    EXPECT_EQ(ArtistPictures::DeleteAllPictures(QString(), singer), 0);
    EXPECT_FALSE(ArtistPictures::DeletePicture(QString(), singer, 1, 1).Ok);
    window->toolButtons_ButtonClick("refresh");
    // The branch node is still there after the refresh, just without children.
    EXPECT_EQ(window->NodeOfKey("ArtistNames")->childCount(), 0);
}
