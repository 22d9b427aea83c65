#pragma once
// The names and colours of the entry type codes of clocks and day logs, and the registry of
// playout adapters (the program-wide collection of prototypes in State().PlayoutSystemTypes).

#include <cstdint>

namespace Sonavel_FN {

// Writes the sixteen default short and long captions into State().EntryTypeNames. Codes without a
// default are left as they are, so a caption a primary adapter gave one stays.
void InitEntryTypeNames();

// The fixed colour (0x00BBGGRR) of an entry type code; DefaultColour for code 9, every code
// without a colour and any code outside 0..100.
int32_t GetEntryTypeColour(int32_t EntryType, int32_t DefaultColour);

// Replaces State().PlayoutSystemTypes with a new collection holding one new prototype of every
// adapter class of State().PlayoutAdapterClasses, in that order, each keyed by its ShortName. The
// program's classes, in their fixed order, are put there by InstallPlayoutAdapterClasses
// (app/playout/PlayoutAdapterClasses.h) before this runs.
// Always True; an adapter class that yields no object raises error 91, an empty ShortName error 5
// and a ShortName already taken error 457 (start-up failures).
bool RegisterPlayoutSystems();

// The cart-player key hook: answers 0, so the player action is carried out.
int16_t ReturnZero(int32_t& PlayerNumber, int32_t& ActionCode);

} // namespace Sonavel_FN
