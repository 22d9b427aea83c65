// The player's volume: the fade curves between the control's scale and the engine's, the ten
// slots of timed volume changes (kept packed in order of their end times), and the envelope the
// position clock evaluates, with its notifications; the samples the file device played follow it.

#include "tests/controls/player/TransportTestRig.h"

#include "controls/player/GlissPlayer.h"
#include "platform/audio/FStreamPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace transporttest;

namespace {

// Drives a GlissPlayer through a Rig and checks three layers of volume handling in turn: the
// conversion of a control volume into an engine volume, the bookkeeping of timed changes, and the
// volume and notices each clock step yields. Tests that add changes first open a two-second wave,
// then move the clock with SeekTime on the paused player, so no real time passes. The
// parameterised suites take their expected values from tables worked out by hand. The last suite
// plays for real and compares the recorded samples with CurveVolume, a separate statement of the
// same curves.
constexpr int32_t kRate = 44100;
// A length in sample frames, not bytes or milliseconds; the played file is later expected to hold
// exactly this many stereo frames.
constexpr int32_t kTwoSeconds = 2 * kRate;
// NaN fails every ordered comparison, so a clamp built from plain comparisons can let it through.
// The tests expect it to end up at the lower bound instead.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds a change with the usual defaults; the result of AddVolumeChangeEvent.
bool Add(GlissPlayer& player, int16_t reference, float start, float duration, float from, float to, float notify = -1,
         bool remove = false, bool permanent = false)
{
    // The default notify level of -1 lies outside the 0 to 100 scale, and the envelope cases that
    // keep it expect no VolumeChangeNotify. Without permanent, the volume returns to the base once
    // the change is over.
    return player.AddVolumeChangeEvent(reference, start, duration, from, to, notify, remove, permanent);
}

VCHEV Get(GlissPlayer& player, int16_t reference)
{
    VCHEV change;
    // The lookup leaves the record untouched when the reference is unknown, and its result is
    // dropped here. The impossible start time makes such a miss show up in the caller's StartTime
    // check.
    change.StartTime = -99;
    player.GetVolumeChangeEvent(reference, change);
    return change;
}

} // namespace

// ---- Fade curves ---------------------------------------------------------------------------

struct CurveCase {
    int32_t fadeMode;
    float control;
    float engine;   // the engine volume the control volume gives
    float readBack; // PlayVolume read back from it
};

class PlayerFadeCurves : public ::testing::TestWithParam<CurveCase> {};

// The read-back differs from the input where the curve loses information. In slow start, 10 gives
// 100 * ln 10 / ln 100 = 50, and 50 turns back into 10. Controls of 0 and 0.5 both give engine
// volume 0, whose inverse is 100^0 = 1, so PlayVolume reads 1 rather than the value set. Fast
// start mirrors this: 91 gives 100 - 100 * ln 10 / ln 100 = 50.
TEST_P(PlayerFadeCurves, TurnControlVolumesIntoEngineVolumesAndBack)
{
    const CurveCase c = GetParam();
    Rig rig;
    GlissPlayer& player = rig.Player();
    player.SetFadeMode(c.fadeMode);
    player.SetPlayVolume(c.control);
    EXPECT_NEAR(player.Engine()->Volume(), c.engine, 1e-4);
    EXPECT_NEAR(player.PlayVolume(), c.readBack, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerFadeCurves,
                         ::testing::Values(CurveCase{efmNormal, 37, 37, 37}, CurveCase{efmNormal, 150, 100, 100},
                                           CurveCase{efmNormal, -4, 0, 0}, CurveCase{efmNormal, kNaN, 0, 0},
                                           CurveCase{efmSlowStart, 10, 50, 10}, CurveCase{efmSlowStart, 100, 100, 100},
                                           CurveCase{efmSlowStart, 0, 0, 1}, CurveCase{efmSlowStart, 0.5f, 0, 1},
                                           CurveCase{efmFastStart, 91, 50, 91}, CurveCase{efmFastStart, 1, 0, 1},
                                           CurveCase{efmFastStart, 100, 100, 100}, CurveCase{efmFastStart, 0, 0, 1},
                                           // Any other mode works as the normal one.
                                           CurveCase{7, 37, 37, 37}, CurveCase{-1, 64, 64, 64}));

// 50.5 and 51.5 are exact in binary floating point, so they are true ties: the even neighbours are
// 50 and 52. Rounding halves up would give 51 for the first, and truncating would give 51 for the
// second.
TEST(PlayerVolume, AudioVolumeChangedCarriesTheLevelRoundedHalvesToEven)
{
    Rig rig;
    GlissPlayer& player = rig.Player();
    player.SetFadeMode(efmNormal);
    for (const auto& [level, expected] :
         {std::pair{50.5f, "AudioVolumeChanged(50)"}, std::pair{51.5f, "AudioVolumeChanged(52)"},
          std::pair{50.4f, "AudioVolumeChanged(50)"}}) {
        rig.Clear();
        player.SetPlayVolume(level);
        EXPECT_EQ(rig.Raised(), QStringList{expected}) << level;
    }
}

// The boolean is a narrower view of FadeMode. Fast start reads as false, yet writing false still
// replaces it with the normal mode, so storing back the value just read can change the curve.
TEST(PlayerVolume, InverseLogFadesIsTheSlowStartCurve)
{
    Rig rig;
    GlissPlayer& player = rig.Player();
    player.SetFadeMode(efmFastStart);
    EXPECT_FALSE(player.InverseLogFades());
    player.SetInverseLogFades(false);
    EXPECT_EQ(player.FadeMode(), efmNormal);
    player.SetInverseLogFades(true);
    EXPECT_EQ(player.FadeMode(), efmSlowStart);
    EXPECT_TRUE(player.InverseLogFades());
}

// ---- The slots -----------------------------------------------------------------------------

TEST(PlayerVolume, TenChangesFitAndTheSameReferenceReplacesItsChange)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("slots.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    for (int16_t reference = 1; reference <= 10; ++reference) {
        // The changes start 0.1 s apart and last 0.05 s, so change 1 starts at 0.1 and change 10
        // ends at 1.05. All lie inside the two seconds of audio, which leaves the number of slots
        // as the only limit being met.
        ASSERT_TRUE(Add(player, reference, 0.1f * reference, 0.05f, 0, 100)) << reference;
    }
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 10);
    EXPECT_FALSE(Add(player, 11, 0.5f, 0, 0, 50));
    // Replacing must work with all ten slots taken, so a known reference may not be refused as an
    // eleventh change. Change 3 moves from an end time of 0.35 to 1.5 + 0.25 = 1.75 and becomes
    // the last to end, while change 1 still gives the first start.
    EXPECT_TRUE(Add(player, 3, 1.5f, 0.25f, 20, 40));
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 10);
    const VCHEV three = Get(player, 3);
    EXPECT_FLOAT_EQ(three.StartTime, 1.5f);
    EXPECT_FLOAT_EQ(three.StartVolume, 20);
    EXPECT_FLOAT_EQ(player.FirstVolumeChangeEventTime(), 0.1f);
    EXPECT_FLOAT_EQ(player.LastVolumeChangeEventTime(), 1.75f);
}

// With no changes both times read -1, which cannot be mistaken for a change at 0. A change of zero
// duration has the same start and end, so both report 1.0.
TEST(PlayerVolume, AStepAloneStartsAndEndsAtItsTime)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("step.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    EXPECT_FLOAT_EQ(player.FirstVolumeChangeEventTime(), -1);
    EXPECT_FLOAT_EQ(player.LastVolumeChangeEventTime(), -1);
    ASSERT_TRUE(Add(player, 5, 1.0f, 0, 80, 20));
    EXPECT_FLOAT_EQ(player.FirstVolumeChangeEventTime(), 1.0f);
    EXPECT_FLOAT_EQ(player.LastVolumeChangeEventTime(), 1.0f);
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 1);
}

// A start after the audio end refuses the change, while one before the audio start is moved up to
// it: 1.6 is beyond 1.5 and fails, 0.2 becomes 0.5. A negative duration becomes 0 and volumes are
// held to 0 to 100. The notify level is limited only from above, 300 to 100, because a negative
// one is kept as given.
TEST(PlayerVolume, ChangesAreClampedAndRefusedAfterTheAudioEnd)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("clamp.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetAudioEnd(1.5f);
    player.SetAudioStart(0.5f);
    // A refused change must not use up a slot, hence the count of 0 that follows.
    EXPECT_FALSE(Add(player, 1, 1.6f, 0, 0, 50));
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 0);

    ASSERT_TRUE(Add(player, 1, 0.2f, -3, -20, 150, 300));
    VCHEV change = Get(player, 1);
    EXPECT_FLOAT_EQ(change.StartTime, 0.5f);
    EXPECT_FLOAT_EQ(change.Duration, 0);
    EXPECT_FLOAT_EQ(change.StartVolume, 0);
    EXPECT_FLOAT_EQ(change.EndVolume, 100);
    EXPECT_FLOAT_EQ(change.NotifyVolume, 100);

    // NaN takes the lower bound of each field: the audio start for the time and 0 for the duration
    // and both volumes.
    ASSERT_TRUE(Add(player, 2, kNaN, kNaN, kNaN, kNaN, -5));
    change = Get(player, 2);
    EXPECT_FLOAT_EQ(change.StartTime, 0.5f);
    EXPECT_FLOAT_EQ(change.Duration, 0);
    EXPECT_FLOAT_EQ(change.StartVolume, 0);
    EXPECT_FLOAT_EQ(change.EndVolume, 0);
    EXPECT_FLOAT_EQ(change.NotifyVolume, -5);
}

// By end time the slots run 4, 2, 7, 9. The earliest start, 0, belongs to change 2 in the second
// slot, while the first slot holds change 4, which starts at 0.25. The first event time therefore
// can't be read from the first slot alone, whereas the last end time is that of the last slot.
TEST(PlayerVolume, SlotsStayPackedInOrderOfTheirEndTimes)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("order.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    // End times 1.0, 0.5, 1.5, 0.75.
    ASSERT_TRUE(Add(player, 7, 0.5f, 0.5f, 0, 100));
    ASSERT_TRUE(Add(player, 4, 0.25f, 0.25f, 0, 100));
    ASSERT_TRUE(Add(player, 9, 1.25f, 0.25f, 0, 100));
    ASSERT_TRUE(Add(player, 2, 0, 0.75f, 0, 100));
    EXPECT_FLOAT_EQ(player.FirstVolumeChangeEventTime(), 0);
    EXPECT_FLOAT_EQ(player.LastVolumeChangeEventTime(), 1.5f);

    int16_t four = 4;
    // This takes out the first slot, so the other three have to move up. The first time stays 0
    // because change 2 remains.
    EXPECT_TRUE(player.RemoveVolumeChangeEvent(four));
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 3);
    EXPECT_FLOAT_EQ(player.FirstVolumeChangeEventTime(), 0);
    int16_t unknown = 5;
    EXPECT_FALSE(player.RemoveVolumeChangeEvent(unknown));
    // Each remaining reference must still be found after the earlier removals, which would fail if
    // a removal left a gap or dropped a neighbour.
    for (const int16_t reference : std::initializer_list<int16_t>{2, 7, 9}) {
        int16_t r = reference;
        EXPECT_TRUE(player.RemoveVolumeChangeEvent(r));
    }
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 0);
    EXPECT_FLOAT_EQ(player.FirstVolumeChangeEventTime(), -1);
    EXPECT_FLOAT_EQ(player.LastVolumeChangeEventTime(), -1);
}

TEST(PlayerVolume, GettingAnUnknownReferenceLeavesTheRecordAsItWas)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("get.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    ASSERT_TRUE(Add(player, 1, 0.5f, 0.5f, 10, 90, 50, true, true));
    VCHEV record;
    record.StartTime = 42;
    int16_t unknown = 2;
    EXPECT_FALSE(player.GetVolumeChangeEvent(unknown, record));
    EXPECT_FLOAT_EQ(record.StartTime, 42);
    // Nine slots are unfilled at this point, and asking for -1 must not match one of them and copy
    // its contents into the record.
    int16_t free = -1;
    EXPECT_FALSE(player.GetVolumeChangeEvent(free, record));
    EXPECT_FLOAT_EQ(record.StartTime, 42);
    int16_t one = 1;
    ASSERT_TRUE(player.GetVolumeChangeEvent(one, record));
    EXPECT_EQ(record.Reference, 1);
    EXPECT_FLOAT_EQ(record.StartTime, 0.5f);
    EXPECT_FLOAT_EQ(record.EndVolume, 90);
    EXPECT_TRUE(record.RemoveWhenComplete);
    EXPECT_TRUE(record.SetVolumePermanently);
}

// ---- The envelope, step by step --------------------------------------------------------------
// Seeks while paused run one clock step at the new place, so each row of a case is one step.

struct Step {
    float time;         // where the step finds the position
    float volume;       // PlayVolume after it
    QStringList raised; // the volume notices it raised
};

struct EnvelopeCase {
    const char* name;
    float base;
    // Adds the case's changes to the open player, after the fade mode and base volume have been
    // set.
    std::function<void(GlissPlayer&)> add;
    QVector<Step> steps;
    float baseAfter; // the base volume after the last step (what a change without changes leaves)
};

class PlayerEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

const QStringList kVolumeNotices{"VolumeChangeStartNotify", "VolumeChangeNotify", "VolumeChangeEndNotify"};

// The rows of a case run on one player and depend on their order, since a notice already given in
// this pass is not repeated in the next row. The normal fade mode makes control and engine volumes
// equal, so the expected volumes are plain linear interpolation.
TEST_P(PlayerEnvelope, FollowsTheChangesAndNotifiesOncePerPass)
{
    const EnvelopeCase& c = GetParam();
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("envelope.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetFadeMode(efmNormal);
    player.SetPlayVolume(c.base);
    c.add(player);
    for (const Step& step : c.steps) {
        rig.Clear();
        ASSERT_TRUE(player.SeekTime(step.time, true));
        // The expected volumes hold only at the exact time of the row, so a seek that lands
        // elsewhere ends the test here.
        ASSERT_FLOAT_EQ(player.TotalSecondsPlayed(), step.time);
        EXPECT_NEAR(player.PlayVolume(), step.volume, 1e-3) << "at " << step.time;
        QStringList notices;
        for (const QString& raised : rig.Raised()) {
            for (const QString& name : kVolumeNotices) {
                // The opening bracket makes the whole signal name match, and the filter leaves out
                // other events the same step may raise, such as AudioVolumeChanged. The order of
                // the notices is kept and compared.
                if (raised.startsWith(name + "(")) {
                    notices << raised;
                }
            }
        }
        EXPECT_EQ(notices, step.raised) << "at " << step.time;
    }
    // Once nothing is left to change, the base volume shows.
    for (int left = 0; left < 10 && player.NumberVolumeChangeEvents() > 0; ++left) {
        VCHEV change;
        int16_t first = -1;
        // The slots are reached only by reference, so this tries the small numbers that cover
        // those used in the cases. Each outer pass removes one change, and ten passes are enough
        // for ten slots.
        for (int16_t reference = 0; reference < 20 && first < 0; ++reference) {
            int16_t r = reference;
            if (player.GetVolumeChangeEvent(r, change)) {
                first = reference;
            }
        }
        // Without a match, first would still be -1 and the removal would do nothing useful, so the
        // test stops instead.
        ASSERT_GE(first, 0);
        player.RemoveVolumeChangeEvent(first);
    }
    EXPECT_NEAR(player.PlayVolume(), c.baseAfter, 1e-3);
}

// At 0.75 the first fade is a quarter done, giving 25. Its notify level of 50 is met at 1.0, and
// by 1.75 the base of 80 is back. A level equal to the end volume gives only the end notice. A
// step hit exactly gives start and end, but one jumped over gives only its end. A permanent change
// leaves its end volume as the new base, even when that is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerEnvelope,
    ::testing::Values(
        EnvelopeCase{"FadeInNotifiesHalfway",
                     80,
                     [](GlissPlayer& p) { Add(p, 1, 0.5f, 1.0f, 0, 100, 50); },
                     {{0.25f, 80, {}},
                      {0.75f, 25, {"VolumeChangeStartNotify(1)"}},
                      {1.0f, 50, {"VolumeChangeNotify(1)"}},
                      {1.25f, 75, {}},
                      {1.75f, 80, {"VolumeChangeEndNotify(1)"}},
                      // Back before the change: the base volume, and every notice comes again.
                      {0.25f, 80, {}},
                      {1.0f, 50, {"VolumeChangeStartNotify(1)", "VolumeChangeNotify(1)"}}},
                     80},
        EnvelopeCase{
            "FadeToItsEndVolumeCompletesInsteadOfNotifying",
            80,
            [](GlissPlayer& p) { Add(p, 1, 0.5f, 1.0f, 0, 100, 100); },
            {{1.25f, 75, {"VolumeChangeStartNotify(1)"}}, {1.5f, 100, {"VolumeChangeEndNotify(1)"}}, {1.75f, 80, {}}},
            80},
        EnvelopeCase{
            "FadeOutNotifiesAtOrBelowItsLevel",
            100,
            [](GlissPlayer& p) { Add(p, 2, 0.5f, 1.0f, 100, 0, 30); },
            {{1.0f, 50, {"VolumeChangeStartNotify(2)"}}, {1.25f, 25, {"VolumeChangeNotify(2)"}}, {1.4f, 10, {}}},
            100},
        EnvelopeCase{"AStepAtItsTimeStartsAndEnds",
                     80,
                     [](GlissPlayer& p) { Add(p, 3, 1.0f, 0, 80, 20, 50); },
                     {{1.0f, 20, {"VolumeChangeStartNotify(3)", "VolumeChangeEndNotify(3)"}}, {1.5f, 80, {}}},
                     80},
        EnvelopeCase{"AStepPassedOverOnlyEnds",
                     80,
                     [](GlissPlayer& p) { Add(p, 3, 1.0f, 0, 80, 20, 50); },
                     {{0.5f, 80, {}}, {1.25f, 80, {"VolumeChangeEndNotify(3)"}}},
                     80},
        EnvelopeCase{"APermanentStepBecomesTheBase",
                     80,
                     [](GlissPlayer& p) { Add(p, 3, 1.0f, 0, 80, 20, -1, false, true); },
                     {{0.5f, 80, {}}, {1.25f, 20, {"VolumeChangeEndNotify(3)"}}},
                     20},
        EnvelopeCase{"APermanentFadeOutLeavesTheBaseAtZero",
                     90,
                     [](GlissPlayer& p) { Add(p, 4, 0.5f, 0.5f, 90, 0, -1, false, true); },
                     {{0.75f, 45, {"VolumeChangeStartNotify(4)"}}, {1.5f, 0, {"VolumeChangeEndNotify(4)"}}},
                     0},
        EnvelopeCase{"AFadeOutWithoutItReturnsToTheBase",
                     90,
                     [](GlissPlayer& p) { Add(p, 4, 0.5f, 0.5f, 90, 0); },
                     {{0.75f, 45, {"VolumeChangeStartNotify(4)"}}, {1.5f, 90, {"VolumeChangeEndNotify(4)"}}},
                     90},
        EnvelopeCase{"OverlappingChangesTheOneEndingLastDecides",
                     100,
                     [](GlissPlayer& p) {
                         // At 1.1 change 1 stands at 40 and change 2 at 70, and 40 wins because
                         // change 1 ends at 1.5 against 1.25. The start notices come in slot
                         // order, so change 2 is named before change 1 although it was added later
                         // and starts later.
                         Add(p, 1, 0.5f, 1.0f, 100, 0);
                         Add(p, 2, 0.75f, 0.5f, 0, 100);
                     },
                     {{0.75f, 75, {"VolumeChangeStartNotify(2)", "VolumeChangeStartNotify(1)"}}, {1.1f, 40, {}}},
                     100}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

// Removal on completion is tried both ways: change 1 is jumped over by a single seek, while change
// 3 is first met in mid-fade. In both cases the base of 70 must return, not the end volume of 10,
// because neither change is permanent.
TEST(PlayerVolume, AChangeRemovedWhenCompleteLeavesTheBaseVolume)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("remove.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetFadeMode(efmNormal);
    player.SetPlayVolume(70);
    ASSERT_TRUE(Add(player, 1, 0.5f, 0.25f, 70, 10, -1, true));
    ASSERT_TRUE(Add(player, 2, 1.5f, 0.25f, 70, 30));
    ASSERT_TRUE(player.SeekTime(1.0f, true));
    // Change 1 ended at 0.75 and is gone, while change 2 starts at 1.5 and has to survive.
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 1);
    int16_t two = 2;
    ASSERT_TRUE(player.RemoveVolumeChangeEvent(two));
    EXPECT_NEAR(player.PlayVolume(), 70, 1e-3);

    ASSERT_TRUE(Add(player, 3, 0.25f, 0.25f, 70, 10, -1, true));
    ASSERT_TRUE(player.SeekTime(0.4f, true));
    // At 0.4 the fade is (0.4 - 0.25) / 0.25 = 0.6 done, so the volume is 70 - 0.6 * 60 = 34.
    EXPECT_NEAR(player.PlayVolume(), 34, 1e-3);
    ASSERT_TRUE(player.SeekTime(1.0f, true));
    EXPECT_EQ(player.NumberVolumeChangeEvents(), 0);
    EXPECT_NEAR(player.PlayVolume(), 70, 1e-3);
}

// The signal passes the reference itself, and the player keeps what the handler writes there.
// Change 1 must then be found under 6 with its start marked as notified, so the new number and the
// flag have to land in the same slot.
TEST(PlayerVolume, AHandlerMayRenumberTheChangeThroughItsReference)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("renumber.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    ASSERT_TRUE(Add(player, 1, 0.5f, 1.0f, 0, 100));
    // A functor connected without a context object runs directly inside the emit, so the new value
    // is in place when the emit returns.
    QObject::connect(&player, &GlissPlayer::VolumeChangeStartNotify, [](int16_t& reference) { reference = 6; });
    ASSERT_TRUE(player.SeekTime(0.75f, true));
    int16_t six = 6;
    VCHEV change;
    EXPECT_TRUE(player.GetVolumeChangeEvent(six, change));
    EXPECT_TRUE(change.NotifiedStart);
}

// The seek to 1.0 passes change 1, reaches the end of change 2 and crosses the intro start at 0.8,
// so several notices fall due in one step. Once the first handler has closed the audio none of the
// others may follow, while SeekTime still reports success.
TEST(PlayerVolume, AHandlerThatClosesTheAudioStopsTheStep)
{
    Rig rig;
    ASSERT_EQ(rig.Open(WriteIndexedWave("closes.wav", kTwoSeconds)), 0);
    GlissPlayer& player = rig.Player();
    player.SetIntroStart(0.8f);
    ASSERT_TRUE(Add(player, 1, 0.5f, 0, 100, 20));
    ASSERT_TRUE(Add(player, 2, 0.5f, 0.5f, 100, 20));
    QObject::connect(&player, &GlissPlayer::VolumeChangeStartNotify, &player, [&player] { player.CloseAudio(); });
    rig.Clear();
    EXPECT_TRUE(player.SeekTime(1.0f, true));
    const QStringList raised = rig.Raised();
    // The sum accepts a start notice from either change, so the test fixes that there is exactly
    // one without fixing which.
    EXPECT_EQ(raised.count("VolumeChangeStartNotify(1)") + raised.count("VolumeChangeStartNotify(2)"), 1)
        << raised.join(", ").toStdString();
    EXPECT_FALSE(raised.join(",").contains("VolumeChangeEndNotify"));
    EXPECT_EQ(raised.count("IntroStartReached"), 0);
    EXPECT_EQ(player.Status(), epsClosed);
}

// ---- What the device played ------------------------------------------------------------------

// The engine volumes of the three curves, as their definitions give them.
double CurveVolume(int32_t fadeMode, double control)
{
    switch (fadeMode) {
    case efmSlowStart:
        return control < 1 ? 0 : 100 * std::log(control) / std::log(100.0);
    case efmFastStart:
        return control < 1 ? 0 : 100 - std::log(100 - control + 1) / std::log(100.0) * 100;
    default:
        return control;
    }
}

class PlayerPlayedFade : public ::testing::TestWithParam<int32_t> {};

// The wave holds one constant level, so a played sample divided by that level is the engine volume
// at that moment, in percent. No inverse curve is needed, and errors in timing and in the curve
// both show up.
TEST_P(PlayerPlayedFade, SamplesFollowTheCurve)
{
    const int32_t fadeMode = GetParam();
    Rig rig;
    constexpr int16_t kLevel = 16000;
    ASSERT_EQ(rig.Open(WriteLevelWave("level.wav", kTwoSeconds, kLevel)), 0);
    GlissPlayer& player = rig.Player();
    player.SetFadeMode(fadeMode);
    player.SetPlayVolume(100);
    // Down from 100 to 0 between 0.5 s and 1.5 s, then back to the base volume.
    ASSERT_TRUE(Add(player, 1, 0.5f, 1.0f, 100, 0));
    ASSERT_EQ(player.PlayAudio(), 0);
    ASSERT_TRUE(rig.PlayToEnd(4000));
    const auto frames = ReadStereoFrames(rig.PlayedFile());
    // The sample lookups below index by time, so a short file has to stop the test first.
    ASSERT_EQ(frames.size(), kTwoSeconds);
    // The change is not permanent, so the control is 100 on both sides of the fade. At exactly 1.5
    // it is still 0.
    const auto control = [](double t) { return t < 0.5 || t > 1.5 ? 100.0 : 100 - (t - 0.5) * 100; };
    // The clock sets the volume every 50 ms: what is heard lies between the curve 100 ms before
    // and 100 ms after (and a sample's rounding).
    for (double t : {0.25, 0.6, 0.8, 1.0, 1.2, 1.4, 1.75}) {
        const double heard = 100.0 * frames[static_cast<int>(t * kRate)].first / kLevel;
        // For t = 0.8 in normal mode the bounds are the volumes at 0.7 and 0.9, 80 and 60, so
        // anything from 59.9 to 80.1 passes. The max and min keep the window from reaching past
        // the ends of the fade; for t = 1.4 the later bound stays at 1.5, the last point where the
        // control is 0 before it jumps to 100.
        const double before = CurveVolume(fadeMode, control(std::max(0.5, t - 0.1)));
        const double after = CurveVolume(fadeMode, control(std::min(1.5, t + 0.1)));
        // One sample unit is 100 / 16000 = 0.00625 percent, so the margin of 0.1 covers 16 units
        // of rounding.
        EXPECT_LE(heard, std::max(before, after) + 0.1) << "at " << t;
        EXPECT_GE(heard, std::min(before, after) - 0.1) << "at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(FadeModes, PlayerPlayedFade, ::testing::Values(efmNormal, efmSlowStart, efmFastStart));
