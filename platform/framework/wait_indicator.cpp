#include "platform/framework/wait_indicator.h"

#include <cstdint>
#include <cstring>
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
    bool shown = false;
    std::vector<std::uint32_t> pixels;  // the covered square, row by row
};

Saved& saved() {
    static Saved s;
    return s;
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

}  // namespace

void show_wait_indicator(bool busy) {
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    Saved& state = saved();
    if (screen.data == nullptr || screen.bits_per_pixel != 32 || busy == state.shown) {
        return;
    }
    if (busy) {
        state.pixels.resize(static_cast<std::size_t>(kSize) * kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                std::uint32_t* p = pixel(screen, kLeft + x, kTop + y);
                state.pixels[static_cast<std::size_t>(y) * kSize + x] = *p;
                *p = indicator_colour(x, y);
            }
        }
    } else {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                *pixel(screen, kLeft + x, kTop + y) =
                    state.pixels[static_cast<std::size_t>(y) * kSize + x];
            }
        }
    }
    state.shown = busy;
    // Shown before the long work starts, and gone before the next paint. The pixels were
    // written directly, so the window system does not know the screen changed.
    if (plat::window::Host* host = plat::window::installed_host()) {
        host->present();
    }
}

bool wait_indicator_shown() {
    return saved().shown;
}

}  // namespace plat::framework
