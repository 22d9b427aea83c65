#pragma once
// The engine's inner parts shared by its files: the streams behind FStreamPlay and FStreamRecord,
// the device side they run on and the engine-wide list the clock-driven devices are ticked from.

#include "platform/audio/AudioDevices.h"
#include "platform/audio/FStreamBase.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/audio/FStreamRecord.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

// The device side of one open stream.
class DeviceStream {
public:
    virtual ~DeviceStream() = default;
    // Called by the clock for clock-driven devices (null, file): plays or captures what fell due by
    // `nowMs`. Real devices run on their own and ignore it.
    virtual void Tick(int64_t nowMs) = 0;
    virtual void Close() = 0;
    // Plays this output stream's audio on `leader`'s device stream from the frame after the
    // leader's last (PlayStream::Drained), and from then on, this stream's own device staying
    // silent; the leader's device stream then stays open for this stream when the leader closes.
    // False when the two cannot share a device stream (another kind, device or format, a leader
    // that already has a follower); nothing changes then.
    virtual bool Follow(DeviceStream& leader)
    {
        (void)leader;
        return false;
    }
};

// Peaks of 16-bit samples in percent of full scale per channel (mono: both the same).
void PeakLevels(const int16_t* samples, size_t frames, int channels, int16_t& left, int16_t& right);

// Milliseconds of `frames` frames at `rate`, to the nearest millisecond.
inline int32_t FramesToMs(uint64_t frames, int32_t rate)
{
    const auto perSecond = static_cast<uint64_t>(std::max(1, rate));
    const uint64_t ms = (frames * 1000u + perSecond / 2) / perSecond;
    return static_cast<int32_t>(std::min<uint64_t>(ms, INT32_MAX));
}

// A volume brought into 0 to 100 (not a number: 0).
inline float CleanVolume(float value)
{
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, 0.0f, 100.0f);
}

// The sample rates and channel counts a stream takes.
inline bool ValidSampleRate(int32_t value)
{
    return value >= 1000 && value <= 384000;
}

inline bool ValidChannelCount(int16_t value)
{
    return value == 1 || value == 2;
}

// The state both engine streams keep and the steps of a start and a stop in which they differ.
// Everything but the device callbacks runs on the owner's thread; m_lock guards the fields.
class EngineStream : public std::enable_shared_from_this<EngineStream> {
public:
    using Owner = FStreamBase;
    EngineStream(Direction direction, int32_t buffers) : m_direction(direction), m_buffers(buffers) {}
    virtual ~EngineStream() = default;

    // Whether its notices still count (under m_lock).
    virtual bool Running() const = 0;
    // Under m_lock, when a start has taken the settings (m_openRate, m_openChannels set): what the
    // stream resets before its device opens.
    virtual void PrepareStart() = 0;
    // Opens the device side of this stream on `entry`; MMSYSERR_NOERROR or the failure's code.
    virtual int32_t OpenDevice(const DeviceEntry& entry, int rate, int channels,
                               std::unique_ptr<DeviceStream>& out) = 0;
    // Under m_lock: after a failed open, and after the device was kept.
    virtual void OpenFailed() = 0;
    virtual void Opened() = 0;
    // Under m_lock, when the stream closes (m_status is stopped and the device taken): what it drops.
    virtual void Closed() = 0;

    // Called by the device (any thread) when it stopped by itself (it went away or failed): on the
    // owner's thread the stream closes (StreamStopped) and StreamError follows, so the next start
    // opens the device again. Nothing happens when the stream was stopped or opened on another
    // device stream meanwhile.
    void PostDeviceStopped(int32_t code, const DeviceStream* device);

    const Direction m_direction;
    mutable std::mutex m_lock;
    QPointer<FStreamBase> m_owner;
    // Settings.
    int32_t m_buffers;
    int16_t m_device = 0;
    int32_t m_rate = 44100;
    int16_t m_channels = 2;
    float m_volume = 100.0f;
    bool m_reportErrors = true;
    int32_t m_raiseLevels = 1;
    // State.
    int32_t m_status = 0;
    int32_t m_openRate = 44100;
    int m_openChannels = 2;
    uint64_t m_generation = 0;
    int16_t m_left = 0;
    int16_t m_right = 0;
    std::unique_ptr<DeviceStream> m_device_stream;
};

// Queues a notice of the device's progress to the stream owner's thread; it is dropped when the
// stream was cleared, stopped or restarted meanwhile (a new generation) or is no longer running
// (the stream's Running(), asked under its lock).
template <class Stream>
void PostStreamNotice(const std::shared_ptr<Stream>& stream, uint64_t generation,
                      std::function<void(typename Stream::Owner&, Stream&)> notice)
{
    using Owner = typename Stream::Owner;
    FStreamBase* owner = stream->m_owner.data();
    if (owner == nullptr) {
        return;
    }
    std::weak_ptr<Stream> weak = stream;
    QMetaObject::invokeMethod(
        owner,
        [weak, generation, notice = std::move(notice)] {
            const std::shared_ptr<Stream> live = weak.lock();
            if (!live) {
                return;
            }
            Owner* target = nullptr;
            {
                std::lock_guard<std::mutex> hold(live->m_lock);
                if (live->m_generation != generation || !live->Running()) {
                    return;
                }
                target = static_cast<Owner*>(live->m_owner.data());
            }
            if (target != nullptr) {
                notice(*target, *live);
            }
        },
        Qt::QueuedConnection);
}

class PlayStream : public EngineStream {
public:
    using Owner = FStreamPlay;
    PlayStream() : EngineStream(Direction::Output, 10) {}

    bool Running() const override { return m_active; }
    void PrepareStart() override;
    int32_t OpenDevice(const DeviceEntry& entry, int rate, int channels, std::unique_ptr<DeviceStream>& out) override;
    void OpenFailed() override {}
    void Opened() override;
    void Closed() override;

    std::shared_ptr<PlayStream> Self() { return std::static_pointer_cast<PlayStream>(shared_from_this()); }

    // Called by the device (any thread): fills `frames` frames; returns how many came from queued
    // buffers (the rest is silence).
    size_t Pull(int16_t* out, size_t frames);
    // Whether the stream will give no more audio (any thread): closed, or told that no buffer
    // follows the queued ones (EndOfAudio) and they have all been taken.
    bool Drained() const;

    struct Buffer {
        std::vector<int16_t> samples;
        int32_t tag = -1;
        size_t position = 0; // in samples
    };

    // Settings.
    bool m_returnBuffers = false;
    int32_t m_bufferMs = 100;
    int32_t m_flushMs = 1;
    bool m_sampleLevel = true;
    // State.
    bool m_active = false;
    // No buffer follows those queued (FStreamPlay::EndOfAudio).
    bool m_endOfAudio = false;
    std::deque<Buffer> m_queue;
    // Storage of played buffers, used again for the next ones (nothing allocated while playing).
    std::vector<std::vector<int16_t>> m_spare;
    uint64_t m_playedFrames = 0;
};

class RecordStream : public EngineStream {
public:
    using Owner = FStreamRecord;
    RecordStream() : EngineStream(Direction::Input, 20) {}

    // Capture runs.
    bool Running() const override { return m_status == essCapturing; }
    void PrepareStart() override;
    int32_t OpenDevice(const DeviceEntry& entry, int rate, int channels, std::unique_ptr<DeviceStream>& out) override;
    void OpenFailed() override;
    void Opened() override {}
    void Closed() override;

    std::shared_ptr<RecordStream> Self() { return std::static_pointer_cast<RecordStream>(shared_from_this()); }

    // Called by the device (any thread) with captured frames.
    void Push(const int16_t* samples, size_t frames);
    // On the owner's thread, for each filled buffer in order: raises its level, then holds the
    // buffer and hands back what is held unless StartPaused holds it. The buffer is taken aside
    // while its level is raised, so a ClearBuffers from the level handler (a trigger) drops what
    // came before it and keeps the buffer that set it off.
    void BufferFilled(uint64_t sequence, int16_t left, int16_t right);
    // On the owner's thread: hands the held buffers back unless StartPaused holds them.
    void DeliverHeld(uint64_t generation);
    // The oldest buffer not yet handed back (held, the one whose level is being raised, filled
    // but not yet through its level notice, being filled), taken out; empty when there is none.
    std::vector<int16_t> TakeOldest();

    bool m_startPaused = false;
    int32_t m_bufferBytes = 8820;
    size_t m_openBufferSamples = 4410;
    uint64_t m_capturedFrames = 0;
    std::vector<int16_t> m_filling;
    // Filled buffers waiting for their level notice, with their sequence numbers.
    std::deque<std::pair<uint64_t, std::vector<int16_t>>> m_pending;
    uint64_t m_nextSequence = 0;
    // Counts the stream's starts.
    uint64_t m_run = 0;
    // The buffer whose level is being raised.
    std::vector<int16_t> m_current;
    bool m_hasCurrent = false;
    std::deque<std::vector<int16_t>> m_held;
};

// Opens the device side for a stream on `entry`; MMSYSERR_NOERROR or the failure's code.
int32_t OpenOutputDevice(const DeviceEntry& entry, const std::shared_ptr<PlayStream>& stream, int rate, int channels,
                         std::unique_ptr<DeviceStream>& out);
int32_t OpenInputDevice(const DeviceEntry& entry, const std::shared_ptr<RecordStream>& stream, int rate, int channels,
                        std::unique_ptr<DeviceStream>& out);

// The engine-wide state: whether it is loaded, and the clock-driven devices.
bool EngineLoaded();
void LoadEngine();
void RegisterClockDevice(DeviceStream* device);
void UnregisterClockDevice(DeviceStream* device);
// Ticks every clock-driven device at `nowMs`.
void TickClockDevices(int64_t nowMs);

// PortAudio's part (AudioPortAudio.cpp).
namespace portaudio {
// Lists PortAudio's devices, starting it; `defaultIndex` gets the index of the default device in
// the list (0 when none is named).
void ListDevices(Direction direction, std::vector<DeviceEntry>& devices, int& defaultIndex);
int32_t OpenOutput(const DeviceEntry& entry, const std::shared_ptr<PlayStream>& stream, int rate, int channels,
                   std::unique_ptr<DeviceStream>& out);
int32_t OpenInput(const DeviceEntry& entry, const std::shared_ptr<RecordStream>& stream, int rate, int channels,
                  std::unique_ptr<DeviceStream>& out);
bool Started();
uint64_t OutputUnderflows();
} // namespace portaudio

} // namespace audio
