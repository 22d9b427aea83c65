#include "controls/graphics/cGeneralHelper.h"

#include "app/common/GeneralFunctionsText.h"
#include "platform/ui/Colours.h"

#include <cmath>
#include <memory>

void cGeneralHelper::GetRGB(int32_t colour, int16_t& red, int16_t& green, int16_t& blue) const
{
    red = GetRed(colour);
    green = GetGreen(colour);
    blue = GetBlue(colour);
}

int16_t cGeneralHelper::GetRed(int32_t colour) const
{
    return static_cast<int16_t>(static_cast<uint32_t>(colour) & 0xFFu);
}

int16_t cGeneralHelper::GetGreen(int32_t colour) const
{
    return static_cast<int16_t>((static_cast<uint32_t>(colour) >> 8) & 0xFFu);
}

int16_t cGeneralHelper::GetBlue(int32_t colour) const
{
    return static_cast<int16_t>((static_cast<uint32_t>(colour) >> 16) & 0xFFu);
}

int32_t cGeneralHelper::TranslateColour(int32_t oleColour) const
{
    const uint32_t value = static_cast<uint32_t>(oleColour);
    if (value & ui::kSystemColourFlag)
        return static_cast<int32_t>(ui::NumberFromColour(ui::ColourFromNumber(value)) & 0xFFFFFFu);
    return static_cast<int32_t>(value & 0xFFFFFFu);
}

int32_t cGeneralHelper::MaxLong(int32_t a, int32_t b) const
{
    return a > b ? a : b;
}

double cGeneralHelper::MaxDouble(double a, double b) const
{
    return a > b ? a : b;
}

double cGeneralHelper::ClampDouble(double value, double lower, double upper) const
{
    if (std::isnan(value))
        return lower;
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

int32_t cGeneralHelper::LimitToRange(int32_t value, int32_t lower, int32_t upper) const
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

QString cGeneralHelper::Token(const QString& text, int32_t start, const QString& delimiter, int32_t& delimiterPosition,
                              bool ignoreCase, bool restWhenMissing) const
{
    const qsizetype from = start < 1 ? 0 : static_cast<qsizetype>(start) - 1;
    delimiterPosition = 0;
    if (from >= text.size())
        return QString();
    const qsizetype found = text.indexOf(delimiter, from, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (found < 0)
        return restWhenMissing ? text.mid(from) : QString();
    delimiterPosition = static_cast<int32_t>(found + 1);
    return text.mid(from, found - from);
}

int32_t cGeneralHelper::NumberFromFileName(const QString& fileName) const
{
    int32_t number = 0;
    for (qsizetype i = 5; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c < u'0' || c > u'9')
            break;
        number = number * 10 + (c.unicode() - u'0');
        if (number > 32767)
            return 32767;
    }
    return number;
}

QString cGeneralHelper::FilterCharacters(const QString& text, int32_t characterClass) const
{
    return GeneralFunctions::FilterCharacters(text, characterClass, QString());
}

QString cGeneralHelper::ConvertCaption(const QString& text) const
{
    return text;
}

cGeneralHelper& GeneralHelper()
{
    thread_local std::unique_ptr<cGeneralHelper> helper;
    if (!helper)
        helper = std::make_unique<cGeneralHelper>();
    return *helper;
}
