// The exit codes a run can end with are told the same three ways: the program's own constants,
// the text `sonavel --help` prints, and the README's table; each code has its printed reason.

#include "app/main/ProgramStart.h"
#include "app/main/frmMain.h"
#include "tests/support/BuildPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

namespace {

QString sourceText(const QString& relative)
{
    QFile file(testsupport::SourceDir() + QLatin1Char('/') + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::set<int> numbers(const QString& text, const QRegularExpression& pattern)
{
    std::set<int> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(1).toInt());
    return found;
}

std::string listed(const std::set<int>& codes)
{
    std::string text;
    for (const int code : codes)
        text += (text.empty() ? "" : " ") + std::to_string(code);
    return text;
}

TEST(ExitCodes, TheConstantsTheHelpAndTheReadmeNameTheSameCodes)
{
    // The constants of the program's endings, as declared.
    const QString header = sourceText(QStringLiteral("app/main/frmMain.h"));
    const qsizetype start = header.indexOf(QStringLiteral("enum StartupResult"));
    ASSERT_GE(start, 0) << "the endings' constants are not where the test reads them";
    const QString constants = header.mid(start, header.indexOf(QStringLiteral("};"), start) - start);
    const std::set<int> declared = numbers(constants, QRegularExpression(QStringLiteral(R"(\bexit\w+ = (\d+),)")));
    ASSERT_FALSE(declared.empty());

    // The help's list: a code at the start of its line, after the heading of the list.
    const QString help = MainWindow::CommandLineHelp();
    const qsizetype list = help.indexOf(QStringLiteral("Exit codes of a run"));
    ASSERT_GE(list, 0);
    const std::set<int> helped = numbers(
        help.mid(list), QRegularExpression(QStringLiteral(R"(^ {1,3}(\d+)  \S)"), QRegularExpression::MultilineOption));

    // The README's table under its heading, up to the next heading.
    const QString readme = sourceText(QStringLiteral("README.md"));
    const qsizetype table = readme.indexOf(QStringLiteral("### Exit codes of a headless run"));
    ASSERT_GE(table, 0) << "the README's table of exit codes is gone";
    const qsizetype next = readme.indexOf(QStringLiteral("\n#"), table + 4);
    const std::set<int> documented =
        numbers(readme.mid(table, next < 0 ? -1 : next - table),
                QRegularExpression(QStringLiteral(R"(^\| (\d+) \|)"), QRegularExpression::MultilineOption));

    EXPECT_EQ(listed(helped), listed(declared)) << "the help's exit codes";
    EXPECT_EQ(listed(documented), listed(declared)) << "the README's exit codes";
    for (const int code : declared) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(MainWindow::StartupResultText(code).startsWith(QStringLiteral("ended with code")))
            << "no reason of its own is printed for the code";
    }
}

} // namespace
