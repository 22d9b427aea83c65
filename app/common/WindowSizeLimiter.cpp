#include "app/common/WindowSizeLimiter.h"

#include "platform/ui/Twips.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QWidget>

#include <algorithm>

namespace {

int limitedLength(int length, int32_t minTwips, int32_t maxTwips, int (*toPixels)(double))
{
    if (maxTwips > 0)
        length = std::min(length, toPixels(maxTwips));
    if (minTwips > 0)
        length = std::max(length, toPixels(minTwips));
    return length;
}

bool leftButton(const QEvent* event)
{
    return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

} // namespace

WindowSizeLimiter::WindowSizeLimiter(QWidget* window) : QObject(window), m_window(window)
{
    if (!window)
        return;
    window->installEventFilter(this);
    attach();
}

// The widgets watched drop a filter that is gone by themselves; the sub-window may be in its
// own destruction when the window's children go.
WindowSizeLimiter::~WindowSizeLimiter() = default;

QSize WindowSizeLimiter::Limited(QSize outer) const
{
    return {limitedLength(outer.width(), m_minWidth, m_maxWidth, &ui::TwipsToPixelsX),
            limitedLength(outer.height(), m_minHeight, m_maxHeight, &ui::TwipsToPixelsY)};
}

void WindowSizeLimiter::attach()
{
    if (!m_window)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
    QWidget* outer = sub ? sub : (m_window->isWindow() ? m_window.data() : nullptr);
    if (outer == m_outer) {
        // A size grip may have come since: watching one twice installs the filter once.
        if (outer)
            for (QSizeGrip* grip : outer->findChildren<QSizeGrip*>())
                watch(grip);
        return;
    }
    if (m_outer && m_outer != m_window)
        m_outer->removeEventFilter(this);
    m_outer = outer;
    m_subWindow = sub != nullptr;
    m_dragging = false;
    if (!outer)
        return;
    if (outer != m_window)
        watch(outer);
    for (QSizeGrip* grip : outer->findChildren<QSizeGrip*>())
        watch(grip);
}

void WindowSizeLimiter::watch(QWidget* widget)
{
    // Installing again moves the filter to the front and keeps one.
    widget->installEventFilter(this);
}

bool WindowSizeLimiter::userResizing() const
{
    // The system menu's keyboard sizing holds the mouse on the sub-window until it ends.
    return m_dragging || (m_subWindow && QWidget::mouseGrabber() == m_outer);
}

void WindowSizeLimiter::beginDrag()
{
    ++m_dragGeneration;
    m_dragging = true;
    m_dragStart = m_outer->geometry();
}

void WindowSizeLimiter::endDragLater()
{
    // The sub-window may still set its size as it handles the release (a rubber band's
    // outline becomes the geometry then), so the drag ends once the release is handled.
    const int generation = m_dragGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_dragGeneration)
                m_dragging = false;
        },
        Qt::QueuedConnection);
}

bool WindowSizeLimiter::limitOuter()
{
    QWidget* outer = m_outer;
    if (outer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;

    if (!m_subWindow) {
        const QSize frame = outer->frameGeometry().size();
        const QSize wanted = Limited(frame);
        if (wanted == frame)
            return false;
        const QSize before = outer->size();
        m_limiting = true;
        outer->resize(wanted - (frame - before));
        m_limiting = false;
        return outer->size() != before;
    }

    const QRect now = outer->geometry();
    const QSize wanted = Limited(now.size());
    if (wanted == now.size())
        return false;
    // The edge the user holds moves; the opposite one stays where the drag found it.
    QRect limited(now.topLeft(), wanted);
    if (m_dragging) {
        if (now.left() != m_dragStart.left() && now.right() == m_dragStart.right())
            limited.moveRight(now.right());
        if (now.top() != m_dragStart.top() && now.bottom() == m_dragStart.bottom())
            limited.moveBottom(now.bottom());
    }
    m_limiting = true;
    outer->setGeometry(limited);
    m_limiting = false;
    return outer->geometry() != now;
}

bool WindowSizeLimiter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        if (watched == m_window)
            attach();
        break;
    case QEvent::MouseButtonPress:
        if (m_outer && leftButton(event)) {
            const bool onGrip = qobject_cast<QSizeGrip*>(watched) != nullptr;
            const bool onFrame =
                m_subWindow && watched == m_outer &&
                !m_outer->contentsRect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (onGrip || onFrame)
                beginDrag();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging && leftButton(event))
            endDragLater();
        break;
    case QEvent::Hide:
        if (watched == m_outer)
            m_dragging = false;
        break;
    case QEvent::Resize:
        if (watched == m_outer && m_limitSize && !m_limiting) {
            const bool byUser = userResizing() || (!m_subWindow && event->spontaneous());
            // The size was changed again inside: the event seen here is out of date.
            if (byUser && limitOuter())
                return true;
        }
        break;
    default:
        break;
    }
    return false;
}
