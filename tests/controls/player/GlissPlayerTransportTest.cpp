// The player's transport, positions, markers and loop, on the manual clock: seeks land where
// they should (and round the way they should), markers raise their events once per pass in
// their order, loops play their region the allowed number of times (checked on what the file
// device played), and a host that closes or opens a file inside a handler stops the procedure
// that raised it.

#include "tests/controls/player/TransportTestRig.h"
#include "tests/support/TestEnvironment.h"

#include "controls/player/GlissPlayer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace transporttest;

namespace {

// The expected block numbers below are times multiplied by this rate: 0.25 s is block 11025, 0.5 s
// is 22050 and 1.5 s is 66150. They have to be worked out again if the rate changes.
constexpr int32_t kRate = 44100;
// Two seconds of 16-bit stereo: 88200 blocks, TotalAudioLength exactly 2.
constexpr int32_t kTwoSeconds = 2 * kRate;

// The file time of a block as the player reports positions.
float BlockTime(const GlissPlayer& player, int32_t block)
{
    // Computed in double and rounded to float once, at the end. Several tests compare the result
    // with the player's position by EXPECT_EQ, without tolerance, so another order of these
    // operations could miss by the last bit. For block 44100 of 88200 in a two-second file it
    // gives 0.5 * 2 = 1.
    return static_cast<float>(player.TotalAudioLength() * (static_cast<double>(block) / player.TotalBlocks()));
}

// A time that works out to exactly `blocks` (a fraction of blocks) in the player's arithmetic:
// the nearest Single whose share of the file times the block count is `blocks` itself, where
// there is one (half blocks of a file of 8192 blocks are such shares).
float TimeOfBlocks(const GlissPlayer& player, double blocks)
{
    // With 8192 blocks, a power of two, a share such as 2.5 / 8192 has an exact binary value,
    // which is what makes an exact match possible below.
    const double wanted = blocks / player.TotalBlocks();
    float time = static_cast<float>(wanted * player.TotalAudioLength());
    for (int step = 0; step < 64; ++step) {
        // Backs off 64 floats from the first guess. The search after it then walks 128 candidates
        // upwards, from 64 below the guess to 63 above it, so a rounding error on either side is
        // covered.
        time = std::nextafter(time, 0.0f);
    }
    for (int step = 0; step < 128; ++step) {
        const float share = time / player.TotalAudioLength();
        // The share is rounded to float first and compared as a double, so a match means that the
        // block count comes out exactly. For 2.4 blocks no float can match: the loop runs to its
        // end and the nearest time is returned, which is good enough because 2.4 is not near a
        // rounding border.
        if (static_cast<double>(share) == wanted) {
            return time;
        }
        time = std::nextafter(time, 1e9f);
    }
    // Not a share a Single can give exactly: the nearest time.
    return static_cast<float>(wanted * player.TotalAudioLength());
}

} // namespace

// ---- Without a file ------------------------------------------------------------------------

TEST(PlayerTransport, WithoutAFileNothingMovesAndEverythingReadsZero)
{
    // No file is opened in this test, so each call meets a player with nothing loaded. The
    // transport calls answer -1, the seeks false, and the setters are ignored without an error.
    Rig rig;
    GlissPlayer& player = rig.Player();
    EXPECT_EQ(player.PlayAudio(), -1);
    EXPECT_EQ(player.PauseAudio(), -1);
    EXPECT_EQ(player.CueAudio(), -1);
    EXPECT_FALSE(player.SeekPercentage(50));
    EXPECT_FALSE(player.SeekTime(1, true));
    // Given in a valid order, 1 before 2, so the zeros read below come from the missing file and
    // not from a rule about the bounds.
    player.SetLoopStart(1);
    player.SetLoopEnd(2);
    player.SetUseLoop(true);
    EXPECT_EQ(player.LoopStart(), 0);
    EXPECT_EQ(player.LoopEnd(), 0);
    EXPECT_FALSE(player.UseLoop());
    EXPECT_FALSE(player.InLoop());
    player.ExitLoop();
    player.SetAudioEnd(5);
    player.SetAudioStart(1);
    EXPECT_EQ(player.AudioEnd(), 0);
    EXPECT_EQ(player.AudioStart(), 0);
    // The percentages are shares of a length that is zero here. They must read 0 and not the NaN
    // that dividing zero by zero gives.
    EXPECT_EQ(player.PercentagePlayed(), 0);
    EXPECT_EQ(player.TotalPercentagePlayed(), 0);
    EXPECT_EQ(player.AudioPart(), eapEMPTY);
    rig.Advance(200);
    // No end of audio is announced for a player that has none.
    EXPECT_TRUE(rig.Raised().isEmpty()) << rig.Raised().join(", ").toStdString();
}

// The part between AudioStart and AudioEnd can shrink to nothing while a file is open. The player
// then has to behave much as it does without a file: seeks fail, the loop points read zero and the
// loop cannot be turned on.
TEST(PlayerTransport, AnEmptyAudioPartReadsZeroAndRefusesSeeks)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("empty.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetLoopStart(1.0f);
    player.SetLoopEnd(1.5f);
    // Puts the position inside the loop and beyond the coming end, so that shrinking the part has
    // to deal with both a loop and a position that no longer fit.
    ASSERT_TRUE(player.SeekTime(1.25f, true));
    // End and start meet at 1.0 s, which leaves a length of exactly 0 in a file that still has two
    // seconds.
    player.SetAudioEnd(1.0f);
    player.SetAudioStart(1.0f);
    ASSERT_EQ(player.AudioLength(), 0);
    EXPECT_FALSE(player.SeekTime(0));
    EXPECT_FALSE(player.SeekPercentage(50, true));
    EXPECT_EQ(player.PercentagePlayed(), 0);
    // The points were set to 1.0 and 1.5 above; they do not survive the part becoming empty.
    EXPECT_EQ(player.LoopStart(), 0);
    EXPECT_EQ(player.LoopEnd(), 0);
    player.SetUseLoop(true);
    EXPECT_FALSE(player.UseLoop());
    rig.Advance(100);
    // The share of an empty part is checked again after the clock has run, since a step works out
    // the position anew.
    EXPECT_FALSE(std::isnan(player.PercentagePlayed()));
}

// ---- Seeks ---------------------------------------------------------------------------------

struct SeekCase {
    // Used as the test's name by the generator at the end of the table, so it must be unique and
    // consist of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    bool percentage; // SeekPercentage, else SeekTime
    float value;
    // When set, the value is measured over the whole file; otherwise it is measured from
    // AudioStart over the audio part.
    bool totalFile;
    // Given as time in the file in both kinds of case, so that one set of checks serves them all.
    float expected; // TotalSecondsPlayed after the seek
};

// Has no state of its own: the fixture exists to carry the parameter, and each case opens its own
// file.
class PlayerSeeks : public ::testing::TestWithParam<SeekCase> {};

// The audio part runs from 0.5 s to 1.5 s of a two-second file.
TEST_P(PlayerSeeks, LandInsideTheAudioPart)
{
    const SeekCase c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("seek.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetAudioEnd(1.5f);
    player.SetAudioStart(0.5f);
    const bool done =
        c.percentage ? player.SeekPercentage(c.value, c.totalFile) : player.SeekTime(c.value, c.totalFile);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), c.expected);
    EXPECT_FLOAT_EQ(player.SecondsPlayed(), c.expected - 0.5f);
    // The part is exactly one second long, so the seconds played in it times 100 are already the
    // percentage. The file lasts two seconds, hence the division by 2 in the next check. For an
    // expected 1.0 s that makes 0.5 s and 50 percent of the part, and 50 percent of the file.
    EXPECT_FLOAT_EQ(player.PercentagePlayed(), (c.expected - 0.5f) * 100);
    EXPECT_FLOAT_EQ(player.TotalPercentagePlayed(), c.expected / 2 * 100);
}

// NaN compares false with everything, so a plain check against a lower and an upper bound would
// let it through. The seek, marker and loop tests pass it in to see that it ends up at the lowest
// allowed place.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values outside the part go to its nearer end, and that is still a successful seek. Ten percent
// of the file is 0.2 s, before the part, and gives 0.5; ninety percent is 1.8 s and gives 1.5. A
// time of 0.25 counts from the part's start and gives 0.75, while 1.25 measured in the file stays
// 1.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSeeks,
    ::testing::Values(SeekCase{"PercentAbove100", true, 150, false, 1.5f},
                      SeekCase{"PercentBelow0", true, -5, false, 0.5f}, SeekCase{"HalfThePart", true, 50, false, 1.0f},
                      SeekCase{"HalfTheFile", true, 50, true, 1.0f},
                      SeekCase{"TenthOfTheFileIsBeforeThePart", true, 10, true, 0.5f},
                      SeekCase{"NinetyPercentOfTheFileIsAfterThePart", true, 90, true, 1.5f},
                      SeekCase{"PercentNaN", true, kNaN, false, 0.5f}, SeekCase{"TimeZero", false, 0, false, 0.5f},
                      SeekCase{"TimeZeroInTheFile", false, 0, true, 0.5f},
                      SeekCase{"TimeIntoThePart", false, 0.25f, false, 0.75f},
                      SeekCase{"TimeIntoTheFile", false, 1.25f, true, 1.25f},
                      SeekCase{"TimePastTheEnd", false, 5, false, 1.5f}, SeekCase{"TimeNaN", false, kNaN, true, 0.5f}),
    [](const ::testing::TestParamInfo<SeekCase>& info) { return std::string(info.param.name); });

struct RoundingCase {
    // The place to seek to, in blocks and with a fraction, which no caller can state directly:
    // TimeOfBlocks turns it into a time.
    double blocks;
    int32_t expected;
};

class PlayerSeekRounding : public ::testing::TestWithParam<RoundingCase> {};

// 8192 blocks, so that half blocks are exact shares of the file.
TEST_P(PlayerSeekRounding, HalvesGoToTheEvenBlock)
{
    const RoundingCase c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("round.wav", 8192)), 0);
    GlissPlayer& player = rig.Player();
    // The cases depend on this count being a power of two; with another one the halves would no
    // longer be exact and would test nothing about ties.
    ASSERT_EQ(player.TotalBlocks(), 8192);
    ASSERT_TRUE(player.SeekTime(TimeOfBlocks(player, c.blocks), true));
    // Compared exactly, since neighbouring blocks lie close together and a tolerance could hide a
    // result that is off by one.
    EXPECT_EQ(player.TotalSecondsPlayed(), BlockTime(player, c.expected));
}

// The halves tell the rounding rules apart: 2.5 goes down to 2 and 3.5 up to 4, where rounding
// halves up would turn 2.5 into 3 and cutting off the fraction would turn 3.5 into 3. The cases
// 2.4 and 2.6 show that other fractions go to the nearest block.
INSTANTIATE_TEST_SUITE_P(Blocks, PlayerSeekRounding,
                         ::testing::Values(RoundingCase{2.5, 2}, RoundingCase{3.5, 4}, RoundingCase{2.4, 2},
                                           RoundingCase{2.6, 3}, RoundingCase{100.5, 100}));

TEST(PlayerTransport, ASeekToTheEndOfTheDataFinishesTheAudio)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("end.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    ASSERT_EQ(player.PlayAudio(), 0);
    rig.Advance(200);
    ASSERT_EQ(player.Status(), epsPlaying);
    rig.Clear();
    // AudioEnd is the end of the data: block TotalBlocks.
    EXPECT_TRUE(player.SeekPercentage(100));
    // Counted before the clock moves on, so the end is announced within the seek call itself and
    // not at the next step.
    EXPECT_EQ(rig.Count("AudioEndReached"), 1);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 2.0f);
    EXPECT_NE(player.Status(), epsPlaying);
    // Further time must not announce the end a second time or move the position.
    rig.Advance(500);
    EXPECT_EQ(rig.Count("AudioEndReached"), 1);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 2.0f);
}

// A seek keeps the state it finds: a playing player goes on from the new place and a paused one
// stays paused there.
TEST(PlayerTransport, ASeekWhilePlayingPlaysOnFromTheNewPlaceAndOneWhilePausedStaysPaused)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("resume.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    ASSERT_EQ(player.PlayAudio(), 0);
    rig.Advance(200);
    EXPECT_TRUE(player.SeekTime(1.0f, true));
    EXPECT_EQ(player.Status(), epsPlaying);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 1.0f);
    rig.Advance(300);
    // A tolerance is needed because the position while playing follows the steps of playback,
    // whereas straight after the seek it is exact.
    EXPECT_NEAR(player.TotalSecondsPlayed(), 1.3, 0.06);

    ASSERT_EQ(player.PauseAudio(), 0);
    EXPECT_EQ(player.Status(), epsPaused);
    EXPECT_TRUE(player.SeekTime(0.5f, true));
    EXPECT_EQ(player.Status(), epsPaused);
    // Time passes without moving the position, which shows that the seek did not quietly start the
    // playback again.
    rig.Advance(300);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 0.5f);
}

TEST(PlayerTransport, ASeekPlaysFromItsBlock)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("from.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    // Made before the first play. The engine has taken buffers from the start of the file at the
    // open, so the seek has to replace them.
    ASSERT_TRUE(player.SeekTime(1.5f, true));
    ASSERT_EQ(player.PlayAudio(), 0);
    ASSERT_TRUE(rig.PlayToEnd(2000));
    const auto runs = IndexRuns(ReadStereoFrames(rig.PlayedFile()));
    // A single run means the device played one unbroken stretch. Had the old buffers not been
    // dropped, a run starting at index 0 would come first.
    ASSERT_EQ(runs.size(), 1);
    // 1.5 s times 44100 is block 66150. Runs name their first and last index, both included, so a
    // file of 88200 blocks ends at 88199.
    EXPECT_EQ(runs[0].first, 66150);
    EXPECT_EQ(runs[0].second, kTwoSeconds - 1);
}

TEST(PlayerTransport, APauseHoldsThePositionAndPlayGoesOnFromIt)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("pause.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    ASSERT_EQ(player.PlayAudio(), 0);
    // Playing again while already playing succeeds and changes nothing: the single run checked at
    // the end shows that the audio did not start over.
    EXPECT_EQ(player.PlayAudio(), 0);
    rig.Advance(300);
    // Emptied just before the pause, so the comparison proves that Paused is the one signal the
    // call raises.
    rig.Clear();
    EXPECT_EQ(player.PauseAudio(), 0);
    EXPECT_EQ(rig.Raised(), QStringList{"Paused"});
    EXPECT_EQ(player.Status(), epsPaused);
    const float held = player.TotalSecondsPlayed();
    EXPECT_NEAR(held, 0.3, 0.06);
    rig.Advance(500);
    // Compared without tolerance: the held position must not creep at all during the pause.
    EXPECT_EQ(player.TotalSecondsPlayed(), held);
    EXPECT_EQ(rig.Count("AudioPositionChanged(False)"), 0);
    ASSERT_EQ(player.PlayAudio(), 0);
    EXPECT_EQ(player.Status(), epsPlaying);
    ASSERT_TRUE(rig.PlayToEnd(3000));
    EXPECT_EQ(rig.Count("AudioEndReached"), 1);
    // Nothing skipped, nothing played twice.
    EXPECT_EQ(IndexRuns(ReadStereoFrames(rig.PlayedFile())),
              (QVector<std::pair<int32_t, int32_t>>{{0, kTwoSeconds - 1}}));
}

// A cue stops the playback, returns to AudioStart, not to the start of the file, and waits there.
// It works from a playing player, without a pause by the host.
TEST(PlayerTransport, CueGoesBackToTheAudioStart)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("cue.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetAudioStart(0.25f);
    ASSERT_EQ(player.PlayAudio(), 0);
    rig.Advance(400);
    rig.Clear();
    EXPECT_EQ(player.CueAudio(), 0);
    EXPECT_EQ(rig.Count("Cued"), 1);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 0.25f);
    EXPECT_EQ(player.Status(), epsCued);
    // Shows that the cued player stands still until it is told to play.
    rig.Advance(300);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 0.25f);
}

// ---- Markers -------------------------------------------------------------------------------

struct Markers {
    // The tables fill these by position, so their order must not change without changing every
    // row: audio part, intro, hook, extro, sweeper. A negative sweeper means there is none.
    float audioStart, audioEnd, introStart, introEnd, hookStart, hookEnd, extro, sweeper;
};

struct MarkerCase {
    const char* name;
    // Runs on a newly opened two-second file, so a case begins from the values of the AsOpened
    // row.
    std::function<void(GlissPlayer&)> set;
    Markers expected;
};

class PlayerMarkerSetters : public ::testing::TestWithParam<MarkerCase> {};

// Two rules meet here. A marker is kept within the audio part, and of a pair the marker set last
// wins: its partner is moved along when the two would be out of order.
TEST_P(PlayerMarkerSetters, KeepTheMarkersInsideTheAudioPartAndInOrder)
{
    const MarkerCase& c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("markers.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    c.set(player);
    const Markers& e = c.expected;
    EXPECT_FLOAT_EQ(player.AudioStart(), e.audioStart);
    EXPECT_FLOAT_EQ(player.AudioEnd(), e.audioEnd);
    EXPECT_FLOAT_EQ(player.AudioLength(), e.audioEnd - e.audioStart);
    EXPECT_FLOAT_EQ(player.IntroStart(), e.introStart);
    EXPECT_FLOAT_EQ(player.IntroEnd(), e.introEnd);
    EXPECT_FLOAT_EQ(player.HookStart(), e.hookStart);
    EXPECT_FLOAT_EQ(player.HookEnd(), e.hookEnd);
    EXPECT_FLOAT_EQ(player.Extro(), e.extro);
    EXPECT_FLOAT_EQ(player.SweeperStart(), e.sweeper);
}

// A new file has its intro points at 0.001, its hook points at 0, the extro at the end and no
// sweeper. Moving AudioStart to 0.4 lifts the intro and hook points to 0.4 and leaves the absent
// sweeper at -1. An AudioEnd below zero becomes 0 and takes the other markers down with it, again
// except for the absent sweeper.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMarkerSetters,
    ::testing::Values(
        MarkerCase{"AsOpened", [](GlissPlayer&) {}, {0, 2, 0.001f, 0.001f, 0, 0, 2, -1}},
        MarkerCase{"IntroStartPushesIntroEnd", [](GlissPlayer& p) { p.SetIntroStart(0.5f); },
                   {0, 2, 0.5f, 0.5f, 0, 0, 2, -1}},
        MarkerCase{"IntroEndPullsIntroStart",
                   [](GlissPlayer& p) {
                       // Pushes the intro end to 0.5 too. Setting the end to 0.3 then pulls the
                       // start back down, so both finish at 0.3.
                       p.SetIntroStart(0.5f);
                       p.SetIntroEnd(0.3f);
                   },
                   {0, 2, 0.3f, 0.3f, 0, 0, 2, -1}},
        MarkerCase{"HookStartPushesHookEnd",
                   [](GlissPlayer& p) {
                       // The end lies at 1.0 when the start is set to 1.2, so the end is pushed up
                       // to 1.2.
                       p.SetHookEnd(1.0f);
                       p.SetHookStart(1.2f);
                   },
                   {0, 2, 0.001f, 0.001f, 1.2f, 1.2f, 2, -1}},
        MarkerCase{"HookEndPullsHookStart",
                   [](GlissPlayer& p) {
                       p.SetHookStart(1.0f);
                       p.SetHookEnd(0.75f);
                   },
                   {0, 2, 0.001f, 0.001f, 0.75f, 0.75f, 2, -1}},
        MarkerCase{"MarkersStayInThePart",
                   [](GlissPlayer& p) {
                       // Each marker is clamped separately: -1 becomes 0 while the intro end keeps
                       // its 0.001, and 5 and 9 both become the file's end, 2.
                       p.SetIntroStart(-1);
                       p.SetExtro(5);
                       p.SetHookEnd(9);
                   },
                   {0, 2, 0, 0.001f, 0, 2, 2, -1}},
        MarkerCase{"NaNCountsAsZero",
                   [](GlissPlayer& p) {
                       p.SetAudioStart(0.25f);
                       // NaN counts as 0 and is then raised to AudioStart, so it gives 0.25 here.
                       // The extro, set to NaN next, ends up at the same place although it began
                       // at 2.
                       p.SetIntroStart(kNaN);
                       p.SetExtro(kNaN);
                   },
                   {0.25f, 2, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, -1}},
        MarkerCase{"AudioStartPushesTheMarkersButNotTheSweeper", [](GlissPlayer& p) { p.SetAudioStart(0.4f); },
                   {0.4f, 2, 0.4f, 0.4f, 0.4f, 0.4f, 2, -1}},
        MarkerCase{"AudioStartPastTheFile", [](GlissPlayer& p) { p.SetAudioStart(3); }, {2, 2, 2, 2, 2, 2, 2, -1}},
        MarkerCase{"AudioEndPullsEveryMarkerAndTheSweeper",
                   [](GlissPlayer& p) {
                       // 1.8 lies beyond the new end, so the sweeper comes down to 1 together with
                       // the extro. A sweeper that is set is moved like the other markers.
                       p.SetSweeperStart(1.8f);
                       p.SetAudioEnd(1.0f);
                   },
                   {0, 1, 0.001f, 0.001f, 0, 0, 1, 1}},
        MarkerCase{"AudioEndBelowZero", [](GlissPlayer& p) { p.SetAudioEnd(-1); }, {0, 0, 0, 0, 0, 0, 0, -1}},
        MarkerCase{"SweeperBeforeTheStartMovesToIt",
                   [](GlissPlayer& p) {
                       p.SetAudioStart(0.4f);
                       // A positive time before the part is a real marker and is raised to 0.4.
                       // Compare the negative one in the next case, which is left alone.
                       p.SetSweeperStart(0.1f);
                   },
                   {0.4f, 2, 0.4f, 0.4f, 0.4f, 0.4f, 2, 0.4f}},
        MarkerCase{"NegativeSweeperMeansNone",
                   [](GlissPlayer& p) {
                       p.SetAudioStart(0.4f);
                       // The value is kept as -3 and not turned into -1, so a check for no sweeper
                       // has to test for a negative number and not for -1.
                       p.SetSweeperStart(-3);
                   },
                   {0.4f, 2, 0.4f, 0.4f, 0.4f, 0.4f, 2, -3}},
        MarkerCase{"SweeperPastTheEnd", [](GlissPlayer& p) { p.SetSweeperStart(7); },
                   {0, 2, 0.001f, 0.001f, 0, 0, 2, 2}}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

struct MarkerEventCase {
    const char* name;
    std::function<void(GlissPlayer&)> set;
    QStringList expected; // the marker events of a pass to 0.6 s, in order
};

class PlayerMarkerEvents : public ::testing::TestWithParam<MarkerEventCase> {};

// Picks the marker signals out of what the rig recorded. AudioPositionChanged(False) is left out
// because it comes with ordinary steps, and how often depends on the clock and not on the markers.
const QStringList kMarkerEvents{
    "IntroStartReached", "IntroEndReached",     "HookStartReached",          "HookEndReached",
    "ExtroReached",      "SweeperStartReached", "AudioPositionChanged(True)"};

TEST_P(PlayerMarkerEvents, ComeOncePerPassInTheirOrder)
{
    const MarkerEventCase& c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("marks.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    c.set(player);
    // Forgets what the open and the setters raised, so the list holds the signals of the pass
    // alone.
    rig.Clear();
    ASSERT_EQ(player.PlayAudio(), 0);
    // Twelve steps of 50 ms make the 0.6 s that the expected lists cover. Small steps matter: one
    // long step would pass several markers at once and say little about their order in time.
    for (int step = 0; step < 12; ++step) {
        rig.Advance(50);
    }
    // Joined into one string each, so a failure prints both whole lists side by side.
    EXPECT_EQ(rig.RaisedOf(kMarkerEvents).join(", ").toStdString(), c.expected.join(", ").toStdString());
}

// Signals follow the times of the markers, not the order of the properties. Where the position
// signal is on, a change of part is announced just ahead of the marker that causes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMarkerEvents,
    ::testing::Values(MarkerEventCase{"IntroAtItsOpeningValue",
                                      [](GlissPlayer& p) { p.SetRaiseAudioPositionChanged(true); },
                                      {"AudioPositionChanged(True)", "IntroStartReached", "IntroEndReached"}},
                      MarkerEventCase{"EveryMarker",
                                      [](GlissPlayer& p) {
                                          // Without the position signal the list holds markers
                                          // alone. The times are at least 50 ms apart and rise
                                          // from 0.1 to 0.45, with the sweeper at 0.35 before the
                                          // extro.
                                          p.SetRaiseAudioPositionChanged(false);
                                          p.SetIntroStart(0.1f);
                                          p.SetIntroEnd(0.2f);
                                          p.SetHookStart(0.25f);
                                          p.SetHookEnd(0.3f);
                                          p.SetSweeperStart(0.35f);
                                          p.SetExtro(0.45f);
                                      },
                                      {"IntroStartReached", "IntroEndReached", "HookStartReached", "HookEndReached",
                                       "SweeperStartReached", "ExtroReached"}},
                      MarkerEventCase{"NoHookWhileHookEndIsZero",
                                      [](GlissPlayer& p) {
                                          p.SetRaiseAudioPositionChanged(false);
                                          // Pushes the hook end to 0.2 as well, so there is a hook
                                          // until the next call takes it away.
                                          p.SetHookStart(0.2f);
                                          // Takes the hook start down with it: both at 0.
                                          p.SetHookEnd(0);
                                      },
                                      {"IntroStartReached", "IntroEndReached"}},
                      MarkerEventCase{"SweeperAtZeroComesAtTheFirstStep",
                                      [](GlissPlayer& p) {
                                          p.SetRaiseAudioPositionChanged(false);
                                          p.SetIntroStart(0.3f);
                                          // Zero is a valid place for the sweeper, unlike a
                                          // negative value, so it is announced first, ahead of the
                                          // intro at 0.3.
                                          p.SetSweeperStart(0);
                                      },
                                      {"SweeperStartReached", "IntroStartReached", "IntroEndReached"}},
                      MarkerEventCase{"PartChangesAreAnnounced",
                                      [](GlissPlayer& p) {
                                          p.SetRaiseAudioPositionChanged(true);
                                          p.SetIntroStart(0.2f);
                                          // The intro points are far enough apart to fall in
                                          // different steps, so each has its own change of part in
                                          // front of it.
                                          p.SetIntroEnd(0.4f);
                                      },
                                      {"AudioPositionChanged(True)", "IntroStartReached", "AudioPositionChanged(True)",
                                       "IntroEndReached"}}),
    [](const ::testing::TestParamInfo<MarkerEventCase>& info) { return std::string(info.param.name); });

TEST(PlayerTransport, MarkerEventsComeAtTheFirstStepPastTheMarker)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("at.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetIntroStart(0.2f);
    player.SetIntroEnd(0.3f);
    // Starts below any possible position, so the check against 0.2 also fails when the signal does
    // not come at all.
    float introStartAt = -1;
    // Reads the position from inside the handler, which shows where the player says it is at the
    // moment of the signal.
    QObject::connect(&player, &GlissPlayer::IntroStartReached, [&] { introStartAt = player.TotalSecondsPlayed(); });
    ASSERT_EQ(player.PlayAudio(), 0);
    for (int step = 0; step < 8; ++step) {
        rig.Advance(50);
    }
    EXPECT_GE(introStartAt, 0.2f);
    // The marker is noticed at a step and not at its exact time, so the position may already be
    // past it by about one 50 ms step.
    EXPECT_LT(introStartAt, 0.2f + 0.06f);
    EXPECT_EQ(player.AudioPart(), eapMAIN);
}

// Setting a marker makes it ready to be announced again, even when the position has already passed
// it. A partner that is merely carried along is not made ready, so a host does not hear of a
// marker it did not move.
TEST(PlayerTransport, AMovedMarkerIsAnnouncedAgainButItsPartnerIsNot)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("again.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetRaiseAudioPositionChanged(false);
    player.SetIntroStart(0.1f);
    player.SetIntroEnd(0.2f);
    ASSERT_EQ(player.PlayAudio(), 0);
    // Eight steps bring the position to about 0.4 s, past both intro points, so both have been
    // announced before one of them is moved.
    for (int step = 0; step < 8; ++step) {
        rig.Advance(50);
    }
    ASSERT_EQ(rig.RaisedOf(kMarkerEvents), (QStringList{"IntroStartReached", "IntroEndReached"}));
    rig.Clear();
    // Intro end moves below intro start, which follows it down; only intro end comes again.
    player.SetIntroEnd(0.05f);
    EXPECT_FLOAT_EQ(player.IntroStart(), 0.05f);
    rig.Advance(50);
    EXPECT_EQ(rig.RaisedOf(kMarkerEvents), QStringList{"IntroEndReached"});
}

// The bounds act on the position at once: raising the start above it seeks forward, and lowering
// the end below it finishes the audio.
TEST(PlayerTransport, AudioStartBeyondThePositionSeeksThereAndAudioEndBeforeItFinishes)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("bounds.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetAudioStart(0.75f);
    // No time has passed since the setter, so the seek happened within it.
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 0.75f);
    ASSERT_EQ(player.PlayAudio(), 0);
    rig.Advance(300);
    rig.Clear();
    // The position is near 1.05 s by now, beyond the new end, so the call itself announces the end
    // and the playback stops.
    player.SetAudioEnd(0.9f);
    EXPECT_EQ(rig.Count("AudioEndReached"), 1);
    EXPECT_NE(player.Status(), epsPlaying);
    // From the next step on the position reads the end.
    rig.Advance(50);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 0.9f);
    // Still one: the step after the setter must not find the end a second time.
    EXPECT_EQ(rig.Count("AudioEndReached"), 1);
}

// ---- Loop ----------------------------------------------------------------------------------

struct LoopCase {
    // How often the playback may go back to the loop start; the region is heard once more than
    // that.
    int16_t maxLoopCount;
    int restarts;
    // Each pair holds the first and the last index of an unbroken stretch, both included.
    QVector<std::pair<int32_t, int32_t>> runs; // what the device played, as runs of frame indexes
};

class PlayerLoops : public ::testing::TestWithParam<LoopCase> {};

// The loop runs from 0.25 s (block 11025) to 0.5 s (block 22050) of a two-second file.
TEST_P(PlayerLoops, PlayTheirRegionOnceMoreThanTheyRestart)
{
    const LoopCase& c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("loop.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    // Set before the loop is turned on, and the points before UseLoop, since turning it on is
    // refused without a usable loop end.
    player.SetMaxLoopCount(c.maxLoopCount);
    player.SetLoopStart(0.25f);
    player.SetLoopEnd(0.5f);
    player.SetUseLoop(true);
    ASSERT_TRUE(player.UseLoop());
    // The engine took its first buffers at the open: a cue reads them again with the loop.
    ASSERT_EQ(player.CueAudio(), 0);
    ASSERT_EQ(player.PlayAudio(), 0);
    ASSERT_TRUE(rig.PlayToEnd(6000));
    EXPECT_EQ(rig.Count("LoopRestart"), c.restarts);
    EXPECT_EQ(rig.Count("LoopCompleted"), 1);
    // A loop that has used up its count turns itself off and clears the count, so a host that
    // wants it again has to set UseLoop again.
    EXPECT_FALSE(player.UseLoop());
    EXPECT_EQ(player.LoopCount(), 0);
    EXPECT_EQ(IndexRuns(ReadStereoFrames(rig.PlayedFile())), c.runs);
}

// With 0 the file is played straight through, yet LoopCompleted still comes once. With 1 the
// playback reaches 22049, the last block before the loop end, goes back to 11025 and then plays on
// to the end. With 2 the stretch from 11025 to 22049 is heard once more in between.
INSTANTIATE_TEST_SUITE_P(MaxLoopCount, PlayerLoops,
                         ::testing::Values(LoopCase{0, 0, {{0, kTwoSeconds - 1}}},
                                           LoopCase{1, 1, {{0, 22049}, {11025, kTwoSeconds - 1}}},
                                           LoopCase{2, 2, {{0, 22049}, {11025, 22049}, {11025, kTwoSeconds - 1}}}));

// A loop whose end falls where a read ends (0.1 s to 0.2 s with 100 ms buffers): the read that
// begins at the loop end still goes back to the loop start.
TEST(PlayerTransport, ALoopEndingWhereAReadEndsStillLoops)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("edge.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    // The case depends on this length: 100 ms are 4410 blocks, so reads end at 4410 and 8820, and
    // the loop end at 0.2 s is exactly 8820. Another buffer length would put the loop end inside a
    // read.
    ASSERT_EQ(player.WaveBufferLengthms(), 100);
    player.SetMaxLoopCount(1);
    player.SetLoopStart(0.1f);
    player.SetLoopEnd(0.2f);
    player.SetUseLoop(true);
    ASSERT_EQ(player.CueAudio(), 0);
    ASSERT_EQ(player.PlayAudio(), 0);
    ASSERT_TRUE(rig.PlayToEnd(4000));
    EXPECT_EQ(rig.Count("LoopCompleted"), 1);
    EXPECT_EQ(IndexRuns(ReadStereoFrames(rig.PlayedFile())),
              (QVector<std::pair<int32_t, int32_t>>{{0, 8819}, {4410, kTwoSeconds - 1}}));
}

TEST(PlayerTransport, LoopPointsRoundTheirOwnWays)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("points.wav", 8192)), 0);
    GlissPlayer& player = rig.Player();
    struct Case {
        bool start;
        double blocks;
        int32_t expected;
    };
    // The loop start goes to the nearest block with halves to the even one, so 10.5 gives 10 and
    // 11.5 gives 12. The loop end drops its fraction: 10.9 gives 10, where rounding would give 11.
    // The order of the cases keeps the point under test from being moved by its partner.
    for (const Case& c : {Case{true, 10.5, 10}, Case{true, 11.5, 12}, Case{false, 10.9, 10}, Case{false, 30.5, 30}}) {
        const float time = TimeOfBlocks(player, c.blocks);
        if (c.start) {
            player.SetLoopStart(time);
            EXPECT_EQ(player.LoopStart(), BlockTime(player, c.expected)) << c.blocks;
        } else {
            player.SetLoopEnd(time);
            EXPECT_EQ(player.LoopEnd(), BlockTime(player, c.expected)) << c.blocks;
        }
    }
}

// Loop points behave like a marker pair: the one set last stays and moves the other if needed.
// They are also held within the file, so 9 becomes 2, and NaN counts as zero.
TEST(PlayerTransport, LoopBoundsKeepTheirOrder)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("order.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetLoopStart(1.0f);
    EXPECT_FLOAT_EQ(player.LoopEnd(), 1.0f);
    player.SetLoopEnd(0.5f);
    EXPECT_FLOAT_EQ(player.LoopStart(), 0.5f);
    player.SetLoopEnd(9);
    EXPECT_FLOAT_EQ(player.LoopEnd(), 2.0f);
    player.SetLoopStart(kNaN);
    EXPECT_FLOAT_EQ(player.LoopStart(), 0);
}

TEST(PlayerTransport, UseLoopNeedsALoopEndAfterTheAudioStartAndKeepsItsCountWhenUnchanged)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("use.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetAudioStart(0.5f);
    // A loop that ends before the audio part begins could not be reached by playing, so UseLoop
    // stays off and no error is raised.
    player.SetLoopEnd(0.25f);
    player.SetUseLoop(true);
    EXPECT_FALSE(player.UseLoop());

    player.SetLoopStart(0.5f);
    player.SetLoopEnd(0.65f);
    player.SetUseLoop(true);
    ASSERT_TRUE(player.UseLoop());
    // The engine took its first buffers at the open: a cue reads them again with the loop.
    ASSERT_EQ(player.CueAudio(), 0);
    ASSERT_EQ(player.PlayAudio(), 0);
    // Waits for the first restart. The limit of 40 steps, two seconds of clock, makes a loop that
    // does not work fail at the ASSERT below instead of running forever.
    for (int step = 0; step < 40 && player.LoopCount() == 0; ++step) {
        rig.Advance(50);
    }
    const int16_t count = player.LoopCount();
    ASSERT_GT(count, 0);
    // Setting the value it already has must not start the count over; otherwise a host that
    // repeats the setting would prolong the loop. Turning it off does clear the count.
    player.SetUseLoop(true);
    EXPECT_EQ(player.LoopCount(), count);
    player.SetUseLoop(false);
    EXPECT_EQ(player.LoopCount(), 0);
}

// Leaving the loop jumps to its end, turns UseLoop off and raises LoopCompleted, while the
// playback goes on.
TEST(PlayerTransport, ExitLoopPlaysOnFromTheLoopEnd)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("exit.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetLoopStart(0.25f);
    player.SetLoopEnd(0.5f);
    player.SetUseLoop(true);
    // Outside the loop's range nothing happens.
    player.ExitLoop();
    EXPECT_TRUE(player.UseLoop());
    EXPECT_EQ(rig.Count("LoopCompleted"), 0);

    ASSERT_EQ(player.CueAudio(), 0);
    ASSERT_EQ(player.PlayAudio(), 0);
    // Steps until the first restart has been announced, with a limit so that a broken loop ends
    // the test.
    for (int step = 0; step < 40 && rig.Count("LoopRestart") == 0; ++step) {
        rig.Advance(50);
    }
    // Into the second pass.
    rig.Advance(100);
    // The second pass lasts 250 ms. At most about 50 ms of it went by in the step that saw the
    // restart, and 100 ms more since, so the position must still be inside.
    ASSERT_TRUE(player.InLoop()) << player.TotalSecondsPlayed() << ": " << rig.Raised().join(", ").toStdString();
    player.ExitLoop();
    EXPECT_FALSE(player.UseLoop());
    EXPECT_EQ(rig.Count("LoopCompleted"), 1);
    EXPECT_EQ(player.Status(), epsPlaying);
    EXPECT_FLOAT_EQ(player.TotalSecondsPlayed(), 0.5f);
    ASSERT_TRUE(rig.PlayToEnd(3000));
    const auto runs = IndexRuns(ReadStereoFrames(rig.PlayedFile()));
    ASSERT_FALSE(runs.isEmpty());
    // The first pass, part of the second, then on from the loop end.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0], std::make_pair(0, 22049));
    EXPECT_EQ(runs[1].first, 11025);
    // The second pass is cut short: buffers already prepared with the rest of it must be dropped
    // and not played before the jump.
    EXPECT_LT(runs[1].second, 22049);
    // Starts at 22050, the loop end itself, so the stretch between the exit and the loop end is
    // skipped and nothing after it is lost.
    EXPECT_EQ(runs[2], std::make_pair(22050, kTwoSeconds - 1));
}

// ---- A host that closes or opens a file from a handler ---------------------------------------

struct HandlerCase {
    const char* name;
    // Connects a handler that closes the audio (or opens another file) to one of the player's
    // signals, and does what makes the player raise it.
    std::function<void(Rig&, const QString& other)> arrange;
    QStringList notAfter; // signals that must not come once the handler ran
};

class PlayerHandlerCloses : public ::testing::TestWithParam<HandlerCase> {};

// A handler runs in the middle of the player's own procedure. When it closes the file or opens
// another, the rest of that procedure would work on audio that is gone, so it has to stop. The
// test looks for signals that just such a leftover could raise.
TEST_P(PlayerHandlerCloses, StopsTheProcedureThatRaisedTheSignal)
{
    const HandlerCase& c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("first.wav", kTwoSeconds)), 0);
    const QString other = WriteIndexedWave("other.wav", kRate);
    c.arrange(rig, other);
    // A second of further steps, so that a signal raised later from leftover state shows up too
    // and not just one from the same call.
    for (int step = 0; step < 20; ++step) {
        rig.Advance(50);
    }
    const QStringList raised = rig.Raised();
    // Closed is the reference point for both kinds of handler: opening another file closes the
    // first one before it.
    const int closedAt = static_cast<int>(raised.indexOf("Closed"));
    ASSERT_GE(closedAt, 0) << raised.join(", ").toStdString();
    for (const QString& name : c.notAfter) {
        // The search starts at the Closed entry, so the same signal is allowed before it, as
        // LoopRestart is in its own case.
        EXPECT_EQ(raised.indexOf(name, closedAt), -1)
            << name.toStdString() << " in " << raised.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PlayerHandlerCloses,
    ::testing::Values(HandlerCase{"IntroStartClosesTheAudio",
                                  [](Rig& rig, const QString&) {
                                      GlissPlayer& p = rig.Player();
                                      // Both intro points at 0.1 are passed in the same step, so
                                      // IntroEndReached would follow directly after
                                      // IntroStartReached if the step did not notice the close.
                                      p.SetIntroStart(0.1f);
                                      p.SetIntroEnd(0.1f);
                                      QObject::connect(&p, &GlissPlayer::IntroStartReached, &p,
                                                       [&p] { p.CloseAudio(); });
                                      p.PlayAudio();
                                  },
                                  {"IntroEndReached", "ExtroReached"}},
                      HandlerCase{"PositionChangeClosesTheAudio",
                                  [](Rig& rig, const QString&) {
                                      GlissPlayer& p = rig.Player();
                                      p.SetRaiseAudioPositionChanged(true);
                                      p.SetIntroStart(0.2f);
                                      QObject::connect(&p, &GlissPlayer::AudioPositionChanged, &p,
                                                       [&p](bool& changing) {
                                                           // The first change of part comes right at the
                                                           // beginning, so the position is checked too. The
                                                           // close then happens at the change near 0.2 s, which
                                                           // is announced just ahead of IntroStartReached in
                                                           // the same step.
                                                           if (changing && p.TotalSecondsPlayed() > 0.1f) {
                                                               p.CloseAudio();
                                                           }
                                                       });
                                      p.PlayAudio();
                                  },
                                  {"IntroStartReached", "IntroEndReached"}},
                      HandlerCase{"IntroStartOpensAnotherFile",
                                  [](Rig& rig, const QString& other) {
                                      GlissPlayer& p = rig.Player();
                                      // Both points fall in one step again. The new file is opened
                                      // but not played, so an IntroEndReached after Closed could
                                      // come just from the step that belonged to the first file.
                                      p.SetIntroStart(0.1f);
                                      p.SetIntroEnd(0.1f);
                                      QObject::connect(&p, &GlissPlayer::IntroStartReached, &p,
                                                       [&p, other] { p.OpenAudio(other); });
                                      p.PlayAudio();
                                  },
                                  {"IntroEndReached"}},
                      HandlerCase{"LoopRestartClosesTheAudio",
                                  [](Rig& rig, const QString&) {
                                      GlissPlayer& p = rig.Player();
                                      p.SetLoopStart(0.15f);
                                      p.SetLoopEnd(0.25f);
                                      p.SetUseLoop(true);
                                      // Lies after the loop and within the second that the test
                                      // runs, so it would be announced if the playback had gone on
                                      // after the close.
                                      p.SetExtro(0.6f);
                                      QObject::connect(&p, &GlissPlayer::LoopRestart, &p, [&p] { p.CloseAudio(); });
                                      p.CueAudio();
                                      p.PlayAudio();
                                  },
                                  {"LoopRestart", "ExtroReached"}},
                      HandlerCase{"PausedClosesTheAudioDuringASeek",
                                  [](Rig& rig, const QString&) {
                                      GlissPlayer& p = rig.Player();
                                      // Placed below the target of the seek, so a seek that
                                      // carried on after the close would pass it and announce it.
                                      p.SetIntroStart(1.5f);
                                      p.PlayAudio();
                                      rig.Advance(100);
                                      QObject::connect(&p, &GlissPlayer::Paused, &p, [&p] { p.CloseAudio(); });
                                      // Seeking while playing pauses first, and the handler closes
                                      // the file in that pause. The seek must then report failure
                                      // and must not resume, which would raise Playing.
                                      EXPECT_FALSE(p.SeekTime(1.6f, true));
                                  },
                                  {"IntroStartReached", "Playing"}},
                      HandlerCase{"CueClosesInPaused",
                                  [](Rig& rig, const QString&) {
                                      GlissPlayer& p = rig.Player();
                                      p.PlayAudio();
                                      rig.Advance(100);
                                      QObject::connect(&p, &GlissPlayer::Paused, &p, [&p] { p.CloseAudio(); });
                                      // The cue still returns 0 although the file was closed
                                      // during its pause; what it must leave out is the Cued
                                      // signal.
                                      EXPECT_EQ(p.CueAudio(), 0);
                                  },
                                  {"Cued"}}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

// ---- Trace ---------------------------------------------------------------------------------

struct TraceCase {
    // Passed on to SetDebugFile as it is; a higher number writes more.
    int32_t level;
    QStringList written;
    // Lines that belong to a higher level. They keep a change from moving a detailed line down to
    // a level where it would flood the trace.
    QStringList notWritten;
};

class PlayerTransportTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(PlayerTransportTrace, WritesTheLinesOfItsLevel)
{
    const TraceCase& c = GetParam();
    Rig rig;
    // Opened before the trace is set, so the lines looked for come from the calls below and not
    // from the open.
    ASSERT_EQ(rig.Open(WriteIndexedWave("traced.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    const QString trace = testsupport::TestPath("player.log");
    int32_t level = c.level;
    player.SetDebugFile(trace, level);
    // Passed during the 100 ms played below, which gives the most detailed level a marker signal
    // to write.
    player.SetIntroStart(0.05f);
    ASSERT_EQ(player.PlayAudio(), 0);
    rig.Advance(100);
    // A cue from a playing player goes through the pause, the flush and the seek to AudioStart, so
    // one call yields most of the lines in the table.
    ASSERT_EQ(player.CueAudio(), 0);
    player.SetPlayVolume(50);
    // The player is still tracing to this file, so the lines must be in it without the trace being
    // ended first.
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    for (const QString& line : c.written) {
        // Looks for the line anywhere in the text: neither its position nor how often it appears
        // is checked.
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    }
    for (const QString& line : c.notWritten) {
        EXPECT_FALSE(text.contains(line)) << line.toStdString();
    }
}

// The levels build on each other: 1 writes the entry of the main functions, 16 adds the steps
// within them and the periodic UpdateAudioTimes, and 255 adds the signals raised by a step. What a
// lower level must leave out appears as written at a higher one, so the absence is not due to a
// line that is never produced.
INSTANTIATE_TEST_SUITE_P(
    Levels, PlayerTransportTrace,
    ::testing::Values(
        TraceCase{1,
                  {"Start Function PlayAudio", "GlissPlay Start Playback", "Start Function CueAudio", "GlissPlay Pause",
                   "Start Function SeekBlock", "Start Function SetAudioVolume(50)", "End Function SetAudioVolume"},
                  {"Raising Cued Event", "Start Function UpdateAudioTimes", "RaiseEvent IntroStartReached"}},
        TraceCase{16,
                  {"Start Function CueAudio", "Flushing Playback", "Seeking to AudioStart (0)", "Raising Cued Event",
                   "Start Function UpdateAudioTimes"},
                  {"RaiseEvent IntroStartReached"}},
        TraceCase{255, {"RaiseEvent IntroStartReached", "RaiseEvent AudioPositionChanged(True)"}, {}}));
