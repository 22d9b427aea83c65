#pragma once
// The program's time vocabulary: time texts (lengths, intros, log times), day-time pairs (a day
// number and the seconds after midnight), week numbers and hours of the week, the relative
// day-times of the command line, and the two waits that keep the windows responsive.
//
// Day numbers count the days since 30 December 1899 (1 January 1900 is day 2, a Monday).

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace GeneralFunctions {

// A day number and the seconds after midnight of that day (normally 0 to below 86400).
struct DateTimePair {
    int32_t day = 0;
    float seconds = 0.0f;
};

// The stored form of a pair inside records: 8 bytes, the day as a little-endian 32-bit integer,
// then the seconds as a little-endian IEEE single.
constexpr int kDateTimePairSize = 8;
void EncodeDateTimePair(const DateTimePair& pair, char* out);
QByteArray EncodeDateTimePair(const DateTimePair& pair);
DateTimePair DecodeDateTimePair(const char* bytes);

// The format code of time texts. Units digit: the layout (0 mm:ss.hh, 1 hh:mm:ss.hh, 2 hh:mm:ss,
// 3 mm:ss, 4 hh:mm, 5 to 9 written as 3). For layouts 2 and up, code mod 100 below 10 rounds to
// the nearest second (a tie to the even one), 20 to 29 rounds any fraction up, the rest cut the
// fraction. From 100 on, leading zero fields are blank; from 200 on, blank hours and seconds
// fields are left out with their colon.
using TimeTextFormat = int32_t;

// The time text of a number of seconds; every field "--" when the seconds are below 0 or above
// 86400.
QString SecondsToTimeText(double seconds, TimeTextFormat format);

// Reads a time text of the format's layout back (fields at fixed positions after trimming
// blanks, each read leniently); an unknown layout gives 0.
float TimeTextToSeconds(const QString& text, TimeTextFormat format);
double TimeTextToSeconds2(const QString& text, TimeTextFormat format);

// Pairs ordered by day, then seconds.
bool DayTimeEqual(const DateTimePair& a, const DateTimePair& b);
bool DayTimeGreater(const DateTimePair& a, const DateTimePair& b);
bool DayTimeGreaterOrEqual(const DateTimePair& a, const DateTimePair& b);
bool DayTimeLess(const DateTimePair& a, const DateTimePair& b);

// A date value (days since 30 December 1899 with the time as the fraction) and a pair, both
// ways; the date value's seconds are whole seconds.
DateTimePair DateToDayTime(double date);
double DayTimeToDate(const DateTimePair& pair);

DateTimePair MakeDayTime(int32_t day, float seconds);

// Now, or the start of the hour in which now (rounded to the second) lies.
DateTimePair NowAsDayTime(bool roundToHour);

// The pair moved later or earlier by a number of seconds, its seconds kept in 0 to below 86400.
DateTimePair DayTimeAddSeconds(float seconds, const DateTimePair& pair);
DateTimePair DayTimeMinusSeconds(float seconds, const DateTimePair& pair);

// Seconds from the pair to now (negative when the pair is later).
double SecondsSinceDayTime(const DateTimePair& pair);

// The day in the locale's long (short) date form, a blank, and the time text of the seconds.
QString DayTimeToLongText(const DateTimePair& pair, TimeTextFormat format);
QString DayTimeToShortText(const DateTimePair& pair, TimeTextFormat format);

// The locale's full month name for 1 to 12; empty otherwise.
QString GetMonthName(int16_t month);

// The day number of a calendar date (years 0 to 99 are read as two-digit years); an impossible
// date raises error 13.
int32_t MakeDate(int16_t day, int16_t month, int32_t year);

// Weeks run Monday to Sunday; week 0 is the week of Monday 1 January 1900 (days 2 to 8).
int32_t GetWeekNumber(int32_t day);

// The hour of the week: Monday 00:00 is 0, Sunday 23:00 is 167.
int16_t GetHourOfWeek(int32_t day, int16_t hour);

// Reads a relative day-time: parts split at capital "T", each "nowday+N", "nowhour+N",
// "yyyy-mm-dd", "hh:mm:ss" or "hh:mm", applied in order to now; other parts are ignored.
DateTimePair ParseRelativeDayTime(const QString& text);

// The day number of a date text as a window's date box holds it (the long and short forms the boxes
// show, in the user's locale or the C locale, years 100 to 9999); false when the text is not a date.
bool ReadDateBoxText(const QString& text, int32_t& day);

// Waits while letting the window messages run; ends early when `cancel` becomes true (it is read
// on every pass, so a handler that runs inside the wait can end it).
void WaitSeconds(double seconds, const bool& cancel);

// Sleeps for a time while letting the window messages run. Every sleep shares one timer: a
// sleep begun inside another (by a handler) sets it again, and both end when it fires.
void SleepSeconds(double seconds);

} // namespace GeneralFunctions
