/*
 * Plays queued 16-bit buffers: AddBuffer copies the caller's samples into the PlayStream, and the
 * device takes them out through Pull on any thread, both under m_lock. StartFluxtide opens the
 * stream paused, so buffers can be queued before StartPlayback lets Pull use them; before the open
 * AddBuffer refuses them. Used-up buffers are reported by BufferAvailable notices that carry the
 * generation they were posted in, so ClearBuffers, a stop or a restart voids those still on their
 * way.
 */
#include "platform/audio/FStreamPlay.h"

#include "platform/audio/EngineStreams.h"

#include <algorithm>
#include <cmath>

namespace audio {

// Gives whole percents rounded to the nearest: a peak of 163 gives 0, 164 gives 1 and 32767 gives
// 100.
void PeakLevels(const int16_t* samples, size_t frames, int channels, int16_t& left, int16_t& right)
{
    int peakLeft = 0;
    int peakRight = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* frame = samples + f * static_cast<size_t>(channels);
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        peakLeft = std::max(peakLeft, std::abs(static_cast<int>(frame[0])));
        peakRight = std::max(peakRight, std::abs(static_cast<int>(frame[channels > 1 ? 1 : 0])));
    }
    auto percent = [](int peak) { return static_cast<int16_t>(std::min(100, (peak * 100 + 16383) / 32767)); };
    left = percent(peakLeft);
    right = percent(peakRight);
}

namespace {

// Scales samples by a volume of 0 to 100 (100 leaves them as they are).
void ApplyVolume(const int16_t* in, int16_t* out, size_t count, float volume)
{
    if (volume >= 100.0f) {
        std::copy_n(in, count, out);
        return;
    }
    const float gain = std::max(0.0f, volume) / 100.0f;
    for (size_t i = 0; i < count; ++i) {
        // The gain is below 1 here, so the rounded value stays within 16 bits; 1001 at volume 25
        // becomes 250.
        out[i] = static_cast<int16_t>(std::lrintf(static_cast<float>(in[i]) * gain));
    }
}

// Queues a notice to the owner's thread (see PostStreamNotice).
void PostNotice(const std::shared_ptr<PlayStream>& stream, uint64_t generation,
                std::function<void(FStreamPlay&)> notice)
{
    PostStreamNotice<PlayStream>(stream, generation,
                                 [notice = std::move(notice)](FStreamPlay& owner, PlayStream&) { notice(owner); });
}

// Tag -1 with no address asks for buffers without naming a played one. ReturnBuffers is asked
// again on delivery, as the owner may have switched it off meanwhile.
void PostAskForBuffers(const std::shared_ptr<PlayStream>& stream, uint64_t generation)
{
    PostNotice(stream, generation, [](FStreamPlay& owner) {
        if (owner.ReturnBuffers()) {
            emit owner.BufferAvailable(-1, 0, 0);
        }
    });
}

} // namespace

// Holds m_lock throughout, so a volume change, ClearBuffers or a stop falls between two pulls,
// never inside one. Notices are queued, not called, so no handler runs under the lock.
size_t PlayStream::Pull(int16_t* out, size_t frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto channels = static_cast<size_t>(m_openChannels);
    size_t done = 0;
    if (m_active && m_status == essPlaying) {
        // One pull may span buffers: asked for 1000 frames with 300 left in the front one, it
        // takes 300, retires that buffer and takes up to 700 from the next.
        while (done < frames && !m_queue.empty()) {
            Buffer& buffer = m_queue.front();
            const size_t left = (buffer.samples.size() - buffer.position) / channels;
            const size_t take = std::min(left, frames - done);
            ApplyVolume(buffer.samples.data() + buffer.position, out + done * channels, take * channels, m_volume);
            buffer.position += take * channels;
            done += take;
            m_playedFrames += take;
            if (buffer.position + channels > buffer.samples.size()) {
                const size_t bufferFrames = buffer.samples.size() / channels;
                const int32_t tag = buffer.tag;
                // Read before the storage moves to m_spare. The address is that of the engine's
                // copy, not the pointer given to AddBuffer, so the tag is what ties the notice to
                // the caller's buffer.
                const auto address = reinterpret_cast<qintptr>(buffer.samples.data());
                const auto bytes = static_cast<int32_t>(buffer.samples.size() * 2);
                if (m_sampleLevel) {
                    int16_t leftLevel = 0;
                    int16_t rightLevel = 0;
                    // Measured once over the whole buffer when it is used up, then scaled by the
                    // volume of that moment: a peak of 80 percent at volume 50 is reported as 40.
                    PeakLevels(buffer.samples.data(), bufferFrames, m_openChannels, leftLevel, rightLevel);
                    const float gain = std::min(100.0f, m_volume) / 100.0f;
                    m_left = static_cast<int16_t>(std::lrintf(leftLevel * gain));
                    m_right = static_cast<int16_t>(std::lrintf(rightLevel * gain));
                    if (m_raiseLevels != 0) {
                        const int16_t l = m_left;
                        const int16_t r = m_right;
                        PostNotice(Self(), m_generation, [l, r](FStreamPlay& owner) { emit owner.LevelChanged(l, r); });
                    }
                }
                PostNotice(Self(), m_generation, [tag, address, bytes](FStreamPlay& owner) {
                    if (owner.ReturnBuffers()) {
                        emit owner.BufferAvailable(tag, address, bytes);
                    }
                });
                m_spare.push_back(std::move(buffer.samples));
                m_queue.pop_front();
            }
        }
    }
    // When paused, all of the output is silence; the queue and its positions stay as they are, so
    // playback resumes at the next frame.
    std::fill(out + done * channels, out + frames * channels, int16_t{0});
    return done;
}

bool PlayStream::Drained() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // An empty queue alone is not the end, since another AddBuffer may follow.
    return !m_active || (m_endOfAudio && m_queue.empty());
}

void PlayStream::PrepareStart()
{
    m_endOfAudio = false;
    m_queue.clear();
    m_playedFrames = 0;
    m_status = essStopped;
}

int32_t PlayStream::OpenDevice(const DeviceEntry& entry, int rate, int channels, std::unique_ptr<DeviceStream>& out)
{
    return OpenOutputDevice(entry, Self(), rate, channels, out);
}

void PlayStream::Opened()
{
    m_active = true;
    m_status = essPaused;
    ++m_generation;
}

void PlayStream::Closed()
{
    m_active = false;
    m_endOfAudio = false;
    m_queue.clear();
    m_playedFrames = 0;
    m_left = 0;
    m_right = 0;
}

FStreamPlay::FStreamPlay(QObject* parent)
    : FStreamBase(parent, std::make_shared<PlayStream>()), m_stream(std::static_pointer_cast<PlayStream>(m_core))
{
}

void FStreamPlay::StartFluxtide()
{
    if (!OpenStream()) {
        return;
    }
    uint64_t generation;
    bool ask;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        // Taken before StreamStarted is raised: if a handler stops or restarts the stream, the
        // request carries the old generation and is dropped.
        generation = m_stream->m_generation;
        ask = m_stream->m_returnBuffers;
    }
    emit StreamStarted();
    if (ask) {
        PostAskForBuffers(m_stream, generation);
    }
}

void FStreamPlay::StartPlayback()
{
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        if (!m_stream->m_active) {
            return;
        }
        m_stream->m_status = essPlaying;
    }
    emit StreamPlaying();
}

void FStreamPlay::Pause()
{
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        if (!m_stream->m_active) {
            return;
        }
        m_stream->m_status = essPaused;
    }
    emit StreamPaused();
}

void FStreamPlay::Flush()
{
    // The devices take their audio straight from the queue as they play it: nothing is held on
    // the device's side that silence would have to push out.
}

void FStreamPlay::ClearBuffers()
{
    uint64_t generation;
    bool ask;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        for (auto& buffer : m_stream->m_queue) {
            m_stream->m_spare.push_back(std::move(buffer.samples));
        }
        m_stream->m_queue.clear();
        m_stream->m_endOfAudio = false;
        m_stream->m_playedFrames = 0;
        // Voids BufferAvailable notices already queued for played buffers; the single request
        // below stands in for them. The status is unchanged, so a playing stream goes on with
        // whatever is added next.
        generation = ++m_stream->m_generation;
        ask = m_stream->m_active && m_stream->m_returnBuffers;
    }
    // Every buffer is free again: ask for them as at the start.
    if (ask) {
        PostAskForBuffers(m_stream, generation);
    }
}

// Takes whole frames only: 4411 bytes in stereo are 1102 frames of 4 bytes, or 2204 samples, and
// the last 3 bytes are left out. A closed stream, a null pointer, less than one frame or a full
// queue gives MMSYSERR_INVALPARAM and queues nothing.
int32_t FStreamPlay::AddBuffer(const void* BufPtr, int32_t BufLen, int32_t BufNum)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    const auto frameBytes = static_cast<int32_t>(2 * m_stream->m_openChannels);
    if (!m_stream->m_active || BufPtr == nullptr || BufLen < frameBytes ||
        static_cast<int32_t>(m_stream->m_queue.size()) >= m_stream->m_buffers) {
        return MMSYSERR_INVALPARAM;
    }
    const auto samples = static_cast<size_t>(BufLen / frameBytes) * static_cast<size_t>(m_stream->m_openChannels);
    PlayStream::Buffer buffer;
    if (!m_stream->m_spare.empty()) {
        buffer.samples = std::move(m_stream->m_spare.back());
        m_stream->m_spare.pop_back();
    }
    buffer.samples.resize(samples);
    // Little-endian 16-bit samples, copied during the call.
    const auto* bytes = static_cast<const unsigned char*>(BufPtr);
    for (size_t i = 0; i < samples; ++i) {
        // Built byte by byte, so BufPtr needs no alignment and the host's byte order does not
        // matter; bytes FF FF give -1.
        buffer.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    buffer.tag = BufNum;
    m_stream->m_queue.push_back(std::move(buffer));
    // A further buffer withdraws an earlier EndOfAudio.
    m_stream->m_endOfAudio = false;
    return MMSYSERR_NOERROR;
}

void FStreamPlay::EndOfAudio()
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_endOfAudio = m_stream->m_active;
}

bool FStreamPlay::PlayAfter(FStreamPlay& leader)
{
    if (&leader == this) {
        return false;
    }
    // Both device streams are opened and closed on this, the owners', thread only.
    DeviceStream* mine = nullptr;
    DeviceStream* theirs = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        if (!m_stream->m_active) {
            return false;
        }
        mine = m_stream->m_device_stream.get();
    }
    {
        std::lock_guard<std::mutex> hold(leader.m_stream->m_lock);
        if (!leader.m_stream->m_active) {
            return false;
        }
        theirs = leader.m_stream->m_device_stream.get();
    }
    // The two locks above are taken one after the other, never together, so streams need no lock
    // order between them; Follow runs with neither held.
    return mine != nullptr && theirs != nullptr && mine->Follow(*theirs);
}

#define PLAY_GET(expression)                                                                                           \
    std::lock_guard<std::mutex> hold(m_stream->m_lock);                                                                \
    return expression

bool FStreamPlay::ReturnBuffers() const
{
    PLAY_GET(m_stream->m_returnBuffers);
}

void FStreamPlay::SetReturnBuffers(bool value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_returnBuffers = value;
}

int32_t FStreamPlay::NumberFreeBuffers() const
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    if (!m_stream->m_active) {
        return m_stream->m_buffers;
    }
    // SetBuffers can lower the limit below what is queued: 8 queued against a limit of 5 gives 0,
    // not -3.
    return std::max<int32_t>(0, m_stream->m_buffers - static_cast<int32_t>(m_stream->m_queue.size()));
}

bool FStreamPlay::StreamActive() const
{
    return Running();
}

int32_t FStreamPlay::BufferLengthms() const
{
    PLAY_GET(m_stream->m_bufferMs);
}

int32_t FStreamPlay::PlayedMs() const
{
    // Counted at the rate the stream was opened with, not a later SampleRate: 22050 frames at
    // 44100 give 500.
    PLAY_GET(FramesToMs(m_stream->m_playedFrames, m_stream->m_openRate));
}

int32_t FStreamPlay::WaveBufferLengthms() const
{
    PLAY_GET(m_stream->m_bufferMs);
}

void FStreamPlay::SetWaveBufferLengthms(int32_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    if (value > 0) {
        m_stream->m_bufferMs = value;
    }
}

int32_t FStreamPlay::FlushBufferLengthms() const
{
    PLAY_GET(m_stream->m_flushMs);
}

void FStreamPlay::SetFlushBufferLengthms(int32_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    // A negative length becomes 0, whereas SetWaveBufferLengthms ignores values below 1 and keeps
    // the former one.
    m_stream->m_flushMs = std::max<int32_t>(0, value);
}

bool FStreamPlay::DirectXMode() const
{
    return false;
}

void FStreamPlay::SetDirectXMode(bool)
{
    // Refused: there is no second output path to switch to.
}

bool FStreamPlay::SampleAudioLevel() const
{
    PLAY_GET(m_stream->m_sampleLevel);
}

void FStreamPlay::SetSampleAudioLevel(bool value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_sampleLevel = value;
}

#undef PLAY_GET

} // namespace audio
