#pragma once
// The schedule warnings of a range, hour by hour: hours never scheduled, hours that run short,
// empty song and link slots, audio the playout system does not hold, and the year taken for the
// 'Ask Year' songs. Each day's log is read once; the week rows, the cards and the playout
// system's items are looked up through the open scheduler database and the primary playout
// system. Nothing is written.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace reports {

struct ScheduleWarningsRequest {
    GeneralFunctions::DateTimePair start;
    GeneralFunctions::DateTimePair end;
    // A scheduled hour shorter than this (seconds) is reported short.
    float minimumHourLength = 0;
    // Whether an advert break that holds no item counts its length.
    bool assumeAdBreaksFull = false;
};

// One hour with something to report.
struct WarningHour {
    int32_t day = 0;
    int16_t hour = 0;
    QStringList reasons;
};

struct ScheduleWarnings {
    std::vector<WarningHour> hours;
    // Days whose log exists but could not be read (their scheduled hours read as empty).
    std::vector<int32_t> unreadableDays;
};

// The warnings of the range; database failures are raised (vbrt::VbError).
ScheduleWarnings CollectScheduleWarnings(const ScheduleWarningsRequest& request);

// The report's description line for the range.
QString ScheduleWarningsDescription(const GeneralFunctions::DateTimePair& start,
                                    const GeneralFunctions::DateTimePair& end, bool assumeAdBreaksFull);

} // namespace reports
