#pragma once
// The capture side of the streaming engine: one object per recorder control, one input stream on
// one device of the engine's table, capturing 16-bit PCM at SampleRate and NumberChannels in
// buffers of WaveBufferLength bytes.
//
// StreamStatus is 2 from the return of StartFluxtide while capture runs. Each filled buffer comes
// to the object's thread as a queued BufferReceived (valid during the signal only), with one
// LevelChanged (peaks in percent) before it when level events are on. With StartPaused set the
// filled buffers are held instead (the newest NumberWaveRecordBuffers of them) until StartPaused is
// cleared, ReturnAudio hands them back or ClearBuffers drops them; levels are raised meanwhile.
// RecordedMs counts the captured time since the stream's start, whatever the recorder does with it.

#include "platform/audio/FStreamBase.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace audio {

class RecordStream;

// The shared methods and properties (FStreamBase): LoadAudioEngine, StopFluxtide (closes the
// stream; what is still held is dropped: call ReturnAudio first to keep it), StreamStatus,
// AudioEngineLoaded, SampleRate, NumberChannels, ReportErrors, RaiseAudioLevelEvents, AudioLevel,
// LeftAudioLevel, RightAudioLevel, and the notices StreamStopped, StreamStarted, LevelChanged and
// StreamError.
class FStreamRecord : public FStreamBase {
    Q_OBJECT
public:
    explicit FStreamRecord(QObject* parent = nullptr);

    // ---- Methods ----
    // Opens the capture stream on WaveInDeviceNumber; raises StreamStarted; StreamStatus is 2 on
    // return. A device number no device has raises StreamError and nothing is captured.
    void StartFluxtide();
    // Hands back through BufferReceived, before it returns, every buffer held and the part of the
    // buffer being filled; the stream runs on.
    void ReturnAudio();
    // Drops the captured audio not yet handed back (also the part being filled).
    void ClearBuffers();

    // ---- Properties ----
    int32_t RecordedMs() const;
    bool StartPaused() const;
    void SetStartPaused(bool value);
    // Bytes of one capture buffer; rounded down to whole frames, at least one frame.
    int32_t WaveBufferLength() const;
    void SetWaveBufferLength(double value);
    int32_t NumberWaveRecordBuffers() const { return Buffers(); }
    void SetNumberWaveRecordBuffers(int32_t value) { SetBuffers(value); }
    int16_t WaveInDeviceNumber() const { return Device(); }
    void SetWaveInDeviceNumber(int16_t value) { SetDevice(value); }
    // 0 to 100, applied to the samples as they are captured.
    float RecordVolume() const { return StreamVolume(); }
    void SetRecordVolume(float value) { SetStreamVolume(value); }
    bool CanSetRecordVolume() const { return true; }

signals:
    void BufferReceived(qintptr ptrBuffer, int32_t BufferSize);

private:
    friend class RecordStream;
    std::shared_ptr<RecordStream> m_stream;
};

} // namespace audio
