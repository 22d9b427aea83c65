/*
 * Keeps one process-wide clock state, shared by the free functions and the timers: the time
 * source, the manual reading and the set of living timers. Timers enter the set when built and
 * leave it when destroyed, and AdvanceManualClock walks it to find those that are due. On wall
 * time a timer runs through a QTimer instead, so its owner gets the same Timer signal either way.
 */
#include "platform/audio/EngineClock.h"

#include "platform/audio/EngineStreams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <set>
#include <vector>

namespace audio {

namespace {

struct ClockState {
    bool decided = false;
    bool manual = false;
    int64_t manualMs = 0;
    QElapsedTimer wall;
    std::set<EngineTimer*> timers;
};

ClockState& Clock()
{
    static ClockState state;
    // The environment is read on the first call only, so a later UseManualClock stands until
    // ResetManualClock reads it again.
    if (!state.decided) {
        state.decided = true;
        state.manual = qEnvironmentVariable("SONAVEL_AUDIO_CLOCK").compare("manual", Qt::CaseInsensitive) == 0;
        state.wall.start();
    }
    return state;
}

} // namespace

int64_t EngineNowMs()
{
    ClockState& clock = Clock();
    return clock.manual ? clock.manualMs : clock.wall.elapsed();
}

bool ManualClockInUse()
{
    return Clock().manual;
}

void UseManualClock(bool manual)
{
    Clock().manual = manual;
}

void DeliverEngineNotices()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void AdvanceManualClock(int64_t ms)
{
    ClockState& clock = Clock();
    if (!clock.manual) {
        return;
    }
    for (int64_t step = 0; step < ms; ++step) {
        ++clock.manualMs;
        const int64_t now = clock.manualMs;
        // Devices go first and their notices are delivered before the timers, so a Timer handler
        // sees stream state as of `now`, not one step behind.
        TickClockDevices(now);
        DeliverEngineNotices();
        // Fire the timers that fall due, each once per step; a handler may stop or delete others.
        std::vector<EngineTimer*> due;
        for (EngineTimer* timer : clock.timers) {
            if (timer->Enabled() && timer->DueMs() <= now) {
                due.push_back(timer);
            }
        }
        for (EngineTimer* timer : due) {
            // The set is asked before the pointer is used, because a deleted timer's entry in
            // `due` must not be dereferenced.
            if (clock.timers.count(timer) != 0 && timer->Enabled() && timer->DueMs() <= now) {
                timer->FireFromManualClock();
            }
        }
        if (!due.empty()) {
            DeliverEngineNotices();
        }
    }
}

void ResetManualClock()
{
    ClockState& clock = Clock();
    clock.manualMs = 0;
    // Back to the clock the environment asks for.
    clock.manual = qEnvironmentVariable("SONAVEL_AUDIO_CLOCK").compare("manual", Qt::CaseInsensitive) == 0;
    for (EngineTimer* timer : clock.timers) {
        timer->SetEnabled(false);
    }
}

EngineTimer::EngineTimer(QObject* parent) : QObject(parent)
{
    Clock().timers.insert(this);
}

EngineTimer::~EngineTimer()
{
    Clock().timers.erase(this);
}

void EngineTimer::SetInterval(int32_t ms)
{
    m_interval = ms;
    if (m_enabled) {
        // A new interval starts the count again, as the controls' timers do.
        SetEnabled(false);
        SetEnabled(true);
    }
}

void EngineTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        if (m_wall) {
            m_wall->stop();
        }
        return;
    }
    const int32_t interval = std::max<int32_t>(1, m_interval);
    if (ManualClockInUse()) {
        m_due = EngineNowMs() + interval;
        return;
    }
    if (!m_wall) {
        m_wall = std::make_unique<QTimer>();
        QObject::connect(m_wall.get(), &QTimer::timeout, this, [this] { emit Timer(); });
    }
    m_wall->start(interval);
}

void EngineTimer::FireFromManualClock()
{
    // Counts from the former due time and before the signal: an interval of 50 enabled at 0 gives
    // 50, 100, 150. A handler that restarts the timer sets its own due time, which nothing adds to
    // afterwards.
    m_due += std::max<int32_t>(1, m_interval);
    emit Timer();
}

} // namespace audio
