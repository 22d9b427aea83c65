#pragma once
// The runtime's random numbers: a 24-bit linear congruential generator,
// x = (x * 1140671485 + 12820163) mod 2^24, each number x / 2^24 (0 or more, below 1), starting
// from the runtime's seed 327680 so that an unseeded run repeats the same sequence.

#include <cstdint>

namespace vbrt {

// The next number (no argument or a positive one); the last number again for 0; for a negative
// argument the generator is first reseeded from the argument's bits, so the same negative number
// always gives the same number.
float Rnd();
float Rnd(float number);

// Reseeds from the timer (no argument) or from the bits of a number, as the runtime does: the
// upper and lower 16 bits of the number's upper 32 bits, exclusive-or'ed, become bits 8 to 23
// of the seed; its lowest byte stays.
void Randomize();
void Randomize(double number);

// The generator's 24-bit state, to set and read directly (for tests and repeatable runs).
void SetRndSeed(uint32_t seed);
uint32_t RndSeed();

} // namespace vbrt
