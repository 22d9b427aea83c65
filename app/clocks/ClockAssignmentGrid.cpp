// The week text of an assignment grid.

#include "app/clocks/ClockAssignmentGrid.h"

#include "app/common/GeneralFunctionsText.h"
#include "platform/vbrt/Strings.h"

namespace ClockAssignmentGrid {

QString ClockOfSlot(const QString& weekText, int slot)
{
    if (slot < 0 || slot >= kSlots)
        return QString();
    // Characters past the end of a short text count as blanks.
    return vbrt::Trim(weekText.mid(qsizetype(slot) * kSlotWidth, kSlotWidth));
}

WeekClocks ReadWeek(const QString& weekText)
{
    WeekClocks clocks;
    for (int slot = 0; slot < kSlots; ++slot)
        clocks[static_cast<size_t>(slot)] = ClockOfSlot(weekText, slot);
    return clocks;
}

QString WeekText(const WeekClocks& clocks)
{
    QString text;
    text.reserve(kWeekLength);
    for (const QString& clock : clocks)
        text += GeneralFunctions::PadRight(clock, kSlotWidth, QStringLiteral(" "));
    return text;
}

bool WeekInUse(const QString& weekText)
{
    return !vbrt::Trim(weekText).isEmpty();
}

} // namespace ClockAssignmentGrid
