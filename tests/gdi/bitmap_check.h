// Helpers for drawing tests: bitmaps filled with a sentinel colour, so that unwritten pixels
// show, and whole-bitmap checks that report the first wrong pixel and save the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi_test {

inline constexpr COLORREF kSentinel = RGB(0x5A, 0xA5, 0x3C);

// A memory context with its own bitmap, both released at the end of the test.
class MemoryCanvas {
public:
    MemoryCanvas(int width_px, int height_px, int bits_per_pixel = 32, COLORREF fill = kSentinel);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    plat::gdi::PixelView pixels() const { return plat::gdi::bitmap_pixels(bitmap_); }
    COLORREF at(int x, int y) const;
    void fill(COLORREF colour) const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

COLORREF read_colour(const plat::gdi::PixelView& view, int x, int y);
void write_colour(const plat::gdi::PixelView& view, int x, int y, COLORREF colour);

// The colour each pixel should have; std::nullopt accepts any colour there.
using Expectation = std::function<std::optional<COLORREF>(int x, int y)>;

// Passes when every pixel matches; otherwise names the first wrong pixel and writes the bitmap
// to `<name>.png` in the tests' build folder.
::testing::AssertionResult pixels_match(const plat::gdi::PixelView& view, const Expectation& want,
                                        const std::string& name);

// "Inside `rect` this colour, elsewhere the sentinel."
Expectation rect_of(RECT rect, COLORREF inside, COLORREF outside = kSentinel);

// The smallest rectangle around every pixel that differs from `background` (empty if none).
RECT ink_box(const plat::gdi::PixelView& view, COLORREF background);

std::string describe(RECT r);

}  // namespace gdi_test
