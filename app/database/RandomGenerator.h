#pragma once
// The random numbers of the decks: every shuffle, throw and random placement draws from one
// generator object, so that a test, a benchmark or a scheduling run can fix its seed and get the
// same draws again.
//
// A generator either follows the clock (the default: seeded from the time of day, and the points
// where the deck operations reseed mix the time of day into its state) or runs from a seed that a
// caller gave it (reseeding then does nothing, so the whole run repeats from that seed). Mixing
// the clock in, rather than replacing the state with it, keeps two reseeds within one tick of the
// clock from giving the same draw twice.
//
// The numbers come from SplitMix64 (a 64-bit state advanced by a fixed odd step and scrambled);
// each draw keeps the top 24 bits, so every value is a single-precision number k / 2^24.

#include <chrono>
#include <cstdint>

class RandomGenerator {
public:
    // Follows the clock.
    RandomGenerator() { SeedFromTimeOfDay(); }
    // Runs from the seed.
    explicit RandomGenerator(uint64_t seed) { Seed(seed); }
    virtual ~RandomGenerator() = default;
    RandomGenerator(const RandomGenerator&) = default;
    RandomGenerator& operator=(const RandomGenerator&) = default;

    // From now on the draws are those of the seed; Reseed no longer reads the clock.
    void Seed(uint64_t seed)
    {
        m_state = seed;
        m_followsClock = false;
    }

    // Back to following the clock, seeded from the time of day now.
    void SeedFromTimeOfDay()
    {
        m_followsClock = true;
        m_state = mix(clockNanoseconds());
    }

    bool FollowsClock() const { return m_followsClock; }

    // Where an operation reseeds from the clock: the time of day is mixed into the state when
    // the generator follows the clock; a seeded generator is left as it is.
    void Reseed()
    {
        if (m_followsClock)
            m_state ^= mix(clockNanoseconds() ^ 0xA0761D6478BD642Full);
    }

    // A uniform number of single precision, 0 or more and below 1.
    virtual float Next() { return static_cast<float>(nextBits() >> 40) * (1.0f / 16777216.0f); }

    // A uniform whole number from low to high, both included (low when high < low).
    int64_t Between(int64_t low, int64_t high)
    {
        if (high <= low)
            return low;
        const uint64_t span = static_cast<uint64_t>(high - low) + 1;
        if (span == 0)
            return static_cast<int64_t>(nextBits());
        // Rejection keeps every value equally likely.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t bits = nextBits();
        while (bits >= limit)
            bits = nextBits();
        return low + static_cast<int64_t>(bits % span);
    }

protected:
    uint64_t nextBits()
    {
        m_state += 0x9E3779B97F4A7C15ull;
        return mix(m_state);
    }

private:
    static uint64_t mix(uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static uint64_t clockNanoseconds()
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto steady = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
               (static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count()) << 17);
    }

    uint64_t m_state = 0;
    bool m_followsClock = true;
};
