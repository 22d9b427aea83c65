#pragma once
// What the sources of the cart player layer share: the table's players by number and the
// program's settings, without repeating the range tests.

#include "app/audio/Belvora_Audio.h"

#include <cmath>

namespace Belvora_Audio::layer {

using Belvora_Cart_Routines::CartPlayerRecord;

// Whether the player number lies in 1..PlayerCount.
inline bool InRange(int32_t player)
{
    return player >= 1 && player <= Belvora_Cart_Routines::PlayerCount() &&
           player <= Belvora_Cart_Routines::kCartPlayerSlots;
}

// The player's record; only for a number InRange.
inline CartPlayerRecord& Rec(int32_t player)
{
    return Belvora_Cart_Routines::CartPlayerTable()[static_cast<size_t>(player)];
}

// The player's record with its control, or null when the number is out of range or the control
// is missing.
inline CartPlayerRecord* WithControl(int32_t player)
{
    if (!InRange(player))
        return nullptr;
    CartPlayerRecord& rec = Rec(player);
    return rec.Player ? &rec : nullptr;
}

inline int16_t GeneralVolume()
{
    return Belvora_Cart_Routines::WendralSettings().GeneralVolume;
}

// A marker as the controls take it: a value that is not a finite number, or below 0, is 0.
inline float SafeMarker(float value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}

// Whether the started players play into the null device only (set by InitialiseAudio, cleared by
// TerminateAudio): the player strip's status line then rests on the note that they play silently.
bool& SilentOutput();

// Whether the players' output is lost (PlayersOutputLost). OutputFailed sets it when no player
// plays on a live stream; OutputWorks clears it, bringing the standing notice up to date when the
// status line rests on it.
bool& OutputLost();
void OutputFailed();
void OutputWorks();

// Writes a trace line of the cart player layer.
void Trace(const QString& text);

} // namespace Belvora_Audio::layer
