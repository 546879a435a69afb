/*
 * Fits the handheld's screen into a desktop window at the largest whole scale, centred, and maps
 * window points back to screen pixels. It also draws the screen into window pixels by
 * nearest-pixel enlargement, painting everything around it black.
 */
#include "platform/host/private/screen_placement.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gdi/surface.h"

namespace plat::host {
namespace {

// Rounds towards minus infinity, so that points left of or above the screen stay outside it.
int floor_div(int value, int divisor) {
    // For example, floor_div(-1, 2) gives -((1 + 2 - 1) / 2) = -1, where plain division would give
    // 0 and put a point left of the screen into column 0.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

// The screen coordinates are written even for points outside; only the result says whether they
// lie on the screen.
bool ScreenPlacement::to_screen(int x, int y, int& screen_x, int& screen_y) const {
    screen_x = floor_div(x - left, scale);
    screen_y = floor_div(y - top, scale);
    return x >= left && y >= top && x < left + width && y < top + height;
}

ScreenPlacement place_screen(int window_width, int window_height) {
    constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
    constexpr int kHeightPx = plat::gdi::kScreenHeightPx;
    ScreenPlacement placement;
    // A window smaller than the screen still gets scale 1, so the placed screen overflows it and
    // left or top become negative.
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
    // Only the columns inside the window; the screen's column under each, worked out once.
    const int first = std::clamp(placement.left, 0, width);
    // end is never below first, so the column table never gets a negative size when the screen
    // lies wholly off the window.
    const int end = std::clamp(placement.left + placement.width, first, width);
    std::vector<int> columns(static_cast<std::size_t>(end - first));
    for (int x = first; x < end; ++x) {
        columns[static_cast<std::size_t>(x - first)] = (x - placement.left) / scale;
    }
    const auto row_at = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(window) +
                                                static_cast<std::ptrdiff_t>(y) * stride_bytes);
    };
    // screen_y is a window-pixel offset into the placed screen, not a screen row.
    const std::uint32_t* drawn = nullptr;  // the row above, when it shows the same screen row
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = row_at(y);
        const int screen_y = y - placement.top;
        if (screen_y < 0 || screen_y >= placement.height) {
            std::fill(row, row + width, 0u);
            drawn = nullptr;
            continue;
        }
        // With scale 3, the rows at offsets 1 and 2 copy the row at offset 0. drawn is null at the
        // first visible row, so a screen cut off at the top still computes its first row.
        if (drawn != nullptr && screen_y % scale != 0) {
            std::copy(drawn, drawn + width, row);
            drawn = row;
            continue;
        }
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(screen) +
            static_cast<std::ptrdiff_t>(screen_y / scale) * screen_stride_bytes);
        std::fill(row, row + first, 0u);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // Masking clears the top byte of every pixel.
            row[first + static_cast<int>(k)] = source[columns[k]] & 0x00ffffffu;
        }
        std::fill(row + end, row + width, 0u);
        drawn = row;
    }
}

}  // namespace plat::host
