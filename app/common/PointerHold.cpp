/*
 * Brackets a callback with a mouse grab.
 */
#include "app/common/PointerHold.h"

#include <QWidget>

void ShowHoldingPointer(QWidget* holder, const std::function<void()>& show)
{
    const bool grab = holder && holder->isVisible() && QWidget::mouseGrabber() == nullptr;
    if (grab)
        holder->grabMouse();
    show();
    // `show` may have moved the grab to another widget, which then keeps it.
    if (grab && QWidget::mouseGrabber() == holder)
        holder->releaseMouse();
}
