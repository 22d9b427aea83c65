// The recorder on a real device: a known signal (a sweep after a second of silence) played into the
// private sound server's feed sink, whose monitor is the default input, recorded into a cart in
// real time through PortAudio.

#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include "controls/player/GlissRecorder.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using soundtest::kRate;

constexpr double kSilence = 1.0;
constexpr double kSweep = 1.5;

struct RecordCase {
    const char* name;
    int rate;
    int16_t trigger; // percent of full scale; 0 records from the start
    bool busy;       // the test's thread blocked around the sweep's start
};

// Records the signal, fed to the server's source, into the cart; the seconds the recorder counted.
float Record(const QString& signal, const QString& cart, const RecordCase& c)
{
    testsupport::ScriptedAnswerer answerer;
    GlissRecorder recorder;
    recorder.InitProperties();
    EXPECT_EQ(recorder.RecordAudio(cart, c.rate, 2, 1, c.trigger, 0), 0);
    soundtest::WaitFor([] { return false; }, 200);
    soundtest::Feed feed(signal);
    if (c.busy) {
        // The program's thread is busy while the sweep starts: the device goes on capturing, and
        // what it captured after the buffer that passed the trigger reaches the cart all the same.
        soundtest::WaitFor([] { return false; }, static_cast<int>(kSilence * 1000) - 150);
        QThread::msleep(400);
    }
    EXPECT_TRUE(feed.Finished(30000)) << "pacat did not play the signal";
    soundtest::WaitFor([] { return false; }, 300);
    const float seconds = recorder.TotalSecondsRecorded();
    bool save = true;
    EXPECT_EQ(recorder.CloseRecording(save), 0);
    EXPECT_TRUE(save);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('\n').toStdString();
    return seconds;
}

class RecorderOnDevice : public soundtest::OnDevice, public ::testing::WithParamInterface<RecordCase> {};

// The signal's sweep is found in the cart where it lies in the signal, whole and alike; with a
// trigger level the cart starts where the sweep does.
TEST_P(RecorderOnDevice, RecordsTheFedSignalIntoACart)
{
    const RecordCase& c = GetParam();
    const QString signal = testsupport::TestPath("signal.wav");
    ASSERT_TRUE(soundtest::RunTool("sox", {"-n", "-r", QString::number(kRate), "-c", "2", "-b", "16", signal, "synth",
                                           QString::number(kSweep), "sine", "150-3000", "sine", "400-5000", "vol",
                                           "0.45", "pad", QString::number(kSilence), "0.3"}));
    const soundtest::Samples fed = soundtest::Decode(signal);
    const QString cart = testsupport::TestPath("cart.wav");
    float recorded = 0;
    soundtest::Samples audio;
    soundtest::UnlessStarved(
        c.name,
        [&] {
            QFile::remove(cart);
            recorded = Record(signal, cart, c);
            audio = soundtest::Decode(cart);
        },
        [&] {
            const soundtest::Match match = soundtest::Align(audio, fed);
            const double cartSeconds = static_cast<double>(audio.size()) / soundtest::kChannels / kRate;
            std::printf("%s: cart %.3f s (recorder %.3f s), sweep at %.2f ms, offset %.2f ms, length %.2f ms, "
                        "correlation %.4f\n",
                        c.name, cartSeconds, recorded, match.firstFrame * 1000.0 / kRate, match.OffsetMs(),
                        match.LengthMs(), match.correlation);
            ASSERT_GE(match.firstFrame, 0) << "the cart holds silence";
            EXPECT_NEAR(match.OffsetMs(), kSilence * 1000, 1.0) << "where the cart's audio lies in the signal";
            EXPECT_NEAR(match.LengthMs(), kSweep * 1000, 20.0) << "the length of the cart's audio";
            EXPECT_GE(match.correlation, 0.98) << "the cart's likeness to the signal";
            if (c.trigger > 0) {
                EXPECT_LE(match.firstFrame * 1000.0 / kRate, 20.0) << "the trigger started the cart late or early";
            }
            // The cart holds at least what the recorder counted (its position clock's last look,
            // a step of 50 ms, came before the close, which hands over what the device captured
            // since; a trigger noticed late counts from the moment it was noticed).
            EXPECT_GE(cartSeconds, recorded - 0.075);
        });
}

INSTANTIATE_TEST_SUITE_P(Signals, RecorderOnDevice,
                         ::testing::Values(RecordCase{"whole44", 44100, 0, false},
                                           RecordCase{"whole22", 22050, 0, false},
                                           RecordCase{"trigger44", 44100, 10, false},
                                           RecordCase{"triggerBusy", 44100, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
