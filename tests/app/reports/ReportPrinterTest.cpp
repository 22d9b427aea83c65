// The printer cursor: positions in twips, texts with the line kept open or ended, pages, and the
// one job that prints the whole document (read back with pdftotext) or nothing.

#include "app/reports/ReportPrinter.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// Each test gets its own printer, set to a small PDF page. The cursors work on that printer itself
// and not on a copy: a file name changed after a cursor was made still decides where Send writes.
class ReportPrinterTest : public ::testing::Test {
protected:
    void SetUp() override { printtest::UsePdfPrinter(printer, pdf, 400, 300); }

    QPrinter printer;
    QString pdf = testsupport::TestPath(QStringLiteral("cursor.pdf"));
};

} // namespace

TEST_F(ReportPrinterTest, TextMovesThePositionAlongTheLineOrToTheNext)
{
    ReportPrinter cursor(printer);
    // 400 x 300 points: 8000 x 6000 twips.
    EXPECT_NEAR(cursor.ScaleWidth(), 8000, 10);
    // The margin of 10 twips is half a point, room for rounding the page to device units.
    EXPECT_NEAR(cursor.PageHeight(), 6000, 10);
    cursor.SetFontSize(12);
    cursor.CurrentX = 100;
    cursor.CurrentY = 200;
    const double width = cursor.TextWidth(QStringLiteral("Heading"));
    EXPECT_GT(width, 0);
    // The flag keeps the line open: only the horizontal position moves on, by the width of the
    // text, so the next text continues on the same line.
    cursor.Print(QStringLiteral("Heading"), true);
    EXPECT_NEAR(cursor.CurrentX, 100 + width, 0.01);
    EXPECT_EQ(cursor.CurrentY, 200);
    cursor.Print(QStringLiteral(" rest"));
    // Ending a line returns to the left edge, not to the 100 where this line began, and moves down
    // by one text height.
    EXPECT_EQ(cursor.CurrentX, 0);
    EXPECT_NEAR(cursor.CurrentY, 200 + cursor.TextHeight(), 0.01);
    cursor.SetBold(true);
    EXPECT_TRUE(cursor.Bold());
    // The factor allows a font whose bold letters are just as wide as its plain ones.
    EXPECT_GT(cursor.TextWidth(QStringLiteral("Heading")), width * 0.99);
    cursor.Line(0, 1000, 8000, 1000);
    // Drawing a line leaves the position at its end point, so a text printed next would start
    // there unless the position is set again.
    EXPECT_EQ(cursor.CurrentX, 8000);
    EXPECT_EQ(cursor.CurrentY, 1000);
}

TEST_F(ReportPrinterTest, FitTextKeepsTheLongestLeadingPartThatFits)
{
    ReportPrinter cursor(printer);
    const QString text = QStringLiteral("A rather long piece of text");
    const double whole = cursor.TextWidth(text);
    // The 10 extra twips keep rounding in the measurement from cutting a text that fits.
    EXPECT_EQ(cursor.FitText(text, whole + 10), text);
    const QString cut = cursor.FitText(text, whole / 2);
    EXPECT_TRUE(text.startsWith(cut));
    EXPECT_LT(cut.size(), text.size());
    // Half the room must give a real leading part: shorter than the text and no wider than
    // allowed, with 1 twip for rounding.
    EXPECT_LE(cursor.TextWidth(cut), whole / 2 + 1);
    // No room gives an empty text and not one letter at the least.
    EXPECT_EQ(cursor.FitText(text, 0), QString());
}

TEST_F(ReportPrinterTest, TheWholeDocumentGoesToTheJobPageByPage)
{
    ReportPrinter cursor(printer);
    cursor.Print(QStringLiteral("First page"));
    cursor.NewPage();
    EXPECT_EQ(cursor.CurrentY, 0);
    cursor.Print(QStringLiteral("Second page"));
    EXPECT_EQ(cursor.PageCount(), 2);
    // Pages are counted from 0 here, so 1 is the second page. The texts can be asked for before
    // anything has been sent.
    EXPECT_EQ(cursor.TextsOnPage(1), std::vector<QString>{QStringLiteral("Second page")});
    ASSERT_TRUE(cursor.Send()) << cursor.LastError().toStdString();
    // Can only be read after Send, which is what writes the file.
    const QStringList pages = printtest::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("First page"));
    EXPECT_TRUE(pages[1].contains("Second page"));
}

TEST_F(ReportPrinterTest, APrinterThatFailsLeavesTheOldFileAndSaysWhy)
{
    printtest::WriteFile(pdf, "old");
    ReportPrinter cursor(printer);
    cursor.Print(QStringLiteral("New"));
    // The folder does not exist, so the job cannot open its file. The name is changed after the
    // text was printed, which puts the failure into Send.
    printer.setOutputFileName(testsupport::TestPath(QStringLiteral("missing folder/cursor.pdf")));
    EXPECT_FALSE(cursor.Send());
    EXPECT_FALSE(cursor.LastError().isEmpty());
    // The earlier file is unchanged, which shows that neither making the cursor nor printing on it
    // wrote anything.
    EXPECT_EQ(printtest::ReadFile(pdf), QByteArray("old"));
}

TEST_F(ReportPrinterTest, LandscapeTurnsThePage)
{
    // SetUp leaves a page wider than it is high, so an upright one is set first to make the turn
    // visible.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    ReportPrinter cursor(printer);
    EXPECT_LT(cursor.ScaleWidth(), cursor.PageHeight());
    // The cursor must take up the new measures at once, since its width and height are asked for
    // again right after.
    cursor.SetOrientation(QPageLayout::Landscape);
    EXPECT_GT(cursor.ScaleWidth(), cursor.PageHeight());
}

TEST_F(ReportPrinterTest, TableColumnsGetTheirTextsRoomBeforeAnythingIsCut)
{
    ReportPrinter cursor(printer);
    const QString longText = QStringLiteral("A cell of far more words than one line of the page can hold ").repeated(3);
    struct Case {
        const char* name;
        std::vector<ReportPrinter::TableColumn> columns;
        // The width the table may use in twips, gaps included; 0 lets the loop work it out from
        // the headings.
        double room;
        bool mayWrap;
        bool valuesWhole;
        int headingLines;
    };
    // In the first two cases Date asks for only 300 twips, or 15 points, far too little for its
    // value, while Reason asks for 6000. Room must move from one to the other. The long text can
    // never fit, so there only Reason may be cut.
    const Case cases[] = {
        {"room to spare",
         {{"Date", {"Wednesday 12 September"}, 300}, {"Reason", {"Short"}, 6000}},
         7000,
         false,
         true,
         1},
        {"a value longer than the page",
         {{"Date", {"Wednesday 12 September"}, 300}, {"Reason", {longText}, 6000}},
         7000,
         false,
         false,
         1},
        {"headings on two lines",
         {{"Composer / Arranger", {"x"}, 100},
          {"Record(ing) Number", {"x"}, 100},
          {"Played Duration", {"x"}, 100},
          {"Record Label", {"x"}, 100}},
         0,
         true,
         true,
         2},
    };
    for (const Case& c : cases) {
        ReportPrinter::TableFonts fonts;
        fonts.headingPoints = fonts.valuePoints = 12;
        fonts.headingsMayWrap = c.mayWrap;
        // Room 0: between what the headings take on one line and on two.
        double room = c.room;
        if (room == 0) {
            // Widths depend on the current font, so the headings are measured in the bold 12
            // points they are printed in.
            cursor.SetFontSize(12);
            cursor.SetBold(true);
            // Each column adds its gap of 60 and three quarters of its heading: a heading of 1600
            // twips adds 1260. That is too little for one line but enough for two.
            for (const ReportPrinter::TableColumn& column : c.columns)
                room += 60 + 0.75 * cursor.TextWidth(column.heading);
        }
        const ReportPrinter::TableLayout table = cursor.LayOutTable(c.columns, room, 60, fonts);
        ASSERT_EQ(table.widths.size(), c.columns.size()) << c.name;
        EXPECT_EQ(table.headingLines, c.headingLines) << c.name;
        double used = 0;
        for (size_t i = 0; i < c.columns.size(); ++i) {
            used += table.widths[i] + 60;
            // Joining the lines of a heading with spaces must give it back exactly, so it may
            // break only at a space and lose nothing.
            EXPECT_EQ(table.headings[i].join(QLatin1Char(' ')), c.columns[i].heading) << c.name;
            // The layout may settle on another size than the 12 asked for, and FitText measures in
            // the current font, so that size has to be set first.
            cursor.SetFontSize(table.valuePoints);
            cursor.SetBold(false);
            const QString value = c.columns[i].values.value(0);
            // The value fits its column exactly when it comes back unshortened. In the case that
            // is not whole, this is still expected of every value but the long one.
            EXPECT_EQ(cursor.FitText(value, table.widths[i]) == value, c.valuesWhole || value != longText)
                << c.name << " " << i;
        }
        EXPECT_LE(used, room + 0.5) << c.name;
        // Together with the check above, the widths and gaps must fill the room to within about a
        // twip, so none is left unused.
        EXPECT_GT(used, room - 1) << c.name << ": the room is shared out";
    }
}
