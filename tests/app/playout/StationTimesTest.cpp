// The station's day numbers and times.

#include "app/playout/db_Routines_v25.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace db_Routines_v25;

namespace {

// Day numbers count up by one a day, and a station date is the day number less 36525, so 45458
// gives 8933.
constexpr int32_t kJune15 = 45458; // 15 June 2024
// One microsecond as a fraction of a day, the unit station dates are counted in.
constexpr double kMicro = 1.0 / 86400.0 / 1000000.0;

TEST(StationTimes, HoursOfADayBecomeStationDates)
{
    struct Case {
        int32_t day;
        float seconds;
        double start;
        double end;
    };
    // The seconds are cut down to the start of their hour before they become a fraction of the
    // day: 5399 s is 01:29:59, so the start is 3600 s, or 1/24, and the end is 3600 + 3599.99 s.
    const Case cases[] = {
        {kJune15, 45296.0f, 8933.5, 8933.5 + 3599.99 / 86400.0}, // 12:34:56
        {kJune15, 5399.0f, 8933.0 + 1.0 / 24.0, 8933.0 + (3600.0 + 3599.99) / 86400.0},
        {kJune15, 3600.0f, 8933.0 + 1.0 / 24.0, 8933.0 + (3600.0 + 3599.99) / 86400.0},
        {kJune15, 0.0f, 8933.0, 8933.0 + 3599.99 / 86400.0},
        {36526, 82800.0f, 1.0 + 23.0 / 24.0, 1.0 + (82800.0 + 3599.99) / 86400.0},
        {36525, 0.0f, 0.0, 3599.99 / 86400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << " " << c.seconds);
        EXPECT_DOUBLE_EQ(StationDayHourToDate(c.day, c.seconds), c.start);
        EXPECT_DOUBLE_EQ(StationDayHourEndToDate(c.day, c.seconds), c.end);
        EXPECT_DOUBLE_EQ(StationTimeToDate({c.day, c.seconds}), c.start);
    }
    // The last moment is 3599.99 s in, neither 3599 nor 3600.
    EXPECT_NE(StationDayHourEndToDate(kJune15, 0), 8933.0 + 3599.0 / 86400.0);
    EXPECT_NE(StationDayHourEndToDate(kJune15, 0), 8933.0 + 3600.0 / 86400.0);
}

TEST(StationTimes, StationDatesBecomeDaysAndHourStarts)
{
    struct Case {
        const char* name;
        double date;
        int32_t day;
        float seconds;
    };
    // A date is taken to the nearest microsecond and then cut down to its hour, so 0.3
    // microseconds before 11:00 counts as 11:00 (39600 s) while 0.7 before stays in the hour from
    // 10:00 (36000 s). Just before midnight the carry goes into the seconds alone: the day stays
    // 36525 and the seconds reach 86400.
    const Case cases[] = {
        {"12:34:34", 8933.524, kJune15, 43200.0f},
        {"1 January 2000", 1.0, 36526, 0.0f},
        {"18:00 on 31 December 1999", 0.75, 36525, 64800.0f},
        {"0.3 microseconds before 11:00 carries", 11.0 / 24.0 - 0.3 * kMicro, 36525, 39600.0f},
        {"0.7 microseconds before 11:00 does not", 11.0 / 24.0 - 0.7 * kMicro, 36525, 36000.0f},
        {"0.3 microseconds before 1.0", 1.0 - 0.3 * kMicro, 36525, 86400.0f},
        {"23:59:59", 8933.0 + 86399.0 / 86400.0, kJune15, 82800.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTimePair t = DateToStationTime(c.date);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.seconds, c.seconds);
        EXPECT_EQ(DateToStationDay(c.date), c.day);
    }
    // The carried hour record names the next day's start.
    EXPECT_DOUBLE_EQ(StationTimeToDate(DateToStationTime(1.0 - 0.3 * kMicro)), 1.0);
    // Despite the word Round, the hour is cut down: 23:59:59 gives 23:00, not the next midnight.
    EXPECT_DOUBLE_EQ(RoundDateToStationHour(8933.0 + 86399.0 / 86400.0), 8933.0 + 23.0 / 24.0);
    EXPECT_DOUBLE_EQ(RoundDateToStationHour(8933.524), 8933.5);
}

} // namespace
