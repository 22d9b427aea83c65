// The assignment grid list window on a real station: its rows with the default grid ticked and
// the date ranges in the long date form, the default chosen by its box or the pop-up menu, the
// buttons that act on an empty list, editing, copying, deleting, printing (read back with
// pdftotext) and sorting by the shown dates.

#include "ListWindowTestSupport.h"
#include "tests/support/WindowShots.h"

#include "app/clocks/ClockAssignmentsModel.h"
#include "app/clocks/frmListClockAssignments.h"
#include "app/common/OpenWindows.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowSizeLimiter.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionViewItem>

using listtest::ListWindowTest;
using listtest::PdfText;

namespace {

// ButtonStates reports the buttons in this order as "key:0" or "key:1", so the expected lists must
// follow the same order.
const QStringList kButtons = {"refresh", "new", "edit", "print", "copy", "delete", "summary"};

// A reports window that notes the dates it was given.
class StandInReports : public iReportsWindow {
public:
    void ShowWindow() override { ++shown; }
    void BringToFront() override {}
    void CloseWindow() override {}
    // Start and end go into one flat list, so a single call leaves exactly two entries and a
    // second call would show up as four.
    void SetAssignmentSummaryDates(const QString& start, const QString& end) override { dates << start << end; }
    int shown = 0;
    QStringList dates;
};

// Works on the station that ListWindowTest sets up. Grids are stored through the model and the
// window is then opened on them, while the stored results are read back with SQL, so a check of
// the database does not depend on what the list shows.
class GridListTest : public ListWindowTest {
protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        // The clock stands still at Wednesday, 31 January 2024, because the summary's date range
        // is worked out from today and is compared as fixed text.
        vbrt::SetClock([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
    }
    // Saves a grid through the grid model, as the grid editor does.
    void SaveGrid(const QString& reference, const QString& description, QDate start = {}, QDate end = {})
    {
        ClockAssignmentsModel grid(&Db());
        grid.SetReference(reference);
        grid.SetDescription(description);
        // Without a valid start date the run dates stay off and the end date is ignored; the list
        // shows "n/a" for such a grid.
        if (start.isValid()) {
            grid.SetRunDates(true);
            grid.SetStartDate(start);
            grid.SetEndDate(end);
        }
        grid.SetGridAssignments(1, 1, 0, "Morning");
        // A failed ASSERT here leaves only this helper. The calling test is marked as failed but
        // runs on, so its later checks may fail as a consequence.
        ASSERT_TRUE(grid.SaveDetails()) << reference;
    }
    // Saved in an order that differs from the list's: sorted by reference the rows are Main 0,
    // Spare 1, Summer 2 and Winter 3, which the tests that click by number rely on.
    void SaveFour()
    {
        SaveGrid("Main", "Main Clock Assignment Grid", QDate(2024, 1, 1), QDate(2024, 1, 31));
        SaveGrid("Summer", "Summer schedule", QDate(2024, 6, 1), QDate(2024, 8, 31));
        SaveGrid("Winter", "Winter schedule", QDate(2024, 12, 1), QDate(2025, 2, 28));
        SaveGrid("Spare", "Without dates");
        // Reading the boxes uses them up. Together with the two clearings below, this makes the
        // first box, answer and history entry a test sees come from the window and not from the
        // saving.
        Boxes();
        answerer.Forget();
        history->Entries.clear();
    }
    // Sorted by the query, so the expected lists do not depend on the order in which the grids
    // were saved or copied.
    QStringList StoredGrids() { return Column("SELECT Reference FROM ClockAssignments ORDER BY Reference"); }
    // Tests use isValid() on the result to tell a setting that was never stored from one that
    // holds a name.
    QVariant DefaultSetting()
    {
        return Scalar("SELECT Value FROM Settings WHERE Item = 'Schedule.DefaultAssignmentGrid'");
    }
    // Gives the references of all ticked rows in list order. Comparing with a list of one name
    // therefore also fails when a second row is still ticked.
    static QStringList Checked(const frmListClockAssignments& window)
    {
        QStringList checked;
        for (int row = 0; row < window.RowCount(); ++row)
            if (window.IsChecked(row))
                checked << window.RowText(row, 0);
        return checked;
    }
    // A click on a row's check box, as the user makes it.
    static void ClickBox(frmListClockAssignments& window, int row)
    {
        // The place of the check box depends on the widget style, so the style is asked for it
        // with an option describing the row. The row must be in view, since the click goes to a
        // real position.
        QStyleOptionViewItem option;
        option.initFrom(window.list);
        option.rect = window.list->visualRect(window.rows->index(row, 0));
        // Without the check indicator feature the style lays the row out with no box, and there
        // would be no rectangle to click.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = window.RowText(row, 0);
        const QRect box =
            window.list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, window.list);
        // visualRect() works in viewport coordinates, so the click must go to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(window.list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }
    // Gives -1 for a reference that is not listed. Looking the row up by name keeps a test right
    // after the list has been reloaded or has gained a row.
    int row(const frmListClockAssignments& window, const QString& reference)
    {
        return int(Texts(window, 0).indexOf(reference));
    }
};

TEST_F(GridListTest, ListsEveryGridWithItsRangeAndTicksTheDefault)
{
    SaveFour();
    // A NULL description has to appear as an empty text in the row.
    Exec("UPDATE ClockAssignments SET Description = NULL WHERE Reference = 'Spare'");
    auto* window = Open<frmListClockAssignments>();
    EXPECT_EQ(window->windowTitle(), "List Clock Assignment Grids");
    EXPECT_EQ(window->list->objectName(), "lvwAssignments");
    QStringList headings;
    for (int c = 0; c < window->rows->columnCount(); ++c)
        headings << window->rows->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, QStringList({"Reference", "Description", "Start Date", "End Date"}));

    // Without a stored setting the grid "main", in any case, is the default; its range is not shown.
    EXPECT_FALSE(DefaultSetting().isValid());
    EXPECT_EQ(Texts(*window, 0), QStringList({"Main", "Spare", "Summer", "Winter"}));
    EXPECT_EQ(Texts(*window, 1), QStringList({"Main Clock Assignment Grid", "", "Summer schedule", "Winter schedule"}));
    // Main has stored dates from 1 to 31 January, yet both its date columns read "<Default>";
    // Spare has none and reads "n/a".
    EXPECT_EQ(Texts(*window, 2), QStringList({"<Default>", "n/a", "Saturday, 1 June 2024", "Sunday, 1 December 2024"}));
    EXPECT_EQ(Texts(*window, 3),
              QStringList({"<Default>", "n/a", "Saturday, 31 August 2024", "Friday, 28 February 2025"}));
    EXPECT_EQ(Checked(*window), QStringList({"Main"}));
    // A row's key is the reference with an "r" appended, so "Winter" becomes "Winterr". The key
    // cannot be used as a reference without taking that letter off.
    EXPECT_EQ(window->rows->item(3, 0)->data(RecordListWindow::KeyRole).toString(), "Winterr");

    // Opening the window makes no row current, which is why the buttons that need a row are off in
    // the next check.
    EXPECT_FALSE(window->list->currentIndex().isValid());
    EXPECT_EQ(ButtonStates(*window, kButtons),
              QStringList({"refresh:1", "new:1", "edit:0", "print:0", "copy:0", "delete:0", "summary:1"}));

    // How the user sees it, with a row clicked and the count shown.
    ClickRow(*window, 1);
    // The timer's handler is called directly, so the count is up to date without waiting for the
    // timer to fire.
    window->tmrUpdateSelectedCount_Timer();
    testsupport::SaveWindowShot(*window->parentWidget(), "grid-list");
}

TEST_F(GridListTest, ButtonsCarryTheirToolTipsAndTags)
{
    auto* window = Open<frmListClockAssignments>();
    // The last value is true for edit, print, copy and delete, the same four buttons that are
    // disabled while no row is current.
    ExpectButtons(*window, {
                               {"refresh", "Refresh - updates the list of Clock Assignment Grids.", false},
                               {"new", "Create a new empty Assignment Grid", false},
                               {"edit", "Edits the current item", true},
                               {"print", "Prints the search results, or just the selected ones", true},
                               {"copy", "Copies the selected Clock Assignment to a new Grid.", true},
                               {"delete", "Delete the selected items", true},
                               {"summary", "Display a Summary of Clock Assignments", false},
                           });
}

TEST_F(GridListTest, TheStoredSettingNamesTheDefaultWithoutRegardToCase)
{
    SaveFour();
    // Stored in capitals on purpose: "SUMMER" must tick the row "Summer". Main then loses its
    // place as the default and shows its own start date.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('Schedule.DefaultAssignmentGrid', 'SUMMER')");
    auto* window = Open<frmListClockAssignments>();
    EXPECT_EQ(Checked(*window), QStringList({"Summer"}));
    EXPECT_EQ(window->RowText(0, 2), "Monday, 1 January 2024");
    EXPECT_EQ(window->RowText(2, 2), "<Default>");
}

TEST_F(GridListTest, TickingAnotherGridAsksBeforeItBecomesTheDefault)
{
    SaveFour();
    auto* window = Open<frmListClockAssignments>();
    const QString question = "Are you sure you want to set this as the Default Clock Assignments Grid?\n\n(The default "
                             "is used whenever no other Assignment Grid is valid for the date being scheduled)";

    // Answering No must put everything back except the current row: Main stays ticked and no
    // setting is written, but Winter is now current.
    answerer.answers = {ui::vbNo};
    ClickBox(*window, row(*window, "Winter"));
    EXPECT_EQ(Boxes(), QStringList({question}));
    // The second button, No, is the preselected one, so pressing Enter leaves the default
    // unchanged.
    EXPECT_EQ(answerer.Boxes().value(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(Checked(*window), QStringList({"Main"}));
    EXPECT_EQ(window->CurrentReference(), "Winter") << "the ticked row becomes the current row";
    EXPECT_FALSE(DefaultSetting().isValid());

    answerer.answers = {ui::vbYes};
    ClickBox(*window, row(*window, "Winter"));
    // Only one question is expected again, because the earlier Boxes() call already took the first
    // one.
    EXPECT_EQ(Boxes(), QStringList({question}));
    EXPECT_EQ(DefaultSetting().toString(), "Winter");
    EXPECT_EQ(Checked(*window), QStringList({"Winter"}));
    EXPECT_EQ(window->RowText(row(*window, "Winter"), 2), "<Default>");
    EXPECT_EQ(window->RowText(row(*window, "Main"), 2), "Monday, 1 January 2024") << "the old default shows its dates";
    EXPECT_EQ(window->RowText(row(*window, "Main"), 3), "Wednesday, 31 January 2024");
}

TEST_F(GridListTest, TheDefaultsBoxCannotBeCleared)
{
    SaveFour();
    auto* window = Open<frmListClockAssignments>();
    // Clicking the ticked box would leave no default at all, so the window shows a message with no
    // choice to make and keeps the tick. A new default is set by ticking another row.
    ClickBox(*window, row(*window, "Main"));
    EXPECT_EQ(Boxes(), QStringList({"You must choose a new Default Clock Assignments Grid instead of this one"}));
    EXPECT_EQ(answerer.Boxes().value(0).buttons, ui::vbExclamation);
    EXPECT_EQ(Checked(*window), QStringList({"Main"}));
}

TEST_F(GridListTest, SetAsDefaultChangesTheDefaultAtOnceEvenToTheUnsetName)
{
    SaveFour();
    auto* window = Open<frmListClockAssignments>();
    // Nothing is current just after opening, so the call must return without writing a setting.
    window->SetItemAsDefault();
    EXPECT_FALSE(DefaultSetting().isValid()) << "no current row: nothing";

    ClickRow(*window, row(*window, "Spare"));
    // Unlike a click on the box, this route asks no question and stores the name straight away.
    window->SetItemAsDefault();
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(DefaultSetting().toString(), "Spare");
    EXPECT_EQ(Checked(*window), QStringList({"Spare"}));

    // Back to "Main": the setting keeps a row naming it.
    ClickRow(*window, row(*window, "Main"));
    // "Main" is also what the list falls back on when no setting exists. Choosing it still stores
    // the name and does not remove the setting.
    window->SetItemAsDefault();
    EXPECT_EQ(DefaultSetting().toString(), "Main");
    EXPECT_EQ(Checked(*window), QStringList({"Main"}));

    // Refused while a scheduling run is active.
    ClickRow(*window, row(*window, "Winter"));
    // The flag is raised for this one call only and lowered before the checks, so nothing after it
    // runs as if scheduling were active. The wait message appears and the setting stays "Main".
    State().SchedulingRunActive = true;
    window->SetItemAsDefault();
    State().SchedulingRunActive = false;
    EXPECT_EQ(Boxes(), QStringList({CurrentActionWaitText()}));
    EXPECT_EQ(DefaultSetting().toString(), "Main");
}

TEST_F(GridListTest, ThePopupMenuOffersSetAsDefault)
{
    SaveFour();
    QMenu menu;
    for (const char* name : {"mnuPopupEditEdit", "mnuPopupEditCopy", "mnuPopupEditSetDefault", "mnuPopupEditDelete"}) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        // All actions start disabled, so finding them enabled later proves that the window
        // switched them on for the current row.
        action->setEnabled(false);
    }
    MainWindow::Services().PopupMenu = [&menu](const QString&) { return &menu; };
    auto* window = Open<frmListClockAssignments>();
    ClickRow(*window, 1);
    ASSERT_EQ(window->ShowPopupMenu(QPoint(10, 10)), &menu);
    for (QAction* action : menu.actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName();
    menu.close();
}

TEST_F(GridListTest, AnEmptyListStillRefreshesAndMakesNewGrids)
{
    StandInReports reports;
    State().Windows.MakeReportsWindow = [&reports] { return static_cast<iReportsWindow*>(&reports); };
    auto* window = Open<frmListClockAssignments>();
    ASSERT_EQ(window->RowCount(), 0);
    // Starts as true so that the false below can only come from CanPrint. The return value and
    // this flag are separate answers: here the call returns true and still reports nothing to
    // print.
    bool printable = true;
    EXPECT_TRUE(window->CanPrint(printable));
    EXPECT_FALSE(printable);

    // The clicks go in by key, past the disabled state of the buttons, so each action has to cope
    // with an empty list by itself: no message, no report and no editor.
    for (const char* key : {"edit", "print", "copy", "delete", "summary"})
        window->ButtonClick(key);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(reports.shown, 0);
    EXPECT_TRUE(editors.isEmpty());

    window->ButtonClick("new");
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors[0]->isVisible());
    EXPECT_TRUE(loads.isEmpty()) << "a new grid editor starts empty";

    SaveGrid("Main", "Main Clock Assignment Grid");
    // The new editor took the front, so the list is made the active window again before its button
    // is used.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    window->ButtonClick("refresh");
    EXPECT_EQ(Texts(*window, 0), QStringList({"Main"}));

    // With a row the summary opens the report of the next two months' grids.
    window->ButtonClick("summary");
    EXPECT_EQ(reports.shown, 1);
    // Today is Wednesday, 31 January. The range starts on the Monday of that week, the 29th, and
    // ends 55 days later on Sunday, 24 March, which makes eight full weeks.
    EXPECT_EQ(reports.dates, QStringList({"Monday, 29 January 2024", "Sunday, 24 March 2024"}));
}

TEST_F(GridListTest, EditOpensTheCurrentGridInOneEditor)
{
    SaveFour();
    auto* window = Open<frmListClockAssignments>();
    ClickRow(*window, 2);
    window->ButtonClick("edit");
    EXPECT_EQ(loads, QStringList({"grid Summer"}));
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors[0]->isVisible());
    // Edited again: the open editor comes to the front, no second one.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    window->ButtonClick("edit");
    EXPECT_EQ(loads, QStringList({"grid Summer"}));
    EXPECT_EQ(editors.size(), 1);
    EXPECT_EQ(area->activeSubWindow(), editors[0]->parentWidget());
}

TEST_F(GridListTest, CopyingChecksTheNewReferenceAndTheCopyHasNoRange)
{
    SaveFour();
    // Each case gives the name typed, the message expected and the reference expected in the
    // database. A typed name with neither means the database refuses it, and then the boxes are
    // only counted.
    const struct {
        const char* typed; // nullptr: Cancel
        const char* box;
        const char* stored;
    } cases[] = {
        {nullptr, nullptr, nullptr},
        {"  ", "You must enter a name for the new Clock Assignment Grid!", nullptr},
        {"SUMMER", "You cannot copy an Assignment Grid on top of itself!", nullptr},
        {"Winter", nullptr, nullptr}, // the database's own warning
        {"Summer2024", nullptr, "Summer2024"},
    };
    // The expected list is built from the four original grids each time, so the case that really
    // stores a copy has to come last.
    for (const auto& c : cases) {
        auto* window = Open<frmListClockAssignments>();
        ClickRow(*window, row(*window, "Summer"));
        answerer.Forget();
        Boxes();
        // Cancel is a different reply from a blank text: cancelling ends silently, while two
        // spaces bring up the message about the missing name.
        answerer.inputs = {c.typed ? testsupport::Reply(c.typed) : testsupport::Reply::Cancel()};
        window->CopyItem();
        EXPECT_EQ(answerer.InputPrompts(), QStringList({"What do you want to call the new Clock Assignment Grid?"}));
        EXPECT_EQ(answerer.Titles("InputBox"), QStringList({"Copy Clock Assignment Grid"}));
        const QStringList boxes = Boxes();
        if (c.box)
            EXPECT_EQ(boxes, QStringList({c.box})) << c.typed;
        else if (c.typed && !c.stored)
            EXPECT_EQ(boxes.size(), 1) << "the database says the reference is taken";
        else
            EXPECT_TRUE(boxes.isEmpty()) << c.typed;
        QStringList expected = {"Main", "Spare", "Summer", "Winter"};
        // Position 3 lies between "Summer" and "Winter", where the sorted query returns
        // "Summer2024".
        if (c.stored)
            expected.insert(3, c.stored);
        EXPECT_EQ(StoredGrids(), expected) << c.typed;
        window->close();
    }
    auto* window = Open<frmListClockAssignments>();
    const int copy = row(*window, "Summer2024");
    ASSERT_GE(copy, 0);
    EXPECT_EQ(window->RowText(copy, 1), "Copy of Summer schedule");
    // The source runs from 1 June to 31 August, but the copy shows "n/a" because the range is not
    // taken over.
    EXPECT_EQ(window->RowText(copy, 2), "n/a");
    EXPECT_EQ(window->RowText(copy, 3), "n/a");
    // "Summer2024" has exactly ten characters, so the successful case also shows that a name of
    // the full length is accepted.
    EXPECT_EQ(frmListClockAssignments::kReferenceLength, 10);
}

TEST_F(GridListTest, DeletingGridsTheDefaultAmongThem)
{
    SaveFour();
    auto* window = Open<frmListClockAssignments>();
    ClickRow(*window, row(*window, "Main"));
    answerer.answers = {ui::vbYes};
    window->Deleteitem();
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete this Clock Assignment Grid?"}));
    EXPECT_EQ(StoredGrids(), QStringList({"Spare", "Summer", "Winter"}));
    // No setting was ever stored, and the fallback name "main" no longer matches a row, so nothing
    // is ticked.
    EXPECT_TRUE(Checked(*window).isEmpty()) << "no grid is the default now";
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionText, "Clock Assignments Deleted");

    ClickRow(*window, 0);
    // Shift extends the selection from row 0 to row 1, which are Spare and Summer now that Main is
    // gone. With two rows the question is worded differently and a second box gives the number
    // deleted.
    ClickRow(*window, 1, Qt::ShiftModifier);
    answerer.answers = {ui::vbYes};
    window->ButtonClick("delete");
    EXPECT_EQ(Boxes(), QStringList({"Are you sure you want to delete the selected Clock Assignments from the Database?",
                                    "2 Assignment Grid(s) were deleted"}));
    EXPECT_EQ(StoredGrids(), QStringList({"Winter"}));
    EXPECT_EQ(Texts(*window, 0), QStringList({"Winter"}));

    ClickRow(*window, 0);
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "1 Clock Assignment(s) selected.");
    window->list->clearSelection();
    window->tmrUpdateSelectedCount_Timer();
    EXPECT_EQ(window->StatusText(), "No Clock Assignments selected");
}

TEST_F(GridListTest, PrintsTheSelectedGrids)
{
    SaveFour();
    const QString pdf = PrintToPdf(QStringLiteral("grids.pdf"));
    // A page wide enough for every text at the printout's size.
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    auto* window = Open<frmListClockAssignments>();
    ClickRow(*window, row(*window, "Main"));
    // Control adds Winter to the selection and leaves Main selected. Summer lies between them and
    // must not be printed.
    ClickRow(*window, row(*window, "Winter"), Qt::ControlModifier);
    window->ButtonClick("print");
    EXPECT_EQ(Boxes(), QStringList({"Your Clock Assignments List has been printed on " + pdf}));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Clock Assignment Grids")) << text;
    // The gaps between the columns come out of pdftotext as varying white space, so the patterns
    // accept any amount of it.
    static const QRegularExpression headings(QStringLiteral("Reference\\s+Description\\s+Start Date\\s+End Date"));
    static const QRegularExpression mainGrid(
        QStringLiteral("Main\\s+Main Clock Assignment Grid\\s+<Default>\\s+<Default>"));
    static const QRegularExpression winter(QStringLiteral("Winter\\s+Winter schedule\\s+Sunday, 1 December 2024"));
    EXPECT_TRUE(text.contains(headings)) << text;
    EXPECT_TRUE(text.contains(mainGrid)) << text;
    EXPECT_TRUE(text.contains(winter)) << text;
    EXPECT_FALSE(text.contains("Summer")) << text;

    // The folder does not exist, so the printer cannot create the file and the error message must
    // appear instead of the success message. Only its beginning is compared.
    ProgramPrinter().setOutputFileName(testsupport::TestPath(QStringLiteral("no/such/folder/grids.pdf")));
    window->PrintInfo();
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem printing your Clock Assignment List on ")) << boxes[0];
}

TEST_F(GridListTest, DateColumnsSortByTheirShownTexts)
{
    SaveFour();
    // With Spare as the default, the three grids that have dates all show them and can be compared
    // in the sorted column.
    Exec("INSERT INTO Settings (Item, Value) VALUES ('Schedule.DefaultAssignmentGrid', 'Spare')");
    auto* window = Open<frmListClockAssignments>();
    // Another column keeps the order (ascending): the end dates by their texts, not by date.
    ClickHeading(*window, 3);
    // "<" sorts before the letters, then come Friday, Saturday and Wednesday. By date, 31 January
    // 2024 would come first of the three and 28 February 2025 last.
    EXPECT_EQ(Texts(*window, 3), QStringList({"<Default>", "Friday, 28 February 2025", "Saturday, 31 August 2024",
                                              "Wednesday, 31 January 2024"}));
    EXPECT_EQ(Texts(*window, 0), QStringList({"Spare", "Winter", "Summer", "Main"}));
}

TEST_F(GridListTest, TheWindowCannotBeMadeSmallerThanItsBounds)
{
    auto* window = Open<frmListClockAssignments>();
    ExpectSizeLimits(*window, 6000);
    // Qt gives the width in pixels, so the opening width of 7000 twips is converted before
    // comparing.
    EXPECT_EQ(window->width(), ui::TwipsToPixelsX(7000));
}

} // namespace
