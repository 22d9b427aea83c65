#include "app/reports/ReportPrinter.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/PrintJob.h"
#include "app/common/ProgramPrinter.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A heading's width on one line and on two (split at the blank that makes the wider line the
// narrowest), in device pixels, with the two lines.
struct HeadingRoom {
    double one = 0;
    double two = 0;
    QStringList lines;
};

HeadingRoom MeasureHeading(const QString& heading, const QFontMetricsF& metrics)
{
    HeadingRoom room;
    const QString text = heading.trimmed();
    room.one = metrics.horizontalAdvance(text);
    room.two = room.one;
    room.lines = QStringList{text};
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QString first = text.left(at).trimmed();
        const QString second = text.mid(at + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const double wider = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (wider < room.two) {
            room.two = wider;
            room.lines = QStringList{first, second};
        }
    }
    return room;
}

double SumOfLarger(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::max(a[i], b[i]);
    return sum;
}

// The widths max(low, min(high, f x share)), with the one factor f that makes them add up to
// `room` (or as near below it as halving finds).
std::vector<double> ShareOut(const std::vector<double>& low, const std::vector<double>& high,
                             const std::vector<double>& shares, double room)
{
    const auto widths = [&](double factor) {
        std::vector<double> result(low.size());
        for (size_t i = 0; i < low.size(); ++i)
            result[i] = std::max(low[i], std::min(high[i], factor * shares[i]));
        return result;
    };
    const auto sum = [](const std::vector<double>& values) {
        double total = 0;
        for (const double v : values)
            total += v;
        return total;
    };
    const double lowSum = sum(low);
    const double least = *std::min_element(shares.begin(), shares.end());
    double below = 0;
    double above = (room + lowSum) / least + 1;
    for (int i = 0; i < 100; ++i) {
        const double middle = (below + above) / 2;
        if (sum(widths(middle)) <= room)
            below = middle;
        else
            above = middle;
    }
    return widths(below);
}

} // namespace

ReportPrinter::ReportPrinter() : ReportPrinter(ProgramPrinter())
{
}

ReportPrinter::ReportPrinter(QPrinter& printer) : m_printer(&printer)
{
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
    readPage();
}

void ReportPrinter::readPage()
{
    m_tppx = 1440.0 / m_printer->logicalDpiX();
    m_tppy = 1440.0 / m_printer->logicalDpiY();
    m_pageWidth = m_printer->width() * m_tppx;
    m_pageHeight = m_printer->height() * m_tppy;
}

void ReportPrinter::SetFontSize(double points)
{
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
    const size_t count = columns.size();
    TableLayout layout;
    layout.headingPoints = fonts.headingPoints;
    layout.valuePoints = fonts.valuePoints;
    layout.widths.assign(count, 0);
    layout.headings.assign(count, QStringList());
    if (count == 0)
        return layout;
    const double room = std::max(0.0, width - gap * double(count));
    const double smallest = std::clamp(fonts.smallestScale, 0.1, 1.0);
    // Two device pixels more than a text's width, so that cutting to the printer's pixels keeps it.
    const double slack = 2 * m_tppx;
    QFont headingFont = m_font;
    headingFont.setUnderline(false);
    headingFont.setBold(fonts.headingBold);
    QFont valueFont = m_font;
    valueFont.setUnderline(false);
    valueFont.setBold(false);

    // Each column's few widest values at the size asked for; at a smaller size they are measured
    // again (a smaller font keeps the order of texts' widths, near enough).
    constexpr size_t kWidest = 3;
    std::vector<QStringList> widest(count);
    valueFont.setPointSizeF(fonts.valuePoints);
    const QFontMetricsF valueMetrics(valueFont, m_printer);
    for (size_t c = 0; c < count; ++c) {
        std::vector<std::pair<double, QString>> best;
        for (const QString& value : columns[c].values) {
            const double w = valueMetrics.horizontalAdvance(value);
            if (best.size() < kWidest) {
                best.emplace_back(w, value);
            } else {
                auto narrowest = std::min_element(best.begin(), best.end(),
                                                  [](const auto& a, const auto& b) { return a.first < b.first; });
                if (w > narrowest->first)
                    *narrowest = {w, value};
            }
        }
        for (const auto& [w, value] : best)
            widest[c].append(value);
    }

    struct Needs {
        std::vector<double> one, two, values;
        std::vector<QStringList> lines;
    };
    const auto measure = [&](double scale) {
        Needs needs{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count),
                    std::vector<QStringList>(count)};
        headingFont.setPointSizeF(fonts.headingPoints * scale);
        valueFont.setPointSizeF(fonts.valuePoints * scale);
        const QFontMetricsF headingMetrics(headingFont, m_printer);
        const QFontMetricsF metrics(valueFont, m_printer);
        for (size_t c = 0; c < count; ++c) {
            const HeadingRoom heading = MeasureHeading(columns[c].heading, headingMetrics);
            needs.one[c] = heading.one * m_tppx + slack;
            needs.two[c] = heading.two * m_tppx + slack;
            needs.lines[c] = heading.lines;
            double value = 0;
            for (const QString& text : widest[c])
                value = std::max(value, metrics.horizontalAdvance(text) * m_tppx + slack);
            needs.values[c] = value;
        }
        return needs;
    };

    // The largest size at which every heading and value is whole (a heading on one line first,
    // then on two).
    double scale = 1;
    bool wrap = false;
    bool whole = false;
    Needs needs;
    for (int step = 0;; ++step) {
        scale = std::max(smallest, 1.0 - 0.05 * step);
        needs = measure(scale);
        if (SumOfLarger(needs.one, needs.values) <= room) {
            whole = true;
            break;
        }
        if (fonts.headingsMayWrap && SumOfLarger(needs.two, needs.values) <= room) {
            whole = wrap = true;
            break;
        }
        if (scale <= smallest)
            break;
    }

    const double infinite = std::numeric_limits<double>::infinity();
    const std::vector<double> none(count, 0);
    std::vector<double> low(count, 0);
    std::vector<double> high(count, infinite);
    std::vector<double> shares(count);
    for (size_t c = 0; c < count; ++c)
        shares[c] = std::max(1.0, columns[c].share);
    double headingSum = SumOfLarger(needs.one, none);
    if (!whole && fonts.headingsMayWrap && headingSum > room) {
        wrap = true;
        headingSum = SumOfLarger(needs.two, none);
    }
    const auto headingRoom = [&](size_t c) { return wrap ? needs.two[c] : needs.one[c]; };
    // When the values cannot all be whole: the widest are cut, one after the other, until the
    // rest fit whole; those cut share what is left (never less than their headings' room).
    std::vector<bool> cut(count, false);
    if (!whole && headingSum <= room) {
        std::vector<size_t> widestFirst(count);
        for (size_t c = 0; c < count; ++c)
            widestFirst[c] = c;
        std::stable_sort(widestFirst.begin(), widestFirst.end(),
                         [&](size_t a, size_t b) { return needs.values[a] > needs.values[b]; });
        const auto used = [&] {
            double sum = 0;
            for (size_t c = 0; c < count; ++c)
                sum += cut[c] ? headingRoom(c) : std::max(headingRoom(c), needs.values[c]);
            return sum;
        };
        for (size_t i = 0; i < count && used() > room; ++i)
            cut[widestFirst[i]] = true;
    }
    for (size_t c = 0; c < count; ++c) {
        const double heading = headingRoom(c);
        const double full = std::max(heading, needs.values[c]);
        if (whole) {
            low[c] = full;
        } else if (headingSum <= room) {
            low[c] = cut[c] ? heading : full;
            high[c] = full;
        }
    }
    layout.widths = ShareOut(low, high, shares, room);

    headingFont.setPointSizeF(fonts.headingPoints * scale);
    for (size_t c = 0; c < count; ++c) {
        const QString heading = columns[c].heading.trimmed();
        if (needs.one[c] <= layout.widths[c] + 0.01)
            layout.headings[c] = QStringList{heading};
        else if (wrap && needs.two[c] <= layout.widths[c] + 0.01)
            layout.headings[c] = needs.lines[c];
        else
            layout.headings[c] = QStringList{GeneralFunctions::FitTextToPrinterWidth(
                *m_printer, headingFont, heading, static_cast<int32_t>(std::lround(layout.widths[c] / m_tppx)))};
        layout.headingLines = std::max(layout.headingLines, int(layout.headings[c].size()));
    }
    layout.headingPoints = fonts.headingPoints * scale;
    layout.valuePoints = fonts.valuePoints * scale;
    return layout;
}

void ReportPrinter::Print(const QString& text, bool keepLineOpen)
{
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
                QPen pen(Qt::black);
                pen.setWidth(mark.width);
                painter.setPen(pen);
                painter.drawLine(QPointF(mark.x / m_tppx, mark.y / m_tppy),
                                 QPointF(mark.x2 / m_tppx, mark.y2 / m_tppy));
            } else {
                painter.setFont(mark.font);
                painter.setPen(Qt::black);
                const QFontMetricsF metrics(mark.font, m_printer);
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
