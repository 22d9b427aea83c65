/*
 * Checks how numbers and dates are written by a picture, a text of placeholders and literals.
 * FormatDate and FormatNumber each handle one kind of picture, and Format chooses between them by
 * the type of its value and by what the picture holds. Expected texts follow the default locale,
 * which must be en_GB, except where a QLocale is passed. Dates are doubles: whole days plus a
 * fraction for the time, shared through kAfternoon by the date tests.
 */
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vbrt;
using testsupport::ErrorOf;

namespace {

// Tuesday 13 January 2004, 14:05:09 (day 37999).
const double kAfternoon = ToOleDate(QDate(2004, 1, 13), QTime(14, 5, 9));

} // namespace

TEST(FormatDate, PicturesInTheTestLocale)
{
    const QLocale uk;
    // The day-first dates and the separators in the table hold only in this locale, so the test
    // stops at once in another.
    ASSERT_EQ(uk.name(), "en_GB");
    struct Case {
        const char* picture;
        QString expected;
    };
    // "m" is the month unless it stands by hours or seconds: "mm" alone gives 01, but "hh:mm"
    // gives 14:05 and "mm:ss" 05:09. A run of more than six d's is split, so eight give the long
    // date and then "dd", 13. "w" counts from Sunday, which makes Tuesday 3. "ww" is 3 because 1
    // January 2004 was a Thursday: the first week ends on the 3rd and the third begins on the
    // 11th.
    const Case cases[] = {
        {"yymmdd", "040113"},
        {"yyyymmdd", "20040113"},
        {"dd mmmm yyyy", "13 January 2004"},
        {"dd mmm yyyy", "13 Jan 2004"},
        {"ddddd", "13/01/2004"},
        {"dddddd", uk.toString(QDate(2004, 1, 13), QLocale::LongFormat)},
        {"ddd dddddd", "Tue " + uk.toString(QDate(2004, 1, 13), QLocale::LongFormat)},
        {"ddddd hh:nn", "13/01/2004 14:05"},
        {"ddddd hh:nn:ss", "13/01/2004 14:05:09"},
        {"hh:nn:ss", "14:05:09"},
        {"hh:nn", "14:05"},
        {"hh:mm", "14:05"},
        {"hh:mm:ss", "14:05:09"},
        {"mm:ss", "05:09"},
        {"d", "13"},
        {"dd", "13"},
        {"ddd", "Tue"},
        {"DDD", "Tue"},
        {"dddd", "Tuesday"},
        {"m", "1"},
        {"mm", "01"},
        {"mmm", "Jan"},
        {"mmmm", "January"},
        {"yy", "04"},
        {"yyyy", "2004"},
        {"h", "14"},
        {"hh", "14"},
        {"n", "5"},
        {"nn", "05"},
        {"s", "9"},
        {"ss", "09"},
        {"h:nn AM/PM", "2:05 PM"},
        {"h:nn am/pm", "2:05 pm"},
        {"hh A/P", "02 P"},
        {"h AMPM", "2 pm"},
        {"dd/mm/yy", "13/01/04"},
        {"mm-dd-yyyy", "01-13-2004"},
        {"yyyy-mm-dd", "2004-01-13"},
        {"yymmddhhnnss", "040113140509"},
        {"yyyy-mm-ddThh:nn:ss", "2004-01-13T14:05:09"},
        {"\\d\\d dd", "dd 13"},
        {"\"day\" d", "day 13"},
        {"ttttt", "14:05:09"},
        {"c", "13/01/2004 14:05:09"},
        {"General Date", "13/01/2004 14:05:09"},
        {"Short Date", "13/01/2004"},
        {"Short Time", "14:05"},
        {"q", "1"},
        {"y", "13"},
        {"w", "3"},
        {"ww", "3"},
        {"dddddddd", uk.toString(QDate(2004, 1, 13), QLocale::LongFormat) + "13"},
        {"[x]", "[x]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(kAfternoon, c.picture), c.expected) << c.picture;
}

TEST(FormatDate, MidnightNoonRoundingAndDaysBefore1900)
{
    const double day = 37999;
    // Half an hour after midnight and half an hour after noon both show 12, never 0.
    EXPECT_EQ(FormatDate(day + 0.5 / 24, "h:nn AM/PM"), "12:30 AM");
    EXPECT_EQ(FormatDate(day + 12.5 / 24, "h:nn AM/PM"), "12:30 PM");
    // "c" leaves out a time of midnight and, for day 0, the date. The value 0 has neither, and
    // then the time is shown.
    EXPECT_EQ(FormatDate(day, "c"), "13/01/2004");
    EXPECT_EQ(FormatDate(day, ""), "13/01/2004");
    EXPECT_EQ(FormatDate(0.25, "c"), "06:00:00");
    EXPECT_EQ(FormatDate(0, "c"), "00:00:00");
    // This is about 9 milliseconds before midnight. Rounding to the second has to carry into the
    // day, or the text would show the 13th with a time of 00:00:00.
    EXPECT_EQ(FormatDate(day + 0.9999999, "dd hh:nn:ss"), "14 00:00:00");
    // Before day 0 the fraction still counts forward within its day: -1 is 29 December 1899 and
    // .25 is 06:00 on it.
    EXPECT_EQ(FormatDate(-1.25, "dd/mm/yyyy hh:nn"), "29/12/1899 06:00");
    EXPECT_EQ(FormatDate(2, "dddd"), "Monday");
}

TEST(FormatDate, OtherLocalesAndOutOfRangeDates)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    // The slash stands for the locale's date separator, here a point.
    EXPECT_EQ(FormatDate(kAfternoon, "dd/mm/yyyy", de), "13.01.2004");
    EXPECT_EQ(FormatDate(kAfternoon, "dddd d mmmm", de), "Dienstag 13 Januar");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 3e6 days lie past the year 9999 and -1e6 before the year 1; NaN and infinity must be caught
    // as well, since no day can be worked out from them.
    for (double bad : {3e6, -1e6, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ErrorOf([bad] { FormatDate(bad, "yymmdd"); }), errOverflow) << bad;
}

// The day and its long date name the day once, whether the locale's long date names it or not.
TEST(FormatDate, DayAndLongDateNamesTheDayOnce)
{
    struct Case {
        QLocale locale;
        QString expected;
    } cases[] = {
        {QLocale(), "Tuesday, 13 January 2004"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Tuesday, January 13, 2004"},
        {QLocale(QLocale::German, QLocale::Germany), "Dienstag, 13. Januar 2004"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayAndLongDate(kAfternoon, c.locale), c.expected) << c.locale.name().toStdString();
    // A locale whose long date leaves the day out: its short name goes first.
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        // "ddd" is also found inside "dddd", so this passes over locales that use either the short
        // or the long day name.
        if (locale.dateFormat(QLocale::LongFormat).contains("ddd"))
            continue;
        // Qt numbers the days from Monday as 1, so 2 is Tuesday.
        EXPECT_EQ(DayAndLongDate(kAfternoon, locale), locale.dayName(2, QLocale::ShortFormat) + " " +
                                                          locale.toString(QDate(2004, 1, 13), QLocale::LongFormat))
            << locale.name().toStdString();
        // One such locale is enough. If none exists, the failure below keeps the test from passing
        // without having checked the case.
        return;
    }
    ADD_FAILURE() << "no locale's long date leaves the day out";
}

// Halves go away from zero here, so 2.5 gives 3 where CInt gives 2. The rounding follows the
// decimal digits: 2.675 is slightly less than that as a double, yet gives 2.68. A minus is dropped
// when nothing but zeros is left, as for -0.4 with "0".
TEST(FormatNumber, Pictures)
{
    struct Case {
        double value;
        const char* picture;
        const char* expected;
    };
    // A comma between digit places groups thousands, while each one after the last digit place
    // divides by 1000: 2500000 with "#,##0,," becomes 2.5 and rounds to 3. In "0.0E+00" the number
    // 99999 rounds up to 10.0, so the exponent has to move on to give 1.0E+05. "E-" shows a sign
    // only for negative exponents. Digits beyond the places are kept, so 123 with "00" stays 123.
    const Case cases[] = {
        {5, "00", "05"},
        {123, "00", "123"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {1.5, "00", "02"},
        {0, "#", ""},
        {0, "0", "0"},
        {0, "#0", "0"},
        {5, "0#", "05"},
        {3.14159, "0.0", "3.1"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {99.999, "0.00", "100.00"},
        {0.006, "0.00", "0.01"},
        {0.004, "0.00", "0.00"},
        {1234567.891, "#,##0", "1,234,568"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.5, "#,##0", "1,000"},
        {12, "#,##0", "12"},
        {-1234, "#,##0", "-1,234"},
        {0.5, "#.##", ".5"},
        {1, "0.##", "1."},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {5551234, "000-0000", "555-1234"},
        {12, "000-0000", "000-0012"},
        {5, "000000", "000005"},
        {0.25, "0%", "25%"},
        {1234, "0,", "1"},
        {1500000, "0.0,,", "1.5"},
        {1500000, "0,,.0", "1.5"},
        {2500000, "#,##0,,", "3"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0E-00", "1.2E-04"},
        {12345, "0.0E-0", "1.2E4"},
        {99999, "0.0E+00", "1.0E+05"},
        {0, "0.0E+00", "0.0E+00"},
        {-5, "0;(0)", "(5)"},
        {5, "0;(0)", "5"},
        {0, "0;-0;\"zero\"", "zero"},
        {-0.4, "0", "0"},
        {-0.04, "0.0", "0.0"},
        {5, "\"No. \"0", "No. 5"},
        {5, "\\#0", "#5"},
        {7, "0 items", "7 items"},
        {1.5, "Fixed", "1.50"},
        {-1.5, "fixed", "-1.50"},
        {1234.5, "Standard", "1,234.50"},
        {0.5, "Percent", "50.00%"},
        {12345, "Scientific", "1.23E+04"},
        {1234.5, "", "1234.5"},
        {1234.5, "General Number", "1234.5"},
        {1, "Yes/No", "Yes"},
        {0, "True/False", "False"},
        {2, "On/Off", "On"},
        {1e20, "0", "100000000000000000000"},
        {5, ";", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.picture), QString::fromUtf8(c.expected)) << c.value << " " << c.picture;
}

TEST(FormatNumber, LocaleSeparatorsAndErrors)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    // The point and comma in a picture are fixed symbols for decimals and grouping; only the
    // characters written come from the locale.
    EXPECT_EQ(Format(1.5, "0.0", de), "1,5");
    EXPECT_EQ(Format(1234.5, "#,##0.0", de), "1.234,5");
    EXPECT_EQ(Format(1.5, "Fixed", QLocale::c()), "1.50");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ErrorOf([nan] { Format(nan, "0"); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { Format(std::numeric_limits<double>::infinity(), "0.00"); }), errOverflow);
}

TEST(Format, ANumberWithADatePictureIsADate)
{
    // The picture decides for a plain number: date letters make 37999 a day, while "00" further
    // down keeps it a number.
    EXPECT_EQ(Format(37999, "yymmdd"), "040113");
    EXPECT_EQ(Format(37999.5, "dd mmmm yyyy hh:nn"), "13 January 2004 12:00");
    EXPECT_EQ(Format(QDate(2004, 1, 13), "ddddd"), "13/01/2004");
    EXPECT_EQ(Format(QDateTime(QDate(2004, 1, 13), QTime(8, 0)), "ddd hh:nn"), "Tue 08:00");
    EXPECT_EQ(Format(37999, "00"), "37999");
    EXPECT_EQ(Format(int64_t(7), "00"), "07");
    EXPECT_EQ(Format(int16_t(7), "000"), "007");
    EXPECT_EQ(Format(uint32_t(37999), "yymmdd"), "040113");
    // The name as a whole comes first, although its "y" and "s" would be date letters.
    EXPECT_EQ(Format(5, "Yes/No"), "Yes");
}

TEST(Format, GarbagePicturesNeverCrash)
{
    const char* pictures[] = {"\\", "\"", "\"unclosed", ";;;;",  "E+",  "0E+",  ".E-",  "%%%",          ",,,",
                              "#,", ",0", "0.0.0",      "\\0\\", "AM/", "a/p/", "tttt", "ddddddddddddd"};
    // The results aren't compared; the test fails only on a crash or an exception that escapes.
    // The values cover a date, a fraction, a negative number, zero and a number with 301 digits
    // before the point.
    for (const char* p : pictures) {
        Format(123.456, p);
        Format(-0.001, p);
        Format(0, p);
        FormatDate(37999.5, p);
        FormatNumber(1e300, p);
    }
    SUCCEED();
}
