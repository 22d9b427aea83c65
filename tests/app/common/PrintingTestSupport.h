#pragma once
// Helpers of the export and printing tests: the public readers run on what we write (Python's csv
// reader, pdftotext), a PDF printer with a page of a chosen size, and the check that a printout
// shows its headings and values whole.

#include "platform/ui/Dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{";
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << "}";
}

namespace printtest {

struct ToolResult {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

inline ToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return ToolResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                      p.readAllStandardError()};
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows Python's csv reader reads from a Windows-1252 file with the given one-character
// delimiter; an empty list (and the error in `error`) when it fails.
inline std::vector<QStringList> ReadCsvWithPython(const QString& path, const QString& delimiter,
                                                  QString* error = nullptr)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString script = QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                          "    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))\n"
                                          "sys.stdout.write(json.dumps(rows))\n");
    const ToolResult r = RunTool(python, {"-c", script, path, delimiter});
    std::vector<QStringList> rows;
    if (r.exitCode != 0) {
        if (error)
            *error = QString::fromUtf8(r.errors);
        return rows;
    }
    const QJsonArray table = QJsonDocument::fromJson(r.output).array();
    for (const auto& row : table) {
        QStringList cells;
        const QJsonArray values = row.toArray();
        for (const auto& cell : values)
            cells.append(cell.toString());
        rows.push_back(cells);
    }
    return rows;
}

// The pages of a PDF as pdftotext lays them out (one text per page).
inline QStringList PdfPages(const QString& path)
{
    const ToolResult r = RunTool(QStringLiteral("pdftotext"), {"-layout", path, "-"});
    if (r.exitCode != 0)
        return {};
    QStringList pages = QString::fromUtf8(r.output).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// One word of a PDF page with its box in points from the page's top left.
struct PdfWord {
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfPage {
    double width = 0;
    double height = 0;
    std::vector<PdfWord> words;

    // The first word with this text, or nullptr.
    const PdfWord* find(const QString& text) const
    {
        for (const PdfWord& w : words) {
            if (w.text == text)
                return &w;
        }
        return nullptr;
    }
    // The page's lines from the top, each the words of one height from the left, joined by blanks.
    QStringList lines() const
    {
        std::vector<PdfWord> sorted = words;
        std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) {
            if (std::abs(a.yMin - b.yMin) >= 1)
                return a.yMin < b.yMin;
            return a.xMin < b.xMin;
        });
        QStringList result;
        double lineY = -1e9;
        for (const PdfWord& w : sorted) {
            if (std::abs(w.yMin - lineY) >= 1) {
                result.append(w.text);
                lineY = w.yMin;
            } else {
                result.last() += QLatin1Char(' ') + w.text;
            }
        }
        return result;
    }
    // The lowest bottom of the page's words.
    double bottom() const
    {
        double y = 0;
        for (const PdfWord& w : words)
            y = std::max(y, w.yMax);
        return y;
    }
    // The highest top of the page's words.
    double top() const
    {
        double y = 1e9;
        for (const PdfWord& w : words)
            y = std::min(y, w.yMin);
        return y;
    }
};

// The words of every page of a PDF, as `pdftotext -bbox` gives them.
inline std::vector<PdfPage> PdfWords(const QString& path)
{
    std::vector<PdfPage> pages;
    const ToolResult r = RunTool(QStringLiteral("pdftotext"), {"-bbox", path, "-"});
    if (r.exitCode != 0)
        return pages;
    const QString html = QString::fromUtf8(r.output);
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([-0-9.]+)\" height=\"([-0-9.]+)\">|<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
        "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back(PdfPage{m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            QString text = m.captured(7);
            text.replace("&amp;", "&")
                .replace("&lt;", "<")
                .replace("&gt;", ">")
                .replace("&quot;", "\"")
                .replace("&apos;", "'");
            pages.back().words.push_back(PdfWord{text, m.captured(3).toDouble(), m.captured(4).toDouble(),
                                                 m.captured(5).toDouble(), m.captured(6).toDouble()});
        }
    }
    return pages;
}

// Sets a PDF printer up to write `path` on pages of the given size in points, without margins,
// so that the printable area is the whole page.
inline void UsePdfPrinter(QPrinter& printer, const QString& path, double widthPoints, double heightPoints)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthPoints, heightPoints), QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

// pdftotext gives ligatures as one character; the checks read them as their letters.
inline QString WithoutLigatures(QString text)
{
    return text.replace(QChar(0xFB00), QStringLiteral("ff"))
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"))
        .replace(QChar(0xFB03), QStringLiteral("ffi"))
        .replace(QChar(0xFB04), QStringLiteral("ffl"));
}

// Whether the page shows the heading's words in order, each next word just after the one before
// on its line or at the start of the line under it (a heading on two lines). A word that runs past
// the page's edge does not show.
inline bool ShowsWhole(const PdfPage& page, const QString& heading)
{
    const QStringList words = heading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<PdfWord> all;
    for (PdfWord w : page.words) {
        if (w.xMin < -0.5 || w.xMax > page.width + 0.5)
            continue;
        w.text = WithoutLigatures(w.text);
        all.push_back(w);
    }
    const std::function<bool(const PdfWord&, const PdfWord&, int)> rest = [&](const PdfWord& first, const PdfWord& last,
                                                                              int next) {
        if (next == words.size())
            return true;
        const double height = last.yMax - last.yMin;
        for (const PdfWord& w : all) {
            if (w.text != words[next])
                continue;
            const bool sameLine =
                std::abs(w.yMin - last.yMin) < 1 && w.xMin > last.xMax - 0.5 && w.xMin - last.xMax < height;
            const bool lineUnder = w.yMin > last.yMin + 0.5 * height && w.yMin < last.yMin + 1.6 * height &&
                                   std::abs(w.xMin - first.xMin) < 1;
            if ((sameLine || lineUnder) && rest(sameLine ? first : w, w, next + 1))
                return true;
        }
        return false;
    };
    for (const PdfWord& w : all)
        if (!words.isEmpty() && w.text == words[0] && rest(w, w, 1))
            return true;
    return false;
}

// Expects every title line and every heading whole on the PDF's first page (a long title wrapped
// onto the lines under its start) and every value whole on one of its pages (one line, or a long
// text wrapped onto the lines under its start); the report names the print.
inline void ExpectWhole(const QString& pdf, const QStringList& headings, const QStringList& values, const char* report,
                        const QStringList& titles = {})
{
    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_FALSE(pages.empty()) << report;
    QStringList cutTitles;
    for (const QString& title : titles)
        if (!title.trimmed().isEmpty() && !ShowsWhole(pages[0], title))
            cutTitles << title;
    EXPECT_TRUE(cutTitles.isEmpty()) << report << ": titles not whole: " << cutTitles.join(" | ").toStdString() << "\n"
                                     << pages[0].lines().join(QLatin1Char('\n')).toStdString();
    QStringList cut;
    for (const QString& heading : headings)
        if (!heading.trimmed().isEmpty() && !ShowsWhole(pages[0], heading))
            cut << heading;
    EXPECT_TRUE(cut.isEmpty()) << report << ": headings not whole: " << cut.join(" | ").toStdString() << "\n"
                               << pages[0].lines().join(QLatin1Char('\n')).toStdString();
    QString text;
    for (const PdfPage& page : pages)
        text += WithoutLigatures(page.lines().join(QLatin1Char('\n'))) + QLatin1Char('\n');
    QStringList missing;
    for (const QString& value : values) {
        if (value.trimmed().isEmpty() || text.contains(value.simplified()))
            continue;
        if (std::none_of(pages.begin(), pages.end(), [&](const PdfPage& page) { return ShowsWhole(page, value); }))
            missing << value;
    }
    EXPECT_TRUE(missing.isEmpty()) << report << ": values not whole: " << missing.join(" | ").toStdString() << "\n"
                                   << text.toStdString();
}

} // namespace printtest
