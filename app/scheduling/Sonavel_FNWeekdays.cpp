#include "app/scheduling/Sonavel_FNWeekdays.h"

#include <limits>

namespace Sonavel_FN {

namespace {

constexpr int32_t kSaturday = 6;
constexpr int32_t kSunday = 7;

bool IsWeekend(int32_t weekday)
{
    return weekday >= kSaturday;
}

// day + offset, or -1 when it leaves the 32-bit day numbers.
int32_t Offset(int32_t day, int64_t offset)
{
    const int64_t result = static_cast<int64_t>(day) + offset;
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(result);
}

} // namespace

int32_t WeekdayOfDay(int32_t day)
{
    int64_t r = (static_cast<int64_t>(day) + 5) % 7;
    if (r < 0)
        r += 7;
    return static_cast<int32_t>(r) + 1;
}

int32_t PreviousWeekday(int32_t day, bool AcceptAnyDay)
{
    const int32_t w = WeekdayOfDay(day);
    if (IsWeekend(w)) {
        if (!AcceptAnyDay)
            return -1;
        return Offset(day, w == kSaturday ? -1 : -2);
    }
    return Offset(day, w == 1 ? -3 : -1);
}

int32_t NextWeekday(int32_t day, bool AcceptAnyDay)
{
    const int32_t w = WeekdayOfDay(day);
    if (IsWeekend(w)) {
        if (!AcceptAnyDay)
            return -1;
        return Offset(day, w == kSaturday ? 2 : 1);
    }
    return Offset(day, w == 5 ? 3 : 1);
}

int32_t PreviousWeekendDay(int32_t day, bool AcceptAnyDay)
{
    const int32_t w = WeekdayOfDay(day);
    if (IsWeekend(w))
        return Offset(day, w == kSaturday ? -6 : -1);
    if (!AcceptAnyDay)
        return -1;
    return Offset(day, -w);
}

int32_t NextWeekendDay(int32_t day, bool AcceptAnyDay)
{
    const int32_t w = WeekdayOfDay(day);
    if (IsWeekend(w))
        return Offset(day, w == kSunday ? 6 : 1);
    if (!AcceptAnyDay)
        return -1;
    return Offset(day, 6 - w);
}

} // namespace Sonavel_FN
