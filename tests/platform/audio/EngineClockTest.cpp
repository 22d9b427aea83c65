// The manual clock and the timers the controls run on it.

#include "platform/audio/EngineClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace audio;

namespace {

TEST(EngineClock, TimersFireOnTheManualClockAtTheirInterval)
{
    ASSERT_TRUE(ManualClockInUse());
    EXPECT_EQ(EngineNowMs(), 0);
    EngineTimer timer;
    EXPECT_EQ(timer.Interval(), 50);
    EXPECT_FALSE(timer.Enabled());
    int ticks = 0;
    QObject::connect(&timer, &EngineTimer::Timer, [&] { ++ticks; });
    AdvanceManualClock(100);
    EXPECT_EQ(ticks, 0) << "disabled";
    timer.SetEnabled(true);
    // Enabled at 100 on the clock, the timer is first due at 150, so 49 ms bring no tick and one
    // more brings it.
    AdvanceManualClock(49);
    EXPECT_EQ(ticks, 0);
    AdvanceManualClock(1);
    EXPECT_EQ(ticks, 1);
    // A single advance gives every tick that falls within it, here those due at 200 and 250.
    AdvanceManualClock(100);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(EngineNowMs(), 250);
    timer.SetEnabled(false);
    AdvanceManualClock(100);
    EXPECT_EQ(ticks, 3);
    // A new interval counts from now.
    timer.SetEnabled(true);
    AdvanceManualClock(30);
    timer.SetInterval(20);
    AdvanceManualClock(19);
    EXPECT_EQ(ticks, 3);
    AdvanceManualClock(1);
    EXPECT_EQ(ticks, 4);
}

TEST(EngineClock, ATimerMayStopOrDeleteAnotherFromItsHandler)
{
    auto first = std::make_unique<EngineTimer>();
    auto second = std::make_unique<EngineTimer>();
    int secondTicks = 0;
    QObject::connect(first.get(), &EngineTimer::Timer, [&] { second.reset(); });
    QObject::connect(second.get(), &EngineTimer::Timer, [&] { ++secondTicks; });
    first->SetEnabled(true);
    second->SetEnabled(true);
    AdvanceManualClock(200);
    EXPECT_EQ(second, nullptr);
    // Both timers are due at 50 ms. The second ticks once if it is served before the first, whose
    // handler deletes it, and otherwise not at all.
    EXPECT_LE(secondTicks, 1);
    first->SetEnabled(false);
    // The earlier handler stays connected, and resetting the already empty pointer does nothing;
    // this one stops the timer from inside its own tick.
    QObject::connect(first.get(), &EngineTimer::Timer, [&] { first->SetEnabled(false); });
    first->SetEnabled(true);
    AdvanceManualClock(200);
}

} // namespace
