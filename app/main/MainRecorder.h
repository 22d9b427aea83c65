#pragma once
// The main window's recorder control and its link to the cart players: the recorder's events go
// to the recording operations, and the cart players' start-up finds the recorder and the player
// strip of the main window that made them.

class GlissRecorder;
class QLabel;
class QWidget;
class RecorderStrip;

namespace MainWindow {

// Makes the hidden recorder control of `mainWindow`, connects its events and lends it, the
// player strip and the label of the strip's status line to the cart players (until each is
// destroyed); the recorder strip, when given, is told of a recording that stopped by itself.
GlissRecorder* MakeMainRecorder(QWidget* mainWindow, QWidget* playerStrip, QLabel* playerStatusLine = nullptr,
                                RecorderStrip* recorderStrip = nullptr);

} // namespace MainWindow
