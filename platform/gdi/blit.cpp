// BitBlt, StretchBlt and PatBlt.
#include <cstdio>
#include <string>

#include "platform/base/trace.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/raster.h"
#include "platform/gdi/private/stretch.h"

using namespace plat::gdi;

namespace {

// The raster operations that need no source.
BOOL fill_without_source(HDC dc_handle, int x, int y, int width, int height, DWORD rop) {
    // Only BLACKNESS, WHITENESS, DSTINVERT and PATCOPY are drawn; any other operation returns
    // FALSE without touching the context.
    DeviceContext* dc = find_dc(dc_handle);
    if (dc == nullptr) {
        return FALSE;
    }
    const std::optional<Canvas> canvas = canvas_of(*dc);
    if (!canvas) {
        return FALSE;
    }
    // The logical rectangle is moved into device pixels once, so each case below fills in device
    // coordinates.
    const RECT device = canvas->to_device(covered_rect(x, y, width, height));
    switch (rop) {
        case BLACKNESS:
            fill_device_rect(*canvas, device, 0x000000);
            return TRUE;
        case WHITENESS:
            fill_device_rect(*canvas, device, 0xFFFFFF);
            return TRUE;
        case DSTINVERT:
            // Passing PixelOp::invert makes the fill invert the pixels already there instead of
            // painting a colour.
            fill_device_rect(*canvas, device, 0, PixelOp::invert);
            return TRUE;
        case PATCOPY: {
            // A hollow brush paints nothing, but the call still reports success.
            const BrushState brush = brush_of(*dc);
            if (!brush.hollow) {
                fill_device_rect(*canvas, device, brush.rgb);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Only SRCCOPY reads the source; every other operation is sent to the sourceless fill, so the
// source handle is not checked for those. SRCCOPY fails if either handle has no canvas.
BOOL copy(HDC dest_handle, int x, int y, int width, int height, HDC source_handle, int source_x,
          int source_y, int source_width, int source_height, DWORD rop) {
    if (rop != SRCCOPY) {
        return fill_without_source(dest_handle, x, y, width, height, rop);
    }
    const std::optional<Canvas> dest = canvas_of(dest_handle);
    const std::optional<Canvas> source = canvas_of(source_handle);
    if (!dest || !source) {
        return FALSE;
    }
    // Both rectangles are shifted by their own canvas origins. Scaling, mirroring for negative
    // extents and pixels that sample outside the source follow the nearest-neighbour rule
    // described in gdi.h.
    stretch_copy(*dest, POINT{x + dest->origin.x, y + dest->origin.y}, SIZE{width, height},
                 source->view, POINT{source_x + source->origin.x, source_y + source->origin.y},
                 SIZE{source_width, source_height});
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop) {
    plat::trace::call("BitBlt", [&] {
        char text[128];
        std::snprintf(text, sizeof(text), "x=%d, y=%d, w=%d, h=%d, sx=%d, sy=%d, rop=0x%08X", x, y,
                      width, height, source_x, source_y, static_cast<unsigned>(rop));
        return std::string(text);
    });
    // The destination extent doubles as the source extent, so BitBlt copies at scale 1.
    return copy(dest, x, y, width, height, source, source_x, source_y, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop) {
    plat::trace::call("StretchBlt", [&] {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "x=%d, y=%d, w=%d, h=%d, sx=%d, sy=%d, sw=%d, sh=%d, rop=0x%08X", x, y, width,
                      height, source_x, source_y, source_width, source_height,
                      static_cast<unsigned>(rop));
        return std::string(text);
    });
    return copy(dest, x, y, width, height, source, source_x, source_y, source_width, source_height,
                rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // SRCCOPY is refused because PatBlt has no source; every other operation goes to the same fill
    // as the copies.
    return rop == SRCCOPY ? FALSE : fill_without_source(dc, x, y, width, height, rop);
}
