// Our plain text of rich-text files against the public unrtf converter's, and unrtf reading what we
// write.

#include "tests/platform/rtf/Unrtf.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TestEnvironment.h"

#include "tests/platform/rtf/PrintText.h"
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const char* const kSamples[] = {"notes.rtf", "wordpad.rtf", "word.rtf", "cyrillic.rtf"};

TEST(Unrtf, SamplesGiveTheSameText)
{
    for (const char* name : kSamples) {
        const QString path = testsupport::RtfSamples() + QStringLiteral("/") + QLatin1StringView(name);
        const std::optional<QString> theirs = rtftest::UnrtfText(path);
        if (!theirs)
            FAIL() << "unrtf did not run (scripts/setup.sh installs it)";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const rtf::PlainTextResult ours = rtf::RtfToPlainText(file.readAll());
        ASSERT_TRUE(ours.result.ok()) << name;
        EXPECT_EQ(rtftest::Normalised(ours.text), rtftest::Normalised(*theirs)) << name;
        EXPECT_GT(ours.text.size(), 20) << name;
    }
}

TEST(Unrtf, PlainTextModeGivesTheSameLines)
{
    // unrtf's own plain-text mode, line by line, on a note of ASCII text.
    const QString path = testsupport::RtfSamples() + QStringLiteral("/notes.rtf");
    const std::optional<QString> theirs = rtftest::UnrtfPlainText(path);
    if (!theirs)
        FAIL() << "unrtf did not run (scripts/setup.sh installs it)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString ours = rtf::RtfToPlainText(file.readAll()).text;
    EXPECT_EQ(QString(ours).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n', *theirs);
}

TEST(Unrtf, ReadsWhatWeWrite)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontFamilies({QStringLiteral("Courier New")});
    cursor.insertText(QStringLiteral("Notes for "));
    cursor.insertText(QStringLiteral("Friday"), bold);
    // unrtf drops what follows a \uN? up to the next blank, so the characters written that way are
    // followed by one here.
    cursor.insertText(QString::fromUtf16(u": caf\u00E9, \u20AC 5, \u041F\u0440\u0438\u0432\u0435\u0442 {braces} \\ "),
                      red);
    cursor.insertBlock();
    cursor.insertText(QString::fromUtf16(u"second\u2028line \u2014 \u201Cquoted\u201D"));
    cursor.insertBlock();
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("after an empty paragraph"));

    const QString path = testsupport::TestPath(QStringLiteral("written.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf::DocumentToRtf(document).toLatin1());
    file.close();

    const std::optional<QString> theirs = rtftest::UnrtfText(path);
    if (!theirs)
        FAIL() << "unrtf did not run (scripts/setup.sh installs it)";
    EXPECT_EQ(rtftest::Normalised(*theirs), rtftest::Normalised(rtf::DocumentPlainText(document)));
}

} // namespace
