#pragma once
// The runtime's Format pictures for dates, times and numbers.
//
// Date pictures (letters in either case): d dd ddd dddd (day, two-digit day, short and full day
// name), ddddd (the locale's short date), dddddd (its long date), w (weekday 1-7), ww (week of
// the year), m mm mmm mmmm (month, two-digit month, short and full month name; m and mm right
// after an hour or right before a second are minutes), q (quarter), y (day of the year), yy yyyy,
// h hh (24-hour unless an AM/PM marker is present), n nn (minutes), s ss, ttttt (the locale's long
// time), c (general date), AM/PM am/pm A/P a/p AMPM (the locale's texts), ':' and '/' (the locale's
// time and date separators). Number pictures: 0 # . , % E+ E- e+ e-, up to three sections
// separated by ';' (positive; negative; zero). Named formats: "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time", "General Number",
// "Currency", "Fixed", "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off".
// In both, a backslash shows the next character as it is, "quoted text" shows as it is, and any
// other character stands for itself. Numbers round half away from zero on their decimal digits
// (2.675 with "0.00" gives 2.68).
//
// Names, separators and the short and long forms come from the locale (QLocale() unless given).
// Dates outside the runtime's range and numbers that are not finite raise error 6.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <concepts>

namespace vbrt {

// A number with a picture. A picture of date letters only (no 0 # . % E) formats the number as
// a date value, as the runtime does ("yymmdd" of 38000 gives 040113). An empty picture gives the
// general number.
QString Format(double value, const QString& picture, const QLocale& locale = QLocale());
template <std::integral T> QString Format(T value, const QString& picture, const QLocale& locale = QLocale())
{
    return Format(static_cast<double>(value), picture, locale);
}

// A date value (days since 30 December 1899) with a date picture; an empty picture gives the
// general date.
QString FormatDate(double oleDate, const QString& picture, const QLocale& locale = QLocale());
QString Format(const QDateTime& dateTime, const QString& picture, const QLocale& locale = QLocale());
QString Format(const QDate& date, const QString& picture, const QLocale& locale = QLocale());

// A date value as its short day name and the locale's long date ("ddd dddddd"), with the day
// named once: a long date that names the day already (as most locales' do) stands alone.
QString DayAndLongDate(double oleDate, const QLocale& locale = QLocale());

// A number with a number picture only (date letters are literal characters).
QString FormatNumber(double value, const QString& picture, const QLocale& locale = QLocale());

} // namespace vbrt
