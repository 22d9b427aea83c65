#include "app/common/cPrinting.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/PrintJob.h"
#include "app/common/PrintTable.h"
#include "app/common/ProgramPrinter.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPen>
#include <QPrinter>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The printer's pen: 10 device pixels wide, solid, black.
constexpr int kPenWidth = 10;

} // namespace

cPrinting::cPrinting(QObject* owner) : QObject(owner)
{
}

cPrinting::~cPrinting() = default;

void cPrinting::SetPrinter(QPrinter* printer)
{
    m_givenPrinter = printer;
}

QPrinter& cPrinting::Printer()
{
    return m_givenPrinter ? *m_givenPrinter : ProgramPrinter();
}

int32_t cPrinting::PrintedWidthOfColumn(int column) const
{
    if (column < 1 || column > m_columns || m_colWidth[column] <= 0)
        return 0;
    return static_cast<int32_t>(vbrt::RoundHalfEven(m_printedWidth[size_t(column)]));
}

bool cPrinting::PrintListView(QTreeView* listView, const QString& title, bool selectedOnly)
{
    if (!listView)
        return false;
    m_listView = listView;
    m_lastError.clear();
    m_printing = true;
    m_pages.clear();
    try {
        layOut(listView, title, selectedOnly);
        sendDocument();
    } catch (const vbrt::VbError& e) {
        m_lastError = e.description();
    } catch (const std::exception& e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    }
    // Nothing of a failed printing went to the printer, so there is no document whose header row
    // a later NewPage could repeat.
    m_printing = false;
    m_collecting = false;
    m_pageAsked = false;
    m_listView = nullptr;
    m_pages.clear();
    if (!m_lastError.isEmpty())
        return false;
    return true;
}

void cPrinting::layOut(QTreeView* listView, const QString& title, bool selectedOnly)
{
    QPrinter& printer = Printer();
    m_device = &printer;
    m_rowsPrinted = 0;
    if (!PrintJob::HasPrinter(printer))
        vbrt::Raise(482, vbrt::StandardErrorText(482) + QStringLiteral(" (no printer is installed)"));

    const QAbstractItemModel* model = listView->model();
    const QModelIndex root = listView->rootIndex();
    const int rows = model ? model->rowCount(root) : 0;
    const int columns = model ? model->columnCount(root) : 0;

    // The printer's twips per device pixel and its printable area in twips.
    m_tppx = 1440.0 / printer.logicalDpiX();
    m_tppy = 1440.0 / printer.logicalDpiY();
    m_pageWidth = printer.width() * m_tppx;
    m_pageHeight = printer.height() * m_tppy;
    m_pages.assign(1, {});
    m_currentX = 0;
    m_currentY = 0;

    m_font = QFont();
    m_font.setBold(true);

    m_leftMargin = vbrt::RoundHalfEven(20 * m_tppx);
    m_textStart = m_leftMargin + vbrt::RoundHalfEven(10 * m_tppx);
    m_rightEdge = vbrt::RoundHalfEven(m_pageWidth - 20 * m_tppx);

    // The title, bold and underlined, at 14 points; a title wider than the page goes on at the text
    // start of the lines under it, broken at its blanks as a long value of the table is.
    m_currentY = 10 * m_tppy;
    m_font.setPointSizeF(14);
    m_font.setUnderline(true);
    for (const QString& line : PrintTable::ValueLines(printer, m_font, title, m_rightEdge - m_textStart, true)) {
        m_currentX = m_textStart;
        print(line, true);
    }
    m_font.setUnderline(false);

    m_currentY += 20 * m_tppy;
    m_headerTop = vbrt::RoundHalfEven(m_currentY + 20 * m_tppy) + 10 * m_tppy;
    m_font.setPointSizeF(12);

    // The columns' widths in twips, as the list view shows them or as the owner changes them.
    if (columns > kMaxColumns)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    m_columns = columns;
    int64_t totalWidth = 0;
    const QHeaderView* header = listView->header();
    for (int column = 1; column <= columns; ++column) {
        const int size = header ? header->sectionSize(column - 1) : 0;
        int32_t width = static_cast<int32_t>(vbrt::RoundHalfEven(size * ui::TwipsPerPixelX()));
        Q_EMIT CheckColWidth(listView, static_cast<int32_t>(column), width);
        m_colWidth[column] = width;
        m_colLeft[column] = 0;
        m_printedWidth[size_t(column)] = 0;
        if (width > 0)
            totalWidth += int64_t(width) + ColumnSpacing;
    }
    if (totalWidth == 0)
        vbrt::Raise(vbrt::errDivisionByZero);

    const std::vector<Row> printedRows = collectRows(listView, selectedOnly);
    layOutColumns(printedRows);
    m_currentY = m_headerTop;
    printHeaderRow();
    for (size_t i = 0; i < printedRows.size(); ++i) {
        const auto printed = static_cast<int32_t>(i);
        Q_EMIT PrintProgress(listView, static_cast<int32_t>(vbrt::RoundHalfEven(double(printed) / rows * 100)),
                             printed);
        printRow(printedRows[i]);
    }
    if (m_pageAsked)
        startPage();
    m_rowsPrinted = static_cast<int32_t>(printedRows.size());
}

std::vector<cPrinting::Row> cPrinting::collectRows(QTreeView* listView, bool selectedOnly)
{
    const QAbstractItemModel* model = listView->model();
    const QModelIndex root = listView->rootIndex();
    const int rows = model ? model->rowCount(root) : 0;
    const QItemSelectionModel* selection = listView->selectionModel();
    std::vector<Row> printed;
    m_collecting = true;
    m_pageAsked = false;
    for (int row = 0; row < rows; ++row) {
        const auto rowIndex = static_cast<int32_t>(row + 1);
        const auto printedSoFar = static_cast<int32_t>(printed.size());
        bool printIt = !selectedOnly || (selection && selection->rowIntersectsSelection(row, root));
        Q_EMIT CheckPrintRow(listView, rowIndex, printIt, printedSoFar);
        if (!printIt)
            continue;
        Row cells;
        cells.newPageBefore = std::exchange(m_pageAsked, false);
        cells.texts.resize(size_t(m_columns) + 1);
        cells.bold.resize(size_t(m_columns) + 1);
        for (int column = 1; column <= m_columns; ++column) {
            if (m_colWidth[column] <= 0)
                continue;
            const QModelIndex index = model->index(row, column - 1, root);
            QString text = index.data(Qt::DisplayRole).toString();
            const QVariant font = index.data(Qt::FontRole);
            Q_EMIT CheckPrintCell(listView, rowIndex, static_cast<int32_t>(column), text, printedSoFar);
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells.texts[size_t(column)] = text;
            cells.bold[size_t(column)] = font.isValid() && font.value<QFont>().bold();
        }
        printed.push_back(std::move(cells));
    }
    m_collecting = false;
    return printed;
}

void cPrinting::layOutColumns(const std::vector<Row>& rows)
{
    const QAbstractItemModel* model = m_listView->model();
    std::vector<PrintTable::Column> columns;
    std::vector<int> printed;
    for (int column = 1; column <= m_columns; ++column) {
        if (m_colWidth[column] <= 0)
            continue;
        PrintTable::Column printedColumn;
        printedColumn.heading =
            model ? model->headerData(column - 1, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        printedColumn.share = m_colWidth[column];
        for (const Row& row : rows) {
            const QString& text = row.texts[size_t(column)];
            if (vbrt::Trim(text).isEmpty())
                continue;
            (row.bold[size_t(column)] ? printedColumn.boldValues : printedColumn.values).append(text);
        }
        columns.push_back(printedColumn);
        printed.push_back(column);
    }
    PrintTable::Fonts fonts;
    fonts.headingPoints = 12;
    fonts.valuePoints = 12;
    fonts.smallestPoints = 7;
    fonts.headingsMayWrap = true;
    const PrintTable::Layout layout =
        PrintTable::LayOut(*m_device, m_font, columns, m_rightEdge - m_textStart, ColumnSpacing, fonts);
    for (size_t i = 0; i < printed.size(); ++i) {
        const auto column = size_t(printed[i]);
        m_printedWidth[column] = layout.widths[i];
        m_wraps[column] = layout.wraps[i];
        m_headings[column] = layout.headings[i];
    }
    m_headingLines = layout.headingLines;
    m_headingPoints = layout.headingPoints;
    m_valuePoints = layout.valuePoints;
}

void cPrinting::printRow(const Row& row)
{
    m_font.setPointSizeF(m_valuePoints);
    std::vector<QStringList> lines(size_t(m_columns) + 1);
    qsizetype height = 1;
    for (int column = 1; column <= m_columns; ++column) {
        const QString& text = row.texts[size_t(column)];
        if (m_colWidth[column] <= 0 || vbrt::Trim(text).isEmpty())
            continue;
        m_font.setBold(row.bold[size_t(column)]);
        lines[size_t(column)] =
            PrintTable::ValueLines(*m_device, m_font, text, m_printedWidth[size_t(column)], m_wraps[size_t(column)]);
        height = std::max(height, lines[size_t(column)].size());
    }
    m_font.setBold(false);
    // A row of several lines that would run off the page starts the next one.
    const bool pageHasRows = m_currentY > m_ruleY + 1;
    if (row.newPageBefore || (pageHasRows && m_currentY + ColumnSpacing + double(height) * lineHeight() > m_pageHeight))
        startPage();
    m_currentY += ColumnSpacing;
    const double top = m_currentY;
    for (int column = 1; column <= m_columns; ++column) {
        m_font.setBold(row.bold[size_t(column)]);
        m_currentY = top;
        for (const QString& line : lines[size_t(column)]) {
            m_currentX = m_colLeft[column];
            print(line, true);
        }
    }
    m_font.setBold(false);
    m_currentY = top + double(height) * lineHeight();
    m_currentX = 0;
    if (m_pageHeight < m_currentY + 600)
        startPage();
}

void cPrinting::printHeaderRow()
{
    m_font.setBold(true);
    m_font.setPointSizeF(m_headingPoints);
    double x = m_textStart;
    for (int column = 1; column <= m_columns; ++column) {
        if (m_colWidth[column] <= 0)
            continue;
        m_colLeft[column] = x;
        x += m_printedWidth[size_t(column)] + ColumnSpacing;
    }
    for (int line = 0; line < m_headingLines; ++line) {
        for (int column = 1; column <= m_columns; ++column) {
            if (m_colWidth[column] <= 0)
                continue;
            m_currentX = m_colLeft[column];
            print(m_headings[size_t(column)].value(line), false);
        }
        lineBreak();
    }
    m_ruleY = vbrt::RoundHalfEven(m_currentY + ColumnSpacing);
    Mark rule;
    rule.line = true;
    rule.x = m_leftMargin;
    rule.y = m_ruleY;
    rule.x2 = m_rightEdge;
    rule.y2 = m_ruleY;
    m_pages.back().push_back(rule);
    m_currentX = m_rightEdge;
    m_currentY = m_ruleY;
    m_font.setBold(false);
    m_font.setPointSizeF(m_valuePoints);
}

void cPrinting::NewPage()
{
    if (!m_printing)
        return;
    if (m_collecting) {
        m_pageAsked = true;
        return;
    }
    startPage();
}

void cPrinting::startPage()
{
    m_pageAsked = false;
    m_pages.emplace_back();
    m_currentX = 0;
    m_currentY = 0;
    if (m_listView)
        printHeaderRow();
}

double cPrinting::lineHeight() const
{
    return QFontMetricsF(m_font, m_device).lineSpacing() * m_tppy;
}

void cPrinting::print(const QString& text, bool withLineBreak)
{
    if (!text.isEmpty()) {
        Mark mark;
        mark.x = m_currentX;
        mark.y = m_currentY;
        mark.text = text;
        mark.font = m_font;
        m_pages.back().push_back(mark);
    }
    if (withLineBreak) {
        lineBreak();
    } else {
        m_currentX += QFontMetricsF(m_font, m_device).horizontalAdvance(text) * m_tppx;
    }
}

void cPrinting::lineBreak()
{
    m_currentY += lineHeight();
    m_currentX = 0;
}

void cPrinting::sendDocument()
{
    QPrinter& printer = Printer();
    PrintJob job(printer);
    if (!job.Begin())
        vbrt::Raise(482, job.LastError());
    QPainter& painter = job.Painter();
    QPen pen(Qt::black);
    pen.setWidth(kPenWidth);
    pen.setStyle(Qt::SolidLine);
    for (size_t page = 0; page < m_pages.size(); ++page) {
        if (page > 0 && !job.NewPage()) {
            const QString error = job.LastError();
            job.Abort();
            vbrt::Raise(482, error);
        }
        for (const Mark& mark : m_pages[page]) {
            if (mark.line) {
                painter.setPen(pen);
                painter.drawLine(QPointF(mark.x / m_tppx, mark.y / m_tppy),
                                 QPointF(mark.x2 / m_tppx, mark.y2 / m_tppy));
            } else {
                painter.setFont(mark.font);
                painter.setPen(Qt::black);
                const QFontMetricsF metrics(mark.font, &printer);
                painter.drawText(QPointF(mark.x / m_tppx, mark.y / m_tppy + metrics.ascent()), mark.text);
            }
        }
    }
    if (!job.Finish())
        vbrt::Raise(482, job.LastError());
    Q_EMIT PrintProgress(m_listView, 100, m_rowsPrinted);
}
