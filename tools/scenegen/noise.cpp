/*
 * Provides 2-D noise built from integer hashing. lattice_hash maps a grid point and a salt to a
 * value in [0, 1), and value_noise smoothly interpolates the four lattice values around a point.
 * fractal_noise sums octaves of value_noise at doubling frequency and halving weight.
 */
#include "tools/scenegen/private/random.h"

#include <cmath>

namespace scenegen::detail {

namespace {

std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float lattice_hash(std::int32_t x, std::int32_t y, std::uint32_t salt) {
    const std::uint32_t h = mix(static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                                mix(static_cast<std::uint32_t>(y) * 0xD8163841u ^ salt));
    // The top 24 bits convert to float exactly, so the result is a multiple of 2^-24 below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float value_noise(float x, float y, std::uint32_t salt) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    // The smoothstep weights give zero slope at lattice points, which hides the grid.
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    const float a = lattice_hash(ix, iy, salt);
    const float b = lattice_hash(ix + 1, iy, salt);
    const float c = lattice_hash(ix, iy + 1, salt);
    const float d = lattice_hash(ix + 1, iy + 1, salt);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractal_noise(float x, float y, int octaves, std::uint32_t salt) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * value_noise(x, y, salt + static_cast<std::uint32_t>(octave) * 977u);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        weight *= 0.5f;
    }
    // Dividing by the weight total keeps the result in value_noise's range for any number of
    // octaves. With 3 octaves, for example, the weights 0.5, 0.25 and 0.125 sum to 0.875.
    return sum / total;
}

}  // namespace scenegen::detail
