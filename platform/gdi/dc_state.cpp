// The colours, modes, origin and clip a context keeps between drawing calls.
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/clip.h"
#include "platform/gdi/private/objects.h"

using namespace plat::gdi;

namespace {

// Swaps one DeviceContext field through a pointer to member and returns the old value; an unknown
// handle returns `failure` and changes nothing.
template <typename T, typename Member>
T exchange_member(HDC dc, Member member, T value, T failure) {
    DeviceContext* context = find_dc(dc);
    if (context == nullptr) {
        return failure;
    }
    const T previous = context->*member;
    context->*member = value;
    return previous;
}

template <typename T, typename Member>
T read_member(HDC dc, Member member, T failure) {
    const DeviceContext* context = find_dc(dc);
    return context == nullptr ? failure : context->*member;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    // Clearing the top byte means a stored colour can never equal CLR_INVALID; for example,
    // 0x01FF0000 is stored and later returned as 0x00FF0000.
    return exchange_member(dc, &DeviceContext::text_colour, colour & 0x00FFFFFFu, CLR_INVALID);
}

COLORREF GetTextColor(HDC dc) {
    return read_member(dc, &DeviceContext::text_colour, CLR_INVALID);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return exchange_member(dc, &DeviceContext::background_colour, colour & 0x00FFFFFFu,
                           CLR_INVALID);
}

COLORREF GetBkColor(HDC dc) {
    return read_member(dc, &DeviceContext::background_colour, CLR_INVALID);
}

// An unsupported mode returns 0, the same value as an unknown handle, and leaves the context as it
// was.
int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    return exchange_member(dc, &DeviceContext::background_mode, mode, 0);
}

int GetBkMode(HDC dc) {
    return read_member(dc, &DeviceContext::background_mode, 0);
}

int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) {
        return 0;
    }
    return exchange_member(dc, &DeviceContext::poly_fill_mode, mode, 0);
}

// The origin is kept in device pixels. `previous` is optional and receives the old origin before
// it is replaced.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* context = find_dc(dc);
    if (context == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = context->viewport_origin_px;
    }
    context->viewport_origin_px = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    const DeviceContext* context = find_dc(dc);
    if (context == nullptr || origin == nullptr) {
        return FALSE;
    }
    *origin = context->viewport_origin_px;
    return TRUE;
}

// Adds the offset to the current origin and sets the result; for example, an origin of (10, 5)
// with offsets (3, -2) becomes (13, 3), and `previous` gets (10, 5).
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    const DeviceContext* context = find_dc(dc);
    if (context == nullptr) {
        return FALSE;
    }
    const POINT now = context->viewport_origin_px;
    return SetViewportOrgEx(dc, now.x + dx, now.y + dy, previous);
}

namespace {

// Classifies by how many rectangles the clip list holds: none, one, or more.
int region_kind(const std::vector<RECT>& clip) {
    if (clip.empty()) {
        return NULLREGION;
    }
    return clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int GetClipBox(HDC dc, RECT* rect) {
    DeviceContext* context = find_dc(dc);
    if (context == nullptr || rect == nullptr) {
        return ERROR;
    }
    // The clip is kept in device pixels, so the box is moved back by the logical origin. For
    // example, a box of (20, 30, 100, 80) with origin (20, 30) is returned as (0, 0, 80, 50).
    const POINT origin = context->logical_origin();
    const RECT box = bounding_box(context->clip_px);
    *rect = offset(box, POINT{-origin.x, -origin.y});
    return region_kind(context->clip_px);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = find_dc(dc);
    if (context == nullptr) {
        return ERROR;
    }
    // The logical rectangle is moved into device pixels by adding the origin before the clip is
    // narrowed; a rectangle outside the clip leaves it empty, and the call returns NULLREGION.
    const RECT limit = offset(RECT{left, top, right, bottom}, context->logical_origin());
    context->clip_px = clipped_to(context->clip_px, limit);
    return region_kind(context->clip_px);
}
