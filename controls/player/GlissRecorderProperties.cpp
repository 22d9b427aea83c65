// GlissRecorder: properties, persistence and creation.

#include "controls/player/GlissRecorder.h"

#include "controls/player/GlissRecorderMedia.h"

#include "platform/audio/FStreamRecord.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QFont>
#include <QMetaType>

#include <optional>

namespace {

// The property bag's values as the automation types they are kept in; nothing for a value of a
// kind that does not convert (a key restored from it is skipped).
std::optional<double> numberOf(const QVariant& value)
{
    // A Boolean becomes -1 or 0, the automation numbers, so a stored true read by longOf gives -1
    // and not 1. Types outside this list, an invalid value among them, give nothing.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::QString:
        try {
            return vbrt::CDbl(value.toString());
        } catch (...) {
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// Goes through a double, so numeric text, Booleans and every integer type share one path. A number
// CLng throws on gives nothing, and the setting keeps the value it had.
std::optional<int32_t> longOf(const QVariant& value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    try {
        return vbrt::CLng(*number);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<int16_t> integerOf(const QVariant& value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    try {
        return vbrt::CInt(*number);
    } catch (...) {
        return std::nullopt;
    }
}

// The words True and False are matched first, in any case and with outer blanks trimmed, before
// other text is tried as a number. Any non-zero number is true: "-1" and "2" both give true, "0"
// gives false.
std::optional<bool> booleanOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

} // namespace

// Gives shared code the recorder's engine through its base type. The engine is dereferenced
// unchecked, so it must exist before this is called.
audio::FStreamBase& GlissRecorder::StreamEngine() const
{
    return *FStreamRecord1;
}

// Goes through the setters, not the fields, so their checks and change signals run as for any
// other caller. Position events start as true here, while ReadProperties and WriteProperties both
// pass false as the default for that key.
void GlissRecorder::InitProperties()
{
    resize(ui::TwipsToPixelsX(2115), height());
    SetRaiseAudioPositionChanged(true);
    SetRaiseAudioLevelEvents(1);
    // The setter takes a non-const reference, so the number needs a named variable; a literal
    // would not compile.
    int32_t bufferLength = 50;
    SetWaveBufferLengthms(bufferLength);
    int32_t buffers = 20;
    SetNumberWaveRecordBuffers(buffers);
    InitFormat();
    SetWaveInDeviceNumber(0);
}

void GlissRecorder::ReadProperties(const ui::PropertyBag& bag)
{
    // Each key on its own: one that cannot be read or applied is skipped.
    const auto apply = [&bag](const char* key, const QVariant& defaultValue, const auto& let) {
        try {
            let(bag.ReadProperty(QLatin1String(key), defaultValue));
        } catch (...) {
        }
    };
    // The defaults given here must stay the same as those in WriteProperties, since the bag gets
    // both. A value that does not convert never reaches its setter.
    apply("WaveBufferLengthms", 50, [this](const QVariant& v) {
        if (std::optional<int32_t> n = longOf(v))
            SetWaveBufferLengthms(*n);
    });
    apply("NumberWaveRecordBuffers", 20, [this](const QVariant& v) {
        if (std::optional<int32_t> n = longOf(v))
            SetNumberWaveRecordBuffers(*n);
    });
    apply("NumberChannels", int16_t(2), [this](const QVariant& v) {
        if (std::optional<int16_t> n = integerOf(v)) {
            int32_t channels = *n;
            SetNumberChannels(channels);
        }
    });
    apply("SampleRate", 44100, [this](const QVariant& v) {
        if (std::optional<int32_t> n = longOf(v))
            SetSampleRate(*n);
    });
    apply("NumberCacheSeconds", int16_t(4), [this](const QVariant& v) {
        if (std::optional<int16_t> n = integerOf(v))
            SetNumberCacheSeconds(*n);
    });
    apply("WaveInDeviceNumber", 0, [this](const QVariant& v) {
        if (std::optional<int32_t> n = longOf(v)) {
            // The range is tested before narrowing, because a plain cast would wrap: 40000 would
            // turn into device -25536. Such a number is skipped instead.
            if (*n >= INT16_MIN && *n <= INT16_MAX)
                SetWaveInDeviceNumber(int16_t(*n));
        }
    });
    apply("RaiseAudioPositionChanged", false, [this](const QVariant& v) {
        if (std::optional<bool> b = booleanOf(v))
            SetRaiseAudioPositionChanged(*b);
    });
    apply("RaiseLevelChangeEvents", 1, [this](const QVariant& v) {
        if (std::optional<int32_t> n = longOf(v))
            SetRaiseAudioLevelEvents(*n);
    });
    apply("ReportErrors", true, [this](const QVariant& v) {
        if (std::optional<bool> b = booleanOf(v))
            SetReportErrors(*b);
    });
}

// Most values come from the recorder's own state, but the buffer count and the device number are
// held by the engine and are read back through their getters. A key that fails to write does not
// stop the ones after it.
void GlissRecorder::WriteProperties(ui::PropertyBag& bag) const
{
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(QLatin1String(key), value, defaultValue);
        } catch (...) {
        }
    };
    // A getter that throws yields an invalid QVariant. The callers test for that and leave the key
    // out, so no made-up value is saved.
    const auto engineValue = [](const auto& read) -> QVariant {
        try {
            return read();
        } catch (...) {
            return QVariant();
        }
    };
    const QVariant buffers = engineValue([this] { return QVariant(NumberWaveRecordBuffers()); });
    if (buffers.isValid())
        write("NumberWaveRecordBuffers", buffers, 20);
    write("WaveBufferLengthms", st.WaveBufferLengthms, 50);
    // Value and default are both wrapped as int16_t, the type ReadProperties uses for this key's
    // default; a bare 2 would be an int.
    write("NumberChannels", QVariant::fromValue<int16_t>(st.NumberChannels), QVariant::fromValue<int16_t>(2));
    write("SampleRate", st.SampleRate, 44100);
    write("NumberCacheSeconds", QVariant::fromValue<int16_t>(st.NumberCacheSeconds), QVariant::fromValue<int16_t>(4));
    const QVariant device = engineValue([this] { return QVariant(int32_t(WaveInDeviceNumber())); });
    if (device.isValid())
        write("WaveInDeviceNumber", device, 0);
    write("RaiseAudioPositionChanged", st.RaiseAudioPositionChanged, false);
    write("RaiseLevelChangeEvents", st.RaiseAudioLevelEvents, 1);
    write("ReportErrors", st.ReportErrors, true);
}

// The order of the tests decides the answer. A pending file creation reports waiting even while no
// file is open, so it must come before the closed test. Only with a file open do the trigger and
// then the recording flag count; an open file with neither set is paused.
eRecStatus GlissRecorder::Status() const
{
    if (st.FileCreationPending)
        return ersWaitingLevel;
    if (!media->FileOpen())
        return ersClosed;
    if (st.WaitingForTrigger)
        return ersWaitingLevel;
    return st.RecordingActive ? ersRecording : ersPaused;
}

// Zero or a negative length is ignored without a signal, and the earlier length stays. An accepted
// value is only stored and announced here; the engine is not called.
void GlissRecorder::SetWaveBufferLengthms(int32_t& value)
{
    if (value <= 0)
        return;
    st.WaveBufferLengthms = value;
    emit PropertyChanged(QStringLiteral("WaveBufferLengthms"));
}

// The three volume members pass straight through to the engine. No copy is kept in the recorder's
// state, and WriteProperties does not save the volume.
bool GlissRecorder::CanSetRecordVolume() const
{
    return FStreamRecord1->CanSetRecordVolume();
}

float GlissRecorder::RecordVolume() const
{
    return FStreamRecord1->RecordVolume();
}

void GlissRecorder::SetRecordVolume(float value)
{
    FStreamRecord1->SetRecordVolume(value);
}

int32_t GlissRecorder::NumberWaveRecordBuffers() const
{
    return FStreamRecord1->NumberWaveRecordBuffers();
}

void GlissRecorder::SetNumberWaveRecordBuffers(int32_t& value)
{
    if (value <= 0)
        return;
    // The count lives only in the engine. If this call throws, no change is signalled.
    FStreamRecord1->SetNumberWaveRecordBuffers(value);
    emit PropertyChanged(QStringLiteral("NumberWaveRecordBuffers"));
}

int16_t GlissRecorder::WaveInDeviceNumber() const
{
    // The engine's number is wider than the result, so the cast keeps it intact only from -32768
    // to 32767.
    return int16_t(FStreamRecord1->WaveInDeviceNumber());
}

void GlissRecorder::SetWaveInDeviceNumber(int16_t value)
{
    FStreamRecord1->SetWaveInDeviceNumber(value);
    emit PropertyChanged(QStringLiteral("WaveInDeviceNumber"));
}
