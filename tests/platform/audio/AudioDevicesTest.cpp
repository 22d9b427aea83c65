// The device table and its capability records.

#include "EngineTestSupport.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "platform/vbrt/HolderResets.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace audio;
using namespace enginetest;

namespace {

// Checks how the device table is numbered, described, replaced and rebuilt, without opening real
// sound hardware. Most checks put their own entries in with SetDeviceTable and then ask through
// the waveOut and waveIn calls, which count from 0 and take WAVE_MAPPER for the default.
// DeviceForEngineNumber reads the same table but counts from 1, with 0 for the default. The table,
// the clock and the environment setting are shared by the whole process, so the last tests check
// the two ways back to a known state: the holder reset and ResetDeviceTable.
TEST(AudioDevices, TheTestsRunOnTheNullDeviceWithoutStartingPortAudio)
{
    EXPECT_EQ(waveOutGetNumDevs(), 1);
    EXPECT_EQ(waveInGetNumDevs(), 1);
    EXPECT_EQ(Devices(Direction::Output).front().Kind, DeviceKind::Null);
    EXPECT_FALSE(PortAudioStarted());
    EXPECT_TRUE(vbrt::HolderResetNames().contains("audio::Engine"));
}

// Formats has four bits per rate, with 11025 Hz lowest, then 22050 and 44100. In each group 4 is
// 16-bit mono and 8 is 16-bit stereo. A stereo device also takes mono, so it gets 0xC per rate,
// while a mono device with 11025 and 44100 gets 0x404.
TEST(AudioDevices, CapabilityRecordsCarryTheNamePaddedAndTheSixteenBitFormats)
{
    // The last name has 30 digits and then a character of two UTF-8 bytes. Cutting at 31 bytes
    // would split that character, so it is dropped whole and 30 bytes remain.
    struct Case {
        const char* name;
        DeviceEntry entry;
        const char* expectedName;
        uint32_t formats;
    } cases[] = {
        {"stereo, all rates", Device("Speakers", DeviceKind::Null, 2, {11025, 22050, 44100}), "Speakers", 0xCCC},
        {"mono, two rates", Device("Mic", DeviceKind::Null, 1, {11025, 44100}), "Mic", 0x404},
        {"other rates give no bits", Device("Studio", DeviceKind::Null, 2, {48000, 96000}), "Studio", 0},
        {"name cut to 31", Device("A very long device name of forty chars!", DeviceKind::Null, 2, {22050}),
         "A very long device name of fort", 0xC0},
        {"cut keeps whole characters",
         Device(QString::fromUtf8("123456789012345678901234567890\u00e9x"), DeviceKind::Null, 2, {}),
         "123456789012345678901234567890", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceCaps caps = CapsOf(c.entry);
        EXPECT_EQ(caps.ManufacturerId, 0);
        EXPECT_EQ(caps.ProductId, 0);
        EXPECT_EQ(caps.Formats, c.formats);
        EXPECT_EQ(caps.Name(), QString::fromUtf8(c.expectedName));
        const size_t length = std::strlen(c.expectedName);
        EXPECT_EQ(std::memcmp(caps.ProductName.data(), c.expectedName, length), 0);
        // The rest of the field must be zero to its end, not just ended by one zero byte.
        for (size_t i = length; i < caps.ProductName.size(); ++i) {
            EXPECT_EQ(caps.ProductName[i], '\0') << i;
        }
    }
}

TEST(AudioDevices, ThePlatformCallsNumberTheDevicesAndAnswerTheMapper)
{
    SetDeviceTable({Device("First", DeviceKind::Null, 2, std::vector<int>{44100}),
                    Device("Second", DeviceKind::Null, 1, std::vector<int>{11025})},
                   {Device("Line In", DeviceKind::Null, 2, std::vector<int>{22050})});
    EXPECT_EQ(waveOutGetNumDevs(), 2);
    EXPECT_EQ(waveInGetNumDevs(), 1);
    // The mapper has its own name but the formats of the first device: 0xC00 here, not 0xC04 for
    // both devices together. Just -1 means the mapper; -2 is refused like an index past the end.
    struct Case {
        int32_t index;
        int32_t result;
        const char* name;
        uint32_t formats;
    } outputs[] = {
        {WAVE_MAPPER, MMSYSERR_NOERROR, "Default Output Device", 0xC00},
        {0, MMSYSERR_NOERROR, "First", 0xC00},
        {1, MMSYSERR_NOERROR, "Second", 0x4},
        {2, MMSYSERR_BADDEVICEID, "", 0},
        {-2, MMSYSERR_BADDEVICEID, "", 0},
    };
    for (const Case& c : outputs) {
        SCOPED_TRACE(c.index);
        DeviceCaps caps;
        EXPECT_EQ(waveOutGetDevCaps(c.index, caps), c.result);
        if (c.result == MMSYSERR_NOERROR) {
            EXPECT_EQ(caps.Name(), c.name);
            EXPECT_EQ(caps.Formats, c.formats);
        }
    }
    DeviceCaps caps;
    EXPECT_EQ(waveInGetDevCaps(WAVE_MAPPER, caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.Name(), "Default Input Device");
    EXPECT_EQ(caps.Formats, 0xC0u);
    EXPECT_EQ(waveInGetDevCaps(1, caps), MMSYSERR_BADDEVICEID);

    // Engine number n above 0 is table index n - 1, so 2 finds "Second" and 3 is past the end.
    struct Number {
        int32_t number;
        const char* name;
    } numbers[] = {{0, "First"}, {1, "First"}, {2, "Second"}, {3, nullptr}, {-1, nullptr}};
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.number);
        const DeviceEntry* entry = DeviceForEngineNumber(Direction::Output, n.number);
        if (n.name == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            // Stops the test here, as the next line reads through the pointer.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->Name, n.name);
        }
    }
}

TEST(AudioDevices, AnEmptyTableHasNoDeviceToOpen)
{
    SetDeviceTable({}, {});
    EXPECT_EQ(waveOutGetNumDevs(), 0);
    DeviceCaps caps;
    // The mapper needs a device behind it, so it fails on an empty table as a plain index would.
    EXPECT_EQ(waveOutGetDevCaps(WAVE_MAPPER, caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(DeviceForEngineNumber(Direction::Input, 0), nullptr);
}

TEST(AudioDevices, TheHolderResetGoesBackToTheListedDevicesAndTheClockToZero)
{
    // Table and clock are moved off their starting values first, so that the reset has something
    // to undo.
    SetDeviceTable({Device(), Device(), Device()}, {});
    filedevice::SetNextOutputFile("somewhere.wav");
    AdvanceManualClock(40);
    // Reaches the audio state through the "audio::Engine" entry that the first test looks for
    // among the registered resets.
    vbrt::ResetProgramHolders();
    EXPECT_EQ(waveOutGetNumDevs(), 1);
    EXPECT_EQ(EngineNowMs(), 0);
    EXPECT_TRUE(filedevice::WrittenFiles().isEmpty());
}

// The word null is matched without regard to case. After "file:" the rest of the setting is the
// folder, which may be empty.
TEST(AudioDevices, TheEnvironmentChoosesTheNullOrTheFileDevice)
{
    struct Case {
        const char* setting;
        DeviceKind kind;
        const char* folder;
    } cases[] = {
        {"null", DeviceKind::Null, ""},
        {"NULL", DeviceKind::Null, ""},
        {"file:/tmp/sonavel-played", DeviceKind::File, "/tmp/sonavel-played"},
        {"file:", DeviceKind::File, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        qputenv("SONAVEL_AUDIO_DEVICES", c.setting);
        // The setting is read when the table is rebuilt, so the variable has to be set before this
        // call.
        ResetDeviceTable();
        for (const Direction direction : {Direction::Output, Direction::Input}) {
            ASSERT_EQ(Devices(direction).size(), 1u);
            EXPECT_EQ(Devices(direction).front().Kind, c.kind);
            EXPECT_EQ(Devices(direction).front().Folder, c.folder);
        }
    }
    // The variable outlives the test, so the null device is put back for the tests that run later
    // in this process.
    qputenv("SONAVEL_AUDIO_DEVICES", "null");
    ResetDeviceTable();
    EXPECT_FALSE(PortAudioStarted());
}

} // namespace
