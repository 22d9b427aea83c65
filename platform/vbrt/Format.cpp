#include "platform/vbrt/Format.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QList>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vbrt {

namespace {

// ---------------------------------------------------------------------------------------------
// Date pictures

enum class DateTok {
    Literal,
    Day1,
    Day2,
    DayShort,
    DayLong,
    ShortDate,
    LongDate,
    WeekdayNumber,
    WeekOfYear,
    Month1,
    Month2,
    MonthShort,
    MonthLong,
    Minute1,
    Minute2,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour1,
    Hour2,
    Second1,
    Second2,
    LongTime,
    GeneralDate,
    AmPmUpper,
    AmPmLower,
    APUpper,
    APLower,
    AmPmLocale,
    TimeSeparator,
    DateSeparator,
};

struct DateToken {
    DateTok kind;
    QString text;
};

bool matchesAt(const QString& picture, qsizetype at, QLatin1String what)
{
    return QStringView(picture).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

qsizetype runLength(const QString& picture, qsizetype at)
{
    const QChar c = picture[at].toLower();
    qsizetype end = at;
    while (end < picture.size() && picture[end].toLower() == c)
        ++end;
    return end - at;
}

// Appends a literal, joining it to a literal just before.
void appendLiteral(QList<DateToken>& tokens, const QString& text)
{
    if (!tokens.isEmpty() && tokens.back().kind == DateTok::Literal)
        tokens.back().text += text;
    else
        tokens.append({DateTok::Literal, text});
}

QList<DateToken> tokenizeDate(const QString& picture)
{
    QList<DateToken> tokens;
    qsizetype i = 0;
    const qsizetype n = picture.size();
    while (i < n) {
        const QChar c = picture[i];
        const char16_t lc = c.toLower().unicode();
        if (c == u'\\') {
            if (i + 1 < n)
                appendLiteral(tokens, QString(picture[i + 1]));
            i += 2;
            continue;
        }
        if (c == u'"') {
            qsizetype close = picture.indexOf(u'"', i + 1);
            if (close < 0)
                close = n;
            appendLiteral(tokens, picture.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (matchesAt(picture, i, QLatin1String("am/pm"))) {
            tokens.append({c == u'A' ? DateTok::AmPmUpper : DateTok::AmPmLower, QString()});
            i += 5;
            continue;
        }
        if (matchesAt(picture, i, QLatin1String("a/p"))) {
            tokens.append({c == u'A' ? DateTok::APUpper : DateTok::APLower, QString()});
            i += 3;
            continue;
        }
        if (matchesAt(picture, i, QLatin1String("ampm"))) {
            tokens.append({DateTok::AmPmLocale, QString()});
            i += 4;
            continue;
        }
        const qsizetype run = runLength(picture, i);
        switch (lc) {
        case u'd': {
            static const DateTok kinds[] = {DateTok::Day1,    DateTok::Day2,      DateTok::DayShort,
                                            DateTok::DayLong, DateTok::ShortDate, DateTok::LongDate};
            const qsizetype take = std::min<qsizetype>(run, 6);
            tokens.append({kinds[take - 1], QString()});
            i += take;
            continue;
        }
        case u'm': {
            static const DateTok kinds[] = {DateTok::Month1, DateTok::Month2, DateTok::MonthShort, DateTok::MonthLong};
            const qsizetype take = std::min<qsizetype>(run, 4);
            tokens.append({kinds[take - 1], QString()});
            i += take;
            continue;
        }
        case u'y': {
            const qsizetype take = run >= 4 ? 4 : (run >= 2 ? 2 : 1);
            tokens.append({take == 4 ? DateTok::Year4 : (take == 2 ? DateTok::Year2 : DateTok::DayOfYear), QString()});
            i += take;
            continue;
        }
        case u'h':
        case u'n':
        case u's':
        case u'w': {
            const qsizetype take = std::min<qsizetype>(run, 2);
            DateTok kind;
            if (lc == u'h')
                kind = take == 2 ? DateTok::Hour2 : DateTok::Hour1;
            else if (lc == u'n')
                kind = take == 2 ? DateTok::Minute2 : DateTok::Minute1;
            else if (lc == u's')
                kind = take == 2 ? DateTok::Second2 : DateTok::Second1;
            else
                kind = take == 2 ? DateTok::WeekOfYear : DateTok::WeekdayNumber;
            tokens.append({kind, QString()});
            i += take;
            continue;
        }
        case u'q':
            tokens.append({DateTok::Quarter, QString()});
            ++i;
            continue;
        case u'c':
            tokens.append({DateTok::GeneralDate, QString()});
            ++i;
            continue;
        case u't':
            if (run >= 5) {
                tokens.append({DateTok::LongTime, QString()});
                i += 5;
            } else {
                appendLiteral(tokens, picture.mid(i, run));
                i += run;
            }
            continue;
        case u':':
            tokens.append({DateTok::TimeSeparator, QString()});
            ++i;
            continue;
        case u'/':
            tokens.append({DateTok::DateSeparator, QString()});
            ++i;
            continue;
        default:
            appendLiteral(tokens, QString(c));
            ++i;
            continue;
        }
    }
    // m and mm right after an hour or right before a second are minutes.
    auto isPlain = [](DateTok k) {
        return k == DateTok::Literal || k == DateTok::TimeSeparator || k == DateTok::DateSeparator;
    };
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        DateToken& token = tokens[t];
        if (token.kind != DateTok::Month1 && token.kind != DateTok::Month2)
            continue;
        bool minute = false;
        for (qsizetype b = t - 1; b >= 0; --b) {
            if (isPlain(tokens[b].kind))
                continue;
            minute = tokens[b].kind == DateTok::Hour1 || tokens[b].kind == DateTok::Hour2;
            break;
        }
        if (!minute) {
            for (qsizetype f = t + 1; f < tokens.size(); ++f) {
                if (isPlain(tokens[f].kind))
                    continue;
                minute = tokens[f].kind == DateTok::Second1 || tokens[f].kind == DateTok::Second2;
                break;
            }
        }
        if (minute)
            token.kind = token.kind == DateTok::Month1 ? DateTok::Minute1 : DateTok::Minute2;
    }
    return tokens;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString dateSeparator(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter())
            return c.isSpace() ? QStringLiteral("/") : QString(c);
    }
    return QStringLiteral("/");
}

QString longTimeFormat(const QLocale& locale)
{
    // Qt's long time carries the time zone ("t"); the runtime's long time has none.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return format.trimmed();
}

QString longTime(const DateParts& parts, const QLocale& locale)
{
    return locale.toString(QTime(parts.hour, parts.minute, parts.second), longTimeFormat(locale));
}

QString generalDate(const DateParts& parts, const QLocale& locale)
{
    const bool noTime = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    const bool noDate = DateToOleDay(parts.date) == 0;
    if (noDate)
        return longTime(parts, locale);
    QString date = locale.toString(parts.date, QLocale::ShortFormat);
    if (noTime)
        return date;
    return date + QLatin1Char(' ') + longTime(parts, locale);
}

QString formatDateTokens(double oleDate, const QList<DateToken>& tokens, const QLocale& locale)
{
    const DateParts parts = SplitOleDate(oleDate);
    const QDate& date = parts.date;
    bool twelveHour = false;
    for (const DateToken& t : tokens) {
        if (t.kind >= DateTok::AmPmUpper && t.kind <= DateTok::AmPmLocale)
            twelveHour = true;
    }
    const int hour = twelveHour ? (parts.hour % 12 == 0 ? 12 : parts.hour % 12) : parts.hour;
    const bool pm = parts.hour >= 12;
    QString out;
    for (const DateToken& t : tokens) {
        switch (t.kind) {
        case DateTok::Literal:
            out += t.text;
            break;
        case DateTok::Day1:
            out += QString::number(date.day());
            break;
        case DateTok::Day2:
            out += twoDigits(date.day());
            break;
        case DateTok::DayShort:
            out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case DateTok::DayLong:
            out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case DateTok::ShortDate:
            out += locale.toString(date, QLocale::ShortFormat);
            break;
        case DateTok::LongDate:
            out += locale.toString(date, QLocale::LongFormat);
            break;
        case DateTok::WeekdayNumber:
            out += QString::number(date.dayOfWeek() % 7 + 1);
            break;
        case DateTok::WeekOfYear: {
            const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7; // 0 for Sunday
            out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
            break;
        }
        case DateTok::Month1:
            out += QString::number(date.month());
            break;
        case DateTok::Month2:
            out += twoDigits(date.month());
            break;
        case DateTok::MonthShort:
            out += locale.monthName(date.month(), QLocale::ShortFormat);
            break;
        case DateTok::MonthLong:
            out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case DateTok::Minute1:
            out += QString::number(parts.minute);
            break;
        case DateTok::Minute2:
            out += twoDigits(parts.minute);
            break;
        case DateTok::Quarter:
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case DateTok::DayOfYear:
            out += QString::number(date.dayOfYear());
            break;
        case DateTok::Year2:
            out += twoDigits(((date.year() % 100) + 100) % 100);
            break;
        case DateTok::Year4:
            out += QString::number(date.year());
            break;
        case DateTok::Hour1:
            out += QString::number(hour);
            break;
        case DateTok::Hour2:
            out += twoDigits(hour);
            break;
        case DateTok::Second1:
            out += QString::number(parts.second);
            break;
        case DateTok::Second2:
            out += twoDigits(parts.second);
            break;
        case DateTok::LongTime:
            out += longTime(parts, locale);
            break;
        case DateTok::GeneralDate:
            out += generalDate(parts, locale);
            break;
        case DateTok::AmPmUpper:
            out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            break;
        case DateTok::AmPmLower:
            out += pm ? QStringLiteral("pm") : QStringLiteral("am");
            break;
        case DateTok::APUpper:
            out += pm ? QStringLiteral("P") : QStringLiteral("A");
            break;
        case DateTok::APLower:
            out += pm ? QStringLiteral("p") : QStringLiteral("a");
            break;
        case DateTok::AmPmLocale:
            out += pm ? locale.pmText() : locale.amText();
            break;
        case DateTok::TimeSeparator:
            out += QLatin1Char(':');
            break;
        case DateTok::DateSeparator:
            out += dateSeparator(locale);
            break;
        }
    }
    return out;
}

// The named date formats, as pictures.
QString namedDatePicture(const QString& picture)
{
    struct Named {
        const char* name;
        const char* picture;
    };
    static const Named names[] = {
        {"general date", "c"},  {"long date", "dddddd"},       {"medium date", "dd-mmm-yy"}, {"short date", "ddddd"},
        {"long time", "ttttt"}, {"medium time", "hh:nn AMPM"}, {"short time", "hh:nn"},
    };
    const QString lower = picture.trimmed().toLower();
    for (const Named& n : names) {
        if (lower == QLatin1String(n.name))
            return QString::fromLatin1(n.picture);
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Number pictures

enum class NumTok { Digit0, DigitHash, Point, Comma, Percent, Exponent, Literal };

struct NumToken {
    NumTok kind;
    QString text;          // literal text, or "E"/"e" for the exponent
    bool plusSign = false; // exponent: E+ (always a sign) or E- (only a minus)
};

QList<NumToken> tokenizeNumber(const QString& section)
{
    QList<NumToken> tokens;
    bool point = false;
    bool exponent = false;
    auto literal = [&tokens](const QString& text) {
        if (!tokens.isEmpty() && tokens.back().kind == NumTok::Literal)
            tokens.back().text += text;
        else
            tokens.append({NumTok::Literal, text});
    };
    const qsizetype n = section.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = section[i];
        if (c == u'\\') {
            if (i + 1 < n)
                literal(QString(section[++i]));
        } else if (c == u'"') {
            qsizetype close = section.indexOf(u'"', i + 1);
            if (close < 0)
                close = n;
            literal(section.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == u'0') {
            tokens.append({NumTok::Digit0, QString()});
        } else if (c == u'#') {
            tokens.append({NumTok::DigitHash, QString()});
        } else if (c == u'.' && !point && !exponent) {
            point = true;
            tokens.append({NumTok::Point, QString()});
        } else if (c == u',' && !exponent) {
            tokens.append({NumTok::Comma, QString()});
        } else if (c == u'%') {
            tokens.append({NumTok::Percent, QString()});
        } else if ((c == u'E' || c == u'e') && !exponent && i + 1 < n &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            exponent = true;
            tokens.append({NumTok::Exponent, QString(c), section[i + 1] == u'+'});
            ++i;
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

bool isDigitToken(NumTok k)
{
    return k == NumTok::Digit0 || k == NumTok::DigitHash;
}

// A number of 0 or more rounded half away from zero to `fractionDigits` decimals, worked on its
// 15 significant decimal digits.
struct Decimal {
    QString integer;  // without leading zeros; "0" for zero
    QString fraction; // exactly fractionDigits digits
};

Decimal roundDecimal(double value, int fractionDigits)
{
    Decimal d;
    if (value == 0.0) {
        d.integer = QStringLiteral("0");
        d.fraction = QString(fractionDigits, u'0');
        return d;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    QString digits;
    digits.append(QLatin1Char(buffer[0]));
    digits.append(QString::fromLatin1(buffer + 2, 14));
    const int exponent = std::atoi(buffer + 17);
    int pointAt = exponent + 1; // digits before the decimal point
    const int keep = pointAt + fractionDigits;
    if (keep < 0) {
        digits.clear();
    } else if (keep < digits.size()) {
        const bool up = digits[keep].unicode() >= u'5';
        digits.truncate(keep);
        if (up) {
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            }
            if (i >= 0) {
                digits[i] = QChar(digits[i].unicode() + 1);
            } else {
                digits.prepend(u'1');
                ++pointAt;
            }
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    if (pointAt <= 0) {
        d.integer = QStringLiteral("0");
        d.fraction = QString(-pointAt, u'0') + digits;
    } else {
        d.integer = digits.left(pointAt);
        if (d.integer.size() < pointAt)
            d.integer += QString(pointAt - d.integer.size(), u'0');
        d.fraction = digits.mid(pointAt);
    }
    d.fraction = d.fraction.left(fractionDigits);
    if (d.fraction.size() < fractionDigits)
        d.fraction += QString(fractionDigits - d.fraction.size(), u'0');
    qsizetype lead = 0;
    while (lead < d.integer.size() - 1 && d.integer[lead] == u'0')
        ++lead;
    d.integer.remove(0, lead);
    if (d.integer.isEmpty())
        d.integer = QStringLiteral("0");
    return d;
}

QString groupDigits(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// What a section's placeholders ask for: where its parts are, how many digits each shows, and
// how the value is scaled.
struct SectionShape {
    qsizetype count = 0;
    qsizetype pointAt = -1;
    qsizetype exponentAt = -1;
    qsizetype intEnd = 0;
    qsizetype fracEnd = 0;
    qsizetype firstIntDigit = -1;
    qsizetype lastIntDigit = -1;
    qsizetype firstIntZero = -1;
    int intPlaceholders = 0;
    bool grouping = false;
    int scaleCommas = 0;
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    int minFracDigits = 0;
    int percents = 0;
};

// The integer part's placeholders, grouping and scaling.
void readIntegerPart(const QList<NumToken>& tokens, SectionShape& shape)
{
    for (qsizetype i = 0; i < shape.intEnd; ++i) {
        if (!isDigitToken(tokens[i].kind))
            continue;
        if (shape.firstIntDigit < 0)
            shape.firstIntDigit = i;
        shape.lastIntDigit = i;
        if (tokens[i].kind == NumTok::Digit0 && shape.firstIntZero < 0)
            shape.firstIntZero = i;
        ++shape.intPlaceholders;
    }
    for (qsizetype i = 0; i < shape.intEnd; ++i) {
        if (tokens[i].kind != NumTok::Comma)
            continue;
        if (shape.firstIntDigit >= 0 && i > shape.firstIntDigit && i < shape.lastIntDigit)
            shape.grouping = true;
        else if (shape.lastIntDigit >= 0 && i > shape.lastIntDigit)
            ++shape.scaleCommas;
    }
    if (shape.firstIntZero >= 0) {
        for (qsizetype i = shape.firstIntZero; i < shape.intEnd; ++i) {
            if (isDigitToken(tokens[i].kind))
                ++shape.minIntDigits;
        }
    }
}

// The fraction's placeholders; commas after the last of them scale too.
void readFractionPart(const QList<NumToken>& tokens, SectionShape& shape)
{
    if (shape.pointAt < 0)
        return;
    int fracCommas = 0;
    for (qsizetype i = shape.pointAt + 1; i < shape.fracEnd; ++i) {
        if (tokens[i].kind == NumTok::Comma)
            ++fracCommas;
        if (!isDigitToken(tokens[i].kind))
            continue;
        fracCommas = 0;
        ++shape.fracPlaceholders;
        if (tokens[i].kind == NumTok::Digit0)
            shape.minFracDigits = shape.fracPlaceholders;
    }
    shape.scaleCommas += fracCommas;
}

SectionShape readSectionShape(const QList<NumToken>& tokens)
{
    SectionShape shape;
    shape.count = tokens.size();
    for (qsizetype i = 0; i < shape.count; ++i) {
        if (tokens[i].kind == NumTok::Point && shape.pointAt < 0)
            shape.pointAt = i;
        if (tokens[i].kind == NumTok::Exponent && shape.exponentAt < 0)
            shape.exponentAt = i;
    }
    shape.intEnd = shape.pointAt >= 0 ? shape.pointAt : (shape.exponentAt >= 0 ? shape.exponentAt : shape.count);
    shape.fracEnd = shape.exponentAt >= 0 ? shape.exponentAt : shape.count;
    readIntegerPart(tokens, shape);
    readFractionPart(tokens, shape);
    for (const NumToken& t : tokens) {
        if (t.kind == NumTok::Percent)
            ++shape.percents;
    }
    return shape;
}

// The value's digits rounded to the section's fraction, with the exponent when there is one.
Decimal roundForSection(double value, const SectionShape& shape, int& exponent)
{
    exponent = 0;
    if (shape.exponentAt >= 0 && value != 0.0 && std::isfinite(value)) {
        const int intDigits = std::max(shape.intPlaceholders, 1);
        exponent = static_cast<int>(std::floor(std::log10(value))) - (intDigits - 1);
        Decimal digits = roundDecimal(value / std::pow(10.0, exponent), shape.fracPlaceholders);
        if (digits.integer.size() > intDigits) {
            ++exponent;
            digits = roundDecimal(value / std::pow(10.0, exponent), shape.fracPlaceholders);
        }
        return digits;
    }
    return roundDecimal(value, shape.fracPlaceholders);
}

// The integer digits per placeholder, right to left; the first one takes any extra digits.
QList<QString> assignIntegerDigits(const QList<NumToken>& tokens, const SectionShape& shape, const QString& intText,
                                   const QLocale& locale)
{
    QList<QString> intAssigned(shape.count);
    if (shape.grouping) {
        intAssigned[shape.firstIntDigit] = groupDigits(intText, locale.groupSeparator());
    } else if (shape.firstIntDigit >= 0) {
        qsizetype j = intText.size() - 1;
        for (qsizetype i = shape.lastIntDigit; i >= shape.firstIntDigit; --i) {
            if (!isDigitToken(tokens[i].kind))
                continue;
            if (i == shape.firstIntDigit) {
                intAssigned[i] = intText.left(j + 1);
            } else if (j >= 0) {
                intAssigned[i] = intText[j];
                --j;
            }
        }
    }
    return intAssigned;
}

// The exponent's digits, as many as the placeholders from the first one (at `from`) ask for.
QString exponentDigits(const QList<NumToken>& tokens, qsizetype from, int exponent)
{
    int minDigits = 0;
    for (qsizetype k = from; k < tokens.size(); ++k) {
        if (tokens[k].kind == NumTok::Digit0)
            ++minDigits;
    }
    QString e = QString::number(std::abs(exponent));
    if (e.size() < minDigits)
        e.prepend(QString(minDigits - e.size(), u'0'));
    return e;
}

// The section written out, token by token, with the digits worked out for it.
QString writeSection(const QList<NumToken>& tokens, const SectionShape& shape, const QString& intText,
                     const QString& fracText, int exponent, const QLocale& locale)
{
    const QList<QString> intAssigned = assignIntegerDigits(tokens, shape, intText, locale);
    QString out;
    int fracIndex = 0;
    bool exponentWritten = false;
    const QString decimalPoint = locale.decimalPoint();
    for (qsizetype i = 0; i < shape.count; ++i) {
        const NumToken& t = tokens[i];
        const bool inFraction = shape.pointAt >= 0 && i > shape.pointAt && i < shape.fracEnd;
        const bool inExponent = shape.exponentAt >= 0 && i > shape.exponentAt;
        switch (t.kind) {
        case NumTok::Literal:
            out += t.text;
            break;
        case NumTok::Percent:
            out += QLatin1Char('%');
            break;
        case NumTok::Comma:
            if (i < shape.intEnd && (i < shape.firstIntDigit || shape.firstIntDigit < 0))
                out += QLatin1Char(',');
            break;
        case NumTok::Point:
            if (shape.firstIntDigit < 0)
                out += intText;
            out += decimalPoint;
            break;
        case NumTok::Exponent:
            if (shape.firstIntDigit < 0 && shape.pointAt < 0)
                out += intText;
            out += t.text;
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.plusSign)
                out += QLatin1Char('+');
            break;
        case NumTok::Digit0:
        case NumTok::DigitHash:
            if (inExponent) {
                if (!exponentWritten) {
                    out += exponentDigits(tokens, i, exponent);
                    exponentWritten = true;
                }
            } else if (inFraction) {
                if (fracIndex < fracText.size())
                    out += fracText[fracIndex];
                ++fracIndex;
            } else {
                out += intAssigned[i];
            }
            break;
        }
    }
    if (shape.firstIntDigit < 0 && shape.pointAt < 0 && shape.exponentAt < 0)
        out += intText;
    return out;
}

// Formats a number of 0 or more with one section; *isZero tells whether every digit shown is 0.
QString formatSection(double value, const QString& section, const QLocale& locale, bool* isZero)
{
    const QList<NumToken> tokens = tokenizeNumber(section);
    const SectionShape shape = readSectionShape(tokens);
    for (int i = 0; i < shape.percents; ++i)
        value *= 100.0;
    for (int i = 0; i < shape.scaleCommas; ++i)
        value /= 1000.0;

    int exponent = 0;
    const Decimal digits = roundForSection(value, shape, exponent);
    *isZero = digits.integer == QLatin1String("0");
    for (QChar c : std::as_const(digits.fraction)) {
        if (c != u'0')
            *isZero = false;
    }

    QString intText = digits.integer;
    if (intText == QLatin1String("0") && shape.firstIntZero < 0)
        intText.clear();
    if (intText.size() < shape.minIntDigits)
        intText.prepend(QString(shape.minIntDigits - intText.size(), u'0'));
    QString fracText = digits.fraction;
    while (fracText.size() > shape.minFracDigits && fracText.endsWith(u'0'))
        fracText.chop(1);

    return writeSection(tokens, shape, intText, fracText, exponent, locale);
}

QList<QString> splitSections(const QString& picture)
{
    QList<QString> sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'\\' && !quoted && i + 1 < picture.size()) {
            current += c;
            current += picture[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

QString formatNumberPicture(double value, const QString& picture, const QLocale& locale)
{
    const QList<QString> sections = splitSections(picture);
    bool isZero = false;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(-value, sections[1], locale, &isZero);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(0.0, sections[2], locale, &isZero);
    if (sections[0].isEmpty())
        return CStr(value, locale);
    const QString text = formatSection(std::fabs(value), sections[0], locale, &isZero);
    return value < 0 && !isZero ? QLatin1Char('-') + text : text;
}

// Whether a picture is a date picture: date letters and no number placeholders.
bool isDatePicture(const QString& picture)
{
    for (const NumToken& t : tokenizeNumber(picture)) {
        if (t.kind == NumTok::Digit0 || t.kind == NumTok::DigitHash || t.kind == NumTok::Percent ||
            t.kind == NumTok::Exponent)
            return false;
    }
    for (const DateToken& t : tokenizeDate(picture)) {
        if (t.kind != DateTok::Literal && t.kind != DateTok::TimeSeparator && t.kind != DateTok::DateSeparator)
            return true;
    }
    return false;
}

bool isNamedNumberFormat(const QString& picture)
{
    static const char* const names[] = {"general number", "currency", "fixed",      "standard", "percent",
                                        "scientific",     "yes/no",   "true/false", "on/off"};
    const QString lower = picture.trimmed().toLower();
    for (const char* n : names) {
        if (lower == QLatin1String(n))
            return true;
    }
    return false;
}

} // namespace

QString FormatDate(double oleDate, const QString& picture, const QLocale& locale)
{
    QString effective = namedDatePicture(picture);
    if (effective.isEmpty())
        effective = picture.isEmpty() ? QStringLiteral("c") : picture;
    return formatDateTokens(oleDate, tokenizeDate(effective), locale);
}

QString DayAndLongDate(double oleDate, const QLocale& locale)
{
    // The long form's pattern without its quoted text: "ddd" or "dddd" there names the day.
    static const QRegularExpression quoted(QStringLiteral("'[^']*'"));
    const QString pattern = locale.dateFormat(QLocale::LongFormat).remove(quoted);
    const bool namesDay = pattern.contains(QStringLiteral("ddd"));
    return FormatDate(oleDate, namesDay ? QStringLiteral("dddddd") : QStringLiteral("ddd dddddd"), locale);
}

QString Format(const QDateTime& dateTime, const QString& picture, const QLocale& locale)
{
    return FormatDate(ToOleDate(dateTime), picture, locale);
}

QString Format(const QDate& date, const QString& picture, const QLocale& locale)
{
    return FormatDate(ToOleDate(date), picture, locale);
}

QString FormatNumber(double value, const QString& picture, const QLocale& locale)
{
    if (!std::isfinite(value))
        Raise(errOverflow);
    const QString name = picture.trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("general number"))
        return CStr(value, locale);
    if (name == QLatin1String("currency"))
        return locale.toCurrencyString(value);
    if (name == QLatin1String("fixed"))
        return formatNumberPicture(value, QStringLiteral("0.00"), locale);
    if (name == QLatin1String("standard"))
        return formatNumberPicture(value, QStringLiteral("#,##0.00"), locale);
    if (name == QLatin1String("percent"))
        return formatNumberPicture(value, QStringLiteral("0.00%"), locale);
    if (name == QLatin1String("scientific"))
        return formatNumberPicture(value, QStringLiteral("0.00E+00"), locale);
    if (name == QLatin1String("yes/no"))
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (name == QLatin1String("true/false"))
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (name == QLatin1String("on/off"))
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    return formatNumberPicture(value, picture, locale);
}

QString Format(double value, const QString& picture, const QLocale& locale)
{
    if (!isNamedNumberFormat(picture) && (!namedDatePicture(picture).isEmpty() || isDatePicture(picture)))
        return FormatDate(value, picture, locale);
    return FormatNumber(value, picture, locale);
}

} // namespace vbrt
