#include "tests/platform/rtf/Unrtf.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace rtftest {

namespace {

// unrtf's tags file format: a tag name on a line, its text on the following lines, each after a tab.
const char kTags[] = "comment_begin\n\t<!--\ncomment_end\n\t-->\n"
                     "body_begin\n\t<<BODY>>\n"
                     "paragraph_begin\nparagraph_end\n\t\n\t\n"
                     "line_break\n\t\n\t\n"
                     "page_break\n\t\n\t\n"
                     "forced_space\n\t \n"
                     "table_begin\n\t\n\t\ntable_end\n\t\n\t\n"
                     "table_row_begin\ntable_row_end\n\t\n\t\n"
                     "table_cell_begin\n\t\t\ntable_cell_end\n"
                     "fontsize10_begin\n\t\nfontsize_begin\n\t\nfontsize_end\n\t\n"
                     "unisymbol_print\n\t&#%;\n"
                     "chars.right_quote\n\t&#8217;\n"
                     "chars.left_quote\n\t&#8216;\n"
                     "chars.right_dbl_quote\n\t&#8221;\n"
                     "chars.left_dbl_quote\n\t&#8220;\n"
                     "chars.endash\n\t&#8211;\n"
                     "chars.emdash\n\t&#8212;\n"
                     "chars.bullet\n\t&#8226;\n"
                     "chars.nonbreaking_space\n\t&#160;\n";

} // namespace

std::optional<QString> UnrtfText(const QString& path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (program.isEmpty())
        return std::nullopt;
    const QString folder = testsupport::TestPath(QStringLiteral("unrtf-tags"));
    QDir().mkpath(folder);
    QFile tags(folder + QStringLiteral("/plain.conf"));
    if (!tags.open(QIODevice::WriteOnly) || tags.write(kTags) < 0)
        return std::nullopt;
    tags.close();

    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, {QStringLiteral("--nopict"), QStringLiteral("-P"), folder, QStringLiteral("-t"),
                            QStringLiteral("plain"), path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QString(QStringLiteral("<unrtf failed>"));
    QString out = QString::fromUtf8(process.readAllStandardOutput());

    const qsizetype body = out.indexOf(QStringLiteral("<<BODY>>"));
    if (body >= 0)
        out = out.mid(body + 8);
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    out.remove(comment);
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    QString decoded;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(out); it.hasNext();) {
        const auto match = it.next();
        decoded.append(QStringView(out).mid(from, match.capturedStart() - from));
        const char32_t code = match.captured(1).toUInt();
        decoded.append(QString::fromUcs4(&code, 1));
        from = match.capturedEnd();
    }
    decoded.append(QStringView(out).mid(from));
    return decoded;
}

std::optional<QString> UnrtfPlainText(const QString& path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setWorkingDirectory(testsupport::TestFolder());
    process.start(program, {QStringLiteral("--nopict"), QStringLiteral("--text"), path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QString(QStringLiteral("<unrtf failed>"));
    const QString out = QString::fromLatin1(process.readAllStandardOutput());
    // What unrtf puts before the body: "### ..." comment lines, a blank line and a line of dashes.
    const qsizetype marker = out.indexOf(QStringLiteral("-----------------\n"));
    return marker >= 0 ? out.mid(marker + 18) : out;
}

QString Normalised(const QString& text)
{
    QString out;
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar::Nbsp) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out.append(u' ');
        blank = false;
        out.append(c);
    }
    return out;
}

} // namespace rtftest
