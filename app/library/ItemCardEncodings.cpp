/*
 * Converts between the column values stored for a library item and the lists, tick boxes and texts
 * a card shows. Nearly every conversion is a pair, one function reading the stored form and its
 * partner writing it back. The functions keep no state between calls, so they can be called in any
 * order. Numbers pass through StoredWhole, which brings them into the 32-bit range, and typed text
 * goes through LenientValue first, so bad input gives a default instead of an error.
 */
#include "app/library/ItemCardEncodings.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace ItemCardEncodings {

namespace {

constexpr GeneralFunctions::TimeTextFormat CardTimeFormat = 1; // hh:mm:ss.hh

// A stored number as a whole number; Null or text that is no number read as fallback.
int64_t StoredWhole(const QVariant& stored, int64_t fallback)
{
    if (stored.isNull() || !stored.isValid())
        return fallback;
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return fallback;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int64_t(value);
}

// Val of a box's text; a number too large for a double reads as 0 (the box holds no number).
double LenientValue(const QString& text)
{
    // Stays 0 when Val raises an error, since the assignment is then never reached.
    double value = 0;
    vbrt::IgnoringErrors([&] { value = vbrt::Val(text); });
    return std::isfinite(value) ? value : 0;
}

} // namespace

// The tens digit is the start and the last digit the end: 25 gives 2 and 5, or 2 and 2 when
// single. Null reads as 44, and both parts are then held within the list.
CharacteristicChoice CharacteristicFromStored(const QVariant& stored, int32_t entryCount, bool single)
{
    const int64_t value = StoredWhole(stored, 44);
    const int32_t upper = entryCount - 1;
    CharacteristicChoice choice;
    choice.Start = GeneralFunctions::ClampLong(int32_t(value / 10), 0, upper);
    choice.End = single ? choice.Start : GeneralFunctions::ClampLong(int32_t(value % 10), 0, upper);
    // An empty list (no entries) holds nothing: ClampLong lets the upper bound win, so keep 0.
    if (upper < 0)
        choice = {};
    return choice;
}

int32_t CharacteristicToStored(int32_t start, int32_t end, bool single)
{
    // With nothing chosen in the start list (-1) the sum is negative, for example -10 + 3 = -7,
    // and 0 is stored.
    const int32_t value = single ? start * 10 + start : start * 10 + end;
    return value < 0 ? 0 : value;
}

DayHours HoursFromStored(const QVariant& stored)
{
    // Null is what the scheduler reads as every hour allowed; only a text can bar one.
    if (stored.isNull() || !stored.isValid())
        return AllHours();
    DayHours hours{};
    const QString text = stored.toString();
    // Hour 0 is "A" and hour 23 is "X"; a letter counts wherever it stands in the text. An empty
    // text therefore bars every hour, unlike Null.
    for (int h = 0; h < 24; ++h)
        hours[size_t(h)] = text.contains(QChar(char16_t(65 + h)));
    return hours;
}

QString HoursToStored(const DayHours& hours)
{
    // Each letter keeps its own position, with blanks for barred hours. No hours at all gives 24
    // blanks, which read back as none allowed.
    QString text(24, QLatin1Char(' '));
    for (int h = 0; h < 24; ++h)
        if (hours[size_t(h)])
            text[h] = QChar(char16_t(65 + h));
    return text;
}

DayHours AllHours()
{
    DayHours hours{};
    hours.fill(true);
    return hours;
}

DayHours NoHours()
{
    return DayHours{};
}

StylesChoice StylesFromStored(const QVariant& stored)
{
    StylesChoice choice;
    if (stored.isNull() || !stored.isValid())
        return choice;
    const QString text = stored.toString();
    // The position is the style's index, and whichever character stands there ticks it. Shorter
    // texts leave the remaining styles unticked.
    for (int n = 0; n < 64 && n < text.size(); ++n) {
        if (!text.at(n).isSpace() && text.at(n) != QChar(0)) {
            choice.Ticked[size_t(n)] = true;
            choice.HasStyles = true;
        }
    }
    return choice;
}

QString StylesToStored(const StylesChoice& choice)
{
    QString text(64, QLatin1Char(' '));
    // Without HasStyles the ticks are ignored and 64 blanks are stored.
    if (!choice.HasStyles)
        return text;
    for (int n = 0; n < 64; ++n)
        if (choice.Ticked[size_t(n)])
            text[n] = QLatin1Char('Y');
    return text;
}

QString StampLabel(const QVariant& name, const QVariant& moment, StampKind kind)
{
    if (name.isNull() || !name.isValid() || moment.isNull() || !moment.isValid())
        return QString();
    const QString prefix = kind == StampKind::LastEdited ? QStringLiteral(" ") : QString();
    const QString text = name.toString();
    // Such a name already carries a date, so the moment is not added to it.
    if (text.contains(QStringLiteral("/20")))
        return prefix + text;
    // A moment that is no date (a text, a number outside the dates) shows no stamp, as a Null one.
    QString when;
    try {
        double oleDate = 0;
        bool ok = true;
        if (moment.typeId() == QMetaType::QDateTime)
            oleDate = vbrt::ToOleDate(moment.toDateTime());
        else if (moment.typeId() == QMetaType::QDate)
            oleDate = vbrt::ToOleDate(moment.toDate());
        else if (moment.typeId() == QMetaType::QString)
            ok = false;
        else
            oleDate = moment.toDouble(&ok);
        if (!ok || !std::isfinite(oleDate))
            return QString();
        when = vbrt::FormatDate(oleDate, QStringLiteral("ddddd hh:nn:ss"));
    } catch (const vbrt::VbError&) {
        // The error is dealt with here, so it must not linger in the shared Err state.
        vbrt::Err().Clear();
        return QString();
    }
    return prefix + when + QLatin1Char(',') + text;
}

const std::array<QString, 5>& EndingTypeNames()
{
    static const std::array<QString, 5> names{QStringLiteral(" "), QStringLiteral("Ends"), QStringLiteral("Fades"),
                                              QStringLiteral("Sustain"), QStringLiteral("SlowFade")};
    return names;
}

int32_t EndingTypeIndex(int32_t code)
{
    for (size_t i = 0; i < EndingTypeCodes.size(); ++i)
        if (EndingTypeCodes[i] == code)
            return int32_t(i);
    // EndingTypeCode turns this -1, like other indexes outside the table, into code 0.
    return -1;
}

int32_t EndingTypeCode(int32_t index)
{
    if (index < 0 || index >= int32_t(EndingTypeCodes.size()))
        return 0;
    return EndingTypeCodes[size_t(index)];
}

QString SeparationHoursText(int32_t minutes)
{
    // Shortest text of the hours, a full stop before any fraction (90 -> "1.5", 20 -> "0.3333...").
    return QString::number(double(minutes) / 60.0, 'g', 15);
}

int32_t SeparationMinutes(const QString& hoursText)
{
    // "1.5" gives 90. Rounding restores minutes whose hours text was cut short: 20 is shown as
    // 0.333333333333333, which comes back just under 20.
    const double minutes = LenientValue(hoursText) * 60.0;
    if (!std::isfinite(minutes))
        return 0;
    return int32_t(StoredWhole(QVariant(vbrt::RoundHalfEven(minutes)), 0));
}

QString NumberText(const QVariant& stored, bool positiveOnly)
{
    if (stored.isNull() || !stored.isValid())
        return QString();
    // Text that is no number counts as 0, so it shows "0", or nothing when positiveOnly is set.
    const int64_t value = StoredWhole(stored, 0);
    if (positiveOnly && value <= 0)
        return QString();
    return QString::number(value);
}

int32_t NumberValue(const QString& text)
{
    return int32_t(StoredWhole(QVariant(LenientValue(text)), 0));
}

QString TimeText(const QVariant& seconds)
{
    double value = 0;
    if (!seconds.isNull() && seconds.isValid())
        value = seconds.toDouble();
    // Written as a negated test so that NaN also becomes 0, along with negative times.
    if (!(value > 0))
        value = 0;
    return GeneralFunctions::SecondsToTimeText(value, CardTimeFormat);
}

float TimeSeconds(const QString& text)
{
    return GeneralFunctions::TimeTextToSeconds(text, CardTimeFormat);
}

} // namespace ItemCardEncodings
