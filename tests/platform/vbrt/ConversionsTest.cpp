/*
 * Pins down the conversions between text and numbers, the rounding to whole numbers and the
 * arithmetic with overflow checks. Most tests run a table of inputs and expected values through
 * one function. Failures are checked through ErrorOf, which runs a lambda and gives the number of
 * the error raised in it. Locale-dependent calls run in the default locale unless a QLocale is
 * passed.
 */
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vbrt;
using testsupport::ErrorOf;

TEST(Val, ReadsTheNumberAtTheStartOfATextTheRuntimesWay)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Blanks, tabs and line feeds are skipped even between digits, so "1 2 3" is 123, and reading
    // stops at the first character that can't continue the number. Hex digits that fit 16 bits are
    // read as a signed 16-bit value: &HFFFF is -1 and &H8000 is -32768, while &H10000 needs more
    // bits and is 65536. An exponent without digits is dropped, so "1e+" is 1.
    const Case cases[] = {
        {"", 0},
        {"   12", 12},
        {"\t-3.5", -3.5},
        {"1 2 3", 123},
        {" 1615 198th Street N.E.", 1615198},
        {"1\n2", 12},
        {"12abc", 12},
        {"abc", 0},
        {"05", 5},
        {"5:", 5},
        {"1,000", 1},
        {"$5", 0},
        {"+7", 7},
        {"-", 0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1D2", 100},
        {"2.5E-1x", 0.25},
        {"1e", 1},
        {"1e+", 1},
        {"&HFF", 255},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H7FFFFFFF", 2147483647},
        {"&O17", 15},
        {"&17", 15},
        {"&18", 1},
        {"&", 0},
        {"&HZ", 0},
        {"\xa0"
         "5",
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Val(QString::fromLatin1(c.text)), c.expected) << c.text;
    // -0.0 compares equal to 0, so only the sign bit can show that "-0" gives a plain zero.
    EXPECT_FALSE(std::signbit(Val("-0")));
}

TEST(Val, NumbersBeyondTheRangeOverflow)
{
    EXPECT_EQ(ErrorOf([] { Val("1e999"); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { Val("&H123456789"); }), errOverflow);
    // Only values too large are errors; one too small becomes 0 quietly. The 5000 nines below are
    // a long text but a small number, which rounds to 1.
    EXPECT_EQ(ErrorOf([] { Val("1e-999"); }), 0);
    EXPECT_EQ(Val(QString(5000, u'9').prepend(u'.')), 1.0);
}

TEST(CDbl, ReadsWholeTextsInTheLocaleAndRefusesTheRest)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {" 12 ", 12}, {"1,234.5", 1234.5}, {"-0.25", -0.25}, {"+3", 3}, {"1e3", 1000}, {"&H10", 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDbl(c.text), c.expected) << c.text;
        EXPECT_TRUE(IsNumeric(c.text)) << c.text;
    }
    // Unlike Val, an empty or blank text is refused here, and so is a number with anything after
    // it.
    for (const char* text : {"", "abc", "12abc", "&H", "&HZ", "1..2", " "}) {
        EXPECT_EQ(ErrorOf([text] { CDbl(text); }), errTypeMismatch) << text;
        EXPECT_FALSE(IsNumeric(text)) << text;
    }
    EXPECT_EQ(CDbl("1,5", QLocale(QLocale::German, QLocale::Germany)), 1.5);
    EXPECT_EQ(ErrorOf([] { CDbl("1e999"); }), errOverflow);
    // IsNumeric judges the form and not the range: this text is numeric although CDbl overflows on
    // it.
    EXPECT_TRUE(IsNumeric("1e999"));
}

TEST(CIntCLng, RoundHalvesToEvenAndOverflowOutsideTheirRange)
{
    struct Case {
        double value;
        int32_t expected;
    };
    // The range is checked after rounding. 32767.4 rounds to 32767 and fits, and -32768.5 goes to
    // the even -32768, but 32767.5 would become 32768 and overflows.
    const Case ints[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2},       {-3.5, -4},        {2.4999, 2},
                         {0.5, 0}, {1.5, 2}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const Case& c : ints)
        EXPECT_EQ(CInt(c.value), c.expected) << c.value;
    const Case longs[] = {{2147483647.4, 2147483647}, {-2147483648.5, INT32_MIN}, {-0.5, 0}};
    for (const Case& c : longs)
        EXPECT_EQ(CLng(c.value), c.expected) << c.value;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {32767.5, -32768.6, 1e10, nan})
        EXPECT_EQ(ErrorOf([v] { CInt(v); }), errOverflow) << v;
    for (double v : {2147483647.5, -2147483649.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ErrorOf([v] { CLng(v); }), errOverflow) << v;
    EXPECT_EQ(CInt(QString("12.5")), 12);
    EXPECT_EQ(ErrorOf([] { CLng(QString("x")); }), errTypeMismatch);
}

TEST(Conversions, WholePartsAndCheckedArithmetic)
{
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(2.5), 2);
    EXPECT_EQ(Int(2.5), 2);
    // The quotient is cut towards zero, -3.5 to -3, and the remainder takes the sign of the left
    // operand.
    EXPECT_EQ(IntDiv(7, -2), -3);
    EXPECT_EQ(Mod(-7, 2), -1);
    EXPECT_EQ(IntDiv(2.5, 1), 2); // operands are rounded first
    EXPECT_EQ(Mod(7.5, 3), 2);
    EXPECT_EQ(AddInt16(32766, 1), 32767);
    EXPECT_EQ(ErrorOf([] { AddInt16(32767, 1); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { SubInt16(-32768, 1); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { MulInt16(200, 200); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { MulInt32(65536, 65536); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { AddInt32(INT32_MAX, 1); }), errOverflow);
    // The quotient would be 2147483648, one above INT32_MAX. The remainder of the same operands is
    // 0 and must be given without an error, though a plain C++ % on them is undefined.
    EXPECT_EQ(ErrorOf([] { IntDiv(INT32_MIN, -1); }), errOverflow);
    // 0.4 rounds to 0 before the division, so this divides by zero.
    EXPECT_EQ(ErrorOf([] { IntDiv(1, 0.4); }), errDivisionByZero);
    EXPECT_EQ(ErrorOf([] { Mod(1, 0); }), errDivisionByZero);
    EXPECT_EQ(Mod(INT32_MIN, -1), 0);
}

TEST(Str, WritesNumbersAsTheRuntimeDoes)
{
    // Str keeps a place for the sign and drops the zero before the point; CStr does neither.
    EXPECT_EQ(Str(5), " 5");
    EXPECT_EQ(Str(-5), "-5");
    EXPECT_EQ(Str(0.5), " .5");
    EXPECT_EQ(Str(-0.5), "-.5");
    EXPECT_EQ(Str(1e15), " 1E+15");
    EXPECT_EQ(Str(0.00001), " 1E-05");
    // The sum is 0.30000000000000004 as a double, so the text must be cut to fewer digits than the
    // double can show.
    EXPECT_EQ(Str(0.1 + 0.2), " .3");
    EXPECT_EQ(CStr(0.5), "0.5");
    EXPECT_EQ(CStr(1234567.25), "1234567.25");
    EXPECT_EQ(CStr(1.5, QLocale(QLocale::German, QLocale::Germany)), "1,5");
}
