#pragma once
// Popup windows (a drop-down list, a menu) that the program puts on the screen itself once a click
// is released.
//
// Such a popup is a window of its own and comes up under the pointer. With the button released,
// nothing of the program's holds the pointer: the window manager sees it leave the program's window
// for the popup, and one whose focus follows the pointer takes the focus away, which closes the
// popup as it comes up. Here a widget of the window clicked grabs the pointer while the popup goes
// on the screen and lets go at once, so the window manager sees no crossing, as when the popup
// opens at a press and the press holds the pointer.

#include <functional>

class QWidget;

// Runs `show`, which puts a popup on the screen, while `holder` (a widget of the window clicked)
// holds the pointer. A grab of another widget's (a button held down) is left alone, and a hidden
// holder grabs nothing.
void ShowHoldingPointer(QWidget* holder, const std::function<void()>& show);
