// The clock editor's cells that open the Log Item Properties views (Auto-Hook and command) and
// the lists a playout system gives (kinds offered, chain references, time descriptions).

#include "ClockEditorSupport.h"

#include "app/clocks/frmLogItemProperties.h"
#include "app/common/MainServices.h"
#include "classes/clsHardDiskItem.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ClockEntries;
using clocktest::ClockEditorTest;

namespace {

// Fixture for cells whose editor is a page of its own or whose lists come from a playout system.
// Tests install the system and fill a row through its helpers, then click the cell and work on the
// page that opens.
class ClockEditorPages : public ClockEditorTest {
protected:
    // A primary playout system of the test adapter with these log flags and lists.
    std::shared_ptr<TestPlayoutSystemClass> UsePlayoutSystem(int32_t logFlags)
    {
        // The returned class object is shared with the installed system, so a test can go on
        // adding items to it afterwards.
        auto system = std::make_shared<TestPlayoutSystem>();
        system->AdapterClass()->LogFlags = logFlags;
        // The lists start with an empty string, which makes 1 the number of the first real entry:
        // time description 2 is "Soft". The editors leave the empty one out.
        system->AdapterClass()->CommandReferences = {QString(), QStringLiteral("PLAY"), QStringLiteral("STOP")};
        system->AdapterClass()->ChainReferences = {QString(), QStringLiteral("CH1"), QStringLiteral("CH2")};
        system->AdapterClass()->TimeDescriptions = {QString(), QStringLiteral("Hard"), QStringLiteral("Soft")};
        State().PrimaryPlayoutSystem = system;
        // The flags are held both by the adapter and by the program's state, so both are given the
        // same value.
        State().PrimaryLogFlags = logFlags;
        return system->AdapterClass();
    }
    // Hides ClockEntries::SetText inside the fixture, which is why the call below names its
    // namespace.
    void SetText(int position, int32_t kind, const QString& text)
    {
        ClockEntry e = EmptyEntry();
        SetEntryType(e, kind);
        ClockEntries::SetText(e, text);
        window->Clock().SetEntry(position, e);
        window->UpdateDisplay(position);
        // Takes back the changed mark, so a later look at Edited() tells what the page did and not
        // what this helper did.
        window->Beenedited(false);
    }
    static frmLogItemProperties* Page(QWidget* modal)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used here.
        // Callers therefore check for null again before they use the page.
        auto* page = qobject_cast<frmLogItemProperties*>(modal);
        EXPECT_NE(page, nullptr);
        return page;
    }
};

// Reads a stored text into the page's boxes, changes one box and expects the whole text to be put
// together again with the empty Separator still in its place.
TEST_F(ClockEditorPages, TheAutoHookPageShowsTheSettingsAndOkStoresThemAgain)
{
    SetText(4, etAutoHook, QStringLiteral("3,4097,100,,200,,2"));
    // The click on the cell opens the page and waits for it, so the page is checked from the
    // second function.
    WithModal([&] { Click(4, 2); },
              [](QWidget* modal) {
                  frmLogItemProperties* page = Page(modal);
                  ASSERT_NE(page, nullptr);
                  EXPECT_EQ(page->txtAHNumberItems->text(), QStringLiteral("3"));
                  EXPECT_EQ(page->comboAHItemSelection->currentData().toInt(), 4097);
                  EXPECT_EQ(page->txtAHStartHDRef->text(), QStringLiteral("100"));
                  EXPECT_EQ(page->txtAHSeparatorHDRef->text(), QString());
                  EXPECT_EQ(page->txtAHEndHDRef->text(), QStringLiteral("200"));
                  EXPECT_EQ(page->txtAHNumberHours->text(), QStringLiteral("2"));
                  page->txtAHAlternateHDRef->setText(QStringLiteral("7"));
                  page->cmdOK->click();
              });
    // Trimmed because an entry's text is filled up with blanks to 32 characters.
    EXPECT_EQ(Text(Entry(4)).trimmed(), QStringLiteral("3,4097,100,,200,7,2"));
    EXPECT_EQ(cell(4, 5), QStringLiteral("Next (Reversed) 3 items ( Pre:100 Post:200 Alt:7 Number Hours:2 )"));
    EXPECT_TRUE(window->Clock().Edited());
    EXPECT_EQ(window->LastEditColumn(), 2) << "the cell stays remembered";
}

// An entry without settings shows default hours on the page, and those must not find their way
// into the entry when the page is cancelled.
TEST_F(ClockEditorPages, CancelOnTheAutoHookPageChangesNothing)
{
    SetText(4, etAutoHook, QString());
    WithModal([&] { Click(4, 2); },
              [](QWidget* modal) {
                  frmLogItemProperties* page = Page(modal);
                  ASSERT_NE(page, nullptr);
                  EXPECT_EQ(page->txtAHNumberHours->text(), QStringLiteral("1")) << "hours start at 1";
                  page->cmdCancel->click();
              });
    // An empty text is 32 blanks, not a string of length 0.
    EXPECT_EQ(Text(Entry(4)), QString(32, QLatin1Char(' ')));
    EXPECT_FALSE(window->Clock().Edited());
}

TEST_F(ClockEditorPages, AnHoursFieldCutToNothingReadsZero)
{
    // Exactly 32 characters, the full length of an entry's text, so the hours after the last comma
    // are cut away. An empty field in a filled text reads 0, whereas a wholly empty text starts at
    // 1.
    SetText(6, etAutoHook, QStringLiteral("10,4097,11111,22222,33333,44444,"));
    WithModal([&] { Click(6, 2); },
              [](QWidget* modal) {
                  frmLogItemProperties* page = Page(modal);
                  ASSERT_NE(page, nullptr);
                  EXPECT_EQ(page->txtAHNumberHours->text(), QStringLiteral("0"));
                  page->cmdCancel->click();
              });
}

TEST_F(ClockEditorPages, SettingsTooLongForTheEntryAreRefused)
{
    // Short enough to be stored. The references typed below turn it into
    // "10,4097,11111,22222,33333,44444,1", which has 33 characters, one too many.
    SetText(5, etAutoHook, QStringLiteral("10,4097,1,2,3,4,1"));
    WithModal([&] { Click(5, 2); },
              [](QWidget* modal) {
                  frmLogItemProperties* page = Page(modal);
                  ASSERT_NE(page, nullptr);
                  page->txtAHStartHDRef->setText(QStringLiteral("11111"));
                  page->txtAHSeparatorHDRef->setText(QStringLiteral("22222"));
                  page->txtAHEndHDRef->setText(QStringLiteral("33333"));
                  page->txtAHAlternateHDRef->setText(QStringLiteral("44444"));
                  page->cmdOK->click();
              });
    EXPECT_EQ(Boxes(), QStringList({"These Auto-Hook settings need 33 characters, but a Clock entry holds only 32. "
                                    "Please use shorter cart references."}));
    // The old settings stay complete: nothing is cut to fit.
    EXPECT_EQ(Text(Entry(5)).trimmed(), QStringLiteral("10,4097,1,2,3,4,1"));
    EXPECT_FALSE(window->Clock().Edited());
}

TEST_F(ClockEditorPages, TheCommandPageSetsTheNameAndTheWait)
{
    // The window was opened before this call, and the page still lists the commands, since it is
    // built by the click that follows.
    UsePlayoutSystem(lfCommandEvents);
    SetText(7, etCommand, QStringLiteral("STOP"));
    WithModal([&] { Click(7, 2); },
              [](QWidget* modal) {
                  frmLogItemProperties* page = Page(modal);
                  ASSERT_NE(page, nullptr);
                  EXPECT_EQ(page->comboCommands->currentText(), QStringLiteral("STOP"));
                  EXPECT_FALSE(page->chkCommandASync->isChecked());
                  page->comboCommands->setCurrentIndex(page->comboCommands->findText(QStringLiteral("PLAY")));
                  page->chkCommandASync->setChecked(true);
                  page->cmdOK->click();
              });
    EXPECT_EQ(Text(Entry(7)).trimmed(), QStringLiteral("PLAY"));
    // The tick is kept in the entry's number: 1 when it is set.
    EXPECT_EQ(Number(Entry(7)), 1);
    EXPECT_TRUE(window->Clock().Edited());
}

// Opens the window with three log flags set and looks at the kinds offered, then at the two lists
// of the playout system as the cell editors show them.
TEST_F(ClockEditorPages, ThePlayoutSystemsFlagsChooseTheKindsAndItsListsFillTheEditors)
{
    UsePlayoutSystem(lfAutoHookEvents | lfChainEvents | lfAdvancedRunToTimeEvents);
    // Chain is not among the kinds offered by default. It gets its captions before OpenWindow,
    // because the list is filled while the window is set up.
    State().EntryTypeNames[91].ShortCaption = QStringLiteral("Chain");
    State().EntryTypeNames[91].LongCaption = QStringLiteral("Chain");
    OpenWindow();
    QList<int> kinds;
    for (int i = 0; i < window->comboEntryType->count(); ++i)
        kinds << window->comboEntryType->itemData(i).toInt();
    EXPECT_TRUE(kinds.contains(etAutoHook));
    // lfCommandEvents is not among the flags, so Command is missing here, although it is offered
    // when there is no playout system.
    EXPECT_FALSE(kinds.contains(etCommand));
    EXPECT_TRUE(kinds.contains(etChain));

    SetText(3, etChain, QStringLiteral("CH2"));
    Click(3, 2);
    ASSERT_EQ(window->VisibleEditor(), window->comboReference);
    // Three references were given; the empty first one is not listed.
    EXPECT_EQ(window->comboReference->count(), 2);
    EXPECT_EQ(window->comboReference->currentText(), QStringLiteral("CH2"));
    // The box is wider than its cell and covers the category column beside it.
    EXPECT_EQ(window->comboReference->width(), grid()->columnWidth(2) + grid()->columnWidth(3));

    ClockEntry time = EmptyEntry();
    SetEntryType(time, etAbsoluteTime);
    SetOptionNumber(time, 2);
    window->Clock().SetEntry(4, time);
    window->UpdateDisplay(4);
    EXPECT_EQ(cell(4, 4), QStringLiteral("Soft"));
    EXPECT_EQ(cell(4, 5), QStringLiteral("Soft Time"));
    Click(4, 4);
    ASSERT_EQ(window->VisibleEditor(), window->comboGeneral);
    EXPECT_EQ(window->comboGeneral->count(), 2);
    window->comboGeneral->setCurrentIndex(0);
    // The list leaves out the empty first description, so its index 0 stands for option 1.
    EXPECT_EQ(OptionNumber(Entry(4)), 1);
    EXPECT_EQ(cell(4, 4), QStringLiteral("Hard"));
}

TEST_F(ClockEditorPages, ACartShowsItsTitleWhenThePlayoutSystemReadsItsAudio)
{
    // Kept so that items can be put into the system below; no log flags are needed for carts.
    std::shared_ptr<TestPlayoutSystemClass> system = UsePlayoutSystem(0);
    system->HighestReference = 999;
    clsHardDiskItem jingle;
    jingle.ItemTitle = QStringLiteral("Morning Jingle");
    system->Items[101] = jingle;
    // An item that exists but has no title, which must read "<Empty>" and not fall back to the
    // reference.
    system->Items[102] = clsHardDiskItem();
    State().PrimaryAudioFlags = afReadableAudio | afBrowseableAudio;
    SetText(2, etCart, QStringLiteral("101"));
    SetText(3, etCart, QStringLiteral("102"));
    // Not a number, so there is no item to look up and the reference itself is shown.
    SetText(4, etCart, QStringLiteral("abc"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("Morning Jingle"));
    EXPECT_EQ(cell(3, 5), QStringLiteral("<Empty>"));
    EXPECT_EQ(cell(4, 5), QStringLiteral("Play H/Disk: abc")) << "no item read";
    EXPECT_EQ(cell(2, 3), QStringLiteral("Click to Select"));
    EXPECT_TRUE(window->grdClockModel->At(2, 3).Underlined);
    // The audio browser's pick: its reference is stored; an empty one changes nothing.
    QString offered;
    // Stands in for the audio browser: notes which reference it was opened with and returns a
    // pick. It refers to a local variable, so it is replaced below and removed before the test
    // ends.
    MainWindow::Services().PickAudioItem = [&](QWidget*, const QString& reference) {
        offered = reference;
        return QStringLiteral("555");
    };
    Click(2, 3);
    EXPECT_EQ(offered, QStringLiteral("101"));
    EXPECT_EQ(Text(Entry(2)).trimmed(), QStringLiteral("555"));
    MainWindow::Services().PickAudioItem = [](QWidget*, const QString&) { return QString(); };
    // The first pick marked the clock as changed; cleared, so that the check below is about the
    // empty pick alone.
    window->Beenedited(false);
    Click(2, 3);
    EXPECT_EQ(Text(Entry(2)).trimmed(), QStringLiteral("555"));
    EXPECT_FALSE(window->Clock().Edited());
    MainWindow::Services().PickAudioItem = nullptr;
}

} // namespace
