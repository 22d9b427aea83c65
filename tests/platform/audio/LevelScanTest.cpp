// The peak scan, the gain and the buffer-library forms of the level routines, with the threshold
// scan they go together with.

#include "platform/audio/LevelScan.h"
#include "platform/audio/MultimediaAPI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using namespace MultimediaAPI;

namespace {

// A buffer of 16-bit samples, the given ones at their sample indexes, silence elsewhere.
std::vector<uint8_t> Buffer(size_t samples, const std::vector<std::pair<size_t, int16_t>>& set = {})
{
    std::vector<uint8_t> b(samples * 2, 0);
    for (const auto& [index, value] : set) {
        // Going through the unsigned type keeps the sign out of the shift: -32768 becomes 0x8000
        // and is stored as the bytes 0x00, 0x80, low byte first.
        const auto v = static_cast<uint16_t>(value);
        b[index * 2] = static_cast<uint8_t>(v & 0xFF);
        b[index * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
    return b;
}

// Reads back what Buffer stores. The two bytes are joined as an int, and the cast restores the
// sign: 0x00 and 0x80 give 32768, which becomes -32768.
int16_t SampleOf(const std::vector<uint8_t>& b, size_t index)
{
    return static_cast<int16_t>(b[index * 2] | (b[index * 2 + 1] << 8));
}

TEST(LevelScan, SampleLevelsInPercentOfFullScale)
{
    // A level is the sample's size divided by 32768, times 100. Only -32768 reaches 100 exactly;
    // 32767 gives about 99.997, which becomes 100 only where a caller rounds.
    EXPECT_DOUBLE_EQ(SampleLevel(16384), 50.0);
    EXPECT_DOUBLE_EQ(SampleLevel(-32768), 100.0);
    EXPECT_LT(SampleLevel(32767), 100.0);
    EXPECT_DOUBLE_EQ(SampleLevel(0), 0.0);
}

TEST(LevelScan, PeakScanLooksAtEveryFortyEighthByte)
{
    struct Case {
        const char* name;
        size_t samples;
        // Positions here are sample indexes, so index 24 is byte offset 48, the second place the
        // scan looks at, and index 25 is the right sample beside it.
        std::vector<std::pair<size_t, int16_t>> set;
        int16_t channels;
        int16_t leftIn, rightIn;
        int16_t left, right, result;
    } cases[] = {
        {"silence", 480, {}, 2, 0, 0, 0, 0, 0},
        {"left at offset 0", 480, {{0, 16384}}, 2, 0, 0, 50, 0, 50},
        {"right at offset 2", 480, {{1, -32768}}, 2, 0, 0, 0, 100, 100},
        {"left at offset 48", 480, {{24, 16384}}, 2, 0, 0, 50, 0, 50},
        {"right at offset 50", 480, {{25, 16384}}, 2, 0, 0, 0, 50, 50},
        {"between the steps it does not count", 480, {{2, 32767}, {3, 32767}, {23, 32767}}, 2, 0, 0, 0, 0, 0},
        {"mono: right is the left", 480, {{24, 16384}}, 1, 0, 0, 50, 50, 50},
        {"mono: the sample 2 bytes on is not read", 480, {{1, 16384}}, 1, 0, 0, 0, 0, 0},
        {"peaks start from the caller's", 480, {{0, 16384}}, 2, 70, 60, 70, 60, 70},
        {"a louder sample raises the passed peak", 480, {{0, 32767}}, 2, 70, 60, 100, 60, 100},
        {"rounded half to even", 480, {{0, 16548}}, 2, 0, 0, 51, 0, 51},
        {"shorter than 5 bytes: peaks as passed", 2, {{0, 32767}}, 2, 3, 4, 3, 4, 4},
        {"an offset past count - 5 is not read", 26, {{24, 32767}}, 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Buffer(c.samples, c.set);
        int16_t left = c.leftIn;
        int16_t right = c.rightIn;
        // The peaks go in and out through left and right: a scan can raise the values passed but
        // not lower them. The result is the larger of the two afterwards, so peaks of 3 and 4 on a
        // buffer too short to scan give 4. Levels are rounded to whole percents, as with 16548,
        // whose 50.50049 gives 51.
        EXPECT_EQ(ScanBufferForMaxLevel(b.data(), static_cast<int32_t>(b.size()), c.channels, left, right), c.result);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(LevelScan, PeakScanOfAnOddLengthReachesCountMinusFive)
{
    // 53 bytes: offsets 0 and 48 (48 <= 53 - 5).
    auto b = Buffer(27, {{24, 16384}});
    int16_t left = 0;
    int16_t right = 0;
    // The buffer holds 54 bytes but 53 are passed, so it is the count that sets the last place
    // read.
    EXPECT_EQ(ScanBufferForMaxLevel(b.data(), 53, 2, left, right), 50);
}

TEST(LevelScan, ThresholdScanFindsTheFirstQualifyingOffset)
{
    struct Case {
        const char* name;
        size_t samples;
        std::vector<std::pair<size_t, int16_t>> set;
        int16_t channels;
        int16_t threshold;
        // A byte offset, unlike the sample indexes in the set, or -1 when nothing qualifies. A
        // loud right sample reports where its frame begins: index 49 is byte 98, in the frame
        // tested at 96.
        int32_t offset;
    } cases[] = {
        {"16547 rounds to 50: not above 50", 480, {{0, 16547}}, 2, 50, -1},
        {"16548 rounds to 51", 480, {{0, 16548}}, 2, 50, 0},
        {"right sample gives its frame's offset", 480, {{49, 16548}}, 2, 50, 96},
        {"mono does not test the sample 2 bytes on", 480, {{1, 32767}}, 1, 50, -1},
        {"between steps does not count", 480, {{5, 32767}}, 2, 0, -1},
        {"negative samples by their size", 480, {{48, -20000}}, 2, 50, 96},
        {"shorter than 5 bytes", 2, {{0, 32767}}, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Buffer(c.samples, c.set);
        // The rounded level must be greater than the threshold, not equal to it. 16547 is 50.497
        // percent, rounds to 50 and fails against 50, while 16548 rounds to 51 and passes.
        EXPECT_EQ(ScanBufferForSampleAboveThreshold(b.data(), static_cast<int32_t>(b.size()), c.channels, c.threshold),
                  c.offset);
    }
}

TEST(LevelScan, ScalingByAGainRoundsAndClips)
{
    struct Case {
        const char* name;
        int16_t sample;
        // The gain is a percentage. 20000 at 200 would be 40000 and is held at 32767; 5 at 50 is
        // 2.5 and goes to the even 2, while 7 gives 3.5 and goes to 4.
        int16_t gain;
        int16_t result;
    } cases[] = {
        {"200 percent clips up", 20000, 200, 32767},
        {"200 percent clips down", -20000, 200, -32768},
        {"100 percent unchanged", -12345, 100, -12345},
        {"0 silences", 12345, 0, 0},
        {"negative gain silences", 12345, -5, 0},
        {"half of an odd value rounds to even (down)", 5, 50, 2},
        {"half of an odd value rounds to even (up)", 7, 50, 4},
        {"half of a negative odd value", -5, 50, -2},
        {"150 percent", 1000, 150, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Buffer(4, {{0, c.sample}, {1, c.sample}, {2, c.sample}, {3, c.sample}});
        // Four samples make two stereo frames, so the loop below checks both channels and the step
        // from one frame to the next.
        EXPECT_TRUE(ScaleBuffer(b.data(), static_cast<int32_t>(b.size()), 2, c.gain));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(SampleOf(b, i), c.result) << i;
    }
}

TEST(LevelScan, ScalingStepsByFramesAndChangesTheFirstTwoSamplesOfEach)
{
    struct Case {
        const char* name;
        int16_t channels;
        // Bytes to scale, of the 12 in the buffer. With 10 bytes in stereo the frames at 0 and 4
        // are whole, but the one at 8 is cut short, so sample 4 stays at 100 although it lies
        // within the count.
        int32_t count;
        std::vector<int16_t> expected;
    } cases[] = {
        {"mono, every sample", 1, 12, {200, 200, 200, 200, 200, 200}},
        {"stereo, every sample", 2, 12, {200, 200, 200, 200, 200, 200}},
        {"three channels: the third of each frame stays", 3, 12, {200, 200, 100, 200, 200, 100}},
        {"a part frame at the end stays", 2, 10, {200, 200, 200, 200, 100, 100}},
        {"no channels counts as mono", 0, 12, {200, 200, 200, 200, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Buffer(6, {{0, 100}, {1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}});
        // Each sample must be scaled once. In mono the step is a single sample, so touching a
        // second one per step would double it again, to 400 instead of 200.
        ScaleBuffer(b.data(), c.count, c.channels, 200);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(SampleOf(b, i), c.expected[i]) << i;
    }
}

TEST(LevelScan, NullBuffersAndNegativeCountsDoNothing)
{
    int16_t left = 7;
    int16_t right = 9;
    // With nothing to scan the passed peaks stand, and the result is still the larger of them, 9.
    EXPECT_EQ(ScanBufferForMaxLevel(nullptr, 480, 2, left, right), 9);
    // Having nothing to scale counts as success, both for a null buffer and for the negative count
    // below.
    EXPECT_TRUE(ScaleBuffer(nullptr, 480, 2, 50));
    auto b = Buffer(4, {{0, 100}});
    EXPECT_TRUE(ScaleBuffer(b.data(), -8, 2, 50));
    EXPECT_EQ(SampleOf(b, 0), 100);
    float fl = 0;
    float fr = 0;
    EXPECT_EQ(AudioScanBufferForMaxLevel(nullptr, 480, 2, fl, fr, 48), 0.0f);
    EXPECT_EQ(AudioScanBufferForSampleAboveThreshold(nullptr, 480, 2, 0.0f, 48, 0), -1);
}

TEST(LevelScan, BufferLibraryFormsKeepUnroundedLevels)
{
    // Byte 48 gets a left sample of about 50.5 percent. Byte 98, the right sample of the frame at
    // 96, gets exactly 25 percent.
    auto b = Buffer(480, {{24, 16548}, {49, 8192}});
    float left = 0;
    float right = 0;
    const float peak = AudioScanBufferForMaxLevel(b.data(), static_cast<int32_t>(b.size()), 2, left, right, 48);
    EXPECT_NEAR(left, 50.50049f, 1e-4);
    EXPECT_NEAR(right, 25.0f, 1e-4);
    EXPECT_EQ(peak, left);

    struct Case {
        const char* name;
        float threshold;
        int32_t step;
        // The scan begins at this byte offset and need not begin at a multiple of the step. From
        // 50 in steps of 48 it reaches 98 and takes the sample there as a left one; in steps of 2
        // it already meets that sample at 96, as the right one.
        int32_t start;
        int32_t offset;
    } cases[] = {
        {"above 50.5", 50.5f, 48, 0, 48},
        {"not above 50.6", 50.6f, 48, 0, -1},
        {"from offset 50 in steps of 48", 20.0f, 48, 50, 98},
        {"a step of 2 gives the offset whose right sample qualifies", 20.0f, 2, 50, 96},
        {"a step of 0 finds nothing", 0.0f, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioScanBufferForSampleAboveThreshold(b.data(), static_cast<int32_t>(b.size()), 2, c.threshold,
                                                         c.step, c.start),
                  c.offset);
    }

    float monoLeft = 0;
    float monoRight = 0;
    AudioScanBufferForMaxLevel(b.data(), static_cast<int32_t>(b.size()), 1, monoLeft, monoRight, 48);
    // In mono the right peak is a copy of the left, so the sample at byte 98 has no part in it.
    EXPECT_EQ(monoRight, monoLeft);

    auto s = Buffer(2, {{0, 20000}, {1, -20000}});
    // The count is in bytes, so 4 covers both samples. The buffer-library form clips at both ends
    // of the range just as ScaleBuffer does.
    AudioScaleBuffer(s.data(), 4, 2, 200);
    EXPECT_EQ(SampleOf(s, 0), 32767);
    EXPECT_EQ(SampleOf(s, 1), -32768);
}

} // namespace
