#pragma once
// Reaching the cart pad from any layer: the pad window lives in app/audio and is made through the
// "frmPad" window maker; callers below it (the results window, the on-the-fly suggestions, the
// play-log report) use these helpers and the iCartPad interface of WindowInterfaces.h. Without a
// maker no pad opens: NewCartPad gives null and ShowCartsInNewPad adds nothing, each writing the
// "not available" trace line.

#include "app/common/WindowInterfaces.h"

#include <cstdint>
#include <vector>

namespace MainWindow {

// A new, empty pad window, loaded but not shown; null when the pad is not available.
iCartPad* NewCartPad();

// A new pad with `carts` appended in order (without redrawing), its times worked out, drawn once
// and shown. The number of entries the pad took (carts that cannot be read or have no length are
// passed over), or -1 when the pad is not available.
int32_t ShowCartsInNewPad(const std::vector<int32_t>& carts);

} // namespace MainWindow
