// Runs the image decompression library over an in-memory file the way a caller would: through
// the data callback, in pieces of a chosen size, and reads the resulting bitmap back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imgdec/image_decompress.h"
#include "tests/imgdec/fixtures/test_pictures.h"

namespace imgdec_test {

using imgdec_fixtures::Bytes;
using imgdec_fixtures::Picture;
using imgdec_fixtures::Rgba;

struct Request {
    int bits_per_pixel = 32;
    std::size_t chunk_bytes = 4096;  // the most the callback gives per call
    DWORD buffer_bytes = 4096;
    int max_width = 10000;
    int max_height = 10000;
    int scale = 100;
    COLORREF transparent = 0xFFFFFFFF;
};

struct Outcome {
    HRESULT result = 0;
    bool bitmap_written = false;  // *phBM changed
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    std::vector<Rgba> pixels;  // read back, alpha 255
    // Callback bookkeeping.
    int data_calls = 0;
    int calls_after_end = 0;
    DWORD largest_max = 0;
    int progress_calls = 0;
    int complete_calls = 0;
    bool complete_was_last = false;

    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Outcome decode(std::span<const std::uint8_t> file, const Request& request = {});

// The colour a bitmap of `bits_per_pixel` holds for `colour` (RGB565 keeps the top bits).
Rgba quantised(Rgba colour, int bits_per_pixel);

// Compares every pixel with `expected` (quantised to the outcome's depth), within `tolerance`
// per channel; names the first pixel that differs.
::testing::AssertionResult pixels_match(const Outcome& outcome, const Picture& expected,
                                        int tolerance);
::testing::AssertionResult colour_near(Rgba actual, Rgba expected, int tolerance);

}  // namespace imgdec_test
