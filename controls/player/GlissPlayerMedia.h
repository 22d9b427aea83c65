#pragma once
// The file side of a GlissPlayer: the open RIFF file, its chunk records, the format chunk's
// memory, the two conversion streams and the conversion buffer.

#include "controls/player/GlissPlayer.h"

struct GlissPlayer::Media {};
