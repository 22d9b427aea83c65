#pragma once
// Windows laid out by hand, in twips, keep their designed sizes unless a text needs more room than
// the system's fonts leave it: these helpers grow a control to its text and a container to what it
// holds. Fonts are never made smaller and texts never cut.

class QWidget;

namespace ui {

// Widens a control to the width its text needs (its size hint) when it has less: a control whose
// text is aligned right grows to the left, a centred one on both sides, any other to the right.
// A control lower than its text grows downwards. Returns the pixels it widened by (0 when it had
// room).
int GrowToText(QWidget* control);

// Grows a container (a frame, or a window) so that it holds each of its visible children with at
// least `margin` pixels to the right and below; a container of fixed size keeps a fixed size.
// Returns true when it grew.
bool GrowToHold(QWidget* container, int margin);

// The width a window needs for a window manager's title bar to show its title whole: the title in
// the window's font made bold (title fonts are no larger), centred between room on each side for
// the frame's icon or buttons, three of them, each as wide as a bar as high as the title line and
// a margin. 0 for a window without a title. Windows sized by hand take at least this width.
int TitleBarWidth(const QWidget* window);

} // namespace ui
