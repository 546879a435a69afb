#include "platform/host/private/screen_placement.h"

#include <algorithm>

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

}  // namespace plat::host
