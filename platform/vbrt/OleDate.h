#pragma once
// The runtime's date: a double whose whole part counts the days since 30 December 1899 and whose
// fraction is the time of day. Before that day the whole part is negative and the fraction still
// counts forward from the start of the day: -1.25 is 29 December 1899 at 06:00 (not 18:00).
//
// The "day count" used below is the same moment on a plain number line (days since 30 December
// 1899 00:00, fraction included, -0.75 for that example), which is what arithmetic needs.
//
// The clock (Now, Date, Timer) reads the local wall-clock time; tests may replace it.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>
#include <functional>

namespace vbrt {

// The runtime's range of dates: 1 January 100 to 31 December 9999.
constexpr double kOleDateMin = -657434.0;
constexpr double kOleDateMax = 2958465.99999999;

// Weekday numbers (the runtime's vbSunday .. vbSaturday); also the first-day-of-week argument.
enum Weekdays : int {
    vbUseSystemDayOfWeek = 0,
    vbSunday = 1,
    vbMonday,
    vbTuesday,
    vbWednesday,
    vbThursday,
    vbFriday,
    vbSaturday
};

// The runtime's date value and the plain day count, both ways.
double OleDateToDayCount(double oleDate);
double DayCountToOleDate(double dayCount);

// Day numbers (the whole days of the date) and calendar dates. An invalid QDate raises error 5.
int32_t DateToOleDay(const QDate& date);
QDate OleDayToDate(int32_t day);

// Date values and local wall-clock date-times (the date and time shown, no time zone
// arithmetic). The conversion to QDateTime is to the millisecond; dates outside the runtime's
// range (or not numbers) raise error 6.
double ToOleDate(const QDateTime& dateTime);
double ToOleDate(const QDate& date, const QTime& time = QTime(0, 0));
QDateTime FromOleDate(double oleDate);

// The calendar date and the time of day of a date value, the time rounded to the nearest
// second (a date value 0.4 seconds before midnight is the next day at 00:00:00). Error 6 outside
// the runtime's range.
struct DateParts {
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
DateParts SplitOleDate(double oleDate);

// The date from its parts, as the runtime builds it: years 0 to 29 are 2000 to 2029, 30 to 99
// are 1930 to 1999; months and days outside their range carry into the neighbouring ones
// (month 13 is January of the next year, day 0 the last day of the month before). A result
// outside the runtime's range raises error 5.
double DateSerial(int32_t year, int32_t month, int32_t day);

// The time from its parts as a date value; hours, minutes and seconds carry (25:00:00 is
// 31 December 1899 01:00, 1.0417); a negative total goes back into 29 December 1899.
double TimeSerial(int32_t hour, int32_t minute, int32_t second);

// The weekday 1 to 7 counted from firstDayOfWeek (vbSunday unless told; vbUseSystemDayOfWeek
// takes the locale's first day of the week).
int Weekday(double oleDate, int firstDayOfWeek = vbSunday);

int Year(double oleDate);
int Month(double oleDate);
int Day(double oleDate);
int Hour(double oleDate);
int Minute(double oleDate);
int Second(double oleDate);

// Whole seconds from one date value to another, each rounded to the second first.
int64_t DateDiffSeconds(double from, double to);

// The clock.
double Now();   // today and the time of day
double Date();  // today at midnight
double Timer(); // seconds since midnight, with their fraction
QDateTime CurrentDateTime();

// Replaces the clock (for tests); an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

} // namespace vbrt
