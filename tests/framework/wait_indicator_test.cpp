// The wait cursor shows a busy indicator on the screen at once and puts back what it covered.
#include <cstdint>
#include <vector>

#include "platform/framework/profile_hooks.h"
#include "platform/framework/wait_indicator.h"
#include "platform/gdi/surface.h"
#include "tests/framework/framework_fixture.h"

namespace {

using framework_test::FrameworkTest;

std::vector<std::uint32_t> screen_copy() {
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < screen.height_px; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(screen.data + y * screen.stride_bytes);
        pixels.insert(pixels.end(), row, row + screen.width_px);
    }
    return pixels;
}

void paint_pattern() {
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    for (int y = 0; y < screen.height_px; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(screen.data + y * screen.stride_bytes);
        for (int x = 0; x < screen.width_px; ++x) {
            row[x] = static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFFFFFF);
        }
    }
}

TEST_F(FrameworkTest, TheWaitIndicatorIsShownAtOnceAndRestoresTheScreen) {
    plat::framework::set_wait_cursor_hook(plat::framework::show_wait_indicator);
    paint_pattern();
    const std::vector<std::uint32_t> before = screen_copy();

    const int presents_before = host.presents;
    app.BeginWaitCursor();
    EXPECT_TRUE(plat::framework::wait_indicator_shown());
    EXPECT_GT(host.presents, presents_before);  // presented before the work begins
    const std::vector<std::uint32_t> busy = screen_copy();
    EXPECT_NE(busy[160 * 240 + 120], before[160 * 240 + 120]);  // the middle is covered
    EXPECT_EQ(busy[0], before[0]);                              // the rest is not

    app.BeginWaitCursor();  // nested: stays
    app.EndWaitCursor();
    EXPECT_TRUE(plat::framework::wait_indicator_shown());
    EXPECT_EQ(screen_copy(), busy);

    const int presents_busy = host.presents;
    app.EndWaitCursor();
    EXPECT_FALSE(plat::framework::wait_indicator_shown());
    EXPECT_GT(host.presents, presents_busy);
    EXPECT_EQ(screen_copy(), before);
    plat::framework::set_wait_cursor_hook({});
}

}  // namespace
