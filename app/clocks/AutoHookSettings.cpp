// The Auto-Hook settings text of a clock entry.

#include "app/clocks/AutoHookSettings.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The leading number of a field, rounded half to even and held to 32 bits; 0 when it has none.
int32_t wholeNumber(const QString& field)
{
    double value = 0;
    try {
        value = vbrt::Val(field);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear(); // a number beyond a double: no usable value
        return 0;
    }
    if (!std::isfinite(value))
        return 0;
    value = vbrt::RoundHalfEven(value);
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

AutoHookSettings AutoHookSettings::Read(const QString& text, int32_t startingHours)
{
    constexpr int kFields = 7;
    QString fields[kFields];
    bool read[kFields] = {};

    // Positions count from 1, as the comma position does; 0 means no further comma.
    qsizetype comma = 0;
    qsizetype from = 1;
    for (int f = 0; f < kFields; ++f) {
        qsizetype i = from - 1;
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        read[f] = true;
        if (i < text.size()) {
            const qsizetype next = text.indexOf(u',', i);
            if (next < 0) {
                fields[f] = vbrt::Trim(text.mid(i));
                comma = 0;
            } else {
                fields[f] = vbrt::Trim(text.mid(i, next - i));
                comma = next + 1;
            }
        }
        if (comma <= 1)
            break;
        from = comma + 1;
    }

    AutoHookSettings settings;
    settings.MaximumItems = wholeNumber(fields[0]);
    settings.Selection = wholeNumber(fields[1]);
    settings.PreCart = fields[2];
    settings.SeparatorCart = fields[3];
    settings.PostCart = fields[4];
    settings.AlternateCart = fields[5];
    settings.Hours = read[6] && !fields[6].isEmpty() ? wholeNumber(fields[6]) : startingHours;
    return settings;
}

QString AutoHookSettings::ToText() const
{
    return QStringList{QString::number(MaximumItems), QString::number(Selection), vbrt::Trim(PreCart),
                       vbrt::Trim(SeparatorCart),     vbrt::Trim(PostCart),       vbrt::Trim(AlternateCart),
                       QString::number(Hours)}
        .join(u',');
}
