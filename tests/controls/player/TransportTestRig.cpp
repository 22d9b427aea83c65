/*
 * Builds WAV files with known samples, plays them through a GlissPlayer on the file device and
 * turns the output back into frame numbers. A test opens a file through the Rig, starts the player
 * itself, advances the manual clock and then looks at the recorded signals. PlayedFile closes the
 * audio and names the output, which goes through ReadStereoFrames and IndexRuns to show which
 * parts of the source were played, and in what order.
 */
#include "tests/controls/player/TransportTestRig.h"

#include "tests/support/TestEnvironment.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace transporttest {

namespace {

void PutLE16(QByteArray& out, uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void PutLE32(QByteArray& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

// A canonical 44-byte header of 16-bit stereo PCM followed by the samples.
QString WriteStereoWave(const QString& name, int32_t rate, const QByteArray& samples)
{
    QByteArray bytes;
    bytes.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 100 frames it is 36 + 400 = 436, in a file of 444 bytes.
    PutLE32(bytes, static_cast<uint32_t>(36 + samples.size()));
    bytes.append("WAVEfmt ");
    PutLE32(bytes, 16);
    PutLE16(bytes, 1);
    PutLE16(bytes, 2);
    PutLE32(bytes, static_cast<uint32_t>(rate));
    PutLE32(bytes, static_cast<uint32_t>(rate * 4));
    PutLE16(bytes, 4);
    PutLE16(bytes, 16);
    bytes.append("data");
    PutLE32(bytes, static_cast<uint32_t>(samples.size()));
    bytes.append(samples);
    QString path = testsupport::TestPath(name);
    QFile file(path);
    // A short write counts as a failure too. The failure is only recorded, and the path is
    // returned all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    return path;
}

} // namespace

QString WriteIndexedWave(const QString& name, int32_t frames, int32_t rate)
{
    QByteArray samples;
    samples.reserve(frames * 4);
    for (int32_t i = 0; i < frames; ++i) {
        // The remainder keeps the left sample from going negative, and the right one counts the
        // blocks of 32768 from 1. Frame 40000 becomes (7232, 2), which FrameIndex turns back into
        // (2 - 1) * 32768 + 7232.
        PutLE16(samples, static_cast<uint16_t>(i % 32768));
        PutLE16(samples, static_cast<uint16_t>(1 + i / 32768));
    }
    return WriteStereoWave(name, rate, samples);
}

QString WriteLevelWave(const QString& name, int32_t frames, int16_t level, int32_t rate)
{
    QByteArray samples;
    samples.reserve(frames * 4);
    for (int32_t i = 0; i < frames * 2; ++i) {
        PutLE16(samples, static_cast<uint16_t>(level));
    }
    return WriteStereoWave(name, rate, samples);
}

QVector<std::pair<int16_t, int16_t>> ReadStereoFrames(const QString& path)
{
    QVector<std::pair<int16_t, int16_t>> frames;
    QProcess sox;
    // The options fix the output as raw little-endian 16-bit stereo on standard output, the layout
    // the loop below takes apart.
    sox.start("sox", {path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "2", "-L", "-"});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0) {
        ADD_FAILURE() << "sox cannot read " << path.toStdString() << ": " << sox.readAllStandardError().toStdString();
        return frames;
    }
    const QByteArray raw = sox.readAllStandardOutput();
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.constData());
    // Bytes short of a whole frame at the end are dropped.
    for (qsizetype at = 0; at + 4 <= raw.size(); at += 4) {
        const auto left = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
        const auto right = static_cast<int16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        frames.append({left, right});
    }
    return frames;
}

QVector<std::pair<int32_t, int32_t>> IndexRuns(const QVector<std::pair<int16_t, int16_t>>& frames)
{
    QVector<std::pair<int32_t, int32_t>> runs;
    for (const auto& [left, right] : frames) {
        const int32_t index = FrameIndex(left, right);
        if (index < 0) {
            continue;
        }
        // Silence is skipped without ending a run, so 5, 6, silence, 7 gives {5, 7}. A jump or a
        // repeated frame starts a new one: 5, 6, 6 gives {5, 6}, {6, 6}.
        if (!runs.isEmpty() && runs.back().second + 1 == index) {
            runs.back().second = index;
        } else {
            runs.append({index, index});
        }
    }
    return runs;
}

Rig::Rig()
{
    audio::DeviceEntry device;
    device.Name = "File device";
    device.Kind = audio::DeviceKind::File;
    device.Folder = testsupport::TestFolder();
    audio::SetDeviceTable({device}, {});
    m_player = std::make_unique<GlissPlayer>();
    // Runs before the signals are connected, so nothing it raises gets into the record.
    m_player->InitProperties();
    GlissPlayer* p = m_player.get();
    const auto record = [this](const QString& name) { m_raised.append(name); };
    QObject::connect(p, &GlissPlayer::Playing, [record] { record("Playing"); });
    QObject::connect(p, &GlissPlayer::Paused, [record] { record("Paused"); });
    QObject::connect(p, &GlissPlayer::Cued, [record] { record("Cued"); });
    QObject::connect(p, &GlissPlayer::Opened, [record] { record("Opened"); });
    QObject::connect(p, &GlissPlayer::Closed, [record] { record("Closed"); });
    // Arguments become part of the recorded name, and Count and RaisedOf compare whole strings:
    // "AudioPositionChanged" alone finds nothing. The handlers leave arguments passed by reference
    // as they came.
    QObject::connect(p, &GlissPlayer::AudioPositionChanged, [record](bool& changing) {
        record(changing ? "AudioPositionChanged(True)" : "AudioPositionChanged(False)");
    });
    QObject::connect(p, &GlissPlayer::VolumeChangeStartNotify,
                     [record](int16_t& reference) { record(QString("VolumeChangeStartNotify(%1)").arg(reference)); });
    QObject::connect(p, &GlissPlayer::VolumeChangeNotify,
                     [record](int16_t& reference) { record(QString("VolumeChangeNotify(%1)").arg(reference)); });
    QObject::connect(p, &GlissPlayer::VolumeChangeEndNotify,
                     [record](int16_t& reference) { record(QString("VolumeChangeEndNotify(%1)").arg(reference)); });
    QObject::connect(p, &GlissPlayer::PlayerError,
                     [record](int32_t& code) { record(QString("PlayerError(%1)").arg(code)); });
    QObject::connect(p, &GlissPlayer::AudioVolumeChanged,
                     [record](int16_t level) { record(QString("AudioVolumeChanged(%1)").arg(level)); });
    QObject::connect(p, &GlissPlayer::IntroStartReached, [record] { record("IntroStartReached"); });
    QObject::connect(p, &GlissPlayer::IntroEndReached, [record] { record("IntroEndReached"); });
    QObject::connect(p, &GlissPlayer::ExtroReached, [record] { record("ExtroReached"); });
    QObject::connect(p, &GlissPlayer::AudioEndReached, [record] { record("AudioEndReached"); });
    QObject::connect(p, &GlissPlayer::SweeperStartReached, [record] { record("SweeperStartReached"); });
    QObject::connect(p, &GlissPlayer::LoopRestart, [record] { record("LoopRestart"); });
    QObject::connect(p, &GlissPlayer::LoopCompleted, [record] { record("LoopCompleted"); });
    QObject::connect(p, &GlissPlayer::HookStartReached, [record] { record("HookStartReached"); });
    QObject::connect(p, &GlissPlayer::HookEndReached, [record] { record("HookEndReached"); });
}

Rig::~Rig()
{
    // The player must go while m_raised still exists: m_raised is declared after m_player and
    // would be destroyed first, yet the connected handlers append to it.
    m_player.reset();
    audio::ResetDeviceTable();
    audio::filedevice::Reset();
}

int32_t Rig::Open(const QString& path)
{
    const int32_t result = m_player->OpenAudio(path);
    EXPECT_TRUE(m_answerer.BoxTexts().isEmpty()) << m_answerer.BoxTexts().join(" | ").toStdString();
    // Waiting notices are delivered before the clear, so that signals they raise count as part of
    // opening and do not turn up in the test's record.
    audio::DeliverEngineNotices();
    m_raised.clear();
    return result;
}

void Rig::Advance(int32_t ms)
{
    audio::AdvanceManualClock(ms);
}

bool Rig::PlayToEnd(int32_t limitMs)
{
    for (int32_t passed = 0; passed < limitMs; passed += 50) {
        // Looks at the whole record, so an AudioEndReached left from an earlier pass returns true
        // at once; Clear before playing again. Steps are whole: a limit of 120 advances the clock
        // by up to 150 ms.
        if (m_raised.contains("AudioEndReached")) {
            return true;
        }
        Advance(50);
    }
    return m_raised.contains("AudioEndReached");
}

QString Rig::PlayedFile()
{
    // The file device writes its sizes when the stream closes.
    m_player->CloseAudio();
    const QStringList written = audio::filedevice::WrittenFiles();
    if (written.isEmpty()) {
        ADD_FAILURE() << "the file device wrote nothing";
        return QString();
    }
    // If the device wrote several files, the last in its list is taken.
    return written.back();
}

// Keeps repeated signals, so the result shows how often as well as in what order.
QStringList Rig::RaisedOf(const QStringList& names) const
{
    QStringList of;
    for (const QString& raised : m_raised) {
        if (names.contains(raised)) {
            of.append(raised);
        }
    }
    return of;
}

} // namespace transporttest
