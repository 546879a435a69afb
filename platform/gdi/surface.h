// Platform-internal: pixel access to device bitmaps and to the screen, for the image decoder, the
// window system and the hosts. The application never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::gdi {

inline constexpr int kScreenWidthPx = 240;
inline constexpr int kScreenHeightPx = 320;
inline constexpr int kScreenBitsPerPixel = 32;

// Rows are stored top-down. 32 bpp: bytes B, G, R, 0 (a little-endian 0x00RRGGBB word);
// 24 bpp: bytes B, G, R; 16 bpp: RGB565 in a little-endian 16-bit word.
struct PixelView {
    int width_px = 0;
    int height_px = 0;
    int bits_per_pixel = 0;
    std::ptrdiff_t stride_bytes = 0;
    std::uint8_t* data = nullptr;
};

// A new device bitmap, every pixel zero (black); null when the depth is not 16, 24 or 32, a
// side is not positive, or the pixels cannot be allocated.
HBITMAP create_device_bitmap(int width_px, int height_px, int bits_per_pixel);

// The same with pixels left unspecified, for a caller that writes every pixel before the
// bitmap is used (a decoder, which deletes the bitmap when it fails): it may reuse the memory
// of the large bitmap deleted last.
HBITMAP create_device_bitmap_for_overwrite(int width_px, int height_px, int bits_per_pixel);

// The pixels of a device bitmap; an empty view (data null) for a handle that is not one.
PixelView bitmap_pixels(HBITMAP handle);

// The screen's pixels (240 x 320 at 32 bpp): the window system draws into them and the hosts
// present them.
PixelView screen_pixels();

// A device context that draws onto the screen: logical (0, 0) lands on origin_px, and drawing is
// clipped to the union of clip_px (screen coordinates). The window system makes these for
// GetDC and BeginPaint and ends them with destroy_screen_dc.
HDC create_screen_dc(POINT origin_px, std::vector<RECT> clip_px);
void destroy_screen_dc(HDC dc);

}  // namespace plat::gdi

namespace plat::gdi {

struct Bitmap;

// While one lives, the drawing objects that this thread makes and asks about (a decoder's
// device bitmap) live in a table of the scope's own instead of the window thread's, and device
// bitmaps of more than max_bitmap_bytes are refused. What is left in it at the end is freed.
// For a worker thread that decodes a picture the window thread will show.
class ThreadObjectScope {
public:
    explicit ThreadObjectScope(std::size_t max_bitmap_bytes);
    ~ThreadObjectScope();
    ThreadObjectScope(const ThreadObjectScope&) = delete;
    ThreadObjectScope& operator=(const ThreadObjectScope&) = delete;

private:
    struct Objects;
    std::unique_ptr<Objects> objects_;
    void* outer_table_;
    std::size_t outer_max_bytes_;
};

// A bitmap's pixels and shape outside every object table: plain memory that may cross threads.
class LooseBitmap {
public:
    LooseBitmap();
    explicit LooseBitmap(std::unique_ptr<Bitmap> bitmap);
    LooseBitmap(LooseBitmap&&) noexcept;
    LooseBitmap& operator=(LooseBitmap&&) noexcept;
    ~LooseBitmap();

    explicit operator bool() const { return bitmap_ != nullptr; }
    std::unique_ptr<Bitmap> take();

private:
    std::unique_ptr<Bitmap> bitmap_;
};

// Takes a device bitmap out of this thread's table (its handle ends); empty for a handle that
// is not a bitmap or is drawn into.
LooseBitmap detach_bitmap(HBITMAP bitmap);
// A device bitmap of this thread's table that owns the loose pixels; null when there are none.
HBITMAP attach_bitmap(LooseBitmap bitmap);

// A screen context with no offset whose clip is the whole screen (for tests and tools; end it
// with destroy_screen_dc).
HDC create_whole_screen_dc();

// The row length in bytes of a device bitmap of this width and depth.
std::ptrdiff_t stride_for(int width_px, int bits_per_pixel);

}  // namespace plat::gdi
