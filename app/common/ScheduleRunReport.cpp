/*
 * Counts the hours of a date range that a week mask selects, testing each hour by its weekday.
 */
#include "app/common/ScheduleRunReport.h"

bool MaskSelectsHour(const QString& mask, int32_t day, int hour)
{
    // Day 0 (30 December 1899) was a Saturday: Monday is 0 here.
    const int weekday = static_cast<int>(((day % 7) + 7 + 5) % 7);
    // Day 2 gives (2 + 7 + 5) % 7 = 0, a Monday, so its hour 5 is character 5.
    const int at = weekday * 24 + hour;
    return hour >= 0 && hour < 24 && at < mask.size() && mask.at(at) != QLatin1Char(' ');
}

int32_t SelectedHours(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                      const QString& mask)
{
    int32_t hours = 0;
    for (int32_t day = start.day; day <= end.day; ++day) {
        const int first = day == start.day ? static_cast<int>(start.seconds / 3600) : 0;
        // The end's own hour counts: 22:00 to 01:30 next day covers 22, 23, 0 and 1.
        const int last = day == end.day ? static_cast<int>(end.seconds / 3600) : 23;
        for (int hour = first; hour <= last; ++hour)
            hours += MaskSelectsHour(mask, day, hour) ? 1 : 0;
    }
    return hours;
}
