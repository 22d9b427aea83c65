#pragma once
// The main window's recorder control and its link to the cart players: the recorder's events go
// to the recording operations, and the cart players' start-up finds the recorder and the player
// strip of the main window that made them.

class GlissRecorder;
class QLabel;
class QWidget;

namespace MainWindow {

// Makes the hidden recorder control of `mainWindow`, connects its events and lends it, the
// player strip and the label of the strip's status line to the cart players (until each is
// destroyed).
GlissRecorder* MakeMainRecorder(QWidget* mainWindow, QWidget* playerStrip, QLabel* playerStatusLine = nullptr);

} // namespace MainWindow
