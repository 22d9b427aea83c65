#pragma once
// Small rules that several areas of the scheduler share.

#include "app/common/GeneralFunctionsTime.h"
#include "classes/iScheduleCallback.h"
#include "platform/vbrt/Conversions.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace AutoScheduleSteps {

constexpr int kWeekHours = 168;

// A percentage for the progress display, halves to the even neighbour.
inline int16_t Percent(double value)
{
    return static_cast<int16_t>(vbrt::RoundHalfEven(value));
}

// The numeric value of a schedule-history character: its digit, 0 for a blank or anything else.
inline int StatusDigit(QChar c)
{
    return c.isDigit() ? c.digitValue() : 0;
}

// The hour (0 to 23) a time of day falls in; a time that is not a number counts as 0.
inline int FirstHour(const GeneralFunctions::DateTimePair& pair)
{
    if (!std::isfinite(pair.seconds))
        return 0;
    return std::clamp(static_cast<int>(std::clamp(std::floor(pair.seconds / 3600.0), -1.0, 24.0)), 0, 23);
}

// Empties the progress display's names and sets its two percentages to 0.
inline void ClearProgress(iScheduleCallback* progress)
{
    if (!progress)
        return;
    progress->SetCurrentProcessName(QString());
    progress->SetCurrentTaskName(QString());
    progress->SetOverallProcessName(QString());
    progress->SetCurrentProcessProgressPercent(0);
    progress->SetOverallProcessProgressPercent(0);
}

} // namespace AutoScheduleSteps
