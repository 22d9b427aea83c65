// The results window's own actions: filling a list and a grid, sorting, what a row opens, the
// layout, and printing the list and the grid (read back with pdftotext).

#include "tests/app/reports/ReportsTestSupport.h"

#include "app/common/OpenWindows.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <memory>

using reports::Cell;
using reports::GridRow;
using reports::ListColumn;
using reports::ListRow;
using reports::RowKind;
using reports::RowTarget;
using namespace reportstest;

namespace {

// A schedule viewer that records what it was asked to show.
class ViewerStandIn : public iScheduleViewerWindow {
public:
    // The constructor and destructor register and remove the viewer in State().Windows, so the
    // program can find it as an open window for exactly as long as it exists. The log is held by
    // reference and must outlive the viewer.
    explicit ViewerStandIn(QStringList& log) : m_log(log) { State().Windows.Add(this); }
    ~ViewerStandIn() override { State().Windows.Remove(this); }
    void ShowWindow() override { m_log << "show"; }
    void BringToFront() override {}
    void CloseWindow() override {}
    int32_t CurrentDate() const override { return m_day; }
    // Keeping the day makes CurrentDate() report it from then on, which is how an open viewer can
    // be matched to the day of a grid row. Until the first call the day is 0.
    void LoadDetails(int32_t day, int16_t hour) override
    {
        m_day = day;
        m_log << QStringLiteral("viewer %1 %2").arg(day).arg(hour);
    }

private:
    QStringList& m_log;
    int32_t m_day = 0;
};

// A list of items: number, title, count (sorting by their numbers).
void FillList(frmReportResults& window, bool links = false)
{
    // The 1 after the columns names Title as the column that takes the leftover width. The layout
    // test measures this, and tests that need no such column pass -1.
    window.BeginList({{QStringLiteral("ID"), QStringLiteral("Item #"), 650},
                      {QStringLiteral("TITLE"), QStringLiteral("Title"), 0},
                      {QStringLiteral("COUNT"), QStringLiteral("# Plays"), 700}},
                     1, links);
    // The numbers have different lengths so that text order and number order disagree: as texts
    // 120000 comes before 45 and 9, as numbers 9 comes first. The counts 10 and 2 do the same for
    // the third column.
    const struct {
        int32_t number;
        const char* title;
        int32_t count;
    } rows[] = {{1234567, "Seven digits", 5}, {9, "Nine", 10}, {120000, "Six digits", 2}, {45, "Forty-five", 0}};
    // Each cell pairs the text shown with the value to sort by. The title gets no value of its
    // own, and a count of 0 is shown as an empty text but still carries 0 for sorting.
    for (const auto& r : rows)
        window.AddListRow({links ? RowKind::Link : RowKind::Song,
                           r.number,
                           {Cell{QString::number(r.number), r.number}, Cell{QString::fromLatin1(r.title), {}},
                            Cell{r.count > 0 ? QString::number(r.count) : QString(), r.count}}});
    window.EndList();
}

// Reads the model from top to bottom in its present order, so calling it again after a sort shows
// the new order.
QStringList Column(const QStandardItemModel& model, int column)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, column).data().toString();
    return texts;
}

// A grid of ten hours of one day: day, date, hour, a reason.
void FillGrid(frmReportResults& window, int32_t day)
{
    // A width of 0 hides DateCode, while its cells stay in the model. The print test relies on
    // this to check that a hidden column leaves no trace on paper.
    window.BeginGrid({{QStringLiteral("DateCode"), 0},
                      {QStringLiteral("Date"), 2000},
                      {QStringLiteral("Hour"), 1000},
                      {QStringLiteral("Reason"), 4000}});
    // Hours are padded to two digits, so hour 7 reads 07:00. The day name stands in the first row
    // alone, and the reason text is what identifies a row in the printout.
    for (int hour = 0; hour < 10; ++hour)
        window.AddGridRow(GridRow{day,
                                  static_cast<int16_t>(hour),
                                  {QString::number(day), hour == 0 ? QStringLiteral("Monday") : QString(),
                                   QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("Reason of hour %1").arg(hour)},
                                  1});
    window.EndGrid();
}

class ReportResultsWindow : public StationTest {};

} // namespace

TEST_F(ReportResultsWindow, StartsEmptyWithNothingToPrint)
{
    frmReportResults window;
    EXPECT_EQ(window.Caption(), QStringLiteral("Report Results"));
    EXPECT_EQ(window.Description(),
              QStringLiteral("The following parts of the schedule have matched the criteria of your report:"));
    EXPECT_EQ(window.CurrentMode(), frmReportResults::Mode::None);
    EXPECT_TRUE(window.ListView()->isHidden());
    EXPECT_TRUE(window.GridView()->isHidden());
    // Starts as true, so the false expected below can only have come from the call.
    bool canPrint = true;
    // The return value and the answer are separate: the call succeeds with true even when its
    // answer, passed back through the argument, is that nothing can be printed.
    EXPECT_TRUE(window.CanPrint(canPrint));
    EXPECT_FALSE(canPrint);
    // Printing from an empty window counts as success and shows no box, unlike PrintListView() and
    // PrintGrid(), which return false and tell the user when there is no row.
    EXPECT_TRUE(window.PrintInfo());
    EXPECT_TRUE(answerer.Asked().isEmpty()) << "nothing is printed";
}

TEST_F(ReportResultsWindow, CanPrintWhenTheShownControlHoldsRows)
{
    struct Case {
        const char* name;
        std::function<void(frmReportResults&)> fill;
        bool canPrint;
    };
    // The pairs differ by one added row, so headings alone must not make a control printable,
    // whether it is the grid or the list.
    const std::vector<Case> cases = {
        {"grid of headings only",
         [](frmReportResults& w) {
             w.BeginGrid({{"DateCode", 0}, {"Date", 2000}});
             w.EndGrid();
         },
         false},
        {"grid with a row",
         [](frmReportResults& w) {
             w.BeginGrid({{"DateCode", 0}, {"Date", 2000}});
             w.AddGridRow({1, 0, {"1", "x"}, 1});
             w.EndGrid();
         },
         true},
        {"empty list",
         [](frmReportResults& w) {
             w.BeginList({{"ID", "Item #", 650}}, -1, false);
             w.EndList();
         },
         false},
        {"list with a row",
         [](frmReportResults& w) {
             w.BeginList({{"ID", "Item #", 650}}, -1, false);
             w.AddListRow({RowKind::Song, 1, {Cell{"1", 1}}});
             w.EndList();
         },
         true},
    };
    for (const Case& c : cases) {
        frmReportResults window;
        c.fill(window);
        // Set to the opposite of the expected answer, so a CanPrint() that left its argument
        // untouched would fail in each case.
        bool canPrint = !c.canPrint;
        EXPECT_TRUE(window.CanPrint(canPrint));
        EXPECT_EQ(canPrint, c.canPrint) << c.name;
    }
}

TEST_F(ReportResultsWindow, SortingByAHeadingUsesTheRowsValuesAndFlipsOnASecondClick)
{
    frmReportResults window;
    FillList(window);
    // The reference is taken once and read after every click, because sorting reorders this same
    // model.
    QStandardItemModel& model = *window.ListModel();
    // Rows stay in the order added until a heading is clicked.
    EXPECT_EQ(Column(model, 0), (QStringList{"1234567", "9", "120000", "45"}));
    struct Step {
        int column;
        Qt::SortOrder order;
        QStringList numbers;
    };
    // The steps build on each other and can't be reordered: the window remembers its column and
    // direction between clicks, and a click flips the direction only when it hits the column
    // already sorted by. Counts ascending are 0, 2, 5, 10, which gives 45, 120000, 1234567, 9; as
    // texts 10 would come before 2.
    const std::vector<Step> clicks = {
        // The list starts on column 0 ascending, so the first click on it sorts descending.
        {0, Qt::DescendingOrder, {"1234567", "120000", "45", "9"}},
        {0, Qt::AscendingOrder, {"9", "45", "120000", "1234567"}},
        // Another heading keeps the direction; counts sort as numbers, an empty count as 0.
        {2, Qt::AscendingOrder, {"45", "120000", "1234567", "9"}},
        {2, Qt::DescendingOrder, {"9", "1234567", "120000", "45"}},
        {1, Qt::DescendingOrder, {"120000", "1234567", "9", "45"}},
    };
    for (const Step& step : clicks) {
        // Emitting the header's signal takes the path of a real click without needing the window
        // to be shown or a mouse position.
        emit window.ListView()->header()->sectionClicked(step.column);
        EXPECT_EQ(window.SortColumn(), step.column);
        EXPECT_EQ(window.SortOrder(), step.order);
        EXPECT_EQ(Column(model, 0), step.numbers) << "after a click on column " << step.column;
    }
    // The rows keep their items after sorting.
    EXPECT_EQ(window.ListRowTarget(0).number, 120000);
}

TEST_F(ReportResultsWindow, RowsOpenWhatLiesBehindThem)
{
    frmReportResults songs;
    FillList(songs);
    // Row 1 is the second row added, item 9. The same data filled as links must lead to a link
    // card instead.
    EXPECT_EQ(songs.ListRowTarget(1).kind, RowTarget::Kind::SongCard);
    EXPECT_EQ(songs.ListRowTarget(1).number, 9);
    frmReportResults links;
    FillList(links, true);
    EXPECT_EQ(links.ListRowTarget(1).kind, RowTarget::Kind::LinkCard);
    EXPECT_EQ(links.LinkResults(), true);
    // The list has four rows, so row 99 is out of range and must give Nothing rather than fail.
    EXPECT_EQ(links.ListRowTarget(99).kind, RowTarget::Kind::Nothing);

    // Rows of kind Item are links or songs as the list says; Other rows and rows of no item open
    // nothing.
    for (const bool linkList : {false, true}) {
        frmReportResults others;
        others.BeginList({{"TEXT", "Text", 1000}}, -1, linkList);
        // Kind Other opens nothing although it has item number 5, and the song row below opens
        // nothing because its number is 0. Kind and number must both be usable for a row to have a
        // target.
        others.AddListRow({RowKind::Other, 5, {Cell{"five", {}}}});
        others.AddListRow({RowKind::Item, 6, {Cell{"six", {}}}});
        others.AddListRow({RowKind::Song, 0, {Cell{"none", {}}}});
        others.EndList();
        EXPECT_EQ(others.ListRowTarget(0).kind, RowTarget::Kind::Nothing);
        // Kind Item leaves the choice to the list's own links setting, so the same row gives a
        // link card in one pass and a song card in the other.
        EXPECT_EQ(others.ListRowTarget(1).kind, linkList ? RowTarget::Kind::LinkCard : RowTarget::Kind::SongCard);
        EXPECT_EQ(others.ListRowTarget(1).number, 6);
        EXPECT_EQ(others.ListRowTarget(2).kind, RowTarget::Kind::Nothing);
    }

    // Grid rows open the schedule viewer at their day and hour: an open viewer of that day is
    // moved rather than another opened; a row of day 0 opens nothing.
    QStringList log;
    int made = 0;
    std::unique_ptr<ViewerStandIn> viewer;
    // The factory counts how many viewers are asked for. Storing the new one destroys the one
    // before it, which then removes itself from the open windows.
    State().Windows.MakeScheduleViewerWindow = [&]() -> iScheduleViewerWindow* {
        ++made;
        viewer = std::make_unique<ViewerStandIn>(log);
        return viewer.get();
    };
    frmReportResults grid;
    grid.BeginGrid({{"DateCode", 0}, {"Date", 2000}, {"Hour", 1000}});
    // The first two rows share day 44000 and differ in the hour, the third is a new day at hour 0,
    // and the last has day 0 with a valid hour.
    grid.AddGridRow({44000, 7, {"44000", "", "07:00"}, 1});
    grid.AddGridRow({44000, 9, {"44000", "", "09:00"}, 1});
    grid.AddGridRow({44001, 0, {"44001", "", ""}, 1});
    grid.AddGridRow({0, 3, {"", "", "03:00"}, 1});
    grid.EndGrid();
    for (int row = 0; row < 4; ++row)
        grid.OpenGridRow(row);
    // The factory refers to locals of this test, so it must be taken out before they go out of
    // scope.
    State().Windows.MakeScheduleViewerWindow = nullptr;
    // Row 0 makes a viewer, row 1 reuses it, row 2 needs a second one for day 44001, and row 3
    // makes none. The log shows the reuse too, since no show stands between hours 7 and 9. Hour 0
    // is a valid target; day 0 is not.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(log, (QStringList{"show", "viewer 44000 7", "viewer 44000 9", "show", "viewer 44001 0"}));
}

TEST_F(ReportResultsWindow, TheStretchColumnTakesTheWidthTheOthersLeave)
{
    frmReportResults window;
    window.resize(ui::TwipsToPixelsX(12000), ui::TwipsToPixelsY(5000));
    FillList(window);
    // The widths are final only after the window is shown and its pending layout events have run,
    // so they are not measured before that.
    window.show();
    QApplication::processEvents();
    QTreeView* list = window.ListView();
    const int wide = list->columnWidth(1);
    // Every other column is at least its report width (wider where its texts need it).
    EXPECT_GE(list->columnWidth(0), ui::TwipsToPixelsX(650));
    EXPECT_GE(list->columnWidth(2), ui::TwipsToPixelsX(700));
    const double others = ui::PixelsToTwipsX(list->columnWidth(0) + list->columnWidth(2));
    // The title column must get the list's width less the other two columns and the fixed
    // allowances of 60 and 285 twips. Widths are whole pixels, so the comparison in twips allows
    // 30 either way.
    EXPECT_NEAR(ui::PixelsToTwipsX(wide), ui::PixelsToTwipsX(list->width()) - 60 - others - 285, 30);
    window.resize(ui::TwipsToPixelsX(9500), ui::TwipsToPixelsY(5000));
    QApplication::processEvents();
    // The title column gives way when the window shrinks from 12000 to 9500 twips.
    EXPECT_LT(list->columnWidth(1), wide);
}

// The longest day and month names make a range wider than the window: the text wraps inside
// it and the results start below it.
TEST_F(ReportResultsWindow, ALongDescriptionWrapsAboveTheResults)
{
    frmReportResults window;
    FillList(window);
    window.SetDescription(QStringLiteral("For Wednesday, 30 September 2026 00:00 to Wednesday, 30 September 2026 "
                                         "23:59:59 - assuming ad breaks empty"));
    window.show();
    QApplication::processEvents();
    const auto* label = window.findChild<QLabel*>(QStringLiteral("lblDescription"));
    // Stops the test here if the label is missing, since the following lines dereference it.
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->geometry().right(), window.width());
    // The label must be at least as tall as its text needs at the width it was given, otherwise
    // the wrapped line would be cut off.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(label->height(), label->fontMetrics().height()) << "the text takes a second line";
    // The list's top edge is mapped into window coordinates, as the list's own position would be
    // relative to whatever widget holds it.
    EXPECT_GE(window.ListView()->mapTo(&window, QPoint(0, 0)).y(), label->geometry().bottom());
}

TEST_F(ReportResultsWindow, EscapeClosesTheWindow)
{
    // Escape in the list reaches the window, which closes and swallows it.
    QPointer<frmReportResults> window = frmReportResults::MakeNew();
    // The window is held by a QPointer because closing is expected to delete it; the pointer then
    // turns null by itself.
    FillList(*window);
    window->show();
    QApplication::processEvents();
    window->ListView()->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the event can live on the stack and its
    // accepted flag can be read at once.
    QApplication::sendEvent(window->ListView(), &escape);
    EXPECT_TRUE(escape.isAccepted());
    // The window is deleted through a deferred delete event. Such events wait for the event loop,
    // which isn't running here, so they are carried out by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ReportResultsWindow, PrintingTheListPrintsItsSelectedRowsOrAll)
{
    const QString pdf = UsePdf(QStringLiteral("list.pdf"));
    frmReportResults window;
    window.SetCaption(QStringLiteral("Report Results - Number Song Plays"));
    window.resize(ui::TwipsToPixelsX(12000), ui::TwipsToPixelsY(5000));
    // A list of no row: nothing is printed, and the user is told.
    EXPECT_FALSE(window.PrintListView());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"There is nothing to print: the report holds no row."});
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Clears the recorded boxes so that the next check sees the messages of the next print alone.
    answerer.Forget();
    FillList(window);
    // No row selected: every row.
    ASSERT_TRUE(window.PrintListView());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Your Report has been printed on " + pdf});
    QStringList pages = printtest::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Report Results - Number Song Plays"));
    EXPECT_TRUE(pages[0].contains("Title"));
    EXPECT_TRUE(pages[0].contains("Nine"));
    EXPECT_TRUE(pages[0].contains("Seven digits"));

    // Two rows selected: those two.
    QItemSelectionModel* selection = window.ListView()->selectionModel();
    // Select without Clear adds to the selection, so the second call keeps row 1. Together they
    // choose Nine and Forty-five.
    selection->select(window.ListModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(window.ListModel()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(window.PrintListView());
    // Printed beside the first, which is kept.
    EXPECT_EQ(ProgramPrinter().outputFileName(), testsupport::TestPath(QStringLiteral("list (2).pdf")));
    // The first file still holds its full list, so the second print did not overwrite it. value(0)
    // gives an empty text if there is no page, which fails the check without a crash.
    EXPECT_TRUE(printtest::PdfPages(pdf).value(0).contains("Seven digits"));
    // The print changed the printer's output file name, so the new file is found through the
    // printer and not through the path kept in pdf.
    pages = printtest::PdfPages(ProgramPrinter().outputFileName());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Nine"));
    // (pdftotext reads the "fi" of "five" as a ligature.)
    EXPECT_TRUE(pages[0].contains("Forty-")) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains("Seven digits"));

    // A printer that cannot write: the failure is told, with the error.
    answerer.Forget();
    // The folder does not exist, so the printer can't create its file.
    ProgramPrinter().setOutputFileName(testsupport::TestPath(QStringLiteral("no such folder/list.pdf")));
    EXPECT_FALSE(window.PrintListView());
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith("There was a problem printing your Report on "))
        << answerer.BoxTexts().at(0);
}

TEST_F(ReportResultsWindow, PrintingTheGridPrintsTheSelectedRowsOrAll)
{
    const QString pdf = UsePdf(QStringLiteral("grid.pdf"));
    frmReportResults window;
    window.SetCaption(QStringLiteral("Report Results - Schedule Warnings"));
    window.SetDescription(QStringLiteral("For the test"));
    FillGrid(window, 44000);
    // Finds the printed rows by their reason texts, in page order. This works for hours 0 to 9
    // because none of these texts is the beginning of another; an hour 10 would also be taken for
    // hour 1. A row appearing on two pages would be listed twice and fail the comparison.
    const auto printedHours = [&] {
        QStringList hours;
        const QStringList pages = printtest::PdfPages(ProgramPrinter().outputFileName()); // this print's file
        for (const QString& page : pages)
            for (int hour = 0; hour < 10; ++hour)
                if (page.contains(QStringLiteral("Reason of hour %1").arg(hour)))
                    hours << QString::number(hour);
        return hours;
    };
    // Row 1 selected (as a report leaves it): every row.
    ASSERT_TRUE(window.PrintGrid());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Your Schedule has been sent to the printer " + pdf});
    EXPECT_EQ(printedHours(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    const QStringList pages = printtest::PdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains("Generated FM, Report Results - Schedule Warnings, For the test") ||
                pages[0].contains(", Report Results - Schedule Warnings, For the test"))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Reason"));
    EXPECT_FALSE(pages[0].contains("DateCode")) << "the hidden column prints nothing";
    // Every row holds 44000 in its hidden column, so finding it nowhere shows that the cells are
    // left out as well as the heading.
    EXPECT_FALSE(pages[0].contains("44000"));

    // Rows 3 to 7 selected: exactly those five.
    QItemSelectionModel* selection = window.GridView()->selectionModel();
    // The range runs from the first column of row 3 to the last column of row 7, so it covers
    // whole rows. ClearAndSelect drops the single row selected by the fill, which on its own means
    // print everything.
    selection->select(QItemSelection(window.GridModel()->index(3, 0), window.GridModel()->index(7, 3)),
                      QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(window.PrintGrid());
    EXPECT_EQ(printedHours(), (QStringList{"3", "4", "5", "6", "7"}));

    // A printer that fails: told, and no closing message.
    answerer.Forget();
    ProgramPrinter().setOutputFileName(testsupport::TestPath(QStringLiteral("no such folder/grid.pdf")));
    EXPECT_FALSE(window.PrintGrid());
    // Exactly one box means that the message about the grid being sent to the printer did not
    // follow the failure.
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith("There was a problem printing your Report on "))
        << answerer.BoxTexts().at(0);
}

TEST_F(ReportResultsWindow, GridCellsLongerThanTheirColumnWrapOntoMoreLines)
{
    const QString pdf = UsePdf(QStringLiteral("cut.pdf"));
    frmReportResults window;
    // A cell longer than the page: its column takes the room the others leave, and the text goes on
    // on the lines under it.
    const QString longCell = QStringLiteral("Wednesday 12 September ") + QStringLiteral("and more ").repeated(40) +
                             QStringLiteral("to its end");
    // Date is given a width of 300, far too little for its text of 393 characters, so the printout
    // can hold the cell only by widening the column and wrapping.
    window.BeginGrid({{"DateCode", 0}, {"Date", 300}, {"Hour", 300}, {"Reason", 6000}});
    window.AddGridRow({44000, 1, {"44000", longCell, "   ", "Short"}, 1});
    window.EndGrid();
    ASSERT_TRUE(window.PrintGrid());
    const QStringList pages = printtest::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The beginning and the end of the long cell are looked for separately because line breaks
    // fall between them. Finding the end shows that nothing was cut off.
    EXPECT_TRUE(pages[0].contains("Wednesday 12 September and more"));
    EXPECT_TRUE(pages[0].contains("to its end"));
    EXPECT_TRUE(pages[0].contains("Short"));
    EXPECT_TRUE(pages[0].contains("Reason"));
}

TEST_F(ReportResultsWindow, AGridWhoseColumnsAreAllHiddenIsNotPrinted)
{
    const QString pdf = UsePdf(QStringLiteral("hidden.pdf"));
    frmReportResults window;
    window.BeginGrid({{"DateCode", 0}, {"Date", 0}});
    // The row is there so that the refusal comes from the hidden columns and not from an empty
    // grid, which has a message of its own.
    window.AddGridRow({44000, 1, {"44000", "x"}, 1});
    window.EndGrid();
    EXPECT_FALSE(window.PrintGrid());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"There is nothing to print: every column of the report is hidden."});
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(ReportResultsWindow, AGridOfNoRowIsNotPrinted)
{
    const QString pdf = UsePdf(QStringLiteral("empty.pdf"));
    frmReportResults window;
    window.BeginGrid({{"DateCode", 0}, {"Date", 2000}});
    // The grid has a visible column but no row, so this refusal is about rows.
    window.EndGrid();
    EXPECT_FALSE(window.PrintGrid());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"There is nothing to print: the report holds no row."});
    EXPECT_FALSE(QFileInfo::exists(pdf));
}
