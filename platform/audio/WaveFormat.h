#pragma once
// The 18-byte wave format record that heads every "fmt " chunk (tag, channels, rate, average
// bytes per second, block alignment, bits per sample, extra size), the format tags the format
// table knows, and the longer format blocks of MPEG audio and of WAVE_FORMAT_EXTENSIBLE.
// Records go to and from bytes field by field, little-endian; never by copying a struct.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace audio {

// Format tags.
constexpr uint16_t WAVE_FORMAT_UNKNOWN = 0x0000;
constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_MPEG = 0x0050;       // MPEG-1/2 Layer I or II (MPEG1WAVEFORMAT)
constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x0055; // MPEG Layer III (MPEGLAYER3WAVEFORMAT)
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE; // WAVEFORMATEXTENSIBLE, the sub-format decides
constexpr uint16_t WAVE_FORMAT_ADPCM = 0x0002;      // Microsoft ADPCM
constexpr uint16_t WAVE_FORMAT_IMA_ADPCM = 0x0011;  // IMA (DVI) ADPCM
constexpr uint16_t WAVE_FORMAT_GSM610 = 0x0031;     // GSM 6.10

// Bytes of the record in a file or in memory.
constexpr size_t kWaveFormatBytes = 18;
// Bytes of the whole format blocks (the 18-byte record included).
constexpr size_t kPcmFormatBytes = 16;            // PCM in a file: the record without its extra size
constexpr size_t kMpeg1WaveFormatBytes = 40;      // extra size 22
constexpr size_t kMpegLayer3WaveFormatBytes = 30; // extra size 12
constexpr size_t kExtensibleFormatBytes = 40;     // extra size 22

// The platform's WAVEFORMATEX.
struct WaveFormat {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
    uint16_t ExtraSize = 0;

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

// Reads the record from the first `size` bytes (at most 18); the fields those bytes do not reach
// keep the values of `base`, as a short "fmt " chunk leaves the caller's record.
WaveFormat DecodeWaveFormat(const uint8_t* bytes, size_t size, const WaveFormat& base = {});
inline WaveFormat DecodeWaveFormat(const QByteArray& bytes, const WaveFormat& base = {})
{
    return DecodeWaveFormat(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                            base);
}
// Writes the 18 bytes of the record to `out`.
void EncodeWaveFormat(const WaveFormat& format, uint8_t* out);
// The 18 bytes of the record.
QByteArray WaveFormatBytes(const WaveFormat& format);

// 16-bit (or `bits`) PCM of `channels` at `rate` Hz with its byte rate and block alignment
// worked out (a whole number of bytes per sample, rounded up).
WaveFormat MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits = 16);

// The frames a block of a block-coded format holds (IMA and Microsoft ADPCM of 4 bits, GSM 6.10
// mono in blocks of 65 bytes), worked out from the block alignment as their decoders do; 0 for
// every other format, and for a block too small for its headers.
uint32_t FramesPerBlock(const WaveFormat& format);

// The playing time in seconds of `dataSize` bytes of a "data" chunk. A block-coded format counts
// its frames: the "fact" chunk's count (`factFrames`; below 1 when the file has none or holds
// the 0xFFFFFFFF placeholder), never more than its whole blocks hold, or else what its whole
// blocks hold; writers leave byte rates in these headers that do not match their blocks. Any
// other format is the data length over the byte rate (0 when the byte rate is 0).
double DataSeconds(const WaveFormat& format, int64_t dataSize, int64_t factFrames);

// What an "fmt " block says about its samples, the sub-format of WAVE_FORMAT_EXTENSIBLE
// looked through: `pcm` for integer PCM (tag 1, or EXTENSIBLE with the PCM sub-format), the
// container's bits per sample and the block alignment.
struct SampleLayout {
    bool pcm = false;
    uint16_t containerBits = 0;
    uint16_t validBits = 0;
};
// Reads the layout of a whole format block of `size` bytes; an EXTENSIBLE block shorter than
// 40 bytes, or with a sub-format other than integer PCM, is not PCM.
SampleLayout ReadSampleLayout(const uint8_t* block, size_t size);

// Little-endian fields of format blocks and sample data.
inline uint16_t ReadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline void WriteLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void WriteLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace audio
