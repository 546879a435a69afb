#include "platform/host/private/screen_placement.h"

#include <algorithm>
#include <cstddef>

#include "platform/gdi/surface.h"

namespace plat::host {
namespace {

// Rounds towards minus infinity, so that points left of or above the screen stay outside it.
int floor_div(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

bool ScreenPlacement::to_screen(int x, int y, int& screen_x, int& screen_y) const {
    screen_x = floor_div(x - left, scale);
    screen_y = floor_div(y - top, scale);
    return x >= left && y >= top && x < left + width && y < top + height;
}

ScreenPlacement place_screen(int window_width, int window_height) {
    constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
    constexpr int kHeightPx = plat::gdi::kScreenHeightPx;
    ScreenPlacement placement;
    placement.scale = std::max(1, std::min(window_width / kWidthPx, window_height / kHeightPx));
    placement.width = kWidthPx * placement.scale;
    placement.height = kHeightPx * placement.scale;
    placement.left = (window_width - placement.width) / 2;
    placement.top = (window_height - placement.height) / 2;
    return placement;
}

void draw_placed_screen(const std::uint32_t* screen, int screen_stride_bytes,
                        const ScreenPlacement& placement, std::uint32_t* window, int width,
                        int height, int stride_bytes) {
    const int scale = std::max(placement.scale, 1);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(window) +
                                                     static_cast<std::ptrdiff_t>(y) * stride_bytes);
        std::fill(row, row + width, 0u);
        if (y < placement.top || y >= placement.top + placement.height) {
            continue;
        }
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(screen) +
            static_cast<std::ptrdiff_t>((y - placement.top) / scale) * screen_stride_bytes);
        // Only the columns inside the window.
        const int first = std::max(0, placement.left);
        const int end = std::min(width, placement.left + placement.width);
        for (int x = first; x < end; ++x) {
            row[x] = source[(x - placement.left) / scale] & 0x00ffffffu;
        }
    }
}

}  // namespace plat::host
