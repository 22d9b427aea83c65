#include "platform/rtf/RichTextBox.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"
#include "tests/platform/rtf/PrintText.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString SamplePath(const char* name)
{
    return testsupport::RtfSamples() + QStringLiteral("/") + QLatin1StringView(name);
}

TEST(RichTextBox, GivenRichTextComesBackUnchanged)
{
    const char* const texts[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard\\f0\\fs20 Hello\\par\r\n}\r\n",
        "{\\rtf1   odd   spacing \\B0\\UNKNOWN42 {\\*\\x y}\\'E9}",
        "{\\rtf1 cut short {\\b",
        "  {\\rtf1 leading blanks}trailing junk\x01",
    };
    rtf::RichTextBox box;
    for (const char* text : texts) {
        const QString rtf = QString::fromLatin1(text);
        box.SetTextRTF(rtf);
        EXPECT_TRUE(box.HoldsGivenRtf()) << text;
        EXPECT_EQ(box.TextRTF(), rtf) << text;
    }
    EXPECT_EQ(box.LastReadResult().status, rtf::ReadStatus::Ok);
    box.SetTextRTF(QStringLiteral("{\\rtf1 cut short {\\b bold"));
    EXPECT_EQ(box.LastReadResult().status, rtf::ReadStatus::CutShort);
    EXPECT_EQ(box.Text(), QStringLiteral("cut short bold"));
}

TEST(RichTextBox, LoadedFilesAreSavedByteForByte)
{
    // Real samples, and one with every byte value in a group the reader skips.
    QByteArray everyByte("{\\rtf1 text{\\*\\private ");
    for (int b = 0; b < 256; ++b) {
        if (b != '{' && b != '}' && b != '\\')
            everyByte.append(char(b));
    }
    everyByte.append("} more}\r\n");
    const QString everyBytePath = testsupport::TestPath(QStringLiteral("every-byte.rtf"));
    WriteBytes(everyBytePath, everyByte);

    for (const QString& path : {SamplePath("notes.rtf"), SamplePath("wordpad.rtf"), SamplePath("word.rtf"),
                                SamplePath("cyrillic.rtf"), everyBytePath}) {
        rtf::RichTextBox box;
        box.LoadFile(path, rtf::rtfRTF);
        EXPECT_TRUE(box.LastReadResult().ok()) << path.toStdString();
        EXPECT_FALSE(box.Text().isEmpty()) << path.toStdString();
        const QString saved = testsupport::TestPath(QStringLiteral("saved.rtf"));
        box.SaveFile(saved, rtf::rtfRTF);
        EXPECT_EQ(ReadBytes(saved), ReadBytes(path)) << path.toStdString();
    }
}

TEST(RichTextBox, AnEditWritesRichTextFromTheContent)
{
    const QString given = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b world}\\par}");
    rtf::RichTextBox box;
    box.SetTextRTF(given);
    box.SetSelStart(0);
    box.SetSelText(QStringLiteral("Well, "));
    EXPECT_FALSE(box.HoldsGivenRtf());
    const QString written = box.TextRTF();
    EXPECT_NE(written, given);
    EXPECT_EQ(rtf::RtfToPlainText(written).text, QStringLiteral("Well, Hello world"));
    EXPECT_TRUE(written.contains(QStringLiteral("\\b world")));
    EXPECT_EQ(box.SelStart(), 6); // the caret after the inserted text

    // Typing counts as an edit too.
    box.SetTextRTF(given);
    box.SetSelStart(5);
    QTest::keyClicks(&box, QStringLiteral("!"));
    EXPECT_FALSE(box.HoldsGivenRtf());
    EXPECT_EQ(box.Text(), QStringLiteral("Hello! world"));
    EXPECT_EQ(rtf::RtfToPlainText(box.TextRTF()).text, QStringLiteral("Hello! world"));
}

TEST(RichTextBox, FormattingIsAnEdit)
{
    rtf::RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 Jazz songs can only follow\\par}"));
    box.SetSelStart(0);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelBold(), false);
    box.SetSelBold(true);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_FALSE(box.HoldsGivenRtf());
    EXPECT_EQ(box.Text(), QStringLiteral("Jazz songs can only follow"));
    EXPECT_TRUE(box.TextRTF().contains(QStringLiteral("\\b Jazz\\b0  songs")));

    box.SetSelLength(10); // "Jazz songs": bold and not bold
    EXPECT_EQ(box.SelBold(), std::nullopt);
    box.SetSelItalic(true);
    box.SetSelUnderline(true);
    box.SetSelStrikeThru(true);
    box.SetSelFontName(QStringLiteral("Liberation Mono"));
    box.SetSelFontSize(14);
    box.SetSelColor(QColor(0, 128, 0));
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelStrikeThru(), true);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(box.SelFontSize(), 14.0);
    EXPECT_EQ(box.SelColor(), QColor(0, 128, 0));
    EXPECT_EQ(ErrorOf([&] { box.SetSelFontSize(0); }), vbrt::errInvalidPropertyValue);

    // The formatting survives the way through rich text.
    rtf::RichTextBox copy;
    copy.SetTextRTF(box.TextRTF());
    copy.SetSelStart(5);
    copy.SetSelLength(5);
    EXPECT_EQ(copy.SelText(), QStringLiteral("songs"));
    EXPECT_EQ(copy.SelItalic(), true);
    EXPECT_EQ(copy.SelBold(), false);
    EXPECT_EQ(copy.SelFontName(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(copy.SelFontSize(), 14.0);
    EXPECT_EQ(copy.SelColor(), QColor(0, 128, 0));
}

TEST(RichTextBox, PlainTextIsKeptAsGiven)
{
    rtf::RichTextBox box;
    box.SetText(QStringLiteral("one\ntwo\r\n"));
    EXPECT_EQ(box.Text(), QStringLiteral("one\ntwo\r\n"));
    EXPECT_EQ(rtf::RtfToPlainText(box.TextRTF()).text, QStringLiteral("one\r\ntwo\r\n"));

    // Text that is not rich text, given as rich text, is taken as plain text.
    box.SetTextRTF(QStringLiteral("Play loud"));
    EXPECT_EQ(box.LastReadResult().status, rtf::ReadStatus::NotRtf);
    EXPECT_EQ(box.Text(), QStringLiteral("Play loud"));
    EXPECT_TRUE(rtf::LooksLikeRtf(box.TextRTF()));
    EXPECT_EQ(rtf::RtfToPlainText(box.TextRTF()).text, QStringLiteral("Play loud"));

    // An empty box gives the rich text of an empty document.
    box.SetTextRTF(QString());
    EXPECT_EQ(box.Text(), QString());
    const rtf::PlainTextResult empty = rtf::RtfToPlainText(box.TextRTF());
    EXPECT_TRUE(empty.result.ok());
    EXPECT_EQ(empty.text, QString());
}

TEST(RichTextBox, SelectionCountsLineEndsAsTwoCharacters)
{
    rtf::RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 ab\\par cd\\line ef}"));
    ASSERT_EQ(box.Text(), QStringLiteral("ab\r\ncd\r\nef"));
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 0);

    box.SetSelStart(4);
    box.SetSelLength(2);
    EXPECT_EQ(box.SelText(), QStringLiteral("cd"));
    EXPECT_EQ(box.SelStart(), 4);
    box.SetSelStart(2);
    box.SetSelLength(6);
    EXPECT_EQ(box.SelText(), QStringLiteral("\r\ncd\r\n"));
    box.SetSelStart(0);
    box.SetSelLength(1000);
    EXPECT_EQ(box.SelLength(), 10);
    EXPECT_EQ(box.SelText(), box.Text());
    box.SetSelStart(1000);
    EXPECT_EQ(box.SelStart(), 10);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(ErrorOf([&] { box.SetSelStart(-1); }), vbrt::errInvalidPropertyValue);
    EXPECT_EQ(ErrorOf([&] { box.SetSelLength(-1); }), vbrt::errInvalidPropertyValue);
}

TEST(RichTextBox, SelectionAsRichText)
{
    rtf::RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 plain {\\b bold} end}"));
    box.SetSelStart(6);
    box.SetSelLength(4);
    const QString selected = box.SelRTF();
    EXPECT_EQ(rtf::RtfToPlainText(selected).text, QStringLiteral("bold"));
    EXPECT_TRUE(selected.contains(QStringLiteral("\\b bold")));
    box.SetSelRTF(QStringLiteral("{\\rtf1 {\\i new}}"));
    EXPECT_EQ(box.Text(), QStringLiteral("plain new end"));
    box.SetSelStart(6);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelItalic(), true);
}

TEST(RichTextBox, Files)
{
    rtf::RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 kept}"));

    // A file that is not rich text fails as rich text, leaving the box as it was, and loads as plain text.
    const QString plainPath = testsupport::TestPath(QStringLiteral("notes.txt"));
    WriteBytes(plainPath, QByteArray("caf\xe9 notes\r\nline 2"));
    EXPECT_EQ(ErrorOf([&] { box.LoadFile(plainPath, rtf::rtfRTF); }), vbrt::errInvalidFileFormat);
    EXPECT_EQ(box.Text(), QStringLiteral("kept"));
    box.LoadFile(plainPath, rtf::rtfText);
    EXPECT_EQ(box.Text(), QString::fromUtf16(u"caf\u00E9 notes\r\nline 2"));

    EXPECT_EQ(ErrorOf([&] { box.LoadFile(testsupport::TestPath("missing.rtf")); }), vbrt::errFileNotFound);
    EXPECT_EQ(box.Text(), QString::fromUtf16(u"caf\u00E9 notes\r\nline 2"));

    // A rich text file cut short loads what it holds.
    const QString cutPath = testsupport::TestPath(QStringLiteral("cut.rtf"));
    WriteBytes(cutPath, ReadBytes(SamplePath("wordpad.rtf")).left(520));
    box.LoadFile(cutPath);
    EXPECT_EQ(box.LastReadResult().status, rtf::ReadStatus::CutShort);
    EXPECT_TRUE(box.Text().startsWith(QStringLiteral("Station Notes\r\nPresenters should")));

    // Saving: plain text in Windows-1252 with CR LF, or rich text of the edited content.
    box.SetTextRTF(QString::fromUtf16(u"{\\rtf1 caf\\'e9\\par \\u1046?}"));
    box.SetSelStart(0);
    box.SetSelText(QStringLiteral(">"));
    const QString textPath = testsupport::TestPath(QStringLiteral("out.txt"));
    box.SaveFile(textPath, rtf::rtfText);
    EXPECT_EQ(ReadBytes(textPath), QByteArray(">caf\xe9\r\n?"));
    const QString rtfPath = testsupport::TestPath(QStringLiteral("out.rtf"));
    box.SaveFile(rtfPath, rtf::rtfRTF);
    EXPECT_EQ(rtf::RtfToPlainText(ReadBytes(rtfPath)).text, QString::fromUtf16(u">caf\u00E9\r\n\u0416"));
    // Saving replaces the file.
    box.SetText(QStringLiteral("short"));
    box.SaveFile(rtfPath, rtf::rtfRTF);
    EXPECT_EQ(rtf::RtfToPlainText(ReadBytes(rtfPath)).text, QStringLiteral("short"));

    EXPECT_EQ(ErrorOf([&] { box.SaveFile(testsupport::TestPath("no/such/folder/x.rtf")); }), vbrt::errPathNotFound);
}

TEST(RichTextBox, ChangeIsRaised)
{
    rtf::RichTextBox box;
    QSignalSpy changes(&box, &rtf::RichTextBox::Change);
    box.SetTextRTF(QStringLiteral("{\\rtf1 a}"));
    EXPECT_GE(changes.count(), 1);
    changes.clear();
    box.SetSelStart(1);
    EXPECT_EQ(changes.count(), 0);
    box.SetSelText(QStringLiteral("b"));
    EXPECT_GE(changes.count(), 1);
    box.SetTag(QStringLiteral("1"));
    EXPECT_EQ(box.Tag(), QStringLiteral("1"));
}

} // namespace
