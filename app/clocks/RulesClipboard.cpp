// The program-wide rule clipboard of the station rules editors.

#include "app/clocks/RulesClipboard.h"

#include "app/clocks/Sonavel_FNRules.h"
#include "platform/vbrt/HolderResets.h"

namespace RulesClipboard {

namespace {

// Keeps the clipboard in one function-local array that the functions here reach through
// TheEntries, so it exists from the first call, whatever order the program's static objects are
// built in. Positions are checked and then shifted down by one, so position 32 is element 31.
std::array<RuleProperties, PositionCount>& TheEntries()
{
    static std::array<RuleProperties, PositionCount> held{};
    return held;
}

const vbrt::HolderReset resetRulesClipboard(QStringLiteral("RulesClipboard"), [] { Clear(); });

} // namespace

RuleProperties Entry(int position)
{
    if (position < 1 || position > PositionCount)
        return RuleProperties{};
    return TheEntries()[static_cast<size_t>(position - 1)];
}

void Clear()
{
    TheEntries().fill(RuleProperties{});
}

void Store(int position, const RuleProperties& entry)
{
    if (position < 1 || position > PositionCount)
        return;
    TheEntries()[static_cast<size_t>(position - 1)] = entry;
}

bool HoldsRules()
{
    return RuleRecords::Code(Entry(1)) > 0;
}

} // namespace RulesClipboard
