#include "platform/vbrt/Events.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(DoEvents, RunsThePendingEvents)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    vbrt::DoEvents();
    EXPECT_TRUE(ran);
}
