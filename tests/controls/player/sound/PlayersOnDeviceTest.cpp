// The players on a real device: short carts played in real time through PortAudio to the private
// sound server's sink, recorded from its monitor and aligned with the carts' own decoded audio.

#include "tests/controls/player/sound/SoundTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include "controls/player/GlissPlayer.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/WaveChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>

namespace {

using soundtest::kRate;

// The checks every recording of a cart passes: where it starts in the cart, how long it is and
// how alike it is. The cart's audio starts at the position the player reports after the start
// marker's seek (the time of the marker's block), or where the cart's decoded audio first leaves
// silence after it (an MPEG encoder's delay at the start of the file).
void ExpectCart(const soundtest::Match& match, const soundtest::Samples& source, double startSeconds, double endSeconds)
{
    ASSERT_GE(match.firstFrame, 0) << "the sink's recording is silence";
    const double start = soundtest::FirstSound(source, std::lround(startSeconds * kRate)) * 1000.0 / kRate;
    EXPECT_NEAR(match.OffsetMs(), start, 1.0) << "where the recording starts in the cart";
    EXPECT_NEAR(match.LengthMs(), endSeconds * 1000 - start, 20.0) << "the recording's length";
    EXPECT_GE(match.correlation, 0.98) << "the recording's likeness to the cart";
}

struct PlayedCart {
    QString path;
    double start;
    double end;
};

// A player on the default output device with a cart open between its markers.
std::unique_ptr<GlissPlayer> OpenPlayer(const PlayedCart& cart, bool& ended)
{
    auto player = std::make_unique<GlissPlayer>();
    player->InitProperties();
    QObject::connect(player.get(), &GlissPlayer::AudioEndReached, [&ended] { ended = true; });
    EXPECT_EQ(player->OpenAudio(cart.path), 0);
    player->SetAudioStart(static_cast<float>(cart.start));
    player->SetAudioEnd(static_cast<float>(cart.end));
    return player;
}

// Plays the carts at once (each on its own player) and gives the sink's recording; the position
// each player reports before it plays goes to `positions` when given.
soundtest::Samples PlayTogether(const std::vector<PlayedCart>& carts, std::vector<double>* positions = nullptr)
{
    testsupport::ScriptedAnswerer answerer;
    std::vector<std::unique_ptr<GlissPlayer>> players;
    std::deque<bool> ended(carts.size(), false);
    for (size_t i = 0; i < carts.size(); ++i) {
        players.push_back(OpenPlayer(carts[i], ended[i]));
        if (positions != nullptr) {
            positions->push_back(players.back()->TotalSecondsPlayed());
        }
    }
    soundtest::MonitorRecording recording;
    EXPECT_TRUE(recording.Started());
    for (auto& player : players) {
        EXPECT_EQ(player->PlayAudio(), 0);
    }
    // A starved attempt may not reach the end: the checks of the recording tell.
    soundtest::WaitFor([&] { return std::all_of(ended.begin(), ended.end(), [](bool e) { return e; }); }, 10000);
    soundtest::WaitFor([] { return false; }, 300);
    for (auto& player : players) {
        player->CloseAudio();
    }
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join('\n').toStdString();
    return recording.Stop();
}

using PlayersOnDevice = soundtest::OnDevice;

struct CartCase {
    const char* name;
    int rate;
    int channels;
    const char* kind;
    double seconds;
    double start;
    double end;
    // The start marker lies on a block that starts at it (PCM, the start of the file, a Layer II
    // frame of 48 kHz or the first frames at 44.1 kHz): the position is the marker within 1 ms.
    bool onBlock = true;
};

// The start of Layer II frame `n` at `rate`.
constexpr double FrameStart(int n, int rate)
{
    return n * 1152.0 / rate;
}

class PlayersOnDeviceCarts : public PlayersOnDevice, public ::testing::WithParamInterface<CartCase> {};

// The cart between its markers, resampled to the device's rate, whole and in place.
TEST_P(PlayersOnDeviceCarts, PlayTheCartBetweenItsMarkers)
{
    const CartCase& c = GetParam();
    const QString path = soundtest::MakeCart(c.name, c.rate, c.channels, c.seconds, c.kind);
    ASSERT_FALSE(path.isEmpty());
    const soundtest::Samples source = soundtest::Decode(path);
    soundtest::Samples recorded;
    std::vector<double> positions;
    soundtest::UnlessStarved(
        c.name,
        [&] {
            positions.clear();
            recorded = PlayTogether({{path, c.start, c.end}}, &positions);
        },
        [&] {
            ASSERT_EQ(positions.size(), 1u);
            const soundtest::Match match = soundtest::Align(recorded, source);
            std::printf("%s: position %.2f ms, offset %.2f ms, length %.2f ms, correlation %.4f\n", c.name,
                        positions[0] * 1000, match.OffsetMs(), match.LengthMs(), match.correlation);
            if (c.onBlock) {
                EXPECT_NEAR(positions[0], c.start, 0.001) << "the position after the start marker's seek";
            }
            ExpectCart(match, source, positions[0], c.end);
        });
}

INSTANTIATE_TEST_SUITE_P(Carts, PlayersOnDeviceCarts,
                         ::testing::Values(CartCase{"pcm22mono", 22050, 1, "pcm", 1.5, 0.25, 1.25},
                                           CartCase{"pcm22stereo", 22050, 2, "pcm", 1.5, 0.3, 1.4},
                                           CartCase{"pcm44mono", 44100, 1, "pcm", 1.5, 0.2, 1.3},
                                           CartCase{"pcm44stereo", 44100, 2, "pcm", 2.0, 0.5, 1.75},
                                           CartCase{"mp2stereo", 44100, 2, "mp2", 1.5, 0.0, 1.3},
                                           CartCase{"mp2mono22", 22050, 1, "mp2", 1.5, 0.0, 1.2},
                                           CartCase{"mp2stereoframe", 44100, 2, "mp2", 1.5, FrameStart(12, 44100), 1.3},
                                           CartCase{"mp2stereoinside", 44100, 2, "mp2", 1.5, 0.4, 1.3, false},
                                           CartCase{"mp2mono22inside", 22050, 1, "mp2", 1.5, 0.37, 1.2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The recording holds the carts' sum, each cart where the recording has it.
void ExpectSum(const soundtest::Samples& recorded, const std::vector<PlayedCart>& carts)
{
    soundtest::Samples sum(recorded.size(), 0);
    int64_t begin = INT64_MAX;
    int64_t end = 0;
    for (const PlayedCart& cart : carts) {
        const soundtest::Samples audio = soundtest::Decode(cart.path);
        const auto frames = static_cast<int64_t>(std::lround((cart.end - cart.start) * kRate));
        const soundtest::Samples part = soundtest::Window(audio, std::lround(cart.start * kRate), frames);
        const int64_t at = soundtest::Locate(recorded, part);
        // Where the recording's part of this cart lies in the cart.
        const soundtest::Match own = soundtest::AlignAt(recorded, at, frames, audio);
        std::printf("one of two: at %.2f ms of the recording, offset %.2f ms\n", at * 1000.0 / kRate, own.OffsetMs());
        EXPECT_NEAR(own.OffsetMs(), cart.start * 1000, 1.0) << "where the recording starts in the cart";
        for (size_t i = 0; i < part.size() && static_cast<size_t>(at) * soundtest::kChannels + i < sum.size(); ++i) {
            // The sink mixes the two as 16-bit samples: their sum, held to the samples' range.
            int16_t& mixed = sum[static_cast<size_t>(at) * soundtest::kChannels + i];
            mixed = static_cast<int16_t>(std::clamp(mixed + part[i], -32768, 32767));
        }
        begin = std::min(begin, at);
        end = std::max(end, at + frames);
    }
    const soundtest::Match whole = soundtest::Align(recorded, sum);
    const double correlation = soundtest::Correlation(recorded, begin, sum, begin, end - begin);
    std::printf("sum: from %.2f ms, length %.2f ms, correlation %.4f\n", whole.firstFrame * 1000.0 / kRate,
                whole.LengthMs(), correlation);
    EXPECT_NEAR(whole.LengthMs(), (end - begin) * 1000.0 / kRate, 20.0) << "the recording's length";
    EXPECT_GE(correlation, 0.98) << "the recording's likeness to the sum";
}

// Two players at once are heard as the sum of both carts, each from its own start marker. Each
// player has a device stream of its own, and the two start at their streams' next periods: the
// sum is made with each cart where the recording has it, and the two starts are printed.
TEST_F(PlayersOnDevice, TwoPlayersAtOnceSoundAsTheSumOfBoth)
{
    const PlayedCart first{soundtest::MakeCart("first", 44100, 2, 1.5, "pcm", 1.0), 0.2, 1.2};
    const PlayedCart second{soundtest::MakeCart("second", 22050, 2, 1.5, "pcm", 1.6), 0.4, 1.3};
    ASSERT_FALSE(first.path.isEmpty());
    ASSERT_FALSE(second.path.isEmpty());
    soundtest::Samples recorded;
    soundtest::UnlessStarved(
        "two players",
        [&] {
            recorded = PlayTogether({first, second});
        },
        [&] {
            ExpectSum(recorded, {first, second});
        });
}

// A block-coded cart (ffmpeg's IMA ADPCM, whose header gives a byte rate of 16000 where its blocks
// run at 22125 bytes a second) is measured at the length of its audio, and a player given that
// length as its end marker plays it to its last sample.
TEST_F(PlayersOnDevice, ABlockCodedCartPlaysWholeToItsMeasuredLength)
{
    const double seconds = 1.5;
    const QString path = soundtest::MakeCart("ima", 44100, 1, seconds, "ima");
    ASSERT_FALSE(path.isEmpty());
    const float length = MultimediaAPI::GetWaveFileDuration(path);
    EXPECT_NEAR(length, seconds, 0.05) << "the measured length";
    const soundtest::Samples source = soundtest::Decode(path);
    soundtest::Samples recorded;
    soundtest::UnlessStarved(
        "ima",
        [&] {
            recorded = PlayTogether({{path, 0.0, length}});
        },
        [&] {
            const soundtest::Match match = soundtest::Align(recorded, source);
            std::printf("ima: offset %.2f ms, length %.2f ms, correlation %.4f\n", match.OffsetMs(), match.LengthMs(),
                        match.correlation);
            ExpectCart(match, source, 0.0, seconds);
        });
}

} // namespace
