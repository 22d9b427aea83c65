// The pad's run engine over the real cart-player layer on the null device and its manual clock:
// a table of pads played through (one and two players, pauses, loop, hook-only, fades, entries
// removed during a run), and the start and stop rules.

#include "app/audio/pad/PadRunEngine.h"

#include "app/playout/CartPlayerTable.h"
#include "platform/vbrt/OleDate.h"
#include "tests/app/audio/CartPlayerRig.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;
using cartpad::PadList;
using cartpad::PadRunEngine;
using cartpad::PadView;
using cartplayertest::PlayerRig;

namespace {

// Carts of 14 seconds (audio 0.5 to 13.5, extro at 13, hook 1.0 to 1.5), and one without a hook.
constexpr int32_t kA = 11;
constexpr int32_t kB = 12;
constexpr int32_t kC = 13;
constexpr int32_t kNoHook = 14;
constexpr float kSeconds = 14.0f;

// A pad with its engine, driven as the pad window drives it: the one-second timer, the notices
// of the players, and a player window's eject at the end of the audio.
class PadDriver {
public:
    // list and view are declared before engine, so both are already constructed when the engine's
    // constructor receives them. Keep that order when adding members.
    explicit PadDriver(PlayerRig& rig) : m_rig(rig), engine(list, view)
    {
        view.UpdateDisplay = [this] { ++displays; };
        view.DisplayTime = [] {};
        view.RunLook = [this](bool running) { looks.push_back(running); };
        // The captions are kept for the test to read, and choice is read at the moment of the
        // call, so a test can change it between two runs. It counts from 0: 1 picks the second
        // caption, and -1 stands for a menu closed without a choice.
        view.ChooseOption = [this](const std::array<QString, 7>& captions) {
            offered = captions;
            return choice;
        };
        rig.Log().OnNotice = [this](int32_t code, int16_t player, int32_t info) {
            // A start noticed inside rig.Advance is stamped before Run adds the step to m_ms, so
            // it can read up to 50 ms early.
            if (code == pnCartPlaying)
                started.push_back({info, m_ms});
            // Only the player's number is noted here. Run ejects it after Advance has returned, so
            // no player is emptied in the middle of its own notice.
            if (code == pnAudioEnd)
                m_ended.push_back(player);
            engine.PlayerStatusNotice(code, player, info);
        };
    }
    PadDriver(const PadDriver&) = delete;
    PadDriver& operator=(const PadDriver&) = delete;
    // The rig outlives a driver: its notices must not reach a driver that is gone.
    ~PadDriver() { m_rig.Log().OnNotice = nullptr; }

    // Runs for `ms` in 50 ms steps; `at` is called at every step with the time passed.
    void Run(int32_t ms, const std::function<void(int32_t)>& at = {})
    {
        // m_ms is not reset between calls, so after Run(1500) a second Run passes 1550 first to
        // its callback: the time counts from the making of the driver.
        for (int32_t step = 0; step < ms; step += 50) {
            m_rig.Advance(50);
            m_ms += 50;
            // The exchange empties m_ended before the first eject. A notice raised by an eject can
            // then append to it without disturbing this loop, and that player is handled in the
            // next step.
            for (const int16_t player : std::exchange(m_ended, {}))
                EjectPlayer(player);
            // The step of 50 divides 1000, so this is reached at each full second. Ejects come
            // first, so the engine already sees a player freed in this step.
            if (m_ms % 1000 == 0)
                engine.Step();
            // The callback comes last. A change made at 1000 follows the engine's step of that
            // second, and the next timer step to see it is the one at 2000.
            if (at)
                at(m_ms);
        }
    }
    // The operator starts the current cart.
    void PlayCurrent() { ASSERT_TRUE(PlayCart(engine.padCurrentPlayer, list.Cart(engine.padCurrentEntry), 100)); }

    std::vector<int32_t> StartedCarts() const
    {
        std::vector<int32_t> carts;
        carts.reserve(started.size());
        for (const auto& s : started)
            carts.push_back(s.first);
        return carts;
    }

private:
    PlayerRig& m_rig;

public:
    PadList list;
    PadView view;
    PadRunEngine engine;
    int displays = 0;
    std::vector<bool> looks;
    std::array<QString, 7> offered;
    int16_t choice = -1;
    std::vector<std::pair<int32_t, int32_t>> started; // cart, ms

private:
    std::vector<int16_t> m_ended;
    int32_t m_ms = 0;
};

class PadRunEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is shared by the whole program. It is fixed here so that results do not depend
        // on the real time, and TearDown must hand it back or later tests would inherit it.
        vbrt::SetClock([] { return QDateTime(QDate(2026, 3, 7), QTime(10, 0)); });
    }
    void TearDown() override { vbrt::SetClock({}); }

    static void AddCarts(PlayerRig& rig)
    {
        for (const int32_t cart : {kA, kB, kC})
            rig.AddShortCart(cart, kSeconds);
        CartRecord noHook = cartplayertest::ShortCart(kNoHook, kSeconds);
        // Start and end both at 0 mean that the cart has no hook.
        noHook.HookStart = 0;
        noHook.HookEnd = 0;
        rig.AddCart(kNoHook, noHook, kSeconds);
    }
};

struct PadCase {
    const char* name = nullptr;
    int players = 2;
    std::vector<int32_t> entries = {};
    bool loop = false;
    bool hookOnly = false;
    int32_t runMs = 40000;
    // Called at each step with the time passed (entries removed, fades ...).
    std::function<void(PadDriver&, int32_t)> during = {};
    std::vector<int32_t> played = {}; // the carts started, in order
    bool runningAtEnd = false;
};

TEST_F(PadRunEngineTest, PadsPlayThroughAsTheirEntriesSay)
{
    const std::vector<PadCase> cases = {
        {.name = "two players, three carts", .players = 2, .entries = {kA, kB, kC}, .played = {kA, kB, kC}},
        {.name = "one player, each cart once the player is free",
         .players = 1,
         .entries = {kA, kB},
         .played = {kA, kB}},
        {.name = "a pause cues the next cart without starting it",
         .players = 2,
         .entries = {kA, cartpad::kPauseEntry, kB},
         .played = {kA},
         .runningAtEnd = true},
        {.name = "trailing pauses keep the run going",
         .players = 2,
         .entries = {kA, cartpad::kPauseEntry},
         .runMs = 20000,
         .played = {kA},
         .runningAtEnd = true},
        {.name = "loop goes back to the first cart",
         .players = 2,
         .entries = {kA, kB},
         .loop = true,
         .runMs = 45000,
         .played = {kA, kB, kA, kB},
         .runningAtEnd = true},
        {.name = "hook-only plays the hooks one after another",
         .players = 2,
         .entries = {kA, kB, kC},
         .hookOnly = true,
         .runMs = 6000,
         .played = {kA, kB, kC}},
        {.name = "hook-only: a cart without a hook plays to its extro",
         .players = 2,
         .entries = {kNoHook, kA},
         .hookOnly = true,
         .runMs = 20000,
         .played = {kNoHook, kA}},
        {.name = "an entry removed before it is chosen is passed over",
         .players = 2,
         .entries = {kA, kB, kC},
         .during =
             [](PadDriver& d, int32_t ms) {
                 // The next cart is cued at 2.5 s of playing, so at 1 s nothing has been chosen
                 // yet. Removing entry 2 moves kC up into its place, and kC is what follows kA.
                 if (ms == 1000)
                     d.list.Remove(2);
             },
         .played = {kA, kC}},
        {.name = "entries removed after the next was chosen: the choice is dropped and made again",
         .players = 2,
         .entries = {kA, kB, kC},
         .runMs = 16000,
         .during =
             [](PadDriver& d, int32_t ms) {
                 if (ms == 5000) {
                     ASSERT_EQ(d.engine.padNextEntry, 2);
                     // The higher entry goes first. Removing entry 2 first would renumber kC from
                     // 3 to 2, and the second call would no longer name it. With both gone the run
                     // ends with kA, whose audio stops at 13 s, within the 16 s run.
                     d.list.Remove(3);
                     d.list.Remove(2);
                 }
             },
         .played = {kA},
         .runningAtEnd = false},
        {.name = "a fade-out cues the next at once and starts it when finished",
         .players = 2,
         .entries = {kA, kB},
         .runMs = 4000,
         .during =
             [](PadDriver& d, int32_t ms) {
                 // The record is looked up again at each step, because the current player changes
                 // when the run moves on to the next cart.
                 CartPlayerRecord& current = CartPlayerTable()[size_t(d.engine.padCurrentPlayer)];
                 if (ms == 1000)
                     current.FadeOutUnderWay = true;
                 // The check on kA keeps the finished flag off kB's player, should the run have
                 // moved on by then. The case lasts 4 s, far short of kA's extro at 12.5 s of
                 // playing, so kB can only have been started by the fade.
                 if (ms == 2500 && d.list.Cart(d.engine.padCurrentEntry) == kA)
                     current.FadeOutFinished = true;
             },
         .played = {kA, kB},
         .runningAtEnd = true},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig(c.players);
        AddCarts(rig);
        rig.Open();
        // The driver is made after the rig and so destroyed before it, which its destructor needs
        // in order to clear the notice hook.
        PadDriver d(rig);
        ASSERT_TRUE(RegisterPlayerNoticeForm(&rig.Log(), 251));
        for (const int32_t entry : c.entries)
            ASSERT_TRUE(d.list.Append(entry));
        d.engine.padLoop = c.loop;
        d.engine.padHookOnly = c.hookOnly;
        d.engine.StartPadRun();
        ASSERT_TRUE(d.engine.padRunning);
        EXPECT_TRUE(d.started.empty()) << "the first cart is only cued";
        // StartPadRun has only cued the first cart. Without this start no time would pass on the
        // player and no further cart would follow.
        d.PlayCurrent();
        d.Run(c.runMs, [&](int32_t ms) {
            if (c.during)
                c.during(d, ms);
        });
        EXPECT_EQ(d.StartedCarts(), c.played);
        EXPECT_EQ(d.engine.padRunning, c.runningAtEnd);
    }
}

TEST_F(PadRunEngineTest, TheNextCartStartsAtTheExtroAndIsCuedTenSecondsBefore)
{
    PlayerRig rig(2);
    AddCarts(rig);
    rig.Open();
    PadDriver d(rig);
    d.list.Append(kA);
    d.list.Append(kB);
    d.engine.StartPadRun();
    ASSERT_EQ(d.engine.padCurrentPlayer, 1);
    d.PlayCurrent();
    // Extro at 13 s of the file, the audio from 0.5 s: 12.5 s of playing; cued 10 s before.
    d.Run(1500);
    // The looks at 1.5 s and 3 s lie on either side of the cue point, 12.5 less 10, which is 2.5
    // s.
    EXPECT_EQ(rig.Rec(2).State, cpsEmpty);
    d.Run(1500);
    EXPECT_EQ(rig.Rec(2).State, cpsCued) << "cued at 2.5 s of playing";
    EXPECT_EQ(rig.Rec(2).CartNumber, kB);
    d.Run(12000);
    ASSERT_EQ(d.started.size(), 2u);
    // The margin of 150 ms is three of the driver's 50 ms steps.
    EXPECT_NEAR(d.started[1].second, 12500, 150) << "started as the first reached its extro";
    EXPECT_EQ(d.engine.padCurrentEntry, 2);
}

TEST_F(PadRunEngineTest, StartNeedsAFreePlayerAndACueableFirstEntry)
{
    PlayerRig rig(1);
    AddCarts(rig);
    rig.Open();
    {
        // This driver needs its own block. Its destructor clears the rig's notice hook, and if it
        // ran after the second driver was made it would cut that one off.
        PadDriver d(rig);
        d.list.Append(cartpad::kPauseEntry);
        d.list.Append(kA);
        d.engine.StartPadRun();
        EXPECT_FALSE(d.engine.padRunning) << "a pause first: no run, no message";
        EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty());
    }
    ASSERT_TRUE(PlayCart(1, kC, 100));
    PadDriver d(rig);
    d.list.Append(kA);
    // Answers are queued before the call, because the box is answered while StartPadRun is still
    // running.
    rig.Answers().answers.push_back(ui::vbNo);
    d.engine.StartPadRun();
    EXPECT_FALSE(d.engine.padRunning);
    EXPECT_TRUE(rig.Answers().BoxTexts().contains(QStringLiteral("There are no cart players free to use")));
}

TEST_F(PadRunEngineTest, ALoadedPlayersCartLeadsTheRunAndLeavesWithIt)
{
    PlayerRig rig(2);
    AddCarts(rig);
    rig.Open();
    ASSERT_TRUE(CueCart(2, kC, 100));
    PadDriver d(rig);
    d.list.Append(kA);
    // With Yes the cart already loaded in player 2 becomes entry 1 ahead of kA. padInsertedEntry
    // marks it as lent to the run, and stopping takes it off the list again.
    rig.Answers().answers.push_back(ui::vbYes);
    d.engine.StartPadRun();
    ASSERT_TRUE(d.engine.padRunning);
    EXPECT_EQ(d.list.Count(), 2);
    EXPECT_EQ(d.list.Cart(1), kC);
    EXPECT_EQ(d.engine.padCurrentPlayer, 2);
    EXPECT_TRUE(d.engine.padInsertedEntry);
    d.engine.StopPadRun();
    EXPECT_EQ(d.list.Count(), 1);
    EXPECT_EQ(d.list.Cart(1), kA);
    EXPECT_EQ(rig.Rec(2).State, cpsEmpty) << "the cued current cart is ejected";

    // Several loaded players: the option menu chooses; closing it starts nothing.
    ASSERT_TRUE(CueCart(1, kB, 100));
    ASSERT_TRUE(CueCart(2, kC, 100));
    rig.Answers().answers.push_back(ui::vbYes);
    d.choice = -1;
    d.engine.StartPadRun();
    EXPECT_FALSE(d.engine.padRunning);
    EXPECT_EQ(d.offered[0], QStringLiteral("&1: Cart 12"));
    EXPECT_EQ(d.offered[1], QStringLiteral("&2: Cart 13"));
    rig.Answers().answers.push_back(ui::vbYes);
    // Counted from 0, this is the second caption, player 2 with cart 13, so kC leads the run.
    d.choice = 1;
    d.engine.StartPadRun();
    EXPECT_TRUE(d.engine.padRunning);
    EXPECT_EQ(d.list.Cart(1), kC);
    rig.Answers().answers.push_back(ui::vbCancel);
    d.engine.StopPadRun();
    EXPECT_EQ(d.list.Count(), 1);
}

TEST_F(PadRunEngineTest, StoppingKeepsAPlayingCartAndEjectsTheCuedNext)
{
    PlayerRig rig(2);
    AddCarts(rig);
    rig.Open();
    PadDriver d(rig);
    d.list.Append(kA);
    d.list.Append(kB);
    d.engine.StartPadRun();
    d.PlayCurrent();
    d.Run(3000);
    ASSERT_EQ(rig.Rec(2).State, cpsCued);
    d.engine.StopPadRun();
    EXPECT_FALSE(d.engine.padRunning);
    EXPECT_EQ(rig.Rec(1).State, cpsPlaying);
    EXPECT_EQ(rig.Rec(2).State, cpsEmpty);
    EXPECT_EQ(d.looks.back(), false);
    // kA is 3 s into its playing here, yet after the stop the text counts both carts in full: 13 +
    // 13 = 26.
    EXPECT_EQ(d.engine.TimeText(), QStringLiteral("00:00:26")) << "two extros of 13 s";
}

} // namespace
