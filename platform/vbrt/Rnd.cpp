#include "platform/vbrt/Rnd.h"

#include "platform/vbrt/OleDate.h"

#include <cstring>

namespace vbrt {

namespace {

constexpr uint32_t kMask = 0xFFFFFF;

struct Generator {
    uint32_t seed = 0x50000;
    float last = 0.0f;
};

Generator& generator()
{
    thread_local Generator g;
    return g;
}

float next()
{
    Generator& g = generator();
    g.seed = static_cast<uint32_t>((uint64_t(g.seed) * 1140671485u + 12820163u) & kMask);
    g.last = static_cast<float>(g.seed) / 16777216.0f;
    return g.last;
}

} // namespace

float Rnd()
{
    return next();
}

float Rnd(float number)
{
    if (number == 0.0f)
        return generator().last;
    if (number < 0.0f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        generator().seed = (bits + (bits >> 24)) & kMask;
    }
    return next();
}

void Randomize(double number)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    const auto high = static_cast<uint32_t>(bits >> 32);
    const uint32_t middle = ((high >> 16) ^ high) & 0xFFFF;
    Generator& g = generator();
    g.seed = (g.seed & 0xFF) | (middle << 8);
}

void Randomize()
{
    Randomize(Timer());
}

void SetRndSeed(uint32_t seed)
{
    generator().seed = seed & kMask;
}

uint32_t RndSeed()
{
    return generator().seed;
}

} // namespace vbrt
