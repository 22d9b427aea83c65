// A capture device that goes away while a cart is being recorded: a sound server of the test's own
// (in a process of its own, since PortAudio lists the devices once) is stopped under the
// recording, then started again. The cart's WAV is read by soxi and its chunks walked by hand.

#include "tests/app/audio/CartPlayerRig.h"
#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include "app/playout/CartPlayerTable.h"

#include <QLabel>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;

namespace {

constexpr int32_t kCart = 60;

// Seconds of the WAV as soxi reads it; -1 when it cannot.
double SoxiSeconds(const QString& path)
{
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-D"), path});
    if (!soxi.waitForFinished(30000) || soxi.exitCode() != 0)
        return -1;
    return soxi.readAllStandardOutput().trimmed().toDouble();
}

// Whether the file is one whole RIFF form whose chunks, the data chunk last, end where the file
// does: no size in its header claims more or less than it holds.
bool WholeWave(const QByteArray& bytes, uint32_t* dataBytes)
{
    const auto le32 = [&bytes](qsizetype at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE" ||
        le32(4) != static_cast<uint32_t>(bytes.size() - 8))
        return false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = le32(at + 4);
        if (bytes.mid(at, 4) == "data")
            *dataBytes = size;
        at += 8 + size + (size & 1);
    }
    return at == bytes.size();
}

TEST(RecorderDeviceLoss, ALostDeviceEndsTheRecordingWithAWholeCartAndTheRecorderRecordsAgainOnceBack)
{
    if (!soundtest::PulseAudioInstalled()) {
        GTEST_SKIP() << "no pulseaudio (scripts/setup.sh installs it)";
    }
    const soundtest::SoundLibraryLinesBounded bounded;
    const QString folder = testsupport::TestPath("pulse");
    ASSERT_TRUE(soundtest::OwnServer("--start-in", folder));

    cartplayertest::PlayerRig rig{1};
    rig.AddShortCart(kCart, 3.0f);
    rig.Open();
    soundtest::UseRealDevices();
    QLabel statusLine;
    AudioHost host;
    host.PlayerStatusLine = &statusLine;
    SetAudioHost(host);
    GlissRecorder recorder;
    recorder.InitProperties();
    recorder.SetReportErrors(false);
    ConnectRecorderEvents(&recorder);
    RecorderState().Recorder = &recorder;
    rig.Answers().AnswerBoxesContaining(QStringLiteral("Do you want to save the audio"), ui::vbYes);

    const QString signal = testsupport::TestPath("signal.wav");
    ASSERT_TRUE(soundtest::RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", signal, "synth", "6", "sine",
                                           "150-3000", "sine", "400-5000", "vol", "0.45"}));
    const soundtest::Samples fed = soundtest::Decode(signal);
    ASSERT_FALSE(fed.empty());
    auto feed = std::make_unique<soundtest::Feed>(signal);
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    // The server's capture takes a moment to start.
    ASSERT_TRUE(soundtest::WaitFor([] { return RecorderState().SecondsRecorded >= 1.0f; }, 10000));
    ASSERT_EQ(RecorderState().RecorderStatus, rsRecording);

    ASSERT_TRUE(soundtest::OwnServer("--stop-in", folder));
    feed.reset();
    // The recording ends by itself: the user is told why, asked whether to keep what was recorded,
    // and the recorder is closed (the strip hides on its Closed) and free for the next recording.
    EXPECT_TRUE(soundtest::WaitFor([] { return RecorderState().RecorderStatus == rsClosed; }, 5000))
        << "the recording stays open on a dead device: status " << RecorderState().RecorderStatus;
    EXPECT_EQ(recorder.Status(), ersClosed);
    EXPECT_EQ(RecorderState().RecordingCart, 0);
    EXPECT_TRUE(statusLine.text().startsWith("The recorder stopped recording cart 60: the sound device failed ("))
        << statusLine.text().toStdString();
    EXPECT_EQ(rig.Answers().BoxTexts(), QStringList({"Do you want to save the audio you have recorded into Cart 60?"}));
    // What was recorded up to the loss is the cart's audio, a whole WAV.
    const QString audio = rig.AudioFile(kCart);
    const QByteArray bytes = audiotest::FileBytes(audio);
    uint32_t dataBytes = 0;
    EXPECT_TRUE(WholeWave(bytes, &dataBytes)) << bytes.size() << " bytes";
    const double seconds = SoxiSeconds(audio);
    EXPECT_NEAR(seconds, dataBytes / 176400.0, 0.001);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 6.0);
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    EXPECT_EQ(stored.Description[0].trimmed(), "New Audio Recorded");
    EXPECT_NEAR(stored.AudioLength, seconds, 0.01);
    std::printf("device lost: %.3f s kept, status line \"%s\"\n", seconds, qUtf8Printable(statusLine.text()));

    // With the device still away a start is refused and the cart stays as it is.
    EXPECT_FALSE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    EXPECT_EQ(RecorderState().RecorderStatus, rsClosed);
    EXPECT_EQ(recorder.Status(), ersClosed);
    EXPECT_EQ(statusLine.text(), "Cart 60 cannot be recorded: the sound device cannot be opened");
    CartRecord after;
    ASSERT_EQ(ReadCartRecord(after, kCart), 0);
    EXPECT_EQ(after.Description[0], stored.Description[0]);
    EXPECT_NEAR(SoxiSeconds(audio), seconds, 0.0001);

    // Back again: the next recording records.
    ASSERT_TRUE(soundtest::OwnServer("--start-in", folder));
    soundtest::Samples recorded;
    soundtest::UnlessStarved(
        "recorded again",
        [&] {
            soundtest::Feed again(signal);
            soundtest::WaitFor([] { return false; }, 300);
            EXPECT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
            EXPECT_TRUE(soundtest::WaitFor([] { return RecorderState().SecondsRecorded >= 1.5f; }, 10000));
            EXPECT_TRUE(StopRecording(1));
            recorded = soundtest::Decode(audio);
        },
        [&] {
            const soundtest::Match match = soundtest::Align(recorded, fed);
            std::printf("recorded again: length %.2f ms, correlation %.4f\n", match.LengthMs(), match.correlation);
            EXPECT_GE(match.LengthMs(), 1400);
            EXPECT_GE(match.correlation, 0.98);
        });
    RecorderState().Recorder = nullptr;
    EXPECT_TRUE(soundtest::OwnServer("--stop-in", folder));
}

} // namespace
