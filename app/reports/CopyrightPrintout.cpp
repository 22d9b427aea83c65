#include "app/reports/CopyrightPrintout.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/reports/ReportPrinter.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace CopyrightPrintout {

using namespace CopyrightPlays;

namespace {

// The page's working values, in printer twips.
struct Layout {
    // The first three members are references filled by position in Print, so their order matters
    // and the rows, widths and printer must outlive the Layout.
    const RowSet& rows;
    const std::vector<int32_t>& widths;
    ReportPrinter& printer;
    double leftMargin = 0;
    double rightEdge = 0;
    double columnsLeft = 0;
    ReportPrinter::TableLayout table{};
    // The printed columns (width above 0) in order, and where each starts on the page.
    std::vector<int> printed{};
    // Indexed by grid column number, whereas the lists in `table` are indexed by position in
    // `printed`. A column left out keeps 0 here, so only columns named in `printed` have a usable
    // place.
    std::array<double, 51> columnX{};
    int lastHeadedColumn = 0;
    double tableTop = 0;
    double headingsBottom = 0;

    // A column beyond the end of the given widths counts as 0 wide, so a short list leaves columns
    // out instead of reading past its end.
    int32_t Width(int column) const { return column >= 0 && column < int(widths.size()) ? widths[size_t(column)] : 0; }

    // Every column as wide as its heading and its widest cell, as far as the page allows.
    void LayOutColumns()
    {
        // Appends to `printed`, so it may run only once for a Layout; leftMargin, rightEdge and
        // columnsLeft must be set before.
        std::vector<ReportPrinter::TableColumn> columns;
        for (int column = 1; column < kColumnCount; ++column) {
            if (Width(column) <= 0)
                continue;
            ReportPrinter::TableColumn printedColumn{ColumnCaptions()[size_t(column)], {}, double(Width(column))};
            for (int32_t row = 0; row < rows.Count(); ++row)
                printedColumn.values.append(rows.Cell(row, column));
            columns.push_back(printedColumn);
            printed.push_back(column);
        }
        ReportPrinter::TableFonts fonts;
        fonts.headingPoints = 8.25;
        fonts.valuePoints = 8.25;
        fonts.smallestPoints = 7;
        fonts.headingsMayWrap = true;
        table = printer.LayOutTable(columns, rightEdge - columnsLeft, 60, fonts);
        double x = columnsLeft;
        // Each column is followed by a gap of 60 twips. With columnsLeft 500 and widths of 1000
        // and 800 the columns start at 500 and 1560, and the end lies at 2420.
        for (size_t i = 0; i < printed.size(); ++i) {
            columnX[size_t(printed[i])] = x;
            x += table.widths[i] + 60;
        }
        columnX[size_t(kColumnCount)] = x;
    }

    void TableHeader()
    {
        // Leaves the printer on the plain value font, which the rows rely on for their text
        // height, and tableTop on the current page's start.
        printer.SetBold(true);
        printer.SetFontSize(table.headingPoints);
        tableTop = printer.CurrentY;
        for (int line = 0; line < table.headingLines; ++line) {
            for (size_t i = 0; i < printed.size(); ++i) {
                const int column = printed[i];
                const QStringList& heading = table.headings[i];
                // The whole heading is tested, not just this line of it: a heading shorter than
                // the tallest one still counts as headed and prints an empty text on the lines it
                // lacks.
                if (heading.join(QString()).trimmed().isEmpty())
                    continue;
                lastHeadedColumn = column;
                printer.CurrentX = columnX[size_t(column)];
                printer.Print(heading.value(line), true);
            }
            printer.EndLine();
        }
        headingsBottom = printer.CurrentY + 60;
        printer.Line(leftMargin, tableTop, rightEdge, tableTop);
        printer.Line(rightEdge, tableTop, rightEdge, headingsBottom);
        printer.Line(leftMargin, headingsBottom, rightEdge, headingsBottom);
        printer.Line(leftMargin, tableTop, leftMargin, headingsBottom);
        printer.SetBold(false);
        printer.SetFontSize(table.valuePoints);
    }

    void ColumnLines()
    {
        // Taken before any rule is drawn and put back at the end, so that the caller goes on from
        // the table's bottom whatever the drawing did to CurrentY.
        const double tableBottom = printer.CurrentY;
        for (const int column : printed) {
            // Half of the 60 twip gap, so the rule stands midway between two columns: a column
            // starting at 1560 has its rule at 1530.
            const double x = columnX[size_t(column)] - 30;
            if (column < lastHeadedColumn) {
                printer.Line(x, tableTop, x, tableBottom);
            } else {
                // From the last headed column on there is no further rule to close the cell, so a
                // full box is drawn out to the right edge.
                printer.Line(x, tableTop, rightEdge, tableTop);
                printer.Line(rightEdge, tableTop, rightEdge, tableBottom);
                printer.Line(x, tableBottom, rightEdge, tableBottom);
                printer.Line(x, tableTop, x, tableBottom);
            }
        }
        printer.CurrentY = tableBottom;
    }
};

QString DayText(int32_t day)
{
    try {
        return vbrt::FormatDate(double(day), QStringLiteral("dd mmm yyyy"));
    } catch (const vbrt::VbError&) {
        // A day number that cannot be formatted leaves its place in the form head blank and does
        // not stop the printout; the error state is cleared so that later code does not find it
        // set.
        vbrt::Err().Clear();
        return QString();
    }
}

QString HourMinute(float seconds)
{
    return GeneralFunctions::SecondsToTimeText(seconds, 2).left(5);
}

} // namespace

bool Print(const RowSet& rows, const std::vector<int32_t>& columnWidths, int32_t startDate, float startTime,
           int32_t endDate, float endTime, QPrinter* printer)
{
    ui::BusyPointer busy;
    ReportPrinter paper = printer ? ReportPrinter(*printer) : ReportPrinter();
    if (!paper.HasPrinter()) {
        // The pointer is restored before each message box, so the user does not meet a busy
        // pointer while the box waits for an answer.
        busy.Restore();
        ui::MsgBox(QStringLiteral("There is a problem using the Printer"), ui::vbCritical);
        return false;
    }
    paper.SetOrientation(QPageLayout::Landscape);

    Layout page{rows, columnWidths, paper};
    // The sum only tells whether anything is left to print; the real widths come from
    // LayOutColumns. One visible column of 1000 gives 1060, while a profile showing just the cart
    // number gives 0 and ends here.
    int32_t totalColumnWidth = 0;
    for (int column = 1; column < kColumnCount; ++column)
        if (page.Width(column) > 0)
            totalColumnWidth += page.Width(column) + 60;
    if (totalColumnWidth <= 0) {
        busy.Restore();
        ui::MsgBox(QStringLiteral("Every printed column of the report is hidden by its profile, so there is nothing "
                                  "to print"),
                   ui::vbExclamation);
        return false;
    }

    const double tppx = paper.TwipsPerPixelX();
    const double tppy = paper.TwipsPerPixelY();
    const double half = paper.ScaleWidth() / 2;
    paper.SetBold(true);
    paper.DrawWidth = 10;

    // The form head.
    paper.SetFontSize(14);
    paper.CurrentY = 10 * tppy;
    const double pageTop = paper.CurrentY;
    paper.Print(QString());
    paper.Print(QStringLiteral("  Station Name:"), true);
    // The label's end has to be noted before CurrentX jumps to the middle of the page, since the
    // line for writing by hand starts there.
    double labelEnd = paper.CurrentX;
    paper.CurrentX = half;
    paper.Print(QStringLiteral("  Start "), true);
    // The colon is placed by the width of the longer word instead of following "Start" directly,
    // which brings it near the colon of the Finish line below.
    paper.CurrentX = half + paper.TextWidth(QStringLiteral("  Finishw "));
    paper.Print(QStringLiteral(":") + DayText(startDate) + QStringLiteral("   Time: ") + HourMinute(startTime));
    paper.Line(labelEnd, paper.CurrentY, half, paper.CurrentY);
    paper.Print(QString());
    paper.Print(QStringLiteral("  Presenter / Prog Name:"), true);
    labelEnd = paper.CurrentX;
    paper.CurrentX = half;
    paper.Print(QStringLiteral("  Finish ") + QStringLiteral(":") + DayText(endDate) + QStringLiteral("   Time: ") +
                HourMinute(endTime));
    paper.Line(labelEnd, paper.CurrentY, half, paper.CurrentY);
    paper.Print(QString());
    paper.CurrentY += 20 * tppy;
    const double headerBoxBottom = paper.CurrentY;
    // A provisional value, used once to place the first heading; TableHeader then overwrites it.
    // At 15 twips per pixel the headings start 300 + 150 = 450 twips below the form head's box.
    page.tableTop = paper.CurrentY + 20 * tppy;
    page.leftMargin = 20 * tppx;
    page.rightEdge = paper.ScaleWidth() - 0.9 * 20 * tppx;
    paper.Line(page.leftMargin, pageTop, page.rightEdge, pageTop);
    paper.Line(page.rightEdge, pageTop, page.rightEdge, headerBoxBottom);
    paper.Line(page.rightEdge, headerBoxBottom, page.leftMargin, headerBoxBottom);
    paper.Line(page.leftMargin, headerBoxBottom, page.leftMargin, pageTop);

    // The table.
    page.columnsLeft = page.leftMargin + 10 * tppy;
    page.LayOutColumns();
    paper.CurrentY = page.tableTop + 10 * tppy;
    page.TableHeader();
    for (int32_t row = 0; row < rows.Count(); ++row) {
        paper.SetBold(false);
        paper.CurrentY += 60;
        // A long text wraps onto more lines; the row is as high as its longest cell.
        const double top = paper.CurrentY;
        // One text line is the least height, so a row whose cells are all empty still takes up
        // space. With top at 3000 and lines of 200, cells of one and three lines end at 3200 and
        // 3600, and the row's rule is drawn at 3600.
        double bottom = top + paper.TextHeight();
        for (size_t i = 0; i < page.printed.size(); ++i) {
            const int column = page.printed[i];
            const QString cell = rows.Cell(row, column);
            if (cell.trimmed().isEmpty())
                continue;
            // Each cell starts again from the row's top, because printing the previous cell moved
            // CurrentY down.
            paper.CurrentY = top;
            for (const QString& line : paper.ValueLines(cell, page.table.widths[i], page.table.wraps[i])) {
                paper.CurrentX = page.columnX[size_t(column)];
                paper.Print(line);
            }
            bottom = std::max(bottom, paper.CurrentY);
        }
        paper.CurrentY = bottom;
        paper.Line(page.leftMargin, paper.CurrentY, page.rightEdge, paper.CurrentY);
        // Keeps 1000 twips free for the next row: on a page 11900 high, a row ending at 10950
        // turns the page. The column rules must come before NewPage, as they belong to the page
        // being left, and TableHeader afterwards, as it moves tableTop.
        if (paper.CurrentY + 1000 > paper.PageHeight()) {
            page.ColumnLines();
            paper.NewPage();
            page.TableHeader();
        }
    }
    // The last page has not been ruled by the loop. With no rows at all this still finishes the
    // table under its headings.
    page.ColumnLines();

    if (!paper.Send()) {
        busy.Restore();
        ui::MsgBox(QStringLiteral("There is a problem using the Printer") + QStringLiteral("\n\n") + paper.LastError(),
                   ui::vbCritical);
        return false;
    }
    busy.Restore();
    ui::MsgBox(QStringLiteral("Your report has been sent to the printer ") + paper.DeviceName(), ui::vbInformation);
    return true;
}

} // namespace CopyrightPrintout
