// Reduces RGB(A) pixels to a palette of at most 256 colours for GIF: median cut over a
// 15-bit colour histogram, then Floyd-Steinberg dithering so gradients stay smooth.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/picture_encoders/picture_encoders.h"

namespace picture_encoders::detail {

struct IndexedImage {
    std::vector<std::array<std::uint8_t, 3>> palette;  // at most max_colours entries
    std::vector<std::uint8_t> indices;                 // one per pixel, rows top to bottom
    std::optional<std::uint8_t> transparent_index;     // set when some pixel is transparent
};

// max_colours is 2..256. Pixels with alpha below 128 map to a palette entry of their own,
// which is then one of the max_colours.
IndexedImage quantise(const PixelRows& image, int max_colours);

}  // namespace picture_encoders::detail
