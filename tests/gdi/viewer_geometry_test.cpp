// The picture viewer's copies: a picture at a zoom percent, centred or scrolled, into a client
// area of 240 x 268 (or the whole screen), with only the picture's own pixels drawn.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/gdi/gdi.h"
#include "tests/gdi/bitmap_check.h"

using gdi_test::kSentinel;
using gdi_test::MemoryCanvas;

namespace {

COLORREF colour_of(int x, int y) {
    return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y),
               static_cast<BYTE>((x >> 8) * 16 + (y >> 8)));
}

struct ViewerCase {
    const char* name;
    SIZE picture;
    SIZE client;
    int dx, dy, sx, sy, sw, sh;  // the copy the viewer makes, destination extent = client
    // Where the picture's pixels land, and what pixel (first_x, first_y) and the last one show.
    RECT drawn;
    POINT first_sample;
    POINT last_sample;
};

const ViewerCase kViewerCases[] = {
    // 100 %, 200 x 150, centred: (240 - 200) / 2 = 20, (268 - 150) / 2 = 59.
    {"zoom_100_centred",
     {200, 150},
     {240, 268},
     20,
     59,
     0,
     0,
     240,
     268,
     {20, 59, 220, 209},
     {0, 0},
     {199, 149}},
    // 200 %, 300 x 400 scrolled to (100, 50): source (50, 25) extent (120, 134) fills the client.
    {"zoom_200_scrolled",
     {300, 400},
     {240, 268},
     0,
     0,
     50,
     25,
     120,
     134,
     {0, 0, 240, 268},
     {50, 25},
     {169, 158}},
    // 30 %, 301 x 101: zoomed 90 x 30 centred at (75, 119); source extent (800, 893) reaches far
    // past the picture, and only the picture's own 90 x 30 pixels appear.
    {"zoom_30_small_picture",
     {301, 101},
     {240, 268},
     75,
     119,
     0,
     0,
     800,
     893,
     {75, 119, 165, 149},
     {1, 1},
     {298, 98}},
    // Fit to screen: the whole 640 x 480 picture over the whole 240 x 320 screen.
    {"fit_to_screen",
     {640, 480},
     {240, 320},
     0,
     0,
     0,
     0,
     640,
     480,
     {0, 0, 240, 320},
     {1, 0},
     {638, 479}},
};

// Names the case in failure messages.
void PrintTo(const ViewerCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewerCopies : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerCopies, OnlyThePicturesOwnPixelsAreDrawnAtTheirPlace) {
    const ViewerCase& c = GetParam();
    MemoryCanvas picture(c.picture.cx, c.picture.cy);
    const plat::gdi::PixelView pixels = picture.pixels();
    for (int y = 0; y < c.picture.cy; ++y) {
        for (int x = 0; x < c.picture.cx; ++x) {
            gdi_test::write_colour(pixels, x, y, colour_of(x, y));
        }
    }
    MemoryCanvas client(c.client.cx, c.client.cy);
    ASSERT_TRUE(StretchBlt(client.dc(), c.dx, c.dy, c.client.cx, c.client.cy, picture.dc(), c.sx,
                           c.sy, c.sw, c.sh, SRCCOPY));

    const RECT ink = gdi_test::ink_box(client.pixels(), kSentinel);
    EXPECT_EQ(gdi_test::describe(ink), gdi_test::describe(c.drawn));
    EXPECT_EQ(client.at(c.drawn.left, c.drawn.top), colour_of(c.first_sample.x, c.first_sample.y));
    EXPECT_EQ(client.at(c.drawn.right - 1, c.drawn.bottom - 1),
              colour_of(c.last_sample.x, c.last_sample.y));
    // The drawn area is solid: no sentinel pixel inside it.
    EXPECT_TRUE(gdi_test::pixels_match(
        client.pixels(),
        [&](int x, int y) -> std::optional<COLORREF> {
            const bool in =
                x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
            if (!in) {
                return kSentinel;
            }
            return client.at(x, y) == kSentinel ? std::optional<COLORREF>(0) : std::nullopt;
        },
        std::string("viewer_") + c.name));
}

INSTANTIATE_TEST_SUITE_P(Viewer, ViewerCopies, ::testing::ValuesIn(kViewerCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
