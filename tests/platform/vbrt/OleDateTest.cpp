#include "platform/vbrt/OleDate.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vbrt;
using testsupport::ErrorOf;

namespace {

class OleDateClock : public ::testing::Test {};

} // namespace

TEST(OleDate, DatesBothWaysIncludingDaysBefore1900)
{
    struct Case {
        double ole;
        QDateTime dateTime;
        double dayCount;
    };
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {2.0, QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {37999.5, QDateTime(QDate(2004, 1, 13), QTime(12, 0)), 37999.5},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -0.75},
        {-1.0, QDateTime(QDate(1899, 12, 29), QTime(0, 0)), -1.0},
        {-0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0)), 0.5},
        {-2.75, QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -1.25},
        {2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 2958465.0},
        {-657434.0, QDateTime(QDate(100, 1, 1), QTime(0, 0)), -657434.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromOleDate(c.ole), c.dateTime) << c.ole;
        EXPECT_DOUBLE_EQ(OleDateToDayCount(c.ole), c.dayCount) << c.ole;
        // -0.5 and 0.5 are the same moment; the conversions give 0.5.
        const double back = c.ole == -0.5 ? 0.5 : c.ole;
        EXPECT_DOUBLE_EQ(ToOleDate(c.dateTime), back) << c.ole;
        EXPECT_DOUBLE_EQ(DayCountToOleDate(c.dayCount), back) << c.ole;
    }
    EXPECT_EQ(DateToOleDay(QDate(2004, 3, 1)), 38047);
    EXPECT_EQ(OleDayToDate(-1), QDate(1899, 12, 29));
    EXPECT_EQ(ErrorOf([] { DateToOleDay(QDate()); }), errInvalidProcedureCall);
    for (double bad : {3e6, -700000.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(ErrorOf([bad] { FromOleDate(bad); }), errOverflow) << bad;
}

TEST(OleDate, PartsRoundToTheNearestSecond)
{
    const DateParts late = SplitOleDate(37999 + (86400 - 0.4) / 86400.0);
    EXPECT_EQ(late.date, QDate(2004, 1, 14));
    EXPECT_EQ(late.hour, 0);
    const DateParts early = SplitOleDate(37999 + (3600 + 0.4) / 86400.0);
    EXPECT_EQ(early.date, QDate(2004, 1, 13));
    EXPECT_EQ(early.hour, 1);
    EXPECT_EQ(early.second, 0);
    const double d = 37999 + (14 * 3600 + 5 * 60 + 9) / 86400.0;
    EXPECT_EQ(Year(d), 2004);
    EXPECT_EQ(Month(d), 1);
    EXPECT_EQ(Day(d), 13);
    EXPECT_EQ(Hour(d), 14);
    EXPECT_EQ(Minute(d), 5);
    EXPECT_EQ(Second(d), 9);
    EXPECT_EQ(DateDiffSeconds(0, 1.5), 129600);
    EXPECT_EQ(DateDiffSeconds(-1.25, 0), 64800);
}

TEST(OleDate, DateSerialCarriesMonthsAndDaysAndReadsTwoDigitYears)
{
    struct Case {
        int year, month, day;
        QDate expected;
    };
    const Case cases[] = {
        {2004, 3, 1, QDate(2004, 3, 1)},    {2004, 14, 1, QDate(2005, 2, 1)},  {2004, 3, 0, QDate(2004, 2, 29)},
        {2004, 0, 1, QDate(2003, 12, 1)},   {2004, 1, 32, QDate(2004, 2, 1)},  {2004, -11, 1, QDate(2003, 1, 1)},
        {2004, 1, -30, QDate(2003, 12, 1)}, {4, 1, 1, QDate(2004, 1, 1)},      {29, 1, 1, QDate(2029, 1, 1)},
        {30, 1, 1, QDate(1930, 1, 1)},      {99, 12, 31, QDate(1999, 12, 31)}, {100, 1, 1, QDate(100, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OleDayToDate(static_cast<int32_t>(DateSerial(c.year, c.month, c.day))), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(ErrorOf([] { DateSerial(10000, 1, 1); }), errInvalidProcedureCall);
    EXPECT_EQ(ErrorOf([] { DateSerial(9999, 12, 32); }), errInvalidProcedureCall);
    EXPECT_EQ(ErrorOf([] { DateSerial(INT32_MAX, INT32_MAX, INT32_MAX); }), errInvalidProcedureCall);
    EXPECT_EQ(ErrorOf([] { DateSerial(INT32_MIN, INT32_MIN, INT32_MIN); }), errInvalidProcedureCall);
}

TEST(OleDate, TimeSerialCarriesAndGoesBackBefore1900)
{
    EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 1 + 1 / 24.0);
    EXPECT_DOUBLE_EQ(TimeSerial(6, -15, 0), 5.75 / 24);
    EXPECT_EQ(FromOleDate(TimeSerial(0, 0, -1)), QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59)));
    EXPECT_DOUBLE_EQ(TimeSerial(23, 30, 15) * 86400, 84615);
}

TEST(OleDate, WeekdaysFromAnyFirstDay)
{
    EXPECT_EQ(Weekday(2), vbMonday); // 1 January 1900
    EXPECT_EQ(Weekday(2, vbMonday), 1);
    EXPECT_EQ(Weekday(0), vbSaturday);
    EXPECT_EQ(Weekday(-1), vbFriday);
    EXPECT_EQ(Weekday(-1.25), vbFriday);
    EXPECT_EQ(Weekday(38047.9, vbMonday), 1); // Monday 1 March 2004
    EXPECT_EQ(Weekday(38053, vbMonday), 7);
    EXPECT_EQ(Weekday(38053, vbSaturday), 2);
    EXPECT_EQ(Weekday(38047, vbUseSystemDayOfWeek), 1); // the United Kingdom starts on Monday
    EXPECT_EQ(ErrorOf([] { Weekday(2, 8); }), errInvalidProcedureCall);
}

TEST_F(OleDateClock, TheClockCanBeReplaced)
{
    SetClock([] { return QDateTime(QDate(2004, 3, 1), QTime(22, 40, 0, 250)); });
    EXPECT_DOUBLE_EQ(Date(), 38047);
    EXPECT_DOUBLE_EQ(Timer(), 81600.25);
    EXPECT_DOUBLE_EQ(Now(), 38047 + 81600.25 / 86400);
    SetClock({});
    EXPECT_GT(Now(), 44000); // the real clock again
}
