// Rectangles, lines, ellipses, polygons and single pixels.
#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/private/clip.h"
#include "platform/gdi/private/pixels.h"
#include "platform/gdi/private/raster.h"
#include "platform/gdi/private/shape_geometry.h"

using namespace plat::gdi;

namespace {

// Swaps coordinates so that left is at most right and top at most bottom, letting callers give
// corners in any order.
RECT normalised(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

// A pen of width w covers a w x w square around each pixel of the line.
void stamp(const Canvas& canvas, POINT device, const PenState& pen) {
    // The extra pixel of an even width falls on the right and bottom. Example: width 4 gives
    // before 1, so the square runs from x-1 to x+2. Width 1 covers just the pixel itself.
    const int before = (pen.width_px - 1) / 2;
    const RECT square{device.x - before, device.y - before, device.x - before + pen.width_px,
                      device.y - before + pen.width_px};
    fill_device_rect(canvas, square, pen.rgb);
}

// The end point is not drawn, because line_pixels leaves it out.
void draw_line(const Canvas& canvas, POINT from, POINT to, const PenState& pen) {
    if (pen.hollow) {
        return;
    }
    for (const POINT& p : line_pixels(from, to)) {
        stamp(canvas, p, pen);
    }
}

// The same offset as Canvas::to_device, applied to one point.
POINT to_device(const Canvas& canvas, POINT logical) {
    return POINT{logical.x + canvas.origin.x, logical.y + canvas.origin.y};
}

void fill_spans(const Canvas& canvas, const std::vector<Span>& spans, std::uint32_t rgb) {
    for (const Span& s : spans) {
        fill_device_span(canvas, s.y, s.x_begin, s.x_end, rgb);
    }
}

// Prepares a drawing call: the context and its canvas, or nothing for a bad handle.
struct Drawing {
    // Null for an unknown handle. Whenever ok() is true, dc is also non-null, because the canvas
    // is only set after a successful lookup.
    DeviceContext* dc = nullptr;
    std::optional<Canvas> canvas;

    // A live context with no target bitmap leaves canvas empty, so ok() is false.
    explicit Drawing(HDC handle) : dc(find_dc(handle)) {
        if (dc != nullptr) {
            canvas = canvas_of(*dc);
        }
    }
    bool ok() const { return canvas.has_value(); }
};

}  // namespace

// Uses the brush passed in, not the context's brush. A brush that does not resolve makes the call
// fail, while a hollow brush succeeds and draws nothing. The rectangle is not normalised, so a
// reversed one is empty and nothing is drawn.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const Drawing drawing(dc);
    const std::optional<BrushState> fill = brush_state(brush);
    if (!drawing.ok() || rect == nullptr || !fill) {
        return 0;
    }
    if (!fill->hollow) {
        fill_device_rect(*drawing.canvas, drawing.canvas->to_device(*rect), fill->rgb);
    }
    return 1;
}

// Draws a one-pixel border in the brush colour. The top and bottom rows span the full width and
// the sides skip the corner rows. An empty rectangle or a hollow brush still succeeds and draws
// nothing.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const Drawing drawing(dc);
    const std::optional<BrushState> fill = brush_state(brush);
    if (!drawing.ok() || rect == nullptr || !fill) {
        return 0;
    }
    const RECT r = drawing.canvas->to_device(*rect);
    if (fill->hollow || is_empty(r)) {
        return 1;
    }
    const Canvas& c = *drawing.canvas;
    fill_device_rect(c, RECT{r.left, r.top, r.right, r.top + 1}, fill->rgb);
    fill_device_rect(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, fill->rgb);
    fill_device_rect(c, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, fill->rgb);
    fill_device_rect(c, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, fill->rgb);
    return 1;
}

// Needs only the context, not a canvas, and stores the position in logical coordinates.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* context = find_dc(dc);
    if (context == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = context->pen_position;
    }
    context->pen_position = POINT{x, y};
    return TRUE;
}

// The stored position is logical and is converted on each call, so an origin change between calls
// takes effect. The end point is not drawn, and the position moves to it even when the pen is
// hollow.
BOOL LineTo(HDC dc, int x, int y) {
    const Drawing drawing(dc);
    if (!drawing.ok()) {
        return FALSE;
    }
    const POINT to{x, y};
    draw_line(*drawing.canvas, to_device(*drawing.canvas, drawing.dc->pen_position),
              to_device(*drawing.canvas, to), pen_of(*drawing.dc));
    drawing.dc->pen_position = to;
    return TRUE;
}

// Fewer than two points fail. The pen is read once, so all segments share it.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    const Drawing drawing(dc);
    if (!drawing.ok() || points == nullptr || count < 2) {
        return FALSE;
    }
    const PenState pen = pen_of(*drawing.dc);
    for (int i = 0; i + 1 < count; ++i) {
        draw_line(*drawing.canvas, to_device(*drawing.canvas, points[i]),
                  to_device(*drawing.canvas, points[i + 1]), pen);
    }
    return TRUE;
}

// Draws the outline inside the rectangle and fills only what it encloses with the brush. Example:
// r {0,0,10,10} with width 2 fills {2,2,8,8}; the pen draws rows {0,0,10,2} and {0,8,10,10}, then
// the side columns {0,2,2,8} and {8,2,10,8}.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    const Drawing drawing(dc);
    if (!drawing.ok()) {
        return FALSE;
    }
    const Canvas& c = *drawing.canvas;
    const RECT r = c.to_device(normalised(left, top, right, bottom));
    const PenState pen = pen_of(*drawing.dc);
    const BrushState brush = brush_of(*drawing.dc);
    // The outline lies inside the rectangle; the brush fills what it encloses.
    const int w = pen.hollow ? 0 : pen.width_px;
    const RECT inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
    if (!brush.hollow) {
        fill_device_rect(c, inner, brush.rgb);
    }
    if (w > 0) {
        // The min and max keep each band inside r when the pen is wider than half the rectangle,
        // in which case inner is empty.
        fill_device_rect(c, RECT{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, pen.rgb);
        fill_device_rect(c, RECT{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom},
                         pen.rgb);
        fill_device_rect(c, RECT{r.left, inner.top, std::min(r.left + w, r.right), inner.bottom},
                         pen.rgb);
        fill_device_rect(c, RECT{std::max(r.right - w, r.left), inner.top, r.right, inner.bottom},
                         pen.rgb);
    }
    return TRUE;
}

// Fills the ellipse shrunk by the pen width with the brush, then paints the ring between it and
// the full ellipse with the pen.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    const Drawing drawing(dc);
    if (!drawing.ok()) {
        return FALSE;
    }
    const Canvas& c = *drawing.canvas;
    const RECT r = c.to_device(normalised(left, top, right, bottom));
    const PenState pen = pen_of(*drawing.dc);
    const BrushState brush = brush_of(*drawing.dc);
    const int w = pen.hollow ? 0 : pen.width_px;
    const std::vector<Span> inner = ellipse_spans(r, w);
    if (!brush.hollow) {
        fill_spans(c, inner, brush.rgb);
    }
    if (w == 0) {
        return TRUE;
    }
    // The ring: each row of the outer ellipse minus the same row of the inner one.
    std::size_t k = 0;
    for (const Span& outer : ellipse_spans(r, 0)) {
        while (k < inner.size() && inner[k].y < outer.y) {
            ++k;
        }
        if (k < inner.size() && inner[k].y == outer.y) {
            fill_device_span(c, outer.y, outer.x_begin, inner[k].x_begin, pen.rgb);
            fill_device_span(c, outer.y, inner[k].x_end, outer.x_end, pen.rgb);
        } else {
            // Rows that the inner ellipse does not reach belong entirely to the ring.
            fill_device_span(c, outer.y, outer.x_begin, outer.x_end, pen.rgb);
        }
    }
    return TRUE;
}

// Two points pass the check but enclose nothing, so only the outline is drawn, once there and once
// back. The outline is drawn after the fill and closes from the last point back to the first.
BOOL Polygon(HDC dc, const POINT* points, int count) {
    const Drawing drawing(dc);
    if (!drawing.ok() || points == nullptr || count < 2) {
        return FALSE;
    }
    const Canvas& c = *drawing.canvas;
    std::vector<POINT> device;
    device.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        device.push_back(to_device(c, points[i]));
    }
    const BrushState brush = brush_of(*drawing.dc);
    if (!brush.hollow) {
        // A WINDING fill mode selects the nonzero rule; any other mode uses even-odd.
        fill_spans(c, polygon_spans(device, drawing.dc->poly_fill_mode == WINDING), brush.rgb);
    }
    const PenState pen = pen_of(*drawing.dc);
    for (std::size_t i = 0; i < device.size(); ++i) {
        draw_line(c, device[i], device[(i + 1) % device.size()], pen);
    }
    return TRUE;
}

// A point outside the clip writes nothing and returns CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    const Drawing drawing(dc);
    if (!drawing.ok()) {
        return CLR_INVALID;
    }
    const Canvas& c = *drawing.canvas;
    const POINT p = to_device(c, POINT{x, y});
    if (!clip_contains(c, p.x, p.y)) {
        return CLR_INVALID;
    }
    store_pixel(c.view, p.x, p.y, rgb_from_colorref(colour));
    // The colour actually stored, which a 16-bit bitmap rounds.
    return colorref_from_rgb(load_pixel(c.view, p.x, p.y));
}

// Reads only pixels inside the clip; every other pixel gives CLR_INVALID.
COLORREF GetPixel(HDC dc, int x, int y) {
    const Drawing drawing(dc);
    if (!drawing.ok()) {
        return CLR_INVALID;
    }
    const Canvas& c = *drawing.canvas;
    const POINT p = to_device(c, POINT{x, y});
    if (!clip_contains(c, p.x, p.y)) {
        return CLR_INVALID;
    }
    return colorref_from_rgb(load_pixel(c.view, p.x, p.y));
}
