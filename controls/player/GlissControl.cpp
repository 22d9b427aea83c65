/*
 * Applies property changes in one fixed order: check or clamp the value, store it in the record
 * from Settings(), pass it to StreamEngine() where needed, and emit PropertyChanged last, so a
 * listener already reads the new value. Both accessors are pure virtual, so neither the setters
 * nor InitFormat may be called from this class's own constructor.
 */
#include "controls/player/GlissControl.h"

#include "controls/player/GlissSettingChecks.h"
#include "platform/audio/FStreamBase.h"

void GlissControl::SetSampleRate(int32_t& value)
{
    if (!Glissey::CheckSampleRate(value))
        return;
    Settings().SampleRate = value;
    StreamEngine().SetSampleRate(value);
    emit PropertyChanged(QStringLiteral("SampleRate"));
}

void GlissControl::SetNumberChannels(int32_t& value)
{
    if (!Glissey::CheckNumberChannels(value))
        return;
    // The check sees the full 32-bit value before it is narrowed; otherwise 65538 would turn into
    // 2 and pass as stereo.
    Settings().NumberChannels = static_cast<int16_t>(value);
    StreamEngine().SetNumberChannels(Settings().NumberChannels);
    emit PropertyChanged(QStringLiteral("NumberChannels"));
}

void GlissControl::SetNumberCacheSeconds(int16_t& value)
{
    if (value < 0)
        value = 0;
    Settings().NumberCacheSeconds = value;
    emit PropertyChanged(QStringLiteral("NumberCacheSeconds"));
}

void GlissControl::SetRaiseAudioPositionChanged(bool value)
{
    Settings().RaiseAudioPositionChanged = value;
    emit PropertyChanged(QStringLiteral("RaiseAudioPositionChanged"));
}

void GlissControl::SetReportErrors(bool value)
{
    Settings().ReportErrors = value;
    StreamEngine().SetReportErrors(value);
    emit PropertyChanged(QStringLiteral("ReportErrors"));
}

void GlissControl::SetRaiseAudioLevelEvents(int32_t value)
{
    Settings().RaiseAudioLevelEvents = value;
    StreamEngine().SetRaiseAudioLevelEvents(value);
    emit PropertyChanged(QStringLiteral("RaiseAudioLevelEvents"));
}

int16_t GlissControl::AudioLevel() const
{
    return StreamEngine().AudioLevel();
}

int16_t GlissControl::LeftAudioLevel() const
{
    return StreamEngine().LeftAudioLevel();
}

int16_t GlissControl::RightAudioLevel() const
{
    return StreamEngine().RightAudioLevel();
}

void GlissControl::InitFormat()
{
    // The setters take non-const references, so each constant needs a named variable.
    int16_t cacheSeconds = 4;
    SetNumberCacheSeconds(cacheSeconds);
    int32_t channels = 2;
    SetNumberChannels(channels);
    int32_t rate = 44100;
    SetSampleRate(rate);
    SetReportErrors(true);
}
