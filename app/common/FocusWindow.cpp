/*
 * Keeps one guarded pointer for the whole program; it reads as null once its window is destroyed,
 * and a registered reset clears it.
 */
#include "app/common/FocusWindow.h"

#include "platform/vbrt/HolderResets.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& Holder()
{
    static QPointer<QWidget> window;
    return window;
}

const vbrt::HolderReset resetFocusWindow(
    QStringLiteral("FocusWindow"), [] { Holder().clear(); }, vbrt::ResetStage::Services);

} // namespace

QWidget* FocusWindow()
{
    return Holder().data();
}

void SetFocusWindow(QWidget* window)
{
    Holder() = window;
}
