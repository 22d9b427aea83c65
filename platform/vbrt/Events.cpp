#include "platform/vbrt/Events.h"

#include <QCoreApplication>

namespace vbrt {

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vbrt
