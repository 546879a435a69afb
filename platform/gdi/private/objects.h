// The drawing objects behind the handles, and the table that knows which handles are alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <algorithm>
#include <variant>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

class FontFace;

// Pixel memory taken zeroed from the allocator: a large bitmap then gets pages that the system
// hands out already zero, so a decoder that writes every pixel pays for one pass over the
// memory instead of two.
class PixelBuffer {
public:
    // Throws std::bad_alloc when the memory cannot be had.
    void assign(std::size_t size_bytes, std::uint8_t value) {
        void* const memory = std::calloc(size_bytes == 0 ? 1 : size_bytes, 1);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        bytes_.reset(static_cast<std::uint8_t*>(memory));
        size_ = size_bytes;
        if (value != 0) {
            std::fill_n(bytes_.get(), size_, value);
        }
    }
    std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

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
