// The drawing objects behind the handles, and the table that knows which handles are alive.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <variant>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/pixel_buffer.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

class FontFace;

struct Bitmap {
    int width_px = 0;
    int height_px = 0;
    int bits_per_pixel = 0;
    std::ptrdiff_t stride_bytes = 0;
    PixelBuffer pixels;
    HDC selected_into = nullptr;

    PixelView view() { return {width_px, height_px, bits_per_pixel, stride_bytes, pixels.data()}; }
};

struct Brush {
    COLORREF colour = 0;
    bool hollow = false;
};

struct Pen {
    int style = PS_SOLID;
    int width_px = 1;
    COLORREF colour = 0;
};

struct Font {
    LOGFONT logfont{};
    // Resolved on first use, so that making a font never fails for want of a font file. The
    // font engine owns the face (faces are shared between fonts of the same size).
    FontFace* face = nullptr;
};

struct DeviceContext {
    bool on_screen = false;
    // Where logical (0, 0) lands on the device, before the viewport origin is added.
    POINT device_origin_px{0, 0};
    POINT viewport_origin_px{0, 0};
    // Disjoint rectangles in device coordinates that drawing may touch.
    std::vector<RECT> clip_px;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF background_colour = RGB(255, 255, 255);
    int background_mode = OPAQUE;
    int poly_fill_mode = ALTERNATE;
    POINT pen_position{0, 0};

    POINT logical_origin() const {
        return {device_origin_px.x + viewport_origin_px.x,
                device_origin_px.y + viewport_origin_px.y};
    }
};

using ObjectBody = std::variant<Bitmap, Brush, Pen, Font, DeviceContext>;

struct Object {
    ObjectBody body;
    bool stock = false;
};

// The largest device bitmap this thread may make: a ThreadObjectScope's limit, else no limit.
std::size_t thread_bitmap_byte_limit();

// Adds an object and returns its new handle. Handles count up and are never reused, so a stale
// handle stays invalid.
void* add_object(ObjectBody body, bool stock = false);
Object* find_object(const void* handle);
// Removes an object; the handle becomes invalid.
void remove_object(const void* handle);

template <typename T>
T* find(const void* handle) {
    Object* object = find_object(handle);
    return object == nullptr ? nullptr : std::get_if<T>(&object->body);
}

inline DeviceContext* find_dc(HDC dc) {
    return find<DeviceContext>(dc);
}
inline Bitmap* find_bitmap(HBITMAP bitmap) {
    return find<Bitmap>(bitmap);
}

// The screen's own bitmap (not behind a handle).
Bitmap& screen_bitmap();

// The pixels a context draws into: its bitmap, or the screen.
Bitmap* target_bitmap(DeviceContext& dc);

// A memory context's clip after a bitmap was selected: the bitmap's bounds.
void reset_memory_clip(DeviceContext& dc);

// Stock objects are made on first use.
HGDIOBJ stock_object(int index);
HBITMAP stock_bitmap();

}  // namespace plat::gdi
