#pragma once
// Qt's own notices of the program and its tools: they go to standard error as usual, except the
// offscreen platform's notes on what it cannot do with windows (pass size hints on, raise them,
// grab the keyboard), which say nothing to the user of an unattended run.

namespace ui {

// Installs that handler of Qt's messages (before the application object is made).
void InstallQtMessageHandler();

} // namespace ui
