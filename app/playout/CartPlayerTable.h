#pragma once
// The cart players' table: six players, numbered 1 to 6, and how many are in use. The settings
// reader fills each player's device and colours; the player operations and windows read and write
// the rest. The table lives for the whole run, on the user interface thread.

#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/Belvora_Cart_Routines.h"

#include <QString>

#include <array>
#include <cstdint>

class GlissPlayer;

namespace Belvora_Cart_Routines {

inline constexpr int kCartPlayerSlots = 6;

struct CartPlayerRecord {
    int16_t SoundCardNumber = 0; // output device counted from 1; 0 the default device
    int16_t InitialVolume = 0;
    int32_t BackColor = 0;
    int32_t ForeColor = 0;
    GlissPlayer* Player = nullptr; // the player window's control; none before it exists
    int32_t CartNumber = 0;        // 0 = none
    CartRecord Cart;               // the empty cart when none is loaded
    bool Ejected = false;
    bool Seeking = false;
    GeneralFunctions::DateTimePair PlayStartTime;
    float SecondsPlayed = 0;
    float SecondsRemain = 0;
    float SecondsToExtro = 0;
    int32_t AudioPart = 0; // 0 empty, 5 before the intro, 10 intro, 15 main part, 20 extro
    int32_t State = cpsEmpty;
    QString AudioFileName;
    QString NotesFileName;
    bool HookMode = false;
    int16_t Volume = 100;
    int32_t LastCartNumber = 0;
    // A fade-out was added to the playing cart, and the volume change that ends it has finished;
    // both cleared when a cart is loaded or the player is ejected.
    bool FadeOutUnderWay = false;
    bool FadeOutFinished = false;
};

// Players 1 to 6 (index 0 unused).
std::array<CartPlayerRecord, kCartPlayerSlots + 1>& CartPlayerTable();
// The number of players in use, 0 to 6.
int32_t& PlayerCount();
// A state's name ("Playing" ...); "Locked" for 1; empty for a value that is no state.
QString CartPlayerStateName(int32_t state);

} // namespace Belvora_Cart_Routines
