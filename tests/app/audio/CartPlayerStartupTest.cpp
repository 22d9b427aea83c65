// The cart players' start-up and shut-down with their real windows and controls: the player count,
// the engine's debug level and buffers, the windows in the strip, the recorder link, and the hook
// operations.

#include "tests/app/audio/CartPlayerRig.h"

#include "app/audio/frmAudioPlayer.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Twips.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;
using cartplayertest::PlayerRig;

namespace {

// Checks how the cart player layer chooses its player count, debug level and wave buffers from the
// command line, settings and platform, then runs the layer as the program does. The table tests
// call plain functions with no set-up. The fixture tests need an order: the host and settings go
// in first, InitialiseAudio builds windows and controls from them, ShowCartPlayers puts the
// windows in the strip, and TerminateAudio undoes the links. The player table, the host and the
// settings are global, so each fixture test ends by resetting the layer.
TEST(CartPlayerStartup, ThePlayerCountComesFromTheSettingOrTheSwitch)
{
    struct Case {
        const char* commandLine;
        int32_t setting;
        int32_t count;
    };
    // Without a switch a setting of 4 gives 2 players, while 0 and -1 pass through unchanged. A
    // switch beats the setting even when it is unreadable: X or nothing after the equals sign
    // gives 0, not the setting's 2. Leading digits count, so 2A is 2; 9 is held to 6, and a number
    // too long for 32 bits also ends at 6 instead of wrapping.
    const std::vector<Case> cases = {
        {"", 4, 2},
        {"", 1, 1},
        {"", 0, 0},
        {"", -1, -1},
        {"/PLAYERS=3", 1, 3},
        {"SONAVEL /PLAYERS=5 /X", 4, 5},
        {"/PLAYERS=9", 2, 6},
        {"/PLAYERS=2A", 0, 2},
        {"/PLAYERS=X", 2, 0},
        {"/PLAYERS=", 2, 0},
        {"/PLAYERS=99999999999999", 2, 6},
        {"/PLAYERS=-1", 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CartPlayerCountFor(QString::fromLatin1(c.commandLine), c.setting), c.count)
            << c.commandLine << " with " << c.setting;
}

TEST(CartPlayerStartup, TheDebugLevelTakesTheFirstRowThatMatches)
{
    struct Case {
        const char* commandLine;
        int16_t setting;
        int32_t level;
    };
    // The longer switches begin with the text of /GLISSDEBUG, so a plain search for the short one
    // would also hit them; they must be tried first. Setting and switch share one order from the
    // highest level down: MEDIUM with setting 3 gives 255, and the short switch with setting 2
    // gives 16. An unknown setting such as 7 means 0.
    const std::vector<Case> cases = {
        {"", 0, 0},
        {"", 7, 0},
        {"", 1, 1},
        {"", 2, 16},
        {"", 3, 255},
        {"/GLISSDEBUG", 0, 1},
        {"/GLISSDEBUGMEDIUM", 0, 16},
        {"/GLISSDEBUGFULL", 0, 255},
        {"/GLISSDEBUGMEDIUM", 3, 255},
        {"/GLISSDEBUG", 2, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineDebugLevel(QString::fromLatin1(c.commandLine), c.setting), c.level)
            << c.commandLine << " with " << c.setting;
}

TEST(CartPlayerStartup, EngineBuffersFollowThePlatform)
{
    struct Case {
        bool nt, large;
        int32_t length, count;
    };
    // Every row buffers the same 4 seconds: 1000 ms x 4, 500 ms x 8 and 100 ms x 40 are all 4000
    // ms. Only the size of the pieces changes, and the long ones need both flags.
    for (Case c : {Case{true, true, 1000, 4}, Case{true, false, 500, 8}, Case{false, true, 500, 8},
                   Case{false, false, 100, 40}}) {
        const EngineBuffers buffers = EngineBuffersFor(c.nt, c.large);
        EXPECT_EQ(buffers.LengthMs, c.length);
        EXPECT_EQ(buffers.Count, c.count);
    }
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(70, 4.0f);
        CartRecord noHook = cartplayertest::ShortCart(71, 3.0f);
        // Equal hook ends at 0 are how a cart says it has no hook; cart 70 keeps the hook from 1.0
        // to 1.5 seconds.
        noHook.HookStart = noHook.HookEnd = 0;
        rig.AddCart(71, noHook, 3.0);
        rig.Open();
        // The layer makes its own windows and controls.
        for (CartPlayerRecord& rec : CartPlayerTable())
            rec.Player = nullptr;
        // Zeroed so that a count seen later can only come from InitialiseAudio.
        PlayerCount() = 0;
        recorder.InitProperties();
        recorder.SetReportErrors(false);
        ConnectRecorderEvents(&recorder);
        // 7200 twips is room for two windows of 3600, the narrowest strip in these tests that
        // still places them.
        strip.resize(StripWidth(7200), 50);
        AudioHost host;
        host.Recorder = &recorder;
        host.PlayerStrip = &strip;
        host.CommandLine = commandLine;
        host.DebugFolder = testsupport::TestPath("debug");
        SetAudioHost(host);
        WendralSettings().TotalNumberCartPlayers = 4;
        // Differs from the 100 a control starts with, so both setting the volume and restoring it
        // can be seen.
        WendralSettings().GeneralVolume = 80;
    }
    // Runs before the members are destroyed, while the recorder and strip the host points to still
    // exist.
    void TearDown() override { ResetCartPlayerLayer(); }

    // Rounds as a whole-pixel width; at 15 twips a pixel, 7200 twips are 480 pixels.
    static int StripWidth(int twips) { return static_cast<int>(std::lround(twips / ui::TwipsPerPixelX())); }

    // Declared first and so destroyed last, after the recorder and after the strip with its child
    // windows. It is made with 0 players because the layer makes its own.
    PlayerRig rig{0};
    GlissRecorder recorder;
    QWidget strip;
    QString commandLine;
};

TEST_F(StartupTest, InitialiseAudioMakesTheWindowsAndSetsUpTheirControls)
{
    // Registered before the start so that the count below would be 3 if InitialiseAudio kept
    // earlier registrations.
    ASSERT_TRUE(RegisterPlayerNoticeForm(&rig.Log(), 255));
    ASSERT_TRUE(InitialiseAudio());
    EXPECT_EQ(PlayerCount(), 2);
    EXPECT_EQ(PlayerNoticeSlotCount(), 2) << "the log's slot went; the two windows registered";
    EXPECT_EQ(RecorderState().Recorder, &recorder);
    for (int16_t n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        frmAudioPlayer* window = PlayerWindow(n);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->PlayerNo, n);
        CartPlayerRecord& rec = CartPlayerTable()[size_t(n)];
        ASSERT_EQ(rec.Player, window->Player());
        EXPECT_EQ(rec.State, cpsEmpty);
        EXPECT_EQ(rec.Volume, 80);
        EXPECT_EQ(rec.InitialVolume, 100);
        EXPECT_EQ(rec.Player->NumberCacheSeconds(), 2);
        EXPECT_EQ(rec.Player->WaveBufferLengthms(), 500);
        EXPECT_EQ(rec.Player->NumberWavePlayBuffers(), 8);
        // The host names a debug folder, but that alone does not turn a debug file on.
        EXPECT_TRUE(rec.Player->DebugFile().isEmpty());
        EXPECT_TRUE(rec.Player->RaiseAudioPositionChanged());
    }
    EXPECT_EQ(PlayerWindow(3), nullptr);
    EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty());

    ShowCartPlayers();
    for (int16_t n = 1; n <= 2; ++n) {
        frmAudioPlayer* window = PlayerWindow(n);
        EXPECT_EQ(window->parentWidget(), &strip);
        EXPECT_EQ(window->OriginalParentHWND, nullptr);
        EXPECT_EQ(window->width(), StripWidth(3600));
        EXPECT_EQ(window->height(), strip.height());
        EXPECT_EQ(window->x(), window->width() * (n - 1));
    }
    // Too narrow: the windows stay as they were.
    strip.resize(StripWidth(7000), 60);
    // Half of 7000 is 3500 twips, under the 3600 each window has. The call then changes nothing at
    // all: not even the new height of 60 is taken.
    for (int16_t n = 1; n <= 2; ++n)
        PositionCartPlayer(n);
    EXPECT_EQ(PlayerWindow(2)->x(), StripWidth(3600));
    EXPECT_EQ(PlayerWindow(2)->height(), 50);
    strip.resize(StripWidth(12000), 70);
    PositionCartPlayer(2);
    EXPECT_EQ(PlayerWindow(2)->x(), StripWidth(6000));
    EXPECT_EQ(PlayerWindow(2)->height(), 70);
    // Numbers below 1 belong to no window; the calls only have to return without touching the
    // table.
    PositionCartPlayer(0);
    PositionCartPlayer(-3);

    // A cart is left on player 1 so that TerminateAudio has to empty a player in use, not just an
    // idle one.
    ASSERT_TRUE(PlayCart(1, 70, 60));
    ASSERT_TRUE(TerminateAudio());
    EXPECT_EQ(CartPlayerTable()[1].State, cpsEmpty);
    EXPECT_EQ(CartPlayerTable()[1].Player, nullptr);
    EXPECT_EQ(RecorderState().Recorder, nullptr);
    ASSERT_NE(PlayerWindow(1), nullptr) << "the strip owns its windows";
    EXPECT_NEAR(PlayerWindow(1)->Player()->PlayVolume(), 100, 0.01) << "the volume found at start-up is back";
}

TEST_F(StartupTest, TheSwitchGivesMoreWindowsAndNoneWhenZero)
{
    AudioHost host = CurrentAudioHost();
    // The switch is found in lower case too, and its 3 beats the setting.
    host.CommandLine = QStringLiteral("sonavel /players=3");
    SetAudioHost(host);
    ASSERT_TRUE(InitialiseAudio());
    EXPECT_EQ(PlayerCount(), 3);
    ASSERT_TRUE(TerminateAudio());
    WendralSettings().TotalNumberCartPlayers = 0;
    host.CommandLine.clear();
    SetAudioHost(host);
    ResetCartPlayerLayer();
    // Set again after the reset, so InitialiseAudio is sure to run with this host.
    SetAudioHost(host);
    ASSERT_TRUE(InitialiseAudio());
    EXPECT_EQ(PlayerCount(), 0);
    EXPECT_EQ(RecorderState().Recorder, &recorder) << "the recorder is linked all the same";
    EXPECT_EQ(PlayerWindow(1), nullptr);
    // Recording needs the recorder only, so it works with no players.
    ASSERT_TRUE(StartRecording(70, 44100, 2, 1, 0, 0));
    rig.Advance(300);
    // Queued before the call because TerminateAudio asks its question, and needs the answer,
    // before it returns.
    rig.Answers().answers << ui::vbNo;
    ASSERT_TRUE(TerminateAudio());
    EXPECT_EQ(rig.Answers().BoxTexts(), QStringList({"Do you want to save the audio you have recorded into Cart 70?"}));
    EXPECT_EQ(RecorderState().RecordingCart, 0);
}

TEST_F(StartupTest, DebugModeWarnsAndWritesTheDebugFilesInTheDebugFolder)
{
    WendralSettings().FSDebugMode = 2;
    ASSERT_TRUE(InitialiseAudio());
    // One warning for the whole start, although two players and the recorder all get a debug file.
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 1);
    EXPECT_EQ(rig.Answers().BoxTexts().first(),
              "Belvora will run the Fluxtide(TM) Audio Engine in Debug Mode (&H10)\n\n"
              "You should only use this mode if directed to by Veltrane Technical Support\n"
              "as it can adversely affect performance\n\n"
              "To turn this off, go into Advanced in Audio Setup in Belvora Configuration");
    const QString folder = testsupport::TestPath("debug");
    EXPECT_EQ(QFileInfo(CartPlayerTable()[2].Player->DebugFile()).absoluteFilePath(),
              QFileInfo(folder + "/glplyer2.dbg").absoluteFilePath());
    EXPECT_EQ(QFileInfo(recorder.DebugFile()).absoluteFilePath(),
              QFileInfo(folder + "/glrecord.dbg").absoluteFilePath());
    EXPECT_EQ(recorder.DebugMode(), 16);
}

TEST_F(StartupTest, HooksPlayOnlyTheHook)
{
    ASSERT_TRUE(InitialiseAudio());
    ShowCartPlayers();
    ASSERT_TRUE(PlayCartHook(1, 70, 100));
    CartPlayerRecord& rec = CartPlayerTable()[1];
    EXPECT_TRUE(rec.HookMode);
    EXPECT_TRUE(PlayerWindow(1)->bHookMode);
    EXPECT_EQ(rec.State, cpsPlaying);
    // Seconds played count from the audio start, so the sum is a position in the file; the hook
    // starts at 1.0 and 0.99 leaves room for rounding.
    EXPECT_GE(rec.Player->SecondsPlayed() + rec.Player->AudioStart(), 0.99f);
    // The hook lasts half a second; the limit of 60 steps, 3 seconds, only keeps a cart that never
    // ejects from hanging the test.
    for (int i = 0; i < 60 && rec.State != cpsEmpty; ++i)
        rig.Advance(50);
    EXPECT_EQ(rec.State, cpsEmpty) << "ejected at the hook end";
    EXPECT_FALSE(rec.HookMode);

    ASSERT_TRUE(PlayCartHook(2, 71, 100));
    EXPECT_FALSE(CartPlayerTable()[2].HookMode) << "no hook: the whole cart plays";
    EXPECT_EQ(CartPlayerTable()[2].State, cpsPlaying);

    // Player 1 is playing the whole cart when the hook is cued, so the cue has to replace a cart
    // on air.
    ASSERT_TRUE(PlayCart(1, 70, 100));
    ASSERT_TRUE(CueCartHook(1, 70, 100));
    EXPECT_EQ(rec.State, cpsPaused) << "cued again and paused at the hook";
    EXPECT_TRUE(rec.HookMode);
    // A cart without a hook still cues, but from its normal start: the state is cued, not paused,
    // and the call succeeds.
    EXPECT_TRUE(CueCartHook(2, 71, 100));
    EXPECT_EQ(CartPlayerTable()[2].State, cpsCued);
    // With two players, 3 lies past the end and 0 before the start; both are refused.
    EXPECT_FALSE(CueCartHook(3, 70, 100));
    EXPECT_FALSE(PlayCartHook(0, 70, 100));
}

} // namespace
