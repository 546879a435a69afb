// BitBlt and StretchBlt: the sampling rule, clipping on both sides, depth conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/gdi/bitmap_check.h"

using gdi_test::kSentinel;
using gdi_test::MemoryCanvas;
using gdi_test::pixels_match;

namespace {

// Every source pixel has its own colour, so each destination pixel tells where it came from.
COLORREF colour_of(int x, int y) {
    // Red is 40 plus x and green is 90 plus y, which stay distinct below 256 for every bitmap this
    // file paints with it (at most 8 by 6).
    return RGB(static_cast<BYTE>(40 + x), static_cast<BYTE>(90 + y), 0x80);
}

// Pixels are written straight into the view, so the blit under test is the only GDI drawing on the
// source.
void paint_coordinates(const MemoryCanvas& canvas) {
    const plat::gdi::PixelView view = canvas.pixels();
    for (int y = 0; y < view.height_px; ++y) {
        for (int x = 0; x < view.width_px; ++x) {
            gdi_test::write_colour(view, x, y, colour_of(x, y));
        }
    }
}

// The destination is always 8 by 6, so columns needs 8 entries and rows needs 6. The expectation
// indexes both with destination coordinates.
struct CopyCase {
    const char* name;
    SIZE source_size;
    int x, y, w, h;
    int sx, sy, sw, sh;  // sw == 0: BitBlt (source extent = destination extent)
    // For each destination column (row): the source column (row) it shows, -1 for untouched.
    std::vector<int> columns;
    std::vector<int> rows;
};

// The tables agree with sampling each destination pixel at its centre. In
// shrink_x_half_samples_centres, column 1's centre 1.5 times 8/4 is 3, so it shows source column
// 3. In shrink_x_five_to_three, the centres 0.5, 1.5 and 2.5 times 5/3 give 0.83, 2.5 and 4.17, so
// the columns show 0, 2 and 4. Clipped cases draw only the part of the source that exists:
// source_past_right_and_bottom asks for 6 columns from x 2 but gets only columns 2 and 3.
const CopyCase kCopyCases[] = {
    {"identity_at_offset",
     {4, 3},
     1,
     1,
     4,
     3,
     0,
     0,
     0,
     0,
     {-1, 0, 1, 2, 3, -1, -1, -1},
     {-1, 0, 1, 2, -1, -1}},
    {"source_past_right_and_bottom",
     {4, 3},
     0,
     0,
     6,
     5,
     2,
     1,
     0,
     0,
     {2, 3, -1, -1, -1, -1, -1, -1},
     {1, 2, -1, -1, -1, -1}},
    {"source_before_left_and_top",
     {4, 3},
     0,
     0,
     4,
     3,
     -2,
     -1,
     0,
     0,
     {-1, -1, 0, 1, -1, -1, -1, -1},
     {-1, 0, 1, -1, -1, -1}},
    {"destination_off_the_bitmap",
     {4, 3},
     -2,
     4,
     4,
     3,
     0,
     0,
     0,
     0,
     {2, 3, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, 0, 1}},
    {"enlarge_x_twice",
     {4, 3},
     0,
     0,
     8,
     3,
     0,
     0,
     4,
     3,
     {0, 0, 1, 1, 2, 2, 3, 3},
     {0, 1, 2, -1, -1, -1}},
    {"shrink_x_half_samples_centres",
     {8, 6},
     0,
     0,
     4,
     6,
     0,
     0,
     8,
     6,
     {1, 3, 5, 7, -1, -1, -1, -1},
     {0, 1, 2, 3, 4, 5}},
    {"shrink_x_five_to_three",
     {8, 6},
     0,
     0,
     3,
     6,
     0,
     0,
     5,
     6,
     {0, 2, 4, -1, -1, -1, -1, -1},
     {0, 1, 2, 3, 4, 5}},
    {"enlarge_y_twice",
     {4, 3},
     0,
     0,
     4,
     6,
     0,
     0,
     4,
     3,
     {0, 1, 2, 3, -1, -1, -1, -1},
     {0, 0, 1, 1, 2, 2}},
    {"shrink_y_half",
     {8, 6},
     0,
     0,
     8,
     3,
     0,
     0,
     8,
     6,
     {0, 1, 2, 3, 4, 5, 6, 7},
     {1, 3, 5, -1, -1, -1}},
    // The source runs past the bitmap: the part inside keeps the scale of the whole request.
    {"enlarged_source_past_edge_not_refitted",
     {4, 3},
     0,
     0,
     8,
     6,
     2,
     0,
     4,
     3,
     {2, 2, 3, 3, -1, -1, -1, -1},
     {0, 0, 1, 1, 2, 2}},
    {"negative_width_mirrors",
     {4, 3},
     3,
     0,
     -4,
     3,
     0,
     0,
     4,
     3,
     {3, 2, 1, 0, -1, -1, -1, -1},
     {0, 1, 2, -1, -1, -1}},
    {"zero_extent_draws_nothing",
     {4, 3},
     0,
     0,
     0,
     3,
     0,
     0,
     4,
     3,
     {-1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // Extents near the 32-bit limit must not overflow the sampling arithmetic.
    {"huge_equal_extents_are_identity",
     {4, 3},
     0,
     0,
     2000000000,
     2000000000,
     0,
     0,
     2000000000,
     2000000000,
     {0, 1, 2, 3, -1, -1, -1, -1},
     {0, 1, 2, -1, -1, -1}},
};

// Names the case in failure messages.
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class CopyCases : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyCases, EachDestinationPixelShowsItsSampleOrIsUntouched) {
    const CopyCase& c = GetParam();
    MemoryCanvas source(c.source_size.cx, c.source_size.cy);
    paint_coordinates(source);
    MemoryCanvas dest(8, 6);
    // sw == 0 selects BitBlt, so zero_extent_draws_nothing (sw 4) still goes through StretchBlt,
    // with a destination width of 0.
    const BOOL ok = c.sw == 0
                        ? BitBlt(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.sx, c.sy, SRCCOPY)
                        : StretchBlt(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.sx, c.sy, c.sw,
                                     c.sh, SRCCOPY);
    // Every case expects success, including those that draw nothing or draw only a clipped part.
    EXPECT_TRUE(ok);
    EXPECT_TRUE(pixels_match(
        dest.pixels(),
        [&](int x, int y) {
            // x runs 0 to 7 and y 0 to 5, matching the 8-by-6 destination and the table sizes.
            const int sx = c.columns[static_cast<std::size_t>(x)];
            const int sy = c.rows[static_cast<std::size_t>(y)];
            return sx >= 0 && sy >= 0 ? colour_of(sx, sy) : kSentinel;
        },
        std::string("copy_") + c.name));
}

// The case name becomes the test name suffix, so gtest needs it to contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Blit, CopyCases, ::testing::ValuesIn(kCopyCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Only the sixth colour's result depends on the depths. The five pure colours have every channel
// at 0 or 255, which 5-6-5 keeps exactly because reading repeats the high bits.
struct DepthCase {
    int source_bits;
    int dest_bits;
    COLORREF odd_after;  // what RGB(0x12, 0x34, 0x56) becomes
};

// Names the case in failure messages.
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.source_bits << " to " << c.dest_bits;
}

class DepthCases : public ::testing::TestWithParam<DepthCase> {};

// Sets the unused fourth byte of every pixel of a 32-bit bitmap, as the codecs that write
// 32-bit rows themselves leave it.
void set_fourth_bytes(const plat::gdi::PixelView& view) {
    // Writes byte 3 of each pixel at a 4-byte step, so this is only valid for a 32-bit view.
    for (int y = 0; y < view.height_px; ++y) {
        for (int x = 0; x < view.width_px; ++x) {
            view.data[y * view.stride_bytes + x * 4 + 3] = 0xFF;
        }
    }
}

// Odd widths make rows of 16 and 24 bits end in padding, which a wrong stride would show. A
// 32-bit source's fourth bytes are set: they are no part of the colours.
TEST_P(DepthCases, ColoursSurviveTheConversion) {
    // Six colours fill the 3-by-2 source in reading order: index i goes to column i % 3 and row i
    // / 3, which puts the odd colour at (2, 1).
    const DepthCase& c = GetParam();
    const COLORREF colours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),
                                RGB(0, 255, 0), RGB(0, 0, 255),     RGB(0x12, 0x34, 0x56)};
    MemoryCanvas source(3, 2, c.source_bits);
    for (int i = 0; i < 6; ++i) {
        gdi_test::write_colour(source.pixels(), i % 3, i / 3, colours[i]);
    }
    // GetPixel must return the colour unchanged after the fourth bytes are set to 0xFF, which
    // shows that the context's own reading ignores them.
    if (c.source_bits == 32) {
        set_fourth_bytes(source.pixels());
        EXPECT_EQ(GetPixel(source.dc(), 2, 1), colours[5]);
    }
    // At this odd width a 24-bit row is 15 bytes padded to 16, and a 16-bit row is 10 bytes padded
    // to 12. BitmapDescriptions in objects_test pins the same strides.
    MemoryCanvas dest(5, 3, c.dest_bits);
    // The sentinel is read back rather than compared with kSentinel, because a 16-bit bitmap
    // stores it with its low bits dropped.
    const COLORREF untouched = dest.at(0, 0);  // the sentinel as this depth stores it
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 1, 3, 2, source.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(pixels_match(
        dest.pixels(),
        [&](int x, int y) -> std::optional<COLORREF> {
            // The copy covers columns 1 to 3 and rows 1 to 2. The destination has no row past 2,
            // so every other pixel must keep the fill colour.
            if (x < 1 || x > 3 || y < 1) {
                return untouched;
            }
            // Undoes the offset of the copy: destination (x, y) shows source pixel (x - 1, y - 1),
            // whose index in reading order is i.
            const int i = (y - 1) * 3 + (x - 1);
            return i == 5 ? c.odd_after : colours[i];
        },
        "depth_" + std::to_string(c.source_bits) + "_to_" + std::to_string(c.dest_bits)));
}

constexpr COLORREF kOdd = RGB(0x12, 0x34, 0x56);
// RGB(0x12, 0x34, 0x56) in 5-6-5 keeps red 2, green 13 and blue 10. Read back, these become (2 <<
// 3) | 0 = 0x10, (13 << 2) | 0 = 0x34, and (10 << 3) | 2 = 0x52.
constexpr COLORREF kOddIn565 = RGB(0x10, 0x34, 0x52);

// Each of the nine pairs with 16 bits at either end passes the colour through 5-6-5 once, so it
// expects kOddIn565. The other pairs keep it exact.
INSTANTIATE_TEST_SUITE_P(
    Blit, DepthCases,
    ::testing::Values(DepthCase{32, 32, kOdd}, DepthCase{32, 24, kOdd}, DepthCase{24, 32, kOdd},
                      DepthCase{24, 24, kOdd}, DepthCase{32, 16, kOddIn565},
                      DepthCase{24, 16, kOddIn565}, DepthCase{16, 32, kOddIn565},
                      DepthCase{16, 24, kOddIn565}, DepthCase{16, 16, kOddIn565}),
    [](const auto& case_info) {
        return std::to_string(case_info.param.source_bits) + "_to_" +
               std::to_string(case_info.param.dest_bits);
    });

// If the copy wrote each pixel before reading the next from the same row, column 2 would read the
// already-overwritten column 1, and the whole row would end up as colour_of(0, 0).
TEST(Blit, OverlappingCopyWithinOneBitmapReadsTheOriginalPixels) {
    MemoryCanvas canvas(4, 1);
    paint_coordinates(canvas);
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 3, 1, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.at(0, 0), colour_of(0, 0));
    EXPECT_EQ(canvas.at(1, 0), colour_of(0, 0));
    EXPECT_EQ(canvas.at(2, 0), colour_of(1, 0));
    EXPECT_EQ(canvas.at(3, 0), colour_of(2, 0));
}

TEST(Blit, BadHandlesAndUnknownOperationsFailWithoutDrawing) {
    MemoryCanvas source(2, 2, 32, RGB(1, 2, 3));
    MemoryCanvas dest(2, 2);
    const auto stray = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x7777770));
    EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 2, stray, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(stray, 0, 0, 2, 2, source.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 0x00660046 /* SRCINVERT */));
    // An empty inside rectangle turns rect_of into "every pixel is the sentinel", so none of the
    // three failed calls may have drawn.
    EXPECT_TRUE(pixels_match(dest.pixels(), gdi_test::rect_of({0, 0, 0, 0}, 0), "blit_bad"));
}

struct FillCase {
    const char* name;
    DWORD rop;
    COLORREF before;
    COLORREF after;
};

// Names the case in failure messages.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FillOperations : public ::testing::TestWithParam<FillCase> {};

// The canvas is filled with before. The gray stock brush matters only for PATCOPY, and the other
// operations draw without it.
TEST_P(FillOperations, ChangeOnlyTheRectangle) {
    const FillCase& c = GetParam();
    MemoryCanvas dest(6, 5, 32, c.before);
    SelectObject(dest.dc(), GetStockObject(GRAY_BRUSH));
    // Three by two at (1, 2) covers the half-open rectangle {1, 2, 4, 4} that the check expects.
    ASSERT_TRUE(PatBlt(dest.dc(), 1, 2, 3, 2, c.rop));
    EXPECT_TRUE(pixels_match(dest.pixels(), gdi_test::rect_of({1, 2, 4, 4}, c.after, c.before),
                             std::string("fill_") + c.name));
}

// DSTINVERT turns each channel c into 255 - c: 0x10 becomes 0xEF, 0xF0 becomes 0x0F, and 0x0F
// becomes 0xF0. PATCOPY with the gray stock brush is expected to give 128 in each channel.
INSTANTIATE_TEST_SUITE_P(
    Blit, FillOperations,
    ::testing::Values(FillCase{"blackness", BLACKNESS, RGB(9, 9, 9), RGB(0, 0, 0)},
                      FillCase{"whiteness", WHITENESS, RGB(9, 9, 9), RGB(255, 255, 255)},
                      FillCase{"dstinvert", DSTINVERT, RGB(0x10, 0xF0, 0x0F),
                               RGB(0xEF, 0x0F, 0xF0)},
                      FillCase{"patcopy", PATCOPY, RGB(9, 9, 9), RGB(128, 128, 128)}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Screen contexts: drawing stays inside the clip rectangles the window system gives, even
// where they overlap, and logical (0, 0) lands on the context's origin.
class ScreenBlit : public ::testing::Test {
protected:
    // The screen's size and depth are asserted before the loop writes through the view with 4-byte
    // pixels. Every pixel is then set to the sentinel, so each test starts from a known screen
    // whatever earlier tests drew.
    void SetUp() override {
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        ASSERT_EQ(screen.width_px, 240);
        ASSERT_EQ(screen.height_px, 320);
        ASSERT_EQ(screen.bits_per_pixel, 32);
        for (int y = 0; y < screen.height_px; ++y) {
            for (int x = 0; x < screen.width_px; ++x) {
                gdi_test::write_colour(screen, x, y, kSentinel);
            }
        }
    }
};

// The clip rectangles are in screen coordinates and the context's origin is (10, 20), so logical
// (0, 0) lands on screen (10, 20). The red copy inverted once becomes RGB(55, 255, 255), which is
// what the check expects inside the clip.
TEST_F(ScreenBlit, CopiesStayInsideTheUnionOfTheClipRectangles) {
    const std::vector<RECT> clip{{10, 20, 30, 40}, {25, 35, 60, 50}, {235, 0, 300, 5}};
    HDC screen = plat::gdi::create_screen_dc(POINT{10, 20}, clip);
    MemoryCanvas source(300, 300, 32, RGB(200, 0, 0));
    ASSERT_TRUE(BitBlt(screen, 0, 0, 300, 300, source.dc(), 0, 0, SRCCOPY));
    // Inverting twice where rectangles overlap would undo itself: every pixel is touched once.
    ASSERT_TRUE(PatBlt(screen, 0, 0, 300, 300, DSTINVERT));
    plat::gdi::destroy_screen_dc(screen);
    // Every rectangle's left edge is at least 10, so only the top needs the origin bound.
    // pixels_match stops at column 239, which leaves out the third rectangle's part past the
    // screen.
    const auto inside = [&](int x, int y) {
        for (const RECT& r : clip) {
            // The third rectangle reaches past the screen's right edge; only its visible part
            // (and only from the origin on) can be drawn.
            if (x >= r.left && x < r.right && y >= std::max<LONG>(r.top, 20) && y < r.bottom) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(pixels_match(
        plat::gdi::screen_pixels(),
        [&](int x, int y) { return inside(x, y) ? RGB(55, 255, 255) : kSentinel; }, "screen_clip"));
}

// The viewport origin moves logical (0, 0) to screen (5, 6). The clip is set and reported in
// logical units, and the PatBlt starting at (-3, -3) must be cut down to the clip.
TEST_F(ScreenBlit, ViewportOriginAndIntersectClipMoveAndNarrowTheDrawing) {
    HDC screen = plat::gdi::create_whole_screen_dc();
    SetViewportOrgEx(screen, 5, 6, nullptr);
    IntersectClipRect(screen, 0, 0, 10, 10);  // logical, so (5, 6)-(15, 16) on the screen
    RECT box{};
    // SIMPLEREGION means the clip is a single rectangle.
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(gdi_test::describe(box), gdi_test::describe({0, 0, 10, 10}));
    SelectObject(screen, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(PatBlt(screen, -3, -3, 100, 100, PATCOPY));
    plat::gdi::destroy_screen_dc(screen);
    EXPECT_TRUE(pixels_match(plat::gdi::screen_pixels(),
                             gdi_test::rect_of({5, 6, 15, 16}, RGB(0, 0, 0)), "screen_viewport"));
}

// With the origin at (100, 200), source point (1, 2) reads screen pixel (101, 202).
TEST_F(ScreenBlit, ScreenIsASourceToo) {
    HDC screen = plat::gdi::create_screen_dc(POINT{100, 200}, {{0, 0, 240, 320}});
    gdi_test::write_colour(plat::gdi::screen_pixels(), 101, 202, RGB(1, 2, 3));
    MemoryCanvas dest(1, 1);
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, screen, 1, 2, SRCCOPY));
    plat::gdi::destroy_screen_dc(screen);
    EXPECT_EQ(dest.at(0, 0), RGB(1, 2, 3));
}

}  // namespace

namespace {

// The sink records each traced call as name(arguments). The size check requires that creating the
// two canvases inside the capture adds no lines.
TEST(Blit, CopiesAndTextAreTracedWithTheirArguments) {
    std::vector<std::string> lines;
    plat::trace::set_sink([&](std::string_view call, std::string_view arguments) {
        lines.push_back(std::string(call) + "(" + std::string(arguments) + ")");
    });
    MemoryCanvas source(2, 2);
    MemoryCanvas dest(2, 2);
    StretchBlt(dest.dc(), 75, 119, 240, 268, source.dc(), 0, 0, 800, 893, SRCCOPY);
    BitBlt(dest.dc(), 120, 134, 240, 268, source.dc(), 0, 0, SRCCOPY);
    RECT rect{0, 0, 240, 268};
    DrawText(dest.dc(), u"Hi\r\nthere", -1, &rect, DT_NOCLIP);
    // The sink is cleared before the checks, because it holds a reference to lines, which goes
    // away when the test returns.
    plat::trace::set_sink({});
    ASSERT_EQ(lines.size(), 3u);
    // The operation is printed as eight hex digits; 0x00CC0020 is SRCCOPY.
    EXPECT_EQ(lines[0],
              "StretchBlt(x=75, y=119, w=240, h=268, sx=0, sy=0, sw=800, sh=893, rop=0x00CC0020)");
    EXPECT_EQ(lines[1], "BitBlt(x=120, y=134, w=240, h=268, sx=0, sy=0, rop=0x00CC0020)");
    // The text is traced with the carriage return and line feed escaped, and the format is printed
    // in decimal: 256 is DT_NOCLIP.
    EXPECT_EQ(lines[2], "DrawText(text=\"Hi\\r\\nthere\", rect=(0,0,240,268), format=256)");
}

}  // namespace
