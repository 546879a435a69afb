/*
 * Creates a temporary solid brush for one FillRect or FrameRect call and deletes it right away, so
 * callers own no brush.
 */
#include "platform/gdi/solid_fill.h"

#include "platform/gdi/gdi.h"

namespace plat::gdi {

void fill_solid_rect(HDC dc, const RECT& rect, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void frame_solid_rect(HDC dc, const RECT& rect, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace plat::gdi
