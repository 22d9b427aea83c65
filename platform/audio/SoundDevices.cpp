/*
 * Finds wave devices by number whose capability record offers a 16-bit format. SuitableFormatBit
 * turns rate and channel count into one format bit, and the searches run over the device numbers,
 * testing that bit through Suitable. Nothing is cached, so each call queries the devices afresh.
 */
#include "platform/audio/SoundDevices.h"

#include "platform/audio/AudioDevices.h"

#include <algorithm>

namespace MultimediaAPI {

namespace {

bool Suitable(audio::Direction direction, int32_t index, uint32_t bit)
{
    // An unsupported rate ends here, without a query to the device.
    if (bit == 0)
        return false;
    audio::DeviceCaps caps;
    const int32_t rc = direction == audio::Direction::Output ? audio::waveOutGetDevCaps(index, caps)
                                                             : audio::waveInGetDevCaps(index, caps);
    return rc == 0 && (caps.Formats & bit) != 0;
}

int32_t DeviceCount(audio::Direction direction)
{
    return direction == audio::Direction::Output ? audio::waveOutGetNumDevs() : audio::waveInGetNumDevs();
}

// Runs through to the end, each match replacing the one before: with devices 0 and 2 suitable out
// of 4, the result is 2.
int16_t FindLast(audio::Direction direction, int32_t sampleRate, int16_t channels)
{
    const uint32_t bit = SuitableFormatBit(sampleRate, channels);
    int16_t found = -1;
    const int32_t count = DeviceCount(direction);
    for (int32_t i = 0; i < count; ++i)
        if (Suitable(direction, i, bit))
            found = static_cast<int16_t>(i);
    return found;
}

} // namespace

uint32_t SuitableFormatBit(int32_t sampleRate, int16_t channels)
{
    // A count of 0 or 6 is treated as stereo too; 44100 with 2 channels gives WAVE_FORMAT_4S16.
    const bool mono = channels == 1;
    switch (sampleRate) {
    case 11025:
        return mono ? audio::WAVE_FORMAT_1M16 : audio::WAVE_FORMAT_1S16;
    case 22050:
        return mono ? audio::WAVE_FORMAT_2M16 : audio::WAVE_FORMAT_2S16;
    case 44100:
        return mono ? audio::WAVE_FORMAT_4M16 : audio::WAVE_FORMAT_4S16;
    default:
        return 0;
    }
}

int16_t FindWaveOutDevice(int16_t firstDevice, int32_t sampleRate, int16_t channels)
{
    const uint32_t bit = SuitableFormatBit(sampleRate, channels);
    const int32_t count = DeviceCount(audio::Direction::Output);
    // Passing the previous result plus one continues the search; a start at or past the count
    // gives -1. The explicit int32_t is needed because the two arguments differ in type.
    for (int32_t i = std::max<int32_t>(firstDevice, 0); i < count; ++i)
        if (Suitable(audio::Direction::Output, i, bit))
            return static_cast<int16_t>(i);
    return -1;
}

int16_t CountSuitableWaveOutDevices(int32_t sampleRate, int16_t channels)
{
    const uint32_t bit = SuitableFormatBit(sampleRate, channels);
    int16_t found = 0;
    const int32_t count = DeviceCount(audio::Direction::Output);
    for (int32_t i = 0; i < count; ++i)
        if (Suitable(audio::Direction::Output, i, bit))
            ++found;
    return found;
}

int16_t FindLastWaveOutDevice(int32_t sampleRate, int16_t channels)
{
    return FindLast(audio::Direction::Output, sampleRate, channels);
}

int16_t FindLastWaveInDevice(int32_t sampleRate, int16_t channels)
{
    return FindLast(audio::Direction::Input, sampleRate, channels);
}

} // namespace MultimediaAPI
