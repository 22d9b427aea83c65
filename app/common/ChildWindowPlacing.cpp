#include "app/common/ChildWindowPlacing.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace ChildWindowPlacing {

QMdiSubWindow* FrameOf(const QWidget* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

void Show(QWidget* window, QMdiSubWindow*& frame)
{
    if (QMdiArea* area = State().MainMdiArea; area && !frame && !window->parentWidget()) {
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose, window->testAttribute(Qt::WA_DeleteOnClose));
    }
    if (frame)
        frame->show();
    window->show();
}

void BringToFront(QWidget* window, QMdiSubWindow* frame)
{
    if (frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    window->raise();
    window->activateWindow();
    window->setFocus();
}

void Close(QWidget* window, QMdiSubWindow* frame)
{
    if (frame)
        frame->close();
    else
        window->close();
}

void FixFrameButtons(QWidget* window)
{
    if (QMdiSubWindow* frame = FrameOf(window))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

void KeepInsideOnFirstShow(QWidget* window, bool& placed)
{
    if (placed)
        return;
    if (QMdiSubWindow* frame = FrameOf(window); frame && frame->mdiArea()) {
        placed = true;
        Sonavel_FN::KeepFormInsideMDI(frame->mdiArea(), window);
    }
}

QMdiSubWindow* FrameOnFirstShow(QWidget* window, bool& shownOnce)
{
    if (shownOnce)
        return nullptr;
    shownOnce = true;
    QMdiSubWindow* frame = FrameOf(window);
    return frame && frame->mdiArea() ? frame : nullptr;
}

} // namespace ChildWindowPlacing
