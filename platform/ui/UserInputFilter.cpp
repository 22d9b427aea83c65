#include "platform/ui/UserInputFilter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

QApplication* widgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The widget an event is for: the receiver itself, or the top-level widget of a window.
QWidget* widgetOf(QObject* receiver)
{
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget;
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    }
    return nullptr;
}

} // namespace

bool IsUserInput(const QObject& receiver, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    case QEvent::Close:
        // The user's close (the window's close box, the window manager); the program's own
        // close() reaches the widget as not spontaneous.
        return event.spontaneous() && receiver.isWidgetType();
    default:
        return false;
    }
}

UserInputFilter::UserInputFilter()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return;
    if (widgetApplication())
        m_modalAtStart = QApplication::activeModalWidget();
    application->installEventFilter(this);
    m_installed = true;
}

UserInputFilter::~UserInputFilter()
{
    if (m_installed)
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
}

bool UserInputFilter::inNewModalWindow(QObject* receiver) const
{
    if (!widgetApplication())
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_modalAtStart)
        return false;
    // Across windows: a pop-up of the modal window (a combo box's list, a menu) is its child.
    for (QWidget* widget = widgetOf(receiver); widget; widget = widget->parentWidget())
        if (widget == modal)
            return true;
    return false;
}

bool UserInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !IsUserInput(*watched, *event) || inNewModalWindow(watched))
        return QObject::eventFilter(watched, event);
    // A dropped close is refused, so the window stays open.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}

} // namespace ui
