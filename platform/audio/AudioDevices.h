#pragma once
// The sound devices of the engine, numbered 0..n-1 per direction, with the capability records the
// controls read (the platform's waveOutGetNumDevs / waveOutGetDevCaps and their wave-in twins), and
// the providers behind them:
// - PortAudio, started only when a real device is first listed or opened; when it offers no device
//   the null device stands in;
// - the null device, which plays into nothing and captures silence, on the engine clock;
// - the file device, which writes what each output stream plays to a WAV file and captures from one.
// SONAVEL_AUDIO_DEVICES replaces PortAudio: "null" gives the null device, "file:<folder>" the file
// device writing into and reading from that folder. Tests may set a table of their own.

#include "platform/audio/Riff.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace audio {

// Results as the platform's multimedia calls give them (MMSYSERR_NOERROR with the RIFF codes).
constexpr int32_t MMSYSERR_ERROR = 1;
constexpr int32_t MMSYSERR_BADDEVICEID = 2;
constexpr int32_t MMSYSERR_ALLOCATED = 4;
constexpr int32_t MMSYSERR_NOMEM = 7;
constexpr int32_t MMSYSERR_INVALPARAM = 11;
constexpr int32_t WAVERR_BADFORMAT = 32;

// The index that asks for the default device (the wave mapper) in the capability calls.
constexpr int32_t WAVE_MAPPER = -1;

// Format bits of the capability record: the 16-bit formats a device accepts.
constexpr uint32_t WAVE_FORMAT_1M16 = 0x4;
constexpr uint32_t WAVE_FORMAT_1S16 = 0x8;
constexpr uint32_t WAVE_FORMAT_2M16 = 0x40;
constexpr uint32_t WAVE_FORMAT_2S16 = 0x80;
constexpr uint32_t WAVE_FORMAT_4M16 = 0x400;
constexpr uint32_t WAVE_FORMAT_4S16 = 0x800;

// A device's capability record (the platform's WAVEOUTCAPS / WAVEINCAPS).
struct DeviceCaps {
    uint16_t ManufacturerId = 0;
    uint16_t ProductId = 0;
    uint32_t DriverVersion = 0;
    // The device's name, NUL-padded to 32 characters (at most 31 of them name).
    std::array<char, 32> ProductName{};
    uint32_t Formats = 0;
    uint16_t Channels = 0;
    uint32_t Support = 0;

    // The name without its padding.
    QString Name() const;
};

enum class Direction { Output, Input };

enum class DeviceKind { Null, File, PortAudio };

// One device of the table.
struct DeviceEntry {
    QString Name;
    DeviceKind Kind = DeviceKind::Null;
    int Channels = 2;
    // The rates (of 11025, 22050, 44100) whose 16-bit formats the device accepts.
    std::vector<int> Rates{11025, 22050, 44100};
    // PortAudio's device index (PortAudio devices only).
    int PortAudioIndex = -1;
    // The folder a file device writes into and reads from (file devices only; empty: the current
    // folder).
    QString Folder;
};

// The capability record of an entry (name cut and padded, maker and product 0, format bits).
DeviceCaps CapsOf(const DeviceEntry& entry);

// The devices of one direction, listing them (and starting PortAudio) on first use.
const std::vector<DeviceEntry>& Devices(Direction direction);

// The device an engine device number opens: 0 is the default device (the first one), n is device
// n - 1; nullptr when no device has the number.
const DeviceEntry* DeviceForEngineNumber(Direction direction, int32_t engineNumber);

// Whether every device of the direction is the null device (no sound card offered one), so that
// what plays is heard nowhere and what is captured is silence. Lists the devices on first use.
bool OnlyNullDevices(Direction direction);
// Whether the engine device number opens the null device.
bool IsNullDevice(Direction direction, int32_t engineNumber);

// Replaces the table of both directions (tests); ResetDeviceTable goes back to the listed devices.
void SetDeviceTable(std::vector<DeviceEntry> outputs, std::vector<DeviceEntry> inputs);
void ResetDeviceTable();

// Whether PortAudio has been started in this process.
bool PortAudioStarted();
// How many times PortAudio's output callback was told the device had run dry (an underflow)
// since the process started.
uint64_t PortAudioOutputUnderflows();

// The platform's calls.
int32_t waveOutGetNumDevs();
int32_t waveInGetNumDevs();
// index WAVE_MAPPER (-1) answers with the default device under the mapper's name.
int32_t waveOutGetDevCaps(int32_t index, DeviceCaps& caps);
int32_t waveInGetDevCaps(int32_t index, DeviceCaps& caps);

// The mapper's name in the capability records.
QString MapperName(Direction direction);

// ---- The file device ----
namespace filedevice {

// Names the WAV file the next output stream opened on a file device writes (once); without it the
// stream writes "<folder>/play-<k>.wav", k counting the output streams of the process from 1.
void SetNextOutputFile(const QString& path);
// Names the WAV file the capture streams of a file device read (integer PCM of 8 to 32 bits,
// plain or extensible; other rates and channel counts are converted); without it "<folder>/capture.wav". When the file
// ends (or is missing) the capture goes on with silence.
void SetCaptureFile(const QString& path);
// The files the output streams wrote, in the order they were opened.
QStringList WrittenFiles();
// Forgets the names above (the test holder reset).
void Reset();

} // namespace filedevice

} // namespace audio
