#pragma once
// The rectangle record the graphical controls draw into: device pixels, right and bottom exclusive.

#include <cstdint>

namespace VTCommonControlsv3 {

struct RECT {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

} // namespace VTCommonControlsv3
