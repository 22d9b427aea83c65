/*
 * Converts between date values and calendar dates and times, and builds the runtime's date
 * functions on that. A date value isn't linear below zero, so arithmetic goes through a plain day
 * count, where time always runs forward, and results are converted back at the end. Reading a
 * value rounds it first, to a millisecond or a whole second, and only then splits it into day and
 * time. The current time comes from one replaceable clock shared by the functions that ask for it.
 */
#include "platform/vbrt/OleDate.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QLocale>
#include <cmath>

namespace vbrt {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMsecsPerDay = 86400000;

qint64 epochJulianDay()
{
    static const qint64 julian = QDate(1899, 12, 30).toJulianDay();
    return julian;
}

// The lower bound reaches almost a day below the minimum because the time of a negative value is
// subtracted from its day. The negated test also catches NaN, for which both comparisons are
// false.
void checkRange(double oleDate)
{
    if (!(oleDate >= kOleDateMin - 0.99999999 && oleDate <= kOleDateMax))
        Raise(errOverflow);
}

// The date value rounded to a whole second on the plain line of seconds.
int64_t toWholeSeconds(double oleDate)
{
    // The bound keeps the product within 64 bits: 1e12 days are 8.64e16 seconds.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 1e12)
        Raise(errOverflow);
    return static_cast<int64_t>(std::floor(OleDateToDayCount(oleDate) * kSecondsPerDay + 0.5));
}

std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

// In a negative date value the fraction still counts forward from midnight: -1.25 is 06:00 on day
// -1, which is -0.75 on the plain count (2 * -1 + 1.25).
double OleDateToDayCount(double oleDate)
{
    if (!(oleDate < 0))
        return oleDate;
    const double whole = std::trunc(oleDate);
    return 2 * whole - oleDate;
}

double DayCountToOleDate(double dayCount)
{
    if (!(dayCount < 0))
        return dayCount;
    // Floor, not truncation, finds the day: -0.75 lies in day -1 with fraction 0.25, giving -1.25.
    const double whole = std::floor(dayCount);
    const double fraction = dayCount - whole;
    return whole - fraction;
}

int32_t DateToOleDay(const QDate& date)
{
    if (!date.isValid())
        Raise(errInvalidProcedureCall);
    const qint64 day = date.toJulianDay() - epochJulianDay();
    if (day < INT32_MIN || day > INT32_MAX)
        Raise(errOverflow);
    return static_cast<int32_t>(day);
}

QDate OleDayToDate(int32_t day)
{
    return QDate::fromJulianDay(epochJulianDay() + day);
}

double ToOleDate(const QDate& date, const QTime& time)
{
    const int32_t day = DateToOleDay(date);
    // An invalid time counts as midnight, whereas an invalid date raises an error.
    const int ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    return DayCountToOleDate(day + ms / double(kMsecsPerDay));
}

double ToOleDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        Raise(errInvalidProcedureCall);
    return ToOleDate(dateTime.date(), dateTime.time());
}

QDateTime FromOleDate(double oleDate)
{
    checkRange(oleDate);
    const auto ms = static_cast<int64_t>(std::floor(OleDateToDayCount(oleDate) * kMsecsPerDay + 0.5));
    // Floor division keeps the time of day non-negative for dates before the epoch; -1 ms becomes
    // day -1 at 23:59:59.999.
    const int64_t day = vbrt::FloorDiv(ms, kMsecsPerDay);
    const auto msOfDay = static_cast<int>(vbrt::FloorMod(ms, kMsecsPerDay));
    return QDateTime(QDate::fromJulianDay(epochJulianDay() + day), QTime::fromMSecsSinceStartOfDay(msOfDay));
}

DateParts SplitOleDate(double oleDate)
{
    checkRange(oleDate);
    // Rounding before the split lets the carry reach the date: 23:59:59.6 reads as 00:00:00 of the
    // next day, so the hour and the day agree.
    const int64_t seconds = toWholeSeconds(oleDate);
    const int64_t day = vbrt::FloorDiv(seconds, kSecondsPerDay);
    const int64_t ofDay = vbrt::FloorMod(seconds, kSecondsPerDay);
    DateParts parts;
    parts.date = QDate::fromJulianDay(epochJulianDay() + day);
    parts.hour = static_cast<int>(ofDay / 3600);
    parts.minute = static_cast<int>(ofDay / 60 % 60);
    parts.second = static_cast<int>(ofDay % 60);
    return parts;
}

double DateSerial(int32_t year, int32_t month, int32_t day)
{
    int64_t y = year;
    if (y >= 0 && y <= 29)
        y += 2000;
    else if (y >= 30 && y <= 99)
        y += 1900;
    // Months are counted from zero so that out-of-range ones carry into the year: month 14 of 2024
    // is February 2025, and month 0 of 2023 is December 2022.
    const int64_t months = y * 12 + (int64_t(month) - 1);
    const int64_t y2 = vbrt::FloorDiv(months, 12);
    const int m2 = static_cast<int>(vbrt::FloorMod(months, 12)) + 1;
    // Days carry at most about six million years; beyond that the date cannot be in range.
    if (y2 < -6000000 || y2 > 6000000)
        Raise(errInvalidProcedureCall);
    // The day is an offset from the first of the month, so day 0 is the last day of the month
    // before.
    const qint64 julian = QDate(static_cast<int>(y2), m2, 1).toJulianDay() + (int64_t(day) - 1);
    const qint64 oleDay = julian - epochJulianDay();
    if (oleDay < int64_t(kOleDateMin) || oleDay > int64_t(kOleDateMax))
        Raise(errInvalidProcedureCall);
    return static_cast<double>(oleDay);
}

double TimeSerial(int32_t hour, int32_t minute, int32_t second)
{
    // Parts may exceed their usual range and carry over: 1 hour 90 minutes is 9000 seconds, or
    // 02:30. The sum is 64-bit, as hours times 3600 can overflow 32 bits.
    const int64_t total = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return DayCountToOleDate(total / double(kSecondsPerDay));
}

int Weekday(double oleDate, int firstDayOfWeek)
{
    if (firstDayOfWeek < vbUseSystemDayOfWeek || firstDayOfWeek > vbSaturday)
        Raise(errInvalidProcedureCall);
    // Qt numbers Monday 1 to Sunday 7; this turns it into Sunday 1 to Saturday 7.
    if (firstDayOfWeek == vbUseSystemDayOfWeek)
        firstDayOfWeek = static_cast<int>(QLocale().firstDayOfWeek()) % 7 + 1;
    const int64_t day = DateToOleDay(SplitOleDate(oleDate).date);
    const int sundayBased = static_cast<int>(vbrt::FloorMod(day + 6, 7)) + 1; // day 0 is a Saturday
    // With Monday (2) as first day, a Sunday (1) gives (1 - 2 + 7) % 7 + 1 = 7.
    return (sundayBased - firstDayOfWeek + 7) % 7 + 1;
}

int Year(double oleDate)
{
    return SplitOleDate(oleDate).date.year();
}

int Month(double oleDate)
{
    return SplitOleDate(oleDate).date.month();
}

int Day(double oleDate)
{
    return SplitOleDate(oleDate).date.day();
}

int Hour(double oleDate)
{
    return SplitOleDate(oleDate).hour;
}

int Minute(double oleDate)
{
    return SplitOleDate(oleDate).minute;
}

int Second(double oleDate)
{
    return SplitOleDate(oleDate).second;
}

// Each end is rounded to a second before subtracting, and the plain count keeps spans across day
// zero right: -1.25 to 0.25 is 86400 seconds.
int64_t DateDiffSeconds(double from, double to)
{
    return toWholeSeconds(to) - toWholeSeconds(from);
}

QDateTime CurrentDateTime()
{
    const auto& clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

double Now()
{
    return ToOleDate(CurrentDateTime());
}

double Date()
{
    // Reads the clock anew, so around midnight this can name a later day than a Now() taken just
    // before.
    return DateToOleDay(CurrentDateTime().date());
}

double Timer()
{
    return CurrentDateTime().time().msecsSinceStartOfDay() / 1000.0;
}

namespace {

// An empty function makes CurrentDateTime fall back to the system clock.
const HolderReset resetClock(
    QStringLiteral("vbrt::SetClock"), [] { SetClock({}); }, ResetStage::Runtime);

} // namespace

} // namespace vbrt
