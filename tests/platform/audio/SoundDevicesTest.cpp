// The searches for devices that play or record 16-bit audio at a rate and channel count.

#include "EngineTestSupport.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/SoundDevices.h"

#include <gtest/gtest.h>

using namespace audio;
using namespace MultimediaAPI;

namespace {

// Checks how a rate and channel count become a format bit, and how the device searches use a table
// of made-up devices. Tests that need devices install their own outputs and inputs with
// SetDeviceTable before searching. The fixture puts the table back after each test, so none
// depends on what another installed.
class SoundDevices : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed assertion, so a made-up table does not reach the
    // next test.
    void TearDown() override { ResetDeviceTable(); }
};

TEST_F(SoundDevices, FormatBitsOfTheThreeRates)
{
    // One channel selects the mono bit; the other counts tried, even 0 and 6, select the stereo
    // bit, which is twice the mono one. A rate outside the three gives 0.
    struct Case {
        int32_t rate;
        int16_t channels;
        uint32_t bit;
    } cases[] = {
        {11025, 1, 0x4},   {11025, 2, 0x8},   {22050, 1, 0x40},  {22050, 2, 0x80}, {44100, 1, 0x400},
        {44100, 2, 0x800}, {44100, 6, 0x800}, {44100, 0, 0x800}, {48000, 2, 0},    {8000, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuitableFormatBit(c.rate, c.channels), c.bit) << c.rate << " " << c.channels;
}

TEST_F(SoundDevices, SearchesOverATableOfDevices)
{
    // Outputs 0 and 2 play 44100 Hz stereo; 1 is mono only; 3 plays only 22050 Hz.
    SetDeviceTable({enginetest::Device("Zero", DeviceKind::Null, 2, {44100}),
                    enginetest::Device("One", DeviceKind::Null, 1, {11025, 22050, 44100}),
                    enginetest::Device("Two", DeviceKind::Null, 2, {11025, 44100}),
                    enginetest::Device("Three", DeviceKind::Null, 2, {22050})},
                   {enginetest::Device("In0", DeviceKind::Null, 2, {44100}),
                    enginetest::Device("In1", DeviceKind::Null, 1, {22050}),
                    enginetest::Device("In2", DeviceKind::Null, 2, {11025})});
    // The firstFrom fields hold the first match at or after that index, and -1 means no match. For
    // 22050 mono, outputs 1 and 3 match: the searches from 0 and 1 give 1, the one from 3 gives 3,
    // the count is 2 and the last is 3. Stereo devices also match mono requests, but a mono device
    // never matches a stereo one.
    struct Case {
        const char* name;
        int32_t rate;
        int16_t channels;
        int16_t firstFrom0, firstFrom1, firstFrom3, count, lastOut, lastIn;
    } cases[] = {
        {"44100 stereo", 44100, 2, 0, 2, -1, 2, 2, 0},
        {"44100 mono", 44100, 1, 0, 1, -1, 3, 2, 0},
        {"22050 mono", 22050, 1, 1, 1, 3, 2, 3, 1},
        {"22050 stereo", 22050, 2, 3, 3, 3, 1, 3, -1},
        {"11025 stereo", 11025, 2, 2, 2, -1, 1, 2, 2},
        {"48000 finds nothing", 48000, 2, -1, -1, -1, 0, -1, -1},
        {"32000 finds nothing", 32000, 1, -1, -1, -1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindWaveOutDevice(0, c.rate, c.channels), c.firstFrom0);
        EXPECT_EQ(FindWaveOutDevice(1, c.rate, c.channels), c.firstFrom1);
        EXPECT_EQ(FindWaveOutDevice(3, c.rate, c.channels), c.firstFrom3);
        EXPECT_EQ(CountSuitableWaveOutDevices(c.rate, c.channels), c.count);
        EXPECT_EQ(FindLastWaveOutDevice(c.rate, c.channels), c.lastOut);
        EXPECT_EQ(FindLastWaveInDevice(c.rate, c.channels), c.lastIn);
    }
    // A negative start searches from the first device.
    EXPECT_EQ(FindWaveOutDevice(-1, 44100, 2), 0);
    // The last output is 3, so a start of 4 is already past the end.
    EXPECT_EQ(FindWaveOutDevice(4, 44100, 2), -1);
    EXPECT_EQ(FindWaveOutDevice(100, 44100, 2), -1);
}

TEST_F(SoundDevices, AnEmptyTableFindsNothing)
{
    SetDeviceTable({}, {});
    EXPECT_EQ(FindWaveOutDevice(0, 44100, 2), -1);
    EXPECT_EQ(CountSuitableWaveOutDevices(44100, 2), 0);
    EXPECT_EQ(FindLastWaveOutDevice(44100, 2), -1);
    EXPECT_EQ(FindLastWaveInDevice(44100, 2), -1);
}

} // namespace
