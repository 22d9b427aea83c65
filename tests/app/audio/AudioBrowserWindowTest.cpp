// The Audio Browser window over the test playout adapter: its load, toolbars and display modes,
// the picker, the search history, paging and the jump box, the keys, the list's sorting, drags,
// the item controls' notices, and the two filter dialogs.

#include "app/audio/frmAudioBrowser.h"
#include "app/audio/frmAudioBrowserFilters.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "controls/harddisk/HardDiskItem.h"
#include "platform/ui/Twips.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kKey = QStringLiteral("Software\\Veltrane\\Sonavel");
const QString kMode = QStringLiteral("AudioBrowserReportMode");

// The default of -99 is a value that no test stores, so it tells a missing registry value from a
// stored mode.
int32_t StoredMode()
{
    return Registry::GetRegLong(Registry::HKEY_CURRENT_USER, kKey, kMode, -99);
}

// Each test gets a new playout system, but the registry value, the search history and State() are
// shared by the whole program. SetUp therefore brings them to a known start, and a test that needs
// other flags has to change them before it calls Make, because the window reads them while
// loading.
class AudioBrowserWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a stored mode the window opens as a list, which many tests below rely on.
        Registry::DeleteRegValue(Registry::HKEY_CURRENT_USER, kKey, kMode);
        // The history outlives the windows, so texts saved by an earlier test would otherwise turn
        // up in the search box of the next window.
        for (QString& slot : AudioSearchHistory())
            slot.clear();
        playout = std::make_shared<TestPlayoutSystem>();
        adapter = playout->AdapterClass();
        // The references run from 1 to 40 but only four of them hold items, so the tests can tell
        // an empty reference from one beyond the end.
        adapter->HighestReference = 40;
        for (int n : {3, 5, 7, 12}) {
            clsHardDiskItem item;
            item.Reference = QString::number(n);
            item.SetDescription(1, QStringLiteral("Item %1").arg(n));
            item.TotalLength = 100;
            adapter->Items[n] = item;
        }
        State().PrimaryPlayoutSystem = playout;
        State().PrimaryAudioFlags = adapter->AudioFlags;
        State().HardDiskItemWord = QStringLiteral("Cart");
    }
    void TearDown() override
    {
        // State() would otherwise keep the playout system alive after the test and hand its flags
        // and item word to tests that use another fixture.
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        State().HardDiskItemWord = QStringLiteral("H/Disk");
    }

    std::unique_ptr<frmAudioBrowser> Make()
    {
        auto window = std::make_unique<frmAudioBrowser>();
        window->resize(900, 600);
        return window;
    }

    // Gives control `index` the item of reference `n` as the listing would.
    static void Show(frmAudioBrowser& window, int index, int n)
    {
        auto item = std::make_shared<clsHardDiskItem>();
        item->Reference = QString::number(n);
        item->SetDescription(1, QStringLiteral("Item %1").arg(n));
        window.hdItem[static_cast<size_t>(index)]->SetHardDiskItem(item);
    }

    // Adds rows without a listing, in the order given. Column 0 is the reference padded to six
    // digits, so that sorting it as text gives number order: "000003" comes before "000012", while
    // "3" would come after "12". The key is "c" and the reference, which RowReference turns back
    // into the reference.
    static void AddRows(frmAudioBrowser& window, const QStringList& references)
    {
        for (const QString& reference : references) {
            auto* row = new QTreeWidgetItem(window.lvwHDItems);
            frmAudioBrowser::SetRowKey(row, QStringLiteral("c") + reference);
            row->setText(0, reference.rightJustified(6, u'0'));
            row->setText(1, reference);
            row->setText(2, QStringLiteral("Title ") + reference);
        }
    }

    // Sends the key straight to the target and waits until it is handled, so the caller can check
    // the effect on the next line. The result tells whether the event was still accepted
    // afterwards.
    static bool PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        return press.isAccepted();
    }

    std::shared_ptr<TestPlayoutSystem> playout;
    std::shared_ptr<TestPlayoutSystemClass> adapter;
};

TEST_F(AudioBrowserWindow, LoadRewritesTheToolbarTextsWithTheItemWord)
{
    auto window = Make();
    EXPECT_EQ(window->windowTitle(), "Audio Browser");
    struct Case {
        const char* key;
        const char* tooltip;
    };
    // The expected texts must match to the character, including trailing spaces, and carry the
    // word "Cart" that SetUp put into State() before the window was made.
    const Case cases[] = {
        {"edit", "Edit the last selected Cart"},
        {"play", "Play the last selected Cart"},
        {"displaygrid", "Display the Cart(s) in a grid"},
        {"print", "Print a list of the Cart(s) "},
        {"relink", "Re-link Items to Carts using the Cart's Title"},
        {"search", "Search for Cart"},
        {"displayemptyhditems", "Display empty Carts on the Wendral"},
        {"jump", "Jump to Cart(s)"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(window->Button(c.key), nullptr) << c.key;
        EXPECT_EQ(window->Button(c.key)->Action->toolTip(), c.tooltip) << c.key;
    }
    ASSERT_NE(window->MenuEntry("pad"), nullptr);
    EXPECT_EQ(window->MenuEntry("pad")->text(), "Add to Selected Cart(s) to a Pad Run ");
    EXPECT_EQ(window->MenuEntry("delete")->text(), "Delete the the selected Cart(s)");
    EXPECT_EQ(window->MenuEntry("importsong")->text(), "Import Cart as Songs");
    // The category menus start with "Advanced" and a separator; their texts are not rewritten.
    QMenu* songs = window->Button("displaysongs")->Menu;
    ASSERT_GE(songs->actions().size(), 2);
    EXPECT_EQ(songs->actions().at(0)->text(), "Advanced");
    EXPECT_TRUE(songs->actions().at(1)->isSeparator());

    // The first two entries are fixed, the second being a line of 20 dashes. Saved searches
    // therefore start at index 2, which the history test below depends on.
    EXPECT_EQ(window->comboSearch->itemText(0), "<All Carts>");
    EXPECT_EQ(window->comboSearch->itemText(1), QString(20, u'-'));
    EXPECT_EQ(window->txtHDRangeStart->text(), "1");
    // The end of the range comes from the adapter's highest reference.
    EXPECT_EQ(window->txtHDRangeEnd->text(), "40");
    EXPECT_EQ(window->txtJumpTo->text(), "1");
    EXPECT_TRUE(window->ButtonPressed("displaylist"));
    EXPECT_TRUE(window->ButtonPressed("displayemptyhditems"));
    EXPECT_FALSE(window->ButtonEnabled("stop"));
}

TEST_F(AudioBrowserWindow, ListColumnsFollowTheKindOfReferences)
{
    struct Case {
        int32_t flags;
        int cartWidthTwips;
        int jumpMaxLength;
    };
    // Numeric references get a narrow column and a jump box of five characters. Others may be
    // longer, so the column is wider and the box keeps 32767, the length a QLineEdit has by
    // default.
    const Case cases[] = {
        {afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference, 700, 5},
        {afPlayableAudio | afSaveableAudio | afBrowseableAudio, 1500, 32767},
    };
    for (const Case& c : cases) {
        State().PrimaryAudioFlags = c.flags;
        auto window = Make();
        QTreeWidget* list = window->lvwHDItems;
        ASSERT_EQ(list->columnCount(), 8);
        const QStringList headers = {"Cart", "Cart", "Line 1", "Line 2", "Line 3", "Content", "Category", "Length"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(list->headerItem()->text(i), headers[i]);
        // Column 0 stays in the list although it is hidden, because it holds the padded reference
        // used for sorting; the visible "Cart" column is number 1.
        EXPECT_TRUE(list->isColumnHidden(0));
        EXPECT_EQ(list->columnWidth(1), ui::TwipsToPixelsX(c.cartWidthTwips));
        EXPECT_EQ(window->txtJumpTo->maxLength(), c.jumpMaxLength);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    }
}

TEST_F(AudioBrowserWindow, AudioFlagsChooseTheButtonsShown)
{
    struct Case {
        int32_t flags;
        bool play;
        bool edit;
    };
    // Play and its separator depend on afPlayableAudio alone, and edit and new with their
    // separators on afSaveableAudio alone. The four cases are the combinations of the two flags.
    const Case cases[] = {
        {afBrowseableAudio | afNumericReference, false, false},
        {afPlayableAudio | afBrowseableAudio | afNumericReference, true, false},
        {afSaveableAudio | afBrowseableAudio | afNumericReference, false, true},
        {afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference, true, true},
    };
    for (const Case& c : cases) {
        State().PrimaryAudioFlags = c.flags;
        auto window = Make();
        EXPECT_EQ(window->ButtonVisible("play"), c.play) << c.flags;
        EXPECT_EQ(window->ButtonVisible("playsep"), c.play) << c.flags;
        for (const char* key : {"edit", "editsep", "new", "newsep"})
            EXPECT_EQ(window->ButtonVisible(key), c.edit) << key << " " << c.flags;
        EXPECT_TRUE(window->ButtonVisible("import"));
        EXPECT_FALSE(window->ButtonVisible("tick"));
        EXPECT_FALSE(window->ButtonVisible("relink"));
    }
}

TEST_F(AudioBrowserWindow, HoverButtonLiesAtTheImportButtonsPlace)
{
    auto window = Make();
    window->show();
    // Toolbar positions are settled while events are processed, so comparing x before this would
    // compare places that are not final.
    QApplication::processEvents();
    ASSERT_TRUE(window->hovImport->isVisible());
    EXPECT_EQ(window->hovImport->parentWidget(), window->toolButtons);
    QWidget* import = window->toolButtons->widgetForAction(window->Button("import")->Action);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(window->hovImport->x(), import->x());
    EXPECT_EQ(qobject_cast<QToolButton*>(window->hovImport)->text(), "Import Carts into Sonavel");
    // The picker hides the import button and the hover button with it.
    window->SetMiniBrowserMode(true);
    EXPECT_FALSE(window->hovImport->isVisible());
}

TEST_F(AudioBrowserWindow, HoverButtonFollowsTheImportButtonThroughEveryViewSwitch)
{
    // The list's view shows the print button before the import button and the others hide it, so
    // each switch moves the import button: the hover button lies over it after every one, and never
    // over the "Import new file(s)" button beside it.
    auto window = Make();
    window->resize(900, 500);
    window->show();
    QApplication::processEvents();
    QWidget* import = window->toolButtons->widgetForAction(window->Button("import")->Action);
    QWidget* fresh = window->toolButtons->widgetForAction(window->Button("new")->Action);
    ASSERT_NE(import, nullptr);
    ASSERT_NE(fresh, nullptr);
    // Starting from the list, these nine commands include each of the six possible changes between
    // two different modes at least once: list to grid, grid to single row, single row to list,
    // grid to list, list to single row and single row to grid.
    const char* switches[] = {"displaygrid",      "displaysinglerow", "displaylist",      "displaygrid", "displaylist",
                              "displaysinglerow", "displaygrid",      "displaysinglerow", "displaylist"};
    int step = 0;
    for (const char* command : switches) {
        window->DoCommand(QString::fromLatin1(command));
        QApplication::processEvents();
        // The same command occurs several times, so the step number is needed to tell which switch
        // failed.
        SCOPED_TRACE(testing::Message() << ++step << ": " << command);
        ASSERT_TRUE(window->hovImport->isVisible());
        EXPECT_EQ(window->hovImport->x(), import->x());
        EXPECT_TRUE(fresh->isVisible());
        EXPECT_FALSE(window->hovImport->geometry().intersects(fresh->geometry()));
    }
}

TEST_F(AudioBrowserWindow, DisplayModeSwitchesAreStored)
{
    auto window = Make();
    struct Case {
        int32_t mode;
        int32_t stored; // -99: no value
        int items;
        bool listShown;
        bool printShown;
    };
    // Mode 0 is the grid of 20, mode 1 the single row of 10 and mode 2 the list, which has no
    // page. Choosing the list leaves no value in the registry, and since a window without a value
    // opens as a list, the choice still holds next time. The last case shows that a value is
    // written again afterwards.
    const Case cases[] = {
        {0, 0, 20, false, false},
        {1, 1, 10, false, false},
        {2, -99, 0, true, true},
        {0, 0, 20, false, false},
    };
    for (const Case& c : cases) {
        window->SetDisplayMode(c.mode, true);
        EXPECT_EQ(StoredMode(), c.stored) << c.mode;
        EXPECT_EQ(window->ItemsPerPage, c.items) << c.mode;
        EXPECT_EQ(window->lvwHDItems->isVisibleTo(window.get()), c.listShown) << c.mode;
        EXPECT_EQ(window->ButtonVisible("print"), c.printShown) << c.mode;
        // A switch drops the selection, so no reference stays selected that the new layout may not
        // show.
        EXPECT_EQ(window->SelectedItemIndex, 0);
        EXPECT_TRUE(window->SelectedReference.isEmpty());
    }
}

TEST_F(AudioBrowserWindow, StoredModeIsRestoredAndAnUnknownOneIsTakenAsTheList)
{
    struct Case {
        int32_t stored;
        int32_t mode;
    };
    // Values other than 0, 1 and 2 are taken as 2, on both sides: 7 is too high and -3 too low.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-3, 2}};
    for (const Case& c : cases) {
        Registry::SaveRegLong(Registry::HKEY_CURRENT_USER, kKey, kMode, c.stored, 2);
        auto window = Make();
        EXPECT_EQ(window->GetDisplayMode(), c.mode) << c.stored;
    }
}

TEST_F(AudioBrowserWindow, GridAndSingleRowLayOutTheirControls)
{
    auto window = Make();
    window->SetDisplayMode(0, true);
    window->show();
    QApplication::processEvents();
    // Twenty controls make a page, and with the unused index 0 the array needs at least 21
    // entries.
    ASSERT_GE(window->hdItem.size(), 21u);
    const QPoint origin = window->picLoading->pos();
    // Filled down each column, then across: control 6 starts column 2.
    struct Case {
        int index;
        int column;
        int row;
    };
    // Five controls fill a column, so index n stands in column (n - 1) / 5 and row (n - 1) % 5:
    // for 20 that is column 3 and row 4, both counted from 0.
    for (const Case& c : {Case{1, 0, 0}, Case{5, 0, 4}, Case{6, 1, 0}, Case{20, 3, 4}}) {
        HardDiskItem* control = window->hdItem[static_cast<size_t>(c.index)];
        EXPECT_EQ(control->x(), origin.x() + ui::TwipsToPixelsX(c.column * 2685)) << c.index;
        EXPECT_EQ(control->y(), origin.y() + ui::TwipsToPixelsY(c.row * 1290)) << c.index;
        // Controls are 30 twips smaller than the step from one to the next, which leaves a gap
        // between neighbours.
        EXPECT_EQ(control->width(), ui::TwipsToPixelsX(2685 - 30));
        EXPECT_EQ(control->height(), ui::TwipsToPixelsY(1290 - 30));
        EXPECT_FALSE(control->SkinnyMode());
        EXPECT_TRUE(control->isVisible());
    }
    // A listing fills the page the layout made.
    window->DisplayHDItems();
    QApplication::processEvents();
    // The window opens with empty references shown and the jump box at 1, so control n holds
    // reference n. With empties hidden, the third control would hold 7.
    ASSERT_NE(window->ItemOf(3), nullptr);
    EXPECT_EQ(window->ItemOf(3)->Reference, "3");
    testsupport::SaveWindowShot(*window, QStringLiteral("frmAudioBrowser-grid"));

    window->SetDisplayMode(1, true);
    QApplication::processEvents();
    // The single row mode puts one narrow control on each line, 510 twips apart, in one column.
    for (int i = 1; i <= 10; ++i) {
        HardDiskItem* control = window->hdItem[static_cast<size_t>(i)];
        EXPECT_TRUE(control->SkinnyMode());
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(control->y(), origin.y() + ui::TwipsToPixelsY((i - 1) * 510));
    }
    // The grid's remaining controls still exist after the switch and must be hidden, or they would
    // lie over the smaller page.
    for (int i = 11; i <= 20; ++i)
        EXPECT_FALSE(window->hdItem[static_cast<size_t>(i)]->isVisible()) << i;
    window->DisplayHDItems();
    QApplication::processEvents();
    testsupport::SaveWindowShot(*window, QStringLiteral("frmAudioBrowser-singlerow"));

    window->SetDisplayMode(2, true);
    for (size_t i = 1; i < window->hdItem.size(); ++i)
        EXPECT_FALSE(window->hdItem[i]->isVisible());
    AddRows(*window, {"3", "5", "7", "12"});
    QApplication::processEvents();
    testsupport::SaveWindowShot(*window, QStringLiteral("frmAudioBrowser-list"));
}

TEST_F(AudioBrowserWindow, PickerLayoutShowsOneColumnAndStoresNothing)
{
    // The grid is stored first, so that a picker writing its own mode 1 over it would be noticed.
    Registry::SaveRegLong(Registry::HKEY_CURRENT_USER, kKey, kMode, 0, 2);
    auto window = Make();
    window->SetMiniBrowserMode(true);
    EXPECT_TRUE(window->MiniBrowserMode());
    EXPECT_EQ(window->GetDisplayMode(), 1);
    EXPECT_EQ(window->ItemsPerPage, 10);
    EXPECT_EQ(StoredMode(), 0);
    EXPECT_EQ(window->width(), ui::TwipsToPixelsX(5610));
    // Minimum and maximum are equal, which fixes the width of the picker at 5610 twips.
    EXPECT_EQ(window->HWndGrab1->MinWidth(), 5610);
    EXPECT_EQ(window->HWndGrab1->MaxWidth(), 5610);
    for (const char* key :
         {"displaysep", "displaygrid", "displaysinglerow", "displaylist", "edit", "new", "import", "tick"})
        EXPECT_FALSE(window->ButtonVisible(key)) << key;
    // In a normal window mode 2 would remove the stored value. Here the 0 has to survive both
    // switches, since the registry value belongs to the browser window and not to the picker.
    window->SetDisplayMode(0, true);
    EXPECT_EQ(StoredMode(), 0);
    window->SetDisplayMode(2, true);
    EXPECT_EQ(StoredMode(), 0);
    window->SetMiniBrowserMode(true);
    testsupport::SaveWindowShot(*window, QStringLiteral("frmAudioBrowser-picker"));
}

TEST_F(AudioBrowserWindow, PickAndCancelSetTheResults)
{
    auto window = Make();
    window->SetMiniBrowserMode(true);
    window->show();
    int finished = 0;
    // The signal comes at the end of a pick and also of a cancel, so two are expected at the end
    // of the test. A caller waiting for it has to ask Cancelled() to know which one it was.
    QObject::connect(window.get(), &frmAudioBrowser::PickFinished, [&finished] { ++finished; });

    // The chosen reference is given through Tag and HDReference alike, and the picker hides itself
    // but is not destroyed, so the results can still be read.
    window->PickReference("12");
    EXPECT_EQ(window->Tag(), "12");
    EXPECT_EQ(window->HDReference(), "12");
    EXPECT_FALSE(window->Cancelled());
    EXPECT_FALSE(window->isVisible());

    // A modal caller's preset reference is emptied by a cancel.
    window->SetHDReference("7");
    window->show();
    window->CancelPick();
    EXPECT_TRUE(window->Tag().isEmpty());
    EXPECT_TRUE(window->HDReference().isEmpty());
    EXPECT_TRUE(window->Cancelled());
    EXPECT_EQ(finished, 2);
}

TEST_F(AudioBrowserWindow, ClosingThePickerFromItsCloseBoxCancelsAndKeepsIt)
{
    auto window = Make();
    window->SetMiniBrowserMode(true);
    window->show();
    // Gives the picker some state, so that the check of the jump box after the close shows that
    // the window was kept and not rebuilt.
    window->JumpToItem("5");
    // close() returns false because the picker refuses the close event: it counts as a cancel,
    // hides the window and leaves bClosing unset, so the picker can be shown again.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->Cancelled());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->bClosing);
    EXPECT_EQ(window->txtJumpTo->text(), "5");
    // Unloading by code closes it.
    window->Unload();
    EXPECT_TRUE(window->bClosing);
    EXPECT_FALSE(window->isVisible());

    // A browser window closes; a running listing sees bClosing.
    auto browser = Make();
    browser->show();
    EXPECT_TRUE(browser->close());
    EXPECT_TRUE(browser->bClosing);
}

TEST_F(AudioBrowserWindow, SearchHistoryKeepsTheLastBoxTexts)
{
    {
        auto window = Make();
        // Inserting at index 2 each time puts the newest text first: the box ends up with gamma, a
        // blank text, alpha and beta at indexes 2 to 5.
        window->comboSearch->insertItem(2, "beta");
        window->comboSearch->insertItem(2, "alpha");
        window->comboSearch->insertItem(2, "  ");
        window->comboSearch->insertItem(2, "gamma");
        window->SaveSearchHistory();
    }
    // This is a reference to the shared history, so the checks after the second window see what
    // that window saved.
    auto& history = AudioSearchHistory();
    // Box index i is saved in slot i + 1. The two fixed entries leave slots 1 and 2 empty, gamma
    // goes from index 2 to slot 3, and the blank text leaves a hole at slot 4.
    EXPECT_TRUE(history[1].isEmpty());
    EXPECT_TRUE(history[2].isEmpty());
    EXPECT_EQ(history[3], "gamma");
    EXPECT_EQ(history[5], "alpha");
    EXPECT_EQ(history[6], "beta");
    {
        // A second window offers them; a box with fewer texts empties the slots beyond its own.
        auto window = Make();
        // Two fixed entries and three texts make five: the empty slot is skipped on loading, so
        // alpha and beta move up by one.
        ASSERT_EQ(window->comboSearch->count(), 5);
        EXPECT_EQ(window->comboSearch->itemText(2), "gamma");
        EXPECT_EQ(window->comboSearch->itemText(4), "beta");
        // The higher index goes first, because removing index 3 would move beta down to it.
        window->comboSearch->removeItem(4);
        window->comboSearch->removeItem(3);
        window->SaveSearchHistory();
    }
    EXPECT_EQ(history[3], "gamma");
    // Slots 5 and 6 still held alpha and beta from the first window, so saving has to clear the
    // rest and not just write the texts it has.
    for (size_t k = 4; k <= 32; ++k)
        EXPECT_TRUE(history[k].isEmpty()) << k;
}

TEST_F(AudioBrowserWindow, JumpOutsideTheRangeInTheListIsRefused)
{
    testsupport::ScriptedAnswerer answerer;
    auto window = Make();
    window->txtHDRangeStart->setText("5");
    window->txtHDRangeEnd->setText("20");
    struct Case {
        const char* reference;
        bool refused;
    };
    // Both ends of the range 5 to 20 may be jumped to, and the numbers next to them, 4 and 21, are
    // refused. The jump box takes the text in either case.
    for (const Case& c : {Case{"4", true}, Case{"5", false}, Case{"20", false}, Case{"21", true}}) {
        // Clears the boxes recorded for the case before, so that the size check counts this jump
        // alone.
        answerer.Forget();
        window->JumpToItem(c.reference);
        EXPECT_EQ(window->txtJumpTo->text(), c.reference);
        ASSERT_EQ(answerer.Boxes().size(), c.refused ? 1 : 0) << c.reference;
        if (c.refused) {
            EXPECT_EQ(answerer.Boxes().at(0).prompt,
                      QStringLiteral("You cannot jump to Cart %1 because it is not in the "
                                     "range you have specified")
                          .arg(c.reference));
            // The mask 0x70 picks the icon out of the combined message box value and leaves the
            // button choice out of the comparison.
            EXPECT_EQ(answerer.Boxes().at(0).buttons & 0x70, ui::vbExclamation);
        }
    }
    // The grid pages wherever the reference lies.
    window->SetDisplayMode(0, true);
    answerer.Forget();
    // The range boxes still say 5 to 20, so 30 would be refused in the list.
    window->JumpToItem("30");
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(AudioBrowserWindow, NavigationButtonsFollowTheJumpBox)
{
    auto window = Make();
    window->SetDisplayMode(1, true); // 10 a page; references 1 to 40
    struct Case {
        const char* text;
        bool jump;
        bool backward;
        bool forward;
    };
    // Jump needs some text, even if it is no number. Backward needs a value above 1, and "x" does
    // not count as one. Forward stays on below the last reference plus one page: with 40
    // references and 10 a page, 49 leaves it on and 50 turns it off.
    const Case cases[] = {
        {"", false, false, true}, {"1", true, false, true},  {"2", true, true, true},
        {"49", true, true, true}, {"50", true, true, false}, {"x", true, false, true},
    };
    for (const Case& c : cases) {
        window->txtJumpTo->setText(c.text);
        EXPECT_EQ(window->ButtonEnabled("jump"), c.jump) << c.text;
        EXPECT_EQ(window->ButtonEnabled("backward"), c.backward) << c.text;
        EXPECT_EQ(window->ButtonEnabled("forward"), c.forward) << c.text;
    }
}

TEST_F(AudioBrowserWindow, PagingWithNumericReferences)
{
    auto window = Make();
    window->SetDisplayMode(1, true);
    struct Case {
        const char* jump;
        const char* last; // LastDisplayedReference
        bool allDisplayed;
        const char* button;
        const char* result;
    };
    // Forward goes to the reference after the last one displayed: 10 gives 11, and 40 would give
    // 41 but is held at 40. With nothing displayed it adds a page to the jump value, so 5 gives
    // 15. Backward takes a page off, 21 to 11, and stops at 1 when the result would be lower.
    const Case cases[] = {
        {"1", "10", true, "forward", "11"}, {"35", "40", true, "forward", "40"}, // clamped to the last reference
        {"5", "", true, "forward", "15"},   {"21", "30", true, "backward", "11"},
        {"4", "13", true, "backward", "1"}, {"1", "10", true, "backward", "1"},
    };
    for (const Case& c : cases) {
        window->txtJumpTo->setText(c.jump);
        // The state a listing would leave is set again for each case, so no case depends on the
        // paging before it.
        window->LastDisplayedReference = c.last;
        window->bAllItemsDisplayed = c.allDisplayed;
        window->NavigationClicked(c.button);
        EXPECT_EQ(window->txtJumpTo->text(), c.result) << c.jump << " " << c.button;
    }
}

TEST_F(AudioBrowserWindow, PagingWithOtherReferences)
{
    // The adapter and State() each hold the flags, so both have to change, and before Make.
    adapter->AudioFlags &= ~afNumericReference;
    State().PrimaryAudioFlags = adapter->AudioFlags;
    auto window = Make();
    window->SetDisplayMode(1, true);
    EXPECT_FALSE(window->picHDRange->isVisibleTo(window.get()));
    // Forward works from the last displayed reference here too. The range boxes are hidden because
    // a range has a meaning for numeric references alone.
    window->LastDisplayedReference = "10";
    window->NavigationClicked("forward");
    EXPECT_EQ(window->txtJumpTo->text(), "11");
    // Nothing displayed yet: the listing starts again at the first reference.
    window->LastDisplayedReference.clear();
    window->NavigationClicked("forward");
    EXPECT_EQ(window->txtJumpTo->text(), "1");
    EXPECT_TRUE(window->ButtonEnabled("jump"));
}

TEST_F(AudioBrowserWindow, EnterInTheJumpBoxSelectsTheFirstRowAtOrAbove)
{
    testsupport::ScriptedAnswerer answerer;
    auto window = Make();
    window->show();
    AddRows(*window, {"3", "5", "12", "7"}); // in the list's current order, not reference order
    // The rows were added by hand, so the flag that a finished listing sets is set by hand as
    // well.
    window->bScanCompleted = true;
    struct Case {
        const char* text;
        const char* selected; // empty: none
    };
    // The rows are searched from the top as they stand, so 6 selects 12, which comes before 7 in
    // the list. For 13 no row is high enough: nothing is selected, and as 13 lies within the range
    // 1 to 40 there is no message either.
    for (const Case& c : {Case{"4", "5"}, Case{"1", "3"}, Case{"13", ""}, Case{"6", "12"}}) {
        window->lvwHDItems->clearSelection();
        // Qt keeps the current item apart from the selection, so clearing one leaves the other;
        // both go, so that a row left from the case before cannot pass as the result.
        window->lvwHDItems->setCurrentItem(nullptr);
        window->txtJumpTo->setText(c.text);
        PressKey(window->txtJumpTo, Qt::Key_Return);
        const QList<QTreeWidgetItem*> selected = window->lvwHDItems->selectedItems();
        EXPECT_EQ(selected.size() == 1 ? frmAudioBrowser::RowReference(selected[0]) : QString(), c.selected) << c.text;
        if (selected.isEmpty())
            continue;
        EXPECT_EQ(window->lvwHDItems->currentItem(), selected[0]);
        // The row jumped to is selected as a click selects it: Play and Edit act on it, the count says so.
        for (const char* key : {"play", "edit"})
            EXPECT_TRUE(window->Button(key)->Action->isEnabled()) << c.text << " " << key;
        EXPECT_TRUE(window->tmrUpdateSelectedCount->isActive()) << c.text;
        // Fires the timer's signal at once, so the test reads the count without waiting for the
        // interval.
        QMetaObject::invokeMethod(window->tmrUpdateSelectedCount, "timeout");
        EXPECT_EQ(window->StatusPanel1->text(), "1 item(s) selected.") << c.text;
        // Turned off again, so that the next case proves that its own jump enables the buttons.
        for (const char* key : {"play", "edit"})
            window->Button(key)->Action->setEnabled(false);
    }
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    // A value outside the range boxes is refused.
    window->txtJumpTo->setText("41");
    PressKey(window->txtJumpTo, Qt::Key_Return);
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt,
              "You cannot jump to Cart 41 because it is not in the range you have specified");
}

TEST_F(AudioBrowserWindow, NumericBoxesDropOtherKeys)
{
    auto window = Make();
    window->show();
    struct Case {
        QLineEdit* box;
        const char* typed;
        bool dropped;
    };
    // The jump box takes digits alone, while a dot gets through in the box for the end of the
    // range.
    const Case cases[] = {
        {window->txtJumpTo, "7", false},      {window->txtJumpTo, "a", true},
        {window->txtJumpTo, ".", true},       {window->txtHDRangeStart, "4", false},
        {window->txtHDRangeStart, "x", true}, {window->txtHDRangeEnd, ".", false},
    };
    for (const Case& c : cases) {
        c.box->setFocus();
        c.box->clear();
        // The key code is 0 and the character travels in the event's text, which is what a
        // QLineEdit inserts.
        PressKey(c.box, 0, Qt::NoModifier, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text().isEmpty(), c.dropped) << c.box->objectName().toStdString() << " " << c.typed;
    }
}

TEST_F(AudioBrowserWindow, EscapeStopsCancelsOrCloses)
{
    {
        auto window = Make();
        window->show();
        // Stands in for a running listing. Escape then just asks it to stop and leaves the window
        // open.
        window->bBusy = true;
        PressKey(window.get(), Qt::Key_Escape);
        EXPECT_TRUE(window->bStopRequested);
        EXPECT_TRUE(window->isVisible());
    }
    {
        auto window = Make();
        window->SetMiniBrowserMode(true);
        window->show();
        PressKey(window.get(), Qt::Key_Escape);
        EXPECT_TRUE(window->Cancelled());
        EXPECT_FALSE(window->isVisible());
        // A cancelled picker is hidden but not closing, so it can be shown again; the plain
        // browser window below does set bClosing.
        EXPECT_FALSE(window->bClosing);
    }
    {
        auto window = Make();
        window->show();
        PressKey(window.get(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(window->bClosing);
    }
}

TEST_F(AudioBrowserWindow, WhileBusyOnlyStopAndEscapeAct)
{
    auto window = Make();
    window->SetMiniBrowserMode(true);
    window->show();
    // Control 1 gets an item, so the double click below would pick it and hide the picker if the
    // window were not busy.
    Show(*window, 1, 5);
    window->txtJumpTo->setText("1");
    window->LastDisplayedReference = "10";
    window->bBusy = true;
    window->NavigationClicked("forward");
    EXPECT_EQ(window->txtJumpTo->text(), "1");
    // The selection before the press is kept for comparison, as the check is that it does not
    // change, whatever it was.
    const int32_t selected = window->SelectedItemIndex;
    window->OnItemPressed(2, 1, 100, 100);
    EXPECT_EQ(window->SelectedItemIndex, selected);
    window->OnItemDoubleClicked(1);
    EXPECT_TRUE(window->isVisible());
    window->Button("displaygrid")->Action->trigger();
    EXPECT_EQ(window->GetDisplayMode(), 1);
    // The button is off when no listing runs, and triggering a disabled QAction does nothing, so
    // it has to be enabled first.
    window->Button("stop")->Action->setEnabled(true);
    window->Button("stop")->Action->trigger();
    EXPECT_TRUE(window->bStopRequested);
}

TEST_F(AudioBrowserWindow, CtrlASelectsEveryRowAndStartsTheCountTimer)
{
    auto window = Make();
    window->show();
    AddRows(*window, {"3", "5", "7"});
    window->SetDisplayMode(0, true); // even in the grid, where the list is hidden
    PressKey(window.get(), Qt::Key_A, Qt::ControlModifier);
    // The rows outlive the switch to the grid, and selecting them does not depend on the list
    // being visible.
    EXPECT_EQ(window->lvwHDItems->selectedItems().size(), 3);
    EXPECT_TRUE(window->tmrUpdateSelectedCount->isActive());
}

TEST_F(AudioBrowserWindow, PageKeysPageOnlyOutsideTheList)
{
    auto window = Make();
    window->show();
    window->txtJumpTo->setText("1");
    window->LastDisplayedReference = "10";
    window->SetDisplayMode(2, true);
    QKeyEvent listPageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // The result false says that the window did not use the key, which leaves it to the list for
    // scrolling.
    EXPECT_FALSE(window->HandleWindowKey(&listPageDown));
    EXPECT_EQ(window->txtJumpTo->text(), "1");
    window->SetDisplayMode(1, true);
    window->txtJumpTo->setText("1");
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_TRUE(window->HandleWindowKey(&pageDown));
    // The text is 11 both from the last displayed reference, 10 + 1, and from the jump value plus
    // a page, 1 + 10, so the check does not depend on whether the mode switch kept
    // LastDisplayedReference.
    EXPECT_EQ(window->txtJumpTo->text(), "11");
}

TEST_F(AudioBrowserWindow, ColumnClicksSortAndReverse)
{
    auto window = Make();
    AddRows(*window, {"12", "3", "7"});
    auto order = [&window] {
        QStringList refs;
        for (int r = 0; r < window->lvwHDItems->topLevelItemCount(); ++r)
            refs << frmAudioBrowser::RowReference(window->lvwHDItems->topLevelItem(r));
        return refs.join(',');
    };
    struct Case {
        int column;
        const char* order;
    };
    // The "Cart" column sorts by the hidden six-digit column (numeric order); the same column again
    // reverses; another column keeps the order last used.
    const Case cases[] = {{1, "3,7,12"}, {1, "12,7,3"}, {2, "7,3,12"}, {2, "12,3,7"}};
    for (const Case& c : cases) {
        window->OnColumnClicked(c.column);
        EXPECT_EQ(order(), c.order) << c.column;
    }
}

TEST_F(AudioBrowserWindow, DragsStartOutsideTheSquareAroundThePress)
{
    auto window = Make();
    window->SetDisplayMode(0, true);
    window->show();
    QList<ItemDrag::Item> drags;
    // Replaces the real drag, which would run its own event loop and wait for the mouse.
    window->DragRunner = [&drags](const ItemDrag::Item& item) { drags << item; };
    Show(*window, 2, 7);
    struct Case {
        int index;
        double x;
        double y;
        bool drag;
    };
    // The press is at 100, 100. A distance of 30 on either axis is still no drag, 31 on one axis
    // is enough: 131 to the right or 69 upwards. Control 3 was given no item, so even a far move
    // drags nothing.
    const Case cases[] = {
        {2, 130, 100, false}, {2, 130, 130, false}, {2, 131, 100, true}, {2, 100, 69, true}, {3, 500, 500, false},
    };
    for (const Case& c : cases) {
        drags.clear();
        window->OnItemPressed(c.index, 1, 100, 100);
        EXPECT_EQ(window->SelectedItemIndex, c.index);
        window->OnItemMoved(c.index, 1, c.x, c.y);
        ASSERT_EQ(drags.size(), c.drag ? 1 : 0) << c.x << "," << c.y;
        if (c.drag) {
            EXPECT_EQ(drags[0].Source, "hdItem");
            EXPECT_EQ(drags[0].Tag, "7");
            // Starting a drag resets the start position, so further moves of the same press do not
            // start a second one.
            EXPECT_EQ(window->DragStartX, -1);
        }
    }
    // The last press was on the empty control 3, which is selected by index but has no reference
    // to give.
    EXPECT_EQ(window->SelectedReference, "");
    window->OnItemPressed(2, 1, 100, 100);
    EXPECT_EQ(window->SelectedReference, "7");
    EXPECT_TRUE(window->shpHighlight->isVisible());
}

TEST_F(AudioBrowserWindow, DoubleClicksPickInThePickerAndOpenCardsElsewhere)
{
    {
        // Must be set before the window is made, as the page is filled from the references that
        // exist.
        adapter->HighestReference = 5; // a page of ten shows five items
        auto window = Make();
        window->SetMiniBrowserMode(true);
        window->show();
        Show(*window, 1, 5);
        ASSERT_EQ(window->ItemOf(8), nullptr);
        window->OnItemDoubleClicked(8); // an empty control
        EXPECT_TRUE(window->isVisible());
        window->OnItemDoubleClicked(1);
        EXPECT_EQ(window->Tag(), "5");
        EXPECT_FALSE(window->isVisible());
    }
    // Elsewhere the card that uses the reference opens, or else a card existing or new.
    struct Case {
        bool cardOpened;
        const char* calls;
    };
    // OpenCardForAudio is asked first. Its answer false leads to the second call, which opens or
    // creates a card; the answer true ends the search.
    for (const Case& c : {Case{true, "card 12"}, Case{false, "card 12,new 12"}}) {
        QStringList calls;
        // The handlers hold references to calls and c, which live for one round of the loop.
        // ResetServices at the end of the round removes the handlers before those go.
        MainWindow::Services().OpenCardForAudio = [&calls, &c](const QString& reference, bool& isSong) {
            calls << QStringLiteral("card ") + reference;
            isSong = true;
            return c.cardOpened;
        };
        MainWindow::Services().OpenOrCreateCardForAudio = [&calls](const QString& reference) {
            calls << QStringLiteral("new ") + reference;
            return true;
        };
        auto window = Make();
        AddRows(*window, {"3", "12"});
        window->OnListDoubleClicked(); // no current row
        EXPECT_TRUE(calls.isEmpty());
        window->lvwHDItems->setCurrentItem(window->lvwHDItems->topLevelItem(1));
        window->OnListDoubleClicked();
        EXPECT_EQ(calls.join(','), c.calls);
        MainWindow::ResetServices();
    }
}

TEST_F(AudioBrowserWindow, InformationMenuGetsTheFullItemAndKeepsItOnAFailedRead)
{
    auto window = Make();
    window->SetDisplayMode(0, true);
    // The notes are added to the adapter's item alone. The item that Show puts into the control
    // has none, so seeing them proves a fresh read.
    adapter->Items[5].Notes = QStringLiteral("Played at noon");
    Show(*window, 1, 5);
    window->OnItemInfo(1, 0, true);
    ASSERT_NE(window->ItemOf(1), nullptr);
    EXPECT_EQ(window->ItemOf(1)->Notes, "Played at noon");

    adapter->FailingReads.insert(5);
    const auto shown = window->ItemOf(1);
    window->OnItemInfo(1, 0, true);
    // Compares the shared pointers, so the control must keep the very same object after the failed
    // read, not an equal or empty one.
    EXPECT_EQ(window->ItemOf(1), shown);
}

TEST_F(AudioBrowserWindow, ItemUpdatedRefreshesTheGridOnly)
{
    auto window = Make();
    window->SetDisplayMode(0, true);
    Show(*window, 1, 5);
    Show(*window, 2, 7);
    // The pointer is kept to show that an update of reference 5 leaves the control with reference
    // 7 untouched.
    const auto other = window->ItemOf(2);
    adapter->Items[5].SetDescription(1, QStringLiteral("Saved title"));
    window->HardDiskItemUpdated("5");
    EXPECT_EQ(window->ItemOf(1)->Description(1), "Saved title");
    EXPECT_EQ(window->ItemOf(2), other);

    window->SetDisplayMode(2, true);
    adapter->Items[5].SetDescription(1, QStringLiteral("Later title"));
    window->HardDiskItemUpdated("5");
    // The control still exists behind the list, with its old item: in list mode an update does not
    // reach the grid controls.
    EXPECT_EQ(window->ItemOf(1)->Description(1), "Saved title");
}

TEST_F(AudioBrowserWindow, CategoryEntryOfTheSongMenuSetsTheFilter)
{
    auto window = Make();
    QMenu* menu = window->Button("displaysongs")->Menu;
    auto* entry = menu->addAction("Oldies");
    // The entry's data is the letter "c" followed by the category number, so "c3" sets
    // SongCategory to 3. The entry is added after the menu was built and still works, so the
    // handler does not depend on the entries present at load.
    entry->setData("c3");
    entry->trigger();
    EXPECT_EQ(window->CheckCartMode, 2);
    EXPECT_EQ(window->SongCategory, 3);
    EXPECT_EQ(window->LinkCategory, -1);
    EXPECT_FALSE(window->ExcludeSongCategory);
    EXPECT_TRUE(window->ButtonPressed("displaysongs"));
}

// ---- Filter dialogs ----

TEST(AudioBrowserFilters, LeadingValueReadsTheNumberATextBeginsWith)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that no longer fits: "1.2.3" gives 1.2 at the second
    // dot and "12abc" gives 12. A text without a leading number gives 0, so a caller cannot tell
    // it from "0" and has to check for empty text itself.
    for (const Case& c : {Case{"30", 30}, Case{"1.2.3", 1.2}, Case{"007", 7}, Case{"", 0}, Case{"x5", 0},
                          Case{".5", 0.5}, Case{"12abc", 12}})
        EXPECT_DOUBLE_EQ(LeadingValue(c.text), c.value) << c.text;
}

// Adds nothing to the fixture; the class gives these tests a suite name of their own with the same
// SetUp and TearDown.
class AudioBrowserAdvancedSearch : public AudioBrowserWindow {};

TEST_F(AudioBrowserAdvancedSearch, OkWritesTheSettingsOrRefuses)
{
    struct Case {
        bool range;
        const char* start;
        const char* end;
        bool days;
        const char* dayText;
        bool extro;
        const char* extroText;
        const char* message; // empty: accepted
        float startLength;
        float endLength;
        int16_t notPlayed;
        float oversize;
    };
    // A length of -1 means that no length range is set. The range wants both texts but does not
    // compare them, so 45 to 30 is taken as typed. The days must be above 0 and fit the 16-bit
    // field: "007" gives 7, while 99999 is beyond 32767. An extro length of 0 is accepted.
    const Case cases[] = {
        {true, "0", "30", false, "20", false, "20", "", 0, 30, 0, 0},
        {true, "0", " ", false, "20", false, "20", "You must enter a start and end cart length", -1, -1, 0, 0},
        {true, "45", "30", false, "20", false, "20", "", 45, 30, 0, 0},
        {false, "0", "30", true, "0", false, "20",
         "You must enter a number of days that the cart hasn't been played in.", -1, -1, 0, 0},
        {false, "0", "30", true, "007", false, "20", "", -1, -1, 7, 0},
        {false, "0", "30", true, "99999", false, "20",
         "You must enter a number of days that the cart hasn't been played in.", -1, -1, 0, 0},
        {false, "0", "30", false, "20", true, "0", "", -1, -1, 0, 0},
        {true, "1.2.3", "30", false, "20", true, "25.5", "", 1.2f, 30, 0, 25.5f},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that the count of message boxes starts at zero.
        testsupport::ScriptedAnswerer answerer;
        auto window = Make();
        frmAudioBrowserAdvancedSearch dialog(window.get());
        // Accept writes the settings into this browser. It is set to null once they are written
        // and stays set after a refusal, so the user can correct the entry and press OK again.
        dialog.ParentAudioBrowser = window.get();
        dialog.Prefill(*window);
        dialog.chkLengthRange->setChecked(c.range);
        dialog.txtLengthRangeStart->setText(c.start);
        dialog.txtLengthRangeEnd->setText(c.end);
        dialog.chkNotPlayedRecently->setChecked(c.days);
        dialog.txtNotPlayedRecently->setText(c.dayText);
        dialog.chkOversizeExtros->setChecked(c.extro);
        dialog.txtOversizeExtros->setText(c.extroText);
        const bool accepted = dialog.Accept();
        EXPECT_EQ(accepted, QString(c.message).isEmpty()) << c.start << c.end << c.dayText;
        if (!accepted) {
            ASSERT_EQ(answerer.Boxes().size(), 1);
            EXPECT_EQ(answerer.Boxes().at(0).prompt, c.message);
            EXPECT_EQ(dialog.ParentAudioBrowser, window.get());
        } else {
            EXPECT_EQ(dialog.ParentAudioBrowser, nullptr);
        }
        EXPECT_FLOAT_EQ(window->StartLength, c.startLength);
        EXPECT_FLOAT_EQ(window->EndLength, c.endLength);
        EXPECT_EQ(window->NotPlayedRecently, c.notPlayed);
        EXPECT_FLOAT_EQ(window->OversizeExtroLength, c.oversize);
    }
}

TEST_F(AudioBrowserAdvancedSearch, FormatPropertiesAndDatesRoundTrip)
{
    auto window = Make();
    window->AudioFormatMode = 3;
    window->AudioSampleRate = 48000;
    window->AudioChannels = 2;
    {
        frmAudioBrowserAdvancedSearch dialog(window.get());
        dialog.ParentAudioBrowser = window.get();
        dialog.Prefill(*window);
        EXPECT_EQ(dialog.comboKHz->currentText(), "48000");
        EXPECT_TRUE(dialog.comboKHz->isEnabled());
        dialog.comboAudioFormat->setCurrentIndex(1);
        // Format choice 1 turns the sample rate box off, yet 48000 and two channels are still
        // there after Accept: the values are kept for a later change back.
        EXPECT_FALSE(dialog.comboKHz->isEnabled());
        // The dialog's rows count from 0 and the browser's settings from 1, so row 8 is setting 9
        // and row 30 is setting 31.
        dialog.listCartsMustHave->item(8)->setCheckState(Qt::Checked);
        dialog.listCartsCantHave->item(30)->setCheckState(Qt::Checked);
        dialog.chkModifiedAfter->setChecked(true);
        dialog.dtModifiedAfter->setDate(QDate(2024, 1, 2));
        dialog.chkIncorrectLengths->setChecked(true);
        EXPECT_TRUE(dialog.chkFixIncorrectLengths->isEnabled());
        ASSERT_TRUE(dialog.Accept());
    }
    EXPECT_EQ(window->AudioFormatMode, 1);
    EXPECT_EQ(window->AudioSampleRate, 48000);
    EXPECT_EQ(window->AudioChannels, 2);
    EXPECT_EQ(window->IncorrectLengths, 1);
    EXPECT_EQ(window->FixDiscrepancies, 0);
    // Dates are kept as the number of days since 30 December 1899, so 2 January 2024 is 45293. A
    // date whose box is not ticked is kept as 0.
    EXPECT_EQ(window->LastModifiedAfter, QDate(1899, 12, 30).daysTo(QDate(2024, 1, 2)));
    EXPECT_EQ(window->LastModifiedBefore, 0);
    // Goes through the full set of 34, to show that just the ticked rows were set and nothing
    // moved to a neighbouring setting.
    for (int k = 1; k <= 34; ++k) {
        EXPECT_EQ(window->CartsMustHave[static_cast<size_t>(k)], k == 9) << k;
        EXPECT_EQ(window->CartsCantHave[static_cast<size_t>(k)], k == 31) << k;
    }
    // Reopening shows the ticks and the date again.
    frmAudioBrowserAdvancedSearch again(window.get());
    again.Prefill(*window);
    EXPECT_EQ(again.listCartsMustHave->item(8)->checkState(), Qt::Checked);
    EXPECT_EQ(again.listCartsMustHave->item(8)->text(), "Infinite Looping");
    EXPECT_EQ(again.listCartsCantHave->item(30)->text(), "Pictures: No pictures");
    EXPECT_TRUE(again.chkModifiedAfter->isChecked());
    EXPECT_EQ(again.dtModifiedAfter->date(), QDate(2024, 1, 2));
    EXPECT_EQ(again.comboAudioFormat->currentIndex(), 1);
    EXPECT_EQ(again.comboAudioFormat->itemText(3), "Display Carts that aren't:");
    EXPECT_EQ(again.chkNotPlayedRecently->text(), "Only show Carts that have not been played in the last:");
}

TEST_F(AudioBrowserAdvancedSearch, CancelChangesNothing)
{
    auto window = Make();
    // The runner takes the place of showing the dialog modally: it gets the prepared dialog, acts
    // as the user and returns once a button is clicked.
    window->AdvancedSearchRunner = [](frmAudioBrowserAdvancedSearch& dialog) {
        dialog.chkLengthRange->setChecked(true);
        dialog.cmdCancel->click();
    };
    EXPECT_FALSE(window->RunAdvancedSearch());
    EXPECT_FLOAT_EQ(window->StartLength, -1);
    window->AdvancedSearchRunner = [](frmAudioBrowserAdvancedSearch& dialog) {
        dialog.chkLengthRange->setChecked(true);
        dialog.cmdOK->click();
    };
    EXPECT_TRUE(window->RunAdvancedSearch());
    // The values 0 and 30 come from the texts the dialog already holds, as the runner only ticks
    // the box.
    EXPECT_FLOAT_EQ(window->StartLength, 0);
    EXPECT_FLOAT_EQ(window->EndLength, 30);
}

TEST_F(AudioBrowserAdvancedSearch, BoxesTakeOnlyTheirCharacters)
{
    frmAudioBrowserAdvancedSearch dialog;
    dialog.show();
    struct Case {
        QLineEdit* box;
        const char* typed;
        bool kept;
    };
    const Case cases[] = {
        {dialog.txtLengthRangeStart, "5", true},  {dialog.txtLengthRangeStart, ".", true},
        {dialog.txtLengthRangeStart, "a", false}, {dialog.txtNotPlayedRecently, ".", false},
        {dialog.txtNotPlayedRecently, "3", true}, {dialog.txtOversizeExtros, "-", false},
    };
    // A disabled QLineEdit ignores key events, so the three options are ticked before the keys are
    // sent.
    dialog.chkLengthRange->setChecked(true);
    dialog.chkNotPlayedRecently->setChecked(true);
    dialog.chkOversizeExtros->setChecked(true);
    for (const Case& c : cases) {
        c.box->clear();
        c.box->setFocus();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(c.typed));
        QApplication::sendEvent(c.box, &press);
        // A refused key leaves the cleared box empty. Lengths take a dot, while the number of days
        // is whole and does not.
        EXPECT_EQ(c.box->text() == QString::fromLatin1(c.typed), c.kept) << c.typed;
    }
    testsupport::SaveWindowShot(dialog, QStringLiteral("frmAudioBrowserAdvancedSearch"));
}

class AudioBrowserFilterOptions : public AudioBrowserWindow {};

TEST_F(AudioBrowserFilterOptions, AnswersBecomeTheBrowsersDatabaseFilter)
{
    struct Case {
        const char* name;
        std::function<void(frmAudioBrowserFilterOptions&)> answer;
        bool answered;
        int32_t mode;
        int32_t song;
        int32_t link;
        bool excludeLink;
    };
    // The choices give modes 0 to 4, where 2 is the selection by category. A category of -1 means
    // that kind was not chosen, and 0 is the first entry of its box. With "links not in all" the
    // second logic entry sets ExcludeLinkCategory.
    const Case cases[] = {
        {"all", [](frmAudioBrowserFilterOptions& d) { d.cmdOK->click(); }, true, 0, -1, -1, false},
        {"not in",
         [](frmAudioBrowserFilterOptions& d) {
             d.optReportNotInDatabase->click();
             d.cmdOK->click();
         },
         true, 1, -1, -1, false},
        {"music",
         [](frmAudioBrowserFilterOptions& d) {
             d.optReportMusicCarts->click();
             d.cmdOK->click();
         },
         true, 3, -1, -1, false},
        {"discrepancy",
         [](frmAudioBrowserFilterOptions& d) {
             d.optReportCategoryDiscrepancy->click();
             d.cmdOK->click();
         },
         true, 4, -1, -1, false},
        {"links not in all",
         [](frmAudioBrowserFilterOptions& d) {
             d.optReportSome->click();
             // Choosing by category needs at least one kind, so OK stays off until songs or links
             // are ticked. Ticking links enables the link box alone.
             EXPECT_FALSE(d.cmdOK->isEnabled());
             d.chkLinks->click();
             EXPECT_TRUE(d.cmdOK->isEnabled());
             EXPECT_TRUE(d.comboLinkCats->isEnabled());
             EXPECT_FALSE(d.comboSongCats->isEnabled());
             d.comboLinkCategoryLogic->setCurrentIndex(1);
             d.cmdOK->click();
         },
         true, 2, -1, 0, true},
        {"cancel",
         [](frmAudioBrowserFilterOptions& d) {
             d.optReportMusicCarts->click();
             d.cmdCancel->click();
         },
         false, 5, 9, 9, false},
    };
    for (const Case& c : cases) {
        auto window = Make();
        // The values 5 and 9 come from none of the accepted cases: OK has to overwrite them, even
        // with -1, and cancel has to leave them as they are.
        window->CheckCartMode = 5;
        window->SongCategory = 9;
        window->LinkCategory = 9;
        window->FilterOptionsRunner = c.answer;
        EXPECT_EQ(window->RunFilterOptions(), c.answered) << c.name;
        EXPECT_EQ(window->CheckCartMode, c.mode) << c.name;
        EXPECT_EQ(window->SongCategory, c.song) << c.name;
        EXPECT_EQ(window->LinkCategory, c.link) << c.name;
        EXPECT_EQ(window->ExcludeLinkCategory, c.excludeLink) << c.name;
        EXPECT_FALSE(window->ExcludeSongCategory) << c.name;
    }
}

TEST_F(AudioBrowserFilterOptions, OpensInItsDesignedState)
{
    frmAudioBrowserFilterOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "Limit Cart Display");
    EXPECT_TRUE(dialog.optReportAll->isChecked());
    // The category options belong to another choice than the one checked at the start, so their
    // frame is off while OK can be used at once.
    EXPECT_FALSE(dialog.fraOptions->isEnabled());
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    ASSERT_EQ(dialog.comboSongCats->count(), 1); // no database: only the first entry
    EXPECT_EQ(dialog.comboSongCats->itemText(0), "<All Categories>");
    EXPECT_EQ(dialog.comboLinkCategoryLogic->currentText(), "in");
    EXPECT_EQ(dialog.optReportNotInDatabase->text(),
              "&Show carts that are on the Wendral, but are NOT in the database.");
    dialog.show();
    QApplication::processEvents();
    testsupport::SaveWindowShot(dialog, QStringLiteral("frmAudioBrowserFilterOptions"));
}

} // namespace

namespace {

// The colour chooser that the recolour command asks, answered by the tests' script.
TEST(AudioBrowserColourChooser, TheScriptAnswersTheChooser)
{
    struct Case {
        const char* name;
        bool answer;
        QColor result;
    };
    const Case cases[] = {
        {"chosen", true, QColor(0, 128, 255)},
        {"cancelled", false, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        testsupport::ScriptedAnswerer answerer;
        // Without a rule the answerer cancels the chooser, and the colour must then keep the value
        // it had before the call.
        if (c.answer)
            answerer.colourRule = [](const QString& title, QColor& colour) {
                EXPECT_EQ(title, "Colour of the Carts");
                EXPECT_EQ(colour, QColor(255, 0, 0));
                colour = QColor(0, 128, 255);
                return true;
            };
        // The colour goes both ways: it is what the chooser starts with and, after an accepted
        // answer, what was chosen. The record below therefore still shows the red that was passed
        // in.
        QColor colour(255, 0, 0);
        EXPECT_EQ(ui::ChooseColour(colour, nullptr, QStringLiteral("Colour of the Carts")), c.answer) << c.name;
        EXPECT_EQ(colour, c.result) << c.name;
        const QList<testsupport::AskedDialog> asked = answerer.Asked(QStringLiteral("ChooseColour"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].given, "#ff0000");
        EXPECT_EQ(asked[0].accepted, c.answer);
    }
}

} // namespace

// A browser opened in the main window's area (as small as its frame first comes, then resized by
// the user) shows the rows of a listing over the whole display area, and the import hover button
// whole on its toolbar.
TEST_F(AudioBrowserWindow, ListShowsAtEverySizeTheWindowCanTake)
{
    struct Case {
        QSize area;
        QSize frame; // empty: the size the window opens at
    };
    // A frame given as {} is a default QSize, which is -1 by -1 and counts as empty. Such a case
    // skips the resize, and its trace reads "frame -1x-1".
    const Case cases[] = {
        {{1000, 720}, {}},          {{1000, 720}, {800, 500}}, {{1000, 720}, {556, 267}},
        {{1000, 720}, {1000, 720}}, {{1600, 1000}, {}},        {{1600, 1000}, {1600, 1000}},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("area %1x%2 frame %3x%4")
                                 .arg(c.area.width())
                                 .arg(c.area.height())
                                 .arg(c.frame.width())
                                 .arg(c.frame.height());
        SCOPED_TRACE(name.toStdString());
        QMdiArea area;
        area.resize(c.area);
        area.show();
        // Made with new and not deleted here, since a widget shown in a sub window belongs to Qt's
        // tree of parents and goes with the area.
        auto* window = new frmAudioBrowser();
        QMdiSubWindow* frame = Sonavel_FN::ShowChildWindow(window, &area);
        ASSERT_NE(frame, nullptr);
        // The hover button lies whole on the toolbar, which spans the window: its caption ends
        // inside the toolbar.
        const auto expectHoverWhole = [window](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(window->toolButtons->width(), window->width());
            auto* hover = qobject_cast<QToolButton*>(window->hovImport);
            EXPECT_TRUE(hover->isVisible());
            // The end of the caption is worked out from the font and not taken from the button's
            // width, so a button squeezed to fit the toolbar with its text cut off would still
            // fail.
            const int captionEnd = hover->x() + hover->fontMetrics().horizontalAdvance(hover->text());
            EXPECT_LE(captionEnd, window->toolButtons->width());
            EXPECT_GE(hover->y(), 0);
            EXPECT_LE(hover->geometry().bottom(), window->toolButtons->height());
        };
        QApplication::processEvents();
        expectHoverWhole("opened");
        // A list window opens empty and waits for a search or refresh.
        EXPECT_EQ(window->lvwHDItems->topLevelItemCount(), 0);
        if (!c.frame.isEmpty()) {
            frame->resize(c.frame);
            QApplication::processEvents();
            expectHoverWhole("resized");
        }
        window->DisplayHDItems();
        QApplication::processEvents();
        ASSERT_GT(window->lvwHDItems->topLevelItemCount(), 0);

        const QRect display = window->displayArea->rect();
        const QRect list = window->lvwHDItems->geometry();
        EXPECT_TRUE(window->lvwHDItems->isVisible());
        EXPECT_TRUE(display.contains(list));
        // The list fills the display area up to a margin of 120 twips in total for each direction,
        // about 8 pixels at 96 dots per inch.
        EXPECT_EQ(list.width(), display.width() - ui::TwipsToPixelsX(120));
        EXPECT_EQ(list.height(), display.height() - ui::TwipsToPixelsY(120));
        const QRect firstRow = window->lvwHDItems->visualItemRect(window->lvwHDItems->topLevelItem(0));
        // visualItemRect gives the row in the coordinates of the viewport, so it has to be
        // compared with the viewport's rectangle and not with the list's geometry.
        EXPECT_TRUE(window->lvwHDItems->viewport()->rect().contains(firstRow.topLeft()));
        expectHoverWhole("listed");
        // The name uses the frame's real size, because the case gives none when the window keeps
        // its opening size.
        testsupport::SaveWindowShot(*frame, QStringLiteral("frmAudioBrowser-list-%1x%2-%3x%4")
                                                .arg(c.area.width())
                                                .arg(c.area.height())
                                                .arg(frame->width())
                                                .arg(frame->height()));
    }
}

// Opened at its own size, the dialog's format list shows each of its entries whole beside its
// arrow, whichever was chosen.
TEST_F(AudioBrowserAdvancedSearch, TheFormatListShowsItsEntriesWhole)
{
    auto window = Make();
    frmAudioBrowserAdvancedSearch dialog(window.get());
    dialog.ParentAudioBrowser = window.get();
    dialog.Prefill(*window);
    dialog.show();
    // Lets the layout settle, so that the width measured below is the one the user sees.
    QCoreApplication::processEvents();
    QComboBox* box = dialog.comboAudioFormat;
    QStyleOptionComboBox option;
    option.initFrom(box);
    // Asks the style for the text field inside the box, which leaves out the arrow. The box's full
    // width would let an entry pass that runs under the arrow.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // Makes sure the entries are there, as the loop would pass without a check on an empty box.
    ASSERT_EQ(box->count(), 4);
    for (int i = 0; i < box->count(); ++i)
        EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)))
            << box->itemText(i).toStdString();
}
