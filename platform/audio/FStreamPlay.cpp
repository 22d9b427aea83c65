#include "platform/audio/FStreamPlay.h"

#include "platform/audio/EngineStreams.h"

#include <algorithm>
#include <cmath>

namespace audio {

void PeakLevels(const int16_t* samples, size_t frames, int channels, int16_t& left, int16_t& right)
{
    int peakLeft = 0;
    int peakRight = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* frame = samples + f * static_cast<size_t>(channels);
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

void PostAskForBuffers(const std::shared_ptr<PlayStream>& stream, uint64_t generation)
{
    PostNotice(stream, generation, [](FStreamPlay& owner) {
        if (owner.ReturnBuffers()) {
            emit owner.BufferAvailable(-1, 0, 0);
        }
    });
}

} // namespace

size_t PlayStream::Pull(int16_t* out, size_t frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto channels = static_cast<size_t>(m_openChannels);
    size_t done = 0;
    if (m_active && m_status == essPlaying) {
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
                const auto address = reinterpret_cast<qintptr>(buffer.samples.data());
                const auto bytes = static_cast<int32_t>(buffer.samples.size() * 2);
                if (m_sampleLevel) {
                    int16_t leftLevel = 0;
                    int16_t rightLevel = 0;
                    PeakLevels(buffer.samples.data(), bufferFrames, m_openChannels, leftLevel, rightLevel);
                    const float gain = std::min(100.0f, m_volume) / 100.0f;
                    m_left = static_cast<int16_t>(std::lrintf(leftLevel * gain));
                    m_right = static_cast<int16_t>(std::lrintf(rightLevel * gain));
                    if (m_raiseLevels != 0) {
                        const int16_t l = m_left;
                        const int16_t r = m_right;
                        PostNotice(shared_from_this(), m_generation,
                                   [l, r](FStreamPlay& owner) { emit owner.LevelChanged(l, r); });
                    }
                }
                PostNotice(shared_from_this(), m_generation, [tag, address, bytes](FStreamPlay& owner) {
                    if (owner.ReturnBuffers()) {
                        emit owner.BufferAvailable(tag, address, bytes);
                    }
                });
                m_spare.push_back(std::move(buffer.samples));
                m_queue.pop_front();
            }
        }
    }
    std::fill(out + done * channels, out + frames * channels, int16_t{0});
    return done;
}

void PlayStream::PostError(int32_t code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    PostNotice(shared_from_this(), m_generation, [code](FStreamPlay& owner) { emit owner.StreamError(code); });
}

FStreamPlay::FStreamPlay(QObject* parent) : QObject(parent), m_stream(std::make_shared<PlayStream>(this))
{
}

FStreamPlay::~FStreamPlay()
{
    std::unique_ptr<DeviceStream> device;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        device = std::move(m_stream->m_device_stream);
        m_stream->m_active = false;
        m_stream->m_owner = nullptr;
    }
    if (device) {
        device->Close();
    }
}

void FStreamPlay::LoadAudioEngine()
{
    if (StreamActive()) {
        StopFluxtide();
    }
    LoadEngine();
}

void FStreamPlay::StartFluxtide()
{
    if (StreamActive()) {
        StopFluxtide();
    }
    if (!EngineLoaded()) {
        LoadEngine();
    }
    int16_t number;
    int rate;
    int channels;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        number = m_stream->m_device;
        rate = m_stream->m_rate;
        channels = m_stream->m_channels;
        m_stream->m_openRate = rate;
        m_stream->m_openChannels = channels;
        m_stream->m_queue.clear();
        m_stream->m_playedFrames = 0;
        m_stream->m_status = essStopped;
    }
    const DeviceEntry* entry = DeviceForEngineNumber(Direction::Output, number);
    int32_t result = MMSYSERR_BADDEVICEID;
    std::unique_ptr<DeviceStream> device;
    if (entry != nullptr) {
        result = OpenOutputDevice(*entry, m_stream, rate, channels, device);
    }
    if (result != MMSYSERR_NOERROR) {
        emit StreamError(result);
        return;
    }
    uint64_t generation;
    bool ask;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        m_stream->m_device_stream = std::move(device);
        m_stream->m_active = true;
        m_stream->m_status = essPaused;
        generation = ++m_stream->m_generation;
        ask = m_stream->m_returnBuffers;
    }
    emit StreamStarted();
    if (ask) {
        PostAskForBuffers(m_stream, generation);
    }
}

void FStreamPlay::StopFluxtide()
{
    std::unique_ptr<DeviceStream> device;
    {
        std::lock_guard<std::mutex> hold(m_stream->m_lock);
        if (!m_stream->m_active) {
            return;
        }
        device = std::move(m_stream->m_device_stream);
        m_stream->m_active = false;
        m_stream->m_status = essStopped;
        ++m_stream->m_generation;
        m_stream->m_queue.clear();
        m_stream->m_playedFrames = 0;
        m_stream->m_left = 0;
        m_stream->m_right = 0;
    }
    if (device) {
        device->Close();
    }
    emit StreamStopped();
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
        m_stream->m_playedFrames = 0;
        generation = ++m_stream->m_generation;
        ask = m_stream->m_active && m_stream->m_returnBuffers;
    }
    // Every buffer is free again: ask for them as at the start.
    if (ask) {
        PostAskForBuffers(m_stream, generation);
    }
}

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
        buffer.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    buffer.tag = BufNum;
    m_stream->m_queue.push_back(std::move(buffer));
    return MMSYSERR_NOERROR;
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
    return std::max<int32_t>(0, m_stream->m_buffers - static_cast<int32_t>(m_stream->m_queue.size()));
}

int32_t FStreamPlay::StreamStatus() const
{
    PLAY_GET(m_stream->m_status);
}

bool FStreamPlay::StreamActive() const
{
    PLAY_GET(m_stream->m_active);
}

bool FStreamPlay::AudioEngineLoaded() const
{
    return EngineLoaded();
}

int32_t FStreamPlay::BufferLengthms() const
{
    PLAY_GET(m_stream->m_bufferMs);
}

int32_t FStreamPlay::PlayedMs() const
{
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

int32_t FStreamPlay::NumberWavePlayBuffers() const
{
    PLAY_GET(m_stream->m_buffers);
}

void FStreamPlay::SetNumberWavePlayBuffers(int32_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    if (value > 0) {
        m_stream->m_buffers = value;
    }
}

int16_t FStreamPlay::WaveOutDeviceNumber() const
{
    PLAY_GET(m_stream->m_device);
}

void FStreamPlay::SetWaveOutDeviceNumber(int16_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_device = value;
}

int32_t FStreamPlay::SampleRate() const
{
    PLAY_GET(m_stream->m_rate);
}

void FStreamPlay::SetSampleRate(int32_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    if (ValidSampleRate(value)) {
        m_stream->m_rate = value;
    }
}

int16_t FStreamPlay::NumberChannels() const
{
    PLAY_GET(m_stream->m_channels);
}

void FStreamPlay::SetNumberChannels(int16_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    if (ValidChannelCount(value)) {
        m_stream->m_channels = value;
    }
}

int32_t FStreamPlay::FlushBufferLengthms() const
{
    PLAY_GET(m_stream->m_flushMs);
}

void FStreamPlay::SetFlushBufferLengthms(int32_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_flushMs = std::max<int32_t>(0, value);
}

float FStreamPlay::Volume() const
{
    PLAY_GET(m_stream->m_volume);
}

void FStreamPlay::SetVolume(float value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_volume = CleanVolume(value);
}

bool FStreamPlay::CanSetVolume() const
{
    return true;
}

bool FStreamPlay::ReportErrors() const
{
    PLAY_GET(m_stream->m_reportErrors);
}

void FStreamPlay::SetReportErrors(bool value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_reportErrors = value;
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

int32_t FStreamPlay::RaiseAudioLevelEvents() const
{
    PLAY_GET(m_stream->m_raiseLevels);
}

void FStreamPlay::SetRaiseAudioLevelEvents(int32_t value)
{
    std::lock_guard<std::mutex> hold(m_stream->m_lock);
    m_stream->m_raiseLevels = value;
}

int16_t FStreamPlay::AudioLevel() const
{
    PLAY_GET(std::max(m_stream->m_left, m_stream->m_right));
}

int16_t FStreamPlay::LeftAudioLevel() const
{
    PLAY_GET(m_stream->m_left);
}

int16_t FStreamPlay::RightAudioLevel() const
{
    PLAY_GET(m_stream->m_right);
}

#undef PLAY_GET

} // namespace audio
