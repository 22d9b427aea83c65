#include "platform/audio/WaveFormat.h"

#include <cstring>

namespace audio {

namespace {

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The integer PCM sub-format of WAVE_FORMAT_EXTENSIBLE: 00000001-0000-0010-8000-00AA00389B71.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

} // namespace

WaveFormat DecodeWaveFormat(const uint8_t* bytes, size_t size, const WaveFormat& base)
{
    uint8_t all[kWaveFormatBytes];
    EncodeWaveFormat(base, all);
    if (bytes != nullptr)
        std::memcpy(all, bytes, size < kWaveFormatBytes ? size : kWaveFormatBytes);
    WaveFormat f;
    f.FormatTag = Get16(all);
    f.Channels = Get16(all + 2);
    f.SamplesPerSec = Get32(all + 4);
    f.AvgBytesPerSec = Get32(all + 8);
    f.BlockAlign = Get16(all + 12);
    f.BitsPerSample = Get16(all + 14);
    f.ExtraSize = Get16(all + 16);
    return f;
}

void EncodeWaveFormat(const WaveFormat& format, uint8_t* out)
{
    Put16(out, format.FormatTag);
    Put16(out + 2, format.Channels);
    Put32(out + 4, format.SamplesPerSec);
    Put32(out + 8, format.AvgBytesPerSec);
    Put16(out + 12, format.BlockAlign);
    Put16(out + 14, format.BitsPerSample);
    Put16(out + 16, format.ExtraSize);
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
    f.BlockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    f.AvgBytesPerSec = rate * f.BlockAlign;
    f.ExtraSize = 0;
    return f;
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
    if (f.FormatTag == WAVE_FORMAT_EXTENSIBLE && size >= kExtensibleFormatBytes && f.ExtraSize >= 22) {
        if (std::memcmp(block + 24, kPcmSubFormat, sizeof kPcmSubFormat) != 0)
            return layout;
        layout.pcm = true;
        layout.containerBits = f.BitsPerSample;
        const uint16_t valid = Get16(block + 18);
        layout.validBits = (valid == 0 || valid > f.BitsPerSample) ? f.BitsPerSample : valid;
    }
    return layout;
}

} // namespace audio
