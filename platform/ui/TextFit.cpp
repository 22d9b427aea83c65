#include "platform/ui/TextFit.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace ui {

int GrowToText(QWidget* control)
{
    if (!control)
        return 0;
    const QSize needed = control->sizeHint();
    const int grow = std::max(0, needed.width() - control->width());
    Qt::Alignment alignment = Qt::AlignLeft;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        alignment = label->alignment();
    QRect place = control->geometry();
    if (alignment & Qt::AlignRight)
        place.setLeft(place.left() - grow);
    else if (alignment & Qt::AlignHCenter)
        place.adjust(-grow / 2, 0, grow - grow / 2, 0);
    else
        place.setRight(place.right() + grow);
    place.setHeight(std::max(place.height(), needed.height()));
    if (place != control->geometry())
        control->setGeometry(place);
    return grow;
}

bool GrowToHold(QWidget* container, int margin)
{
    if (!container)
        return false;
    int width = container->width();
    int height = container->height();
    for (const QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child->isHidden())
            continue;
        width = std::max(width, child->geometry().right() + 1 + margin);
        height = std::max(height, child->geometry().bottom() + 1 + margin);
    }
    if (width == container->width() && height == container->height())
        return false;
    if (container->minimumSize() == container->maximumSize())
        container->setFixedSize(width, height);
    else
        container->resize(width, height);
    return true;
}

} // namespace ui
