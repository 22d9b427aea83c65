// The clock list window on a real station: its rows and their refresh on every activation, the
// buttons that follow the clicked row, the delayed count, editing, copying, deleting one clock or
// the selected ones, the refusals while a scheduling run is active, printing (read back with
// pdftotext), sorting, keys and the pop-up menu.

#include "ListWindowTestSupport.h"
#include "tests/support/WindowShots.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockModel.h"
#include "app/clocks/frmListClocks.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowSizeLimiter.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using listtest::ListWindowTest;
using listtest::PdfText;

namespace {

const QStringList kButtons = {"refresh", "edit", "print", "copy", "delete"};

// Row numbers, button states and box texts in the tests rest on the clocks these helpers store.
// The helpers write through the same database the window reads, so a test can change the data
// without the window hearing of it.
class ClockListTest : public ListWindowTest {
protected:
    // Saves a clock with one song slot through the clock model, as the editor does.
    void SaveClock(const QString& reference, const QString& title)
    {
        // A fresh model for each call, so nothing from the clock saved before can carry over into
        // this one.
        ClockModel clock(&Db());
        clock.SetReference(reference);
        clock.SetTitle(title);
        ClockEntry song = ClockEntries::EmptyEntry();
        ClockEntries::SetEntryType(song, ClockEntries::etSong);
        ClockEntries::SetCategory(song, 1);
        // Slot 1 holds the song. The copy test later reads Entries[1] and expects a song there,
        // which shows that the slots are copied along with the header.
        clock.SetEntry(1, song);
        // A failed ASSERT in a void helper returns from the helper only. The failure is recorded,
        // but the calling test goes on with one clock fewer, so look at this line first when row
        // counts are off.
        ASSERT_TRUE(clock.SaveClock());
    }
    // Saved out of order on purpose: the list sorts them as Drive, Late, Morning, so in the tests
    // row 0 is Drive, row 1 is Late and row 2 is Morning.
    void SaveThree()
    {
        SaveClock("Morning", "Breakfast show");
        SaveClock("Drive", "Drive time");
        SaveClock("Late", "Night");
        // Boxes() hands over the texts gathered since its last call, so calling it and dropping
        // the result empties the record. With the answerer and the history cleared too, a test
        // counts only what it causes itself.
        Boxes();
        answerer.Forget();
        history->Entries.clear();
    }
    QStringList StoredClocks()
    {
        // Entry 0 is the header row and the song sits in entry 1, so the filter gives each clock
        // once. Reading the table directly keeps this check apart from what the window shows.
        return Column("SELECT Reference FROM Clocks WHERE EntryNumber = 0 ORDER BY Reference");
    }
};

TEST_F(ClockListTest, ListsEveryClockByReferenceWithItsTitleOnceActivated)
{
    SaveThree();
    // A header row without a title shows an empty one.
    Exec("INSERT INTO Clocks (Reference, EntryNumber, Type, Notes) VALUES ('Alpha', 0, 1, NULL)");

    auto* window = Open<frmListClocks>();
    EXPECT_EQ(window->windowTitle(), "List All Clocks");
    EXPECT_EQ(window->list->objectName(), "lvwClocks");
    EXPECT_EQ(window->rows->headerData(0, Qt::Horizontal).toString(), "Reference");
    EXPECT_EQ(window->rows->headerData(1, Qt::Horizontal).toString(), "Title");
    // Alpha was inserted last and still comes first, so the order comes from the reference and not
    // from the order of saving.
    EXPECT_EQ(Texts(*window, 0), QStringList({"Alpha", "Drive", "Late", "Morning"}));
    EXPECT_EQ(Texts(*window, 1), QStringList({"", "Drive time", "Night", "Breakfast show"}));
    // The key stored with a row is not the text it shows: the row of Late carries Later. Code that
    // needs the clock's reference cannot take the key for it.
    EXPECT_EQ(window->rows->item(2, 0)->data(RecordListWindow::KeyRole).toString(), "Later");

    // Nothing is selected and the buttons that follow the selection are off.
    EXPECT_FALSE(window->list->currentIndex().isValid());
    // Filling the list must not select a row by itself, or the delete and copy buttons would act
    // on a clock nobody clicked.
    EXPECT_TRUE(window->SelectedReferences().isEmpty());
    EXPECT_EQ(ButtonStates(*window, kButtons), QStringList({"refresh:1", "edit:0", "print:0", "copy:0", "delete:0"}));
    bool printable = false;
    // The answer has two parts: the return value, and whether there is something to print, given
    // through the argument. The second is true here with no row selected and the print button off;
    // on an empty list it is false.
    EXPECT_TRUE(window->CanPrint(printable));
    EXPECT_TRUE(printable);

    // How the user sees it, with a row clicked and the count shown.
    ClickRow(*window, 1);
    // Calls the timer's handler directly, so the count is in the status panel without waiting out
    // the delay.
    window->tmrUpdateSelectedCount_Timer();
    testsupport::SaveWindowShot(*window->parentWidget(), "clock-list");
}

TEST_F(ClockListTest, ButtonsCarryTheirToolTipsAndTags)
{
    auto* window = Open<frmListClocks>();
    // The last value is false only for refresh, the one button that stays on while no row is
    // clicked.
    ExpectButtons(*window, {
                               {"refresh", "Refresh - re-runs the report with the same settings", false},
                               {"edit", "Edits the current item", true},
                               {"print", "Prints the search results, or just the selected ones", true},
                               {"copy", "Copy the Selected Clock to a new Clock", true},
                               {"delete", "Delete the selected items", true},
                           });
}

TEST_F(ClockListTest, EveryActivationReadsTheClocksAgainInEachOpenList)
{
    SaveClock("One", "First");
    auto* first = Open<frmListClocks>();
    // Two lists on the same database show whether a refresh stays within the window that was
    // activated.
    auto* second = Open<frmListClocks>();
    EXPECT_EQ(Texts(*first, 0), QStringList({"One"}));
    EXPECT_EQ(Texts(*second, 0), QStringList({"One"}));

    SaveClock("Two", "Second");
    EXPECT_EQ(Texts(*first, 0), QStringList({"One"})) << "no activation yet";
    // Only the first list is activated, so the second must still show One alone. The rows are a
    // snapshot from the window's own last activation, not a live view of the table.
    Reactivate(first);
    EXPECT_EQ(Texts(*first, 0), QStringList({"One", "Two"}));
    EXPECT_EQ(Texts(*second, 0), QStringList({"One"}));
    Reactivate(second);
    EXPECT_EQ(Texts(*second, 0), QStringList({"One", "Two"}));
}

TEST_F(ClockListTest, ARowClickSetsTheButtonsAndTheCountFollowsAfterTheDelay)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    // Puts a text in the panel first; without it an empty panel after the click would prove
    // nothing.
    window->Panel1->setText("old text");

    ClickRow(*window, 0);
    EXPECT_EQ(ButtonStates(*window, kButtons), QStringList({"refresh:1", "edit:1", "print:1", "copy:1", "delete:1"}));
    EXPECT_EQ(window->StatusText(), "") << "the click clears the panel";
    // The click starts the timer and the handler does the counting. Being single-shot, it counts
    // once after a click and does not go on firing.
    EXPECT_TRUE(window->tmrUpdateSelectedCount->isActive());
    EXPECT_EQ(window->tmrUpdateSelectedCount->interval(), 250);
    EXPECT_TRUE(window->tmrUpdateSelectedCount->isSingleShot());

    // Shift extends the selection from row 0 to row 2, which makes three rows. The handler called
    // next also stops the timer that the click had started.
    ClickRow(*window, 2, Qt::ShiftModifier);
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_FALSE(window->tmrUpdateSelectedCount->isActive());
    EXPECT_EQ(window->StatusText(), "3 Clock(s) selected.");

    // A click with Ctrl takes the row out of the selection: the buttons go off with it.
    ClickRow(*window, 2, Qt::ControlModifier);
    // Two rows are still selected here and the buttons are off all the same: they follow the row
    // just clicked, while the count follows the whole selection.
    EXPECT_EQ(ButtonStates(*window, kButtons), QStringList({"refresh:1", "edit:0", "print:0", "copy:0", "delete:0"}));
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "2 Clock(s) selected.");

    // Cleared in code and not by a click, so the handler has to count the selection afresh and
    // cannot rely on what the last click left.
    window->list->clearSelection();
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "No Clocks selected");
}

TEST_F(ClockListTest, ARefreshKeepsOnlyTheCurrentRowSelected)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);
    ClickRow(*window, 2, Qt::ShiftModifier);
    // The row clicked last is the current one, so the Shift+click moves it from Drive to Morning
    // while all three rows are selected.
    ASSERT_EQ(window->CurrentReference(), "Morning");
    ASSERT_EQ(window->SelectedReferences().size(), 3);

    // F5 builds the rows anew. The current clock is found again by its reference and selected; the
    // other two lose their selection, so a delete after a refresh covers fewer clocks than before
    // it.
    Key(*window, Qt::Key_F5);
    EXPECT_EQ(window->CurrentReference(), "Morning");
    EXPECT_EQ(window->SelectedReferences(), QStringList({"Morning"}));
}

TEST_F(ClockListTest, EditOpensTheCurrentClockInOneEditorBroughtToTheFrontAgain)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    // With no current row the edit has to end before an editor is created, so nothing may appear
    // in the record of loads.
    window->EditItem();
    EXPECT_TRUE(loads.isEmpty()) << "no current row";

    ClickRow(*window, 1);
    window->EditItem();
    ASSERT_EQ(loads, QStringList({"clock Late"}));
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors[0]->isVisible());
    // The editor's parent must be an MDI child window, since that is what gets activated when the
    // same clock is edited again.
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(editors[0]->parentWidget()), nullptr) << "a child of the main window";

    // The edit button, a double click and Enter each open the clock; one already open in an
    // editor is not opened a second time (the later save would undo the earlier): its editor
    // comes to the front as it stands.
    const auto backToTheList = [&] { area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget())); };
    // The new editor took the front. Without going back to the list first, the check that the
    // editor comes to the front would hold even if the button did nothing.
    backToTheList();
    window->ButtonClick("edit");
    EXPECT_EQ(area->activeSubWindow(), editors[0]->parentWidget());
    // Back to the list (its activation refills it) before the double click.
    backToTheList();
    // The row's place is worked out after the activation, because that refills the list. Column 1
    // is used, so a double click on the title has to work as well as one on the reference.
    const QPoint morning = window->list->visualRect(window->rows->index(2, 1)).center();
    QTest::mouseClick(window->list->viewport(), Qt::LeftButton, Qt::NoModifier, morning);
    QTest::mouseDClick(window->list->viewport(), Qt::LeftButton, Qt::NoModifier, morning);
    // Morning is now current and open, so Enter has to find its editor again. The loads stay at
    // two: Late from the first edit and Morning from the double click.
    backToTheList();
    Key(*window, Qt::Key_Return);
    EXPECT_EQ(loads, QStringList({"clock Late", "clock Morning"}));
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(area->activeSubWindow(), editors[1]->parentWidget());
    // A closed editor no longer holds its clock: the next edit opens a new one.
    qobject_cast<QMdiSubWindow*>(editors[1]->parentWidget())->close();
    // Lets the events of the closing run before the list is used again, so that the next edit
    // finds the clock released.
    QCoreApplication::processEvents();
    backToTheList();
    Key(*window, Qt::Key_Return);
    EXPECT_EQ(loads, QStringList({"clock Late", "clock Morning", "clock Morning"}));
    // The closed editor still counts in this list: it records each editor made and not just those
    // open, hence three.
    EXPECT_EQ(editors.size(), 3);
}

TEST_F(ClockListTest, DeletingTheCurrentClockAsksAndRefreshesWithoutIt)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);

    // One answer is queued for one box. Deleteitem acts on the current clock alone, whereas the
    // delete button goes through the selected ones and asks a different question.
    answerer.answers = {ui::vbNo};
    window->Deleteitem();
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete this Clock?"}));
    // The second button is the default, so pressing Enter at the question means No and keeps the
    // clock.
    EXPECT_EQ(answerer.Boxes().value(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(StoredClocks().size(), 3);

    answerer.answers = {ui::vbYes};
    window->Deleteitem();
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete this Clock?"}));
    EXPECT_EQ(StoredClocks(), QStringList({"Late", "Morning"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Clocks WHERE Reference = 'Drive'").toInt(), 0) << "every row of it";
    // One entry for two attempts: the one answered No must leave no trace in the history.
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionText, "Clock Deleted");

    EXPECT_EQ(Texts(*window, 0), QStringList({"Late", "Morning"}));
    // The current clock is gone, and the refresh must not move on to a neighbour. Otherwise a
    // second press of delete would remove a clock the user never chose.
    EXPECT_FALSE(window->list->currentIndex().isValid());
    EXPECT_EQ(ButtonStates(*window, kButtons), QStringList({"refresh:1", "edit:0", "print:0", "copy:0", "delete:0"}));
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "No Clocks selected");
}

TEST_F(ClockListTest, CopyingChecksTheNewReferenceAndStoresItTrimmed)
{
    SaveThree();
    // Each case holds the text typed, the box expected and the reference stored. A null text
    // stands for Cancel, which ends quietly, while an empty text is answered with a box.
    const listtest::CopyCase cases[] = {
        {nullptr, nullptr, nullptr},
        {"   ", "You must enter a name for the new Clock!", nullptr},
        {"", "You must enter a name for the new Clock!", nullptr},
        {"DRIVE", "You cannot copy a Clock on top of itself!", nullptr},
        {" drive ", "You cannot copy a Clock on top of itself!", nullptr},
        {"Late", "The Destination Clock already exists!", nullptr},
        {"  Copy1 ", nullptr, "Copy1"},
    };
    for (const auto& c : cases) {
        auto* window = Open<frmListClocks>();
        // Row 0 is Drive in every case only because the one case that stores a clock comes last:
        // Copy1 sorts before Drive and would take over row 0 in the cases after it.
        ClickRow(*window, 0);
        answerer.Forget();
        Boxes();
        answerer.inputs = {c.typed ? testsupport::Reply(c.typed) : testsupport::Reply::Cancel()};
        window->CopyItem();
        EXPECT_EQ(answerer.InputPrompts(), QStringList({"What do you want to call the new Clock?"})) << c.typed;
        EXPECT_EQ(answerer.Titles("InputBox"), QStringList({"Copy Clock"}));
        EXPECT_EQ(answerer.Given("InputBox"), QStringList({""}));
        EXPECT_EQ(Boxes(), c.box ? QStringList({c.box}) : QStringList()) << c.typed;
        QStringList expected = {"Drive", "Late", "Morning"};
        // Copy1 sorts ahead of the three others, so it belongs at the front of the expected list.
        if (c.stored)
            expected.insert(0, c.stored);
        EXPECT_EQ(StoredClocks(), expected) << c.typed;
        EXPECT_EQ(Texts(*window, 0), expected) << c.typed;
        window->close();
    }

    // The copy is found by the editor and by the delete as every other clock is.
    const ClockModel::StoredClock copy = ClockModel::ReadClock(Db(), "Copy1");
    EXPECT_TRUE(copy.HasHeader);
    // The new title is built from the source's title, Drive time, and not from its reference.
    EXPECT_EQ(copy.Title, "Copy of Drive time");
    EXPECT_EQ(ClockEntries::EntryType(copy.Entries[1]), ClockEntries::etSong);
    EXPECT_TRUE(Db().DeleteClock("Copy1"));
    // The wildcards on both sides would also find a reference stored with blanks around it, which
    // an exact comparison would miss.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Clocks WHERE Reference LIKE '%Copy1%'").toInt(), 0);
}

TEST_F(ClockListTest, CopyActsOnTheCurrentRowAloneAndNeedsOne)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    // Queued before the first call, which must not ask and so must not use it up. The reply is
    // then still there for the copy by the button further down.
    answerer.inputs = {testsupport::Reply("X")};
    window->CopyItem();
    EXPECT_TRUE(answerer.InputPrompts().isEmpty()) << "no current row: nothing is asked";

    // Selects all three with Morning as the current row, so a copy that took the first selected
    // row would carry Drive's title.
    ClickRow(*window, 0);
    ClickRow(*window, 2, Qt::ShiftModifier);
    ASSERT_EQ(window->SelectedReferences().size(), 3);
    window->ButtonClick("copy");
    EXPECT_EQ(StoredClocks(), QStringList({"Drive", "Late", "Morning", "X"}));
    EXPECT_EQ(ClockModel::ReadClock(Db(), "X").Title, "Copy of Breakfast show") << "the current row's clock";
}

TEST_F(ClockListTest, DeletingTheSelectedClocksStopsAtTheFirstFailure)
{
    SaveThree();
    // Deleting the rows of one clock fails inside the engine.
    Exec("CREATE TRIGGER KeepLate BEFORE DELETE ON Clocks WHEN old.Reference = 'Late' "
         "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // Late is the second of the three in list order, so there is one deletion before the failure
    // and one clock after it that must not be touched.
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);
    ClickRow(*window, 2, Qt::ShiftModifier);

    QString panelAtFailure;
    int progressAtFailure = -1;
    bool progressShown = false;
    // The progress can be seen only while the deletion runs. The error box is a moment within it,
    // so the hook notes the panel and the bar there; the question and the closing count are passed
    // over by their wording.
    answerer.onAsked = [&](const testsupport::AskedDialog& dialog) {
        if (dialog.prompt.startsWith("There was a problem")) {
            panelAtFailure = window->StatusText();
            progressAtFailure = window->prgProgress->value();
            progressShown = window->prgProgress->isVisible();
        }
    };
    answerer.answers = {ui::vbYes};
    window->ButtonClick("delete");

    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3) << boxes.join(" | ").toStdString();
    EXPECT_EQ(boxes[0], "Are you sure you want to delete the selected Clocks from the Database?");
    EXPECT_TRUE(IsReport(boxes[1], "removing part of the Clock")) << boxes[1];
    EXPECT_EQ(boxes[2], "1 Clock(s) were deleted");
    // The panel names Drive although Late is the one that failed, and the bar stands at 1 of 3:
    // both move on only after a clock is gone. Drive is deleted and shown, then Late fails before
    // its turn to be shown.
    EXPECT_EQ(panelAtFailure, "Deleting Clocks...Drive");
    EXPECT_EQ(progressAtFailure, 1);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(window->prgProgress->maximum(), 3);

    // The bar and the panel have to be put back after a failed run just as after a full one.
    EXPECT_FALSE(window->prgProgress->isVisible());
    EXPECT_EQ(window->StatusText(), "");
    EXPECT_EQ(StoredClocks(), QStringList({"Late", "Morning"}));
    EXPECT_EQ(Texts(*window, 0), QStringList({"Late", "Morning"}));
}

TEST_F(ClockListTest, DeletingTheSelectedClocksRemovesEachAndCountsThem)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);
    // Ctrl adds row 2 without row 1, so Late lies between the two selected clocks and must
    // survive.
    ClickRow(*window, 2, Qt::ControlModifier);

    answerer.answers = {ui::vbNo};
    window->ButtonClick("delete");
    EXPECT_EQ(StoredClocks().size(), 3);
    EXPECT_EQ(window->SelectedReferences(), QStringList({"Morning"})) << "the refresh after it keeps the current row";
    // The answer No still refreshed the list and left just Morning selected, so Drive is added
    // again to have two clocks to delete.
    ClickRow(*window, 0, Qt::ControlModifier);

    answerer.answers = {ui::vbYes};
    Boxes();
    window->ButtonClick("delete");
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete the selected Clocks from the Database?",
                                    "2 Clock(s) were deleted"}));
    EXPECT_EQ(StoredClocks(), QStringList({"Late"}));
    EXPECT_EQ(Texts(*window, 0), QStringList({"Late"}));
    EXPECT_EQ(window->StatusText(), "");
    EXPECT_FALSE(window->prgProgress->isVisible());
    // One entry for each clock deleted, and none for the round answered No.
    EXPECT_EQ(history->Entries.size(), 2u);

    // With nothing selected nothing goes, and the count says so.
    window->list->clearSelection();
    answerer.answers = {ui::vbYes};
    // The question comes before the selection is looked at, so it appears even though there is
    // nothing to delete.
    window->DeleteSelectedItems();
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete the selected Clocks from the Database?",
                                    "0 Clock(s) were deleted"}));
    EXPECT_EQ(StoredClocks(), QStringList({"Late"}));
}

TEST_F(ClockListTest, WritesAreRefusedWhileASchedulingRunIsActive)
{
    SaveThree();
    // Each action carries a name that the check below receives, so a failure says which write went
    // through.
    ExpectRefusedWhileRunning<frmListClocks>(
        {
            {"delete", [](frmListClocks& w) { w.Deleteitem(); }},
            {"copy", [](frmListClocks& w) { w.CopyItem(); }},
            {"delete selected", [](frmListClocks& w) { w.ButtonClick("delete"); }},
        },
        [this](const char* what) {
            EXPECT_EQ(StoredClocks(), QStringList({"Drive", "Late", "Morning"})) << what;
        });
}

TEST_F(ClockListTest, PrintsTheSelectedRowsUnderTheTitleAndHeadings)
{
    SaveThree();
    const QString pdf = PrintToPdf();
    auto* window = Open<frmListClocks>();
    // Drive and Morning are selected with Late between them, so a printout of the whole range from
    // first to last would be noticed.
    ClickRow(*window, 0);
    ClickRow(*window, 2, Qt::ControlModifier);

    ASSERT_TRUE(window->PrintInfo());
    EXPECT_EQ(Boxes(), QStringList({"Your Clocks List has been printed on " + pdf}));
    EXPECT_EQ(answerer.BoxPointers(), QList<int>({ui::vbDefault})) << "the box shows the normal pointer";
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Search Results")) << text;
    // The text read back from the PDF separates columns by a varying run of blanks, so the
    // patterns accept any amount of white space between them.
    static const QRegularExpression headings(QStringLiteral("Reference\\s+Title"));
    static const QRegularExpression drive(QStringLiteral("Drive\\s+Drive time"));
    static const QRegularExpression morning(QStringLiteral("Morning\\s+Breakfast show"));
    EXPECT_TRUE(text.contains(headings)) << text;
    EXPECT_TRUE(text.contains(drive)) << text;
    EXPECT_TRUE(text.contains(morning)) << text;
    EXPECT_FALSE(text.contains("Late")) << "not selected";

    // With nothing selected: the title and the headings only, in a file of its own beside the first.
    window->list->clearSelection();
    window->ButtonClick("print");
    const QString second = testsupport::TestPath(QStringLiteral("list (2).pdf"));
    EXPECT_EQ(Boxes(), QStringList({"Your Clocks List has been printed on " + second}));
    // The text of the first file is compared once more, as the second printout must not overwrite
    // it.
    EXPECT_EQ(PdfText(pdf), text);
    const QString empty = PdfText(second);
    EXPECT_TRUE(empty.contains("Search Results")) << empty;
    EXPECT_TRUE(empty.contains("Reference")) << empty;
    EXPECT_FALSE(empty.contains("Drive")) << empty;
}

TEST_F(ClockListTest, AFailedPrintoutNamesThePrinterAndTheError)
{
    SaveThree();
    const QString pdf = testsupport::TestPath(QStringLiteral("missing/folder/list.pdf"));
    // Sets the printer up by hand with a folder that does not exist, so the output file cannot be
    // created.
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);
    window->PrintInfo();
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem printing your Clocks List on " + pdf + " : ")) << boxes[0];
    // The message must go on after the colon with the error itself. Its wording is left open, and
    // only the added length is checked.
    EXPECT_GT(boxes[0].size(), QString("There was a problem printing your Clocks List on " + pdf + " : ").size());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ClockListTest, HeadingClicksReverseTheSortColumnOrSortByAnotherInTheLastOrder)
{
    // Upper and lower case are mixed in both columns. Comparing by character code would give B, C,
    // a for the references, and would put Yak before xerus among the titles.
    SaveClock("B", "zebra");
    SaveClock("a", "Yak");
    SaveClock("C", "xerus");
    auto* window = Open<frmListClocks>();
    EXPECT_EQ(Texts(*window, 0), QStringList({"a", "B", "C"})) << "by reference, ascending, case ignored";

    // Each step starts from the order the one before left, so the steps cannot be rearranged. By
    // title ascending the order is xerus, Yak, zebra, which is C, a, B.
    const struct {
        int column;
        QStringList references;
    } clicks[] = {
        {0, {"C", "B", "a"}}, // the sort column reverses
        {1, {"B", "a", "C"}}, // another column, still descending
        {1, {"C", "a", "B"}},
        {0, {"a", "B", "C"}}, // back to references, ascending as last used
    };
    for (const auto& click : clicks) {
        ClickHeading(*window, click.column);
        EXPECT_EQ(Texts(*window, 0), click.references) << click.column;
    }
    // A refresh keeps the order chosen.
    ClickHeading(*window, 0);
    Key(*window, Qt::Key_F5);
    EXPECT_EQ(Texts(*window, 0), QStringList({"C", "B", "a"}));
    EXPECT_EQ(window->list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ClockListTest, AnEmptyStationShowsAnEmptyListWhoseButtonsDoNothing)
{
    auto* window = Open<frmListClocks>();
    EXPECT_EQ(window->RowCount(), 0);
    bool printable = true;
    EXPECT_TRUE(window->CanPrint(printable));
    EXPECT_FALSE(printable);

    // Saved after the list was filled: the table now has a clock while the window still shows
    // none, which sets the refresh button apart from F5.
    SaveClock("Later", "Added");
    window->ButtonClick("refresh");
    EXPECT_EQ(window->RowCount(), 0) << "refresh is ignored on an empty list";
    for (const char* key : {"edit", "print", "copy", "delete"})
        window->ButtonClick(key);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(loads.isEmpty());

    // F5 reads the table even when the list is empty, so it brings in the new clock where the
    // button did not.
    Key(*window, Qt::Key_F5);
    EXPECT_EQ(Texts(*window, 0), QStringList({"Later"}));
}

TEST_F(ClockListTest, CtrlF4ClosesTheWindow)
{
    auto* window = Open<frmListClocks>();
    // The guarded pointer turns null when the window is destroyed, which tells a window that is
    // gone from one that is merely hidden.
    QPointer<QWidget> watched(window);
    Key(*window, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    // A deletion put off with deleteLater is not carried out by processEvents, so it is asked for
    // by name.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(ClockListTest, TheRightButtonOffersTheMainWindowsEditMenu)
{
    SaveThree();
    QMenu menu;
    // The actions start with only the set-default one enabled, the reverse of what is expected, so
    // the window has to set the state of all four.
    for (const char* name : {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(QByteArray(name) == "mnuPopupEditSetDefault");
    }
    // Hands the menu out under one name only. A window asking for another would get null, and the
    // menu would not be visible below.
    MainWindow::Services().PopupMenu = [&menu](const QString& name) {
        return name == "mnuPopupEdit" ? &menu : nullptr;
    };
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);
    // Two rows are selected before the right click, so that its cutting the selection down to one
    // row can be seen.
    ClickRow(*window, 1, Qt::ShiftModifier);
    const QRect row = window->list->visualRect(window->rows->index(1, 1));
    QTest::mouseClick(window->list->viewport(), Qt::RightButton, Qt::NoModifier, row.center());

    // The menu is still open after the click has returned, so it is popped up without waiting for
    // a choice.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(window->SelectedReferences(), QStringList({window->CurrentReference()})) << "only the focused row";
    QStringList states;
    for (QAction* action : menu.actions())
        states << action->objectName() + (action->isEnabled() ? ":1" : ":0");
    EXPECT_EQ(states, QStringList({"mnuPopupEditEdit:1", "mnuPopupEditCopy:1", "mnuPopupEditSetDefault:0",
                                   "mnuPopupEditDelete:1"}));
    ASSERT_NE(menu.defaultAction(), nullptr);
    EXPECT_EQ(menu.defaultAction()->objectName(), "mnuPopupEditEdit");
    menu.close();
}

TEST_F(ClockListTest, TheWindowCannotBeMadeSmallerThanItsBounds)
{
    auto* window = Open<frmListClocks>();
    ExpectSizeLimits(*window, 4800);
}

TEST_F(ClockListTest, AFailureToReadTheClocksIsReportedWhereTheUserActed)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    ASSERT_EQ(window->RowCount(), 3);
    // Takes the database away after a good first fill, so the two reports expected are those of
    // the activation and of F5, one for each.
    SetProgramDatabase(nullptr);
    Boxes();
    Reactivate(window);
    Key(*window, Qt::Key_F5);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    for (const QString& box : boxes)
        EXPECT_TRUE(IsReport(box, "working with the list")) << box;
}

TEST_F(ClockListTest, ADeletionThatCannotReadTheClocksEndsTheProgressAndIsReported)
{
    SaveThree();
    auto* window = Open<frmListClocks>();
    ClickRow(*window, 0);
    ClickRow(*window, 2, Qt::ShiftModifier);
    // The connection stays open but the table is gone, so the deletion starts and then fails on
    // reading the clocks.
    Exec("ALTER TABLE Clocks RENAME TO ClocksAway");
    answerer.answers = {ui::vbYes};
    // Presses the tool bar's own action, as a user does. There are just two boxes, the question
    // and the report: no count follows a run that broke off.
    window->Button("delete")->trigger();
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
    EXPECT_EQ(boxes[0], "Are you sure you want to delete the selected Clocks from the Database?");
    EXPECT_TRUE(IsReport(boxes[1], "working with the list")) << boxes[1];
    EXPECT_FALSE(window->prgProgress->isVisible());
    EXPECT_EQ(window->StatusText(), "");
    // The pointer must be back to normal although the deletion ended in an error.
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    Exec("ALTER TABLE ClocksAway RENAME TO Clocks");
    // Counted only after the table has its name back, because the helper reads Clocks. All three
    // must still be there.
    EXPECT_EQ(StoredClocks().size(), 3);
}

} // namespace
