// The Category Statistics window on the small station: its lists, the grid of every choice, the
// summary chart following the row the user is on, both charts drawn offscreen, Esc and a failed
// rebuild; the chart module loaded with the first window only, and the window without it.

#include "CategoryStatisticsSupport.h"

#include "app/library/PieChart.h"
#include "app/library/frmCategoryStatistics.h"
#include "platform/late/LateLibrary.h"
#include "platform/vbrt/Err.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <dlfcn.h>

#include <set>

using namespace CategoryStatistics;
using statstest::StatisticsStation;

namespace {

// Red is in the lowest byte and blue in the third, the reverse of Qt's own QRgb order: 0xFF8000
// gives red 0, green 128, blue 255.
QColor colourOf(int32_t number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// Whether a library (a file, or a run-time name) is loaded in this process.
bool Loaded(const QByteArray& library)
{
    // RTLD_NOLOAD returns a handle only for a library that is already resident, so asking does not
    // load it. A successful call still raises the library's reference count, which is why the
    // handle is closed again.
    void* handle = ::dlopen(library.constData(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The station with the window to open.
class StatisticsWindowStation : public StatisticsStation {
protected:
    void TearDown() override
    {
        // The window goes before the station it reads from. If a test has already closed it, the
        // QPointer is null and the delete does nothing.
        delete window.data();
        QApplication::processEvents();
        StatisticsStation::TearDown();
    }

    void Open()
    {
        window = frmCategoryStatistics::MakeNew();
        window->show();
        // The window is made active so that setFocus() and key presses in the tests reach its
        // controls. The wait makes sure it is on screen before sizes, visibility or images are
        // looked at.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
    }
    // Chooses an entry of a list as the user does.
    static void Choose(QComboBox* list, const QString& text)
    {
        // findText() gives -1 for an entry that is not there, and the assertion then leaves the
        // selection alone. setCurrentIndex() signals a change only when the index differs, so
        // choosing the entry that is already current does not set off a rebuild.
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        list->setCurrentIndex(index);
        QApplication::processEvents();
    }
    QStringList Entries(QComboBox* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // The pixels of an image that have exactly this colour.
    static int PixelsOf(const QImage& image, const QColor& colour)
    {
        int n = 0;
        // Comparing rgb() leaves the alpha out. Blended pixels along a slice's smoothed edge do
        // not match, so the count covers the solid fill.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == colour.rgb())
                    ++n;
        return n;
    }

    // Becomes null by itself when the window is destroyed. Tear-down and the Esc test rely on this
    // to tell whether a window is still there.
    QPointer<frmCategoryStatistics> window;
};

// The station with the window open.
class CategoryStatisticsWindow : public StatisticsWindowStation {
protected:
    void SetUp() override
    {
        // The station has to be filled before the window opens, because the window counts its
        // items on opening.
        StatisticsWindowStation::SetUp();
        Open();
    }
};

TEST_F(CategoryStatisticsWindow, LoadsWithSongsByType)
{
    EXPECT_EQ(window->windowTitle(), "Category Statistics");
    EXPECT_EQ(Entries(window->comboSongsLinks), QStringList({"Songs", "Links"}));
    EXPECT_EQ(Entries(window->comboColumns), QStringList({"Type", "Gender", "Media Types", "Tempo", "Mood"}));
    EXPECT_EQ(window->comboSongsLinks->currentText(), "Songs");
    EXPECT_EQ(window->comboColumns->currentText(), "Type");
    EXPECT_TRUE(window->IsSongs());
    EXPECT_EQ(window->TotalItems(), 15);
    testsupport::SaveWindowShot(*window, QStringLiteral("frmCategoryStatistics"));
}

// Rows and columns are in the window's own numbering: row 0 holds the headings, row n category n,
// row 33 the totals; column 0 holds the names, column 1 the count, column n + 1 value n, and
// column 34 the rest. The table widget numbers both one lower, since its headers hold row 0 and
// column 0.
struct CellCase {
    int row;
    int column;
    const char* text;
};

// Checks texts, hidden rows and columns, colours and bold type for the choice the window opens
// with. Gold has 4 of the 15 items, 26.7%, and 2 of those 4 are Up, 50%. In the totals row the
// values are measured against all 15 instead, so 4 Up items give 26.7%. A zero in a category row
// is left blank.
TEST_F(CategoryStatisticsWindow, GridOfSongTypes)
{
    const CellCase cells[] = {
        {0, 0, "Cat / Type>"},
        {0, 1, "Count"},
        {0, 2, "Up"},
        {0, 3, "Down"},
        {0, 34, "Other"},
        {1, 0, "Gold"},
        {3, 0, "   "},
        {5, 0, "Recurrent"},
        // Counts against the 15 items; values against the category's count.
        {1, 1, "4\r\n(26.7%)"},
        {1, 2, "2\r\n(50%)"},
        {1, 3, "1\r\n(25%)"},
        {1, 4, "1\r\n(25%)"}, // type 3's column is hidden, its items still counted
        {1, 34, ""},
        {2, 1, "4\r\n(26.7%)"},
        {2, 2, ""},
        {2, 3, "1\r\n(25%)"},
        {2, 34, "3\r\n(75%)"},
        {3, 1, "1\r\n(6.7%)"},
        {5, 1, "3\r\n(20%)"},
        {5, 2, "1\r\n(33.3%)"},
        {5, 34, "2\r\n(66.7%)"},
        {33, 0, "Totals"},
        {33, 1, "15\r\n(100%)"},
        {33, 2, "4\r\n(26.7%)"},
        {33, 3, "2\r\n(13.3%)"},
        {33, 4, "1\r\n(6.7%)"},
        {33, 5, "0\r\n(0%)"}, // totals are written also when 0
        {33, 34, "5\r\n(33.3%)"},
    };
    for (const CellCase& c : cells)
        EXPECT_EQ(window->CellText(c.row, c.column), QString::fromLatin1(c.text)) << c.row << "," << c.column;

    // Row 3 is shown although its name is only spaces, while the unused number 4 has no row. The
    // four categories hold 4 + 4 + 1 + 3 = 12 items; the totals row still counts all 15.
    std::vector<int> rows;
    for (int r = 1; r <= frmCategoryStatistics::kTotalsRow; ++r)
        if (window->RowShown(r))
            rows.push_back(r);
    EXPECT_EQ(rows, std::vector<int>({1, 2, 3, 5, 33}));
    // Column 4 stays hidden although it counts one Gold song, so a count does not bring a column
    // into view.
    std::vector<int> columns;
    for (int c = 1; c <= frmCategoryStatistics::kOtherColumn; ++c)
        if (window->ColumnShown(c))
            columns.push_back(c);
    EXPECT_EQ(columns, std::vector<int>({1, 2, 3, 34}));

    EXPECT_EQ(window->CellBackground(1, 0), colourOf(statstest::kGold));
    EXPECT_EQ(window->CellBackground(3, 0), colourOf(statstest::kBlanks));
    EXPECT_EQ(window->CellBackground(0, 2), colourOf(statstest::kUp));
    EXPECT_EQ(window->CellBackground(0, 3), colourOf(statstest::kDown));
    for (int c = 0; c <= frmCategoryStatistics::kOtherColumn; ++c)
        EXPECT_TRUE(window->CellBold(33, c)) << c;
    EXPECT_FALSE(window->CellBold(1, 1));
}

// The cells are samples, but shownColumns must list every visible column from 1 up, including the
// count (1) and the rest (34).
struct ChoiceCase {
    const char* table;
    const char* type;
    std::vector<CellCase> cells;
    std::vector<int> shownColumns;
};

// Runs the choices one after another on the same window, so a text, column or row left over from
// the previous choice would show up as a failure. For links the shares are taken from 4 items:
// Jingles has 2, 50%, and one of those two is in column 5, again 50%.
TEST_F(CategoryStatisticsWindow, EveryChoiceRecounts)
{
    const ChoiceCase cases[] = {
        {"Songs",
         "Gender",
         {{0, 2, "Male"}, {0, 3, "Female"}, {1, 2, "2\r\n(50%)"}, {1, 34, "1\r\n(25%)"}, {33, 2, "5\r\n(33.3%)"}},
         {1, 2, 3, 34}},
        {"Songs",
         "Media Types",
         {{0, 4, "Tape"}, {2, 4, "1\r\n(25%)"}, {2, 34, "1\r\n(25%)"}, {33, 3, "4\r\n(26.7%)"}},
         {1, 2, 3, 4, 34}},
        {"Songs",
         "Tempo",
         {{0, 2, "Slow"}, {0, 4, "Fast"}, {1, 4, "1\r\n(25%)"}, {5, 4, "2\r\n(66.7%)"}, {33, 34, "5\r\n(33.3%)"}},
         {1, 2, 3, 4, 34}},
        {"Songs", "Mood", {{0, 7, "Mood 6"}, {2, 7, "3\r\n(75%)"}, {33, 7, "4\r\n(26.7%)"}}, {1, 2, 3, 4, 5, 6, 7, 34}},
        {"Links",
         "Type",
         {{1, 0, "Jingles"},
          {2, 0, "Promos"},
          {0, 2, "Short"},
          {0, 5, "Long"},
          {1, 1, "2\r\n(50%)"},
          {1, 5, "1\r\n(50%)"},
          {2, 5, "1\r\n(100%)"},
          {33, 1, "4\r\n(100%)"},
          {33, 5, "2\r\n(50%)"}},
         {1, 2, 5, 34}},
        {"Links", "Tempo", {{1, 3, "2\r\n(100%)"}, {2, 34, "1\r\n(100%)"}}, {1, 2, 3, 4, 34}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " by " + c.type);
        // The two lists change one at a time, and the checks look at the state after the second
        // change.
        Choose(window->comboSongsLinks, QString::fromLatin1(c.table));
        Choose(window->comboColumns, QString::fromLatin1(c.type));
        EXPECT_EQ(window->IsSongs(), std::string(c.table) == "Songs");
        for (const CellCase& cell : c.cells)
            EXPECT_EQ(window->CellText(cell.row, cell.column), QString::fromLatin1(cell.text))
                << cell.row << "," << cell.column;
        std::vector<int> columns;
        for (int col = 1; col <= frmCategoryStatistics::kOtherColumn; ++col)
            if (window->ColumnShown(col))
                columns.push_back(col);
        EXPECT_EQ(columns, c.shownColumns);
        testsupport::SaveWindowShot(*window, QStringLiteral("frmCategoryStatistics-%1-%2").arg(c.table, c.type));
    }
    // Links: the category cells take the link categories' colours, their rows only.
    EXPECT_EQ(window->CellBackground(1, 0), colourOf(statstest::kJingles));
    EXPECT_EQ(window->CellBackground(2, 0), colourOf(statstest::kPromos));
    // Rows 3 and 5 were visible for the songs, so this shows that a rebuild also hides rows that
    // the new table has no category for.
    EXPECT_FALSE(window->RowShown(3));
    EXPECT_FALSE(window->RowShown(5));
}

// Follows the current row through direct moves, a mouse click, a change of type and the removal of
// categories. The steps build on each other, so their order matters.
TEST_F(CategoryStatisticsWindow, TheSummaryFollowsTheCurrentRow)
{
    // A rebuild puts the current cell on the first category, and the summary shows its split.
    EXPECT_EQ(window->CurrentRow(), 1);
    ASSERT_TRUE(window->SummaryShown());
    // Reduces the slices to label and value; the colours are left out of these comparisons.
    auto values = [](const std::vector<frmCategoryStatistics::Slice>& slices) {
        std::vector<std::pair<QString, double>> out;
        out.reserve(slices.size());
        for (const auto& s : slices)
            out.emplace_back(s.Label, s.Value);
        return out;
    };
    using Split = std::vector<std::pair<QString, double>>;
    // Gold has four songs but the slices add up to three: the song of type 3, whose column is
    // hidden, gets no slice. A visible value of zero keeps its slice, as Other does here.
    EXPECT_EQ(values(window->CategorySummarySlices()), Split({{"Up", 2}, {"Down", 1}, {"Other", 0}}));

    // The totals row hides it; a category row shows it again.
    window->EnterCell(33, 2);
    EXPECT_FALSE(window->SummaryShown());
    EXPECT_FALSE(window->pnlCategorySummary->isVisible());
    // Only the row counts for the summary. Column 5 is hidden for song types, yet row 2 gives its
    // full split, 1 Down and 3 Other.
    window->EnterCell(2, 5);
    EXPECT_TRUE(window->SummaryShown());
    EXPECT_TRUE(window->pnlCategorySummary->isVisible());
    EXPECT_EQ(values(window->CategorySummarySlices()), Split({{"Up", 0}, {"Down", 1}, {"Other", 3}}));
    EXPECT_EQ(PieChart::Title(window->chartCategorySummary), "Current");
    // Clicking a cell does the same.
    QTableWidget* grid = window->grdCategories;
    // Widget row 4 is the window's row 5, Recurrent. visualRect() answers in viewport coordinates,
    // so the click has to go to the viewport and not to the grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(4, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window->CurrentRow(), 5);
    EXPECT_EQ(values(window->CategorySummarySlices()), Split({{"Up", 1}, {"Down", 0}, {"Other", 2}}));

    // After a rebuild the summary shows the current row's split of the new type.
    Choose(window->comboColumns, QStringLiteral("Gender"));
    // The click had left row 5 current; the rebuild moves back to row 1. Gold's genders add up to
    // its four songs, 2 + 1 + 1.
    EXPECT_EQ(window->CurrentRow(), 1);
    EXPECT_TRUE(window->SummaryShown());
    EXPECT_EQ(values(window->CategorySummarySlices()), Split({{"Male", 2}, {"Female", 1}, {"Other", 1}}));

    // Without category 1 the first shown category takes its place.
    Exec("DELETE FROM SongCategories WHERE ItemNumber = 1");
    // The SQL changes only the table. The lists held by the database object have to be read again
    // before the next choice rebuilds the grid, and that choice has to differ from the current one
    // to cause a rebuild.
    db->ReadCatsTypesStyles();
    Choose(window->comboColumns, QStringLiteral("Type"));
    EXPECT_FALSE(window->RowShown(1));
    EXPECT_EQ(window->CurrentRow(), 2);
    EXPECT_EQ(PieChart::Title(window->chartCategorySummary), "Current");
    // Without any category nothing is current and the summary stays hidden.
    Exec("DELETE FROM SongCategories");
    db->ReadCatsTypesStyles();
    Choose(window->comboColumns, QStringLiteral("Gender"));
    // Row 0 is the heading row, so 0 can stand for no current category.
    EXPECT_EQ(window->CurrentRow(), 0);
    EXPECT_FALSE(window->SummaryShown());
    EXPECT_TRUE(window->AllCategoriesSlices().empty());
}

TEST_F(CategoryStatisticsWindow, BothChartsDrawTheirSlices)
{
    QString why;
    // Loading is asserted first, with its reason, because the images below are not null even
    // without the module and would then fail only on their pixel counts.
    ASSERT_TRUE(PieChart::Load(&why)) << qPrintable(why);
    const auto all = window->AllCategoriesSlices();
    ASSERT_EQ(all.size(), 4U);
    // Slices come in row order, one for each shown category. Their 12 songs are fewer than the 15
    // in the totals row, as items outside the shown categories have no slice.
    const std::vector<std::pair<int32_t, double>> expected = {
        {statstest::kGold, 4}, {statstest::kCurrent, 4}, {statstest::kBlanks, 1}, {statstest::kRecurrent, 3}};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Colour, colourOf(expected[i].first)) << i;
        EXPECT_EQ(all[i].Value, expected[i].second) << i;
    }

    const QImage everything = window->AllCategoriesImage();
    ASSERT_FALSE(everything.isNull());
    // More than 20 pixels of the exact colour asks for a filled area and not a few stray dots.
    for (const auto& [colour, count] : expected)
        EXPECT_GT(PixelsOf(everything, colourOf(colour)), 20) << std::hex << colour;
    const QImage summary = window->CategorySummaryImage();
    ASSERT_FALSE(summary.isNull());
    EXPECT_GT(PixelsOf(summary, colourOf(statstest::kUp)), 20);
    EXPECT_GT(PixelsOf(summary, colourOf(statstest::kDown)), 20);
    // Gold is a category colour, so finding none of it shows that the summary is drawn from the
    // types and is not a copy of the other chart.
    EXPECT_EQ(PixelsOf(summary, colourOf(statstest::kGold)), 0);

    // The legends name the slices that hold something.
    EXPECT_EQ(PieChart::ShownLegendLabels(window->chartAllCategories),
              QStringList({"Gold", "Current", "", "Recurrent"}));
    // Gold's Other slice is 0 and drops out of the legend, though it is still in the slice list.
    // In the chart above, the category named with spaces holds one song and so keeps its entry,
    // with an empty label.
    EXPECT_EQ(PieChart::ShownLegendLabels(window->chartCategorySummary), QStringList({"Up", "Down"}));
    window->EnterCell(2, 1);
    QApplication::processEvents(); // the legend's items take their visibility as the scene settles
    // For Current it is Up that is 0 and drops out, while Other, with 3, comes in.
    EXPECT_EQ(PieChart::ShownLegendLabels(window->chartCategorySummary), QStringList({"Down", "Other"}));
    testsupport::SaveWindowShot(*window->chartAllCategories, QStringLiteral("frmCategoryStatistics-all"));
    testsupport::SaveWindowShot(*window->chartCategorySummary, QStringLiteral("frmCategoryStatistics-summary"));
}

// With no items every share would divide by zero. The count cells then read 0%, the total count
// reads 100%, value cells in category rows stay blank, and value totals are written as 0%.
TEST_F(CategoryStatisticsWindow, AnEmptyTable)
{
    Exec("DELETE FROM Links");
    Choose(window->comboSongsLinks, QStringLiteral("Links"));
    const CellCase cells[] = {
        {1, 1, "0\r\n(0%)"},    {1, 2, ""},           {1, 34, ""},           {2, 1, "0\r\n(0%)"},
        {33, 1, "0\r\n(100%)"}, {33, 2, "0\r\n(0%)"}, {33, 34, "0\r\n(0%)"},
    };
    for (const CellCase& c : cells)
        EXPECT_EQ(window->CellText(c.row, c.column), QString::fromLatin1(c.text)) << c.row << "," << c.column;
    const auto all = window->AllCategoriesSlices();
    // Both link categories keep a slice of value 0, and the chart must still give an image when
    // nothing has a size.
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0].Value, 0);
    EXPECT_EQ(all[1].Value, 0);
    EXPECT_FALSE(window->AllCategoriesImage().isNull());
}

TEST_F(CategoryStatisticsWindow, AFailedRebuildIsReportedAndKeepsTheLastCounts)
{
    Exec("ALTER TABLE Links RENAME TO LinksKept");
    // The missing table makes this rebuild fail. The list now says Links while the window still
    // holds the songs, so IsSongs() tells what the grid shows and not what the list has selected.
    Choose(window->comboSongsLinks, QStringLiteral("Links"));
    // Taking the texts also empties the record, so the check at the end of the test sees only
    // boxes from the second, successful rebuild.
    const QStringList boxes = testsupport::TakeBoxTexts();
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join("\n"));
    EXPECT_TRUE(boxes[0].startsWith("There was a problem displaying the Category Statistics")) << qPrintable(boxes[0]);
    // The songs' counts stay, with their summary.
    EXPECT_TRUE(window->IsSongs());
    EXPECT_EQ(window->CellText(1, 0), "Gold");
    EXPECT_EQ(window->CellText(33, 1), "15\r\n(100%)");
    EXPECT_TRUE(window->SummaryShown());
    EXPECT_EQ(window->CategorySummarySlices().front().Label, "Up");
    // Once the table is back the next choice counts it.
    Exec("ALTER TABLE LinksKept RENAME TO Links");
    // Only the type is changed here. The table list was left on Links by the failed attempt, so
    // this rebuild counts the 4 links.
    Choose(window->comboColumns, QStringLiteral("Gender"));
    EXPECT_FALSE(window->IsSongs());
    EXPECT_EQ(window->CellText(33, 1), "4\r\n(100%)");
    EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
}

TEST_F(CategoryStatisticsWindow, EscClosesTheWindowFromAnyControl)
{
    for (const char* control : {"grdCategories", "comboColumns", "comboSongsLinks", "chartAllCategories"}) {
        SCOPED_TRACE(control);
        // The fixture opened the window for the first round; each Esc destroys it, so later rounds
        // open a new one.
        if (!window)
            Open();
        QWidget* target = window->findChild<QWidget*>(QString::fromLatin1(control));
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // A deferred delete waits for an event loop to run it, and the key click does not do that.
        // Sending the event by hand destroys the window before the pointer is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(CategoryStatisticsWindow, TheGridFitsItsTexts)
{
    Exec("UPDATE SongCategories SET Description = 'A category with a long description' WHERE ItemNumber = 2");
    Exec("UPDATE SongTypes SET Description = 'Uptempo and bright' WHERE ItemNumber = 1");
    db->ReadCatsTypesStyles();
    // Type is already selected, so choosing it directly would change nothing. Going to Gender and
    // back forces a rebuild with the longer names.
    Choose(window->comboColumns, QStringLiteral("Gender"));
    Choose(window->comboColumns, QStringLiteral("Type"));
    QTableWidget* grid = window->grdCategories;
    const QFontMetrics fm(grid->font());
    EXPECT_GE(grid->verticalHeader()->width(), fm.horizontalAdvance("A category with a long description"));
    // Widget column 1 is the window's column 2, the renamed type 1.
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance("Uptempo and bright"));
    // Two lines in every shown row.
    EXPECT_GE(grid->rowHeight(0), fm.height() + fm.lineSpacing());
    // Widget row 32 is the totals row, 33 in the window's numbering.
    EXPECT_GE(grid->rowHeight(32), fm.height() + fm.lineSpacing());
}

TEST_F(CategoryStatisticsWindow, TheGridOpensWideEnoughForAllItsColumns)
{
    QTableWidget* grid = window->grdCategories;
    int columns = 0;
    // Adds up the visible columns only; the row names are in the vertical header, which lies
    // outside the viewport measured below.
    for (int column = 0; column < grid->columnCount(); ++column)
        if (!grid->isColumnHidden(column))
            columns += grid->columnWidth(column);
    EXPECT_GE(grid->viewport()->width(), columns);
    // A maximum of 0 means there is nothing to scroll to sideways.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // The charts keep their place on the grid's right.
    EXPECT_LE(grid->geometry().right(), window->picAllCategories->geometry().left());
    testsupport::SaveWindowShot(*window, "frmCategoryStatistics-opened");
}

// The chart module: loaded with the first window, not before; and a window that cannot have it.
class CategoryStatisticsCharts : public StatisticsWindowStation {
protected:
    void TearDown() override
    {
        // The window is destroyed before the module file is set back. That setting belongs to the
        // whole process and not to a window, so a file named by one test would otherwise carry
        // over to the next.
        StatisticsWindowStation::TearDown();
        PieChart::UseModuleFile(QString());
    }
};

// Uses the fixture that does not open a window in set-up, so the state before the first window can
// be seen. Loaded libraries belong to the process, so if another test has already opened a window
// here, the question can no longer be answered and the test is skipped.
TEST_F(CategoryStatisticsCharts, QtChartsIsLoadedWithTheFirstWindowOnly)
{
    const QByteArray module = QFile::encodeName(PieChart::ModulePath());
    ASSERT_TRUE(QFile::exists(PieChart::ModulePath())) << module.constData();
    if (Loaded(module))
        GTEST_SKIP() << "an earlier test of this run has loaded the chart module";
    // The Qt libraries are asked for by run-time name, which finds them wherever they were loaded
    // from.
    for (const char* library : {"libQt6Charts.so.6", "libQt6OpenGL.so.6", "libQt6OpenGLWidgets.so.6"})
        EXPECT_FALSE(Loaded(library)) << library;
    Open();
    EXPECT_TRUE(Loaded(module));
    EXPECT_TRUE(Loaded("libQt6Charts.so.6"));
    EXPECT_FALSE(qobject_cast<QLabel*>(window->chartAllCategories));
}

// The name marks the trace and the screenshot, file is what the window is told to load, and reason
// is a part of the message expected for it.
struct MissingModuleCase {
    const char* name;
    QString file;
    const char* reason;
};

TEST_F(CategoryStatisticsCharts, WithoutTheModuleTheWindowWorksAndSaysWhy)
{
    // The two cases fail at different stages: the first file does not exist, so loading itself
    // fails; the second loads but lacks a function the module must have.
    const MissingModuleCase cases[] = {
        {"missing", testsupport::TestPath(QStringLiteral("libsonavel_piechart.so")), "could not be loaded"},
        // A library without the module's entry points: the core library itself.
        {"entries", QFile::decodeName(late::BesideCore("libsonavel_core.so")), "has no \"sonavel_piechart_"},
    };
    for (const MissingModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before Open(), because opening the window is what loads the module.
        PieChart::UseModuleFile(c.file);
        Open();
        ASSERT_TRUE(window);
        QString why;
        // Loading is tried again only to get the message, which must name both the reason and the
        // file. The labels are then compared with this same text.
        EXPECT_FALSE(PieChart::Load(&why));
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << qPrintable(why);
        EXPECT_TRUE(why.contains(c.file)) << qPrintable(why);

        // Each chart area shows the reason in place of its pie, within the area.
        for (auto [area, chart] : {std::pair{window->picAllCategories, window->chartAllCategories},
                                   std::pair{window->picCategorySummary, window->chartCategorySummary}}) {
            SCOPED_TRACE(qPrintable(chart->objectName()));
            auto* label = qobject_cast<QLabel*>(chart);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("The charts cannot be shown: ") + why);
            EXPECT_TRUE(label->isVisible());
            EXPECT_FALSE(label->geometry().isEmpty());
            // A widget's geometry is given in its parent's coordinates, so this comparison holds
            // for a label placed directly in the area.
            EXPECT_TRUE(area->contentsRect().contains(label->geometry()));
            // The chart functions also accept the label and answer with nothing, so callers need
            // not know which of the two they hold.
            EXPECT_TRUE(PieChart::Title(chart).isEmpty());
            EXPECT_TRUE(PieChart::ShownLegendLabels(chart).isEmpty());
        }
        EXPECT_FALSE(window->AllCategoriesImage().isNull());

        // The grid works as with the charts, and the summary area follows the current row.
        EXPECT_EQ(window->TotalItems(), 15);
        EXPECT_EQ(window->CellText(1, 1), "4\r\n(26.7%)");
        EXPECT_EQ(window->CellText(33, 34), "5\r\n(33.3%)");
        EXPECT_TRUE(window->SummaryShown());
        window->EnterCell(33, 2);
        EXPECT_FALSE(window->SummaryShown());
        window->EnterCell(2, 5);
        EXPECT_TRUE(window->SummaryShown());
        EXPECT_TRUE(window->chartCategorySummary->isVisible());
        // The last slice is Other; Current has 3 songs there, the same split as with the charts
        // loaded.
        EXPECT_EQ(window->CategorySummarySlices().back().Value, 3);
        Choose(window->comboColumns, QStringLiteral("Gender"));
        EXPECT_EQ(window->CellText(33, 2), "5\r\n(33.3%)");
        testsupport::SaveWindowShot(
            *window, QStringLiteral("frmCategoryStatistics-without-charts-%1").arg(QString::fromLatin1(c.name)));

        // Nothing was asked of the user.
        EXPECT_TRUE(testsupport::TakeBoxTexts().isEmpty());
        // Each case needs a window of its own, opened after its module file is set, so this one is
        // removed before the next round.
        delete window.data();
        QApplication::processEvents();
    }
}

} // namespace
