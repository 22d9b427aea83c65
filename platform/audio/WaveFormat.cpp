/*
 * Turns wave format records into bytes and back, and works out from them how long the audio data
 * plays and how its samples are laid out. DecodeWaveFormat and EncodeWaveFormat share one set of
 * byte offsets and must change together. DataSeconds builds on FramesPerBlock, whose 0 means that
 * the byte rate is to be used, and ReadSampleLayout builds on DecodeWaveFormat.
 */
#include "platform/audio/WaveFormat.h"

#include <algorithm>
#include <cstring>

namespace audio {

namespace {

// The integer PCM sub-format of WAVE_FORMAT_EXTENSIBLE: 00000001-0000-0010-8000-00AA00389B71.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

} // namespace

WaveFormat DecodeWaveFormat(const uint8_t* bytes, size_t size, const WaveFormat& base)
{
    // Starts from the base record's own bytes and copies the input over them. With 16 bytes given,
    // ExtraSize at offset 16 keeps the base's value; null input gives the base unchanged.
    uint8_t all[kWaveFormatBytes];
    EncodeWaveFormat(base, all);
    if (bytes != nullptr)
        std::memcpy(all, bytes, size < kWaveFormatBytes ? size : kWaveFormatBytes);
    WaveFormat f;
    f.FormatTag = ReadLE16(all);
    f.Channels = ReadLE16(all + 2);
    f.SamplesPerSec = ReadLE32(all + 4);
    f.AvgBytesPerSec = ReadLE32(all + 8);
    f.BlockAlign = ReadLE16(all + 12);
    f.BitsPerSample = ReadLE16(all + 14);
    f.ExtraSize = ReadLE16(all + 16);
    return f;
}

void EncodeWaveFormat(const WaveFormat& format, uint8_t* out)
{
    WriteLE16(out, format.FormatTag);
    WriteLE16(out + 2, format.Channels);
    WriteLE32(out + 4, format.SamplesPerSec);
    WriteLE32(out + 8, format.AvgBytesPerSec);
    WriteLE16(out + 12, format.BlockAlign);
    WriteLE16(out + 14, format.BitsPerSample);
    WriteLE16(out + 16, format.ExtraSize);
}

QByteArray WaveFormatBytes(const WaveFormat& format)
{
    QByteArray bytes(static_cast<int>(kWaveFormatBytes), '\0');
    EncodeWaveFormat(format, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

WaveFormat MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
    WaveFormat f;
    f.FormatTag = WAVE_FORMAT_PCM;
    f.Channels = channels;
    f.SamplesPerSec = rate;
    f.BitsPerSample = bits;
    // Stereo with 16 bits gives 2 * 2 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second. 12
    // bits round up to 2 bytes a sample.
    f.BlockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    f.AvgBytesPerSec = rate * f.BlockAlign;
    f.ExtraSize = 0;
    return f;
}

uint32_t FramesPerBlock(const WaveFormat& format)
{
    const uint32_t channels = format.Channels;
    const uint32_t align = format.BlockAlign;
    if (channels == 0)
        return 0;
    switch (format.FormatTag) {
    case WAVE_FORMAT_IMA_ADPCM: // a 4-byte header a channel (one sample), then two samples a byte
        // A mono block of 256 bytes holds (256 - 4) * 2 + 1 = 505 frames. Testing the size first
        // keeps the unsigned subtraction from wrapping.
        return format.BitsPerSample == 4 && align > 4 * channels ? (align - 4 * channels) * 2 / channels + 1 : 0;
    case WAVE_FORMAT_ADPCM: // a 7-byte header a channel (two samples), then two samples a byte
        // A mono block of 256 bytes holds (256 - 7) * 2 + 2 = 500 frames.
        return format.BitsPerSample == 4 && align > 7 * channels ? (align - 7 * channels) * 2 / channels + 2 : 0;
    case WAVE_FORMAT_GSM610: // two frames of 160 samples in 65 bytes
        return channels == 1 && align == 65 ? 320 : 0;
    default:
        return 0;
    }
}

double DataSeconds(const WaveFormat& format, int64_t dataSize, int64_t factFrames)
{
    if (dataSize <= 0)
        return 0;
    const uint32_t perBlock = FramesPerBlock(format);
    if (perBlock > 0 && format.SamplesPerSec > 0) {
        // The division drops a partial last block: 1000 bytes in blocks of 256 with 505 frames
        // hold 3 * 505 = 1515. A fact count of 1500 is then used as it is, and one of 2000 is held
        // to 1515. A perBlock above 0 also means that BlockAlign is not 0.
        const int64_t held = dataSize / format.BlockAlign * perBlock;
        const int64_t frames = factFrames > 0 ? std::min(factFrames, held) : held;
        return static_cast<double>(frames) / format.SamplesPerSec;
    }
    if (format.AvgBytesPerSec == 0)
        return 0;
    return static_cast<double>(dataSize) / format.AvgBytesPerSec;
}

SampleLayout ReadSampleLayout(const uint8_t* block, size_t size)
{
    SampleLayout layout;
    if (block == nullptr || size < kPcmFormatBytes)
        return layout;
    const WaveFormat f = DecodeWaveFormat(block, size);
    if (f.FormatTag == WAVE_FORMAT_PCM) {
        layout.pcm = true;
        layout.containerBits = f.BitsPerSample;
        layout.validBits = f.BitsPerSample;
        return layout;
    }
    // The size test covers the 16 bytes compared from offset 24, which end at byte 40.
    if (f.FormatTag == WAVE_FORMAT_EXTENSIBLE && size >= kExtensibleFormatBytes && f.ExtraSize >= 22) {
        if (std::memcmp(block + 24, kPcmSubFormat, sizeof kPcmSubFormat) != 0)
            return layout;
        layout.pcm = true;
        layout.containerBits = f.BitsPerSample;
        const uint16_t valid = ReadLE16(block + 18);
        // With a 32-bit container, 24 valid bits are kept, while 0 or 40 is replaced by 32.
        layout.validBits = (valid == 0 || valid > f.BitsPerSample) ? f.BitsPerSample : valid;
    }
    return layout;
}

} // namespace audio
