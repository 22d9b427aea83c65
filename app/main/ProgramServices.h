#pragma once
// Fills the main window's services and the program-wide makers with the windows and adapters
// that are built: the playout adapters, the playout progress window, the Schedule window, the item
// history window and the song category pass order window. The program calls it once before the
// main window loads; tests that drive the whole program call it too.

void InstallProgramServices();
