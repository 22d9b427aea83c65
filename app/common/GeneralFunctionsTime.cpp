#include "app/common/GeneralFunctionsTime.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "platform/vbrt/Strings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>
#include <QtEndian>
#include <bit>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace GeneralFunctions {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int32_t checkedDay(int64_t day)
{
    return vbrt::CheckedInt32(day);
}

QString twoDigits(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A field shown without leading zeros and blank when 0 (the "##" picture).
QString blankWhenZero(int64_t value)
{
    return value == 0 ? QString() : QString::number(value);
}

QString padded(const QString& field)
{
    return field.size() < 2 ? QString(2 - field.size(), u' ') + field : field;
}

bool allBlanks(const QString& field)
{
    for (QChar c : field) {
        if (c != u' ')
            return false;
    }
    return true;
}

// Seconds of the day and the day number of one reading of the clock.
struct ClockReading {
    int32_t day;
    double seconds;
};

ClockReading readClock()
{
    const QDateTime now = vbrt::CurrentDateTime();
    return {vbrt::DateToOleDay(now.date()), now.time().msecsSinceStartOfDay() / 1000.0};
}

void normalise(int64_t& day, float& seconds)
{
    if (std::isinf(seconds))
        vbrt::Raise(vbrt::errOverflow);
    if (seconds < 0 || seconds >= 86400.0f) {
        const double whole = std::floor(double(seconds) / kSecondsPerDay);
        day += static_cast<int64_t>(whole);
        seconds = static_cast<float>(double(seconds) - whole * kSecondsPerDay);
        while (seconds < 0) {
            seconds = static_cast<float>(double(seconds) + kSecondsPerDay);
            --day;
        }
        while (seconds >= 86400.0f) {
            seconds = static_cast<float>(double(seconds) - kSecondsPerDay);
            ++day;
        }
    }
}

// Whole days and the rest of an amount of seconds, as both moves split it.
void splitAmount(float amount, int64_t* days, double* rest)
{
    if (!std::isfinite(amount))
        vbrt::Raise(vbrt::errOverflow);
    const double whole = std::floor(double(amount));
    const float hundredths = amount * 100.0f; // single precision, as the amount is
    const double rounded = vbrt::RoundHalfEven(double(hundredths));
    if (std::fabs(whole) > 9e15 || !std::isfinite(rounded) || std::fabs(rounded) > 9e18)
        vbrt::Raise(vbrt::errOverflow);
    *days = static_cast<int64_t>(whole) / kSecondsPerDay;
    *rest = double(static_cast<int64_t>(rounded) % 8640000) / 100.0;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Whether a text has the shape of a picture in which '9' stands for a digit.
bool hasShape(const QString& text, QLatin1String shape)
{
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shape[i] == '9' ? !isAsciiDigit(text[i]) : text[i] != QLatin1Char(shape[i]))
            return false;
    }
    return true;
}

int number(const QString& text, qsizetype from, qsizetype length)
{
    return QStringView(text).mid(from, length).toInt();
}

// The timer every sleep shares: a sleep sets it, and every sleep ends once it has passed.
std::chrono::steady_clock::time_point& sharedTimer()
{
    static std::chrono::steady_clock::time_point due;
    return due;
}

} // namespace

void EncodeDateTimePair(const DateTimePair& pair, char* out)
{
    qToLittleEndian<qint32>(pair.day, out);
    qToLittleEndian<quint32>(std::bit_cast<quint32>(pair.seconds), out + 4);
}

QByteArray EncodeDateTimePair(const DateTimePair& pair)
{
    QByteArray bytes(kDateTimePairSize, '\0');
    EncodeDateTimePair(pair, bytes.data());
    return bytes;
}

DateTimePair DecodeDateTimePair(const char* bytes)
{
    DateTimePair pair;
    pair.day = qFromLittleEndian<qint32>(bytes);
    pair.seconds = std::bit_cast<float>(qFromLittleEndian<quint32>(bytes + 4));
    return pair;
}

QString SecondsToTimeText(double seconds, TimeTextFormat format)
{
    const int layout = format % 10;
    QString hours;
    QString minutes;
    QString secs;
    QString hundredths;
    if (!(seconds >= 0 && seconds <= 86400)) {
        hours = minutes = secs = hundredths = QStringLiteral("--");
    } else {
        double s = seconds;
        if (layout >= 2) {
            const int rounding = format % 100;
            if (rounding < 10)
                s = vbrt::RoundHalfEven(s);
            else if (rounding >= 20 && rounding <= 29)
                s = std::ceil(s);
            else
                s = std::floor(s);
        }
        const auto hundredthsValue = static_cast<int64_t>(vbrt::RoundHalfEven(s * 100)) % 100;
        const auto secondsValue = static_cast<int64_t>(std::floor(s)) % 60;
        const auto minutesValue = static_cast<int64_t>(std::floor(s / 60)) % 60;
        const auto hoursValue = static_cast<int64_t>(std::floor(s / 3600)) % 3600;
        if (format < 100) {
            hours = twoDigits(hoursValue);
            minutes = twoDigits(minutesValue);
            secs = twoDigits(secondsValue);
            hundredths = twoDigits(hundredthsValue);
        } else {
            hours = blankWhenZero(hoursValue);
            minutes = s >= 3600 ? twoDigits(minutesValue) : blankWhenZero(minutesValue);
            secs = s >= 60 ? twoDigits(secondsValue) : blankWhenZero(secondsValue);
            hundredths = s >= 1 ? twoDigits(hundredthsValue) : blankWhenZero(hundredthsValue);
        }
    }
    hours = padded(hours);
    minutes = padded(minutes);
    secs = padded(secs);
    hundredths = padded(hundredths);

    const bool leaveOutBlanks = format >= 200;
    QString text;
    if (layout == 1 || layout == 2 || layout == 4) {
        if (!(leaveOutBlanks && allBlanks(hours)))
            text += hours + QLatin1Char(':');
    }
    text += minutes;
    if (layout != 4) {
        if (!(leaveOutBlanks && allBlanks(secs)))
            text += QLatin1Char(':') + secs;
    }
    if (layout == 0 || layout == 1)
        text += QLatin1Char('.') + hundredths;
    return text;
}

double TimeTextToSeconds2(const QString& text, TimeTextFormat format)
{
    const QString t = vbrt::Trim(text);
    auto field = [&t](int position) { return vbrt::Val(t.mid(position - 1, 2)); };
    switch (format % 10) {
    case 0:
        return field(1) * 60 + field(4) + field(7) / 100;
    case 1:
        return field(1) * 3600 + field(4) * 60 + field(7) + field(10) / 100;
    case 2:
        return field(1) * 3600 + field(4) * 60 + field(7);
    case 3:
        return field(1) * 60 + field(4);
    case 4:
        return field(1) * 3600 + field(4) * 60;
    default:
        return 0;
    }
}

float TimeTextToSeconds(const QString& text, TimeTextFormat format)
{
    return static_cast<float>(TimeTextToSeconds2(text, format));
}

bool DayTimeEqual(const DateTimePair& a, const DateTimePair& b)
{
    return a.day == b.day && a.seconds == b.seconds;
}

bool DayTimeGreater(const DateTimePair& a, const DateTimePair& b)
{
    return a.day > b.day || (a.day == b.day && a.seconds > b.seconds);
}

bool DayTimeGreaterOrEqual(const DateTimePair& a, const DateTimePair& b)
{
    return a.day > b.day || (a.day == b.day && a.seconds >= b.seconds);
}

bool DayTimeLess(const DateTimePair& a, const DateTimePair& b)
{
    return a.day < b.day || (a.day == b.day && a.seconds < b.seconds);
}

DateTimePair DateToDayTime(double date)
{
    if (!std::isfinite(date) || std::fabs(date) > 3e9)
        vbrt::Raise(vbrt::errOverflow);
    // The calendar day of the date (for dates before 30 December 1899 too), and the whole
    // seconds from its start.
    const double day = std::floor(vbrt::OleDateToDayCount(date));
    DateTimePair pair;
    pair.day = checkedDay(static_cast<int64_t>(day));
    pair.seconds = static_cast<float>(vbrt::DateDiffSeconds(vbrt::DayCountToOleDate(day), date));
    return pair;
}

double DayTimeToDate(const DateTimePair& pair)
{
    const double rounded = vbrt::RoundHalfEven(double(pair.seconds));
    if (!std::isfinite(rounded) || std::fabs(rounded) > 1e15)
        vbrt::Raise(vbrt::errOverflow);
    const int64_t total = int64_t(pair.day) * kSecondsPerDay + static_cast<int64_t>(rounded);
    const int64_t days = vbrt::FloorDiv(total, kSecondsPerDay);
    const int64_t rest = vbrt::FloorMod(total, kSecondsPerDay);
    return vbrt::DayCountToOleDate(double(days) + double(rest) / kSecondsPerDay);
}

DateTimePair MakeDayTime(int32_t day, float seconds)
{
    return {day, seconds};
}

DateTimePair NowAsDayTime(bool roundToHour)
{
    const ClockReading now = readClock();
    double t = now.seconds;
    if (roundToHour) {
        const auto wholeSeconds = static_cast<int64_t>(vbrt::RoundHalfEven(t));
        t = vbrt::RoundHalfEven(t - double(wholeSeconds % 3600));
    }
    return {now.day, static_cast<float>(t)};
}

DateTimePair DayTimeAddSeconds(float seconds, const DateTimePair& pair)
{
    int64_t days = 0;
    double rest = 0;
    splitAmount(seconds, &days, &rest);
    int64_t day = int64_t(pair.day) + days;
    auto s = static_cast<float>(double(pair.seconds) + rest);
    if (s >= 86400.0f) {
        ++day;
        s = static_cast<float>(double(s) - kSecondsPerDay);
    }
    normalise(day, s);
    return {checkedDay(day), s};
}

DateTimePair DayTimeMinusSeconds(float seconds, const DateTimePair& pair)
{
    int64_t days = 0;
    double rest = 0;
    splitAmount(seconds, &days, &rest);
    int64_t day = int64_t(pair.day) - days;
    auto s = static_cast<float>(double(pair.seconds) - rest);
    normalise(day, s);
    return {checkedDay(day), s};
}

double SecondsSinceDayTime(const DateTimePair& pair)
{
    const ClockReading now = readClock();
    return double(int64_t(now.day) - pair.day) * kSecondsPerDay + (now.seconds - double(pair.seconds));
}

QString DayTimeToLongText(const DateTimePair& pair, TimeTextFormat format)
{
    return vbrt::FormatDate(pair.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           SecondsToTimeText(pair.seconds, format);
}

QString DayTimeToShortText(const DateTimePair& pair, TimeTextFormat format)
{
    return vbrt::FormatDate(pair.day, QStringLiteral("ddddd")) + QLatin1Char(' ') +
           SecondsToTimeText(pair.seconds, format);
}

QString GetMonthName(int16_t month)
{
    if (month < 1 || month > 12)
        return QString();
    return QLocale().standaloneMonthName(month, QLocale::LongFormat);
}

int32_t MakeDate(int16_t day, int16_t month, int32_t year)
{
    if (month < 1 || month > 12 || year < 0 || year > 9999)
        vbrt::Raise(vbrt::errTypeMismatch);
    int32_t fullYear = year;
    if (year <= 29)
        fullYear += 2000;
    else if (year <= 99)
        fullYear += 1900;
    const QDate date(fullYear, month, day);
    if (!date.isValid())
        vbrt::Raise(vbrt::errTypeMismatch);
    return vbrt::DateToOleDay(date);
}

int32_t GetWeekNumber(int32_t day)
{
    return static_cast<int32_t>((int64_t(day) + 5) / 7 - 1);
}

int16_t GetHourOfWeek(int32_t day, int16_t hour)
{
    const int64_t weekday = vbrt::FloorMod(int64_t(day) - 2, 7) + 1; // day 2 is a Monday
    return vbrt::CheckedInt16(int64_t(hour) + 24 * (weekday - 1));
}

DateTimePair ParseRelativeDayTime(const QString& text)
{
    DateTimePair pair = NowAsDayTime(false);
    if (text.isEmpty())
        return pair;
    const QStringList parts = text.split(QLatin1Char('T'));
    for (const QString& raw : parts) {
        const QString part = vbrt::Trim(raw).toLower();
        if (part.startsWith(QLatin1String("nowday"))) {
            pair.day = vbrt::CLng(double(pair.day) + vbrt::Val(part.mid(6)));
        } else if (part.startsWith(QLatin1String("nowhour"))) {
            const double s = std::floor(double(pair.seconds) / 3600) * 3600 + vbrt::Val(part.mid(7)) * 3600;
            pair = DayTimeAddSeconds(static_cast<float>(s), {pair.day, 0.0f});
        } else if (hasShape(part, QLatin1String("9999-99-99"))) {
            pair.day =
                static_cast<int32_t>(vbrt::DateSerial(number(part, 0, 4), number(part, 5, 2), number(part, 8, 2)));
        } else if (hasShape(part, QLatin1String("99:99:99")) || hasShape(part, QLatin1String("99:99"))) {
            const QString time = part.size() == 5 ? part + QLatin1String(":00") : part;
            const int64_t total = int64_t(number(time, 0, 2)) * 3600 + number(time, 3, 2) * 60 + number(time, 6, 2);
            pair.seconds = static_cast<float>(total);
        }
    }
    return pair;
}

void WaitSeconds(double seconds, const bool& cancel)
{
    const DateTimePair start = NowAsDayTime(false);
    std::unique_ptr<QTimer> wake;
    if (QCoreApplication::instance()) {
        // Wakes the event loop's wait now and then, so that the loop waits for events
        // without spinning and still sees the time run out.
        wake = std::make_unique<QTimer>();
        wake->setInterval(10);
        wake->start();
    }
    for (;;) {
        if (!(SecondsSinceDayTime(start) < seconds) || cancel)
            return;
        if (wake)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SleepSeconds(double seconds)
{
    using namespace std::chrono;
    double s = seconds > 0 ? seconds : 0.0; // also when the seconds are not a number
    s = std::min(s, 1e7);
    auto& due = sharedTimer();
    due = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(s));
    for (;;) {
        const auto now = steady_clock::now();
        if (now >= due)
            return;
        const auto remaining = duration_cast<milliseconds>(due - now) + milliseconds(1);
        if (!QCoreApplication::instance()) {
            std::this_thread::sleep_for(remaining);
            continue;
        }
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(static_cast<int>(std::min<int64_t>(remaining.count(), 24 * 3600 * 1000)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

bool ReadDateBoxText(const QString& text, int32_t& day)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return false;
    static const char* const formats[] = {"dd MMMM yyyy", "d MMMM yyyy",       "d MMM yyyy",       "dd MMM yyyy",
                                          "dd/MM/yyyy",   "d/M/yyyy",          "dd/MM/yy",         "d/M/yy",
                                          "yyyy-MM-dd",   "dddd dd MMMM yyyy", "dddd d MMMM yyyy", "dddd, d MMMM yyyy",
                                          "MMMM d, yyyy", "MMMM d yyyy"};
    const QLocale locales[] = {QLocale(), QLocale::c()};
    for (const QLocale& locale : locales) {
        QDate date;
        for (const char* format : formats) {
            date = locale.toDate(t, QString::fromLatin1(format));
            if (date.isValid())
                break;
        }
        if (!date.isValid())
            date = locale.toDate(t, QLocale::LongFormat);
        if (!date.isValid())
            date = locale.toDate(t, QLocale::ShortFormat);
        if (date.isValid() && date.year() >= 100 && date.year() <= 9999) {
            day = vbrt::DateToOleDay(date);
            return true;
        }
    }
    return false;
}

} // namespace GeneralFunctions
