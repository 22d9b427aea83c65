#pragma once
// The searches for sound devices that can play or record 16-bit audio at a rate and channel
// count: a device is suitable when its capability record's format bits hold the bit of the rate
// (11025, 22050 or 44100 Hz; no other rate has one) for mono (1 channel) or stereo (any other
// count). A device whose capabilities cannot be read is not suitable.

#include <cstdint>

namespace MultimediaAPI {

// The format bit a device needs for 16-bit audio at the rate and channel count; 0 when none does.
uint32_t SuitableFormatBit(int32_t sampleRate, int16_t channels);

// The first suitable output device from `firstDevice` on (a negative first device counts as 0),
// or -1.
int16_t FindWaveOutDevice(int16_t firstDevice, int32_t sampleRate, int16_t channels);
// How many output devices are suitable.
int16_t CountSuitableWaveOutDevices(int32_t sampleRate, int16_t channels);
// The suitable output or input device with the highest number, or -1.
int16_t FindLastWaveOutDevice(int32_t sampleRate, int16_t channels);
int16_t FindLastWaveInDevice(int32_t sampleRate, int16_t channels);

} // namespace MultimediaAPI
