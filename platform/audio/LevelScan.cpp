/*
 * Finds peaks in raw byte buffers of 16-bit samples, searches them for a loud position and applies
 * gain in place. SampleAt and PutSample work byte by byte, so neither the buffer's alignment nor
 * the host's byte order matters. The scans look at positions one step apart, and a peak between
 * two positions goes unseen. No state is kept between calls: peaks live in the caller's variables,
 * so one scan can carry on from another.
 */
#include "platform/audio/LevelScan.h"

#include <algorithm>
#include <cmath>

namespace MultimediaAPI {

namespace {

int16_t SampleAt(const uint8_t* buffer, int64_t offset)
{
    return static_cast<int16_t>(static_cast<uint16_t>(buffer[offset]) |
                                static_cast<uint16_t>(static_cast<uint16_t>(buffer[offset + 1]) << 8));
}

void PutSample(uint8_t* buffer, int64_t offset, int16_t sample)
{
    const auto value = static_cast<uint16_t>(sample);
    buffer[offset] = static_cast<uint8_t>(value & 0xFF);
    buffer[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Halves to even (the default rounding mode).
double RoundEven(double value)
{
    return std::nearbyint(value);
}

// Halves to even as std::nearbyint does in the default rounding mode, inline, for |value| up to
// 2^51: adding 1.5 x 2^52 leaves no fraction to keep.
double RoundToWhole(double value)
{
    // Relies on strict floating-point evaluation: an option that lets the compiler reorder sums
    // could cancel the two steps and leave the fraction in.
    constexpr double kShift = 6755399441055744.0;
    return (value + kShift) - kShift;
}

// Gain 50 turns 25 into 12.5 and so 12; gain 200 turns 30000 into 60000, held to 32767. The clamp
// must come before the cast, which is undefined for a double out of range.
int16_t Scaled(int16_t sample, int gain)
{
    const double value = RoundToWhole(static_cast<double>(gain) * static_cast<double>(sample) / 100.0);
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

void Scale(uint8_t* buffer, int32_t count, int16_t channels, int16_t gain)
{
    if (buffer == nullptr)
        return;
    const int g = std::max<int>(gain, 0);
    const int64_t step = static_cast<int64_t>(std::max<int16_t>(channels, 1)) * 2;
    // With 7 bytes of stereo, 7 / 4 * 4 / 2 gives 2 samples, and the last 3 bytes stay untouched.
    if (channels <= 2) {
        // Every sample of the whole frames, one after another.
        const int64_t samples = static_cast<int64_t>(std::max(count, 0)) / step * step / 2;
        for (int64_t i = 0; i < samples; ++i)
            PutSample(buffer, 2 * i, Scaled(SampleAt(buffer, 2 * i), g));
        return;
    }
    // With six channels a frame is 12 bytes; the samples at 0 and 2 are scaled and the other four
    // keep their values.
    for (int64_t offset = 0; offset <= static_cast<int64_t>(count) - step; offset += step) {
        PutSample(buffer, offset, Scaled(SampleAt(buffer, offset), g));
        PutSample(buffer, offset + 2, Scaled(SampleAt(buffer, offset + 2), g));
    }
}

} // namespace

double SampleLevel(int16_t sample)
{
    return std::abs(static_cast<double>(sample)) / 32768.0 * 100.0;
}

int16_t ScanBufferForMaxLevel(const uint8_t* buffer, int32_t count, int16_t channels, int16_t& leftPeak,
                              int16_t& rightPeak)
{
    if (buffer != nullptr) {
        // The limit keeps the right sample at offset + 2 inside the buffer. A count of 53 still
        // reads offset 48; a count below 5 reads nothing and leaves the peaks as passed.
        for (int64_t offset = 0; offset <= static_cast<int64_t>(count) - 5; offset += 48) {
            const double left = SampleLevel(SampleAt(buffer, offset));
            // The unrounded level meets a rounded peak: 49.6 lifts 49 to 50, after which 49.9
            // changes nothing.
            if (left > leftPeak)
                leftPeak = static_cast<int16_t>(RoundEven(left));
            if (channels >= 2) {
                const double right = SampleLevel(SampleAt(buffer, offset + 2));
                if (right > rightPeak)
                    rightPeak = static_cast<int16_t>(RoundEven(right));
            }
        }
    }
    if (channels < 2)
        rightPeak = leftPeak;
    return std::max(leftPeak, rightPeak);
}

bool ScaleBuffer(uint8_t* buffer, int32_t count, int16_t channels, int16_t gain)
{
    Scale(buffer, count, channels, gain);
    return true;
}

float AudioScanBufferForMaxLevel(const uint8_t* buffer, int32_t count, int16_t channels, float& leftPeak,
                                 float& rightPeak, int32_t step)
{
    if (buffer != nullptr && step > 0) {
        // The step should be a multiple of the frame size: in stereo a step of 6 would land on a
        // right sample and take it for a left one.
        for (int64_t offset = 0; offset <= static_cast<int64_t>(count) - 5; offset += step) {
            leftPeak = std::max(leftPeak, static_cast<float>(SampleLevel(SampleAt(buffer, offset))));
            if (channels >= 2)
                rightPeak = std::max(rightPeak, static_cast<float>(SampleLevel(SampleAt(buffer, offset + 2))));
        }
    }
    if (channels < 2)
        rightPeak = leftPeak;
    return std::max(leftPeak, rightPeak);
}

int32_t AudioScanBufferForSampleAboveThreshold(const uint8_t* buffer, int32_t count, int16_t channels, float threshold,
                                               int32_t step, int32_t startOffset)
{
    if (buffer == nullptr || step <= 0)
        return -1;
    for (int64_t offset = std::max(startOffset, 0); offset <= static_cast<int64_t>(count) - 5; offset += step) {
        // Strictly above: a level of exactly 50 does not pass a threshold of 50. A hit on the
        // right sample also returns the left sample's offset.
        if (SampleLevel(SampleAt(buffer, offset)) > threshold)
            return static_cast<int32_t>(offset);
        if (channels >= 2 && SampleLevel(SampleAt(buffer, offset + 2)) > threshold)
            return static_cast<int32_t>(offset);
    }
    return -1;
}

void AudioScaleBuffer(uint8_t* buffer, int32_t count, int16_t channels, int16_t gain)
{
    Scale(buffer, count, channels, gain);
}

} // namespace MultimediaAPI
