#pragma once
// MPEG audio frames in a run of bytes: one frame header read (layer, rate, bit rate, channels,
// the frame's length and samples), and the frames of a window found by their chain of headers.
// A seek into MPEG audio uses them to start decoding at a frame instead of inside one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

// One frame header of a fixed bit rate (free format is not read).
struct MpegFrameHeader {
    int layer = 0;        // 1, 2 or 3
    uint32_t rate = 0;    // samples per second
    uint32_t bitRate = 0; // bits per second
    uint16_t channels = 0;
    int32_t bytes = 0;   // the frame's length, its padding included
    int32_t samples = 0; // samples per channel it decodes to
};

// The header in the first 4 of `size` bytes; false when they are none.
bool ReadMpegFrameHeader(const uint8_t* bytes, size_t size, MpegFrameHeader& header);

// The longest Layer II frame (MPEG-1 at 384 kbit/s and 32 kHz, padded).
constexpr int32_t kMaxLayer2FrameBytes = 1729;

// Where the frames of `size` bytes start: the first run of at least `minFrames` frames alike
// (layer, rate and channels), each header where the one before ends, that reaches the end of the
// bytes (its last frame may run past it). Empty when there is none.
std::vector<size_t> FindMpegFrames(const uint8_t* bytes, size_t size, size_t minFrames);

} // namespace audio
