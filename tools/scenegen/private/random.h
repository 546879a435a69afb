// Deterministic random numbers and value noise for the scene painter. Everything derives from
// the scene's seed, so a scene is reproducible on every machine (no std distributions, whose
// output differs between standard libraries).
#pragma once

#include <cstdint>

namespace scenegen::detail {

// A small, fast generator (SplitMix64) with the few draws the painter needs.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    float range(float low, float high) { return low + (high - low) * unit(); }
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

// Smooth value noise on an integer lattice, in [0, 1). `salt` separates independent fields.
float value_noise(float x, float y, std::uint32_t salt);
// Fractal sum of value noise octaves, each twice the frequency and half the weight; in [0, 1).
float fractal_noise(float x, float y, int octaves, std::uint32_t salt);
// A hash of a lattice point, in [0, 1): per-pixel grain and star fields.
float lattice_hash(std::int32_t x, std::int32_t y, std::uint32_t salt);

}  // namespace scenegen::detail
