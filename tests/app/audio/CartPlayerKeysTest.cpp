// The cart player keys for two, five and six players (the recorder's keys included), and the
// choice of a player for a cart over table states.

#include "tests/app/audio/CartPlayerRig.h"

#include "app/common/CartPlayers.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;
using cartplayertest::PlayerRig;

namespace {

constexpr int16_t F(int n)
{
    return static_cast<int16_t>(111 + n);
}
constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;

// Every player holds its own cart (cart 100 + n), cued.
void CueAll(int16_t players)
{
    // The rig must be open, with carts 101 to 100 + players in its store, or CueCart fails.
    for (int16_t n = 1; n <= players; ++n)
        ASSERT_TRUE(CueCart(n, 100 + n, 100));
}

struct KeyCase {
    int16_t players;
    int16_t key;
    int16_t shift;
    // The player whose state moves, and to what (0: no player changes).
    int16_t player;
    int32_t state;
};

TEST(CartPlayerKeys, TheKeyMapDrivesTheRightPlayer)
{
    // F5 to F8, F9 to F12 and F13 to F16 form one block for each of players 1, 2 and 3; the first
    // key plays and the last ejects. Shift+F5 reaches player 3 with five or six players, but
    // Shift+F9 and Shift+F16 move players 4 and 5 only with six; with five they move none. A row
    // that expects cpsCued names the state its player starts in.
    const std::vector<KeyCase> cases = {
        {2, F(5), 0, 1, cpsPlaying},      {2, F(6), 0, 1, cpsCued},          {2, F(8), 0, 1, cpsEmpty},
        {2, F(9), 0, 2, cpsPlaying},      {2, F(12), 0, 2, cpsEmpty},        {2, F(13), 0, 0, 0},
        {2, F(5), kShift, 0, 0},          {5, F(13), 0, 3, cpsPlaying},      {5, F(5), kShift, 3, cpsPlaying},
        {5, F(9), kShift, 0, 0},          {5, F(16), kShift, 0, 0},          {6, F(5), kShift, 3, cpsPlaying},
        {6, F(9), kShift, 4, cpsPlaying}, {6, F(13), kShift, 5, cpsPlaying}, {6, F(16), kShift, 5, cpsEmpty},
        {6, F(16), 0, 3, cpsEmpty},       {6, F(7), kAlt, 1, cpsCued},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 players, key %2, shift %3").arg(c.players).arg(c.key).arg(c.shift).toStdString());
        // Each row gets a fresh rig, so a player ejected by one row is cued again for the next.
        PlayerRig rig(c.players);
        for (int n = 1; n <= c.players; ++n)
            rig.AddShortCart(100 + n, 3.0f);
        rig.Open();
        CueAll(c.players);
        EXPECT_EQ(HandleCartPlayerKey(c.key, c.shift, 0), 0);
        for (int16_t n = 1; n <= c.players; ++n)
            EXPECT_EQ(rig.Rec(n).State, n == c.player ? c.state : cpsCued) << "player " << n;
    }
}

TEST(CartPlayerKeys, OtherKeysComeBackUnchanged)
{
    PlayerRig rig(2);
    rig.Open();
    // Codes on both sides of the handled range: F1 to F4 are 112 to 115, and 128 comes right after
    // F16. Getting the code back is how the caller sees that the key was not used.
    for (int16_t key : {F(1), F(2), F(3), F(4), int16_t(128), int16_t(13), int16_t('A'), int16_t(0), int16_t(-1),
                        int16_t(32767), int16_t(-32768)})
        for (int16_t shift : {int16_t(0), kShift, kCtrl, int16_t(7), int16_t(-1)})
            EXPECT_EQ(HandleCartPlayerKey(key, shift, 0), key);
    for (int16_t shift : {int16_t(0), int16_t(-1), int16_t(255), int16_t(32767)})
        for (int n = 5; n <= 16; ++n)
            EXPECT_EQ(HandleCartPlayerKey(F(n), shift, 0), 0) << n << " " << shift;
}

TEST(CartPlayerKeys, CtrlSeeksAndStopsRespectTheSettings)
{
    PlayerRig rig(2);
    // A short cart of 8 s has audio from 0.5 to 7.5 s, so its AudioLength, the upper limit for the
    // seeks below, is 7 s.
    rig.AddShortCart(101, 8.0f);
    rig.Open();
    ASSERT_TRUE(PlayCart(1, 101, 100));
    ASSERT_TRUE(SeekCart(1, 101, 3.2f, 100));
    EXPECT_EQ(HandleCartPlayerKey(F(5), kCtrl, 0), 0);
    EXPECT_NEAR(rig.Rec(1).SecondsPlayed, 0.0f, 0.01f) << "3.2 s back 5 s stops at 0";
    ASSERT_TRUE(SeekCart(1, 101, 6.0f, 100));
    EXPECT_EQ(HandleCartPlayerKey(F(8), kCtrl, 0), 0);
    EXPECT_NEAR(rig.Rec(1).SecondsPlayed, rig.Rec(1).Cart.AudioLength, 0.01f) << "not beyond the length";
    ASSERT_TRUE(PlayCart(1, 101, 100));
    EXPECT_EQ(HandleCartPlayerKey(F(7), kCtrl, 0), 0);
    EXPECT_EQ(rig.Rec(1).State, cpsPlaying) << "Ctrl+cue seeks to 0 and plays on";

    // With this setting on, F8 leaves a playing cart in its player, yet the key still counts as
    // used. Turned off again, the same key ejects the cart.
    WendralSettings().OnlyAllowEjectStoppedCarts = 1;
    EXPECT_EQ(HandleCartPlayerKey(F(8), 0, 0), 0);
    EXPECT_EQ(rig.Rec(1).State, cpsPlaying);
    WendralSettings().OnlyAllowEjectStoppedCarts = 0;
    EXPECT_EQ(HandleCartPlayerKey(F(8), 0, 0), 0);
    EXPECT_EQ(rig.Rec(1).State, cpsEmpty);
    // An ejected player: the key is used and nothing happens.
    rig.Log().Lines.clear();
    EXPECT_EQ(HandleCartPlayerKey(F(5), 0, 0), 0);
    EXPECT_TRUE(rig.Log().Lines.isEmpty());
    // Empty since start-up: the cue of cart 0 fails and the key is still used.
    EXPECT_EQ(HandleCartPlayerKey(F(11), 0, 0), 0);
    EXPECT_EQ(rig.Rec(2).State, cpsEmpty);
    // A cart number given plays that cart.
    EXPECT_EQ(HandleCartPlayerKey(F(9), 0, 101), 0);
    EXPECT_EQ(rig.Rec(2).CartNumber, 101);
}

TEST(CartPlayerKeys, TheRecorderKeysWithFivePlayersOrFewer)
{
    struct Case {
        int16_t key;
        int16_t shift;
        const char* expected; // the recorder's action
    };
    const std::vector<Case> cases = {
        {F(12), kShift, "asks"},   {F(12), kShift | kCtrl, "keeps"}, {F(12), kShift | kAlt, "throws away"},
        {F(16), kShift, "asks"},   {F(11), kShift, "nothing"},       {F(10), kShift, "pauses"},
        {F(9), kShift, "resumes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PlayerRig rig(2);
        rig.Open();
        GlissRecorder recorder;
        recorder.InitProperties();
        recorder.SetReportErrors(false);
        ConnectRecorderEvents(&recorder);
        // The global state holds a plain pointer to this local recorder, so it is set back to null
        // below before the recorder goes out of scope.
        RecorderState().Recorder = &recorder;
        ASSERT_TRUE(StartRecording(60, 44100, 2, 1, 0, 0));
        rig.Advance(500);
        rig.Answers().answers << ui::vbNo;
        rig.Log().Lines.clear();
        EXPECT_EQ(HandleCartPlayerKey(c.key, c.shift, 0), 0);
        const QStringList boxes = rig.Answers().BoxTexts();
        const bool closed = !rig.Log().Of(pnRecordingClosed).isEmpty();
        // Works out the action from its traces. No closing notice means the recording goes on,
        // paused or untouched. If it closed, a box means the key asked first; without a box, a
        // LastRecordedLength below 0 marks a recording thrown away, and 0 or more a kept one.
        const QString what = !closed           ? (rig.Log().Of(pnRecordingPaused).isEmpty() ? "nothing" : "pauses")
                             : boxes.isEmpty() ? (RecorderState().LastRecordedLength < 0 ? "throws away" : "keeps")
                                               : "asks";
        // The recording was never paused, so resuming leaves no trace: the row passes when there
        // is no pause or closing notice and cart 60 is still being recorded.
        if (QString(c.expected) == "resumes")
            EXPECT_TRUE(what == "nothing" && RecorderState().RecordingCart == 60);
        else
            EXPECT_EQ(what, QString::fromLatin1(c.expected));
        if (RecorderState().RecordingCart)
            StopRecording(0);
        RecorderState().Recorder = nullptr;
    }
}

TEST(CartPlayerKeys, QtKeysMapToThePlatformsCodes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int16_t code;
        int16_t shift;
    };
    const std::vector<Case> cases = {
        {Qt::Key_F1, Qt::NoModifier, 112, 0},
        {Qt::Key_F5, Qt::ShiftModifier, 116, 1},
        {Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, 123, 6},
        {Qt::Key_F16, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 127, 7},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        const CartPlayerKey key = CartPlayerKeyOf(&event);
        EXPECT_EQ(key.Code, c.code);
        EXPECT_EQ(key.Shift, c.shift);
    }
}

// ---- Player choice

TEST(CartPlayerChoice, FindPlayerInStateWalksTheConfiguredOrder)
{
    struct Case {
        // A limit of -1 takes that end from the settings. Limits outside the table, such as 0, 99
        // or 255, are brought within players 1 to 3, and a first above last searches downwards.
        int16_t first, last;
        int16_t settingsFirst, settingsLast;
        // A lowest value, not an exact match: the states rank playing, cued, empty from low to
        // high. A search from 3 down to 1 for cpsPlaying therefore stops at player 3, which is
        // cued, while one for cpsEmpty passes it and finds player 2.
        int32_t minState;
        int16_t found;
    };
    // Players: 1 Playing, 2 Empty, 3 Cued.
    const std::vector<Case> cases = {
        {-1, -1, 1, 255, cpsEmpty, 2}, {-1, -1, 255, 1, cpsCued, 3}, {-1, -1, 255, 1, cpsEmpty, 2},
        {1, 3, 1, 1, cpsPlaying, 1},   {3, 1, 1, 1, cpsPlaying, 3},  {0, 99, 1, 1, cpsCued, 2},
        {1, 1, 1, 1, cpsEmpty, 0},
    };
    PlayerRig rig(3);
    rig.AddShortCart(101, 3.0f);
    rig.AddShortCart(103, 3.0f);
    rig.Open();
    ASSERT_TRUE(PlayCart(1, 101, 100));
    ASSERT_TRUE(CueCart(3, 103, 100));
    for (const Case& c : cases) {
        WendralSettings().FirstPlayerInOrder = c.settingsFirst;
        WendralSettings().LastPlayerInOrder = c.settingsLast;
        EXPECT_EQ(FindPlayerInState(c.minState, c.first, c.last), c.found)
            << c.first << ".." << c.last << " settings " << c.settingsFirst << ".." << c.settingsLast;
    }
    EXPECT_TRUE(IsCartInPlayer(1, 101));
    EXPECT_FALSE(IsCartInPlayer(0, 101));
    EXPECT_FALSE(IsCartInPlayer(1, 0));
    EXPECT_TRUE(IsPlayerPlaying(1));
    EXPECT_FALSE(IsPlayerPlaying(0));
    EXPECT_FALSE(IsPlayerPlaying(3));
    EXPECT_EQ(FindPlayerPlayingCart(101), 1);
    // Player 3 is only cued with cart 103, so it does not count as playing it. The reverse holds
    // for cart 101 below: a playing player is not a holder.
    EXPECT_EQ(FindPlayerPlayingCart(103), 0);
    EXPECT_EQ(FindPlayerHoldingCart(103), 3);
    EXPECT_EQ(FindPlayerHoldingCart(101), 0);
}

TEST(CartPlayerChoice, CueCartInFreePlayerPrefersTheHolderThenAnEmptyPlayer)
{
    PlayerRig rig(3);
    for (int cart : {101, 102, 103, 104})
        rig.AddShortCart(cart, 3.0f);
    rig.Open();
    WendralSettings().PlayCartsInstantly = 0;
    ASSERT_TRUE(PlayCart(2, 102, 100));
    // A paused cart counts as held, so asking for 102 below starts it again in player 2 although
    // player 1 is empty.
    ASSERT_TRUE(PauseCart(2, 102, 100));
    EXPECT_EQ(CueCartInFreePlayer(102, 0), 2);
    EXPECT_EQ(rig.Rec(2).State, cpsPlaying) << "the holder plays it, even when carts are not played at once";
    EXPECT_EQ(rig.Rec(2).Volume, WendralSettings().GeneralVolume);
    EXPECT_EQ(CueCartInFreePlayer(101, 80), 1);
    EXPECT_EQ(rig.Rec(1).State, cpsCued);
    EXPECT_EQ(rig.Rec(1).Volume, 80);
    EXPECT_EQ(CueCartInFreePlayer(103, 0), 3);
    // Player 1 is cued with 101, player 2 plays and player 3 is cued with 103, so 104 replaces 101
    // in player 1.
    EXPECT_EQ(CueCartInFreePlayer(104, 0), 1) << "no empty player: the first cued one";
    ASSERT_TRUE(PlayCart(1, 104, 100));
    ASSERT_TRUE(PlayCart(3, 103, 100));
    EXPECT_EQ(CueCartInFreePlayer(101, 0), 0) << "all playing or paused";
    WendralSettings().PlayCartsInstantly = 1;
    ASSERT_TRUE(EjectPlayer(3));
    // Cart 101 is no longer held, since 104 replaced it, so it goes to the player just emptied
    // and, with PlayCartsInstantly on, starts at once.
    EXPECT_EQ(CueCartInFreePlayer(101, 0), 3);
    EXPECT_EQ(rig.Rec(3).State, cpsPlaying);
}

TEST(CartPlayerChoice, TheProgramWideCartPlayersReachTheLayer)
{
    PlayerRig rig(2);
    rig.AddShortCart(101, 3.0f);
    rig.Open();
    InstallCartPlayerServices();
    iCartPlayers& players = CartPlayers();
    EXPECT_EQ(players.CueCartInFreePlayer(101, kGeneralCartVolume), 1);
    EXPECT_EQ(players.PlayerState(1), cpsPlaying);
    EXPECT_EQ(players.FindPlayerPlayingCart(101, 0), 1);
    EXPECT_EQ(players.FindPlayerInState(cpsEmpty, -1, -1, 0), 2);
    EXPECT_NEAR(players.LoadedLength(1), 2.0, 0.01);
    EXPECT_TRUE(players.SeekCart(1, 101, 1.0, kGeneralCartVolume));
    EXPECT_TRUE(players.CueCart(1, 101, kGeneralCartVolume));
    EXPECT_TRUE(players.PlayCart(1, 101, kGeneralCartVolume));
    EXPECT_EQ(players.HandleCartPlayerKey(F(8), 0, 0), 0);
    EXPECT_EQ(players.PlayerState(1), cpsEmpty);
    EXPECT_EQ(players.HandleCartPlayerKey(F(3), 0, 0), F(3));
    // The rig has two players; a number beyond them reads as state 0, and ejecting player 7 below
    // must do no harm.
    EXPECT_EQ(players.PlayerState(9), 0);
    EXPECT_EQ(players.LoadedLength(1), 0);
    players.EjectPlayer(7);
    // The global services are taken away by hand, as the rig's destructor does not do it.
    SetCartPlayers(nullptr);
}

} // namespace
