// The week text of an assignment grid.

#include "app/clocks/ClockAssignmentGrid.h"

#include "app/common/GeneralFunctionsText.h"

namespace ClockAssignmentGrid {

namespace {

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString ClockOfSlot(const QString& weekText, int slot)
{
    if (slot < 0 || slot >= kSlots)
        return QString();
    // Characters past the end of a short text count as blanks.
    return trimBlanks(weekText.mid(qsizetype(slot) * kSlotWidth, kSlotWidth));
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
    return !trimBlanks(weekText).isEmpty();
}

} // namespace ClockAssignmentGrid
