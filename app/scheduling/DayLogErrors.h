#pragma once
// The errors of the day-log writers (a scheduling run, an un-scheduling) that say where they arose:
// the day and the file. The error keeps its number and its description (and so its text in the
// report); its source carries the place, as a step the report adds to its context ("timing the day
// log of Friday, 1 January 2027, /station/LOGS/270101.LOG").

#include "platform/vbrt/Err.h"

#include <QString>

#include <cstdint>

namespace Sonavel_LogFiles {

// How the source of an error raised with its place begins; the place follows.
inline constexpr const char* kDayLogPlaceSource = "Day logs: ";

// "<what> <long date>, <path>": what was done to the day and in which file ("timing the day log of").
QString DayLogPlace(const QString& what, int32_t day, const QString& path);

// "<what> <long date> to <long date>, <path>" (one date for a range of one day).
QString DayLogsPlace(const QString& what, int32_t firstDay, int32_t lastDay, const QString& path);

// Raises the error number with its description (empty: the number's standard text) at the place.
[[noreturn]] void RaiseAt(int32_t number, const QString& place, const QString& description = QString());

// The place of an error raised by RaiseAt; empty for any other error.
QString PlaceOf(const vbrt::VbError& failure);

// The report's context of a failed step: the step, and the place of the error when it has one
// ("scheduling the logs (timing the day log of ...)").
QString StepWithPlace(const QString& step, const vbrt::VbError& failure);

} // namespace Sonavel_LogFiles
