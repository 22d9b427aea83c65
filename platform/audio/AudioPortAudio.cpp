// The real sound devices through PortAudio. PortAudio is started the first time the device table is
// listed without SONAVEL_AUDIO_DEVICES, and only then; its callbacks run on PortAudio's own thread
// and reach the streams through their locks. The library itself is loaded then too (platform/late);
// before it starts, the messages of ALSA and JACK, which it brings, are sent to the trace.

#include "platform/audio/EngineStreams.h"
#include "platform/audio/SoundLibraryMessages.h"
#include "platform/late/LateLibrary.h"

#include <portaudio.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace audio::portaudio {

namespace {

bool g_started = false;
bool g_failed = false;
// The output callbacks PortAudio flagged as having run dry since the process started.
std::atomic<uint64_t> g_outputUnderflows{0};

struct PaApi {
    decltype(&::Pa_AbortStream) Pa_AbortStream = nullptr;
    decltype(&::Pa_CloseStream) Pa_CloseStream = nullptr;
    decltype(&::Pa_GetDefaultInputDevice) Pa_GetDefaultInputDevice = nullptr;
    decltype(&::Pa_GetDefaultOutputDevice) Pa_GetDefaultOutputDevice = nullptr;
    decltype(&::Pa_GetDeviceCount) Pa_GetDeviceCount = nullptr;
    decltype(&::Pa_GetDeviceInfo) Pa_GetDeviceInfo = nullptr;
    decltype(&::Pa_GetStreamInfo) Pa_GetStreamInfo = nullptr;
    decltype(&::Pa_GetStreamTime) Pa_GetStreamTime = nullptr;
    decltype(&::Pa_Initialize) Pa_Initialize = nullptr;
    decltype(&::Pa_IsFormatSupported) Pa_IsFormatSupported = nullptr;
    decltype(&::Pa_OpenStream) Pa_OpenStream = nullptr;
    decltype(&::Pa_SetStreamFinishedCallback) Pa_SetStreamFinishedCallback = nullptr;
    decltype(&::Pa_StartStream) Pa_StartStream = nullptr;
    decltype(&::Pa_StopStream) Pa_StopStream = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const PaApi* Pa(QString* why = nullptr)
{
    return late::Bound<PaApi>("libportaudio.so.2", "The PortAudio library", why, [](PaApi& pa) {
        return late::Entries{
            {"Pa_AbortStream", pa.Pa_AbortStream},
            {"Pa_CloseStream", pa.Pa_CloseStream},
            {"Pa_GetDefaultInputDevice", pa.Pa_GetDefaultInputDevice},
            {"Pa_GetDefaultOutputDevice", pa.Pa_GetDefaultOutputDevice},
            {"Pa_GetDeviceCount", pa.Pa_GetDeviceCount},
            {"Pa_GetDeviceInfo", pa.Pa_GetDeviceInfo},
            {"Pa_GetStreamInfo", pa.Pa_GetStreamInfo},
            {"Pa_GetStreamTime", pa.Pa_GetStreamTime},
            {"Pa_Initialize", pa.Pa_Initialize},
            {"Pa_IsFormatSupported", pa.Pa_IsFormatSupported},
            {"Pa_OpenStream", pa.Pa_OpenStream},
            {"Pa_SetStreamFinishedCallback", pa.Pa_SetStreamFinishedCallback},
            {"Pa_StartStream", pa.Pa_StartStream},
            {"Pa_StopStream", pa.Pa_StopStream},
        };
    });
}

bool Bind()
{
    QString why;
    if (Pa(&why))
        return true;
    qWarning("%s", qUtf8Printable(why));
    return false;
}

bool Start()
{
    if (g_started) {
        return true;
    }
    if (g_failed) {
        return false;
    }
    if (!Bind()) {
        g_failed = true;
        return false;
    }
    // PortAudio's probing of the devices speaks through ALSA and JACK: into the trace.
    RouteSoundLibraryMessages();
    if (Pa()->Pa_Initialize() != paNoError) {
        g_failed = true;
        return false;
    }
    g_started = true;
    return true;
}

bool Accepts(PaDeviceIndex device, Direction direction, int channels, double rate)
{
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency = 0.05;
    return Pa()->Pa_IsFormatSupported(direction == Direction::Input ? &parameters : nullptr,
                                      direction == Direction::Output ? &parameters : nullptr,
                                      rate) == paFormatIsSupported;
}

// A capture stream whose callbacks have stopped this long counts as a device that went away.
constexpr int kCaptureStallMs = 3000;
constexpr int kCaptureWatchMs = 250;

class PortAudioStream;

// What PortAudio's thread reaches through a stream's callbacks; apart from the stream, since a
// stalled stream's thread may outlive it.
struct CallbackTarget {
    std::atomic<bool> closing{false};
    std::atomic<uint64_t> calls{0};
    std::shared_ptr<PlayStream> play;
    std::shared_ptr<RecordStream> record;
    const DeviceStream* device = nullptr;
    // Output: the rate, the latency PortAudio gives the stream, and the stream time at which the
    // last frame taken from the queue leaves the device (0 while none was taken).
    double rate = 44100;
    size_t channels = 2;
    double latency = 0;
    std::atomic<double> heardBy{0};
    PaDeviceIndex deviceIndex = paNoDevice;
    // Output, guarded by `follow`: the engine stream played now; the one whose device stream this
    // is (`own`, the same until a follower is handed the stream); a follower to be played from the
    // frame after the last of `play` (`next`) and its device stream.
    std::mutex follow;
    std::shared_ptr<PlayStream> own;
    std::shared_ptr<PlayStream> next;
    PortAudioStream* nextDevice = nullptr;
    // A follower's own stream, while its audio goes out on its leader's: silence.
    std::atomic<bool> riding{false};
};

void Finished(void* user);

// A played stream keeps running after its close until the device has played what it was handed:
// what lies in the device's buffer then is silence, and only then is the stream stopped. A
// stream stopped earlier loses the frames still in the device's and the sound server's buffers
// (with the sound server's ALSA plugin, PortAudio's drain does not wait for them).
constexpr double kTailMarginSeconds = 0.003;
// A device whose clock says its tail ends further on than this is stopped at once.
constexpr double kLongestTailSeconds = 1.0;

struct TailStream {
    PaStream* stream;
    CallbackTarget* target;
    double due;
};

std::vector<TailStream>& TailStreams()
{
    static std::vector<TailStream> streams;
    return streams;
}

void StopStream(PaStream* stream, CallbackTarget* target, bool abort)
{
    if (abort) {
        Pa()->Pa_AbortStream(stream);
    } else {
        Pa()->Pa_StopStream(stream);
    }
    Pa()->Pa_CloseStream(stream);
    delete target;
}

// Stops the streams whose tail has been played and looks again when the next one's is due.
void StopPlayedTails()
{
    static QPointer<QTimer> timer;
    std::vector<TailStream>& streams = TailStreams();
    double wait = -1;
    for (auto it = streams.begin(); it != streams.end();) {
        const double left = it->due - Pa()->Pa_GetStreamTime(it->stream);
        if (left <= 0) {
            // Only silence is left in the device: nothing is lost by dropping it.
            StopStream(it->stream, it->target, true);
            it = streams.erase(it);
            continue;
        }
        wait = wait < 0 ? left : std::min(wait, left);
        ++it;
    }
    if (wait < 0) {
        return;
    }
    if (timer == nullptr) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [] { StopPlayedTails(); });
    }
    timer->start(static_cast<int>(std::ceil(wait * 1000.0)));
}

// Closes a played stream once the frames it was handed have left the device.
void StopAfterTail(PaStream* stream, CallbackTarget* target)
{
    const double now = Pa()->Pa_GetStreamTime(stream);
    const double heardBy = target->heardBy.load();
    const double due = heardBy + kTailMarginSeconds;
    if (heardBy <= 0 || due <= now || due - now > kLongestTailSeconds) {
        StopStream(stream, target, false);
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        // No event loop of the program's to come back on: the tail is waited for here.
        std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
        StopStream(stream, target, true);
        return;
    }
    TailStreams().push_back(TailStream{stream, target, due});
    StopPlayedTails();
}

class PortAudioStream final : public DeviceStream {
public:
    PortAudioStream() : m_target(new CallbackTarget) { m_target->device = this; }
    ~PortAudioStream() override { Close(); }
    PortAudioStream(const PortAudioStream&) = delete;
    PortAudioStream& operator=(const PortAudioStream&) = delete;
    void Tick(int64_t) override {}
    bool Follow(DeviceStream& leaderDevice) override
    {
        auto* leader = dynamic_cast<PortAudioStream*>(&leaderDevice);
        if (leader == nullptr || leader == this || leader->m_target == nullptr || leader->m_stream == nullptr ||
            m_target == nullptr || m_stream == nullptr || !m_target->play || m_leader != nullptr) {
            return false;
        }
        CallbackTarget* lead = leader->m_target;
        if (lead->deviceIndex != m_target->deviceIndex || lead->rate != m_target->rate ||
            lead->channels != m_target->channels) {
            return false;
        }
        std::lock_guard<std::mutex> hold(lead->follow);
        if (!lead->own || lead->play != lead->own || lead->nextDevice != nullptr) {
            return false;
        }
        m_target->riding = true;
        lead->next = m_target->play;
        lead->nextDevice = this;
        m_leader = lead;
        return true;
    }

    void Close() override
    {
        if (m_target == nullptr) {
            return;
        }
        LeaveLeader();
        if (HandOver()) {
            return;
        }
        m_target->closing = true;
        m_watch.reset();
        PaStream* stream = std::exchange(m_stream, nullptr);
        CallbackTarget* target = std::exchange(m_target, nullptr);
        if (stream == nullptr) {
            delete target;
        } else if (m_stalled) {
            // A stalled capture thread may never come back to see a stop (ALSA's sound-server
            // plugin keeps it polling a dead connection): it is stopped and closed on a thread of
            // its own, so the program's thread never waits on it, and what it reaches stays until
            // then.
            std::thread([stream, target] {
                Pa()->Pa_AbortStream(stream);
                Pa()->Pa_CloseStream(stream);
                delete target;
            }).detach();
        } else if (target->own) {
            StopAfterTail(stream, target);
        } else {
            StopStream(stream, target, false);
        }
    }

    // A capture device that goes away does not always end its stream: with ALSA's sound-server
    // plugin PortAudio's capture thread goes on polling a dead connection, no callback coming. A
    // timer on the opening (the owner's) thread notices that no captured buffer came for
    // kCaptureStallMs and reports the device stopped, as a stream that ended does.
    void WatchCapture()
    {
        m_watch = std::make_unique<QTimer>();
        m_watch->setInterval(kCaptureWatchMs);
        QObject::connect(m_watch.get(), &QTimer::timeout, m_watch.get(), [this] {
            if (m_target->calls.exchange(0, std::memory_order_relaxed) != 0) {
                m_silentMs = 0;
                return;
            }
            m_silentMs += kCaptureWatchMs;
            if (m_silentMs >= kCaptureStallMs) {
                m_watch->stop();
                m_stalled = true;
                Finished(m_target);
            }
        });
        m_watch->start();
    }

    // A follower closing: its leader no longer plays it (or goes back to its own, drained stream).
    void LeaveLeader()
    {
        if (m_leader == nullptr) {
            return;
        }
        std::lock_guard<std::mutex> hold(m_leader->follow);
        if (m_leader->next == m_target->play) {
            m_leader->next = nullptr;
        }
        if (m_leader->play == m_target->play) {
            m_leader->play = m_leader->own;
        }
        m_leader->nextDevice = nullptr;
        m_leader = nullptr;
    }

    // A leader closing with a follower: its device stream goes on as the follower's (with the
    // follower's audio from the frame after the leader's last, at once when the leader stopped
    // early), and the follower's own stream, which played only silence, is stopped.
    bool HandOver()
    {
        PortAudioStream* follower = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_target->follow);
            if (m_target->nextDevice == nullptr) {
                return false;
            }
            follower = std::exchange(m_target->nextDevice, nullptr);
            if (m_target->next) {
                m_target->play = std::exchange(m_target->next, nullptr);
            }
            m_target->own = m_target->play;
            m_target->device = follower;
        }
        PaStream* silent = std::exchange(follower->m_stream, std::exchange(m_stream, nullptr));
        CallbackTarget* silentTarget = std::exchange(follower->m_target, std::exchange(m_target, nullptr));
        follower->m_leader = nullptr;
        // Its stop is no device failure for the follower to hear of.
        silentTarget->closing = true;
        StopStream(silent, silentTarget, true);
        return true;
    }

    PaStream* m_stream = nullptr;
    CallbackTarget* m_target;
    // The leader whose device stream plays this stream's audio (Follow), until either closes.
    CallbackTarget* m_leader = nullptr;
    int m_silentMs = 0;
    bool m_stalled = false;
    std::unique_ptr<QTimer> m_watch;
};

int OutputCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                   PaStreamCallbackFlags flags, void* user)
{
    if ((flags & paOutputUnderflow) != 0) {
        g_outputUnderflows.fetch_add(1, std::memory_order_relaxed);
    }
    auto* target = static_cast<CallbackTarget*>(user);
    auto* samples = static_cast<int16_t*>(output);
    if (target->closing || target->riding) {
        // A closed stream plays out its tail: silence after it, and nothing taken from a queue the
        // engine stream may have started again on another device stream. A follower's audio goes
        // out on its leader's stream.
        std::fill(samples, samples + frames * target->channels, int16_t{0});
        return paContinue;
    }
    std::lock_guard<std::mutex> hold(target->follow);
    size_t taken = target->play->Pull(samples, frames);
    if (taken < frames && target->next && target->play->Drained()) {
        // The leader's last frame has been taken: the follower's first is the frame after it.
        target->play = std::exchange(target->next, nullptr);
        taken += target->play->Pull(samples + taken * target->channels, frames - taken);
    }
    if (taken > 0 && time != nullptr) {
        // The first frame of this buffer leaves the device at its DAC time; a host that gives none
        // has it after the stream's latency.
        const double start =
            time->outputBufferDacTime > 0 ? time->outputBufferDacTime : time->currentTime + target->latency;
        if (start > 0) {
            target->heardBy.store(start + static_cast<double>(taken) / target->rate);
        }
    }
    return paContinue;
}

int InputCallback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* user)
{
    auto* target = static_cast<CallbackTarget*>(user);
    target->calls.fetch_add(1, std::memory_order_relaxed);
    if (target->closing) {
        return paAbort;
    }
    if (input != nullptr) {
        target->record->Push(static_cast<const int16_t*>(input), frames);
    }
    return paContinue;
}

// The stream ended without being closed (the device went away or failed): the owner hears of it.
void Finished(void* user)
{
    auto* target = static_cast<CallbackTarget*>(user);
    if (target->closing) {
        return;
    }
    std::shared_ptr<PlayStream> play;
    const DeviceStream* device = nullptr;
    {
        std::lock_guard<std::mutex> hold(target->follow);
        play = target->own;
        device = target->device;
    }
    if (play) {
        play->PostDeviceStopped(MMSYSERR_ERROR, device);
    } else if (target->record) {
        target->record->PostDeviceStopped(MMSYSERR_ERROR, target->device);
    }
}

int32_t Open(const DeviceEntry& entry, Direction direction, int rate, int channels, PortAudioStream& stream)
{
    if (!Start() || entry.PortAudioIndex < 0 || entry.PortAudioIndex >= Pa()->Pa_GetDeviceCount()) {
        return MMSYSERR_BADDEVICEID;
    }
    const PaDeviceInfo* info = Pa()->Pa_GetDeviceInfo(entry.PortAudioIndex);
    PaStreamParameters parameters{};
    parameters.device = entry.PortAudioIndex;
    parameters.channelCount = channels;
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency = info == nullptr ? 0.05
                                                  : (direction == Direction::Output ? info->defaultLowOutputLatency
                                                                                    : info->defaultLowInputLatency);
    const PaError opened =
        Pa()->Pa_OpenStream(&stream.m_stream, direction == Direction::Input ? &parameters : nullptr,
                            direction == Direction::Output ? &parameters : nullptr, rate, paFramesPerBufferUnspecified,
                            paNoFlag, direction == Direction::Output ? OutputCallback : InputCallback, stream.m_target);
    if (opened != paNoError) {
        stream.m_stream = nullptr;
        return opened == paInvalidSampleRate || opened == paInvalidChannelCount ? WAVERR_BADFORMAT : MMSYSERR_ALLOCATED;
    }
    Pa()->Pa_SetStreamFinishedCallback(stream.m_stream, Finished);
    stream.m_target->rate = rate;
    stream.m_target->channels = static_cast<size_t>(channels);
    stream.m_target->deviceIndex = entry.PortAudioIndex;
    if (const PaStreamInfo* opened = Pa()->Pa_GetStreamInfo(stream.m_stream)) {
        stream.m_target->latency = opened->outputLatency;
    }
    if (Pa()->Pa_StartStream(stream.m_stream) != paNoError) {
        stream.Close();
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

} // namespace

bool Started()
{
    return g_started;
}

uint64_t OutputUnderflows()
{
    return g_outputUnderflows.load(std::memory_order_relaxed);
}

void ListDevices(Direction direction, std::vector<DeviceEntry>& devices, int& defaultIndex)
{
    defaultIndex = 0;
    if (!Start()) {
        return;
    }
    const PaDeviceIndex wanted =
        direction == Direction::Output ? Pa()->Pa_GetDefaultOutputDevice() : Pa()->Pa_GetDefaultInputDevice();
    const PaDeviceIndex count = Pa()->Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa()->Pa_GetDeviceInfo(i);
        if (info == nullptr) {
            continue;
        }
        const int most = direction == Direction::Output ? info->maxOutputChannels : info->maxInputChannels;
        if (most <= 0) {
            continue;
        }
        DeviceEntry entry;
        entry.Name = QString::fromUtf8(info->name);
        entry.Kind = DeviceKind::PortAudio;
        entry.PortAudioIndex = i;
        entry.Channels = std::min(most, 2);
        entry.Rates.clear();
        for (const int rate : {11025, 22050, 44100}) {
            if (Accepts(i, direction, entry.Channels, rate)) {
                entry.Rates.push_back(rate);
            }
        }
        if (i == wanted) {
            defaultIndex = static_cast<int>(devices.size());
        }
        devices.push_back(entry);
    }
}

int32_t OpenOutput(const DeviceEntry& entry, const std::shared_ptr<PlayStream>& stream, int rate, int channels,
                   std::unique_ptr<DeviceStream>& out)
{
    auto device = std::make_unique<PortAudioStream>();
    device->m_target->play = stream;
    device->m_target->own = stream;
    const int32_t result = Open(entry, Direction::Output, rate, channels, *device);
    if (result == MMSYSERR_NOERROR) {
        out = std::move(device);
    }
    return result;
}

int32_t OpenInput(const DeviceEntry& entry, const std::shared_ptr<RecordStream>& stream, int rate, int channels,
                  std::unique_ptr<DeviceStream>& out)
{
    auto device = std::make_unique<PortAudioStream>();
    device->m_target->record = stream;
    const int32_t result = Open(entry, Direction::Input, rate, channels, *device);
    if (result == MMSYSERR_NOERROR) {
        device->WatchCapture();
        out = std::move(device);
    }
    return result;
}

} // namespace audio::portaudio
