/*
 * Maps line numbers from 1 to 300 onto one shared table of banks, rejecting other numbers before
 * indexing.
 */
#include "app/playout/HardwareAPI.h"

namespace HardwareAPI {

std::array<HardwareBank, kHardwareBanks>& HardwareDefinitions()
{
    static std::array<HardwareBank, kHardwareBanks> banks;
    return banks;
}

void ResetHardwareDefinitions()
{
    HardwareDefinitions() = {};
}

HardwareDefinition GetHardwareDefinition(int16_t line)
{
    if (line < 1 || line > kHardwareLines)
        return {};
    const int index = line - 1;
    return HardwareDefinitions()[size_t(index / kLinesPerBank)].Lines[size_t(index % kLinesPerBank)];
}

bool IsHardwareLineOffered(int16_t line)
{
    if (line < 1 || line > kHardwareLines)
        return false;
    return line <= HardwareDefinitions()[size_t((line - 1) / kLinesPerBank)].LineLimit;
}

} // namespace HardwareAPI
