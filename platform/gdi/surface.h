// Platform-internal: pixel access to device bitmaps and to the screen, for the image decoder, the
// window system and the hosts. The application never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A screen context with no offset whose clip is the whole screen (for tests and tools; end it
// with destroy_screen_dc).
HDC create_whole_screen_dc();

// The row length in bytes of a device bitmap of this width and depth.
std::ptrdiff_t stride_for(int width_px, int bits_per_pixel);

}  // namespace plat::gdi
