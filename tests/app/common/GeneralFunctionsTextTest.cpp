#include "app/common/GeneralFunctionsText.h"

#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"

#include "tests/support/QtPrinters.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>
#include <limits>

using namespace GeneralFunctions;

namespace {

// Expects `call` to raise the numbered error, pending in Err() afterwards.
template <typename Call> void expectRaises(int32_t number, Call call)
{
    vbrt::Err().Clear();
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const vbrt::VbError& error) {
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(vbrt::Err().Number, number);
    }
}

} // namespace

TEST(CharacterClasses, IsValidCharacters)
{
    struct Case {
        QString text;
        int32_t characterClass;
        bool valid;
    };
    const Case cases[] = {
        {"", 1, true},      {"", 2, true},      {"", 3, true},           {"", 4, true},       {"", 5, true},
        {"12 3", 1, false}, {"12 3", 5, true},  {"123", 1, true},        {"Ab9", 2, true},    {"Ab9", 3, false},
        {"Ab", 3, true},    {"Ab 9", 2, false}, {"Ab 9", 4, true},       {"A b", 5, false},   {"a-b", 0, true},
        {"a-b", 6, true},   {"a-b", -1, true},  {"caf\u00e9", 2, false}, {"\u00e9", 0, true}, {"@[`{", 2, false},
        {"/:", 1, false},   {"x1", 1, false}, // the scan reports the first fault even when the last character is good
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " class " + std::to_string(c.characterClass));
        EXPECT_EQ(IsValidCharacters(c.text, c.characterClass), c.valid);
    }
}

TEST(CharacterClasses, FilterCharacters)
{
    EXPECT_EQ(FilterCharacters("a-b", 3, ""), "ab");
    EXPECT_EQ(FilterCharacters("a-b", 3, "_"), "a_b");
    EXPECT_EQ(FilterCharacters("a-b c", 1, "<>"), "<><><><><>");
    EXPECT_EQ(FilterCharacters("12 a\u00e9", 5, "."), "12 ..");
    EXPECT_EQ(FilterCharacters("anything-\u00e9", 9, ""), "anything-\u00e9");
    EXPECT_EQ(FilterCharacters("", 1, "x"), "");
}

TEST(CharacterClasses, FilterKeyAscii)
{
    struct Case {
        int16_t key;
        int32_t characterClass;
        int16_t result;
    };
    const Case cases[] = {
        {46, 1, 46}, {'a', 1, 0}, {'5', 1, '5'}, {' ', 5, ' '}, {' ', 2, 0}, {'Z', 3, 'Z'},
        {'5', 3, 0}, {233, 2, 0}, {233, 0, 233}, {-5, 1, 0},    {-5, 0, -5}, {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " class " + std::to_string(c.characterClass));
        EXPECT_EQ(FilterKeyAscii(c.key, c.characterClass), c.result);
    }
    for (int16_t key : {int16_t(8), int16_t(9), int16_t(13), int16_t(27), int16_t(46)}) {
        for (int32_t characterClass = 0; characterClass <= 6; ++characterClass)
            EXPECT_EQ(FilterKeyAscii(key, characterClass), key) << key << " class " << characterClass;
    }
}

TEST(Padding, QuoteIfSpaces)
{
    struct Case {
        QString text;
        QString result;
        QString variable;
    };
    const Case cases[] = {
        {"  my file  ", "\"my file\"", "my file"},
        {"\"my file\"  ", "\"my file\"", "\"my file\""},
        {"  file  ", "file", "file"},
        {"", "", ""},
        {"   ", "", ""},
        {"\tmy file", "\"\tmy file\"", "\tmy file"}, // only spaces are trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString variable = c.text;
        EXPECT_EQ(QuoteIfSpaces(variable), c.result);
        EXPECT_EQ(variable, c.variable);
    }
}

TEST(Padding, HexPadded)
{
    EXPECT_EQ(HexPadded(255, 4), "00FF");
    EXPECT_EQ(HexPadded(-1, 4), "FFFFFFFF");
    EXPECT_EQ(HexPadded(0x1234ABCD, 2), "1234ABCD");
    EXPECT_EQ(HexPadded(0, 0), "0");
    EXPECT_EQ(HexPadded(10, -3), "A");
    EXPECT_EQ(HexPadded(std::numeric_limits<int32_t>::min(), 10), "0080000000");
    EXPECT_EQ(HexPadded(1, 65535).size(), 65535);
    expectRaises(vbrt::errOutOfMemory, [] { HexPadded(1, std::numeric_limits<int32_t>::max()); });
}

TEST(Padding, PadRightAndLeft)
{
    EXPECT_EQ(PadRight("abc", 5, "."), "abc..");
    EXPECT_EQ(PadRight("abcdef", 4, "."), "abcd");
    EXPECT_EQ(PadRight("abc", 5, "-+"), "abc--");
    EXPECT_EQ(PadRight("abc", 3, ""), "abc");
    EXPECT_EQ(PadRight("abcdef", 0, ""), "");
    EXPECT_EQ(PadRight("", 3, " "), "   ");

    QString number = "7";
    EXPECT_EQ(PadLeftInPlace(number, 3, "0"), "007");
    EXPECT_EQ(number, "007");
    QString longer = "abcdef";
    EXPECT_EQ(PadLeftInPlace(longer, 4, "0"), "abcd");
    EXPECT_EQ(longer, "abcd");

    expectRaises(vbrt::errInvalidProcedureCall, [] { PadRight("ab", 4, ""); });
    expectRaises(vbrt::errInvalidProcedureCall, [] { PadRight("ab", -1, "x"); });
    QString unchanged = "ab";
    expectRaises(vbrt::errInvalidProcedureCall, [&] { PadLeftInPlace(unchanged, 4, ""); });
    EXPECT_EQ(unchanged, "ab");
}

TEST(Trimming, WhitespaceAndNul)
{
    const QString junk = QString(" \t\r\n") + QChar(0) + " ";
    EXPECT_EQ(LTrimWhitespace(junk), "");
    EXPECT_EQ(LTrimWhitespace(junk + "x" + junk), "x" + junk);
    EXPECT_EQ(TrimWhitespace(junk + "x y" + junk, true, true), "x y");
    EXPECT_EQ(TrimWhitespace(junk + "x" + junk, false, true), junk + "x");
    EXPECT_EQ(TrimWhitespace(junk + "x" + junk, true, false), "x" + junk);
    EXPECT_EQ(TrimWhitespace(junk + "x" + junk, false, false), junk + "x" + junk);
    EXPECT_EQ(TrimWhitespace(junk, false, true), "");
    EXPECT_EQ(TrimWhitespace("\u00a0x\u00a0", true, true), "\u00a0x\u00a0");

    EXPECT_EQ(CutAtNull("abc"), "abc");
    EXPECT_EQ(CutAtNull(QString(QChar(0)) + "abc"), "");
    EXPECT_EQ(CutAtNull(QString("ab") + QChar(0) + "c" + QChar(0)), "ab");
    EXPECT_EQ(CutAtNull(""), "");
}

TEST(WideToAnsiText, ReplacesWhatTheCodePageLacks)
{
    EXPECT_EQ(WideToAnsiText(u"Caf\u00e9 \u20ac \u4e2d!"), "Caf\u00e9 \u20ac 0!");
    EXPECT_EQ(WideToAnsiText(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(WideToAnsiText(u""), "");
    const char16_t buffer[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(WideToAnsiText(buffer), "ab");
    EXPECT_EQ(WideToAnsiText(QString("ab") + QChar(0) + "cd"), "ab");
    static_assert(PassAddress(42) == 42);
    EXPECT_EQ(PassAddress(buffer), buffer);
}

TEST(Colours, HalveColour)
{
    struct Case {
        int32_t colour;
        int32_t halved;
    };
    const Case cases[] = {
        {0x00FFFFFF, 0x00808080},
        {0x000000FF, 0x00000080},
        {0x00FD0301, 0x007E0200}, // 253 -> 126, 3 -> 2, 1 -> 0
        {0, 0},
        {static_cast<int32_t>(0x80000005u), static_cast<int32_t>(0x80000005u)},
        {static_cast<int32_t>(0x8000000Fu), static_cast<int32_t>(0x8000000Fu)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalveColour(c.colour), c.halved) << std::hex << c.colour;
}

TEST(Colours, ComponentsOfPlainAndSystemColours)
{
    EXPECT_EQ(ColourRed(0x00332211), 0x11);
    EXPECT_EQ(ColourGreen(0x00332211), 0x22);
    EXPECT_EQ(ColourBlue(0x00332211), 0x33);
    EXPECT_EQ(ColourBlue(0x7F332211), 0x33);

    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Base, QColor(10, 20, 30));
    QGuiApplication::setPalette(palette);
    const auto windowBackground = static_cast<int32_t>(0x80000005u);
    EXPECT_EQ(ColourRed(windowBackground), 10);
    EXPECT_EQ(ColourGreen(windowBackground), 20);
    EXPECT_EQ(ColourBlue(windowBackground), 30);
    QGuiApplication::setPalette(saved);
}

TEST(MinMax, LongsAndDoubles)
{
    EXPECT_EQ(MinLong(3, -4), -4);
    EXPECT_EQ(MaxLong(3, -4), 3);
    EXPECT_EQ(MinLong(7, 7), 7);
    EXPECT_EQ(MinDouble(0.5, 0.25), 0.25);
    EXPECT_EQ(MaxDouble(0.5, 0.25), 0.5);

    struct Case {
        int32_t value, lower, upper, result;
    };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-5, 0, 10, 0},
        {15, 0, 10, 10},
        {5, 10, 1, 1},
        {0, 10, 1, 1},
        {std::numeric_limits<int32_t>::min(), 0, 10, 0},
        {std::numeric_limits<int32_t>::max(), 0, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampLong(c.value, c.lower, c.upper), c.result) << c.value << " " << c.lower << " " << c.upper;
    EXPECT_EQ(ClampDouble(0.5, 1.0, 2.0), 1.0);
    EXPECT_EQ(ClampDouble(2.5, 1.0, 2.0), 2.0);
    EXPECT_EQ(ClampDouble(1.5, 3.0, 2.0), 2.0);
}

TEST(IsNearPoint, BoundsAreInclusive)
{
    EXPECT_TRUE(IsNearPoint(130, 130, 100, 100, 30));
    EXPECT_TRUE(IsNearPoint(70, 70, 100, 100, 30));
    EXPECT_TRUE(IsNearPoint(100, 100, 100, 100, 0));
    EXPECT_FALSE(IsNearPoint(131, 100, 100, 100, 30));
    EXPECT_FALSE(IsNearPoint(100, 69, 100, 100, 30));
    EXPECT_FALSE(IsNearPoint(100, 100, 100, 100, -1));
}

TEST(NumberBases, ToBase)
{
    struct Case {
        int32_t value;
        int32_t base;
        QString text;
    };
    const int32_t largest = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {0, 16, "0"},
        {255, 16, "FF"},
        {-5, 2, "-101"},
        {31, 32, "V"},
        {35, 36, "Z"},
        {36, 36, "10"},
        {1, 2, "1"},
        {largest, 2, QString(31, u'1')},
        {largest, 16, "7FFFFFFF"},
        {-largest, 36, "-ZIK0ZJ"},
        {1000, 10, "1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToBase(c.value, c.base), c.text) << c.value << " base " << c.base;
        if (c.value >= 0) {
            EXPECT_EQ(FromBase(c.text, c.base), c.value);
        }
    }
}

TEST(NumberBases, ToBaseErrors)
{
    for (int32_t base : {1, 37, 0, -16, std::numeric_limits<int32_t>::max()}) {
        vbrt::Err().Clear();
        try {
            ToBase(10, base);
            ADD_FAILURE() << "base " << base;
        } catch (const vbrt::VbError& error) {
            EXPECT_EQ(error.number(), static_cast<int32_t>(0x80040400u));
            EXPECT_EQ(error.description(), "Bases must be between 2 and 36");
            EXPECT_EQ(error.source(), "Number Base Conversion");
            EXPECT_EQ(vbrt::Err().Number, static_cast<int32_t>(0x80040400u));
        }
    }
    expectRaises(vbrt::errOverflow, [] { ToBase(std::numeric_limits<int32_t>::min(), 16); });
}

TEST(NumberBases, FromBase)
{
    struct Case {
        QString text;
        int32_t base;
        int32_t value;
    };
    const Case cases[] = {
        {"ff", 16, 255},
        {"FF", 16, 255},
        {"", 16, 0},
        {"1-0", 10, 100},
        {"Z", 2, 35},
        {"-5", 10, 5},
        {"V", 32, 31},
        {"7FFFFFFF", 16, std::numeric_limits<int32_t>::max()},
        {"000000000000000000001", 10, 1},
        {" 1", 10, 1},
        {"\u00e9", 10, 0},
        {"11", 1, 2},
        {"11", 0, 1},
        {"11", -2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromBase(c.text, c.base), c.value) << c.text.toStdString() << " base " << c.base;

    expectRaises(vbrt::errOverflow, [] { FromBase("80000000", 16); });
    expectRaises(vbrt::errOverflow, [] { FromBase("1" + QString(40, u'0'), 10); });
    expectRaises(vbrt::errOverflow, [] { FromBase("ZZZZZZZZ", 36); });
    EXPECT_EQ(FromBase("10", std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    expectRaises(vbrt::errOverflow, [] { FromBase("100", std::numeric_limits<int32_t>::max()); });
}

TEST(NewGuidText, Forms)
{
    static const QRegularExpression dashedForm("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    static const QRegularExpression plainForm("^[0-9A-F]{32}$");
    const QString dashed = NewGuidText(true);
    ASSERT_EQ(dashed.size(), 36);
    for (int position : {9, 14, 19, 24})
        EXPECT_EQ(dashed[position - 1], u'-') << position;
    EXPECT_TRUE(dashedForm.match(dashed).hasMatch());
    const QString plain = NewGuidText(false);
    EXPECT_TRUE(plainForm.match(plain).hasMatch()) << plain.toStdString();
    EXPECT_NE(NewGuidText(true), dashed);
}

TEST(ValueTests, IsTrue)
{
    EXPECT_TRUE(IsTrue(-1));
    for (int32_t value : {0, 1, 2, -2, std::numeric_limits<int32_t>::min()})
        EXPECT_FALSE(IsTrue(value)) << value;
}

TEST(ValueTests, IsNullOrFalse)
{
    struct Case {
        const char* name;
        QVariant value;
        bool result;
    };
    const Case cases[] = {
        {"null", QVariant(), true},
        {"null pointer", QVariant::fromValue(nullptr), true},
        {"False", QVariant(false), true},
        {"True", QVariant(true), false},
        {"0", QVariant(0), true},
        {"1", QVariant(1), false},
        {"-1", QVariant(-1), false},
        {"0.0", QVariant(0.0), true},
        {"tiny", QVariant(1e-300), false},
        {"empty text", QVariant(QString()), true},
        {"text 0", QVariant("0"), true},
        {"text abc", QVariant("abc"), true},
        {"text 12", QVariant("12"), false},
        {"text with leading blanks", QVariant("  12"), false},
        {"text 12abc", QVariant("12abc"), false},
        {"text 0.0", QVariant("0.0"), true},
        {"text -0", QVariant("-0"), true},
        {"text .5", QVariant(".5"), false},
        {"text .", QVariant("."), true},
        {"text e5", QVariant("e5"), true},
        {"text 0e5", QVariant("0e5"), true},
        {"text 1e", QVariant("1e"), false},
        {"text &H0", QVariant("&H0"), true},
        {"text &H10", QVariant("&H10"), false},
        {"text &O0", QVariant("&O0"), true},
        {"text &O7", QVariant("&o7"), false},
        {"text &", QVariant("&"), true},
        {"text True", QVariant("True"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNullOrFalse(c.value), c.result) << c.name;
}

TEST(FindComboItemData, FirstMatchOrMinusOne)
{
    QComboBox combo;
    EXPECT_EQ(FindComboItemData(combo, 0), -1);
    combo.addItem("ten", 10);
    combo.addItem("twenty", 20);
    combo.addItem("ten again", 10);
    combo.addItem("no data");
    EXPECT_EQ(FindComboItemData(combo, 10), 0);
    EXPECT_EQ(FindComboItemData(combo, 20), 1);
    EXPECT_EQ(FindComboItemData(combo, 30), -1);
    EXPECT_EQ(FindComboItemData(combo, 0), 3); // an entry without item data holds 0
}

TEST(SelectAllText, SelectsTheWholeText)
{
    QLineEdit line("hello");
    line.setCursorPosition(2);
    SelectAllText(&line);
    EXPECT_EQ(line.selectionStart(), 0);
    EXPECT_EQ(line.selectedText(), "hello");

    QLineEdit masked;
    masked.setInputMask("99:99");
    masked.setText("1230");
    SelectAllText2(&masked);
    EXPECT_EQ(masked.selectedText(), "12:30");

    QTextEdit rich;
    rich.setPlainText("two\nlines");
    SelectAllText(&rich);
    EXPECT_EQ(rich.textCursor().selectionStart(), 0);
    EXPECT_EQ(rich.textCursor().selectedText(), QString("two") + QChar(0x2029) + "lines");

    QPlainTextEdit plain("text");
    SelectAllText2(&plain);
    EXPECT_EQ(plain.textCursor().selectedText(), "text");

    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText("typed");
    SelectAllText(&editable);
    EXPECT_EQ(editable.lineEdit()->selectedText(), "typed");

    QComboBox fixed;
    fixed.addItem("x");
    SelectAllText(&fixed);
    SelectAllText(nullptr);
}

namespace {

// The longest leading part that fits, measured prefix by prefix.
QString longestFittingPrefix(const QFontMetricsF& metrics, const QString& text, int32_t width)
{
    QString result;
    for (QChar c : text) {
        if (metrics.horizontalAdvance(result + c) > width)
            break;
        result += c;
    }
    return result;
}

QFont fixedFont()
{
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(20);
    return font;
}

} // namespace

TEST(FitTextToWidth, LongestLeadingPartThatFits)
{
    const QFont font = fixedFont();
    ASSERT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    const QFontMetricsF metrics(font);
    const double character = metrics.horizontalAdvance("M");
    ASSERT_GT(character, 1.0);

    EXPECT_EQ(FitTextToWidth(metrics, "", 1000), "");
    EXPECT_EQ(FitTextToWidth(metrics, "abc", 0), "");
    EXPECT_EQ(FitTextToWidth(metrics, "abc", int32_t(character) - 1), "");
    EXPECT_EQ(FitTextToWidth(metrics, "abc", -5), "");
    EXPECT_EQ(FitTextToWidth(metrics, "abcdef", int32_t(std::ceil(3 * character))), "abc");
    EXPECT_EQ(FitTextToWidth(metrics, "abcdef", int32_t(std::ceil(3 * character)) - 1), "ab");
    EXPECT_EQ(FitTextToWidth(metrics, "abcdef", 100000), "abcdef");
    EXPECT_EQ(FitTextToWidth(metrics, "abcdef", std::numeric_limits<int32_t>::max()), "abcdef");

    // Every width against the prefix-by-prefix answer, fixed and proportional.
    QFont proportional("DejaVu Sans");
    proportional.setPixelSize(13);
    for (const QFont& f : {font, proportional}) {
        const QFontMetricsF m(f);
        for (const QString& text : {QString("Wide Mountain lilt"), QString("iiiiWWWW.."), QString("x")}) {
            const int full = int(std::ceil(m.horizontalAdvance(text)));
            for (int32_t width = -1; width <= full + 2; ++width)
                ASSERT_EQ(FitTextToWidth(m, text, width), longestFittingPrefix(m, text, width))
                    << text.toStdString() << " width " << width;
        }
    }
}

TEST(FitTextToWidth, NeverSplitsASurrogatePair)
{
    const QFontMetricsF metrics(fixedFont());
    const QString text = QString("a") + QChar(0xD83D) + QChar(0xDE00) + "b";
    const int full = int(std::ceil(metrics.horizontalAdvance(text)));
    for (int32_t width = 0; width <= full; ++width) {
        const QString fitted = FitTextToWidth(metrics, text, width);
        ASSERT_TRUE(fitted.isEmpty() || !fitted.back().isHighSurrogate()) << width;
    }
}

TEST(FitTextToWidth, OnSurfaces)
{
    const QFont font = fixedFont();
    const QString text = "abcdefghij";

    QImage image(200, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font);
    const QFontMetricsF onImage(font, &image);
    EXPECT_EQ(FitTextToWidth(painter, text, 70), longestFittingPrefix(onImage, text, 70));
    painter.end();

    QLineEdit widget;
    widget.setFont(font);
    const QFontMetricsF onWidget(font, &widget);
    EXPECT_EQ(FitTextToWidth(widget, text, 70), longestFittingPrefix(onWidget, text, 70));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::TestPath("fit.pdf"));
    QFont printed("DejaVu Sans Mono", 10);
    const QFontMetricsF onPrinter(printed, &printer);
    const int32_t width = int32_t(onPrinter.horizontalAdvance("abcd")) + 1;
    EXPECT_EQ(FitTextToPrinterWidth(printer, printed, text, width), "abcd");
    // The printer's resolution, not the screen's, decides.
    EXPECT_EQ(FitTextToPrinterWidth(printer, printed, text, width), longestFittingPrefix(onPrinter, text, width));
    EXPECT_NE(FitTextToWidth(QFontMetricsF(printed), text, width), "abcd");
}

class GridSelectRowAtYTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setRowCount(20);
        grid.setColumnCount(3);
        for (int row = 0; row < 20; ++row)
            grid.setRowHeight(row, 20);
        grid.resize(300, 150);
        grid.show();
        QApplication::processEvents();
        grid.setCurrentCell(0, 1);
    }

    int rowTop(int row) const { return grid.rowViewportPosition(row); }

    QTableWidget grid;
};

TEST_F(GridSelectRowAtYTest, MakesTheRowUnderThePositionCurrent)
{
    GridSelectRowAtY(grid, float(rowTop(2) + 5), false);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentColumn(), 1);
}

TEST_F(GridSelectRowAtYTest, BorderFindsTheUpperRow)
{
    GridSelectRowAtY(grid, float(rowTop(3)), false);
    EXPECT_EQ(grid.currentRow(), 2);
    GridSelectRowAtY(grid, float(rowTop(3)) + 0.5f, false);
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST_F(GridSelectRowAtYTest, SelectsTheWholeRow)
{
    GridSelectRowAtY(grid, float(rowTop(4) + 1), true);
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(4, QModelIndex()));
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    // Again on the same row: nothing more to do.
    GridSelectRowAtY(grid, float(rowTop(4) + 2), true);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
}

TEST_F(GridSelectRowAtYTest, PositionBelowTheVisibleRowsChangesNothing)
{
    const int viewportHeight = grid.viewport()->height();
    ASSERT_LT(viewportHeight, rowTop(19));
    GridSelectRowAtY(grid, float(viewportHeight + 30), true);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.currentColumn(), 1);

    QTableWidget few(2, 2);
    few.resize(300, 300);
    few.show();
    few.setCurrentCell(1, 1);
    GridSelectRowAtY(few, float(few.rowViewportPosition(1) + few.rowHeight(1) + 10), true);
    EXPECT_EQ(few.currentRow(), 1);
    EXPECT_EQ(few.currentColumn(), 1);
    GridSelectRowAtY(few, -1.0f, true);
    EXPECT_EQ(few.currentRow(), 1);
}

TEST_F(GridSelectRowAtYTest, ScrolledAndHiddenRows)
{
    grid.scrollToBottom();
    const int top = grid.rowAt(0);
    ASSERT_GT(top, 0);
    GridSelectRowAtY(grid, 1.0f, false);
    EXPECT_EQ(grid.currentRow(), top);

    grid.scrollToTop();
    grid.setRowHidden(1, true);
    GridSelectRowAtY(grid, float(rowTop(2) + 5), false);
    EXPECT_EQ(grid.currentRow(), 2);
}

TEST(GridSelectRowAtY, EmptyGridIsLeftAlone)
{
    QTableWidget empty;
    empty.show();
    GridSelectRowAtY(empty, 5.0f, true);
    QTableWidget noColumns(3, 0);
    noColumns.show();
    GridSelectRowAtY(noColumns, 5.0f, true);
    EXPECT_EQ(noColumns.currentRow(), -1);
}
