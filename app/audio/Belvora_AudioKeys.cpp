// The function keys that drive the cart players and the recorder from any window, and the choice
// of a player for a cart.

#include "app/audio/Belvora_AudioLayer.h"

#include "app/common/Sonavel_FNEntryTypes.h"

#include <algorithm>

namespace Belvora_Audio {

using namespace Belvora_Cart_Routines;

namespace {

constexpr int16_t kF5 = 116; // F1 is 112
constexpr int16_t kF16 = 127;
// The shift state is a set of bits, tested with &, so several of these can be held at once.
constexpr int16_t kShift = 1;
constexpr int16_t kCtrl = 2;
constexpr int16_t kAlt = 4;

// The keys of a group in their order.
enum GroupKey { gkPlay = 0, gkPause = 1, gkCue = 2, gkStop = 3 };

// Whether the key hook lets the player action go ahead.
bool HookAllows(int16_t player, int32_t action)
{
    // The hook gets a local copy, so the caller's player number stays as it is. An answer of 0
    // allows the action; anything else stops it.
    int32_t number = player;
    return Sonavel_FN::ReturnZero(number, action) == 0;
}

void PlayerAction(int16_t player, GroupKey key, bool ctrl, int32_t cart)
{
    if (!layer::InRange(player))
        return;
    CartPlayerRecord& rec = layer::Rec(player);
    if (rec.Ejected)
        return;
    // Cart 0 means the cart already in the player, at that player's own volume; a cart named by
    // the caller goes in at the general volume.
    const int32_t target = cart != 0 ? cart : rec.CartNumber;
    const int16_t volume = cart != 0 ? layer::GeneralVolume() : rec.Volume;
    switch (key) {
    case gkPlay:
        // Ctrl jumps back five seconds without asking the hook, and not beyond the start: from 3
        // seconds played it seeks to 0.
        if (ctrl)
            SeekCart(player, target, std::max(0.0f, rec.SecondsPlayed - 5.0f), volume);
        else if (HookAllows(player, cpsPlaying))
            PlayCart(player, target, volume);
        break;
    case gkPause:
        // Ctrl does not change the action here; it only skips the hook.
        if (ctrl || HookAllows(player, cpsPaused))
            PauseCart(player, target, volume);
        break;
    case gkCue:
        if (ctrl)
            SeekCart(player, target, 0, volume);
        else if (HookAllows(player, cpsCued))
            CueCart(player, target, volume);
        break;
    case gkStop:
        if (ctrl) {
            // The jump ahead ends at the cart's length: at 178 of 180 seconds it seeks to 180, not
            // 183.
            SeekCart(player, target, std::min(rec.SecondsPlayed + 5.0f, rec.Cart.AudioLength), volume);
        } else if (rec.State == cpsPlaying && WendralSettings().OnlyAllowEjectStoppedCarts != 0) {
            // a playing cart stays
        } else if (HookAllows(player, cpsEmpty)) {
            EjectPlayer(player);
        }
        break;
    }
}

void RecorderAction(GroupKey key, int16_t shift)
{
    switch (key) {
    case gkPlay:
        ResumeRecording();
        break;
    case gkPause:
        PauseRecording();
        break;
    case gkCue:
        break;
    case gkStop:
        // Ctrl gives 1, Alt 0 and neither 2; with both held, Ctrl wins.
        StopRecording(static_cast<int16_t>((shift & kCtrl) ? 1 : (shift & kAlt) ? 0 : 2));
        break;
    }
}

// Both state bounds are included, and the test relies on the numeric order of the cps values. The
// player must be InRange, since Rec does no check.
bool HoldsIn(int16_t player, int32_t cart, int32_t lowest, int32_t highest)
{
    const CartPlayerRecord& rec = layer::Rec(player);
    return rec.CartNumber == cart && rec.State >= lowest && rec.State <= highest;
}

} // namespace

int16_t HandleCartPlayerKey(int16_t keyCode, int16_t shift, int32_t cart)
{
    // A key outside F5 to F16 goes back unchanged for the caller to handle. The others return 0
    // even when the player or recorder does nothing with them.
    if (keyCode < kF5 || keyCode > kF16)
        return keyCode;
    // F10 is 121, so 121 - 116 = 5 gives group 1 and key 1: without Shift, pause on player 2.
    const int group = (keyCode - kF5) / 4; // 0 F5-F8, 1 F9-F12, 2 F13-F16
    const auto key = static_cast<GroupKey>((keyCode - kF5) % 4);
    const bool withShift = (shift & kShift) != 0;
    const bool ctrl = (shift & kCtrl) != 0;
    if (!withShift) {
        PlayerAction(static_cast<int16_t>(group + 1), key, ctrl, cart);
    } else if (PlayerCount() >= 6) {
        PlayerAction(static_cast<int16_t>(group + 3), key, ctrl, cart);
    } else if (group == 0) {
        PlayerAction(3, key, ctrl, cart);
    } else {
        // With fewer than six players, Shift with F9-F12 and Shift with F13-F16 both reach the
        // recorder.
        RecorderAction(key, shift);
    }
    return 0;
}

int16_t FindPlayerInState(int32_t minState, int16_t first, int16_t last)
{
    const int32_t count = std::min<int32_t>(PlayerCount(), kCartPlayerSlots);
    if (count <= 0)
        return 0;
    const WendralSettingsRecord& settings = WendralSettings();
    // -1 takes that end from the settings. A first player above the last searches downwards: 4 to
    // 2 tests 4, 3, 2.
    int32_t from = first == -1 ? settings.FirstPlayerInOrder : first;
    int32_t to = last == -1 ? settings.LastPlayerInOrder : last;
    from = std::clamp<int32_t>(from, 1, count);
    to = std::clamp<int32_t>(to, 1, count);
    const int32_t step = from > to ? -1 : 1;
    // The end is compared after the player is tested, so both ends are included. Clamping both
    // into 1..count makes sure the step reaches the end.
    for (int32_t player = from;; player += step) {
        if (layer::Rec(player).State >= minState)
            return static_cast<int16_t>(player);
        if (player == to)
            break;
    }
    return 0;
}

bool IsCartInPlayer(int16_t player, int32_t cart)
{
    // Cart 0 never matches, so a player whose CartNumber is 0 is not taken as holding it.
    return player != 0 && cart != 0 && layer::InRange(player) && layer::Rec(player).CartNumber == cart;
}

int16_t FindPlayerHoldingCart(int32_t cart)
{
    for (int16_t player = 1; layer::InRange(player); ++player)
        if (HoldsIn(player, cart, cpsPaused, cpsSelected))
            return player;
    return 0;
}

int16_t FindPlayerPlayingCart(int32_t cart)
{
    for (int16_t player = 1; layer::InRange(player); ++player)
        if (HoldsIn(player, cart, cpsSeeking, cpsPaused))
            return player;
    return 0;
}

bool IsPlayerPlaying(int16_t player)
{
    return layer::InRange(player) && layer::Rec(player).State == cpsPlaying;
}

int16_t CueCartInFreePlayer(int32_t cart, int16_t volume)
{
    ForgetCartRefusal();
    if (!IsValidCart(cart))
        return 0;
    // A player already holding the cart comes first, so that the cart is not put into a second
    // one.
    int16_t player = FindPlayerHoldingCart(cart);
    const bool held = player != 0;
    if (!player)
        player = FindPlayerInState(cpsEmpty);
    if (!player)
        player = FindPlayerInState(cpsCued);
    if (!player)
        return 0;
    // Volume 0 means none given, so a silent cue cannot be asked for here.
    if (volume == 0)
        volume = layer::GeneralVolume();
    // A cart already held is played whatever the setting says; a failed operation makes the result
    // 0.
    const bool done = (WendralSettings().PlayCartsInstantly != 0 || held) ? PlayCart(player, cart, volume)
                                                                          : CueCart(player, cart, volume);
    return static_cast<int16_t>(done ? player : 0);
}

} // namespace Belvora_Audio
