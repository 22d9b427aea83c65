// A device that goes away under a playing cart: a sound server of the test's own (in a process of
// its own, since PortAudio lists the devices once) is stopped while the cart plays, then started
// again.

#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include "controls/player/GlissPlayer.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(DeviceLoss, AStoppedServerStopsThePlayerAndTheDeviceServesAgainOnceBack)
{
    if (!soundtest::PulseAudioInstalled()) {
        GTEST_SKIP() << "no pulseaudio (scripts/setup.sh installs it)";
    }
    const soundtest::SoundLibraryLinesBounded bounded;
    const QString folder = testsupport::TestPath("pulse");
    ASSERT_TRUE(soundtest::OwnServer("--start-in", folder));
    soundtest::UseRealDevices();

    const QString path = soundtest::MakeCart("long", 44100, 2, 3.0, "pcm");
    ASSERT_FALSE(path.isEmpty());
    testsupport::ScriptedAnswerer answerer;
    GlissPlayer player;
    player.InitProperties();
    QList<int32_t> errors;
    QObject::connect(&player, &GlissPlayer::PlayerError, [&errors](int32_t& code) { errors.append(code); });
    ASSERT_EQ(player.OpenAudio(path), 0);
    ASSERT_EQ(player.PlayAudio(), 0);
    soundtest::WaitFor([] { return false; }, 600);
    ASSERT_EQ(player.Status(), epsPlaying);

    ASSERT_TRUE(soundtest::OwnServer("--stop-in", folder));
    EXPECT_TRUE(soundtest::WaitFor([&] { return !errors.isEmpty() && player.Status() != epsPlaying; }, 5000))
        << "the player goes on as if playing: status " << player.Status() << ", errors " << errors.size();
    std::printf("device lost: status %d, errors %s\n", static_cast<int>(player.Status()), qUtf8Printable([&] {
                    QStringList codes;
                    for (const int32_t code : errors) {
                        codes << QString::number(code);
                    }
                    return codes.join(',');
                }()));

    // Back again: the next Play is heard.
    ASSERT_TRUE(soundtest::OwnServer("--start-in", folder));
    const soundtest::Samples source = soundtest::Decode(path);
    bool ended = false;
    QObject::connect(&player, &GlissPlayer::AudioEndReached, [&ended] { ended = true; });
    soundtest::Samples recorded;
    soundtest::UnlessStarved(
        "played again",
        [&] {
            soundtest::MonitorRecording recording;
            EXPECT_TRUE(recording.Started());
            ended = false;
            errors.clear();
            EXPECT_TRUE(player.SeekTime(2.0f));
            EXPECT_EQ(player.PlayAudio(), 0);
            soundtest::WaitFor([&] { return ended; }, 5000);
            soundtest::WaitFor([] { return false; }, 300);
            recorded = recording.Stop();
        },
        [&] {
            const soundtest::Match match = soundtest::Align(recorded, source);
            std::printf("played again: offset %.2f ms, length %.2f ms, correlation %.4f\n", match.OffsetMs(),
                        match.LengthMs(), match.correlation);
            EXPECT_TRUE(ended) << "the cart did not play to its end";
            EXPECT_TRUE(errors.isEmpty());
            // The device opens at this Play rather than with the cart: the server may take the
            // first milliseconds of a new stream.
            EXPECT_NEAR(match.OffsetMs(), 2000, 20.0);
            EXPECT_NEAR(match.LengthMs(), 1000, 20.0);
            EXPECT_GE(match.correlation, 0.98);
        });
    player.CloseAudio();
    EXPECT_TRUE(soundtest::OwnServer("--stop-in", folder));
}

} // namespace
