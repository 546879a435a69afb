// Where the handheld's screen lies in a desktop window: whole multiples of its pixels, each a
// crisp square, centred, the rest black; and which pixel of the screen a point of the window
// falls on.
#pragma once

#include <cstdint>

namespace plat::host {

struct ScreenPlacement {
    int scale = 1;  // desktop pixels per handheld pixel, at least 1
    int left = 0;   // the screen's rectangle in the window
    int top = 0;
    int width = 0;
    int height = 0;

    // The handheld pixel under window point (x, y): true inside the screen, false in the
    // letterbox (the pixel is then outside the screen, for a drag to be clamped).
    bool to_screen(int x, int y, int& screen_x, int& screen_y) const;
};

// The largest whole scale at which the screen fits a window of this size (1 when none does).
ScreenPlacement place_screen(int window_width, int window_height);

// Draws a window's pixels (32 bits each, rows `stride_bytes` apart): black, and the screen's
// pixels (32 bits each, the fourth byte cleared) where `placement` puts them, each a square of
// scale × scale; whatever falls outside the window is left out.
void draw_placed_screen(const std::uint32_t* screen, int screen_stride_bytes,
                        const ScreenPlacement& placement, std::uint32_t* window, int width,
                        int height, int stride_bytes);

}  // namespace plat::host
