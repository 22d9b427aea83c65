/*
 * Collects text and lines as marks on pages held in memory, then replays them on the printer as
 * one job. Callers work in twips; readPage derives the twips-per-pixel factors that measuring
 * multiplies by and Send divides by. Print and Line add to the last page and move CurrentX and
 * CurrentY, which callers may also set themselves. The orientation has to be settled before
 * layout, because marks already placed are not moved.
 */
#include "app/reports/ReportPrinter.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/PrintJob.h"
#include "app/common/ProgramPrinter.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>

#include <cmath>

ReportPrinter::ReportPrinter() : ReportPrinter(ProgramPrinter())
{
}

ReportPrinter::ReportPrinter(QPrinter& printer) : m_printer(&printer)
{
    // readPage needs m_printer, which the initializer list has set by now. The single empty page
    // keeps m_pages.back() valid for the first Print or Line.
    readPage();
    m_font = QFont();
    m_font.setPointSizeF(12);
    m_pages.assign(1, {});
}

bool ReportPrinter::HasPrinter() const
{
    return PrintJob::HasPrinter(*m_printer);
}

QString ReportPrinter::DeviceName() const
{
    return PrintJob::PrinterName(*m_printer);
}

void ReportPrinter::SetOrientation(QPageLayout::Orientation orientation)
{
    m_printer->setPageOrientation(orientation);
    // The printable width and height change with the orientation, so the cached page size is read
    // again.
    readPage();
}

void ReportPrinter::readPage()
{
    // A twip is 1/1440 inch: at 600 dots per inch a pixel is 2.4 twips, and a width of 4800 pixels
    // becomes 11520 twips.
    m_tppx = 1440.0 / m_printer->logicalDpiX();
    m_tppy = 1440.0 / m_printer->logicalDpiY();
    m_pageWidth = m_printer->width() * m_tppx;
    m_pageHeight = m_printer->height() * m_tppy;
}

void ReportPrinter::SetFontSize(double points)
{
    // A size of zero or less is ignored and the size before it stays.
    if (points > 0)
        m_font.setPointSizeF(points);
}

void ReportPrinter::SetBold(bool bold)
{
    m_font.setBold(bold);
}

void ReportPrinter::SetUnderline(bool underline)
{
    m_font.setUnderline(underline);
}

void ReportPrinter::SetFontName(const QString& family)
{
    m_font.setFamily(family);
}

double ReportPrinter::TextWidth(const QString& text) const
{
    return QFontMetricsF(m_font, m_printer).horizontalAdvance(text) * m_tppx;
}

double ReportPrinter::TextHeight() const
{
    return QFontMetricsF(m_font, m_printer).lineSpacing() * m_tppy;
}

QString ReportPrinter::FitText(const QString& text, double width) const
{
    if (width <= 0)
        return {};
    return GeneralFunctions::FitTextToPrinterWidth(*m_printer, m_font, text,
                                                   static_cast<int32_t>(std::lround(width / m_tppx)));
}

ReportPrinter::TableLayout ReportPrinter::LayOutTable(const std::vector<TableColumn>& columns, double width, double gap,
                                                      const TableFonts& fonts) const
{
    return PrintTable::LayOut(*m_printer, m_font, columns, width, gap, fonts);
}

QStringList ReportPrinter::ValueLines(const QString& value, double width, bool wraps) const
{
    return PrintTable::ValueLines(*m_printer, m_font, value, width, wraps);
}

void ReportPrinter::Print(const QString& text, bool keepLineOpen)
{
    // Empty text leaves no mark but still ends the line, which gives a blank line. A mark copies
    // the font, so later font changes do not reach it.
    if (!text.isEmpty()) {
        Mark mark;
        mark.x = CurrentX;
        mark.y = CurrentY;
        mark.text = text;
        mark.font = m_font;
        m_pages.back().push_back(mark);
    }
    if (keepLineOpen)
        CurrentX += TextWidth(text);
    else
        EndLine();
}

void ReportPrinter::EndLine()
{
    // The step is the line height of the font set at this moment, not of the tallest text on the
    // line.
    CurrentY += TextHeight();
    CurrentX = 0;
}

void ReportPrinter::Line(double x1, double y1, double x2, double y2)
{
    Mark mark;
    mark.line = true;
    mark.x = x1;
    mark.y = y1;
    mark.x2 = x2;
    mark.y2 = y2;
    mark.width = DrawWidth;
    m_pages.back().push_back(mark);
    CurrentX = x2;
    CurrentY = y2;
}

void ReportPrinter::NewPage()
{
    m_pages.emplace_back();
    CurrentX = 0;
    CurrentY = 0;
}

std::vector<QString> ReportPrinter::TextsOnPage(int page) const
{
    std::vector<QString> texts;
    if (page < 0 || page >= PageCount())
        return texts;
    for (const Mark& mark : m_pages[size_t(page)])
        if (!mark.line)
            texts.push_back(mark.text);
    return texts;
}

bool ReportPrinter::Send()
{
    // The pages are not cleared by sending, so a second call prints the same document again.
    m_lastError.clear();
    PrintJob job(*m_printer);
    if (!job.Begin()) {
        m_lastError = job.LastError();
        return false;
    }
    QPainter& painter = job.Painter();
    for (size_t page = 0; page < m_pages.size(); ++page) {
        if (page > 0 && !job.NewPage()) {
            m_lastError = job.LastError();
            job.Abort();
            return false;
        }
        for (const Mark& mark : m_pages[page]) {
            if (mark.line) {
                // The pen width is in device pixels, unlike the mark's positions, so it is not
                // divided by the twips factors.
                QPen pen(Qt::black);
                pen.setWidth(mark.width);
                painter.setPen(pen);
                painter.drawLine(QPointF(mark.x / m_tppx, mark.y / m_tppy),
                                 QPointF(mark.x2 / m_tppx, mark.y2 / m_tppy));
            } else {
                painter.setFont(mark.font);
                painter.setPen(Qt::black);
                const QFontMetricsF metrics(mark.font, m_printer);
                // drawText takes the baseline while a mark's y is the top of its line, so the
                // ascent of the mark's own font is added.
                painter.drawText(QPointF(mark.x / m_tppx, mark.y / m_tppy + metrics.ascent()), mark.text);
            }
        }
    }
    if (!job.Finish()) {
        m_lastError = job.LastError();
        return false;
    }
    return true;
}
