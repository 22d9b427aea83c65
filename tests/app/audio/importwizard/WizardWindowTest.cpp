// The wizard window: what it shows as it opens and on each step, the registry values, adding and
// removing files, the navigation buttons, the separator captions and preview, the scan's tree and
// its double clicks, Finish, and the audio browser's "new" command that opens it.

#include "app/audio/importwizard/frmWizard.h"

#include "app/audio/clsHandler.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsLocalise.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "classes/iPlayoutSystem.h"
#include "platform/audio/WaveChunks.h"
#include "tests/app/audio/importwizard/ImportFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingCartPlayers.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WendralPartsTest.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Belvora_Cart_Routines;
using importtest::MakeWave;
using importtest::RunTool;

namespace {

// Drives the import wizard through its own buttons, fields and double-click handlers, with a
// scripted answerer standing in for the message boxes and choosers and a recorder for the cart
// players. The fixture makes the folders and the cart parts. A test then writes its files, opens
// the window and walks the steps with Next and Back, reading the lists, captions and cart records
// after each stage. The window is held by a QPointer, because it can delete itself on closing.
// That deletion is posted, so a test has to deliver it before it can see the pointer go null.
const QString kKey = QStringLiteral("Software\\Veltrane\\Belvora v2");

// Runs three rounds because handling one event can post another, such as a layout request after a
// show. Posted deletions are not carried out here while no event loop runs, so tests that expect
// the window gone send DeferredDelete by type afterwards.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Gives one column of the top-level rows in display order, so that a single comparison checks
// count, order and content together. Child rows are not read.
QStringList Column(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Texts a control shows that need more room than it has (a wrapped label by its height).
QStringList CutTexts(QWidget& window)
{
    QStringList cut;
    // The search is recursive and also finds the controls on the hidden pages of the step stack.
    // The visibility test drops those, so one call measures the step on show.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        // Stays empty for a wrapped label and for anything that is neither label nor button. A
        // wrapped label is measured in the second loop, since its size hint says little about the
        // width it was given.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap())
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        if (text.isEmpty())
            continue;
        // The width must hold the whole text, while the height may shrink as far as the control's
        // minimum before it counts as cut.
        if (w->width() < w->sizeHint().width() || w->height() < w->minimumSizeHint().height())
            cut << w->objectName() + QStringLiteral(": ") + text;
    }
    // A wrapped text is cut when its lines need more height at the present width: a label 200 wide
    // that needs 48 there but has 32 is reported.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            cut << label->objectName() + QStringLiteral(" (wrapped)");
    return cut;
}

// Each test gets fresh folders, a wall whose carts end at 60 and a player recorder. No wizard is
// open until the test calls Open, so files, carts and registry values can be prepared first.
class WizardWindowTest : public testsupport::WendralPartsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("In")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Other")));
        // A fatal failure inside SetUpParts returns from that function alone. The macro carries it
        // up, so SetUp stops here and the test body is not run on half-made parts.
        ASSERT_NO_FATAL_FAILURE(SetUpParts(60, 1));
        // The fixture keeps its own share of the recorder, so a test can read the calls
        // afterwards.
        SetCartPlayers(players);
    }
    void TearDown() override
    {
        // The wizard goes first, while the parts and the recorder it may use are still in place.
        // If it has already closed itself the QPointer gives null, and deleting null does nothing.
        delete wizard.data();
        SetCartPlayers(nullptr);
        WendralPartsTest::TearDown();
    }
    // The QPointer watches the window without owning it. A test that opens a second wizard must
    // delete the first itself, or TearDown would no longer reach it.
    void Open()
    {
        wizard = frmWizard::MakeNew();
        wizard->show();
        Settle();
    }
    QString In(const QString& name) const { return dir.filePath(QStringLiteral("In/") + name); }
    // A click on a disabled button does nothing, so Next on a step with incomplete data leaves the
    // wizard where it is. Tests that step several times in a row depend on each step being
    // complete.
    void Next() { wizard->cmdNav[3]->click(); }
    void Back() { wizard->cmdNav[2]->click(); }
    // Puts a real one-second recording into the cart and then rewrites its record, so the cart has
    // both audio and known texts. The assertions end this helper but not the calling test.
    void Fill(int32_t cart, const QString& line1, const QString& line2)
    {
        const QString path = dir.filePath(QStringLiteral("fill%1.wav").arg(cart));
        MakeWave(path, 1.0);
        bool found = false;
        QString info;
        ASSERT_TRUE(ImportAudioIntoCart(0, path, cart, false, false, found, info, true));
        CartRecord record;
        ASSERT_EQ(ReadCartRecord(record, cart), 0);
        // The record gets three lines padded with blanks to 50 characters, the third one blank.
        // Readers of these lines trim them before comparing.
        record.Description = {line1.leftJustified(50), line2.leftJustified(50), QString(50, QLatin1Char(' '))};
        ASSERT_EQ(WriteCartRecord(record, cart, true, false), 0);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // read the caller gets the record as the read left it.
    CartRecord Record(int32_t cart)
    {
        CartRecord record;
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }
    // The number is padded with zeros to five digits, so cart 2 is looked up as BLV00002.WAV in
    // the first part.
    QString CartAudio(int32_t cart) const
    {
        return dir.filePath(QStringLiteral("Part1/BLV%1.WAV").arg(cart, 5, 10, QLatin1Char('0')));
    }
    // Adds the folder's files through Add Directory.
    void AddFolder(const QString& folder)
    {
        // The reply has to be queued before the click, because the chooser is answered while the
        // click is still being handled.
        answerer.folders << testsupport::Reply(folder);
        wizard->cmdAddDirectory->click();
    }

    std::shared_ptr<testsupport::RecordingCartPlayers> players = std::make_shared<testsupport::RecordingCartPlayers>();
    // Turns null by itself when the window is destroyed, which is how the tests tell a closed
    // wizard from a hidden one.
    QPointer<frmWizard> wizard;
};

// Checks the state of an untouched wizard, then follows the skip setting through a second window:
// stored by ticking, honoured on opening, removed by unticking.
TEST_F(WizardWindowTest, ItOpensOnTheIntroductionWithTheTableTexts)
{
    Open();
    EXPECT_EQ(wizard->CurrentStep, 0);
    EXPECT_EQ(wizard->stackSteps->currentIndex(), 0);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Import Audio - Introduction"));
    EXPECT_EQ(wizard->lblStep[0]->text(), GeneralFunctions::LoadResString(1001));
    EXPECT_TRUE(wizard->lblStep[0]->text().startsWith(QStringLiteral("The Import Audio Wizard will help you")));
    EXPECT_EQ(wizard->lblTitle[1]->text(), QStringLiteral("Choose Files"));
    EXPECT_EQ(wizard->lblTitle[5]->text(), QStringLiteral("Check for existing carts"));
    EXPECT_EQ(wizard->lblNotes[3]->text(), GeneralFunctions::LoadResString(2009));
    // The index order set out here is used by all the tests: 0 Help, 1 Cancel, 2 Back, 3 Next, 4
    // Finish.
    const QStringList nav = {wizard->cmdNav[0]->text(), wizard->cmdNav[1]->text(), wizard->cmdNav[2]->text(),
                             wizard->cmdNav[3]->text(), wizard->cmdNav[4]->text()};
    EXPECT_EQ(nav, (QStringList{"Help", "Cancel", "< &Back", "&Next >", "&Finish"}));
    EXPECT_FALSE(wizard->cmdNav[2]->isEnabled());
    EXPECT_TRUE(wizard->cmdNav[3]->isEnabled());
    EXPECT_FALSE(wizard->cmdNav[4]->isEnabled());
    EXPECT_TRUE(wizard->optInterpretLine1Line2->isChecked());
    EXPECT_TRUE(wizard->optAssignCartNumbers->isChecked());
    EXPECT_TRUE(wizard->optLeaveAudioFormat->isChecked());
    // The format frame is locked as long as the audio is left as it is.
    EXPECT_FALSE(wizard->frameNewAudioFormat->isEnabled());
    EXPECT_EQ(wizard->comboSeparator[1]->currentText(), QStringLiteral("-"));
    EXPECT_EQ(wizard->comboSeparator[2]->currentText(), QStringLiteral("_"));
    EXPECT_EQ(wizard->txtCartStartNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(wizard->lblAudioFormat->text(), QStringLiteral("PCM 44.100 kHz, 16 Bit, Stereo "));
    EXPECT_EQ(wizard->TargetFormat.SamplesPerSec, 44100U);

    // Skipping the introduction is kept in the registry's machine part.
    wizard->chkSkipIntro->click();
    EXPECT_EQ(Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("ImportAudioWizardSkipIntro"), 0),
              1);
    // Open replaces the pointer, so the first window has to be deleted before the second is made.
    delete wizard.data();
    Open();
    EXPECT_EQ(wizard->CurrentStep, 1);
    EXPECT_TRUE(wizard->chkSkipIntro->isChecked());
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Import Audio - Choose Files"));
    // Back from step 1 reaches the introduction all the same; unticking deletes the value.
    Back();
    EXPECT_EQ(wizard->CurrentStep, 0);
    wizard->chkSkipIntro->click();
    // The fallback is 7 this time, so reading 7 shows that the value is gone. A stored 0 would
    // come back as 0.
    EXPECT_EQ(Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("ImportAudioWizardSkipIntro"), 7),
              7);
    // Cancel closes at once.
    wizard->cmdNav[1]->click();
    Settle();
    // Closing has posted the deletion. Without this line the object would still exist and the
    // pointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
}

// Walks the file list through both ways of adding, the refusal of a duplicate name, cancelled
// choosers and removal. The last import folder is checked along the way, since each accepted
// choice moves it.
TEST_F(WizardWindowTest, FilesAreAddedByFolderAndByNameOnce)
{
    MakeWave(In(QStringLiteral("b - two.wav")), 0.5);
    MakeWave(In(QStringLiteral("a - one.WAV")), 0.5);
    // Two files named c.zip in different folders set up the name clash further down, and the .mp3
    // shows that adding a folder passes over that type.
    for (const QString& path :
         {In(QStringLiteral("Other.mp3")), In(QStringLiteral("c.zip")), dir.filePath(QStringLiteral("Other/c.zip"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }
    MultimediaAPI::CartChunk chunk;
    // The blanks around the title are deliberate: the list is expected to show it trimmed.
    chunk.Title = QStringLiteral("  Chunk Title ");
    chunk.Artist = QStringLiteral("Chunk Artist");
    ASSERT_TRUE(MultimediaAPI::WriteCartChunk(In(QStringLiteral("b - two.wav")), chunk, QString()));
    Open();
    Next();
    EXPECT_FALSE(wizard->cmdNav[3]->isEnabled());
    // A cancelled chooser changes nothing.
    wizard->cmdAddDirectory->click();
    EXPECT_EQ(wizard->lvwFiles->topLevelItemCount(), 0);
    AddFolder(dir.filePath(QStringLiteral("In")));
    // Four files are in the folder and three are listed. The upper-case .WAV is accepted, and the
    // .mp3 is left out.
    EXPECT_EQ(Column(wizard->lvwFiles, 0), (QStringList{"a - one.WAV", "b - two.wav", "c.zip"}));
    EXPECT_EQ(Column(wizard->lvwFiles, 1).constFirst(), dir.filePath(QStringLiteral("In")));
    EXPECT_EQ(Column(wizard->lvwFiles, 2).constFirst(), In(QStringLiteral("a - one.WAV")));
    EXPECT_EQ(Column(wizard->lvwFiles, 3), (QStringList{"", "Chunk Title", ""}));
    EXPECT_EQ(Column(wizard->lvwFiles, 4), (QStringList{"", "Chunk Artist", ""}));
    EXPECT_TRUE(wizard->cmdNav[3]->isEnabled());
    EXPECT_EQ(wizard->GetImportPath(), dir.filePath(QStringLiteral("In")));
    EXPECT_EQ(answerer.Given(QStringLiteral("BrowseForFolder")).constLast(), QString()); // no folder stored at first

    // Several files at once: the folder and the names, NUL-separated; a name already listed is
    // refused with its message, also from another folder.
    MakeWave(dir.filePath(QStringLiteral("Other/d - four.wav")), 0.5);
    const QString other = dir.filePath(QStringLiteral("Other"));
    // This is the form a multiple choice comes back in: the folder, then each name, every part
    // ended by a NUL. A single file comes back as one full path instead, as in the later replies.
    answerer.files << testsupport::Reply(other + QChar(0) + QStringLiteral("c.zip") + QChar(0) +
                                         QStringLiteral("d - four.wav") + QChar(0));
    wizard->cmdAddFiles->click();
    // The refusal of c.zip does not stop the rest of the selection: the name after it is still
    // added.
    EXPECT_EQ(Column(wizard->lvwFiles, 0), (QStringList{"a - one.WAV", "b - two.wav", "c.zip", "d - four.wav"}));
    EXPECT_EQ(Column(wizard->lvwFiles, 2).constLast(), other + QStringLiteral("/d - four.wav"));
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("The file 'c.zip' could not be added to the list as there is already a file that has the "
                             "same name even though it may be in another directory.\n\nIf you need to import it, "
                             "finish this import, then re-run the Import Audio Wizard."));
    EXPECT_EQ(wizard->GetImportPath(), other);
    const ui::FileDialogRequest request = answerer.FileRequests().constLast();
    EXPECT_EQ(request.title, QStringLiteral("Select the files to import..."));
    // The file chooser opens in the folder used by the earlier Add Directory. The path changes to
    // the new folder after the choice is made.
    EXPECT_EQ(request.initialFolder, dir.filePath(QStringLiteral("In")));
    EXPECT_TRUE(request.flags & ui::cdlOFNAllowMultiselect);
    // One file alone; a name with a wild card changes nothing; a cancel changes nothing.
    MakeWave(dir.filePath(QStringLiteral("e.wav")), 0.5);
    answerer.files << testsupport::Reply(dir.filePath(QStringLiteral("e.wav")));
    answerer.files << testsupport::Reply(dir.filePath(QStringLiteral("*.wav")));
    // Three clicks meet two queued replies: the first adds e.wav, the second brings the wild card
    // and the third finds no reply, which counts as a cancel. The list grows from 4 to 5.
    wizard->cmdAddFiles->click();
    wizard->cmdAddFiles->click();
    wizard->cmdAddFiles->click();
    EXPECT_EQ(wizard->lvwFiles->topLevelItemCount(), 5);
    EXPECT_EQ(wizard->GetImportPath(), dir.path());

    // A double click takes the selected file off the list.
    wizard->lvwFiles->setCurrentItem(wizard->lvwFiles->topLevelItem(0));
    wizard->lvwFiles_DblClick();
    // The row is gone from the tree and the entry from the wizard's own file data, so the two stay
    // in step: 5 less 1 leaves 4.
    EXPECT_EQ(Column(wizard->lvwFiles, 0).constFirst(), QStringLiteral("b - two.wav"));
    EXPECT_EQ(wizard->Files().size(), 4U);
}

// Takes one file from the first step to the last and back, checking at each step what allows Next
// and Finish. The order matters, because the final list that Finish depends on is built on
// reaching the last step.
TEST_F(WizardWindowTest, NavigationFollowsEachStepsData)
{
    Open();
    Next();
    EXPECT_FALSE(wizard->cmdNav[3]->isEnabled());
    MakeWave(In(QStringLiteral("Artist - Title.wav")), 0.5);
    AddFolder(dir.filePath(QStringLiteral("In")));
    Next();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Import Audio - Interpret filenames"));
    EXPECT_TRUE(wizard->cmdNav[3]->isEnabled());
    wizard->comboSeparator[1]->setCurrentText(QString());
    wizard->comboSeparator[2]->setCurrentText(QString());
    // The separators were changed from code, so the buttons are refreshed by hand here. With both
    // separators empty there is nothing to interpret the name by, and Next is off.
    wizard->UpdateNavButtons(wizard->CurrentStep);
    EXPECT_FALSE(wizard->cmdNav[3]->isEnabled());
    // One separator is enough, even a single blank.
    wizard->comboSeparator[2]->setCurrentText(QStringLiteral(" "));
    wizard->UpdateNavButtons(wizard->CurrentStep);
    EXPECT_TRUE(wizard->cmdNav[3]->isEnabled());
    wizard->comboSeparator[2]->setCurrentText(QString());
    wizard->optDontInterpret->click();
    // Both separators are empty again, yet Next is on: they do not matter when names are not
    // interpreted.
    EXPECT_TRUE(wizard->cmdNav[3]->isEnabled());
    EXPECT_FALSE(wizard->comboSeparator[1]->isEnabled());
    wizard->optInterpretLine1Line2->click();
    wizard->comboSeparator[1]->setCurrentText(QStringLiteral("-"));
    Next();
    struct Start {
        const char* text;
        bool next;
    };
    // The start number must lie from 1 to 60, the last cart here, so 0 and 61 are refused. Leading
    // digits count, so "5abc" is taken as 5 while "abc" gives no number. The empty text comes last
    // on purpose, as the next check starts from it.
    for (const Start& s : {Start{"0", false}, Start{"abc", false}, Start{"61", false}, Start{"5abc", true},
                           Start{"60", true}, Start{"", false}}) {
        wizard->txtCartStartNumber->setText(QString::fromLatin1(s.text));
        EXPECT_EQ(wizard->cmdNav[3]->isEnabled(), s.next) << s.text;
    }
    // The start number field is still empty, so Next coming on shows that the field is not checked
    // with this option.
    wizard->optUseFilenameNumber->click();
    EXPECT_TRUE(wizard->cmdNav[3]->isEnabled());
    EXPECT_FALSE(wizard->txtCartStartNumber->isEnabled());
    wizard->optAssignCartNumbers->click();
    wizard->txtCartStartNumber->setText(QStringLiteral("1"));
    Next();
    EXPECT_EQ(wizard->CurrentStep, 4);
    EXPECT_FALSE(wizard->cmdNav[4]->isEnabled());
    Next();
    // Step 5 has no title of its own: the caption stays.
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Import Audio - Choose Audio Format"));
    EXPECT_FALSE(wizard->cmdNav[4]->isEnabled()); // no final list built yet
    Next();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Import Audio - Finished!"));
    EXPECT_FALSE(wizard->cmdNav[3]->isEnabled());
    EXPECT_TRUE(wizard->cmdNav[4]->isEnabled());
    // Column 0 holds the file name, and columns 1 and 2 the two description lines made from it.
    EXPECT_EQ(Column(wizard->lvwFinal, 1), QStringList{"Artist"});
    EXPECT_EQ(Column(wizard->lvwFinal, 2), QStringList{"Title"});
    Back();
    // The final list still exists on step 5, so Finish is on there, unlike on the way forward. One
    // more step back turns it off again.
    EXPECT_TRUE(wizard->cmdNav[4]->isEnabled());
    Back();
    EXPECT_FALSE(wizard->cmdNav[4]->isEnabled());
    // The final list's double click removes the file everywhere.
    Next();
    Next();
    wizard->lvwFinal->setCurrentItem(wizard->lvwFinal->topLevelItem(0));
    // The handler is called directly and works on the current item. With the one file gone from
    // both lists there is nothing to import, so Finish goes off.
    wizard->lvwFinal_DblClick();
    EXPECT_EQ(wizard->lvwFiles->topLevelItemCount(), 0);
    EXPECT_EQ(wizard->lvwFinal->topLevelItemCount(), 0);
    EXPECT_FALSE(wizard->cmdNav[4]->isEnabled());
}

// Uses a name that holds both default separators, so that the split and the dropped underscore can
// be seen in the same preview.
TEST_F(WizardWindowTest, SeparatorCaptionsAndThePreview)
{
    MakeWave(In(QStringLiteral("Big_Band - Swing.wav")), 0.5);
    Open();
    Next();
    AddFolder(dir.filePath(QStringLiteral("In")));
    Next();
    EXPECT_EQ(wizard->optInterpretLine1Line2->text(), QStringLiteral("Interpret the filename as \"Line 1-Line 2\""));
    EXPECT_EQ(wizard->optInterpretLine2Line1->text(), QStringLiteral("Interpret the filename as \"Line 2-Line 1\""));
    wizard->lvwFiles->setCurrentItem(wizard->lvwFiles->topLevelItem(0));
    EXPECT_EQ(wizard->lblPreviewFileName->text(), QStringLiteral("Big_Band - Swing.wav"));
    // The preview shows a sample number and not the cart the file will get: 123 lies beyond the 60
    // carts of this wall.
    EXPECT_EQ(wizard->lblPreviewCartNumber->text(), QStringLiteral("123"));
    // "Big_Band - Swing" is split at the hyphen, the underscore is dropped and the blanks at the
    // split are trimmed, which gives "BigBand" and "Swing".
    EXPECT_EQ(wizard->lblPreviewCartDescription[1]->text(), QStringLiteral("BigBand"));
    EXPECT_EQ(wizard->lblPreviewCartDescription[2]->text(), QStringLiteral("Swing"));
    wizard->optInterpretLine2Line1->click();
    EXPECT_EQ(wizard->lblPreviewCartDescription[1]->text(), QStringLiteral("Swing"));
    wizard->comboSeparator[1]->setCurrentText(QStringLiteral("{Space}"));
    EXPECT_EQ(wizard->optInterpretLine1Line2->text(), QStringLiteral("Interpret the filename as \"Line 1 Line 2\""));
    EXPECT_EQ(wizard->lblPreviewCartDescription[2]->text(), QStringLiteral("BigBand"));
    wizard->optDontInterpret->click();
    EXPECT_EQ(wizard->lblPreviewCartDescription[1]->text(), QStringLiteral("BigBand - Swing"));
    EXPECT_EQ(wizard->lblPreviewCartDescription[2]->text(), QStringLiteral("(Imported)"));
    // No selection clears the sample and the first line.
    wizard->lvwFiles->clearSelection();
    wizard->UpdateCartPreview(1);
    EXPECT_EQ(wizard->lblPreviewFileName->text(), QString());
    EXPECT_EQ(wizard->lblPreviewCartDescription[1]->text(), QString());
}

TEST_F(WizardWindowTest, TheScanListsMatchingCartsUnderTheirFiles)
{
    Fill(3, QStringLiteral("Artist"), QStringLiteral("Another song"));
    Fill(7, QStringLiteral("Someone"), QStringLiteral("(Imported)"));
    Fill(12, QStringLiteral("The Artist"), QStringLiteral("Live"));
    MakeWave(In(QStringLiteral("Artist - Title.wav")), 0.5);
    MakeWave(In(QStringLiteral("Jingle.wav")), 0.5);
    Open();
    Next();
    AddFolder(dir.filePath(QStringLiteral("In")));
    // From step 1 four more steps lead to step 5, where the scan is.
    for (int i = 0; i < 4; ++i)
        Next();
    ASSERT_EQ(wizard->CurrentStep, 5);
    wizard->cmdScanCurrentWall->click();
    // The click returns when the scan is over, so the tree can be read at once, the button is on
    // again and the progress bar is hidden.
    EXPECT_TRUE(wizard->cmdScanCurrentWall->isEnabled());
    EXPECT_FALSE(wizard->progScanForMatch->isVisible());
    QTreeWidget* tree = wizard->treeMatchingCarts;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* artist = tree->topLevelItem(0);
    EXPECT_EQ(artist->text(0), QStringLiteral("Artist - Title.wav"));
    EXPECT_TRUE(artist->isExpanded());
    ASSERT_EQ(artist->childCount(), 2);
    EXPECT_EQ(artist->child(0)->text(0), QStringLiteral("3 : Artist Another song"));
    // Cart 12 is listed because "The Artist" contains "Artist". Cart 7 matches nothing in this
    // file's name and is not listed under it.
    EXPECT_EQ(artist->child(1)->text(0), QStringLiteral("12 : The Artist Live"));
    // The node's key joins the cart number and the file name, so the same cart can stand under two
    // files with different keys.
    EXPECT_EQ(artist->child(1)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("12c-Artist - Title.wav"));
    // The name without a separator matches the carts whose line 2 or 3 says "(Imported)".
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Jingle.wav"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("7 : Someone (Imported)"));
    testsupport::SaveWindowShot(*wizard, QStringLiteral("frmWizard-scan"));

    // A cart node cues its cart; a file node takes the file off every list.
    tree->setCurrentItem(artist->child(1));
    wizard->treeMatchingCarts_DblClick();
    EXPECT_EQ(players->Calls, QStringList{"CueCartInFreePlayer 12 0"});
    tree->setCurrentItem(tree->topLevelItem(1));
    wizard->treeMatchingCarts_DblClick();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(Column(wizard->lvwFiles, 0), QStringList{"Artist - Title.wav"});
    // With the chunk information compared as well a cart that only its chunk names matches.
    Fill(20, QStringLiteral("Chunky"), QStringLiteral("x"));
    MultimediaAPI::CartChunk chunk;
    chunk.Title = QStringLiteral("Chunky");
    const QString chunked = In(QStringLiteral("Other - Name.wav"));
    MakeWave(chunked, 0.5);
    ASSERT_TRUE(MultimediaAPI::WriteCartChunk(chunked, chunk, QString()));
    // Adds the file without going back to step 1. The next scan reads the current list, so the
    // tree has to be scanned again to show it.
    wizard->AddFileToList(chunked);
    wizard->cmdScanCurrentWall->click();
    // "Other - Name" matches no cart by its file name, and a file without matches gets no node.
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    wizard->chkCheckChunkInfo->setChecked(true);
    wizard->cmdScanCurrentWall->click();
    // The chunk's title "Chunky" now finds cart 20, although the file name has nothing in common
    // with it.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("20 : Chunky x"));
}

// The scan handles events while it runs, so the window can be asked to close in the middle of it.
// It has to stay alive until the scan has returned.
TEST_F(WizardWindowTest, ClosingDuringTheScanStopsItAndThenCloses)
{
    Fill(3, QStringLiteral("Artist"), QStringLiteral("x"));
    Fill(45, QStringLiteral("Artist"), QStringLiteral("y"));
    MakeWave(In(QStringLiteral("Artist - Title.wav")), 0.5);
    Open();
    Next();
    AddFolder(dir.filePath(QStringLiteral("In")));
    for (int i = 0; i < 4; ++i)
        Next();
    // Filled by the timers while the click is still running, so it shows the state inside the
    // scan.
    QStringList seen;
    // The close arrives at the scan's first progress step; the scan reads no further.
    QTimer::singleShot(0, wizard.data(), [this, &seen] {
        wizard->close();
        seen << QStringLiteral("open after close: %1").arg(wizard->isVisible());
    });
    // Runs right after the close request. The tree must be empty, although carts 3 and 45 would
    // both match.
    QTimer::singleShot(0, wizard.data(), [this, &seen] {
        seen << QStringLiteral("tree %1").arg(wizard->treeMatchingCarts->topLevelItemCount());
    });
    // The timers had to be set before this line, because the click does not return until the scan
    // has ended.
    wizard->cmdScanCurrentWall->click();
    EXPECT_EQ(seen, (QStringList{"open after close: 1", "tree 0"}));
    // The close was put off and not refused: the window exists here and goes away once the events
    // below are handled.
    ASSERT_FALSE(wizard.isNull());
    EXPECT_EQ(wizard->treeMatchingCarts->topLevelItemCount(), 0);
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
}

// The handler calls are replaced by recorders, so this test follows order, numbering and window
// state without importing audio.
TEST_F(WizardWindowTest, FinishImportsAndClosesOrStaysWithTheFilesLeft)
{
    MakeWave(In(QStringLiteral("Artist - Title.wav")), 0.5);
    MakeWave(In(QStringLiteral("Promo.wav")), 0.5);
    Open();
    QStringList calls;
    wizard->SetHandlerCalls({[&calls] {
                                 calls << QStringLiteral("pre");
                                 return true;
                             },
                             [&calls](const QString& file, int32_t cart) {
                                 calls << QStringLiteral("%1>%2").arg(QFileInfo(file).fileName()).arg(cart);
                                 // Makes the import into cart 2 fail, so one of the two files
                                 // stays behind.
                                 return cart != 2;
                             }});
    Next();
    AddFolder(dir.filePath(QStringLiteral("In")));
    for (int i = 0; i < 5; ++i)
        Next();
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
    wizard->cmdNav[4]->click();
    Settle();
    ASSERT_FALSE(wizard.isNull());
    // The first call comes once before the run. The files follow in list order from the start
    // number 1.
    EXPECT_EQ(calls, (QStringList{"pre", "Artist - Title.wav>1", "Promo.wav>2"}));
    EXPECT_EQ(Column(wizard->lvwFiles, 0), QStringList{"Promo.wav"});
    EXPECT_EQ(Column(wizard->lvwFinal, 0), QStringList{"Promo.wav"});
    // The window must be usable again after a run that left files over. Next stays off because
    // this is the last step.
    EXPECT_TRUE(wizard->cmdNav[1]->isEnabled());
    EXPECT_TRUE(wizard->cmdNav[2]->isEnabled());
    EXPECT_TRUE(wizard->cmdNav[4]->isEnabled());
    EXPECT_FALSE(wizard->cmdNav[3]->isEnabled());
    EXPECT_TRUE(wizard->stackSteps->isEnabled());
    // The second Finish imports what is left into the next free cart, and the wizard closes.
    calls.clear();
    wizard->cmdNav[4]->click();
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Promo.wav was offered cart 2 before and gets 3 now: the numbering goes on from the failed
    // try. The first call is made again for the new run.
    EXPECT_EQ(calls, (QStringList{"pre", "Promo.wav>3"}));
    EXPECT_TRUE(wizard.isNull());
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("All the files have been successfully imported."));
}

// What a producer's import meets: rates the players do not take, an MP3, random bytes named
// .mp3 and a damaged header. Taken as they are, each is named with its reason and no box comes up
// during the run; converted, the odd rates are imported and the rest named again.
TEST_F(WizardWindowTest, FilesNotImportedAreEachNamedWithTheirReason)
{
    MakeWave(In(QStringLiteral("a Fine - One.wav")), 0.5);
    MakeWave(In(QStringLiteral("b Odd - Rate.wav")), 0.5, 37800);
    MakeWave(In(QStringLiteral("c Low - Rate.wav")), 0.5, 16000);
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.5"),
             In(QStringLiteral("d Real.mp3"))});
    QFile noise(In(QStringLiteral("e Noise.mp3")));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    // A fixed start value gives the same bytes on each run. The arithmetic wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat quickly.
    uint32_t x = 4321;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.putChar(static_cast<char>(x >> 24));
    }
    // Closing writes out what is still buffered before the wizard reads the file.
    noise.close();
    // A WAV file whose format tag was overwritten.
    const QString damaged = In(QStringLiteral("f Damaged.wav"));
    MakeWave(damaged, 0.5);
    QFile file(damaged);
    // ReadWrite keeps the rest of the file as it is. The tag lies at 20: 12 bytes of RIFF header
    // and 8 bytes of chunk name and size come before it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(20));
    file.write("\x77\x77", 2);
    file.close();

    Open();
    Next();
    AddFolder(dir.filePath(QStringLiteral("In")));
    // Adding the folder passes over .mp3 files, so these two are chosen by name. That is why they
    // stand after "f Damaged.wav" in the list and in the message.
    answerer.files << testsupport::Reply(dir.filePath(QStringLiteral("In")) + QChar(0) + QStringLiteral("d Real.mp3") +
                                         QChar(0) + QStringLiteral("e Noise.mp3") + QChar(0));
    wizard->cmdAddFiles->click();
    ASSERT_EQ(Column(wizard->lvwFiles, 0), (QStringList{"a Fine - One.wav", "b Odd - Rate.wav", "c Low - Rate.wav",
                                                        "f Damaged.wav", "d Real.mp3", "e Noise.mp3"}));
    for (int i = 0; i < 5; ++i)
        Next();
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
    const QString notWav = QStringLiteral(": Only WAV files and transport (.zip) files can be imported");
    const QString damagedLine = damaged + QStringLiteral(": The source file could not be opened (The Windows(TM) "
                                                         "Multimedia Sub-System can not handle the specified audio "
                                                         "format)");
    // Clears the recorded boxes, so the comparison covers this run alone. The answer set above
    // still applies.
    answerer.Forget();
    wizard->cmdNav[4]->click();
    Settle();
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{QStringLiteral("Are you sure you want to import these files?"),
                           QStringLiteral("Finished importing files, but 5 were not imported\n") +
                               In(QStringLiteral("b Odd - Rate.wav")) +
                               QStringLiteral(": 37,800 Hz cannot be played; import it with conversion\n") +
                               In(QStringLiteral("c Low - Rate.wav")) +
                               QStringLiteral(": 16,000 Hz cannot be played; import it with conversion\n") +
                               damagedLine + QChar(10) + In(QStringLiteral("d Real.mp3")) + notWav + QChar(10) +
                               In(QStringLiteral("e Noise.mp3")) + notWav}));
    EXPECT_EQ(Record(1).Description[0].trimmed(), QStringLiteral("a Fine"));
    // The files that failed left no trace in cart 2, so it is still free for the run with
    // conversion.
    EXPECT_TRUE(Record(2).IsEmpty());
    ASSERT_FALSE(wizard.isNull());
    EXPECT_EQ(wizard->lvwFiles->topLevelItemCount(), 5);

    // With conversion the rates are no obstacle; the rest stay with their reasons.
    Back();
    Back();
    wizard->optResampleFile->click();
    Next();
    Next();
    answerer.Forget();
    wizard->cmdNav[4]->click();
    Settle();
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Finished importing files, but 3 were not imported\n") +
                                                   damagedLine + QChar(10) + In(QStringLiteral("d Real.mp3")) + notWav +
                                                   QChar(10) + In(QStringLiteral("e Noise.mp3")) + notWav);
    EXPECT_EQ(answerer.BoxTexts().size(), 2);
    // The two odd rates went into the next carts in list order. The stored files are read with an
    // outside tool, so the rate is checked in the audio itself.
    for (const int32_t cart : {2, 3}) {
        const QString soxi = RunTool(QStringLiteral("soxi"), {CartAudio(cart)});
        EXPECT_TRUE(soxi.contains(QStringLiteral("Sample Rate    : 44100"))) << soxi.toStdString();
    }
    EXPECT_EQ(Record(2).Description[0].trimmed(), QStringLiteral("b Odd"));
    EXPECT_EQ(Record(3).Description[0].trimmed(), QStringLiteral("c Low"));
}

// Numbers from the file names: a file for a cart that already holds audio stays, named.
TEST_F(WizardWindowTest, AFileForACartThatHoldsAudioIsNamed)
{
    Fill(7, QStringLiteral("Already"), QStringLiteral("here"));
    MakeWave(In(QStringLiteral("Song 7.wav")), 0.5);
    MakeWave(In(QStringLiteral("Take 5.wav")), 0.5);
    Open();
    Next();
    AddFolder(dir.filePath(QStringLiteral("In")));
    Next();
    Next();
    // With this option "Song 7" goes to cart 7 and "Take 5" to cart 5, so the list order plays no
    // part.
    wizard->optUseFilenameNumber->click();
    for (int i = 0; i < 3; ++i)
        Next();
    answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
    wizard->cmdNav[4]->click();
    Settle();
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Finished importing files, but 1 was not imported\n") +
                                                   In(QStringLiteral("Song 7.wav")) +
                                                   QStringLiteral(": Cart 7 already holds audio"));
    // The refused file changed nothing in the filled cart, and the other file was still imported.
    EXPECT_EQ(Record(7).Description[0].trimmed(), QStringLiteral("Already"));
    // The digits that chose the cart are taken out of the description: "Take 5" becomes "Take".
    EXPECT_EQ(Record(5).Description[0].trimmed(), QStringLiteral("Take"));
}

// Brings every step into a state where its texts are filled before measuring, since an empty label
// cannot be cut.
TEST_F(WizardWindowTest, EveryStepShowsItsTextsWhole)
{
    MakeWave(In(QStringLiteral("Artist - Title.wav")), 0.5);
    Fill(3, QStringLiteral("Artist"), QStringLiteral("Another song"));
    Open();
    for (int16_t step = 0; step < frmWizard::kSteps; ++step) {
        if (step == 1) {
            // The files list's headings show whole while it is empty: the window is as wide as they need.
            Settle();
            // If the headings were longer than the visible width, the list would need a horizontal
            // scroll bar even with no rows.
            EXPECT_LE(wizard->lvwFiles->header()->length(), wizard->lvwFiles->viewport()->width());
            AddFolder(dir.filePath(QStringLiteral("In")));
        }
        // A selected file fills the preview labels, so they are measured with text in them.
        if (step == 2)
            wizard->lvwFiles->setCurrentItem(wizard->lvwFiles->topLevelItem(0));
        // The scan gives the tree a file with cart 3 under it before the picture is taken.
        if (step == 5)
            wizard->cmdScanCurrentWall->click();
        Settle();
        EXPECT_EQ(CutTexts(*wizard), QStringList()) << "step " << step;
        testsupport::SaveWindowShot(*wizard, QStringLiteral("frmWizard-step%1").arg(step));
        // There is no Next after the last step.
        if (step + 1 < frmWizard::kSteps)
            Next();
    }
}

TEST_F(WizardWindowTest, TheBrowsersNewCommandOpensOneWizardWithAHandlerEachTime)
{
    // The browser opens the wizard by name through this table, so the maker must be there before
    // the command is given.
    MainWindow::Services().WindowMakers[QStringLiteral("frmWizard")] = [] {
        return static_cast<QWidget*>(frmWizard::MakeNew());
    };
    State().PrimaryAudioFlags = afSaveableAudio;
    auto browser = std::make_unique<frmAudioBrowser>();
    browser->DoCommand(QStringLiteral("new"));
    Settle();
    auto* first = qobject_cast<QWidget*>(browser->ImportWizard.data());
    auto* opened = dynamic_cast<frmWizard*>(first);
    ASSERT_NE(opened, nullptr);
    // Hands the window to the fixture, so TearDown deletes it if the test ends early.
    wizard = opened;
    EXPECT_TRUE(opened->isVisible());
    ASSERT_NE(opened->ImportHandler(), nullptr);
    const clsHandler* handler = opened->ImportHandler();
    browser->DoCommand(QStringLiteral("new"));
    EXPECT_EQ(browser->ImportWizard.data(), first);
    EXPECT_NE(opened->ImportHandler(), nullptr);
    // The window is the same one, but the second command gave it a new handler. The old address is
    // kept for comparison only and must not be used.
    EXPECT_NE(opened->ImportHandler(), handler);
    // Without the saveable flag nothing opens.
    opened->close();
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The browser's pointer follows the window and is null once it is destroyed, which leaves room
    // to see that the next command opens nothing.
    EXPECT_TRUE(browser->ImportWizard.isNull());
    State().PrimaryAudioFlags = 0;
    browser->DoCommand(QStringLiteral("new"));
    EXPECT_TRUE(browser->ImportWizard.isNull());
}

} // namespace
