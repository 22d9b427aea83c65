#pragma once
// What the player and the recorder controls share of their properties: the lets of the format
// (SampleRate, NumberChannels), the read-ahead (NumberCacheSeconds), the events and the error
// boxes, and the engine's audio levels. Each let checks the value, keeps it in the control's state
// record, hands it to the control's engine where the engine keeps it too, and raises the
// control's PropertyChanged under the property's name; a refused value changes nothing.
//
// Control is GlissPlayer or GlissRecorder, State its state record (SampleRate, NumberChannels,
// NumberCacheSeconds, RaiseAudioPositionChanged, RaiseAudioLevelEvents, ReportErrors), Engine its
// engine control. Nothing is allocated beyond the controls' own texts.

#include "controls/player/GlissSettingChecks.h"

#include <QString>

#include <cstdint>

namespace Glissey {

template <class Control, class State, class Engine> class SharedProperties {
public:
    SharedProperties(Control& control, State& state, Engine& engine) : m_control(control), m_st(state), m_engine(engine)
    {
    }

    void SetSampleRate(int32_t& value)
    {
        if (!CheckSampleRate(value))
            return;
        m_st.SampleRate = value;
        m_engine.SetSampleRate(value);
        Changed(QStringLiteral("SampleRate"));
    }

    void SetNumberChannels(int32_t& value)
    {
        if (!CheckNumberChannels(value))
            return;
        m_st.NumberChannels = static_cast<int16_t>(value);
        m_engine.SetNumberChannels(m_st.NumberChannels);
        Changed(QStringLiteral("NumberChannels"));
    }

    // A negative number of seconds is stored (and handed back) as 0.
    void SetNumberCacheSeconds(int16_t& value)
    {
        if (value < 0)
            value = 0;
        m_st.NumberCacheSeconds = value;
        Changed(QStringLiteral("NumberCacheSeconds"));
    }

    void SetRaiseAudioPositionChanged(bool value)
    {
        m_st.RaiseAudioPositionChanged = value;
        Changed(QStringLiteral("RaiseAudioPositionChanged"));
    }

    void SetReportErrors(bool value)
    {
        m_st.ReportErrors = value;
        m_engine.SetReportErrors(value);
        Changed(QStringLiteral("ReportErrors"));
    }

    void SetRaiseAudioLevelEvents(int32_t value)
    {
        m_st.RaiseAudioLevelEvents = value;
        m_engine.SetRaiseAudioLevelEvents(value);
        Changed(QStringLiteral("RaiseAudioLevelEvents"));
    }

    // The last part of a new instance's values, the same for both controls, through the control's
    // own lets: 4 cache seconds, 2 channels, 44100 samples a second, error boxes shown.
    void InitFormat()
    {
        int16_t cacheSeconds = 4;
        m_control.SetNumberCacheSeconds(cacheSeconds);
        int32_t channels = 2;
        m_control.SetNumberChannels(channels);
        int32_t rate = 44100;
        m_control.SetSampleRate(rate);
        m_control.SetReportErrors(true);
    }

private:
    void Changed(const QString& name) { Q_EMIT m_control.PropertyChanged(name); }

    Control& m_control;
    State& m_st;
    Engine& m_engine;
};

} // namespace Glissey
