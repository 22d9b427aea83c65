#pragma once
// Helpers of the audio engine's tests: running the public sound tools on what the engine writes,
// reading samples back, and making sample buffers.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace enginetest {

// Runs a tool and gives its standard output (empty when it failed).
inline QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode != nullptr) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The samples of a sound file as 16-bit signed values, read by sox.
inline std::vector<int16_t> SamplesOf(const QString& path)
{
    QProcess process;
    process.start("sox", {path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-L", "-"});
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<int16_t> samples(static_cast<size_t>(bytes.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[static_cast<qsizetype>(2 * i)]) |
                                          (static_cast<uint8_t>(bytes[static_cast<qsizetype>(2 * i + 1)]) << 8));
    }
    return samples;
}

// Little-endian bytes of samples, as the controls hand them to the engine.
inline QByteArray BytesOf(const std::vector<int16_t>& samples)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(samples.size() * 2));
    for (const int16_t s : samples) {
        bytes.append(static_cast<char>(static_cast<uint16_t>(s) & 0xFF));
        bytes.append(static_cast<char>(static_cast<uint16_t>(s) >> 8));
    }
    return bytes;
}

// `frames` frames of `channels` channels counting up from `first` (each channel its own offset).
inline std::vector<int16_t> Ramp(size_t frames, int channels, int first)
{
    std::vector<int16_t> samples;
    samples.reserve(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            samples.push_back(static_cast<int16_t>((first + static_cast<int>(f) + 1000 * c) % 30000));
        }
    }
    return samples;
}

// `frames` frames with a constant left and right value.
inline std::vector<int16_t> Level(size_t frames, int16_t left, int16_t right)
{
    std::vector<int16_t> samples;
    for (size_t f = 0; f < frames; ++f) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

} // namespace enginetest

#include "platform/audio/AudioDevices.h"

namespace enginetest {

// One device of a test's own table.
inline audio::DeviceEntry Device(const QString& name = QString(), audio::DeviceKind kind = audio::DeviceKind::Null,
                                 int channels = 2, std::vector<int> rates = {11025, 22050, 44100},
                                 const QString& folder = QString())
{
    audio::DeviceEntry entry;
    entry.Name = name;
    entry.Kind = kind;
    entry.Channels = channels;
    entry.Rates = std::move(rates);
    entry.Folder = folder;
    return entry;
}

} // namespace enginetest
