#include "app/audio/AudioBrowserExports.h"

#include "platform/vbrt/Conversions.h"

#include <algorithm>
#include <cmath>

namespace audiobrowser {

namespace {

QString withoutForbidden(QString name)
{
    for (QChar c : {QLatin1Char('?'), QLatin1Char('*'), QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        name.remove(c);
    return name;
}

int16_t wholeNumber(const QString& text)
{
    const double value = vbrt::Val(text);
    if (!std::isfinite(value))
        return 0;
    return static_cast<int16_t>(vbrt::RoundHalfEven(std::clamp(value, -32768.0, 32767.0)));
}

} // namespace

QString DescriptionFileStem(const clsHardDiskItem& item)
{
    QString name = item.Description(1);
    for (int16_t line = 2; line <= 4; ++line)
        if (!item.Description(line).isEmpty())
            name += QStringLiteral(" - ") + item.Description(line);
    return withoutForbidden(name);
}

QString TransportFileName(const QString& reference, const clsHardDiskItem& item)
{
    return withoutForbidden(reference + QStringLiteral(" ") + DescriptionFileStem(item)) + QStringLiteral(".ZIP");
}

QString WavFileName(const QString& reference, const clsHardDiskItem& item)
{
    QString stem = DescriptionFileStem(item);
    if (stem.isEmpty())
        stem = withoutForbidden(reference);
    return stem + QStringLiteral(".WAV");
}

void ReadZipMajorStatus(const QString& text, ZipSteps& steps)
{
    const qsizetype of = text.indexOf(QStringLiteral(" of "));
    if (of < 0)
        return;
    steps.Count = wholeNumber(text.mid(of + 4));
    steps.Number = of > 5 ? wholeNumber(text.mid(5, of - 5)) : 0;
}

int32_t ZipOverallPercent(const ZipSteps& steps, int32_t filePercent)
{
    if (steps.Count <= 0)
        return 0;
    const double done = std::floor((steps.Number - 1) / static_cast<double>(steps.Count) * 100.0) +
                        std::floor(filePercent / static_cast<double>(steps.Count));
    return static_cast<int32_t>(std::clamp(done, 0.0, 100.0));
}

} // namespace audiobrowser
