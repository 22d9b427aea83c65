#pragma once
// The program-wide table of the playout system's hardware lines (relay or switch outputs that
// carts can set, clear, flash or pulse): three banks of 100 lines for the line numbers 1 to 300,
// line n at place ((n - 1) mod 100) + 1 of bank (n - 1) div 100 + 1, and a line limit per bank
// (a line above its bank's limit is not offered for choosing).
//
// Nothing loads the table: it starts empty, every line unnamed and every limit 0.

#include <QString>

#include <array>
#include <cstdint>

namespace HardwareAPI {

inline constexpr int kHardwareBanks = 3;
inline constexpr int kLinesPerBank = 100;
inline constexpr int kHardwareLines = kHardwareBanks * kLinesPerBank;

struct HardwareDefinition {
    QString Name; // the line's name as shown to the user; empty for an unnamed line
    bool operator==(const HardwareDefinition&) const = default;
};

struct HardwareBank {
    std::array<HardwareDefinition, kLinesPerBank> Lines; // place 1 is Lines[0]
    int16_t LineLimit = 0;
};

// The banks 1 to 3 (bank 1 is [0]).
std::array<HardwareBank, kHardwareBanks>& HardwareDefinitions();
// Empties the table again (tests).
void ResetHardwareDefinitions();

// A copy of the line's definition; an empty one for numbers outside 1 to 300.
HardwareDefinition GetHardwareDefinition(int16_t line);
// Whether the line lies within 1 to 300 and not above its bank's limit.
bool IsHardwareLineOffered(int16_t line);

} // namespace HardwareAPI
