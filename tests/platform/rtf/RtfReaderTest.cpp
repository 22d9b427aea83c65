#include "platform/rtf/RtfReader.h"

#include "tests/platform/rtf/PrintText.h"
#include "tests/support/BuildPaths.h"
#include <QColor>
#include <QFile>
#include <QFont>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using rtf::ReadStatus;

namespace {

QString Sample(const char* name)
{
    QFile file(testsupport::RtfSamples() + QStringLiteral("/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()); // one character per byte, as the reader takes it
}

struct PlainCase {
    const char* name;
    const char* rtf; // Latin-1 bytes
    const char16_t* text;
    ReadStatus status;
};

const PlainCase kPlainCases[] = {
    {"simple", "{\\rtf1 Hello}", u"Hello", ReadStatus::Ok},
    {"last paragraph mark adds no line", "{\\rtf1 Hello\\par }", u"Hello", ReadStatus::Ok},
    {"paragraphs", "{\\rtf1 One\\par Two\\par}", u"One\r\nTwo", ReadStatus::Ok},
    {"empty paragraph kept", "{\\rtf1 One\\par\\par}", u"One\r\n", ReadStatus::Ok},
    {"empty document", "{\\rtf1\\ansi }", u"", ReadStatus::Ok},
    {"only a paragraph mark", "{\\rtf1 \\par}", u"", ReadStatus::Ok},
    {"line break", "{\\rtf1 a\\line b}", u"a\r\nb", ReadStatus::Ok},
    {"tab", "{\\rtf1 a\\tab b}", u"a\tb", ReadStatus::Ok},
    {"raw line ends are not text", "{\\rtf1 a\r\nb\rc\nd}", u"abcd", ReadStatus::Ok},
    {"escaped line end is a paragraph", "{\\rtf1 a\\\r\nb}", u"a\r\nb", ReadStatus::Ok},
    {"delimiting space is eaten, the next one kept", "{\\rtf1 \\b  bold\\b0  x}", u" bold x", ReadStatus::Ok},
    {"word ends at a digit run", "{\\rtf1 \\fs24x}", u"x", ReadStatus::Ok},
    {"negative parameter", "{\\rtf1 \\li-720 x}", u"x", ReadStatus::Ok},
    {"huge parameter", "{\\rtf1 \\fs99999999999999999 x}", u"x", ReadStatus::Ok},
    {"long unknown word", "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop x}", u"x", ReadStatus::Ok},
    {"control symbols", "{\\rtf1 \\\\ \\{ \\} a\\~b\\-c\\_d}", u"\\ { } a\u00A0b\u00ADc\u2011d", ReadStatus::Ok},
    {"special characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
     u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D", ReadStatus::Ok},
    {"hex escape in Windows-1252", "{\\rtf1\\ansi caf\\'e9 \\'80 \\'93q\\'94}", u"caf\u00E9 \u20AC \u201Cq\u201D",
     ReadStatus::Ok},
    {"upper-case hex", "{\\rtf1 \\'C9}", u"\u00C9", ReadStatus::Ok},
    {"raw 8-bit character", "{\\rtf1 caf\xe9}", u"caf\u00E9", ReadStatus::Ok},
    {"bad hex escape is dropped", "{\\rtf1 a\\'zzb}", u"azzb", ReadStatus::Ok},
    {"document code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}", u"\u041F\u0440", ReadStatus::Ok},
    {"raw byte in the document code page", "{\\rtf1\\ansi\\ansicpg1253 \xe1}", u"\u03B1", ReadStatus::Ok},
    {"font character set", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}}\\f1 \\'b9\\f0 \\'b9}",
     u"\u0105\u00B9", ReadStatus::Ok},
    {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}", u"\u3042\u3044", ReadStatus::Ok},
    {"unicode with one fallback", "{\\rtf1 \\u8364?x}", u"\u20ACx", ReadStatus::Ok},
    {"unicode with a hex fallback", "{\\rtf1 \\u8364\\'80x}", u"\u20ACx", ReadStatus::Ok},
    {"unicode skip count", "{\\rtf1 \\uc2\\u8364??x}", u"\u20ACx", ReadStatus::Ok},
    {"unicode with no fallback", "{\\rtf1 \\uc0\\u8364 x}", u"\u20ACx", ReadStatus::Ok},
    {"skip count is per group", "{\\rtf1 {\\uc0 \\u945 a}\\u946 bc}", u"\u03B1a\u03B2c", ReadStatus::Ok},
    {"skip stops at a brace", "{\\rtf1 {\\uc3\\u945 a}b}", u"\u03B1b", ReadStatus::Ok},
    {"negative unicode", "{\\rtf1 \\u-3913 ?}", u"\uF0B7", ReadStatus::Ok},
    {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600", ReadStatus::Ok},
    {"font table", "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times{\\*\\falt T};}}x}", u"x", ReadStatus::Ok},
    {"font table without groups", "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times;}x}", u"x", ReadStatus::Ok},
    {"colour table", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}x}", u"x", ReadStatus::Ok},
    {"style sheet and information", "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}", u"x",
     ReadStatus::Ok},
    {"optional destinations", "{\\rtf1 a{\\*\\generator Word;}{\\*\\unknownword text}b}", u"ab", ReadStatus::Ok},
    {"unknown plain group shows", "{\\rtf1 a{\\unknownword text}b}", u"atextb", ReadStatus::Ok},
    {"header, footer, footnote", "{\\rtf1 a{\\header H}{\\footer F}{\\footnote N}b}", u"ab", ReadStatus::Ok},
    {"picture", "{\\rtf1 a{\\pict\\pngblip 89504e47{}0d0a}b}", u"ab", ReadStatus::Ok},
    {"binary data", "{\\rtf1 a{\\pict\\bin4 }{\\}}b}", u"ab", ReadStatus::Ok},
    {"field shows its result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt site}}.}", u"site.",
     ReadStatus::Ok},
    {"field instruction without star", "{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 1}}}", u"1", ReadStatus::Ok},
    {"object shows its result", "{\\rtf1 {\\object\\objemb{\\*\\objdata 0102}{\\result shown}}}", u"shown",
     ReadStatus::Ok},
    {"list text is not text", "{\\rtf1 {\\pntext \\'b7\\tab}item}", u"item", ReadStatus::Ok},
    {"table cells", "{\\rtf1 \\trowd a\\cell b\\cell\\row c}", u"a\tb\t\r\nc", ReadStatus::Ok},
    {"control characters are not text",
     "{\\rtf1 a\x01\x02"
     "b}",
     u"ab", ReadStatus::Ok},
    {"escaped control characters are not text", "{\\rtf1 a\\'00\\'0d\\u0 \\u10 b}", u"ab", ReadStatus::Ok},
    {"after the closing brace", "{\\rtf1 a}b{c", u"a", ReadStatus::Ok},
    {"leading blanks", "\r\n  {\\rtf1 a}", u"a", ReadStatus::Ok},
    {"not rich text", "Just a note\r\nline two", u"Just a note\r\nline two", ReadStatus::NotRtf},
    {"empty text", "", u"", ReadStatus::NotRtf},
    {"almost rich text", "{\\rt x}", u"{\\rt x}", ReadStatus::NotRtf},
    {"cut in a group", "{\\rtf1 Hello {\\b bold", u"Hello bold", ReadStatus::CutShort},
    {"cut in a control word", "{\\rtf1 Hello\\pa", u"Hello", ReadStatus::CutShort},
    {"cut in a parameter", "{\\rtf1 Hello\\u83", u"Hello", ReadStatus::CutShort},
    {"cut after a backslash", "{\\rtf1 Hello\\", u"Hello", ReadStatus::CutShort},
    {"cut in a hex escape", "{\\rtf1 caf\\'e", u"caf", ReadStatus::CutShort},
    {"cut after the escape mark", "{\\rtf1 caf\\'", u"caf", ReadStatus::CutShort},
    {"cut in binary data", "{\\rtf1 a{\\pict\\bin100 xy", u"a", ReadStatus::CutShort},
    {"cut in a destination", "{\\rtf1 a{\\*\\foo bar", u"a", ReadStatus::CutShort},
    {"cut after a paragraph", "{\\rtf1 a\\par b\\par ", u"a\r\nb", ReadStatus::CutShort},
    {"only the opening", "{\\rtf", u"", ReadStatus::CutShort},
};

void PrintTo(const PlainCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<PlainCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class PlainTextCases : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextCases, GiveTheVisibleText)
{
    const PlainCase& c = GetParam();
    const rtf::PlainTextResult out = rtf::RtfToPlainText(QString::fromLatin1(c.rtf));
    EXPECT_EQ(out.text, QString::fromUtf16(c.text)) << c.name;
    EXPECT_EQ(out.result.status, c.status) << c.name << ": " << out.result.message.toStdString();
    EXPECT_EQ(out.result.message.isEmpty(), c.status == ReadStatus::Ok) << c.name;

    // The document gets the same text.
    QTextDocument document;
    const rtf::ReadResult read = rtf::RtfToDocument(QString::fromLatin1(c.rtf), document);
    EXPECT_EQ(read.status, c.status) << c.name;
    EXPECT_EQ(rtf::DocumentPlainText(document), QString::fromUtf16(c.text)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Reader, PlainTextCases, ::testing::ValuesIn(kPlainCases), CaseName);

TEST(RtfReader, BytesAreReadInWindows1252)
{
    const QByteArray bytes("{\\rtf1 caf\xe9 \x80}");
    EXPECT_EQ(rtf::RtfToPlainText(bytes).text, QString::fromUtf16(u"caf\u00E9 \u20AC"));
    EXPECT_TRUE(rtf::LooksLikeRtf(QByteArray(" \r\n{\\rtf1}")));
    EXPECT_FALSE(rtf::LooksLikeRtf(QByteArray("rtf")));
}

TEST(RtfReader, TextOutsideWindows1252PassesThrough)
{
    // A rich text that was handed over as Unicode text rather than bytes keeps its characters.
    EXPECT_EQ(rtf::RtfToPlainText(QString::fromUtf16(u"{\\rtf1 \u0416\u20AC}")).text,
              QString::fromUtf16(u"\u0416\u20AC"));
}

TEST(RtfReader, ReportsWhereItWasCut)
{
    const QString text = QStringLiteral("{\\rtf1 abc\\'4");
    const rtf::PlainTextResult out = rtf::RtfToPlainText(text);
    EXPECT_EQ(out.result.status, ReadStatus::CutShort);
    EXPECT_EQ(out.result.offset, 10);
    EXPECT_FALSE(out.result.message.isEmpty());
}

TEST(RtfReader, DeepNestingStopsAtTheBound)
{
    for (const int depth : {rtf::kMaxGroupDepth - 1, rtf::kMaxGroupDepth, 200000}) {
        const QString rtf = QStringLiteral("{\\rtf1 a") + QString(depth, u'{') + u'x' + QString(depth, u'}') + u'}';
        const rtf::PlainTextResult out = rtf::RtfToPlainText(rtf);
        if (depth < rtf::kMaxGroupDepth) {
            EXPECT_EQ(out.result.status, ReadStatus::Ok);
            EXPECT_EQ(out.text, QStringLiteral("ax"));
        } else {
            EXPECT_EQ(out.result.status, ReadStatus::TooDeep) << depth;
            EXPECT_EQ(out.text, QStringLiteral("a")) << depth;
        }
        QTextDocument document;
        EXPECT_EQ(rtf::RtfToDocument(rtf, document).status, out.result.status);
    }
}

// The runs of a document, as (text, format) pairs.
struct TextRun {
    QString text;
    QTextCharFormat format;
};

std::vector<TextRun> Runs(const QTextDocument& document)
{
    std::vector<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    }
    return runs;
}

TEST(RtfReader, ReadsRunsAndParagraphs)
{
    const QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                       "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                       "\\pard\\qc\\fs32 Title\\par"
                       "\\pard\\fs20 plain {\\b bold} {\\i italic} {\\ul under}{\\ulnone  no} {\\strike gone} "
                       "{\\f0 roman} {\\cf1 red} {\\highlight2 marked} x{\\super 2}y{\\sub 3}\\plain  reset\\par}");
    QTextDocument document;
    ASSERT_TRUE(rtf::RtfToDocument(rtf, document).ok());
    ASSERT_EQ(document.blockCount(), 2);
    EXPECT_EQ(document.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(document.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    std::map<QString, QTextCharFormat> byText;
    for (const TextRun& run : Runs(document))
        byText[run.text.trimmed()] = run.format;

    EXPECT_EQ(byText["Title"].fontPointSize(), 16.0);
    EXPECT_EQ(byText["Title"].fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(byText["bold"].fontWeight(), QFont::Bold);
    EXPECT_EQ(byText["bold"].fontPointSize(), 10.0);
    EXPECT_TRUE(byText["italic"].fontItalic());
    EXPECT_TRUE(byText["under"].fontUnderline());
    EXPECT_FALSE(byText["no"].fontUnderline());
    EXPECT_TRUE(byText["gone"].fontStrikeOut());
    EXPECT_EQ(byText["roman"].fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(byText["red"].foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(byText["marked"].background().color(), QColor(0, 0, 255));
    EXPECT_FALSE(byText["plain"].hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(byText["2"].verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(byText["3"].verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(byText["reset"].fontWeight(), QFont::Normal);
    EXPECT_EQ(byText["reset"].fontPointSize(), 12.0);                               // \plain: the default size
    EXPECT_EQ(byText["reset"].fontFamilies().toStringList(), QStringList{"Arial"}); // and the default font
}

TEST(RtfReader, InsertsAtTheCursor)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("before after"));
    QTextCursor cursor(&document);
    cursor.setPosition(7);
    ASSERT_TRUE(rtf::InsertRtf(QStringLiteral("{\\rtf1 {\\b new}\\par line }"), cursor).ok());
    EXPECT_EQ(rtf::DocumentPlainText(document), QStringLiteral("before new\r\nline after"));
}

TEST(RtfReader, SamplesGiveTheSameTextBothWays)
{
    for (const char* name : {"notes.rtf", "wordpad.rtf", "word.rtf", "cyrillic.rtf"}) {
        const QString rtf = Sample(name);
        ASSERT_FALSE(rtf.isEmpty()) << name;
        const rtf::PlainTextResult plain = rtf::RtfToPlainText(rtf);
        EXPECT_TRUE(plain.result.ok()) << name << ": " << plain.result.message.toStdString();
        QTextDocument document;
        EXPECT_TRUE(rtf::RtfToDocument(rtf, document).ok()) << name;
        EXPECT_EQ(rtf::DocumentPlainText(document), plain.text) << name;
    }
}

TEST(RtfReader, WordSampleKeepsOnlyTheBody)
{
    const QString text = rtf::RtfToPlainText(Sample("word.rtf")).text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Presenting the breakfast show\r\nThe show starts at six.")));
    EXPECT_TRUE(text.contains(QStringLiteral("web site is radio.example.")));
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"Prices: \u00A3 3, \u20AC 4, 5\u00B0C")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Backslash \\ and braces { } survive.")));
    for (const char* hidden : {"Header text", "Page footer", "HYPERLINK", "Station handbook", "Normal", "Times",
                               "Heading 1 Char", "504b03", "00d0c9"})
        EXPECT_FALSE(text.contains(QLatin1StringView(hidden))) << hidden;
}

// Every cut of real samples, and damaged copies of them, read without a fault; every cut reads as cut
// short and gives a beginning of the full text.
TEST(RtfReader, HostileInput)
{
    for (const char* name : {"word.rtf", "wordpad.rtf", "cyrillic.rtf"}) {
        const QString rtf = Sample(name);
        const QString full = rtf::RtfToPlainText(rtf).text;
        const qsizetype close = rtf.lastIndexOf(u'}');
        for (qsizetype length = 0; length < close; ++length) {
            const QString cut = rtf.left(length);
            const rtf::PlainTextResult out = rtf::RtfToPlainText(cut);
            if (length >= 5) {
                ASSERT_EQ(out.result.status, ReadStatus::CutShort) << name << " at " << length;
                // The text read so far begins the full text (a paragraph mark at the cut may not show yet,
                // and a double-byte character may be cut in half).
                ASSERT_TRUE(full.startsWith(out.text.left(std::max<qsizetype>(out.text.size() - 1, 0))))
                    << name << " at " << length;
            }
        }
        // Cuts into a document: fewer of them (a document is slower to fill).
        for (qsizetype length = 0; length < rtf.size(); length += 7) {
            QTextDocument document;
            rtf::RtfToDocument(rtf.left(length), document);
        }
    }

    QRandomGenerator random(12345);
    const QString base = Sample("word.rtf");
    const char16_t noise[] = u"{}\\'*;0123456789abcfu- \r\n\x80\xff";
    for (int round = 0; round < 300; ++round) {
        QString damaged = base;
        const int changes = 1 + int(random.bounded(40));
        for (int i = 0; i < changes; ++i) {
            const qsizetype at = random.bounded(int(damaged.size()));
            damaged[at] = QChar(noise[random.bounded(int(std::size(noise) - 1))]);
        }
        const rtf::PlainTextResult out = rtf::RtfToPlainText(damaged);
        QTextDocument document;
        const rtf::ReadResult read = rtf::RtfToDocument(damaged, document);
        EXPECT_EQ(read.status, out.result.status);
        if (read.status != ReadStatus::NotRtf) { // a document makes plain text's line ends CR LF
            EXPECT_EQ(rtf::DocumentPlainText(document), out.text);
        }
    }
}

} // namespace
