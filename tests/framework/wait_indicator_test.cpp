// The wait cursor's busy indicator: nothing for a short wait, drawn once a wait has become
// noticeable, and what it covered put back afterwards.
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/framework/profile_hooks.h"
#include "platform/framework/wait_indicator.h"
#include "platform/gdi/surface.h"
#include "platform/window/system.h"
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

// A clock the test moves by hand.
class ManualClock {
public:
    ManualClock() {
        plat::framework::set_wait_indicator_clock([this] { return now_; });
    }
    ~ManualClock() { plat::framework::set_wait_indicator_clock({}); }
    void advance(std::chrono::milliseconds by) { now_ += by; }

private:
    std::chrono::steady_clock::time_point now_{};
};

TEST_F(FrameworkTest, AShortWaitShowsAndPresentsNothing) {
    plat::framework::set_wait_cursor_hook(plat::framework::show_wait_indicator);
    ManualClock clock;
    paint_pattern();
    plat::window::present_now();
    const std::vector<std::uint32_t> before = screen_copy();
    const int presents_before = host.presents;

    app.BeginWaitCursor();
    clock.advance(plat::framework::kWaitIndicatorDelay - std::chrono::milliseconds(1));
    plat::framework::poll_wait_indicator();
    EXPECT_FALSE(plat::framework::wait_indicator_shown());
    app.EndWaitCursor();

    EXPECT_EQ(host.presents, presents_before);
    EXPECT_FALSE(plat::window::screen_dirty());
    EXPECT_EQ(screen_copy(), before);
    plat::framework::set_wait_cursor_hook({});
}

TEST_F(FrameworkTest, ALongWaitShowsTheIndicatorAtTheFirstPollAfterTheDelay) {
    plat::framework::set_wait_cursor_hook(plat::framework::show_wait_indicator);
    ManualClock clock;
    paint_pattern();
    plat::window::present_now();
    const std::vector<std::uint32_t> before = screen_copy();

    app.BeginWaitCursor();
    const int presents_before = host.presents;
    clock.advance(plat::framework::kWaitIndicatorDelay);
    plat::framework::poll_wait_indicator();
    EXPECT_TRUE(plat::framework::wait_indicator_shown());
    EXPECT_EQ(host.presents, presents_before + 1);  // presented while the work goes on
    const std::vector<std::uint32_t> busy = screen_copy();
    EXPECT_NE(busy[160 * 240 + 120], before[160 * 240 + 120]);  // the middle is covered
    EXPECT_EQ(busy[0], before[0]);                              // the rest is not

    plat::framework::poll_wait_indicator();  // drawn once
    app.BeginWaitCursor();                   // nested: stays
    app.EndWaitCursor();
    EXPECT_TRUE(plat::framework::wait_indicator_shown());
    EXPECT_EQ(screen_copy(), busy);
    EXPECT_EQ(host.presents, presents_before + 1);

    app.EndWaitCursor();
    EXPECT_FALSE(plat::framework::wait_indicator_shown());
    EXPECT_EQ(screen_copy(), before);
    // Put back but not presented on its own: it goes out with the next frame.
    EXPECT_EQ(host.presents, presents_before + 1);
    EXPECT_TRUE(plat::window::screen_dirty());

    // A poll outside any wait draws nothing.
    clock.advance(std::chrono::seconds(1));
    plat::framework::poll_wait_indicator();
    EXPECT_FALSE(plat::framework::wait_indicator_shown());
    plat::framework::set_wait_cursor_hook({});
}

}  // namespace
