// GlissPlayer: the settings: creation with the engine's registry defaults, a new instance's values,
// saving to and restoring from the host's property bag, the property lets with their checks, the
// read-only status, level and device name, and the trace settings.

#include "controls/player/GlissPlayer.h"

#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/Registry.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/ui/Dialogs.h"

#include <QVariant>

#include <limits>
#include <optional>

namespace {

// Moves the player's settings between four places: the registry, the host's property bag, the
// player's state st and the engine FStreamPlay1. Restoring reads each key through ReadNumber or
// ReadBoolean, which give nothing for an unusable value, and passes most results to the same
// setters the host uses. Buffer length, buffer count and device number live in the engine and are
// read back from there, while most other settings are kept in st. Most setters store first and
// then emit PropertyChanged, so a handler already sees the new value.
const QString kEngineKey = QStringLiteral("SOFTWARE\\Veltrane\\Fluxtide");

// A validation message: a plain OK box with the library's title, whatever ReportErrors says.
void ShowInvalid(const QString& text)
{
    ui::MsgBox(text, ui::vbOKOnly, Glissey::LibraryTitle());
}

// A whole number kept in the bag, within [low, high]; nothing when the kept value is not a
// number of that range (such a key is skipped).
std::optional<int64_t> ReadNumber(const ui::PropertyBag& bag, const QString& key, int64_t defaultValue, int64_t low,
                                  int64_t high)
{
    // The default is wrapped as a 64-bit number, so when the bag hands it back it passes through
    // the same switch and range check as a kept value.
    const QVariant value = bag.ReadProperty(key, QVariant(static_cast<qlonglong>(defaultValue)));
    bool ok = false;
    int64_t number = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True counts as -1, as in Basic. A kept True for a buffer length is thus in the Long
        // range and is only turned down later, by SetBufferSetting.
        number = value.toBool() ? -1 : 0;
        ok = true;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The half on either side lets a value through that rounding may still bring into range;
        // the check at the end decides. With a high of 32767, 32767.4 becomes 32767 and is kept,
        // while 32767.5 rounds to the even 32768 and is dropped there. Infinite and huge values
        // must stop here, because converting them to an integer is undefined.
        if (std::isfinite(d) && d >= static_cast<double>(low) - 0.5 && d <= static_cast<double>(high) + 0.5) {
            number = static_cast<int64_t>(std::nearbyint(d));
            ok = true;
        }
        break;
    }
    case QMetaType::QString:
        // Only whole-number text converts: " 44100 " gives 44100, while "12.5" leaves ok false and
        // the key is skipped.
        number = value.toString().trimmed().toLongLong(&ok);
        break;
    default:
        break;
    }
    // The single gate for every kept type. The callers narrow the result to 16 or 32 bits without
    // a further check, so the bounds they pass must fit the type they cast to.
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

// A Boolean kept in the bag: a Boolean, a number (non-zero is true) or the text True/False.
std::optional<bool> ReadBoolean(const ui::PropertyBag& bag, const QString& key, bool defaultValue)
{
    const QVariant value = bag.ReadProperty(key, QVariant(defaultValue));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Not a number compares unequal to 0 and would otherwise read as true.
        if (!std::isfinite(d))
            return std::nullopt;
        return d != 0;
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        // Reached only when the text is neither word: "-1" gives true, "0" gives false and "yes"
        // gives nothing.
        const qlonglong number = text.toLongLong(&ok);
        if (ok)
            return number != 0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The capability record of an output device (an empty one when the device does not answer).
audio::DeviceCaps OutputCaps(int32_t device)
{
    audio::DeviceCaps caps;
    if (audio::waveOutGetDevCaps(device, caps) != audio::MMSYSERR_NOERROR)
        caps = audio::DeviceCaps();
    return caps;
}

// The limits of a 16-bit and a 32-bit setting, held in 64 bits so ReadNumber compares them before
// anything is narrowed.
constexpr int64_t kIntMin = std::numeric_limits<int16_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int16_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int32_t>::max();

} // namespace

audio::FStreamBase& GlissPlayer::StreamEngine() const
{
    return *FStreamPlay1;
}

// ---- Creation

void GlissPlayer::ReadRegistryDefaults()
{
    GeneralFunctions::ReadWindowsVersion();
    for (VCHEV& slot : st.VolumeChangeEvents)
        slot = VCHEV();
    SetFadeMode(Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, kEngineKey, QStringLiteral("FadeMode"), 2));
    // Any non-zero number in the registry turns flushing on.
    SetFlushBuffers(Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, kEngineKey, QStringLiteral("FlushBuffers"), 1) !=
                    0);
    FStreamPlay1->SetFlushBufferLengthms(
        Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, kEngineKey, QStringLiteral("FlushBufferLengthms"), 1));
}

// These values are separate from the defaults in the bag calls: RaiseAudioPositionChanged starts
// as true here, but its bag default is false.
void GlissPlayer::InitProperties()
{
    resize(120, height()); // 1800 twips
    SetRaiseAudioPositionChanged(true);
    SetMaxLoopCount(1000);
    SetRaiseAudioLevelEvents(1);
    SetSampleAudioLevel(true);
    // The buffer lets take their argument by reference, so a literal cannot be passed and a named
    // variable is needed.
    int32_t bufferLength = 100;
    SetWaveBufferLengthms(bufferLength);
    int32_t buffers = 10;
    SetNumberWavePlayBuffers(buffers);
    InitFormat();
    SetWaveOutDeviceNumber(0);
}

// Each key stands alone: one that gives nothing leaves its setting as it was, and the rest are
// still read. A key's name and default must match those in WriteProperties, or a saved setting
// comes back as something else.
void GlissPlayer::ReadProperties(const ui::PropertyBag& bag)
{
    if (auto v = ReadNumber(bag, QStringLiteral("WaveBufferLengthms"), 100, kLongMin, kLongMax)) {
        int32_t value = static_cast<int32_t>(*v);
        SetWaveBufferLengthms(value);
    }
    if (auto v = ReadNumber(bag, QStringLiteral("NumberWavePlayBuffers"), 10, kLongMin, kLongMax)) {
        int32_t value = static_cast<int32_t>(*v);
        SetNumberWavePlayBuffers(value);
    }
    if (auto v = ReadNumber(bag, QStringLiteral("NumberChannels"), 2, kIntMin, kIntMax)) {
        int32_t value = static_cast<int32_t>(*v);
        SetNumberChannels(value);
    }
    if (auto v = ReadNumber(bag, QStringLiteral("SampleRate"), 44100, kLongMin, kLongMax)) {
        int32_t value = static_cast<int32_t>(*v);
        SetSampleRate(value);
    }
    if (auto v = ReadNumber(bag, QStringLiteral("NumberCacheSeconds"), 4, kIntMin, kIntMax)) {
        int16_t value = static_cast<int16_t>(*v);
        SetNumberCacheSeconds(value);
    }
    if (auto v = ReadNumber(bag, QStringLiteral("WaveOutDeviceNumber"), 0, kIntMin, kIntMax))
        SetWaveOutDeviceNumber(static_cast<int16_t>(*v));
    if (auto v = ReadNumber(bag, QStringLiteral("MaxLoopCount"), 1000, kIntMin, kIntMax))
        st.MaxLoopCount = static_cast<int16_t>(*v);
    if (auto v = ReadBoolean(bag, QStringLiteral("RaiseAudioPositionChanged"), false))
        SetRaiseAudioPositionChanged(*v);
    // The key is RaiseLevelChangeEvents although the member is RaiseAudioLevelEvents; the bag
    // knows the setting only by the key.
    if (auto v = ReadNumber(bag, QStringLiteral("RaiseLevelChangeEvents"), 1, kLongMin, kLongMax))
        SetRaiseAudioLevelEvents(static_cast<int32_t>(*v));
    if (auto v = ReadBoolean(bag, QStringLiteral("SampleAudioLevel"), true))
        SetSampleAudioLevel(*v);
    if (auto v = ReadBoolean(bag, QStringLiteral("ReportErrors"), true))
        SetReportErrors(*v);
    if (auto v = ReadBoolean(bag, QStringLiteral("DirectXMode"), false))
        SetDirectXMode(*v);
}

// The third argument is the default and has to stay equal to the one ReadProperties passes for
// that key.
void GlissPlayer::WriteProperties(ui::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("WaveBufferLengthms"), FStreamPlay1->WaveBufferLengthms(), 100);
    bag.WriteProperty(QStringLiteral("NumberWavePlayBuffers"), FStreamPlay1->NumberWavePlayBuffers(), 10);
    bag.WriteProperty(QStringLiteral("NumberChannels"), static_cast<int>(st.NumberChannels), 2);
    bag.WriteProperty(QStringLiteral("SampleRate"), st.SampleRate, 44100);
    bag.WriteProperty(QStringLiteral("NumberCacheSeconds"), static_cast<int>(st.NumberCacheSeconds), 4);
    bag.WriteProperty(QStringLiteral("WaveOutDeviceNumber"), static_cast<int>(FStreamPlay1->WaveOutDeviceNumber()), 0);
    bag.WriteProperty(QStringLiteral("MaxLoopCount"), static_cast<int>(st.MaxLoopCount), 1000);
    bag.WriteProperty(QStringLiteral("RaiseAudioPositionChanged"), st.RaiseAudioPositionChanged, false);
    bag.WriteProperty(QStringLiteral("RaiseLevelChangeEvents"), st.RaiseAudioLevelEvents, 1);
    bag.WriteProperty(QStringLiteral("SampleAudioLevel"), st.SampleAudioLevel, true);
    bag.WriteProperty(QStringLiteral("ReportErrors"), st.ReportErrors, true);
    bag.WriteProperty(QStringLiteral("DirectXMode"), st.DirectXMode, false);
}

// ---- Properties

int16_t GlissPlayer::WaveOutDeviceNumber() const
{
    return FStreamPlay1->WaveOutDeviceNumber();
}

void GlissPlayer::SetWaveOutDeviceNumber(int16_t value)
{
    // The engine must hold the number first, because FillWaveOutCaps reads it back from there.
    FStreamPlay1->SetWaveOutDeviceNumber(value);
    emit PropertyChanged(QStringLiteral("WaveOutDeviceNumber"));
    FillWaveOutCaps();
}

void GlissPlayer::FillWaveOutCaps()
{
    const int32_t number = FStreamPlay1->WaveOutDeviceNumber();
    // Device numbers count from 1 and the capability call from 0, so number 3 asks for device 2.
    // Number 0 has no device of its own here and takes the record of device 0, the same as number
    // 1.
    st.WaveOutCaps = OutputCaps(number == 0 ? 0 : number - 1);
}

// The order of the tests decides. SecondsPlayed counts from AudioStart and is as fresh as the last
// clock update, so a player stopped exactly at the start of its audio part is cued, and at any
// other place paused.
ePlyStatus GlissPlayer::Status() const
{
    if (!FileOpen())
        return epsClosed;
    if (st.Playing)
        return epsPlaying;
    if (st.SecondsPlayed == 0)
        return epsCued;
    return epsPaused;
}

QString GlissPlayer::WaveOutDeviceName() const
{
    // Unlike FillWaveOutCaps, number 0 goes through as -1, which in the Windows wave API is the id
    // of the wave mapper.
    const audio::DeviceCaps caps = OutputCaps(FStreamPlay1->WaveOutDeviceNumber() - 1);
    return QString::fromLatin1(caps.ProductName.data(), static_cast<qsizetype>(caps.ProductName.size()));
}

int32_t GlissPlayer::WaveBufferLengthms() const
{
    return FStreamPlay1->WaveBufferLengthms();
}

// The reference is never written to: SetBufferSetting takes the number by value.
void GlissPlayer::SetWaveBufferLengthms(int32_t& value)
{
    SetBufferSetting(value, &audio::FStreamPlay::SetWaveBufferLengthms,
                     QStringLiteral("Invalid Buffer Length Specified"), QStringLiteral("WaveBufferLengthms"));
}

int32_t GlissPlayer::NumberWavePlayBuffers() const
{
    return FStreamPlay1->NumberWavePlayBuffers();
}

void GlissPlayer::SetNumberWavePlayBuffers(int32_t& value)
{
    SetBufferSetting(value, &audio::FStreamPlay::SetNumberWavePlayBuffers,
                     QStringLiteral("Invalid Number of Wave Buffers Specified "),
                     QStringLiteral("NumberWavePlayBuffers"));
}

void GlissPlayer::SetBufferSetting(int32_t value, void (audio::FStreamPlay::*let)(int32_t), const QString& invalid,
                                   const QString& name)
{
    // Zero or less brings up the message and changes nothing, with no PropertyChanged.
    // ReadProperties comes through here too, so a kept 0 shows the message while the control is
    // being restored.
    if (value <= 0) {
        ShowInvalid(invalid);
        return;
    }
    (FStreamPlay1->*let)(value);
    emit PropertyChanged(name);
}

void GlissPlayer::SetSampleAudioLevel(bool value)
{
    st.SampleAudioLevel = value;
    FStreamPlay1->SetSampleAudioLevel(value);
    emit PropertyChanged(QStringLiteral("SampleAudioLevel"));
}

void GlissPlayer::SetDirectXMode(bool value)
{
    FStreamPlay1->SetDirectXMode(value);
    // The state takes what the engine reports after the let, not what was asked for, so
    // WriteProperties saves the mode really in use.
    st.DirectXMode = FStreamPlay1->DirectXMode();
    emit PropertyChanged(QStringLiteral("DirectXMode"));
}

void GlissPlayer::SetMaxLoopCount(int16_t value)
{
    // A negative count is stored as 0.
    st.MaxLoopCount = value < 0 ? int16_t(0) : value;
    emit PropertyChanged(QStringLiteral("MaxLoopCount"));
}

void GlissPlayer::SetFlushBuffers(bool value)
{
    st.FlushBuffers = value;
    emit PropertyChanged(QStringLiteral("FlushBuffers"));
}

void GlissPlayer::SetInverseLogFades(bool value)
{
    // This setting has no field of its own: it replaces whatever fade mode was set, and two events
    // follow, FadeMode first and then InverseLogFades.
    SetFadeMode(value ? efmSlowStart : efmNormal);
    emit PropertyChanged(QStringLiteral("InverseLogFades"));
}

void GlissPlayer::SetFadeMode(int32_t value)
{
    st.FadeMode = value;
    emit PropertyChanged(QStringLiteral("FadeMode"));
}

// ---- Trace

void GlissPlayer::SetDebugFile(const QString& value)
{
    st.Trace.SetDebugFileName(value);
}

void GlissPlayer::SetDebugFile(const QString& DebugFileName, int32_t& DebugMode)
{
    st.Trace.SetDebugFile(DebugFileName, DebugMode);
}

void GlissPlayer::WriteTraceLine(const QString& text) const
{
    st.Trace.Write(text);
}
