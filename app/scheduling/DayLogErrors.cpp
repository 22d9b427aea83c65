/*
 * Carries the place of a day-log error inside the error's source: RaiseAt writes a fixed marker
 * before the place, and PlaceOf finds the marker and cuts it off again for StepWithPlace.
 */
#include "app/scheduling/DayLogErrors.h"

#include "platform/vbrt/Format.h"

namespace Sonavel_LogFiles {

namespace {

QString dayText(int32_t day)
{
    return vbrt::FormatDate(double(day), QStringLiteral("Long Date"));
}

} // namespace

QString DayLogPlace(const QString& what, int32_t day, const QString& path)
{
    return what + QLatin1Char(' ') + dayText(day) + QStringLiteral(", ") + path;
}

QString DayLogsPlace(const QString& what, int32_t firstDay, int32_t lastDay, const QString& path)
{
    const QString days =
        firstDay == lastDay ? dayText(firstDay) : dayText(firstDay) + QStringLiteral(" to ") + dayText(lastDay);
    return what + QLatin1Char(' ') + days + QStringLiteral(", ") + path;
}

void RaiseAt(int32_t number, const QString& place, const QString& description)
{
    vbrt::Raise(number, description, QString::fromLatin1(kDayLogPlaceSource) + place);
}

QString PlaceOf(const vbrt::VbError& failure)
{
    // Only a source that begins with the marker, in the same case, has a place; one that holds it
    // further on yields an empty string.
    const QLatin1String marker(kDayLogPlaceSource);
    return failure.source().startsWith(marker) ? failure.source().mid(marker.size()) : QString();
}

QString StepWithPlace(const QString& step, const vbrt::VbError& failure)
{
    const QString place = PlaceOf(failure);
    // An empty place leaves the step as it is, without empty brackets.
    return place.isEmpty() ? step : step + QStringLiteral(" (") + place + QLatin1Char(')');
}

} // namespace Sonavel_LogFiles
