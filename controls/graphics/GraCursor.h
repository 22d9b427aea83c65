#pragma once
// The mouse pointer constants the controls store (0 the default, 1 to 15 the platform's pointers, 99
// the control's own icon) as Qt cursors.

#include <QCursor>
#include <QVariant>
#include <QWidget>
#include <cstdint>

namespace GraphicsCursor {

// The cursor of a pointer constant; 99 takes `icon` (a QCursor, QIcon or QPixmap), an arrow when it
// holds none; unknown constants give the arrow.
QCursor CursorForPointer(int16_t pointer, const QVariant& icon);

// Shows the pointer over `widget`: 0 gives the widget back its parent's cursor.
void ApplyMousePointer(QWidget* widget, int16_t pointer, const QVariant& icon);

} // namespace GraphicsCursor
