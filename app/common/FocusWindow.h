#pragma once
// The focus window: the one window that takes the keyboard back from the cart player windows
// after a seek and when a player window is activated. The cart editor sets itself while it is
// active; it is unset until then, and unset again when that window is destroyed.

class QWidget;

// The focus window, or null.
QWidget* FocusWindow();
// Sets (or with null clears) the focus window.
void SetFocusWindow(QWidget* window);
