#pragma once
// The scans and the gain of buffers of 16-bit signed little-endian samples (interleaved when
// there are two channels): the peak level of a buffer, and every sample scaled by a gain. The
// threshold scan is in MultimediaAPI.h. Levels are |sample| / 32768 x 100 in percent of full
// scale; whole-number levels round halves to even.
//
// The buffer-library forms (the Audio* routines) are the same three jobs with floating-point
// levels and a step of the caller's; the copy class calls them (step 48) when it is told to use
// the buffer library. They are this layer's own code, not an outside library.

#include <cstdint>

namespace MultimediaAPI {

// The level of one sample in percent of full scale (-32768 is 100).
double SampleLevel(int16_t sample);

// Scans the left sample (and with two or more channels the right one, 2 bytes further) at the
// byte offsets 0, 48, 96 ... up to count - 5: a sample whose level is above a peak makes that
// peak its level rounded to a whole number. With fewer than 2 channels the right peak becomes
// the left one. The peaks start from what the caller passes. Returns the larger peak.
int16_t ScanBufferForMaxLevel(const uint8_t* buffer, int32_t count, int16_t channels, int16_t& leftPeak,
                              int16_t& rightPeak);

// Scales the first two samples of every frame (channels x 2 bytes; a channel count below 1
// counts as 1) by gain / 100, rounded half to even and held to -32768 .. 32767. A negative gain
// counts as 0. Always true.
bool ScaleBuffer(uint8_t* buffer, int32_t count, int16_t channels, int16_t gain);

// The buffer-library forms.
// The peak levels (unrounded) of the samples at the offsets 0, step, 2 x step ... up to count - 5,
// kept above what the caller passes; returns the larger. A step below 1 scans nothing.
float AudioScanBufferForMaxLevel(const uint8_t* buffer, int32_t count, int16_t channels, float& leftPeak,
                                 float& rightPeak, int32_t step);
// The offset of the first sample position from `startOffset` on, in steps of `step`, whose
// unrounded level is above `threshold`; -1 when none is.
int32_t AudioScanBufferForSampleAboveThreshold(const uint8_t* buffer, int32_t count, int16_t channels, float threshold,
                                               int32_t step, int32_t startOffset);
// ScaleBuffer without a result.
void AudioScaleBuffer(uint8_t* buffer, int32_t count, int16_t channels, int16_t gain);

} // namespace MultimediaAPI
