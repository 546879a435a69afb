// Pixel access for the layers that fill bitmaps and present the screen.
#include <memory>
#include <new>
#include <utility>

#include "platform/gdi/private/clip.h"
#include "platform/gdi/private/objects.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

// The row bytes are rounded up to the next multiple of four. For example, 3 pixels at 24 bpp give
// 9 bytes, and (9 + 3) & ~3 gives 12. Depth is counted in whole bytes, so 16 bpp counts 2 bytes
// per pixel.
std::ptrdiff_t stride_for(int width_px, int bits_per_pixel) {
    // Rows start on 4-byte boundaries, so every stride is even, as GetObject promises.
    const std::ptrdiff_t row = std::ptrdiff_t{width_px} * (bits_per_pixel / 8);
    return (row + 3) & ~std::ptrdiff_t{3};
}

namespace {

// Both public creators share this; the only difference between them is whether the pixels start at
// zero or are left unspecified.
HBITMAP make_device_bitmap(int width_px, int height_px, int bits_per_pixel,
                           PixelBuffer::Fill fill) {
    if (width_px <= 0 || height_px <= 0 ||
        (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)) {
        return nullptr;
    }
    Bitmap bitmap;
    bitmap.width_px = width_px;
    bitmap.height_px = height_px;
    bitmap.bits_per_pixel = bits_per_pixel;
    bitmap.stride_bytes = stride_for(width_px, bits_per_pixel);
    // The product is formed in unsigned 64-bit so that stride times height cannot overflow before
    // the limits are checked. For example, 240 x 320 at 32 bpp gives 960 x 320 = 307200 bytes.
    const auto bytes = static_cast<unsigned long long>(bitmap.stride_bytes) *
                       static_cast<unsigned long long>(height_px);
    // A bitmap the decoder is told to keep within 10000 x 10000 pixels needs at most 400 MB;
    // anything far beyond is refused rather than attempted.
    constexpr unsigned long long kMaxBytes = 1ull << 30;
    // Both the fixed ceiling and the current thread's limit apply, so a ThreadObjectScope can only
    // tighten the cap, never loosen it.
    if (bytes > kMaxBytes || bytes > thread_bitmap_byte_limit()) {
        return nullptr;
    }
    // An allocation failure becomes a null handle instead of an exception reaching the caller.
    try {
        if (fill == PixelBuffer::Fill::zero) {
            bitmap.pixels.assign(static_cast<std::size_t>(bytes), 0);
        } else {
            bitmap.pixels.assign_for_overwrite(static_cast<std::size_t>(bytes));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The bitmap is moved into the object table, and the handle the table gives back is returned.
    return static_cast<HBITMAP>(add_object(std::move(bitmap)));
}

}  // namespace

HBITMAP create_device_bitmap(int width_px, int height_px, int bits_per_pixel) {
    return make_device_bitmap(width_px, height_px, bits_per_pixel, PixelBuffer::Fill::zero);
}

HBITMAP create_device_bitmap_for_overwrite(int width_px, int height_px, int bits_per_pixel) {
    return make_device_bitmap(width_px, height_px, bits_per_pixel, PixelBuffer::Fill::unspecified);
}

PixelView bitmap_pixels(HBITMAP handle) {
    Object* object = find_object(handle);
    Bitmap* bitmap = object == nullptr ? nullptr : std::get_if<Bitmap>(&object->body);
    // Stock objects and handles that are not bitmaps yield an empty view, so callers must check
    // data for null.
    if (bitmap == nullptr || object->stock) {
        return {};
    }
    return bitmap->view();
}

LooseBitmap::LooseBitmap() = default;
LooseBitmap::LooseBitmap(std::unique_ptr<Bitmap> bitmap) : bitmap_(std::move(bitmap)) {}
LooseBitmap::LooseBitmap(LooseBitmap&&) noexcept = default;
LooseBitmap& LooseBitmap::operator=(LooseBitmap&&) noexcept = default;
LooseBitmap::~LooseBitmap() = default;

// This leaves the LooseBitmap empty: operator bool is false afterwards, and a second take returns
// null.
std::unique_ptr<Bitmap> LooseBitmap::take() {
    return std::move(bitmap_);
}

LooseBitmap detach_bitmap(HBITMAP handle) {
    Object* object = find_object(handle);
    Bitmap* bitmap = object == nullptr ? nullptr : std::get_if<Bitmap>(&object->body);
    // Stock objects are refused, and so is a bitmap that some context still has selected.
    if (bitmap == nullptr || object->stock || bitmap->selected_into != nullptr) {
        return {};
    }
    // The body is moved to the heap before remove_object drops the table entry, so the pixels
    // outlive the handle.
    auto loose = std::make_unique<Bitmap>(std::move(*bitmap));
    remove_object(handle);
    return LooseBitmap(std::move(loose));
}

HBITMAP attach_bitmap(LooseBitmap bitmap) {
    // An empty LooseBitmap, such as the result of a refused detach, yields a null handle.
    std::unique_ptr<Bitmap> body = bitmap.take();
    if (body == nullptr) {
        return nullptr;
    }
    return static_cast<HBITMAP>(add_object(std::move(*body)));
}

PixelView screen_pixels() {
    return screen_bitmap().view();
}

HDC create_screen_dc(POINT origin_px, std::vector<RECT> clip_px) {
    DeviceContext dc;
    dc.on_screen = true;
    dc.device_origin_px = origin_px;
    // The requested pieces go through disjoint_within against the screen rectangle, so the stored
    // clip lies within 240 x 320.
    dc.clip_px = disjoint_within(clip_px, RECT{0, 0, kScreenWidthPx, kScreenHeightPx});
    // A new screen context starts with the stock white brush, black pen and system font.
    dc.brush = static_cast<HBRUSH>(stock_object(WHITE_BRUSH));
    dc.pen = static_cast<HPEN>(stock_object(BLACK_PEN));
    dc.font = static_cast<HFONT>(stock_object(SYSTEM_FONT));
    return static_cast<HDC>(add_object(std::move(dc)));
}

void destroy_screen_dc(HDC dc) {
    const DeviceContext* context = find_dc(dc);
    // Only contexts marked on_screen are removed; any other handle is left as it is.
    if (context != nullptr && context->on_screen) {
        remove_object(dc);
    }
}

HDC create_whole_screen_dc() {
    return create_screen_dc(POINT{0, 0}, {RECT{0, 0, kScreenWidthPx, kScreenHeightPx}});
}

}  // namespace plat::gdi
