#pragma once
// The mouse buttons and shift keys as the controls' events carry them: left 1, right 2, middle 4;
// Shift 1, Ctrl 2, Alt 4.

#include <Qt>
#include <cstdint>

namespace ui {

inline int16_t MouseButtonCode(Qt::MouseButtons buttons)
{
    int16_t code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

inline int16_t ShiftKeyCode(Qt::KeyboardModifiers modifiers)
{
    int16_t code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace ui
