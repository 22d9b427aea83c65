#pragma once
// The engine's clock and the timers that run on it. The clock reads wall time, or in tests a manual
// clock that only moves when a test advances it: the null and file devices play and capture by it,
// and the controls' position timers (EngineTimer) fire by it, so a test drives a whole playback or
// recording without waiting.

#include <QObject>

#include <cstdint>
#include <memory>

class QTimer;

namespace audio {

// Milliseconds since the clock's start (wall time, or the manual clock's reading).
int64_t EngineNowMs();

// Whether the manual clock is in use. It is switched on by the environment variable
// SONAVEL_AUDIO_CLOCK=manual (the test main sets it) or by UseManualClock.
bool ManualClockInUse();
void UseManualClock(bool manual);

// Moves the manual clock on by `ms` milliseconds in steps of one millisecond; at each step the null
// and file devices play and capture what falls due, the timers that fall due fire and the queued
// engine notices are delivered, so that everything a device did by then has reached the controls
// when this returns. Does nothing on wall time.
void AdvanceManualClock(int64_t ms);

// Delivers the engine notices queued so far (the device's progress) without moving the clock.
void DeliverEngineNotices();

// Sets the manual clock back to 0 and forgets its timers' schedule (the test holder reset).
void ResetManualClock();

// A repeating timer with the interface the controls use: wall time through a QTimer, or the
// manual clock. Its Timer signal comes on the thread that owns it.
class EngineTimer : public QObject {
    Q_OBJECT
public:
    explicit EngineTimer(QObject* parent = nullptr);
    ~EngineTimer() override;

    int32_t Interval() const { return m_interval; }
    void SetInterval(int32_t ms);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // The manual clock's next due time of this timer (ms); only meaningful while enabled.
    int64_t DueMs() const { return m_due; }

signals:
    void Timer();

private:
    friend void AdvanceManualClock(int64_t ms);
    void FireFromManualClock();

    int32_t m_interval = 50;
    bool m_enabled = false;
    int64_t m_due = 0;
    std::unique_ptr<QTimer> m_wall;
};

} // namespace audio
