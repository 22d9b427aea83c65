#pragma once
// What the player and the recorder controls have alike: the lets of the format (SampleRate,
// NumberChannels), the read-ahead (NumberCacheSeconds), the position events, the error boxes and
// the level events, the engine's audio levels, the file name, lengths and opened-file counter, and
// the signals both raise. Each let checks the
// value, keeps it in the control's state record, hands it to the control's engine where the engine
// keeps it too, and raises PropertyChanged under the property's name; a refused value changes
// nothing. The property-bag readers stay each control's own, as they convert values differently.

#include <QString>
#include <QWidget>

#include <cstdint>

namespace audio {
class FStreamBase;
} // namespace audio

namespace Glissey {

// The part of a control's state record the shared lets and read-outs keep. AudioLength is the
// audio part's length for the player and the length recorded for the recorder; the opened-file
// counter counts the files opened (the player's opens, the recorder's recording files) and wraps to
// 1 past 2^30.
struct SharedSettings {
    QString AudioFileName;
    int32_t OpenedFileCounter = 0;
    float AudioLength = 0;
    float TotalSecondsRemain = 0;
    int16_t NumberCacheSeconds = 4;
    int32_t SampleRate = 44100;
    int16_t NumberChannels = 2;
    bool RaiseAudioPositionChanged = false;
    int32_t RaiseAudioLevelEvents = 1;
    bool ReportErrors = true;
};

} // namespace Glissey

class GlissControl : public QWidget {
    Q_OBJECT
public:
    int32_t SampleRate() const { return Settings().SampleRate; }
    void SetSampleRate(int32_t& value);
    int32_t NumberChannels() const { return Settings().NumberChannels; }
    void SetNumberChannels(int32_t& value);
    int16_t NumberCacheSeconds() const { return Settings().NumberCacheSeconds; }
    // A negative number of seconds is stored (and handed back) as 0.
    void SetNumberCacheSeconds(int16_t& value);
    bool RaiseAudioPositionChanged() const { return Settings().RaiseAudioPositionChanged; }
    void SetRaiseAudioPositionChanged(bool value);
    bool ReportErrors() const { return Settings().ReportErrors; }
    void SetReportErrors(bool value);
    int32_t RaiseAudioLevelEvents() const { return Settings().RaiseAudioLevelEvents; }
    void SetRaiseAudioLevelEvents(int32_t value);
    QString AudioFileName() const { return Settings().AudioFileName; }
    float AudioLength() const { return Settings().AudioLength; }
    float TotalSecondsRemain() const { return Settings().TotalSecondsRemain; }
    int32_t OpenedFileCounter() const { return Settings().OpenedFileCounter; }
    // Sets the opened-file counter (to show its wrap).
    void SetOpenedFileCounterForTest(int32_t value) { Settings().OpenedFileCounter = value; }
    // The engine's levels of its last buffer.
    int16_t AudioLevel() const;
    int16_t LeftAudioLevel() const;
    int16_t RightAudioLevel() const;

signals:
    void Paused();
    void Closed();
    void AudioLevelChanged(int16_t MaxLeftLevel, int16_t MaxRightLevel);
    void PlayerError(int32_t& ErrorCode);
    // The host is told that a property changed, under the property's own name.
    void PropertyChanged(const QString& name);

protected:
    explicit GlissControl(QWidget* parent) : QWidget(parent) {}

    // The last part of a new instance's values, the same for both controls, through the lets:
    // 4 cache seconds, 2 channels, 44100 samples a second, error boxes shown.
    void InitFormat();

    // The control's state record and engine.
    virtual Glissey::SharedSettings& Settings() = 0;
    virtual const Glissey::SharedSettings& Settings() const = 0;
    virtual audio::FStreamBase& StreamEngine() const = 0;
};
