#pragma once
// The text of one week of an assignment grid: 168 slots of 8 characters, one per hour of the
// week, Monday 00:00 first. A slot holds a clock reference left-aligned and padded with blanks,
// or 8 blanks for an hour without a clock.

#include <QString>

#include <array>

namespace ClockAssignmentGrid {

constexpr int kSlotWidth = 8;
constexpr int kDays = 7;
constexpr int kHours = 24;
constexpr int kSlots = kDays * kHours;           // 168
constexpr int kWeekLength = kSlots * kSlotWidth; // 1344
constexpr int kMaxWeeks = 8;

// The slot of hour (0..23) of day (1 = Monday .. 7 = Sunday): (day - 1) x 24 + hour.
constexpr int SlotOf(int day, int hour)
{
    return (day - 1) * kHours + hour;
}

// The clock of a slot (0..167) of a week text: the text padded with blanks to 1344 characters
// (what lies beyond is ignored), the slot's 8 characters trimmed of blanks; empty for no clock
// and for a slot outside the week.
QString ClockOfSlot(const QString& weekText, int slot);

// The clocks of a week, one per slot (0..167).
using WeekClocks = std::array<QString, kSlots>;
WeekClocks ReadWeek(const QString& weekText);

// The week text of the clocks: each padded with blanks to 8 characters or cut to its first 8.
QString WeekText(const WeekClocks& clocks);

// Whether a stored week field is in use: not empty once its blanks are trimmed (Null reads as
// the empty text).
bool WeekInUse(const QString& weekText);

} // namespace ClockAssignmentGrid
