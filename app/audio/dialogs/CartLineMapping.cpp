/*
 * Turns the mapping text into six line numbers and back. Read looks up each key in the order of
 * Keys and passes its value through LineOf; Write puts the numbers out in the same order. An index
 * therefore means the same field in Keys, in Read's result and in Write's argument.
 */
#include "app/audio/dialogs/CartLineMapping.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>

namespace CartLineMapping {

namespace {

constexpr int32_t kHighestLine = 3;

// A value that makes Val fail, or is not finite, counts as 0. "1.5" and "2.5" both give 2, "9" is
// held to 3, and "-7" is held first to -1 and then to 0.
int32_t LineOf(const QString& value)
{
    double number = 0;
    try {
        number = vbrt::Val(value);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        number = 0;
    }
    if (!std::isfinite(number))
        number = 0;
    // Held within the lines before it is made a whole number, so no value overflows.
    number = std::clamp(number, -1.0, static_cast<double>(kHighestLine));
    return GeneralFunctions::ClampLong(static_cast<int32_t>(vbrt::RoundHalfEven(number)), 0, kHighestLine);
}

} // namespace

const std::array<QString, kFieldCount>& Keys()
{
    static const std::array<QString, kFieldCount> keys = {
        QStringLiteral("SongTitles"),  QStringLiteral("ArtistName1"), QStringLiteral("ArtistName2"),
        QStringLiteral("ArtistName3"), QStringLiteral("LinkTitles"),  QStringLiteral("LinkOtherInfo"),
    };
    return keys;
}

QString DefaultText()
{
    return QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2");
}

std::array<int32_t, kFieldCount> Read(const QString& settings)
{
    std::array<int32_t, kFieldCount> lines{};
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = LineOf(
            GeneralFunctions::GetNamedValue(settings, Keys()[i], QStringLiteral("="), false, QStringLiteral(" ")));
    return lines;
}

// Lines outside the range are held, not refused: 7 is written as 3 and -2 as 0.
QString Write(const std::array<int32_t, kFieldCount>& lines)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += QLatin1Char(' ') + Keys()[i] + QLatin1Char('=') +
                QString::number(GeneralFunctions::ClampLong(lines[i], 0, kHighestLine));
    return text;
}

} // namespace CartLineMapping
