#pragma once
// The playback side of the streaming engine: one object per player control, one output stream on
// one device of the engine's table. The control hands in 16-bit PCM buffers (AddBuffer copies them
// during the call); the device plays them in order and each comes back by its tag through
// BufferAvailable once played.
//
// Notices that follow a call (StreamStarted, StreamPlaying, StreamPaused, StreamStopped) are raised
// inside the call; those of the device's progress (BufferAvailable, LevelChanged, StreamError while
// playing) reach the object's thread as queued Qt events.

#include "platform/audio/FStreamBase.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace audio {

class PlayStream;

// The shared methods and properties (FStreamBase): LoadAudioEngine, StopFluxtide (closes the
// stream, dropping every queued buffer), StreamStatus, AudioEngineLoaded, SampleRate,
// NumberChannels, ReportErrors, RaiseAudioLevelEvents (0: no level events; any other value: one
// LevelChanged per played buffer), AudioLevel, LeftAudioLevel, RightAudioLevel (of the last played
// buffer), and the notices StreamStopped, StreamStarted, LevelChanged and StreamError.
class FStreamPlay : public FStreamBase {
    Q_OBJECT
public:
    explicit FStreamPlay(QObject* parent = nullptr);

    // ---- Methods ----
    // Opens the output stream on WaveOutDeviceNumber at SampleRate and NumberChannels, paused; raises
    // StreamStarted. With ReturnBuffers set, the free buffers are then asked for (BufferAvailable
    // with tag -1). A device number no device has, or a device that cannot be opened, raises
    // StreamError and nothing plays.
    void StartFluxtide();
    // Plays the queued buffers; raises StreamPlaying.
    void StartPlayback();
    // Stops taking audio from the queue; raises StreamPaused before it returns.
    void Pause();
    // Would push what the device holds out with silence. The devices take their audio straight
    // from the queue as they play it, so after ClearBuffers no old audio is left to push out:
    // nothing is played and nothing is counted.
    void Flush();
    // Drops every queued buffer (their tags do not come back, nor do the notices queued before the
    // call) and starts PlayedMs again from 0; with ReturnBuffers set the free buffers are asked for
    // again (BufferAvailable with tag -1).
    void ClearBuffers();
    // Copies one buffer of 16-bit PCM in; BufNum comes back with BufferAvailable once it has played.
    // Returns 0, or MMSYSERR_INVALPARAM (no stream, no free buffer, or a bad length).
    int32_t AddBuffer(const void* BufPtr, int32_t BufLen, int32_t BufNum);
    // No buffer follows those queued: a stream set to play after this one (PlayAfter) takes over
    // once they have been played. A buffer added later, ClearBuffers and a new start take it back.
    void EndOfAudio();
    // Sets this opened stream to play after `leader`: its frames go out on the leader's device
    // stream from the frame after the leader's last (EndOfAudio), with no gap between them, and
    // the device stream stays this stream's after the leader closes. Call before StartPlayback.
    // False when the two streams cannot share one (another device, rate or channel count, a
    // device that is not a sound card's, a leader already followed): nothing changes then.
    bool PlayAfter(FStreamPlay& leader);

    // ---- Properties ----
    bool ReturnBuffers() const;
    void SetReturnBuffers(bool value);
    int32_t NumberFreeBuffers() const;
    bool StreamActive() const;
    // The length of one buffer the engine asks for: WaveBufferLengthms.
    int32_t BufferLengthms() const;
    // Milliseconds of audio the device played since the stream's start and since the last
    // ClearBuffers; stands still while paused.
    int32_t PlayedMs() const;
    int32_t WaveBufferLengthms() const;
    void SetWaveBufferLengthms(int32_t value);
    int32_t NumberWavePlayBuffers() const { return Buffers(); }
    void SetNumberWavePlayBuffers(int32_t value) { SetBuffers(value); }
    int16_t WaveOutDeviceNumber() const { return Device(); }
    void SetWaveOutDeviceNumber(int16_t value) { SetDevice(value); }
    int32_t FlushBufferLengthms() const;
    void SetFlushBufferLengthms(int32_t value);
    // 0 to 100, applied to the samples as they play.
    float Volume() const { return StreamVolume(); }
    void SetVolume(float value) { SetStreamVolume(value); }
    bool CanSetVolume() const { return true; }
    // Refused: always reads false.
    bool DirectXMode() const;
    void SetDirectXMode(bool value);
    bool SampleAudioLevel() const;
    void SetSampleAudioLevel(bool value);

signals:
    void BufferAvailable(int32_t BufNum, qintptr BufPtr, int32_t BufLen);
    void StreamPlaying();
    void StreamPaused();

private:
    friend class PlayStream;
    std::shared_ptr<PlayStream> m_stream;
};

} // namespace audio
