// Clipped writes into bitmaps of any of the three depths.
#include "platform/gdi/private/raster.h"

#include "platform/gdi/private/clip.h"
#include "platform/gdi/private/pixels.h"
#include "platform/gdi/private/system_colours.h"

namespace plat::gdi {
namespace {

// Converts the colour to this depth once, into a four-byte pattern that holds even a 32-bit pixel,
// then copies it into each pixel. r must lie inside the view, which holds because callers pass
// pieces of the clip.
template <int Bits>
void fill_rows(const PixelView& view, const RECT& r, std::uint32_t rgb, PixelOp op) {
    using L = Layout<Bits>;
    std::uint8_t pattern[4];
    L::store(pattern, rgb);
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* p = pixel_address(view, r.left, y);
        for (int x = r.left; x < r.right; ++x, p += L::kBytes) {
            if (op == PixelOp::set) {
                std::memcpy(p, pattern, L::kBytes);
            } else {
                // Invert complements the 24 colour bits read back from the pixel; the mask keeps
                // the top byte clear.
                L::store(p, ~L::load(p) & 0x00FFFFFFu);
            }
        }
    }
}

// Any depth other than 16 or 24 is written as 32 bits.
void fill_piece(const PixelView& view, const RECT& r, std::uint32_t rgb, PixelOp op) {
    switch (view.bits_per_pixel) {
        case 16:
            fill_rows<16>(view, r, rgb, op);
            break;
        case 24:
            fill_rows<24>(view, r, rgb, op);
            break;
        default:
            fill_rows<32>(view, r, rgb, op);
            break;
    }
}

}  // namespace

// A context with no target bitmap has no canvas. The context's clip is restricted to the bitmap's
// bounds here, so later fills can write the pixels of a clip rectangle without range checks.
std::optional<Canvas> canvas_of(DeviceContext& dc) {
    Bitmap* bitmap = target_bitmap(dc);
    if (bitmap == nullptr) {
        return std::nullopt;
    }
    const RECT bounds{0, 0, bitmap->width_px, bitmap->height_px};
    return Canvas{bitmap->view(), dc.logical_origin(), clipped_to(dc.clip_px, bounds)};
}

// An unknown handle gives no canvas.
std::optional<Canvas> canvas_of(HDC dc) {
    DeviceContext* context = find_dc(dc);
    if (context == nullptr) {
        return std::nullopt;
    }
    return canvas_of(*context);
}

// Writes the overlap of each clip rectangle with the target. Because clip rectangles are disjoint,
// each pixel is written at most once, which matters for invert, since a second pass would undo the
// first. An empty clip draws nothing.
void fill_device_rect(const Canvas& canvas, const RECT& device, std::uint32_t rgb, PixelOp op) {
    for (const RECT& clip : canvas.clip) {
        const RECT piece = intersection(clip, device);
        if (!is_empty(piece)) {
            fill_piece(canvas.view, piece, rgb, op);
        }
    }
}

// When x_end is at or before x_begin the rectangle is empty and nothing is drawn.
void fill_device_span(const Canvas& canvas, int y, int x_begin, int x_end, std::uint32_t rgb) {
    fill_device_rect(canvas, RECT{x_begin, y, x_end, y + 1}, rgb);
}

bool clip_contains(const Canvas& canvas, int x, int y) {
    for (const RECT& r : canvas.clip) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return true;
        }
    }
    return false;
}

// A handle that is a live brush object is tried first, then a system colour index plus one; system
// colour brushes are never hollow. A handle that is neither gives no state.
std::optional<BrushState> brush_state(const void* brush_handle) {
    if (const Brush* brush = find<Brush>(brush_handle); brush != nullptr) {
        return BrushState{brush->hollow, rgb_from_colorref(brush->colour)};
    }
    if (const auto colour = system_colour_of_brush_handle(brush_handle); colour) {
        return BrushState{false, rgb_from_colorref(*colour)};
    }
    return std::nullopt;
}

// A brush that no longer resolves, such as one deleted while selected, falls back to the white
// default.
BrushState brush_of(const DeviceContext& dc) {
    return brush_state(dc.brush).value_or(BrushState{});
}

// A PS_NULL pen is hollow; a pen that no longer resolves falls back to the default one-pixel black
// pen.
PenState pen_of(const DeviceContext& dc) {
    if (const Pen* pen = find<Pen>(dc.pen); pen != nullptr) {
        return PenState{pen->style == PS_NULL, pen->width_px, rgb_from_colorref(pen->colour)};
    }
    return PenState{};
}

}  // namespace plat::gdi
