#pragma once
// The nearest weekday or weekend day before or after a day, for the separation rules that look at
// the last and next weekday or weekend day.
//
// A day is a day number (whole days since 30 December 1899, a Saturday). Weekdays are Monday to
// Friday, weekend days Saturday and Sunday. When the day given is of the other kind, AcceptAnyDay
// True gives the nearest day of the wanted kind in that direction and False gives -1 (the
// scheduler always passes False: a -1 for the previous day means the rule is not tested). A result
// that would fall outside the 32-bit day numbers is -1 too.

#include <cstdint>

namespace Sonavel_FN {

// The weekday of a day number: Monday = 1 to Sunday = 7.
int32_t WeekdayOfDay(int32_t day);

int32_t PreviousWeekday(int32_t day, bool AcceptAnyDay);
int32_t NextWeekday(int32_t day, bool AcceptAnyDay);
int32_t PreviousWeekendDay(int32_t day, bool AcceptAnyDay);
int32_t NextWeekendDay(int32_t day, bool AcceptAnyDay);

} // namespace Sonavel_FN
