#include "platform/vbrt/Events.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(DoEvents, RunsThePendingEvents)
{
    bool ran = false;
    QObject handlerLife; // the call ends with the test, should it not have run
    QTimer::singleShot(0, &handlerLife, [&ran] { ran = true; });
    vbrt::DoEvents();
    EXPECT_TRUE(ran);
}
