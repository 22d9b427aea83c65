#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/RtfReader.h"
#include "tests/platform/rtf/PrintText.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// What a character looks like, with the document's default font filled in.
struct Look {
    QString family;
    double points = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    int vertical = 0;
    int colour = -1, background = -1; // RGB; -1 for none
    Qt::Alignment alignment;

    auto key() const
    {
        return std::tie(family, points, bold, italic, underline, strike, vertical, colour, background, alignment);
    }
    bool operator==(const Look& other) const { return key() == other.key(); }
};

void PrintTo(const Look& look, std::ostream* out)
{
    *out << look.family.toStdString() << ' ' << look.points << (look.bold ? " bold" : "")
         << (look.italic ? " italic" : "") << (look.underline ? " underline" : "") << (look.strike ? " strike" : "")
         << " v" << look.vertical << " c" << look.colour << " bg" << look.background << " a" << int(look.alignment);
}

struct Character {
    QChar c;
    Look look;
    bool operator==(const Character& other) const { return c == other.c && look == other.look; }
};

void PrintTo(const Character& character, std::ostream* out)
{
    *out << "U+" << std::hex << int(character.c.unicode()) << std::dec << " ";
    PrintTo(character.look, out);
}

std::vector<Character> Characters(const QTextDocument& document)
{
    const QFont font = document.defaultFont();
    std::vector<Character> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            Look look;
            const QStringList families = f.fontFamilies().toStringList();
            look.family = families.isEmpty() ? font.family() : families.first();
            look.points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : font.pointSizeF();
            look.bold = f.fontWeight() >= QFont::DemiBold;
            look.italic = f.fontItalic();
            look.underline = f.fontUnderline();
            look.strike = f.fontStrikeOut();
            look.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                            : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                                       : 0;
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                look.colour = int(f.foreground().color().rgb() & 0xFFFFFF);
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                look.background = int(f.background().color().rgb() & 0xFFFFFF);
            look.alignment = alignment;
            const QString text = it.fragment().text();
            for (const QChar c : text)
                out.push_back({c, look});
        }
        out.push_back({QChar(QChar::ParagraphSeparator), Look{}});
    }
    return out;
}

std::unique_ptr<QTextDocument> NewDocument()
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    return document;
}

// A document with every kind of run and paragraph the writer keeps.
std::unique_ptr<QTextDocument> RichDocument()
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    auto format = [] { return QTextCharFormat(); };

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    QTextCharFormat title = format();
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    title.setFontFamilies({QStringLiteral("Liberation Serif")});
    cursor.insertText(QStringLiteral("Breakfast {notes}"), title);

    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("plain, "));
    QTextCharFormat italic = format();
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral(" italic starting with a blank"), italic);
    QTextCharFormat under = format();
    under.setFontUnderline(true);
    under.setForeground(QColor(10, 20, 200));
    cursor.insertText(QStringLiteral("12 digits after a word"), under);
    QTextCharFormat struck = format();
    struck.setFontStrikeOut(true);
    struck.setBackground(QColor(255, 255, 0));
    cursor.insertText(QStringLiteral("struck"), struck);
    QTextCharFormat super = format();
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText(QStringLiteral("2"), super);
    QTextCharFormat sub = format();
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText(QStringLiteral("x"), sub);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText(
        QString::fromUtf16(u"caf\u00E9 \u20AC \u201Cq\u201D \\ back\tslash \u00A0nbsp soft\u00ADhy non\u2011break"));
    cursor.insertText(QString(QChar(QChar::LineSeparator)));
    QTextCharFormat red = format();
    red.setForeground(QColor(200, 0, 0));
    red.setFontPointSize(11.5);
    cursor.insertText(QString::fromUtf16(u"\u0416\u0443\u0440\u043D\u0430\u043B \u03B1\u03B2 \u65E5\u672C \U0001F3B5"),
                      red);

    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justified);
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("last, after an empty paragraph"));
    return document;
}

TEST(RtfWriter, RoundTripKeepsTextRunsAndParagraphs)
{
    const auto original = RichDocument();
    const QString rtf = rtf::DocumentToRtf(*original);

    const auto back = NewDocument();
    const rtf::ReadResult read = rtf::RtfToDocument(rtf, *back);
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    EXPECT_EQ(rtf::DocumentPlainText(*back), rtf::DocumentPlainText(*original));
    EXPECT_EQ(back->blockCount(), original->blockCount());
    const std::vector<Character> want = Characters(*original);
    const std::vector<Character> got = Characters(*back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "character " << i;

    // Written again, the same rich text comes out.
    EXPECT_EQ(rtf::DocumentToRtf(*back), rtf);
}

TEST(RtfWriter, WritesSevenBitText)
{
    const QString rtf = rtf::DocumentToRtf(*RichDocument());
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << rtf.toStdString();
    EXPECT_TRUE(rtf.startsWith(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("caf\\'e9 \\'80 \\'93q\\'94")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u1046?")));            // outside the code page
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u-10180?\\u-8267?"))); // a surrogate pair
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("last, after an empty paragraph\\par\r\n}\r\n")));
}

TEST(RtfWriter, EmptyDocument)
{
    const auto empty = NewDocument();
    const QString rtf = rtf::DocumentToRtf(*empty);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\f0\\fs18\\par")));
    const rtf::PlainTextResult plain = rtf::RtfToPlainText(rtf);
    EXPECT_TRUE(plain.result.ok());
    EXPECT_EQ(plain.text, QString());
    const auto back = NewDocument();
    ASSERT_TRUE(rtf::RtfToDocument(rtf, *back).ok());
    EXPECT_EQ(back->blockCount(), 1);
    EXPECT_TRUE(back->isEmpty());
}

TEST(RtfWriter, PlainTextThroughADocument)
{
    // A plain-text note stored as rich text keeps its text.
    const QString text = QStringLiteral("Line one\r\n\r\n{x} \\y\r\nlast");
    const auto document = NewDocument();
    rtf::SetDocumentPlainText(*document, text);
    EXPECT_EQ(rtf::RtfToPlainText(rtf::DocumentToRtf(*document)).text, text);
}

TEST(RtfWriter, Fragment)
{
    const auto document = RichDocument();
    QTextCursor cursor(document.get());
    cursor.setPosition(0);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    const QString rtf = rtf::FragmentToRtf(cursor.selection(), *document);
    EXPECT_EQ(rtf::RtfToPlainText(rtf).text, QStringLiteral("Breakfast"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Liberation Serif")));
}

} // namespace
