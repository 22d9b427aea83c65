// The clock editor window's life: its lists and layout after the set-up, the header boxes, saving
// through OK and the keys, the replace question, Delete, Clear and the close question.

#include "ClockEditorSupport.h"

#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"
#include "app/common/WindowSizeLimiter.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace ClockEntries;
using clocktest::ClockEditorTest;

namespace {

// Joins each item's caption and data as "Gold=1", so one comparison covers texts, numbers and
// order. An item without data ends in a bare equals sign, as "Live Assist=" does.
QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
    return texts;
}

// Looks at a window that nobody has touched yet: its lists, its captions and widths, and the state
// of its buttons.
TEST_F(ClockEditorTest, TheSetUpFillsTheListsFromTheStation)
{
    // Without a playout system every captioned kind is offered, Command and Auto-Hook included.
    QList<int> kinds;
    for (int i = 0; i < window->comboEntryType->count(); ++i)
        kinds << window->comboEntryType->itemData(i).toInt();
    EXPECT_EQ(kinds, QList<int>({0, 1, 2, 3, 4, 5, 7, 9, 11, 12, 13, 14, 21, 71, 79}));
    EXPECT_EQ(window->comboEntryType->itemText(0), QStringLiteral("----"));
    // A category of blanks is left out; a type of blanks is listed.
    EXPECT_EQ(itemTexts(window->comboSongCats), QStringList({" =0", "Gold=1", "Current=2", "Power Gold Recurrent=5"}));
    EXPECT_EQ(itemTexts(window->comboLinkCats), QStringList({" =0", "Jingles=1", "Promos=4"}));
    EXPECT_EQ(itemTexts(window->comboSongTypes), QStringList({" =0", "Up=1", "  =2"}));
    EXPECT_EQ(itemTexts(window->comboPlayoutMode), QStringList({"Live Assist=", "AutoMation="}));
    EXPECT_EQ(window->comboPlayoutMode->currentIndex(), 0);
    // The grid's captions, the characteristic without a description 0 wide.
    EXPECT_EQ(window->grdClockModel->Caption(1), QStringLiteral("Item Type"));
    EXPECT_EQ(window->grdClockModel->Caption(6), QStringLiteral("Tempo"));
    EXPECT_EQ(window->StandardColumnWidth(6), 800);
    EXPECT_EQ(window->StandardColumnWidth(8), 0);
    // Column 0 holds the number of the row.
    EXPECT_EQ(cell(42, 0), QStringLiteral("42"));
    // Unchanged: OK off, Delete on; the Basic view and the basic buttons.
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_TRUE(window->cmdDelete->isEnabled());
    EXPECT_EQ(window->ViewMode(), 0);
    EXPECT_FALSE(window->ItemTreeShown());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled Clock"));
    EXPECT_EQ(window->SizeLimiter()->MinWidth(), frmClock::kDesignWidth);
    EXPECT_EQ(window->SizeLimiter()->MaxHeight(), frmClock::kMaxHeight);
    EXPECT_EQ(cell(1, 1), QStringLiteral("----"));
}

TEST_F(ClockEditorTest, TheStationsSettingsChooseTheStartingViewAndPanel)
{
    // The settings are read while a window is being set up, so they are changed first and the
    // window is opened again.
    db->ClocksOpenInAdvancedView = 1;
    db->ClocksOpenInAdvancedToolbar = 1;
    OpenWindow();
    EXPECT_EQ(window->ViewMode(), 1);
    EXPECT_EQ(window->tbsDisplayTabs->currentIndex(), 1);
    EXPECT_TRUE(window->ItemTreeShown());
    EXPECT_TRUE(window->picFullButtons->isVisible());
    EXPECT_FALSE(window->picBasicButtons->isVisible());
    // At least the tree's width (more where the statistics need it).
    const int opened = window->width();
    EXPECT_GE(opened, ui::TwipsToPixelsX(frmClock::kTreeWidth));
    EXPECT_EQ(window->SizeLimiter()->MinWidth(), frmClock::kTreeWidth);
    // Back to the buttons: the minimum falls, the width stays.
    window->sftDisplayBasic->click();
    EXPECT_EQ(window->SizeLimiter()->MinWidth(), frmClock::kDesignWidth);
    EXPECT_EQ(window->width(), opened);
    EXPECT_FALSE(window->picFullButtons->isVisible());
}

// Checks how the panels stand to one another at a common size, then asks for a size too small to
// hold them.
TEST_F(ClockEditorTest, TheLayoutKeepsItsPanelsInPlaceAndNoSizeBelowZero)
{
    window->resize(700, 520);
    QApplication::processEvents();
    const QRect tabs = window->tbsDisplay->geometry();
    EXPECT_EQ(window->picClockInfo->geometry().topLeft(), QPoint(6, 6));
    EXPECT_EQ(window->picBasicButtons->geometry().topLeft(), QPoint(4, 57));
    // The tabs start after the left margin of 4, the buttons panel and a gap of 6, so a wider
    // buttons panel moves them along.
    EXPECT_EQ(tabs.left(), 4 + window->picBasicButtons->width() + 6);
    EXPECT_EQ(window->picClock->x(), tabs.left() + 8);
    EXPECT_EQ(window->picStatistics->y() - (window->picClock->y() + window->picClock->height()), 2);
    EXPECT_EQ(window->grdClock->size(), window->picClock->size());
    // QRect::right() is left + width - 1, so one is added to get the edge.
    EXPECT_EQ(window->cmdCancel->geometry().right() + 1, window->picWindowButtons->width());
    EXPECT_EQ(window->FramePixmap().size(), window->picMain->size());
    // The delete button shows only while the buttons panel has room above it.
    EXPECT_EQ(window->sftDeleteItem->isVisible(), ui::PixelsToTwipsY(window->sftDeleteItem->y()) > 3780);
    // Less than the margins and fixed panels take, so any size got by subtraction would fall below
    // zero if it were not bounded.
    window->resize(50, 40);
    QApplication::processEvents();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        EXPECT_GE(child->width(), 0) << child->objectName().toStdString();
        EXPECT_GE(child->height(), 0) << child->objectName().toStdString();
    }
}

// Builds a clock through the window's own controls, saves it with OK and reads the table, the
// stored image and the history entry.
TEST_F(ClockEditorTest, OkSavesTheEditedClockAndTheRowsReadBack)
{
    // Typed key by key, as a user would, so the boxes' own signals carry the text into the clock
    // and mark it as changed.
    QTest::keyClicks(window->txtReference, "Brk");
    QTest::keyClicks(window->txtTitle, "Breakfast");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Breakfast"));
    // A changed clock can be saved but not deleted; an unchanged one is the other way round.
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_FALSE(window->cmdDelete->isEnabled());
    window->comboPlayoutMode->setCurrentIndex(1);
    window->chkAutoFade->setChecked(true);
    window->SelectCell(3, 1);
    window->sftAddItem[0]->click(); // a song at 3
    window->SelectCell(40, 1);
    window->sftAddItem[1]->click(); // a link at 40
    EXPECT_EQ(window->Row(), 41) << "the current row moves down";

    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->cmdOK->click();
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(window->isVisible()) << "OK closes after the save";
    // Entry number, type and image length. Position 0 is the header, which has no image; its type
    // 18 goes with the second playout mode and auto fade, while an untouched header stores 1.
    // Empty positions have no row.
    EXPECT_EQ(StoredRows(), QStringList({"0|18|", "3|7|425", "40|3|425"}));
    const QByteArray image = StoredImage(3);
    ASSERT_EQ(image.size(), 425);
    // The image begins with the kind, the same 7 that the Type column has.
    EXPECT_EQ(image.at(0), 7);
    ASSERT_EQ(history->Entries.size(), 1u);
    // The save is recorded as 51; the delete test below expects 53.
    EXPECT_EQ(history->Entries[0].ActionCode, 51);
    EXPECT_EQ(history->Entries[0].Notes, QStringLiteral("Brk - Breakfast"));
}

TEST_F(ClockEditorTest, SavingUnderAnotherStoredClocksReferenceAsksFirst)
{
    // Stored in capitals while the window uses "other": the two count as the same reference, so
    // the question must come up.
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES ('OTHER', 0, 1, 'Other')");
    window->LoadClock(QStringLiteral("Mine"));
    window->txtReference->setText(QStringLiteral("other"));
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(window->SaveClock());
    EXPECT_EQ(Boxes(), QStringList({"A Clock with the Reference other already exists. Do you want to replace it with "
                                    "this Clock?"}));
    // No leaves the stored clock alone, and the one in the window still counts as changed.
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 0").toString(), QStringLiteral("Other"));
    EXPECT_TRUE(window->cmdOK->isEnabled());
    answerer.answers = {ui::vbYes};
    EXPECT_TRUE(window->SaveClock());
    // After Yes the old rows are gone and a single header is left, with an empty title because the
    // loaded clock had none.
    EXPECT_EQ(StoredRows(), QStringList({"0|1|"}));
    EXPECT_EQ(Scalar("SELECT Notes FROM Clocks WHERE EntryNumber = 0").toString(), QString());
}

TEST_F(ClockEditorTest, LoadClockShowsTheStoredClockAndItsTexts)
{
    ClockEntry song = EmptyEntry();
    SetEntryType(song, etSong);
    SetNumber(song, 120);
    // The station has no category 9, so the cell must show that it was deleted.
    SetCategory(song, 9);
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES ('H1', 0, 18, 'Drive')");
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation) VALUES ('H1', 2, 7, ?)",
         {clsSVDatabase::ClockEntryToBytes(song)});
    // A Null image and a short damaged one load as the reader makes them.
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation) VALUES ('H1', 3, 7, NULL)");
    // The image wins over the Type column: the row says 7, but the first byte is 3, so a link is
    // loaded. The bytes that are missing do not make the load fail.
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation) VALUES ('H1', 4, 7, ?)",
         {QByteArray("\x03\x00\x00", 3)});
    // Found as H1: neither the leading blank nor the case matters for the search.
    window->LoadClock(QStringLiteral(" h1"));
    EXPECT_EQ(window->txtReference->text(), QStringLiteral(" h1")) << "as passed";
    EXPECT_EQ(window->txtTitle->text(), QStringLiteral("Drive"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Drive"));
    EXPECT_EQ(window->comboPlayoutMode->currentIndex(), 1);
    EXPECT_TRUE(window->chkAutoFade->isChecked());
    // Filling the boxes from the database must not count as a change.
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_EQ(cell(2, 2), QStringLiteral("120"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("<Deleted Category>"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("Blue Sky, The Band"));
    EXPECT_EQ(KindAt(3), etEmpty);
    EXPECT_EQ(KindAt(4), etLink);
    EXPECT_EQ(cell(4, 5), QStringLiteral("<Sonavel will choose a Link>"));
    testsupport::SaveWindowShot(*window, QStringLiteral("frmClock-basic"));
    window->tbsDisplayTabs->setCurrentIndex(2);
    window->tbsDisplay_Click();
    window->sftDisplayTree->click();
    QApplication::processEvents();
    testsupport::SaveWindowShot(*window, QStringLiteral("frmClock-full-tree"));
}

// Fills the window, closes the database under it and then tries a load and a save. Both must fail
// without touching what the window holds.
TEST_F(ClockEditorTest, ADatabaseFailureIsReportedOnceAndTheWindowStaysAsItWas)
{
    window->LoadClock(QStringLiteral("Keep"));
    SetEntry(5, etSong, 120);
    // From here on the load and the save cannot reach their tables.
    db->CloseSVDatabase();
    window->LoadClock(QStringLiteral("Other"));
    EXPECT_EQ(window->txtReference->text(), QStringLiteral("Keep"));
    EXPECT_EQ(KindAt(5), etSong);
    EXPECT_FALSE(window->SaveClock());
    const QStringList boxes = Boxes();
    // Two failed calls, two messages: neither of them is reported twice.
    EXPECT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(window->Clock().Edited());
}

// Follows a delete from its question to the emptied window, then shows that a scheduling run
// blocks both deleting and saving.
TEST_F(ClockEditorTest, DeleteRemovesTheClockStampsItAndRecordsItsDeletion)
{
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES ('GONE', 0, 1, 'Gone')");
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES ('STAY', 0, 1, 'Stay')");
    window->LoadClock(QStringLiteral("gone"));
    answerer.answers = {ui::vbYes};
    window->cmdDelete->click();
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete this Clock?"}));
    // The other clock's row shows that the delete is limited to the loaded reference.
    EXPECT_EQ(Column("SELECT Reference FROM Clocks"), QStringList({"STAY"}));
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 53);
    // The delete also writes a time of change for the clocks into the settings.
    EXPECT_FALSE(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString().isEmpty());
    EXPECT_EQ(window->txtReference->text(), QString());
    EXPECT_TRUE(window->cmdDelete->isEnabled());
    // While a scheduling run holds the database, saves and deletes are refused.
    window->LoadClock(QStringLiteral("stay"));
    State().SchedulingRunActive = true;
    // Refused before the question: the list below holds the waiting message and no "Are you sure".
    window->cmdDelete->click();
    window->txtTitle->setText(QStringLiteral("Changed"));
    EXPECT_FALSE(window->SaveClock());
    // Put back before the checks, so a failing one does not leave the flag set.
    State().SchedulingRunActive = false;
    EXPECT_EQ(Boxes(), QStringList({"You must wait until the current action has finished",
                                    "You must wait until the current action has finished"}));
    EXPECT_EQ(Column("SELECT Notes FROM Clocks"), QStringList({"Stay"}));
}

// One way of closing the window: the state it is in, the answer given, and whether it then closes,
// which buttons it offered and whether the clock was stored.
struct CloseCase {
    const char* name;
    bool edited;
    bool forceUnload;
    int answer;
    bool closes;
    int buttons; // of the question, 0 for none
    bool saved;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockEditorClose : public ClockEditorTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClockEditorClose, TheCloseAsksWhileTheClockIsChanged)
{
    const CloseCase& c = GetParam();
    window->LoadClock(QStringLiteral("C1"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (c.edited)
        SetEntry(1, etSong);
    State().bForceUnload = c.forceUnload;
    // Queued in each case; the unchanged clock asks nothing and leaves it unused.
    answerer.answers = {c.answer};
    EXPECT_EQ(window->close(), c.closes);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    if (c.buttons == 0) {
        EXPECT_TRUE(shown.isEmpty());
    } else {
        ASSERT_FALSE(shown.isEmpty());
        // The low three bits of a message box style hold the set of buttons, the rest the icon and
        // the default. Yes/No with a question mark is 4 + 32 = 36, and 36 & 7 gives 4 again.
        EXPECT_EQ(shown[0].buttons & 7, c.buttons);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Clock has been changed")));
    }
    // A saved clock has two rows, the header and the song at 1.
    EXPECT_EQ(StoredRows().size(), c.saved ? 2 : 0);
}

// With bForceUnload set the question has no Cancel button, which is what tells ClosingYes from
// Yes.
INSTANTIATE_TEST_SUITE_P(Cases, ClockEditorClose,
                         ::testing::Values(CloseCase{"Unchanged", false, false, ui::vbYes, true, 0, false},
                                           CloseCase{"No", true, false, ui::vbNo, true, ui::vbYesNoCancel, false},
                                           CloseCase{"Cancel", true, false, ui::vbCancel, false, ui::vbYesNoCancel,
                                                     false},
                                           CloseCase{"Yes", true, false, ui::vbYes, true, ui::vbYesNoCancel, true},
                                           CloseCase{"ClosingYes", true, true, ui::vbYes, true, ui::vbYesNo, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock has a song but no reference, so Yes leads to a refused save. The close must then be
// refused too, even with bForceUnload set, or the work would be lost.
TEST_F(ClockEditorTest, ASaveThatFailsKeepsTheWindowOpenWhileTheProgramCloses)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    SetEntry(1, etSong);
    State().bForceUnload = true;
    answerer.answers = {ui::vbYes};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(Boxes(), QStringList({"Sonavel is closing, and this Clock has been changed, Do you want to save the "
                                    "changes?",
                                    "You must enter a Reference name for this Clock"}));
}

// Asking and closing are separate steps here: the answer is returned to the caller, and the clock
// is kept until DropUnsavedWork is called.
TEST_F(ClockEditorTest, TheMainWindowAsksFirstAndAWorkDroppedLaterClosesWithoutAsking)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Nothing changed: nothing to ask.
    EXPECT_EQ(window->AskAboutUnsavedWork(), ui::vbYes);
    EXPECT_TRUE(Boxes().isEmpty());
    // A change: Cancel and No keep it for now (No only says it is to go).
    SetEntry(1, etSong);
    for (const int answer : {ui::vbCancel, ui::vbNo}) {
        answerer.answers = {answer};
        EXPECT_EQ(window->AskAboutUnsavedWork(), answer);
        EXPECT_EQ(Boxes(), QStringList({"This Clock has been changed, Do you want to save the changes?"}));
        EXPECT_EQ(KindAt(1), etSong);
    }
    // Yes with a save that fails counts as Cancel.
    answerer.answers = {ui::vbYes, ui::vbOK};
    // The caller sees Cancel and not Yes, so it knows that the work is still unsaved.
    EXPECT_EQ(window->AskAboutUnsavedWork(), ui::vbCancel);
    EXPECT_EQ(Boxes(), QStringList({"This Clock has been changed, Do you want to save the changes?",
                                    "You must enter a Reference name for this Clock"}));
    // Dropped, the close asks no more and stores nothing.
    window->DropUnsavedWork();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(StoredRows().isEmpty());
}

TEST_F(ClockEditorTest, CtrlEnterSavesAndClosesAndCtrlF4Closes)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // A save that is refused still starts the close, which asks again.
    SetEntry(1, etSong);
    // One answer for each box, in order: OK to the refused save, then Cancel to the close
    // question, which keeps the window open.
    answerer.answers = {ui::vbOK, ui::vbCancel};
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Boxes(), QStringList({"You must enter a Reference name for this Clock",
                                    "This Clock has been changed, Do you want to save the changes?"}));
    EXPECT_TRUE(window->isVisible());
    window->txtReference->setText(QStringLiteral("K1"));
    // The Enter key of the number pad, with Shift held as well and the title box as the target,
    // has to work like Ctrl+Return.
    Key(Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier, window->txtTitle);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(StoredRows(), QStringList({"0|1|", "1|7|425"}));

    // The same window is shown again. Its clock was saved, so the link added next is the one
    // change to ask about.
    window->show();
    SetEntry(2, etLink);
    answerer.answers = {ui::vbNo};
    Key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_FALSE(window->isVisible());
}

// Clear runs through the same question as a close: Cancel keeps the entries, No drops them and
// stores nothing.
TEST_F(ClockEditorTest, ClearAsksTheSaveQuestionOfAChangedClock)
{
    window->LoadClock(QStringLiteral("C2"));
    SetEntry(4, etSong);
    answerer.answers = {ui::vbCancel};
    window->cmdClear->click();
    EXPECT_EQ(Boxes(), QStringList({"This Clock has been changed, Do you want to save the changes?"}));
    EXPECT_EQ(KindAt(4), etSong);
    answerer.answers = {ui::vbNo};
    window->cmdClear->click();
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(KindAt(4), etEmpty);
    EXPECT_EQ(window->txtReference->text(), QString());
    EXPECT_TRUE(StoredRows().isEmpty());
    // Unchanged, it clears without asking.
    window->cmdClear->click();
    EXPECT_TRUE(Boxes().isEmpty());
}

} // namespace

namespace {

TEST_F(ClockEditorTest, AFailedSetUpIsReportedAndGivesNoWindow)
{
    // No open database: the set-up cannot read the categories.
    EXPECT_EQ(frmClock::MakeNew(), nullptr);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], QStringLiteral("setting up the Clock editor"))) << boxes[0].toStdString();
}

// Types more than the boxes take: of ten characters the reference keeps eight, and of sixty the
// title keeps fifty. A title of blanks counts as no title in the caption.
TEST_F(ClockEditorTest, TheHeaderBoxesHoldTheirLengths)
{
    QTest::keyClicks(window->txtReference, "ABCDEFGHIJ");
    EXPECT_EQ(window->Clock().Reference(), QStringLiteral("ABCDEFGH"));
    QTest::keyClicks(window->txtTitle, QString(60, QLatin1Char('t')));
    EXPECT_EQ(window->Clock().Title().size(), 50);
    EXPECT_EQ(window->windowTitle(), QString(50, QLatin1Char('t')));
    window->txtTitle->setText(QStringLiteral("   "));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled Clock"));
}

// Uses each way of editing once on the same clock and then saves it with the keys, so the stored
// rows show whether the ways work together.
TEST_F(ClockEditorTest, AClockBuiltThroughCellsTreeDragsButtonsKeysAndTheMenuIsSaved)
{
    // Takes the place of the main window's popup menu. The service hands out its address, so it is
    // removed again while the menu still exists.
    QMenu menu;
    QAction* insertLine = menu.addAction(QStringLiteral("&Insert Line"));
    insertLine->setObjectName(QStringLiteral("mnuROInsertLine"));
    QObject::connect(insertLine, &QAction::triggered, window.get(), [&] { window->InsertLine(); });
    MainWindow::Services().PopupMenu = [&](const QString&) { return &menu; };

    window->txtReference->setText(QStringLiteral("ALL"));
    // A cell: row 1 becomes a song of category Current.
    Click(1, 1);
    window->comboEntryType->setCurrentIndex(window->comboEntryType->findData(etSong));
    Click(1, 3);
    // Index 2 of the list is Current, whose number is 2 as well.
    window->comboSongCats->setCurrentIndex(2);
    // A soft button: a link at row 2.
    window->SelectCell(2, 1);
    window->sftAddItem[1]->click();
    // The tree's node of the advert kind, dragged to row 3.
    window->sftDisplayTree->click();
    const ItemDrag::Item advert = window->treeItems->DragItem(window->treeItems->FindNode(QStringLiteral("type4")));
    {
        // Scrolled into view first, since the drop position is taken from where the cell is drawn.
        grid()->scrollTo(cellIndex(3, 1));
        const QPoint at = grid()->visualRect(cellIndex(3, 1)).center();
        // The events hold a plain pointer to the data, so it has to outlive both of them.
        std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(advert));
        // Sent before the drop, as in a real drag, where the widget has to accept the data first.
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &drop);
    }
    // Keys: E on in row 2; Delete clears row 3 again, then the menu opens a line at row 1.
    window->SelectCell(2, 18);
    // Space in column 18 turns the mark on for the link, which is checked in the stored image at
    // the end.
    Key(Qt::Key_Space);
    window->SelectCell(3, 2);
    Key(Qt::Key_Delete);
    const QRect first = grid()->visualRect(cellIndex(1, 2));
    // The press on row 1 comes before the menu's action, since the new line has to open there.
    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, first.center());
    insertLine->trigger();
    menu.hide();
    MainWindow::Services().PopupMenu = nullptr;

    window->setAttribute(Qt::WA_DeleteOnClose, false);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(window->isVisible());
    // The inserted line pushes the song from 1 to 2 and the link from 2 to 3. Rows 1 and 4 are
    // empty, the latter being the cleared row 3, so neither is stored.
    EXPECT_EQ(StoredRows(), QStringList({"0|1|", "2|7|425", "3|3|425"}));
    const QByteArray song = StoredImage(2);
    ASSERT_EQ(song.size(), 425);
    EXPECT_EQ(song.at(82), 2) << "category 2 at its offset";
    const QByteArray link = StoredImage(3);
    ASSERT_EQ(link.size(), 425);
    // Cast because plain char may be signed: the byte would then read as -1 and not match 0xFF.
    EXPECT_EQ(static_cast<uint8_t>(link.at(80)), 0xFF) << "EFlag -1";
}

} // namespace
