// Making, selecting, describing and deleting drawing objects.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/private/objects.h"
#include "platform/gdi/private/system_colours.h"
#include "platform/gdi/surface.h"

using namespace plat::gdi;

namespace {

// GetDeviceCaps reports this for both LOGPIXELSX and LOGPIXELSY, whatever the context.
inline constexpr int kLogicalDpi = 96;

// Stores the new handle in the context's slot and returns the handle it replaced. T is not used in
// the body; SelectObject's visit has already matched the object's kind, so the cast only retypes
// the handle.
template <typename Handle, typename T>
Handle select_into(Handle& slot, HGDIOBJ object) {
    const Handle previous = slot;
    slot = static_cast<Handle>(object);
    return previous;
}

// A screen context always draws into the screen bitmap, so it refuses any bitmap and returns null.
HGDIOBJ select_bitmap(HDC dc_handle, DeviceContext& dc, HGDIOBJ object, Object& entry) {
    Bitmap& bitmap = std::get<Bitmap>(entry.body);
    if (dc.on_screen) {
        return nullptr;
    }
    const auto handle = static_cast<HBITMAP>(object);
    // Reselecting the current bitmap must return early, because the one-context check below would
    // reject it: its selected_into already names this context.
    if (handle == dc.bitmap) {
        return handle;
    }
    if (!entry.stock && bitmap.selected_into != nullptr) {
        return nullptr;  // a bitmap lives in one context at a time
    }
    // The old bitmap is unmarked before the new one is marked, so it can then be deleted or
    // selected elsewhere. The stock bitmap is never marked, so clearing it here changes nothing,
    // and any number of memory contexts can share it.
    const HBITMAP previous = dc.bitmap;
    if (Bitmap* old = find_bitmap(previous); old != nullptr) {
        old->selected_into = nullptr;
    }
    if (!entry.stock) {
        bitmap.selected_into = dc_handle;
    }
    dc.bitmap = handle;
    // The clip follows the new bitmap. For example, going from the 1x1 stock bitmap to a 640x480
    // bitmap widens the clip from {0,0,1,1} to {0,0,640,480}.
    reset_memory_clip(dc);
    return previous;
}

// With no buffer, returns the full record size so the caller can size one. Otherwise, a size below
// least_size, or a negative size, gives 0. Anything larger copies min(record_size, size) bytes;
// for example, a size of 24 against a longer record copies 24 bytes.
int copy_record(const void* record, std::size_t record_size, std::size_t least_size, int size,
                void* buffer) {
    if (buffer == nullptr) {
        return static_cast<int>(record_size);
    }
    if (size < 0 || static_cast<std::size_t>(size) < least_size) {
        return 0;
    }
    const std::size_t written = std::min(record_size, static_cast<std::size_t>(size));
    std::memcpy(buffer, record, written);
    return static_cast<int>(written);
}

}  // namespace

// A null dc is accepted; a non-null one must be a live context. The new context starts with the
// stock 1x1 bitmap, a white brush, a black pen and the system font, so its clip is just {0,0,1,1}.
HDC CreateCompatibleDC(HDC dc) {
    if (dc != nullptr && find_dc(dc) == nullptr) {
        return nullptr;
    }
    DeviceContext memory;
    memory.bitmap = stock_bitmap();
    memory.brush = static_cast<HBRUSH>(stock_object(WHITE_BRUSH));
    memory.pen = static_cast<HPEN>(stock_object(BLACK_PEN));
    memory.font = static_cast<HFONT>(stock_object(SYSTEM_FONT));
    reset_memory_clip(memory);
    return static_cast<HDC>(add_object(std::move(memory)));
}

// The selected bitmap stays alive. It is only unmarked, and only when its mark names this context,
// which leaves the stock bitmap untouched and makes a user bitmap deletable again.
BOOL DeleteDC(HDC dc) {
    const DeviceContext* context = find_dc(dc);
    if (context == nullptr || context->on_screen) {
        return FALSE;
    }
    if (Bitmap* bitmap = find_bitmap(context->bitmap);
        bitmap != nullptr && bitmap->selected_into == dc) {
        bitmap->selected_into = nullptr;
    }
    remove_object(dc);
    return TRUE;
}

// The depth comes from what the context draws into: the screen for a screen context, otherwise its
// selected bitmap. A null dc gives the screen depth.
HBITMAP CreateCompatibleBitmap(HDC dc, int width_px, int height_px) {
    int bits = kScreenBitsPerPixel;
    if (dc != nullptr) {
        DeviceContext* context = find_dc(dc);
        if (context == nullptr) {
            return nullptr;
        }
        if (const Bitmap* selected = target_bitmap(*context); selected != nullptr) {
            bits = selected->bits_per_pixel;
        }
    }
    return create_device_bitmap(width_px, height_px, bits);
}

// The copy takes stride times height bytes, so the caller's rows must already be laid out at the
// stride that create_device_bitmap gives the new bitmap.
HBITMAP CreateBitmap(int width_px, int height_px, UINT planes, UINT bits_per_pixel,
                     const void* bits) {
    if (planes != 1) {
        return nullptr;
    }
    const HBITMAP bitmap =
        create_device_bitmap(width_px, height_px, static_cast<int>(bits_per_pixel));
    if (bitmap != nullptr && bits != nullptr) {
        const PixelView view = bitmap_pixels(bitmap);
        std::memcpy(
            view.data, bits,
            static_cast<std::size_t>(view.stride_bytes) * static_cast<std::size_t>(view.height_px));
    }
    return bitmap;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    // Masking drops COLORREF's top byte, keeping only the three colour bytes.
    return static_cast<HBRUSH>(add_object(Brush{colour & 0x00FFFFFFu, false}));
}

HPEN CreatePen(int style, int width_px, COLORREF colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
        return nullptr;
    }
    // A width of zero or below becomes 1.
    return static_cast<HPEN>(add_object(Pen{style, std::max(width_px, 1), colour & 0x00FFFFFFu}));
}

HFONT CreateFontIndirect(const LOGFONT* logfont) {
    if (logfont == nullptr) {
        return nullptr;
    }
    Font font;
    font.logfont = *logfont;
    // Forcing the last face-name character to zero keeps the name terminated even when the caller
    // filled the whole array. The face itself is resolved later, on first use.
    font.logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(add_object(font));
}

HGDIOBJ GetStockObject(int index) {
    return stock_object(index);
}

// Returns the previously selected handle of the same kind, or null on failure. Selecting a context
// into a context also gives null. Only bitmaps are marked with their context; brushes, pens and
// fonts can sit in several contexts at once.
HGDIOBJ SelectObject(HDC dc_handle, HGDIOBJ object) {
    DeviceContext* dc = find_dc(dc_handle);
    Object* entry = find_object(object);
    if (dc == nullptr || entry == nullptr) {
        return nullptr;
    }
    struct Selector {
        HDC dc_handle;
        DeviceContext& dc;
        HGDIOBJ object;
        Object& entry;
        HGDIOBJ operator()(Bitmap&) const { return select_bitmap(dc_handle, dc, object, entry); }
        HGDIOBJ operator()(Brush&) const { return select_into<HBRUSH, Brush>(dc.brush, object); }
        HGDIOBJ operator()(Pen&) const { return select_into<HPEN, Pen>(dc.pen, object); }
        HGDIOBJ operator()(Font&) const { return select_into<HFONT, Font>(dc.font, object); }
        HGDIOBJ operator()(DeviceContext&) const { return nullptr; }
    };
    return std::visit(Selector{dc_handle, *dc, object, *entry}, entry->body);
}

BOOL DeleteObject(HGDIOBJ object) {
    Object* entry = find_object(object);
    // Stock objects and contexts are refused; contexts go through DeleteDC.
    if (entry == nullptr || entry->stock || std::holds_alternative<DeviceContext>(entry->body)) {
        return FALSE;
    }
    if (const Bitmap* bitmap = std::get_if<Bitmap>(&entry->body);
        bitmap != nullptr && bitmap->selected_into != nullptr) {
        return FALSE;  // still drawn into: the context would lose its pixels
    }
    remove_object(object);
    return TRUE;
}

// Only bitmaps and fonts are described; every other kind gives 0. A font needs room for the whole
// LOGFONT.
int GetObject(HGDIOBJ object, int size, void* buffer) {
    const Object* entry = find_object(object);
    if (entry == nullptr) {
        return 0;
    }
    if (const Bitmap* bitmap = std::get_if<Bitmap>(&entry->body); bitmap != nullptr) {
        const BITMAP record{0,
                            bitmap->width_px,
                            bitmap->height_px,
                            static_cast<LONG>(bitmap->stride_bytes),
                            1,
                            static_cast<WORD>(bitmap->bits_per_pixel),
                            nullptr};
        // bmBits is always null here, so a caller whose record ends before it (a 24-byte
        // record, as on the 32-bit device) still gets everything it can use.
        return copy_record(&record, sizeof(record), offsetof(BITMAP, bmBits), size, buffer);
    }
    if (const Font* font = std::get_if<Font>(&entry->body); font != nullptr) {
        return copy_record(&font->logfont, sizeof(LOGFONT), sizeof(LOGFONT), size, buffer);
    }
    return 0;
}

// An unknown kind gives null.
HGDIOBJ GetCurrentObject(HDC dc_handle, UINT kind) {
    const DeviceContext* dc = find_dc(dc_handle);
    if (dc == nullptr) {
        return nullptr;
    }
    switch (kind) {
        case OBJ_PEN:
            return dc->pen;
        case OBJ_BRUSH:
            return dc->brush;
        case OBJ_FONT:
            return dc->font;
        case OBJ_BITMAP:
            return dc->bitmap;
        default:
            return nullptr;
    }
}

// Every live context reports the same screen values, including a memory context that holds a
// smaller or 16-bit bitmap.
int GetDeviceCaps(HDC dc, int index) {
    if (find_dc(dc) == nullptr) {
        return 0;
    }
    switch (index) {
        case HORZRES:
            return kScreenWidthPx;
        case VERTRES:
            return kScreenHeightPx;
        case BITSPIXEL:
            return kScreenBitsPerPixel;
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kLogicalDpi;
        // An unknown index gives 0.
        default:
            return 0;
    }
}
