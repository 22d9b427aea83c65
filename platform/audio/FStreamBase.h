#pragma once
// What the playback and the capture side of the streaming engine have alike: the engine load, the
// opening and closing of the one stream on a device of the engine's table, the format settings,
// the error and level settings, the last levels and the notices of a start, a stop, a level and an
// error. FStreamPlay and FStreamRecord add their own direction's buffers on top.

#include <QObject>

#include <cstdint>
#include <memory>

namespace audio {

class EngineStream;

// StreamStatus values of both engine classes.
enum EngineStreamStatus : int32_t {
    essStopped = 0,
    essPlaying = 1,
    essCapturing = 2,
    essPaused = 3,
};

class FStreamBase : public QObject {
    Q_OBJECT
public:
    ~FStreamBase() override;

    // ---- Methods ----
    // Starts the process's engine (lists the devices) when it is not running yet; a running stream
    // of this object is stopped first (StreamStopped).
    void LoadAudioEngine();
    // Closes the stream; raises StreamStopped. What each side drops is said there.
    void StopFluxtide();

    // ---- Properties ----
    int32_t StreamStatus() const;
    bool AudioEngineLoaded() const;
    int32_t SampleRate() const;
    void SetSampleRate(int32_t value);
    int16_t NumberChannels() const;
    void SetNumberChannels(int16_t value);
    bool ReportErrors() const;
    void SetReportErrors(bool value);
    int32_t RaiseAudioLevelEvents() const;
    void SetRaiseAudioLevelEvents(int32_t value);
    // Peaks of the last buffer in percent of full scale (AudioLevel: the larger).
    int16_t AudioLevel() const;
    int16_t LeftAudioLevel() const;
    int16_t RightAudioLevel() const;

signals:
    void StreamStopped();
    void StreamStarted();
    void LevelChanged(int16_t Left, int16_t Right);
    void StreamError(int32_t ErrorCode);

protected:
    FStreamBase(QObject* parent, std::shared_ptr<EngineStream> stream);

    // Whether the stream is open (playback) or capturing (capture).
    bool Running() const;
    // The first part of a start: stops a running stream, loads the engine, opens the device on
    // the stream's device number, rate and channels and keeps it. False when no device has the
    // number or it could not be opened: StreamError has then been raised and nothing runs.
    bool OpenStream();

    // The settings each side names after its direction.
    int32_t Buffers() const;
    void SetBuffers(int32_t value);
    int16_t Device() const;
    void SetDevice(int16_t value);
    float StreamVolume() const;
    void SetStreamVolume(float value);

    std::shared_ptr<EngineStream> m_core;
};

} // namespace audio
