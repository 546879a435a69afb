// The handheld's screen in a desktop window of any size: its scale, its letterbox, and which
// screen pixel a mouse position falls on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/private/screen_placement.h"

namespace {

TEST(ScreenPlacement, LargestWholeScaleCentredWithTheRestLetterboxed) {
    struct Case {
        int window_width, window_height;
        int scale, left, top;
    };
    const Case cases[] = {
        {240, 320, 1, 0, 0},                                 // exactly the screen
        {480, 640, 2, 0, 0},                                 // the start: twice the screen
        {700, 500, 1, 230, 90},                              // too low for 2: letterboxed at 1
        {1280, 1024, 3, 280, 32},                            // a desktop: 3 by the height
        {1920, 1080, 3, 600, 60}, {479, 1000, 1, 119, 340},  // one pixel short of 2 by the width
        {200, 300, 1, -20, -10},  // smaller than the screen: 1, cut at the edges
    };
    for (const Case& c : cases) {
        const plat::host::ScreenPlacement p =
            plat::host::place_screen(c.window_width, c.window_height);
        EXPECT_EQ(p.scale, c.scale) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(p.left, c.left) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(p.top, c.top) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(p.width, 240 * c.scale);
        EXPECT_EQ(p.height, 320 * c.scale);
    }
}

TEST(ScreenPlacement, WindowPointsLandOnTheScreenPixelUnderThemAndNotInTheLetterbox) {
    const plat::host::ScreenPlacement p = plat::host::place_screen(1280, 1024);  // 3, at (280, 32)
    struct Case {
        int x, y;
        bool inside;
        int screen_x, screen_y;
    };
    const Case cases[] = {
        {280, 32, true, 0, 0},  // the first desktop pixel of screen pixel (0, 0)
        {282, 34, true, 0, 0},  // its last
        {283, 35, true, 1, 1},
        {999, 991, true, 239, 319},    // the last desktop pixel of the screen
        {1000, 500, false, 240, 156},  // right of it
        {279, 500, false, -1, 156},    // left of it: outside, never pixel 0
        {500, 31, false, 73, -1},      // above it
        {0, 0, false, -94, -11},
    };
    for (const Case& c : cases) {
        int sx = 0;
        int sy = 0;
        EXPECT_EQ(p.to_screen(c.x, c.y, sx, sy), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(sx, c.screen_x) << c.x << "," << c.y;
        EXPECT_EQ(sy, c.screen_y) << c.x << "," << c.y;
    }
}

// Each screen pixel is its own number (its fourth byte set, which the window must not show).
std::vector<std::uint32_t> numbered_screen() {
    std::vector<std::uint32_t> screen(240 * 320);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        screen[i] = 0xff000000u | static_cast<std::uint32_t>(i + 1);
    }
    return screen;
}

TEST(ScreenPlacement, TheWindowShowsEachScreenPixelAsASquareOnBlack) {
    const std::vector<std::uint32_t> screen = numbered_screen();
    const int width = 1280;
    const int height = 1024;
    const plat::host::ScreenPlacement p = plat::host::place_screen(width, height);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 0xdeadbeefu);
    plat::host::draw_placed_screen(screen.data(), 240 * 4, p, window.data(), width, height,
                                   width * 4);
    const auto at = [&](int x, int y) { return window[static_cast<std::size_t>(y) * width + x]; };
    for (int y = 0; y < height; y += 7) {
        for (int x = 0; x < width; x += 5) {
            int sx = 0;
            int sy = 0;
            const std::uint32_t expected =
                p.to_screen(x, y, sx, sy) ? static_cast<std::uint32_t>(sy * 240 + sx + 1) : 0u;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(at(280, 32), 1u);
    EXPECT_EQ(at(282, 34), 1u);
    EXPECT_EQ(at(999, 991), 240u * 320u);
    EXPECT_EQ(at(1279, 1023), 0u);
}

TEST(ScreenPlacement, AWindowSmallerThanTheScreenShowsItsMiddleAndNothingOutside) {
    const std::vector<std::uint32_t> screen = numbered_screen();
    const int width = 200;  // a desktop that ignored the smallest size asked for
    const int height = 300;
    const int stride = width + 3;  // rows padded, as images may be
    const plat::host::ScreenPlacement p = plat::host::place_screen(width, height);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(stride) * (height + 1), 7u);
    plat::host::draw_placed_screen(screen.data(), 240 * 4, p, window.data(), width, height,
                                   stride * 4);
    // Screen pixel (20, 10) is the window's first.
    EXPECT_EQ(window[0], static_cast<std::uint32_t>(10 * 240 + 20 + 1));
    EXPECT_EQ(window[static_cast<std::size_t>(height - 1) * stride + width - 1],
              static_cast<std::uint32_t>(309 * 240 + 219 + 1));
    // The padding and the row after the image are untouched.
    EXPECT_EQ(window[width], 7u);
    EXPECT_EQ(window[static_cast<std::size_t>(height) * stride], 7u);
}

}  // namespace
