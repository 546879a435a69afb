/*
 * Converts between COLORREF values and the raw bytes of 16-, 24- and 32-bit pixel views, and
 * builds the drawing tests' checks on that conversion. MemoryCanvas pairs a memory context with a
 * device bitmap and paints it through the view rather than through GDI. pixels_match compares a
 * view with an Expectation pixel by pixel and, on the first mismatch, writes the view out as a PNG
 * through libpng. rect_of builds a two-colour expectation, and ink_box finds the bounds of the
 * pixels that differ from a background. Every read goes through read_colour, so a view's
 * bits_per_pixel decides which byte layout is used.
 */
#include "tests/gdi/bitmap_check.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace gdi_test {
namespace {

// Reorders a value with red in bits 16–23, green in 8–15 and blue in 0–7 into a COLORREF. For
// example, 0x123456 gives RGB(0x12, 0x34, 0x56).
COLORREF from_rgb(std::uint32_t v) {
    return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// Writes 8-bit RGB with no alpha whatever the view's depth, turning each pixel into a COLORREF
// first, so a 16-bit view is saved expanded to full bytes. It returns false when the file cannot
// be opened, when libpng setup fails, or when libpng reports an error.
bool write_png(const plat::gdi::PixelView& view, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(view.width_px) * 3);
    bool ok = false;
    // libpng reports errors by jumping back here with a nonzero value, which skips to the cleanup
    // with ok still false; the file is then closed as on success.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(view.width_px),
                     static_cast<png_uint_32>(view.height_px), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < view.height_px; ++y) {
            for (int x = 0; x < view.width_px; ++x) {
                const COLORREF c = read_colour(view, x, y);
                row[static_cast<std::size_t>(x) * 3] = GetRValue(c);
                row[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(c);
                row[static_cast<std::size_t>(x) * 3 + 2] = GetBValue(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

}  // namespace

// The bitmap is selected into the context, and whatever the context held before is kept so the
// destructor can put it back. fill then paints every pixel, so a pixel no drawing call reaches
// still shows the fill colour.
MemoryCanvas::MemoryCanvas(int width_px, int height_px, int bits_per_pixel, COLORREF fill_colour)
    : dc_(CreateCompatibleDC(nullptr)),
      bitmap_(plat::gdi::create_device_bitmap(width_px, height_px, bits_per_pixel)) {
    previous_ = SelectObject(dc_, bitmap_);
    fill(fill_colour);
}

// The original object is selected back before the bitmap is deleted, because a bitmap still
// selected into a context is not deleted (objects_test checks this).
MemoryCanvas::~MemoryCanvas() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

COLORREF MemoryCanvas::at(int x, int y) const {
    return read_colour(pixels(), x, y);
}

void MemoryCanvas::fill(COLORREF colour) const {
    const plat::gdi::PixelView view = pixels();
    for (int y = 0; y < view.height_px; ++y) {
        for (int x = 0; x < view.width_px; ++x) {
            write_colour(view, x, y, colour);
        }
    }
}

COLORREF read_colour(const plat::gdi::PixelView& view, int x, int y) {
    // A pixel's bytes start at row y times the stride, which may include end-of-row padding, plus
    // x times the bytes per pixel: 2, 3 or 4.
    const std::uint8_t* p = view.data + y * view.stride_bytes + x * (view.bits_per_pixel / 8);
    switch (view.bits_per_pixel) {
        case 16: {
            // A 16-bit pixel is a little-endian 5-6-5 word, with red in the top 5 bits. Each
            // channel is widened by repeating its high bits in the low ones, so full scale reaches
            // 255: red 0x1F becomes 0xF8 | 0x07 = 0xFF, and 0 stays 0.
            const unsigned v = p[0] | (p[1] << 8);
            const unsigned r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
            return RGB(static_cast<BYTE>((r << 3) | (r >> 2)),
                       static_cast<BYTE>((g << 2) | (g >> 4)),
                       static_cast<BYTE>((b << 3) | (b >> 2)));
        }
        // 24-bit pixels are stored as blue, green, red.
        case 24:
            return RGB(p[2], p[1], p[0]);
        // Any other depth, 32 among them, is read from its first three bytes in blue, green, red
        // order. The fourth byte never affects the colour.
        default:
            return from_rgb(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                            (std::uint32_t{p[2]} << 16));
    }
}

void write_colour(const plat::gdi::PixelView& view, int x, int y, COLORREF c) {
    std::uint8_t* p = view.data + y * view.stride_bytes + x * (view.bits_per_pixel / 8);
    switch (view.bits_per_pixel) {
        case 16: {
            // Writing keeps only each channel's top 5, 6 and 5 bits, so a 16-bit round trip
            // changes colours whose low bits are set.
            const unsigned v =
                ((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3);
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            break;
        }
        case 24:
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            break;
        default:
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            // The fourth byte of a 32-bit pixel is cleared to zero.
            p[3] = 0;
            break;
    }
}

::testing::AssertionResult pixels_match(const plat::gdi::PixelView& view, const Expectation& want,
                                        const std::string& name) {
    // Pixels are scanned row by row, and the scan stops at the first mismatch. A std::nullopt
    // expectation accepts whatever is there.
    for (int y = 0; y < view.height_px; ++y) {
        for (int x = 0; x < view.width_px; ++x) {
            const std::optional<COLORREF> expected = want(x, y);
            const COLORREF actual = read_colour(view, x, y);
            if (expected && *expected != actual) {
                const std::string path = std::string(GDI_TEST_OUTPUT_DIR) + "/" + name + ".png";
                const bool saved = write_png(view, path);
                char text[200];
                // The temporary string built in the conditional lives until the end of the full
                // expression, so its c_str stays valid during the call. Messages longer than the
                // 200-byte buffer are cut short.
                std::snprintf(text, sizeof(text),
                              "first wrong pixel (%d, %d): 0x%06X, expected 0x%06X (COLORREF); %s",
                              x, y, actual, *expected,
                              saved ? ("picture written to " + path).c_str() : "picture not saved");
                return ::testing::AssertionFailure() << text;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The rectangle is half-open: left and top are inside, right and bottom are not. For example, {1,
// 2, 4, 4} covers x 1 to 3 and y 2 to 3.
Expectation rect_of(RECT rect, COLORREF inside, COLORREF outside) {
    return [=](int x, int y) -> std::optional<COLORREF> {
        const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        return in ? inside : outside;
    };
}

// The box starts inverted, with left at the width and right at 0, so the first differing pixel
// sets all four sides. The result is half-open: one differing pixel at (3, 5) gives (3, 5, 4, 6).
// When no pixel differs, right stays 0 and the empty rectangle is returned.
RECT ink_box(const plat::gdi::PixelView& view, COLORREF background) {
    RECT box{view.width_px, view.height_px, 0, 0};
    for (int y = 0; y < view.height_px; ++y) {
        for (int x = 0; x < view.width_px; ++x) {
            if (read_colour(view, x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box.right == 0 ? RECT{0, 0, 0, 0} : box;
}

// Formats a rectangle as "(left, top, right, bottom)" so that comparing two descriptions with
// EXPECT_EQ shows both rectangles readably.
std::string describe(RECT r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

}  // namespace gdi_test
