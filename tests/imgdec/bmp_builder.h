// Writes BMP files byte by byte for the tests: a file header, one of the info headers, masks,
// a palette and the pixel bytes exactly as given, so each case shows the bytes it is about.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/imgdec/fixtures/test_pictures.h"

namespace imgdec_test {

struct BmpLayout {
    std::uint32_t header_bytes = 40;  // 12, 40, 52, 56, 108 or 124
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: rows top-down
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;  // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> masks{};  // red, green, blue: after a 40-byte header, else inside it
    std::vector<imgdec_fixtures::Rgba> palette{};
    std::vector<std::uint8_t> pixels{};           // rows as stored, padding included
    std::optional<std::uint32_t> pixel_offset{};  // default: right after the palette
};

std::vector<std::uint8_t> bmp_file(const BmpLayout& layout);

}  // namespace imgdec_test
