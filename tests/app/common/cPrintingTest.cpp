#include "app/common/cPrinting.h"
#include "platform/vbrt/Err.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractTableModel>
#include <QPrinter>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using printtest::PdfPage;
using printtest::PdfWords;
using printtest::ReadFile;
using printtest::WriteFile;
using testsupport::TestPath;

namespace {

// The PDF printer prints at 1200 dpi: 1.2 twips per device pixel, so the text starts
// round(20 x 1.2) + round(10 x 1.2) = 36 twips from the left and the right edge is 24 twips
// inside the page. A page 9060 twips wide leaves 9000 twips from the text start to the right edge.
constexpr double kTextStart = 36;
constexpr double kPageWidthTwips = 9060;

double points(double twips)
{
    return twips / 20.0;
}

class ListPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        printtest::UsePdfPrinter(printer, pdf, points(kPageWidthTwips), 400);
        printing.SetPrinter(&printer);
        list.setColumnCount(3);
        list.setHeaderLabels({"Title", "Artist", "Length"});
        QObject::connect(&printing, &cPrinting::PrintProgress, &list,
                         [this](QTreeView* view, int32_t percent, int32_t rows) {
                             EXPECT_EQ(view, &list);
                             progress.push_back({percent, rows});
                         });
    }

    void addRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            list.addTopLevelItem(new QTreeWidgetItem({QString("Song%1").arg(i), QString("Artist%1").arg(i), "3:00"}));
    }
    // Sets the widths in twips the printing uses, whatever the list view shows.
    void setWidths(std::vector<int32_t> widths)
    {
        QObject::connect(&printing, &cPrinting::CheckColWidth,
                         [widths = std::move(widths)](QTreeView*, int32_t column, int32_t& width) {
                             if (column >= 1 && size_t(column) <= widths.size())
                                 width = widths[size_t(column) - 1];
                         });
    }

    const QString pdf = TestPath("list.pdf");
    QPrinter printer{QPrinter::HighResolution};
    cPrinting printing;
    QTreeWidget list;
    std::vector<std::pair<int, int>> progress;
};

} // namespace

TEST_F(ListPrinting, ATitledTableOverAsManyPagesAsItNeedsWithTheHeaderOnEachPage)
{
    addRows(60);
    ASSERT_TRUE(printing.PrintListView(&list, "Search Results", false)) << printing.GetLastError();
    EXPECT_TRUE(printing.GetLastError().isEmpty());

    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_GE(pages.size(), 3u);
    int next = 1;
    const double pageHeight = pages[0].height;
    for (size_t p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages[p].lines();
        ASSERT_GE(lines.size(), 2) << p;
        size_t first = 0;
        if (p == 0) {
            EXPECT_EQ(lines[0], "Search Results");
            first = 1;
        } else {
            EXPECT_EQ(pages[p].find("Search"), nullptr) << "continuation pages have no title";
            EXPECT_LT(pages[p].top(), 2.0) << "the header row is at the very top";
        }
        EXPECT_EQ(lines[qsizetype(first)], "Title Artist Length") << p;
        for (qsizetype l = qsizetype(first) + 1; l < lines.size(); ++l, ++next)
            EXPECT_EQ(lines[l], QString("Song%1 Artist%1 3:00").arg(next)) << "page " << p;

        // A page ends once less than 600 twips would remain below the next row.
        if (p + 1 < pages.size()) {
            EXPECT_GT(pages[p].bottom(), pageHeight - points(600) - 4) << "page " << p << " ends early";
            EXPECT_LT(pages[p].bottom(), pageHeight - points(600) + 20) << "page " << p << " ends late";
        }
    }
    EXPECT_EQ(next, 61) << "every row once, in order";

    ASSERT_EQ(progress.size(), 61u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 0));
    EXPECT_EQ(progress[30], std::make_pair(50, 30));
    EXPECT_EQ(progress.back(), std::make_pair(100, 60));
}

TEST_F(ListPrinting, ColumnsShareThePageInTheListsProportionsAndAWideValuePrintsWhole)
{
    // 1000 and 3000 twips on screen, each followed by 60: the columns share the 9000 twips in
    // those proportions as far as their texts allow.
    list.setColumnCount(2);
    list.setHeaderLabels({"Title", "Artist"});
    list.addTopLevelItem(new QTreeWidgetItem({"Short", "Someone"}));
    setWidths({1000, 3000});
    ASSERT_TRUE(printing.PrintListView(&list, "Widths", false)) << printing.GetLastError();
    EXPECT_NEAR(printing.PrintedWidthOfColumn(1), 8880 / 4.0, 1);
    EXPECT_NEAR(printing.PrintedWidthOfColumn(2), 8880 * 3 / 4.0, 1);
    std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const printtest::PdfWord* artist = pages[0].find("Artist");
    ASSERT_NE(artist, nullptr);
    EXPECT_NEAR(artist->xMin, points(kTextStart + 8880 / 4.0 + 60), 1.0);

    // A value wider than its share, even wider than the page at 12 points, is printed whole in
    // a smaller font, and its column takes the room it needs.
    const QString longTitle = "W" + QString(60, 'w');
    list.topLevelItem(0)->setText(0, longTitle);
    ASSERT_TRUE(printing.PrintListView(&list, "Widths", false)) << printing.GetLastError();
    pages = PdfWords(printer.outputFileName());
    ASSERT_EQ(pages.size(), 1u);
    const printtest::PdfWord* title = pages[0].find(longTitle);
    ASSERT_NE(title, nullptr) << pages[0].lines().join('\n').toStdString();
    EXPECT_LE(title->xMax, points(kTextStart + printing.PrintedWidthOfColumn(1)) + 0.5);
    EXPECT_GT(printing.PrintedWidthOfColumn(1), 8880 / 4);
    EXPECT_NEAR(printing.PrintedWidthOfColumn(1) + printing.PrintedWidthOfColumn(2), 8880, 2);
}

TEST_F(ListPrinting, AColumnOfNoWidthIsLeftOutAndTheOthersWiden)
{
    addRows(2);
    setWidths({1000, 0, 2000});
    ASSERT_TRUE(printing.PrintListView(&list, "Gone", false));
    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines(), QStringList({"Gone", "Title Length", "Song1 3:00", "Song2 3:00"}));
    const printtest::PdfWord* length = pages[0].find("Length");
    ASSERT_NE(length, nullptr);
    EXPECT_NEAR(length->xMin, points(kTextStart + 8880.0 / 3 + 60), 1.0);
}

TEST_F(ListPrinting, AnEmptyListPrintsTitleAndHeaderOnOnePage)
{
    ASSERT_TRUE(printing.PrintListView(&list, "Nothing Here", true));
    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines(), QStringList({"Nothing Here", "Title Artist Length"}));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{100, 0}}));
}

TEST_F(ListPrinting, ATitleWiderThanThePageWrapsAboveTheHeaderRow)
{
    addRows(1);
    const QString title = "Report Results - 'Couldnt be Scheduled' for A Song Whose Name Runs On Far Longer "
                          "Than Any Page Is Wide, Wednesday, 6 January 2027";
    ASSERT_TRUE(printing.PrintListView(&list, title, false)) << printing.GetLastError();
    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const QStringList lines = pages[0].lines();
    EXPECT_TRUE(printtest::ShowsWhole(pages[0], title)) << lines.join('\n').toStdString();
    // Every line of it starts at the text start and ends inside the right edge.
    for (const printtest::PdfWord& word : pages[0].words)
        EXPECT_LE(word.xMax, points(kPageWidthTwips - 24) + 0.5) << word.text.toStdString();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(QStringList(lines.mid(0, lines.size() - 2)).join(' '), title);
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"Title Artist Length", "Song1 Artist1 3:00"}));
    // Each of the title's lines starts where its first does.
    const printtest::PdfWord* report = pages[0].find("Report");
    const printtest::PdfWord* artist = pages[0].find("Artist");
    ASSERT_TRUE(report && artist);
    std::map<int, double> lineStarts;
    for (const printtest::PdfWord& word : pages[0].words) {
        if (word.yMax > artist->yMin)
            continue;
        const auto [at, added] = lineStarts.emplace(int(std::lround(word.yMin)), word.xMin);
        if (!added)
            at->second = std::min(at->second, word.xMin);
    }
    EXPECT_GE(lineStarts.size(), 2u);
    for (const auto& [y, x] : lineStarts)
        EXPECT_NEAR(x, report->xMin, 1.0) << "line at " << y;
}

TEST_F(ListPrinting, SelectedRowsOnlyUnlessTheOwnerSaysOtherwise)
{
    addRows(4);
    ASSERT_TRUE(printing.PrintListView(&list, "Selection", true));
    EXPECT_EQ(PdfWords(pdf)[0].lines(), QStringList({"Selection", "Title Artist Length"}));

    // Each print writes a file of its own, which the printer names.
    list.topLevelItem(2)->setSelected(true);
    ASSERT_TRUE(printing.PrintListView(&list, "Selection", true));
    EXPECT_EQ(PdfWords(printer.outputFileName())[0].lines(),
              QStringList({"Selection", "Title Artist Length", "Song3 Artist3 3:00"}));

    std::vector<int> asked;
    QObject listener; // the connection ends with the test's locals
    QObject::connect(
        &printing, &cPrinting::CheckPrintRow, &listener, [&](QTreeView*, int32_t row, bool& printIt, int32_t printed) {
            asked.push_back(row * 10 + printed); // clazy:exclude=lambda-in-connect `listener` goes before `asked`
            printIt = row != 3;                  // the owner's answer is final
        });
    ASSERT_TRUE(printing.PrintListView(&list, "Selection", true));
    EXPECT_EQ(asked, (std::vector<int>{10, 21, 32, 42}));
    EXPECT_EQ(PdfWords(printer.outputFileName())[0].lines(),
              QStringList({"Selection", "Title Artist Length", "Song1 Artist1 3:00", "Song2 Artist2 3:00",
                           "Song4 Artist4 3:00"}));
}

TEST_F(ListPrinting, CellsTheOwnerChangesAndCellsOfBlanksOrLineBreaks)
{
    list.addTopLevelItem(new QTreeWidgetItem({"two\nwords", "   ", "one\r\nmore"}));
    list.addTopLevelItem(new QTreeWidgetItem({"short"})); // no sub-items
    std::vector<int> cells;
    QObject listener; // the connection ends with the test's locals
    QObject::connect(&printing, &cPrinting::CheckPrintCell, &listener,
                     [&](QTreeView*, int32_t row, int32_t column, QString& text, int32_t printed) {
                         const int cell = row * 100 + column * 10 + printed;
                         cells.push_back(cell); // clazy:exclude=lambda-in-connect `listener` goes before `cells`
                         if (row == 2 && column == 3)
                             text = "added";
                     });
    ASSERT_TRUE(printing.PrintListView(&list, "Cells", false));
    EXPECT_EQ(cells, (std::vector<int>{110, 120, 130, 211, 221, 231}));
    EXPECT_EQ(PdfWords(pdf)[0].lines(),
              QStringList({"Cells", "Title Artist Length", "two words one more", "short added"}));
}

TEST_F(ListPrinting, TheOwnerStartsANewPageBeforeARow)
{
    addRows(5);
    QObject::connect(&printing, &cPrinting::CheckPrintRow, &printing, [&](QTreeView*, int32_t row, bool&, int32_t) {
        if (row == 4)
            printing.NewPage();
    });
    ASSERT_TRUE(printing.PrintListView(&list, "Log", false));
    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lines().size(), 5);
    EXPECT_EQ(pages[1].lines(), QStringList({"Title Artist Length", "Song4 Artist4 3:00", "Song5 Artist5 3:00"}));
}

TEST_F(ListPrinting, AFailureSendsNothingAndKeepsTheOldFile)
{
    addRows(40);
    WriteFile(pdf, "old document");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString error;
    };
    QMetaObject::Connection handler;
    const std::vector<Case> cases = {
        {"a handler raises part-way",
         [&] {
             handler = QObject::connect(&printing, &cPrinting::CheckPrintCell,
                                        [](QTreeView*, int32_t row, int32_t, QString&, int32_t) {
                                            if (row == 30)
                                                vbrt::Raise(7, "no memory left");
                                        });
         },
         "no memory left"},
        {"no width to share out",
         [&] {
             handler = QObject::connect(&printing, &cPrinting::CheckColWidth,
                                        [](QTreeView*, int32_t, int32_t& width) { width = 0; });
         },
         "Division by zero"},
        {"more than 100 columns", [&] { list.setColumnCount(101); }, "Subscript out of range"},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_FALSE(printing.PrintListView(&list, "Failing", false)) << c.what;
        EXPECT_EQ(printing.GetLastError(), c.error) << c.what;
        EXPECT_EQ(ReadFile(pdf), "old document") << c.what;
        EXPECT_EQ(QDir(TestPath(".")).entryList(QDir::Hidden | QDir::Files).filter("~").size(), 0) << c.what;
        QObject::disconnect(handler);
        list.setColumnCount(3);
    }
    EXPECT_EQ(printer.outputFileName(), pdf);

    // The next printing that succeeds clears the error; the old file is kept beside it.
    ASSERT_TRUE(printing.PrintListView(&list, "Fine", false));
    EXPECT_TRUE(printing.GetLastError().isEmpty());
    EXPECT_EQ(ReadFile(pdf), "old document");
    EXPECT_TRUE(ReadFile(printer.outputFileName()).startsWith("%PDF"));
    EXPECT_FALSE(printing.PrintListView(nullptr, "No list", false));
}

// Each print is a file of its own: the second never replaces the first, and the printer names the
// file it wrote (what the message after a print shows).
TEST_F(ListPrinting, TwoPrintsLeaveTwoFiles)
{
    addRows(2);
    ASSERT_TRUE(printing.PrintListView(&list, "First", false));
    EXPECT_EQ(printer.outputFileName(), pdf);
    ASSERT_TRUE(printing.PrintListView(&list, "Second", false));
    const QString second = TestPath("list (2).pdf");
    EXPECT_EQ(printer.outputFileName(), second);
    ASSERT_FALSE(PdfWords(pdf).empty());
    ASSERT_FALSE(PdfWords(second).empty());
    EXPECT_EQ(PdfWords(pdf)[0].lines().value(0), "First");
    EXPECT_EQ(PdfWords(second)[0].lines().value(0), "Second");
}

TEST_F(ListPrinting, APrinterThatCannotPrintIsAClearError)
{
    addRows(3);
    printer.setOutputFileName(TestPath("no/such/folder/list.pdf"));
    EXPECT_FALSE(printing.PrintListView(&list, "Nowhere", false));
    EXPECT_TRUE(printing.GetLastError().startsWith("Printer error (the file " + TestPath("no/such/folder/list.pdf")))
        << printing.GetLastError();
    EXPECT_FALSE(QFileInfo::exists(TestPath("no")));

    progress.clear();
    QPrinter none;
    none.setOutputFormat(QPrinter::PdfFormat); // as Qt has it when no printer is installed
    printing.SetPrinter(&none);
    EXPECT_FALSE(printing.PrintListView(&list, "Nowhere", false));
    EXPECT_EQ(printing.GetLastError(), "Printer error (no printer is installed)");
    EXPECT_TRUE(progress.empty()) << "no printer fails before the list is read";
}

namespace {

// A list of many rows without the cost of items.
class ManyRows : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 40000; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    }
};

} // namespace

TEST_F(ListPrinting, RowsPastTheSixteenBitCountPrint)
{
    ManyRows model;
    QTreeView view;
    view.setModel(&model);
    // A printing of its own: the fixture's progress handler expects the fixture's list.
    cPrinting longList;
    longList.SetPrinter(&printer);
    int32_t lastAsked = 0;
    QObject::connect(&longList, &cPrinting::CheckPrintRow, [&](QTreeView*, int32_t row, bool& printIt, int32_t) {
        lastAsked = row;
        printIt = row >= 32767 && row <= 32769;
    });
    ASSERT_TRUE(longList.PrintListView(&view, "Long list", false)) << longList.GetLastError();
    EXPECT_EQ(lastAsked, 40000);
    const QStringList pages = printtest::PdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    // The rows' texts are their 0-based numbers.
    for (const char* text : {"32766", "32767", "32768"})
        EXPECT_TRUE(pages.join(QLatin1Char(' ')).contains(QLatin1String(text))) << text;
    EXPECT_FALSE(pages.join(QLatin1Char(' ')).contains(QLatin1String("32769")));
}
