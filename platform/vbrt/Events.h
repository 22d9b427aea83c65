#pragma once
// Lets the pending events of the user-interface thread run (timers, input, repaints), as the
// runtime's DoEvents does inside long loops. Does nothing when there is no application object.

namespace vbrt {

void DoEvents();

} // namespace vbrt
