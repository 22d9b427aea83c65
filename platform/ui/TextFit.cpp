#include "platform/ui/TextFit.h"

#include <QFontMetrics>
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

int TitleBarWidth(const QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    QFont bold = window->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Three square buttons a side as high as the bar (the title's line and 4 pixels above and
    // below): most themes draw fewer, or smaller, and keep the title centred.
    constexpr int kButtonsEachSide = 3;
    const int bar = metrics.height() + 8;
    return metrics.horizontalAdvance(window->windowTitle()) + 2 * kButtonsEachSide * bar;
}

} // namespace ui
