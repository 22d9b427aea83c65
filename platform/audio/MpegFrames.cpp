// MPEG audio frame headers and the frames of a window of bytes.

#include "platform/audio/MpegFrames.h"

namespace audio {

namespace {

// Bit rates in kbit/s by index 1..14: MPEG-1 Layers I, II, III, then MPEG-2 and 2.5 Layer I and
// Layers II and III.
constexpr uint16_t kBitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
// Sample rates by index: MPEG-1, MPEG-2, MPEG-2.5.
constexpr uint32_t kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Bit rate is not compared, so a run whose frames change bit rate still chains. The MPEG version
// needs no test of its own, because no sample rate occurs twice in kRates.
bool Alike(const MpegFrameHeader& a, const MpegFrameHeader& b)
{
    return a.layer == b.layer && a.rate == b.rate && a.channels == b.channels;
}

} // namespace

bool ReadMpegFrameHeader(const uint8_t* bytes, size_t size, MpegFrameHeader& header)
{
    header = MpegFrameHeader{};
    if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (bytes[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layerBits = (bytes[1] >> 1) & 3;   // 3 Layer I, 2 Layer II, 1 Layer III
    const int rateIndex = (bytes[2] >> 2) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    // Besides refusing reserved values, these tests keep the lookups below in range: bitRateIndex
    // - 1 stays 0 to 13, rateIndex 0 to 2 and layer 1 to 3.
    if (versionBits == 1 || layerBits == 0 || rateIndex == 3 || bitRateIndex == 0 || bitRateIndex == 15 ||
        (bytes[3] & 3) == 2)
        return false;
    const bool mpeg1 = versionBits == 3;
    const int layer = 4 - layerBits;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int version = mpeg1 ? 0 : (versionBits == 2 ? 1 : 2);
    const uint32_t bitRate = kBitRates[table][bitRateIndex - 1] * 1000u;
    const uint32_t rate = kRates[version][rateIndex];
    const int padding = (bytes[2] >> 1) & 1;
    header.layer = layer;
    header.rate = rate;
    header.bitRate = bitRate;
    header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    if (layer == 1) {
        header.samples = 384;
        header.bytes = static_cast<int32_t>((12 * bitRate / rate + padding) * 4);
    } else {
        header.samples = layer == 3 && !mpeg1 ? 576 : 1152;
        // Padding is a single byte here: MPEG-1 Layer III at 128000 bit/s and 44100 Hz gives 144 *
        // 128000 / 44100 = 417, or 418 padded.
        header.bytes = static_cast<int32_t>(static_cast<uint32_t>(header.samples) / 8 * bitRate / rate) + padding;
    }
    return true;
}

std::vector<size_t> FindMpegFrames(const uint8_t* bytes, size_t size, size_t minFrames)
{
    std::vector<size_t> starts;
    if (bytes == nullptr)
        return starts;
    for (size_t first = 0; first + 4 <= size; ++first) {
        MpegFrameHeader head;
        if (!ReadMpegFrameHeader(bytes + first, size - first, head))
            continue;
        starts.clear();
        size_t at = first;
        MpegFrameHeader frame = head;
        while (true) {
            starts.push_back(at);
            at += static_cast<size_t>(frame.bytes);
            // Too few bytes remain for another header, so the chain has reached the end. With
            // frames of 417 bytes in a window of 1000, starts holds 0, 417 and 834 when at becomes
            // 1251.
            if (at + 4 > size) {
                if (starts.size() >= minFrames)
                    return starts;
                break;
            }
            // Audio data can look like a header by chance; when the chain breaks, the search goes
            // on one byte after first.
            if (!ReadMpegFrameHeader(bytes + at, size - at, frame) || !Alike(frame, head))
                break;
        }
    }
    starts.clear();
    return starts;
}

} // namespace audio
