#pragma once
// The cart players as the item cards, the results lists, the log viewer and the mass changers use
// them: handing a cart to a free player, finding the player that sounds a cart, cueing, seeking,
// playing and ejecting, a player's state and loaded length, and the players' keyboard hook.
//
// One program-wide object answers (CartPlayers()); the cart players fill it with theirs through
// SetCartPlayers. Until then the empty form answers: no player is found or free, nothing is cued
// or played, every key comes back unchanged, and each call writes a "not available" trace line.
// Tests install a recording form of their own.

#include <cstdint>
#include <memory>

class QKeyEvent;

// A player's states (CartPlayerRecord's state).
enum CartPlayerState : int32_t {
    cpsLocked = 1,
    cpsSeeking = 3,
    cpsPlaying = 11,
    cpsPaused = 12,
    cpsCued = 13,
    cpsSelected = 14,
    cpsEmpty = 15,
};

// The volume that stands for the players' general cart volume.
inline constexpr int16_t kGeneralCartVolume = 0;

class iCartPlayers {
public:
    virtual ~iCartPlayers() = default;
    // Cues (or plays) the cart in the player holding it, else a free one; the player's number, 0
    // when none took it (cart numbers below 1 and above the cart store's highest do nothing).
    virtual int16_t CueCartInFreePlayer(int32_t cartNumber, int16_t volume) = 0;
    // The lowest player holding the cart seeking, playing or paused (loaded at loadTime, 0 = any);
    // 0 when none.
    virtual int16_t FindPlayerPlayingCart(int32_t cartNumber, double loadTime) = 0;
    // The first player from first to last (-1: the configured first or last) whose state is at
    // least minimumState and whose owner is owner; 0 when none.
    virtual int16_t FindPlayerInState(int32_t minimumState, int16_t first, int16_t last, int32_t owner) = 0;
    virtual bool CueCart(int16_t player, int32_t cartNumber, int16_t volume) = 0;
    // Moves the player to the position in seconds (below 0 counts as 0).
    virtual bool SeekCart(int16_t player, int32_t cartNumber, double position, int16_t volume) = 0;
    virtual bool PlayCart(int16_t player, int32_t cartNumber, int16_t volume) = 0;
    // Stops and empties the player.
    virtual void EjectPlayer(int16_t player) = 0;
    // The player's state (CartPlayerState; 0 for no such player).
    virtual int32_t PlayerState(int16_t player) = 0;
    // The audio length in seconds of the cart loaded in the player (0 when none).
    virtual double LoadedLength(int16_t player) = 0;
    // The players' keyboard hook: 0 when a player used the key, else the key code unchanged.
    // shift: Shift 1, Ctrl 2, Alt 4; cartNumber 0 = each player's own cart.
    virtual int16_t HandleCartPlayerKey(int16_t keyCode, int16_t shift, int32_t cartNumber) = 0;
    // After a command of the user's cued or played the cart (played: whether it did): the players'
    // status line says why a cart whose audio the players refused cannot be played, and is
    // cleared otherwise. No box. The empty form does nothing.
    virtual void ShowPlayOutcome(int32_t cartNumber, bool played)
    {
        (void)cartNumber;
        (void)played;
    }
};

// The program's cart players (the empty form until some are installed).
iCartPlayers& CartPlayers();
// Installs the cart players; none puts the empty form back.
void SetCartPlayers(std::shared_ptr<iCartPlayers> players);

// A key press as the players' keyboard hook takes it: the key's code (F1 to F24 112 to 135, the
// letters A to Z and digits 0 to 9 their own codes, Enter 13, Escape 27, Space 32; 0 for any other
// key) and the shift mask (Shift 1, Ctrl 2, Alt 4). Each window chooses which of them it offers.
struct CartPlayerKey {
    int16_t Code = 0;
    int16_t Shift = 0;
    bool IsFunctionKey() const { return Code >= 112 && Code <= 135; }
    bool IsLetterOrDigit() const { return (Code >= 'A' && Code <= 'Z') || (Code >= '0' && Code <= '9'); }
};
CartPlayerKey CartPlayerKeyOf(const QKeyEvent* event);
