#include "platform/framework/wait_indicator.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/window/system.h"

namespace plat::framework {

namespace {

constexpr int kSize = kWaitIndicatorSizePx;
constexpr int kLeft = (plat::gdi::kScreenWidthPx - kSize) / 2;
constexpr int kTop = (plat::gdi::kScreenHeightPx - kSize) / 2;
constexpr std::uint32_t kBorder = 0x00303030;
constexpr std::uint32_t kFace = 0x00F4F4F4;
constexpr std::uint32_t kSand = 0x00C08020;  // 0x00RRGGBB

struct Saved {
    bool waiting = false;
    bool shown = false;
    std::chrono::steady_clock::time_point since;
    std::vector<std::uint32_t> pixels;  // the covered square, row by row
    WaitIndicatorClock clock;
};

Saved& saved() {
    static Saved s;
    return s;
}

std::chrono::steady_clock::time_point now() {
    const Saved& state = saved();
    return state.clock ? state.clock() : std::chrono::steady_clock::now();
}

std::uint32_t* pixel(const plat::gdi::PixelView& view, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(view.data + y * view.stride_bytes) + x;
}

// An hourglass in a bordered square: two triangles meeting in the middle.
std::uint32_t indicator_colour(int x, int y) {
    if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1) {
        return kBorder;
    }
    const int half = kSize / 2;
    const int from_middle = y < half ? half - 1 - y : y - half;
    const int glass_half_width = from_middle + 1;
    const int dx = x < half ? half - 1 - x : x - half;
    if (y >= 4 && y < kSize - 4 && dx < glass_half_width && dx < half - 4) {
        return (y < 6 || y >= kSize - 6 || dx == glass_half_width - 1) ? kBorder : kSand;
    }
    return kFace;
}

void draw_indicator(const plat::gdi::PixelView& screen, Saved& state) {
    state.pixels.resize(static_cast<std::size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::uint32_t* p = pixel(screen, kLeft + x, kTop + y);
            state.pixels[static_cast<std::size_t>(y) * kSize + x] = *p;
            *p = indicator_colour(x, y);
        }
    }
}

void restore_covered(const plat::gdi::PixelView& screen, const Saved& state) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            *pixel(screen, kLeft + x, kTop + y) =
                state.pixels[static_cast<std::size_t>(y) * kSize + x];
        }
    }
}

bool screen_takes_indicator(const plat::gdi::PixelView& screen) {
    return screen.data != nullptr && screen.bits_per_pixel == 32;
}

}  // namespace

void show_wait_indicator(bool busy) {
    Saved& state = saved();
    if (busy) {
        state.waiting = true;
        state.since = now();
        return;
    }
    state.waiting = false;
    if (!state.shown) {
        return;
    }
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    if (screen_takes_indicator(screen)) {
        restore_covered(screen, state);
    }
    state.shown = false;
    // Not presented now: the person keeps seeing the indicator until the finished work's
    // picture replaces it in one frame, instead of a frame of the old picture in between.
    plat::window::mark_screen_dirty();
}

void poll_wait_indicator() {
    Saved& state = saved();
    if (!state.waiting || state.shown || now() - state.since < kWaitIndicatorDelay) {
        return;
    }
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    if (!screen_takes_indicator(screen)) {
        return;
    }
    draw_indicator(screen, state);
    state.shown = true;
    // The pixels were written directly, so the window system does not know the screen
    // changed; the thread is busy, so nothing else would show them.
    if (plat::window::Host* host = plat::window::installed_host()) {
        host->present();
    }
}

void set_wait_indicator_clock(WaitIndicatorClock clock) {
    saved().clock = std::move(clock);
}

bool wait_indicator_shown() {
    return saved().shown;
}

}  // namespace plat::framework
