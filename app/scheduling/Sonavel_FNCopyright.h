#pragma once
// The music details of an audio item taken from its song or link card.

#include <cstdint>

struct CartCopyright;

namespace Sonavel_FN {

// Lays the copyright texts and length of the song or link that uses the playout system's item
// over the record: "D" for a song and "S" for a link go into CopyrightCode as soon as the item is
// known; a card field without a value leaves the record's field as it was. True only for a
// reference of 0 (nothing is looked up); False otherwise, found or not. Database failures pass to
// the caller.
bool GetCopyrightDetails(int32_t reference, CartCopyright& details);

} // namespace Sonavel_FN
