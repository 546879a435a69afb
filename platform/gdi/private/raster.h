// The pixels a context draws on, with its clip, and the clipped primitive writes every drawing
// call is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/private/objects.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

struct Canvas {
    PixelView view;
    // Device position of logical (0, 0).
    POINT origin{0, 0};
    // Disjoint device rectangles that may be written, all inside the view.
    std::vector<RECT> clip;

    RECT to_device(const RECT& logical) const {
        return RECT{logical.left + origin.x, logical.top + origin.y, logical.right + origin.x,
                    logical.bottom + origin.y};
    }
};

// The canvas of a context; empty for a handle that is not a live context.
std::optional<Canvas> canvas_of(HDC dc);
std::optional<Canvas> canvas_of(DeviceContext& dc);

enum class PixelOp { set, invert };

// Writes `rgb` (or inverts) over a device rectangle, within the clip.
void fill_device_rect(const Canvas& canvas, const RECT& device, std::uint32_t rgb,
                      PixelOp op = PixelOp::set);

// A horizontal run [x_begin, x_end) on device row y, within the clip.
void fill_device_span(const Canvas& canvas, int y, int x_begin, int x_end, std::uint32_t rgb);

bool clip_contains(const Canvas& canvas, int x, int y);

// The drawing state a context's selected objects stand for; objects deleted while selected
// fall back to the defaults (white brush, black pen).
struct BrushState {
    bool hollow = false;
    std::uint32_t rgb = 0xFFFFFF;
};
struct PenState {
    bool hollow = false;
    int width_px = 1;
    std::uint32_t rgb = 0;
};
std::optional<BrushState> brush_state(const void* brush_handle);
BrushState brush_of(const DeviceContext& dc);
PenState pen_of(const DeviceContext& dc);

}  // namespace plat::gdi
