#include "app/common/PrintTable.h"

#include "app/common/GeneralFunctionsText.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace PrintTable {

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

double Sum(const std::vector<double>& values)
{
    double total = 0;
    for (const double v : values)
        total += v;
    return total;
}

std::vector<double> Larger(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> result(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        result[i] = std::max(a[i], b[i]);
    return result;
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
    const double least = *std::min_element(shares.begin(), shares.end());
    double below = 0;
    double above = (room + Sum(low)) / least + 1;
    for (int i = 0; i < 100; ++i) {
        const double middle = (below + above) / 2;
        if (Sum(widths(middle)) <= room)
            below = middle;
        else
            above = middle;
    }
    return widths(below);
}

// Keeps the few texts that are widest in `metrics`.
class Widest {
public:
    void Add(const QString& text, const QFontMetricsF& metrics, bool bold)
    {
        constexpr size_t kKept = 3;
        const double w = metrics.horizontalAdvance(text);
        if (m_texts.size() < kKept) {
            m_texts.push_back({w, {text, bold}});
            return;
        }
        auto narrowest = std::min_element(m_texts.begin(), m_texts.end(),
                                          [](const auto& a, const auto& b) { return a.first < b.first; });
        if (w > narrowest->first)
            *narrowest = {w, {text, bold}};
    }
    // The widest of the texts kept, measured again in these fonts.
    double In(const QFontMetricsF& regular, const QFontMetricsF& bold) const
    {
        double widest = 0;
        for (const auto& [w, text] : m_texts)
            widest = std::max(widest, (text.second ? bold : regular).horizontalAdvance(text.first));
        return widest;
    }

private:
    std::vector<std::pair<double, std::pair<QString, bool>>> m_texts;
};

// The room each column needs at one scale of the fonts (twips): its heading on one line and on
// two, its widest value and its widest word.
struct Needs {
    std::vector<double> one, two, values, words;
    std::vector<QStringList> lines;
};

class Measurer {
public:
    Measurer(const QPrinter& printer, const QFont& font, const std::vector<Column>& columns, const Fonts& fonts)
        : m_printer(printer), m_columns(columns), m_fonts(fonts), m_headingFont(font), m_valueFont(font)
    {
        m_tppx = 1440.0 / printer.logicalDpiX();
        m_headingFont.setUnderline(false);
        m_headingFont.setBold(fonts.headingBold);
        m_valueFont.setUnderline(false);
        m_valueFont.setBold(false);
        m_valueFont.setPointSizeF(fonts.valuePoints);
        QFont boldFont = m_valueFont;
        boldFont.setBold(true);
        const QFontMetricsF regular(m_valueFont, &printer);
        const QFontMetricsF bold(boldFont, &printer);
        // A smaller font keeps the order of texts' widths, near enough: only the widest few are
        // measured again at a smaller size.
        m_values.resize(columns.size());
        m_words.resize(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto add = [&](const QString& value, bool isBold) {
                m_values[c].Add(value, isBold ? bold : regular, isBold);
                for (const QString& word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    m_words[c].Add(word, isBold ? bold : regular, isBold);
            };
            for (const QString& value : columns[c].values)
                add(value, false);
            for (const QString& value : columns[c].boldValues)
                add(value, true);
        }
    }

    Needs Measure(double scale)
    {
        const size_t count = m_columns.size();
        Needs needs{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count),
                    std::vector<double>(count), std::vector<QStringList>(count)};
        m_headingFont.setPointSizeF(m_fonts.headingPoints * scale);
        QFont regularFont = m_valueFont;
        regularFont.setPointSizeF(m_fonts.valuePoints * scale);
        QFont boldFont = regularFont;
        boldFont.setBold(true);
        const QFontMetricsF headingMetrics(m_headingFont, &m_printer);
        const QFontMetricsF regular(regularFont, &m_printer);
        const QFontMetricsF bold(boldFont, &m_printer);
        // Two device pixels more than a text's width, so that cutting to the printer's pixels keeps it.
        const double slack = 2 * m_tppx;
        for (size_t c = 0; c < count; ++c) {
            const HeadingRoom heading = MeasureHeading(m_columns[c].heading, headingMetrics);
            needs.one[c] = heading.one * m_tppx + slack;
            needs.two[c] = heading.two * m_tppx + slack;
            needs.lines[c] = heading.lines;
            needs.values[c] = m_values[c].In(regular, bold) * m_tppx + slack;
            needs.words[c] = m_words[c].In(regular, bold) * m_tppx + slack;
        }
        return needs;
    }

    const QFont& HeadingFont() const { return m_headingFont; }
    double TwipsPerPixel() const { return m_tppx; }

private:
    const QPrinter& m_printer;
    const std::vector<Column>& m_columns;
    const Fonts& m_fonts;
    QFont m_headingFont;
    QFont m_valueFont;
    double m_tppx = 1;
    std::vector<Widest> m_values;
    std::vector<Widest> m_words;
};

// Whether a column holds a long text: a value of several words that is not a time, number or date.
bool Wraps(const Column& column)
{
    const auto longText = [](const QString& value) { return !KeepsWhole(value); };
    return std::any_of(column.values.begin(), column.values.end(), longText) ||
           std::any_of(column.boldValues.begin(), column.boldValues.end(), longText);
}

// The widths when the texts do not all fit on one line at the smallest size: long texts wrap, and
// when even their words do not fit, values are cut down to their headings' room.
std::vector<double> NarrowWidths(const Needs& needs, const std::vector<bool>& wraps, const std::vector<double>& shares,
                                 bool headingsWrap, double room)
{
    const size_t count = wraps.size();
    const std::vector<double>& heading = headingsWrap ? needs.two : needs.one;
    const std::vector<double> full = Larger(heading, needs.values);
    std::vector<double> low(count);
    for (size_t c = 0; c < count; ++c)
        low[c] = wraps[c] ? std::max(heading[c], needs.words[c]) : full[c];
    // One cap for every column: the shorter texts keep their lines, only the longest wrap.
    if (Sum(low) <= room)
        return ShareOut(low, full, std::vector<double>(count, 1), room);
    if (Sum(heading) <= room)
        return ShareOut(heading, full, shares, room);
    const std::vector<double> none(count, 0);
    const std::vector<double> unbounded(count, std::numeric_limits<double>::infinity());
    return ShareOut(none, unbounded, shares, room);
}

} // namespace

Layout LayOut(const QPrinter& printer, const QFont& font, const std::vector<Column>& columns, double width, double gap,
              const Fonts& fonts)
{
    const size_t count = columns.size();
    Layout layout;
    layout.headingPoints = fonts.headingPoints;
    layout.valuePoints = fonts.valuePoints;
    layout.widths.assign(count, 0);
    layout.headings.assign(count, QStringList());
    layout.wraps.assign(count, false);
    if (count == 0)
        return layout;
    const double room = std::max(0.0, width - gap * double(count));
    const double smallest =
        fonts.smallestPoints > 0 ? std::clamp(fonts.smallestPoints / fonts.valuePoints, 0.1, 1.0) : 1.0;
    Measurer measurer(printer, font, columns, fonts);
    std::vector<double> shares(count);
    for (size_t c = 0; c < count; ++c) {
        shares[c] = std::max(1.0, columns[c].share);
        layout.wraps[c] = Wraps(columns[c]);
    }

    // The largest size at which every heading and value is whole on one line; at the smallest,
    // the headings on two lines, then the long texts wrapped.
    double scale = 1;
    Needs needs;
    bool whole = false;
    for (int step = 0;; ++step) {
        scale = std::max(smallest, 1.0 - 0.05 * step);
        needs = measurer.Measure(scale);
        whole = Sum(Larger(needs.one, needs.values)) <= room;
        if (whole || scale <= smallest)
            break;
    }
    bool headingsWrap = false;
    if (!whole && fonts.headingsMayWrap) {
        headingsWrap = true;
        whole = Sum(Larger(needs.two, needs.values)) <= room;
    }
    if (whole) {
        const std::vector<double> unbounded(count, std::numeric_limits<double>::infinity());
        layout.widths = ShareOut(Larger(headingsWrap ? needs.two : needs.one, needs.values), unbounded, shares, room);
    } else {
        layout.widths = NarrowWidths(needs, layout.wraps, shares, headingsWrap, room);
    }

    const double tppx = measurer.TwipsPerPixel();
    for (size_t c = 0; c < count; ++c) {
        const QString heading = columns[c].heading.trimmed();
        if (needs.one[c] <= layout.widths[c] + 0.01)
            layout.headings[c] = QStringList{heading};
        else if (headingsWrap && needs.two[c] <= layout.widths[c] + 0.01)
            layout.headings[c] = needs.lines[c];
        else
            layout.headings[c] = QStringList{GeneralFunctions::FitTextToPrinterWidth(
                printer, measurer.HeadingFont(), heading, static_cast<int32_t>(std::lround(layout.widths[c] / tppx)))};
        layout.headingLines = std::max(layout.headingLines, int(layout.headings[c].size()));
    }
    layout.headingPoints = fonts.headingPoints * scale;
    layout.valuePoints = fonts.valuePoints * scale;
    return layout;
}

QStringList ValueLines(const QPrinter& printer, const QFont& font, const QString& value, double width, bool wraps)
{
    const double tppx = 1440.0 / printer.logicalDpiX();
    const QFontMetricsF metrics(font, &printer);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) * tppx <= width; };
    const auto cut = [&](const QString& text) {
        return GeneralFunctions::FitTextToPrinterWidth(printer, font, text,
                                                       static_cast<int32_t>(std::lround(width / tppx)));
    };
    if (fits(value) || width <= 0)
        return {value};
    if (!wraps)
        return {cut(value)};
    QStringList lines;
    QString line;
    for (QString word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(longer)) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // A word wider than the column goes on lines of its own, broken where it must be.
        while (!fits(word)) {
            QString part = cut(word);
            if (part.isEmpty())
                part = word.left(1);
            lines << part;
            word = word.mid(part.size());
        }
        line = word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

bool KeepsWhole(const QString& value)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() <= 1)
        return true;
    static const QStringList names = [] {
        QStringList all{QStringLiteral("AM"), QStringLiteral("PM")};
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale()}) {
            for (int i = 1; i <= 12; ++i)
                all << locale.monthName(i, QLocale::LongFormat) << locale.monthName(i, QLocale::ShortFormat);
            for (int i = 1; i <= 7; ++i)
                all << locale.dayName(i, QLocale::LongFormat) << locale.dayName(i, QLocale::ShortFormat);
        }
        return all;
    }();
    for (const QString& word : words) {
        const bool hasLetter = std::any_of(word.begin(), word.end(), [](QChar ch) { return ch.isLetter(); });
        if (!hasLetter)
            continue;
        QString name = word;
        while (!name.isEmpty() && !name.back().isLetter())
            name.chop(1);
        if (!names.contains(name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace PrintTable
