#pragma once
// The file side of a GlissPlayer: the open RIFF file with its open record and chunk records, the
// formats, the format chunk's memory, the two conversion streams, the conversion buffer and the
// output device's capability record.

#include "controls/player/GlissPlayer.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/Riff.h"
#include "platform/audio/WaveFormat.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

struct GlissPlayer::Media {
    std::unique_ptr<audio::RiffFile> hAudioFile; // null when no file is open
    audio::MmioInfo mmioInf;
    audio::ChunkInfo DataChunk;
    audio::ChunkInfo RiffChunk;
    audio::WaveFormat FileFormat;
    audio::WaveFormat UncompressedFileFormat;
    audio::WaveFormat PlaybackFormat;
    // The whole format chunk (at least 18 bytes, zero-filled first); empty when none.
    std::vector<uint8_t> FormatMemory;
    MultimediaAPI::ConversionStream DeCompress;
    MultimediaAPI::ConversionStream ConvertFilePCM;
    // The buffer file audio is read and converted in; empty when there is none.
    std::vector<uint8_t> ConversionBuffer;
    // The streams gave what they held at the end of the data (until the next clear).
    bool Drained = false;
    // A read brought no bytes: the data ends where the file does.
    bool ReadEnded = false;
    // The loop's tag waits for the first buffer after the jump (nothing before it carried it).
    bool TagAfterJump = false;
    // After a seek inside MPEG audio: the data offset the first reads stop at (the seek's
    // position; -1 when none), and the decoded bytes before it still to be dropped.
    int64_t LeadInEnd = -1;
    int64_t LeadInBytes = 0;
};

// A Single or Double to a Long: to the nearest whole number, halves to the even one (in the
// default rounding mode), kept in range; not a number gives 0.
inline int32_t RoundToLong(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded >= 2147483647.0)
        return 2147483647;
    if (rounded <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(rounded);
}
