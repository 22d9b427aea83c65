/*
 * Runs the life of one device stream for playback and capture alike, leaving each direction's part
 * to the EngineStream hooks. A start fixes the format, opens the device and hands it to the core;
 * a stop takes it out under m_lock and closes it once the lock is released. Signals are raised
 * without the lock, since handlers may call methods that take it. A device that stops by itself
 * comes in through PostDeviceStopped, which moves the work to the owner's thread.
 */
#include "platform/audio/FStreamBase.h"

#include "platform/audio/EngineStreams.h"

#include <algorithm>

namespace audio {

void EngineStream::PostDeviceStopped(int32_t code, const DeviceStream* device)
{
    FStreamBase* owner = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        owner = m_owner.data();
    }
    if (owner == nullptr) {
        return;
    }
    std::weak_ptr<EngineStream> weak = shared_from_this();
    // `device` travels only as an identity to compare and is never dereferenced, since that device
    // stream may be gone when the call runs. The weak pointer keeps a queued call from prolonging
    // the stream's life.
    QMetaObject::invokeMethod(
        owner,
        [weak, code, device] {
            const std::shared_ptr<EngineStream> live = weak.lock();
            if (!live) {
                return;
            }
            FStreamBase* target = nullptr;
            {
                std::lock_guard<std::mutex> hold(live->m_lock);
                // Not when the stream was stopped, or opened again on another device stream.
                if (!live->Running() || live->m_device_stream.get() != device) {
                    return;
                }
                target = live->m_owner.data();
            }
            if (target != nullptr) {
                // StopFluxtide locks m_lock itself and std::mutex is not recursive, so the guard
                // above has to end first.
                target->StopFluxtide();
                emit target->StreamError(code);
            }
        },
        Qt::QueuedConnection);
}

FStreamBase::FStreamBase(QObject* parent, std::shared_ptr<EngineStream> stream)
    : QObject(parent), m_core(std::move(stream))
{
    m_core->m_owner = this;
}

FStreamBase::~FStreamBase()
{
    std::unique_ptr<DeviceStream> device;
    {
        std::lock_guard<std::mutex> hold(m_core->m_lock);
        device = std::move(m_core->m_device_stream);
        m_core->m_status = essStopped;
        m_core->Closed();
        m_core->m_owner = nullptr;
    }
    if (device) {
        // Closed outside the lock: a callback such as Pull needs m_lock, so a Close that waited
        // for it under the lock would never return.
        device->Close();
    }
}

bool FStreamBase::Running() const
{
    std::lock_guard<std::mutex> hold(m_core->m_lock);
    return m_core->Running();
}

void FStreamBase::LoadAudioEngine()
{
    if (Running()) {
        StopFluxtide();
    }
    LoadEngine();
}

bool FStreamBase::OpenStream()
{
    if (Running()) {
        StopFluxtide();
    }
    if (!EngineLoaded()) {
        LoadEngine();
    }
    int16_t number;
    int rate;
    int channels;
    {
        std::lock_guard<std::mutex> hold(m_core->m_lock);
        number = m_core->m_device;
        rate = m_core->m_rate;
        channels = m_core->m_channels;
        // The stream runs on this copy of the format. SetSampleRate(48000) during a run at 44100
        // changes only m_rate and takes effect at the next start.
        m_core->m_openRate = rate;
        m_core->m_openChannels = channels;
        m_core->PrepareStart();
    }
    const DeviceEntry* entry = DeviceForEngineNumber(m_core->m_direction, number);
    // Stands as the result when no entry has the number, so that case reaches StreamError like a
    // failed open.
    int32_t result = MMSYSERR_BADDEVICEID;
    std::unique_ptr<DeviceStream> device;
    if (entry != nullptr) {
        result = m_core->OpenDevice(*entry, rate, channels, device);
    }
    {
        std::lock_guard<std::mutex> hold(m_core->m_lock);
        if (result == MMSYSERR_NOERROR) {
            m_core->m_device_stream = std::move(device);
            m_core->Opened();
        } else {
            m_core->OpenFailed();
        }
    }
    if (result != MMSYSERR_NOERROR) {
        emit StreamError(result);
        return false;
    }
    return true;
}

void FStreamBase::StopFluxtide()
{
    std::unique_ptr<DeviceStream> device;
    {
        std::lock_guard<std::mutex> hold(m_core->m_lock);
        // A second stop ends here, so StreamStopped is raised once per run.
        if (!m_core->Running()) {
            return;
        }
        device = std::move(m_core->m_device_stream);
        m_core->m_status = essStopped;
        // The new generation makes PostStreamNotice drop what the device queued before the stop,
        // even if the stream is started again before those notices arrive.
        ++m_core->m_generation;
        m_core->Closed();
    }
    if (device) {
        device->Close();
    }
    emit StreamStopped();
}

// The guard lives to the end of the calling method, and the value is copied into the return before
// it unlocks. The expression must not call anything that locks m_lock again.
#define STREAM_GET(expression)                                                                                         \
    std::lock_guard<std::mutex> hold(m_core->m_lock);                                                                  \
    return expression

#define STREAM_SET(statement)                                                                                          \
    std::lock_guard<std::mutex> hold(m_core->m_lock);                                                                  \
    statement

int32_t FStreamBase::StreamStatus() const
{
    STREAM_GET(m_core->m_status);
}

bool FStreamBase::AudioEngineLoaded() const
{
    return EngineLoaded();
}

int32_t FStreamBase::SampleRate() const
{
    STREAM_GET(m_core->m_rate);
}

void FStreamBase::SetSampleRate(int32_t value)
{
    // A rate outside 1000 to 384000 is ignored and the former one stays.
    STREAM_SET(if (ValidSampleRate(value)) { m_core->m_rate = value; });
}

int16_t FStreamBase::NumberChannels() const
{
    STREAM_GET(m_core->m_channels);
}

void FStreamBase::SetNumberChannels(int16_t value)
{
    STREAM_SET(if (ValidChannelCount(value)) { m_core->m_channels = value; });
}

bool FStreamBase::ReportErrors() const
{
    STREAM_GET(m_core->m_reportErrors);
}

void FStreamBase::SetReportErrors(bool value)
{
    STREAM_SET(m_core->m_reportErrors = value);
}

int32_t FStreamBase::RaiseAudioLevelEvents() const
{
    STREAM_GET(m_core->m_raiseLevels);
}

void FStreamBase::SetRaiseAudioLevelEvents(int32_t value)
{
    STREAM_SET(m_core->m_raiseLevels = value);
}

int16_t FStreamBase::AudioLevel() const
{
    STREAM_GET(std::max(m_core->m_left, m_core->m_right));
}

int16_t FStreamBase::LeftAudioLevel() const
{
    STREAM_GET(m_core->m_left);
}

int16_t FStreamBase::RightAudioLevel() const
{
    STREAM_GET(m_core->m_right);
}

int32_t FStreamBase::Buffers() const
{
    STREAM_GET(m_core->m_buffers);
}

void FStreamBase::SetBuffers(int32_t value)
{
    STREAM_SET(if (value > 0) { m_core->m_buffers = value; });
}

int16_t FStreamBase::Device() const
{
    STREAM_GET(m_core->m_device);
}

void FStreamBase::SetDevice(int16_t value)
{
    STREAM_SET(m_core->m_device = value);
}

float FStreamBase::StreamVolume() const
{
    STREAM_GET(m_core->m_volume);
}

void FStreamBase::SetStreamVolume(float value)
{
    // 150 is kept as 100 and -5 as 0.
    STREAM_SET(m_core->m_volume = CleanVolume(value));
}

#undef STREAM_SET
#undef STREAM_GET

} // namespace audio
