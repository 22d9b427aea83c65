#pragma once
// What the player's tests share: WAV files built from bytes (any chunk order, any claimed size),
// fixtures made by sox and ffmpeg, a reader of the 16-bit PCM the file device writes, a player
// on the file device with its signals counted, and playing on the manual clock.

#include "controls/player/GlissPlayer.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace playertest {

inline void PutLE16(QByteArray& out, uint32_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutLE32(QByteArray& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// One chunk: its id, its bytes, and the size its header claims (the bytes' length unless given).
// An odd length is followed by its pad byte.
inline QByteArray Chunk(const char* id, const QByteArray& payload, int64_t claimedSize = -1)
{
    QByteArray out(id, 4);
    PutLE32(out, static_cast<uint32_t>(claimedSize < 0 ? payload.size() : claimedSize));
    out.append(payload);
    if (payload.size() % 2 == 1)
        out.append('\0');
    return out;
}

// The 16 (or 18 with the extra size) bytes of a format chunk.
struct Format {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint32_t avgBytes = 44100 * 4;
    uint16_t blockAlign = 4;
    uint16_t bits = 16;

    static Format Pcm(uint16_t channels, uint32_t rate, uint16_t bits)
    {
        Format f;
        f.channels = channels;
        f.rate = rate;
        f.bits = bits;
        f.blockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
        f.avgBytes = rate * f.blockAlign;
        return f;
    }

    QByteArray Bytes() const
    {
        QByteArray out;
        PutLE16(out, tag);
        PutLE16(out, channels);
        PutLE32(out, rate);
        PutLE32(out, avgBytes);
        PutLE16(out, blockAlign);
        PutLE16(out, bits);
        return out;
    }
};

// A RIFF WAVE file of the chunks given, its RIFF size right.
inline QByteArray RiffWave(const QList<QByteArray>& chunks)
{
    QByteArray body("WAVE");
    for (const QByteArray& chunk : chunks)
        body.append(chunk);
    QByteArray out("RIFF");
    PutLE32(out, static_cast<uint32_t>(body.size()));
    out.append(body);
    return out;
}

inline QByteArray Silence(int bytes)
{
    return QByteArray(bytes, '\0');
}

inline QString WriteFile(const QString& name, const QByteArray& bytes)
{
    QString path = testsupport::TestPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Runs a tool to its end; its standard output, or a failure of the test.
inline QByteArray RunTool(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    const bool good = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = good;
    else
        EXPECT_TRUE(good) << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The sox arguments of a 16-bit WAV of `seconds` at `rate` into `path`: a sweep per channel (left
// 150 Hz to 3 kHz, right 400 Hz to 5 kHz, mono the left one), so that any shift in time shows;
// `pitch` shifts the bands.
inline QStringList SweepArguments(const QString& path, int rate, int channels, double seconds, double pitch = 1.0)
{
    const auto band = [pitch](int low, int high) { return QStringLiteral("%1-%2").arg(low * pitch).arg(high * pitch); };
    QStringList arguments{"-n",
                          "-r",
                          QString::number(rate),
                          "-c",
                          QString::number(channels),
                          "-b",
                          "16",
                          path,
                          "synth",
                          QString::number(seconds),
                          "sine",
                          band(150, 3000)};
    if (channels == 2)
        arguments << "sine" << band(400, 5000);
    arguments << "vol"
              << "0.45";
    return arguments;
}

// 16-bit PCM read from a WAV file (any chunk order; the first "fmt " and "data").
struct Pcm16 {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

inline Pcm16 ReadPcm16(const QString& path)
{
    Pcm16 pcm;
    const QByteArray bytes = ReadAll(path);
    const auto le16 = [&](int at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
    };
    const auto le32 = [&](int at) {
        return static_cast<uint32_t>(le16(at)) | (static_cast<uint32_t>(le16(at + 2)) << 16);
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF"))
        return pcm;
    int at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const uint32_t size = le32(at + 4);
        const int data = at + 8;
        if (id == "fmt " && data + 16 <= bytes.size()) {
            pcm.channels = le16(data + 2);
            pcm.rate = static_cast<int>(le32(data + 4));
        } else if (id == "data") {
            const int end = static_cast<int>(std::min<int64_t>(bytes.size(), int64_t(data) + size));
            for (int i = data; i + 1 < end; i += 2)
                pcm.samples.push_back(static_cast<int16_t>(le16(i)));
        }
        at = data + static_cast<int>(size) + static_cast<int>(size % 2);
    }
    return pcm;
}

// A player on the file device, writing what it plays to `played.wav` in the test's folder, with
// its signals counted.
class PlayerRig {
public:
    explicit PlayerRig(bool fileDevice = true)
    {
        if (fileDevice) {
            audio::DeviceEntry entry;
            entry.Name = QStringLiteral("Test File Output");
            entry.Kind = audio::DeviceKind::File;
            entry.Folder = testsupport::TestFolder();
            audio::SetDeviceTable({entry}, {});
            audio::filedevice::SetNextOutputFile(PlayedPath());
        }
        player = std::make_unique<GlissPlayer>();
        player->InitProperties();
        QObject::connect(player.get(), &GlissPlayer::AudioEndReached, player.get(), [this] { ++endReached; });
        QObject::connect(player.get(), &GlissPlayer::Opened, player.get(), [this] { ++opened; });
        QObject::connect(player.get(), &GlissPlayer::Closed, player.get(), [this] { ++closed; });
        QObject::connect(player.get(), &GlissPlayer::PlayerError, player.get(),
                         [this](int32_t& code) { errors.push_back(code); });
        QObject::connect(player.get(), &GlissPlayer::PropertyChanged, player.get(),
                         [this](const QString& name) { changed.push_back(name); });
    }

    ~PlayerRig()
    {
        player.reset();
        audio::ResetDeviceTable();
    }

    static QString PlayedPath() { return testsupport::TestPath(QStringLiteral("played.wav")); }

    // Plays from the start until AudioEndReached, advancing the manual clock 20 ms at a time, at
    // most `limitMs`; true when the end was reached.
    bool PlayToEnd(int64_t limitMs = 60000)
    {
        audio::DeliverEngineNotices();
        if (player->PlayAudio() != 0)
            return false;
        for (int64_t ms = 0; ms < limitMs && endReached == 0; ms += 20)
            audio::AdvanceManualClock(20);
        return endReached > 0;
    }

    // Closes the audio (the file device writes its file) and reads what was played.
    Pcm16 Played()
    {
        player->CloseAudio();
        return ReadPcm16(PlayedPath());
    }

    std::unique_ptr<GlissPlayer> player;
    int endReached = 0;
    int opened = 0;
    int closed = 0;
    std::vector<int32_t> errors;
    QStringList changed;
};

} // namespace playertest
