/*
 * Cuts the captured samples into buffers of a fixed size and hands them to the recorder's owner
 * through queued notices. Push collects samples in m_filling and moves each full buffer to
 * m_pending; BufferFilled takes it through m_current, while its levels are raised, into m_held,
 * and DeliverHeld emits it. From oldest to newest the audio therefore lies in m_held, m_current,
 * m_pending and m_filling, the order in which ReturnAudio drains them. m_lock is released before a
 * signal is emitted, so a handler may call back into the recorder, and code after an emit has to
 * look at the state again.
 */
#include "platform/audio/FStreamRecord.h"

#include "platform/audio/EngineStreams.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace audio {

namespace {

void PostNotice(const std::shared_ptr<RecordStream>& stream, uint64_t generation,
                std::function<void(FStreamRecord&, RecordStream&)> notice)
{
    PostStreamNotice<RecordStream>(stream, generation, std::move(notice));
}

// The generation is also handed to DeliverHeld, which compares it under the lock before each
// buffer, so that a clear or restart halfway ends the delivery.
void PostDelivery(const std::shared_ptr<RecordStream>& stream, uint64_t generation)
{
    PostNotice(stream, generation, [generation](FStreamRecord&, RecordStream& live) { live.DeliverHeld(generation); });
}

} // namespace

void RecordStream::Push(const int16_t* samples, size_t frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_status != essCapturing) {
        return;
    }
    const auto channels = static_cast<size_t>(m_openChannels);
    m_capturedFrames += frames;
    const float gain = std::clamp(m_volume, 0.0f, 100.0f) / 100.0f;
    for (size_t i = 0; i < frames * channels; ++i) {
        m_filling.push_back(gain >= 1.0f ? samples[i] : static_cast<int16_t>(std::lrintf(samples[i] * gain)));
        if (m_filling.size() < m_openBufferSamples) {
            continue;
        }
        // Peaks are measured after the gain: at volume 50 a full-scale input reads about 50
        // percent.
        PeakLevels(m_filling.data(), m_filling.size() / channels, m_openChannels, m_left, m_right);
        // Ties the notice to this buffer. PrepareStart does not reset the counter, so a notice
        // left from an earlier run cannot match a later buffer.
        const uint64_t sequence = m_nextSequence++;
        m_pending.emplace_back(sequence, std::move(m_filling));
        m_filling = std::vector<int16_t>();
        m_filling.reserve(m_openBufferSamples);
        const int16_t l = m_left;
        const int16_t r = m_right;
        PostNotice(Self(), m_generation,
                   [sequence, l, r](FStreamRecord&, RecordStream& live) { live.BufferFilled(sequence, l, r); });
    }
}

// Works in two locked steps with LevelChanged between them. Meanwhile the buffer waits in
// m_current, where a handler calling ReturnAudio can take it; m_hasCurrent is then false and the
// second step has nothing to store.
void RecordStream::BufferFilled(uint64_t sequence, int16_t left, int16_t right)
{
    FStreamRecord* owner = nullptr;
    bool raise = false;
    uint64_t run = 0;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // If ReturnAudio took buffers 5 and 6, their notices find 7 at the front, or nothing, and
        // leave 7 to its own notice.
        if (m_pending.empty() || m_pending.front().first != sequence) {
            // Handed back by ReturnAudio meanwhile.
            return;
        }
        m_current = std::move(m_pending.front().second);
        m_pending.pop_front();
        m_hasCurrent = true;
        raise = m_raiseLevels != 0;
        owner = static_cast<FStreamRecord*>(m_owner.data());
        run = m_run;
    }
    if (raise && owner != nullptr) {
        emit owner->LevelChanged(left, right);
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_hasCurrent) {
            return;
        }
        m_hasCurrent = false;
        // A handler may have stopped or restarted the stream; audio of the earlier run must not
        // end up among the new run's buffers.
        if (m_status != essCapturing || m_run != run) {
            return;
        }
        m_held.push_back(std::move(m_current));
        m_current = std::vector<int16_t>();
        if (m_startPaused) {
            // Held until the pause ends: the newest buffers of the ring only.
            while (m_held.size() > static_cast<size_t>(std::max(1, m_buffers))) {
                m_held.pop_front();
            }
            return;
        }
        generation = m_generation;
    }
    DeliverHeld(generation);
}

// Call with m_lock held, as ReturnAudio does. The part being filled goes last and may be shorter
// than a full buffer, but it holds whole frames because Push adds whole frames under one lock. An
// empty result means that nothing is left.
std::vector<int16_t> RecordStream::TakeOldest()
{
    std::vector<int16_t> buffer;
    if (!m_held.empty()) {
        buffer = std::move(m_held.front());
        m_held.pop_front();
    } else if (m_hasCurrent) {
        buffer = std::move(m_current);
        m_current = std::vector<int16_t>();
        m_hasCurrent = false;
    } else if (!m_pending.empty()) {
        buffer = std::move(m_pending.front().second);
        m_pending.pop_front();
    } else if (!m_filling.empty()) {
        buffer = std::move(m_filling);
        m_filling = std::vector<int16_t>();
        m_filling.reserve(m_openBufferSamples);
    }
    return buffer;
}

// Each pass pops one buffer under the lock and emits it without the lock. The conditions are
// tested again on each pass, so a handler that pauses, clears or stops the stream keeps the
// remaining buffers from going out.
void RecordStream::DeliverHeld(uint64_t generation)
{
    for (;;) {
        std::vector<int16_t> buffer;
        FStreamRecord* owner = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_generation != generation || m_startPaused || m_held.empty() || m_status != essCapturing) {
                return;
            }
            buffer = std::move(m_held.front());
            m_held.pop_front();
            owner = static_cast<FStreamRecord*>(m_owner.data());
        }
        if (owner == nullptr) {
            return;
        }
        emit owner->BufferReceived(reinterpret_cast<qintptr>(buffer.data()), static_cast<int32_t>(buffer.size() * 2));
    }
}

void RecordStream::PrepareStart()
{
    const int32_t frameBytes = 2 * m_openChannels;
    // Whole frames only: 4410 bytes in stereo give 4410 / 4 = 1102 frames, so 2204 samples. A
    // length below one frame still gives one frame, since a size of 0 would make Push complete a
    // buffer at each sample.
    m_openBufferSamples =
        static_cast<size_t>(std::max(1, m_bufferBytes / frameBytes)) * static_cast<size_t>(m_openChannels);
    m_held.clear();
    m_pending.clear();
    m_hasCurrent = false;
    m_filling.clear();
    m_filling.reserve(m_openBufferSamples);
    m_capturedFrames = 0;
    m_left = 0;
    m_right = 0;
    ++m_generation;
    // A start moves both numbers, ClearBuffers only the generation. BufferFilled can thus tell a
    // restart from a clear.
    ++m_run;
    // Capturing from here, so that a device that starts delivering at once is heard.
    m_status = essCapturing;
}

int32_t RecordStream::OpenDevice(const DeviceEntry& entry, int rate, int channels, std::unique_ptr<DeviceStream>& out)
{
    return OpenInputDevice(entry, Self(), rate, channels, out);
}

// Undoes PrepareStart, which set the status to capturing before the device was opened; samples may
// already have arrived by then.
void RecordStream::OpenFailed()
{
    m_status = essStopped;
    m_held.clear();
    m_pending.clear();
    m_filling.clear();
    m_capturedFrames = 0;
}

// Leaves m_capturedFrames alone, unlike OpenFailed, so closing does not itself reset what
// RecordedMs reads.
void RecordStream::Closed()
{
    m_held.clear();
    m_pending.clear();
    m_hasCurrent = false;
    m_filling.clear();
}

FStreamRecord::FStreamRecord(QObject* parent)
    : FStreamBase(parent, std::make_shared<RecordStream>()), m_stream(std::static_pointer_cast<RecordStream>(m_core))
{
}

void FStreamRecord::StartFluxtide()
{
    if (OpenStream()) {
        emit StreamStarted();
    }
}

// Ignores StartPaused, which is how held audio is fetched during a pause. The status is read again
// for each buffer, so a handler that stops the stream ends the loop.
void FStreamRecord::ReturnAudio()
{
    for (;;) {
        std::vector<int16_t> buffer;
        {
            std::lock_guard<std::mutex> hold(m_stream->m_lock);
            if (m_stream->m_status != essCapturing) {
                return;
            }
            buffer = m_stream->TakeOldest();
        }
        if (buffer.empty()) {
            return;
        }
        emit BufferReceived(reinterpret_cast<qintptr>(buffer.data()), static_cast<int32_t>(buffer.size() * 2));
    }
}

void FStreamRecord::ClearBuffers()
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_held.clear();
    if (m_stream->m_hasCurrent) {
        // Called while the level of a buffer is being raised (a trigger): that buffer stays, and so
        // does what the device captured after it meanwhile (a real device runs ahead of the
        // notices), with its notices.
        return;
    }
    m_stream->m_pending.clear();
    m_stream->m_filling.clear();
    // Makes a delivery already queued by SetStartPaused find another generation and do nothing.
    ++m_stream->m_generation;
}

// The return value is worked out while the lock is still held, as the guard is destroyed after it.
#define RECORD_GET(expression)                                                                                         \
    std::lock_guard<std::mutex> hold(m_stream->m_lock);                                                                \
    return expression

int32_t FStreamRecord::RecordedMs() const
{
    RECORD_GET(FramesToMs(m_stream->m_capturedFrames, m_stream->m_openRate));
}

bool FStreamRecord::StartPaused() const
{
    RECORD_GET(m_stream->m_startPaused);
}

void FStreamRecord::SetStartPaused(bool value)
{
    uint64_t generation = 0;
    bool deliver = false;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        // Only the change from paused to running with audio waiting needs a delivery. It is
        // posted, so BufferReceived is not raised inside this setter.
        deliver = m_stream->m_startPaused && !value && m_stream->m_status == essCapturing && !m_stream->m_held.empty();
        m_stream->m_startPaused = value;
        generation = m_stream->m_generation;
    }
    if (deliver) {
        PostDelivery(m_stream, generation);
    }
}

int32_t FStreamRecord::WaveBufferLength() const
{
    RECORD_GET(m_stream->m_bufferBytes);
}

void FStreamRecord::SetWaveBufferLength(double value)
{
    // NaN and values below 1 leave the old length in place. The cap is applied before the cast, so
    // even infinity becomes 1920000. PrepareStart reads the length, so a running stream keeps its
    // buffer size.
    if (std::isnan(value) || value < 1.0) {
        return;
    }
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    // At most ten seconds of 48 kHz stereo.
    m_stream->m_bufferBytes = static_cast<int32_t>(std::min(std::nearbyint(value), 1920000.0));
}

#undef RECORD_GET

} // namespace audio
