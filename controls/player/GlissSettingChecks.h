#pragma once
// The checks the player and the recorder control make alike before they take a stream setting.

#include <cstdint>

namespace Glissey {

// Whether `value` is one of the sample rates the controls play and record at (11025, 22050, 44100,
// 48000); any other is refused with a plain OK box with the library's title.
bool CheckSampleRate(int32_t value);

// Whether `value` is a channel count the controls take (1 or 2); any other is refused with a plain
// OK box with the library's title.
bool CheckNumberChannels(int32_t value);

} // namespace Glissey
