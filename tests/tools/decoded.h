// Decoders for the tests, straight through the codec libraries, so that the generator's files
// are checked by the libraries that define the formats rather than by our own reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/scenegen/scenegen.h"

namespace tools_test {

// Each returns the decoded picture as RGBA (alpha 255 where the format has none).
scenegen::Image decode_jpeg(std::span<const std::uint8_t> file);
scenegen::Image decode_png(std::span<const std::uint8_t> file);
scenegen::Image decode_gif(std::span<const std::uint8_t> file);
scenegen::Image decode_webp(std::span<const std::uint8_t> file);

// The payloads of the JPEG's APP1 segments, in file order.
std::vector<std::vector<std::uint8_t>> jpeg_app1_segments(std::span<const std::uint8_t> file);
bool jpeg_is_progressive(std::span<const std::uint8_t> file);

// Mean absolute difference over the colour channels of two same-sized images (any channels),
// over the pixels that are opaque in `a`: what lies under transparent pixels is the encoder's
// to choose.
double mean_colour_error(const scenegen::Image& a, const scenegen::Image& b);

}  // namespace tools_test
