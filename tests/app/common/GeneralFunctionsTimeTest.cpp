#include "app/common/GeneralFunctionsTime.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/TestHelpers.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTimer>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

using namespace GeneralFunctions;
using testsupport::ErrorOf;

namespace {

// Monday 1 March 2004 (day 38047).
constexpr int32_t kMonday = 38047;

// Fixes the clock at a moment for the test.
class FixedClock : public ::testing::Test {
protected:
    void setNow(const QTime& time, const QDate& date = QDate(2004, 3, 1))
    {
        m_now = QDateTime(date, time);
        vbrt::SetClock([this] { return m_now; });
    }

    QDateTime m_now;
};

::testing::AssertionResult samePair(const DateTimePair& actual, int32_t day, float seconds)
{
    if (actual.day == day && actual.seconds == seconds)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.day << ", " << actual.seconds << ") instead of (" << day
                                         << ", " << seconds << ")";
}

} // namespace

TEST(SecondsToTimeText, EveryFormatCodeInUse)
{
    struct Case {
        double seconds;
        int32_t format;
        const char* expected;
    };
    const Case cases[] = {
        // hundredths rounded, seconds cut
        {3725.5, 1, "01:02:05.50"},
        {0, 1, "00:00:00.00"},
        {45296.789, 1, "12:34:56.79"},
        {86399.999, 1, "23:59:59.00"},
        {59.996, 0, "00:59.00"},
        {0.25, 0, "00:00.25"},
        // layouts 2 and up: tens digit 0 rounds half to even, 1 cuts, 2 rounds up
        {3725.5, 2, "01:02:06"},
        {3726.5, 2, "01:02:06"},
        {3725.4, 2, "01:02:05"},
        {3725.5, 12, "01:02:05"},
        {3725.9, 12, "01:02:05"},
        {3725.5, 22, "01:02:06"},
        {3725.01, 22, "01:02:06"},
        {3725, 22, "01:02:05"},
        {125.5, 3, "02:06"},
        {124.5, 3, "02:04"},
        {125.2, 23, "02:06"},
        {125, 23, "02:05"},
        {3690, 4, "01:01"},
        {3719.6, 4, "01:02"},
        {3719.6, 14, "01:01"},
        {86400, 2, "24:00:00"},
        {86400, 4, "24:00"},
        {86399.5, 2, "24:00:00"},
        {7.5, 5, "00:08"},
        // 100 and up: leading zero fields blank; 200 and up: blank hours and seconds left out
        {3725.2, 222, " 1:02:06"},
        {75, 202, " 1:15"},
        {75, 102, "  : 1:15"},
        {5, 203, "  : 5"},
        {0, 203, "  "},
        {0, 222, "  "},
        {3600, 202, " 1:00:00"},
        {60, 203, " 1:00"},
        {0.25, 100, "  :  .25"},
        {1.25, 100, "  : 1.25"},
        {0.05, 100, "  :  . 5"},
        // out of range
        {86400.01, 2, "--:--:--"},
        {-0.01, 2, "--:--:--"},
        {-0.01, 1, "--:--:--.--"},
        {-1, 0, "--:--.--"},
        {-5, 203, "--:--"},
        {1e300, 4, "--:--"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "--:--"},
        {std::numeric_limits<double>::infinity(), 2, "--:--:--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondsToTimeText(c.seconds, c.format), c.expected) << c.seconds << " code " << c.format;
}

TEST(TimeTextToSeconds, ReadsTheFieldsOfTheLayout)
{
    struct Case {
        const char* text;
        int32_t format;
        double expected;
    };
    const Case cases[] = {
        {"01:02:05.50", 1, 3725.5},
        {"01:02:05.50", 3, 62},
        {"01:02:05.50", 2, 3725},
        {"00:59.25", 0, 59.25},
        {"01:02:06", 2, 3726},
        {"01:02:06", 22, 3726},
        {"02:05", 3, 125},
        {"02:05", 203, 125},
        {"01:01", 4, 3660},
        {"01:01", 14, 3660},
        {"  01:02:06  ", 2, 3726},
        {"24:00:00", 2, 86400},
        {"--:--:--", 2, 0},
        {"ab:cd:ef", 2, 0},
        {"1", 2, 3600},
        {"", 1, 0},
        {"01:02:05.50", 5, 0},
        {"01:02:05.50", -1, 0},
        {"01:02", 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TimeTextToSeconds2(c.text, c.format), c.expected) << c.text << " code " << c.format;
        EXPECT_EQ(TimeTextToSeconds(c.text, c.format), static_cast<float>(c.expected)) << c.text;
    }
    EXPECT_DOUBLE_EQ(TimeTextToSeconds2("00:00:00.10", 1), 0.1);
    EXPECT_EQ(TimeTextToSeconds("00:00:00.10", 1), 0.1f);
}

TEST(TimeTextToSeconds, TextsOfTheZeroFilledCodesReadBack)
{
    const double samples[] = {0, 0.5, 59.99, 60, 3599.5, 3725.5, 45296.789, 86399, 86400};
    for (int32_t format : {1, 2, 3, 4, 12, 14, 22, 23}) {
        for (double s : samples) {
            const QString text = SecondsToTimeText(s, format);
            const double back = TimeTextToSeconds2(text, format);
            // What the text can carry: hundredths, whole seconds, or whole minutes, and no hours
            // in the layouts without them.
            double expected = 0;
            const int layout = format % 10;
            const int rounding = format % 100;
            double r = s;
            if (layout >= 2)
                r = rounding < 10 ? std::nearbyint(s) : (rounding >= 20 ? std::ceil(s) : std::floor(s));
            if (layout == 1)
                expected = std::floor(s) + std::fmod(std::nearbyint(s * 100), 100) / 100;
            else if (layout == 2)
                expected = r;
            else if (layout == 3)
                expected = std::fmod(std::floor(r / 60), 60) * 60 + std::fmod(std::floor(r), 60);
            else
                expected = std::floor(r / 60) * 60;
            EXPECT_NEAR(back, expected, 1e-9) << s << " code " << format << " text " << text.toStdString();
        }
    }
}

TEST(TimeTexts, GarbageNeverCrashes)
{
    QRandomGenerator random(7);
    const int32_t formats[] = {0, 1, 2, 3, 4, 12, 14, 22, 23, 202, 203, 222, -1, -7, 99, 1000, INT32_MIN, INT32_MAX};
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = random.bounded(16);
        for (int k = 0; k < length; ++k)
            text += QChar(static_cast<char16_t>(random.bounded(i % 2 ? 128 : 0x3000)));
        for (int32_t f : formats) {
            TimeTextToSeconds(text, f);
            SecondsToTimeText(random.generateDouble() * 200000 - 50000, f);
        }
    }
    for (double s : {1e308, -1e308, 5e-324, -0.0, 86400.0, 86399.99999999})
        for (int32_t f : formats)
            EXPECT_FALSE(SecondsToTimeText(s, f).isEmpty());
}

TEST(DayTime, ComparisonsByDayThenSeconds)
{
    struct Case {
        DateTimePair a, b;
        bool equal, greater, less;
    };
    const Case cases[] = {
        {{10, 5}, {10, 5}, true, false, false},
        {{10, 6}, {10, 5}, false, true, false},
        {{10, 0}, {9, 86399}, false, true, false},
        {{9, 90000}, {10, 0}, false, false, true}, // out-of-range seconds compare as plain numbers
        {{-1, 5}, {0, 0}, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayTimeEqual(c.a, c.b), c.equal);
        EXPECT_EQ(DayTimeGreater(c.a, c.b), c.greater);
        EXPECT_EQ(DayTimeLess(c.a, c.b), c.less);
        EXPECT_EQ(DayTimeGreaterOrEqual(c.a, c.b), c.greater || c.equal);
    }
    EXPECT_TRUE(samePair(MakeDayTime(38047, 21600.5f), 38047, 21600.5f));
}

TEST(DayTime, DatesBothWays)
{
    EXPECT_TRUE(samePair(DateToDayTime(37999.5), 37999, 43200));
    EXPECT_TRUE(samePair(DateToDayTime(37999 + 86399.4 / 86400), 37999, 86399));
    EXPECT_TRUE(samePair(DateToDayTime(37999 + 86399.6 / 86400), 37999, 86400));
    EXPECT_TRUE(samePair(DateToDayTime(-1.25), -1, 21600)); // 29 December 1899 06:00
    EXPECT_TRUE(samePair(DateToDayTime(0), 0, 0));
    EXPECT_EQ(ErrorOf([] { DateToDayTime(std::numeric_limits<double>::quiet_NaN()); }), vbrt::errOverflow);
    EXPECT_EQ(ErrorOf([] { DateToDayTime(1e300); }), vbrt::errOverflow);

    struct Case {
        DateTimePair pair;
        double expected;
    };
    const Case cases[] = {
        {{37999, 43200.4f}, 37999.5},
        {{37999, 43200.5f}, 37999.5}, // a tie goes to the even second
        {{37999, 43201.5f}, 37999 + 43202 / 86400.0},
        {{37999, 86400}, 38000},
        {{37999, 90000}, 38000 + 3600 / 86400.0},
        {{37999, -3600}, 37998 + 82800 / 86400.0},
        {{-1, 21600}, -1.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DayTimeToDate(c.pair), c.expected) << c.pair.day << " " << c.pair.seconds;
    EXPECT_EQ(ErrorOf([] { DayTimeToDate({0, std::numeric_limits<float>::infinity()}); }), vbrt::errOverflow);
}

TEST(DayTime, AddingAndSubtractingSecondsKeepsTheDayInRange)
{
    struct Case {
        bool add;
        float amount;
        DateTimePair from;
        int32_t day;
        float seconds;
    };
    const Case cases[] = {
        {true, 3600, {40000, 85000}, 40001, 2200},
        {false, 90000, {40000, 100}, 39998, 82900},
        {true, 0, {40000, 100}, 40000, 100},
        {true, -3600, {40000, 100}, 39999, 82900},
        {false, -3600, {40000, 85000}, 40001, 2200},
        {true, 86400 * 3 + 0.5f, {1, 0}, 4, 0.5f},
        {true, 1, {7, 86399.5f}, 8, 0.5f},
        {true, 0.004f, {7, 100}, 7, 100},
        {true, 86400, {7, 0}, 8, 0},
        {false, 86400 * 400.0f, {40000, 0}, 39600, 0},
        {true, 100, {7, 200000}, 9, 27300}, // a caller's out-of-range seconds are brought back
        {true, 0, {7, -1}, 6, 86399},
    };
    for (const Case& c : cases) {
        const DateTimePair r = c.add ? DayTimeAddSeconds(c.amount, c.from) : DayTimeMinusSeconds(c.amount, c.from);
        EXPECT_TRUE(samePair(r, c.day, c.seconds))
            << (c.add ? "+" : "-") << c.amount << " to (" << c.from.day << ", " << c.from.seconds << ")";
        EXPECT_GE(r.seconds, 0.0f);
        EXPECT_LT(r.seconds, 86400.0f);
    }
    EXPECT_EQ(ErrorOf([] { DayTimeAddSeconds(1e30f, {0, 0}); }), vbrt::errOverflow);
    EXPECT_EQ(ErrorOf([] { DayTimeAddSeconds(std::numeric_limits<float>::infinity(), {0, 0}); }), vbrt::errOverflow);
    EXPECT_EQ(ErrorOf([] { DayTimeAddSeconds(1000, {INT32_MAX, 86000}); }), vbrt::errOverflow);
    EXPECT_EQ(ErrorOf([] { DayTimeMinusSeconds(0, {0, std::numeric_limits<float>::infinity()}); }), vbrt::errOverflow);
    // Seconds that are not a number pass through, as plain numbers would.
    EXPECT_TRUE(std::isnan(DayTimeAddSeconds(1, {0, std::numeric_limits<float>::quiet_NaN()}).seconds));
}

TEST_F(FixedClock, NowAndTheStartOfTheHour)
{
    struct Case {
        QTime time;
        float now;
        float hour;
        int32_t hourDay;
    };
    const Case cases[] = {
        {QTime(22, 40, 0, 250), 81600.25f, 79200, kMonday},
        {QTime(22, 59, 59, 400), 82799.4f, 79200, kMonday},
        {QTime(22, 59, 59, 600), 82799.6f, 82800, kMonday}, // the last half second gives the next hour
        {QTime(23, 59, 59, 500), 86399.5f, 86400, kMonday}, // today with 86400 seconds
        {QTime(0, 0, 0), 0, 0, kMonday},
    };
    for (const Case& c : cases) {
        setNow(c.time);
        EXPECT_TRUE(samePair(NowAsDayTime(false), kMonday, c.now)) << c.time.toString().toStdString();
        EXPECT_TRUE(samePair(NowAsDayTime(true), c.hourDay, c.hour)) << c.time.toString().toStdString();
    }
    setNow(QTime(22, 40, 0, 250));
    EXPECT_DOUBLE_EQ(SecondsSinceDayTime({kMonday - 1, 81600}), 86400.25);
    EXPECT_DOUBLE_EQ(SecondsSinceDayTime({kMonday, 81700}), -99.75);
}

TEST(DayTime, TextsMonthsAndDates)
{
    const QLocale uk;
    EXPECT_EQ(DayTimeToShortText({kMonday, 3725}, 2), "01/03/2004 01:02:05");
    EXPECT_EQ(DayTimeToLongText({kMonday, 3725}, 4), uk.toString(QDate(2004, 3, 1), QLocale::LongFormat) + " 01:02");
    EXPECT_EQ(DayTimeToShortText({kMonday, -1}, 2), "01/03/2004 --:--:--");
    EXPECT_EQ(ErrorOf([] { DayTimeToShortText({INT32_MAX, 0}, 2); }), vbrt::errOverflow);

    EXPECT_EQ(GetMonthName(1), "January");
    EXPECT_EQ(GetMonthName(12), "December");
    for (const int16_t bad : std::initializer_list<int16_t>{0, 13, -1, 32767})
        EXPECT_EQ(GetMonthName(bad), "") << bad;

    struct Case {
        int16_t day, month;
        int32_t year;
        QDate expected; // invalid: the date is impossible
    };
    const Case cases[] = {
        {13, 1, 2004, QDate(2004, 1, 13)},
        {29, 2, 2004, QDate(2004, 2, 29)},
        {1, 3, 4, QDate(2004, 3, 1)},
        {1, 3, 30, QDate(1930, 3, 1)},
        {31, 12, 9999, QDate(9999, 12, 31)},
        {1, 1, 100, QDate(100, 1, 1)},
        {29, 2, 2003, QDate()},
        {31, 2, 2004, QDate()},
        {0, 1, 2004, QDate()},
        {1, 13, 2004, QDate()},
        {1, 0, 2004, QDate()},
        {1, 1, 10000, QDate()},
        {-1, 1, 2004, QDate()},
        {1, 1, -5, QDate()},
    };
    for (const Case& c : cases) {
        if (c.expected.isValid())
            EXPECT_EQ(MakeDate(c.day, c.month, c.year), vbrt::DateToOleDay(c.expected));
        else
            EXPECT_EQ(ErrorOf([&c] { MakeDate(c.day, c.month, c.year); }), vbrt::errTypeMismatch)
                << c.day << "/" << c.month << "/" << c.year;
    }
}

TEST(WeekHours, WeekNumbersStartOnMondays)
{
    for (int32_t day = 2; day <= 8; ++day)
        EXPECT_EQ(GetWeekNumber(day), 0) << day;
    EXPECT_EQ(GetWeekNumber(9), 1);
    EXPECT_EQ(GetWeekNumber(1), -1);
    for (int32_t day = 10; day < 50000; ++day) {
        const bool monday = vbrt::Weekday(day, vbrt::vbMonday) == 1;
        ASSERT_EQ(GetWeekNumber(day), GetWeekNumber(day - 1) + (monday ? 1 : 0)) << day;
    }
    EXPECT_EQ(GetWeekNumber(kMonday), (kMonday + 5) / 7 - 1);
    EXPECT_EQ(GetWeekNumber(INT32_MAX), (int64_t(INT32_MAX) + 5) / 7 - 1);
}

TEST(WeekHours, HoursOfTheWeekRunFromMondayMidnight)
{
    EXPECT_EQ(GetHourOfWeek(kMonday, 0), 0);
    EXPECT_EQ(GetHourOfWeek(kMonday, 23), 23);
    EXPECT_EQ(GetHourOfWeek(kMonday + 1, 0), 24);
    EXPECT_EQ(GetHourOfWeek(kMonday + 6, 23), 167); // Sunday 23:00
    EXPECT_EQ(GetHourOfWeek(8, 23), 167);           // Sunday 7 January 1900
    EXPECT_EQ(GetHourOfWeek(0, 5), 5 * 24 + 5);     // Saturday 30 December 1899
    EXPECT_EQ(GetHourOfWeek(-1, 0), 4 * 24);        // Friday 29 December 1899
    for (int32_t day = 30000; day < 30014; ++day)
        EXPECT_EQ(GetHourOfWeek(day, 7), 24 * (vbrt::Weekday(day, vbrt::vbMonday) - 1) + 7) << day;
    EXPECT_EQ(ErrorOf([] { GetHourOfWeek(kMonday + 6, 32767); }), vbrt::errOverflow);
}

TEST_F(FixedClock, RelativeDayTimes)
{
    setNow(QTime(22, 40, 0)); // Monday 1 March 2004
    struct Case {
        const char* text;
        int32_t day;
        float seconds;
    };
    const Case cases[] = {
        {"", kMonday, 81600},
        {"nowday+1T06:00", kMonday + 1, 21600},
        {"2004-03-01T23:30:15", kMonday, 84615},
        {"nowhour+2", kMonday + 1, 0},
        {"nowhour", kMonday, 79200},
        {"nowhour-23", kMonday - 1, 82800},
        {"nowday+1t06:00", kMonday + 1, 81600}, // only the capital T splits
        {"25:00", kMonday, 90000},
        {"99:99:99", kMonday, 362439},
        {"NOWDAY-2", kMonday - 2, 81600},
        {" nowday + 3 ", kMonday + 3, 81600},
        {"nowday", kMonday, 81600},
        {"nowdayabc", kMonday, 81600},
        {"nowday+1.5", kMonday + 1, 81600}, // the sum rounded to a whole day, 38048.5 to the even 38048
        {"06:00T2004-03-05", kMonday + 4, 21600},
        {"2004-13-01", kMonday + 306, 81600}, // months and days carry
        {"2004-02-30", kMonday, 81600},
        {"0004-03-01", kMonday, 81600}, // a two-digit year
        {"nowday+1Tnowhour+1", kMonday + 1, 82800},
        {"6:00", kMonday, 81600}, // not a recognised part
        {"2004-3-1", kMonday, 81600},
        {"junk", kMonday, 81600},
        {"T", kMonday, 81600},
        {"TTT06:00TT", kMonday, 21600},
        {"12:3a", kMonday, 81600},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(samePair(ParseRelativeDayTime(c.text), c.day, c.seconds)) << c.text;

    // Numbers too large for a day raise the overflow error rather than giving a wrong day.
    for (const char* text : {"nowday+99999999999", "nowday+1e999", "nowhour+1e30", "9999-12-32"})
        EXPECT_NE(ErrorOf([text] { ParseRelativeDayTime(text); }), 0) << text;
}

TEST_F(FixedClock, RelativeDayTimeGarbageNeverCrashes)
{
    setNow(QTime(12, 0));
    QRandomGenerator random(11);
    const char* pieces[] = {"nowday", "nowhour", "T", "t", "+", "-", "1", "9", "2004-", "03", ":", "e", "&h", " ", "."};
    for (int i = 0; i < 5000; ++i) {
        QString text;
        const int n = random.bounded(8);
        for (int k = 0; k < n; ++k)
            text += QString::fromLatin1(pieces[random.bounded(int(std::size(pieces)))]);
        try {
            ParseRelativeDayTime(text);
        } catch (const vbrt::VbError&) {
        }
    }
    SUCCEED();
}

TEST_F(FixedClock, WaitSecondsEndsWhenAHandlerCancelsOrTheTimeHasPassed)
{
    setNow(QTime(12, 0));
    bool cancel = false;
    bool ran = false;
    QObject context; // a call still queued goes with the locals it uses
    QTimer::singleShot(0, &context, [&] {
        ran = true;
        cancel = true;
    });
    WaitSeconds(3600, cancel); // the clock stands still: only the handler can end the wait
    EXPECT_TRUE(ran);

    // A flag set on entry returns before any message runs.
    ran = false;
    QTimer::singleShot(0, &context, [&] { ran = true; });
    WaitSeconds(3600, cancel);
    EXPECT_FALSE(ran);

    // The wait ends once the clock has moved on by the seconds.
    cancel = false;
    QTimer::singleShot(0, &context, [this] { setNow(QTime(12, 0, 10)); });
    WaitSeconds(5, cancel);
    EXPECT_EQ(m_now.time(), QTime(12, 0, 10));

    WaitSeconds(0, false);
    WaitSeconds(-1, false);
    WaitSeconds(std::numeric_limits<double>::quiet_NaN(), false);
}

TEST(SleepSeconds, LetsMessagesRunAndSharesOneTimer)
{
    bool ran = false;
    QObject context; // a call still queued goes with the locals it uses
    QTimer::singleShot(0, &context, [&ran] { ran = true; });
    SleepSeconds(0.02);
    EXPECT_TRUE(ran);

    // A sleep begun by a handler during a long sleep sets the shared timer again; when it fires,
    // both end.
    bool nested = false;
    QTimer::singleShot(0, &context, [&nested] {
        SleepSeconds(0);
        nested = true;
    });
    SleepSeconds(3600);
    EXPECT_TRUE(nested);

    SleepSeconds(-1);
    SleepSeconds(std::numeric_limits<double>::quiet_NaN());
}

TEST(DateTimePairRecord, EightBytesLittleEndianFieldByField)
{
    struct Case {
        DateTimePair pair;
        QByteArray bytes;
    };
    const Case cases[] = {
        {{38000, 3725.5f},
         QByteArray::fromHex("70940000"
                             "00d86845")},
        {{-2, 86399.5f},
         QByteArray::fromHex("feffffff"
                             "c0bfa847")},
        {{0, 0.0f}, QByteArray(8, '\0')},
        {{INT32_MIN, -0.0f},
         QByteArray::fromHex("00000080"
                             "00000080")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDateTimePair(c.pair).toHex(), c.bytes.toHex());
        char raw[kDateTimePairSize + 2] = {'x', 0, 0, 0, 0, 0, 0, 0, 0, 'y'};
        EncodeDateTimePair(c.pair, raw + 1);
        EXPECT_EQ(raw[0], 'x');
        EXPECT_EQ(raw[9], 'y');
        const DateTimePair back = DecodeDateTimePair(c.bytes.constData());
        EXPECT_EQ(back.day, c.pair.day);
        EXPECT_EQ(std::bit_cast<uint32_t>(back.seconds), std::bit_cast<uint32_t>(c.pair.seconds));
    }
    // Decoding reads at any alignment.
    const QByteArray shifted = QByteArray("z") + QByteArray::fromHex("7094000000d86845");
    EXPECT_TRUE(samePair(DecodeDateTimePair(shifted.constData() + 1), 38000, 3725.5f));
}
