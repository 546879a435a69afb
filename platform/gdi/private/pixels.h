// Reading and writing pixels in the three device layouts. Colours travel inside the layer as
// 0x00RRGGBB words (the 32-bit layout), and as COLORREF (0x00BBGGRR) at the API.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/wintypes.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

// Moves red and blue into place. For example, RGB(255,128,0), which is 0x000080FF, becomes
// 0x00FF8000.
constexpr std::uint32_t rgb_from_colorref(COLORREF c) {
    return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

constexpr COLORREF colorref_from_rgb(std::uint32_t rgb) {
    // The inverse of rgb_from_colorref; any bits above the low 24 are dropped.
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

template <int Bits>
struct Layout;

template <>
struct Layout<32> {
    // The pixel is copied in native byte order, so on a little-endian machine memory holds blue,
    // green, red, then the fourth byte. Loading masks that byte off so it never reaches a colour,
    // and storing writes it as zero.
    static constexpr int kBytes = 4;
    static std::uint32_t load(const std::uint8_t* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v & 0x00FFFFFFu;
    }
    static void store(std::uint8_t* p, std::uint32_t rgb) {
        const std::uint32_t v = rgb & 0x00FFFFFFu;
        std::memcpy(p, &v, 4);
    }
};

template <>
struct Layout<24> {
    // Blue is first in memory, then green, then red.
    static constexpr int kBytes = 3;
    static std::uint32_t load(const std::uint8_t* p) {
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    }
    static void store(std::uint8_t* p, std::uint32_t rgb) {
        p[0] = static_cast<std::uint8_t>(rgb);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
};

template <>
struct Layout<16> {
    // The layout is 5-6-5 bits, stored low byte first. Loading r5 = 31 gives (31<<3)|(31>>2) =
    // 248|7 = 255.
    static constexpr int kBytes = 2;
    // Widening repeats the top bits, so that full intensity stays 255 and black stays 0.
    static std::uint32_t load(const std::uint8_t* p) {
        const std::uint32_t v = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
        const std::uint32_t r5 = (v >> 11) & 0x1F;
        const std::uint32_t g6 = (v >> 5) & 0x3F;
        const std::uint32_t b5 = v & 0x1F;
        const std::uint32_t r = (r5 << 3) | (r5 >> 2);
        const std::uint32_t g = (g6 << 2) | (g6 >> 4);
        const std::uint32_t b = (b5 << 3) | (b5 >> 2);
        return (r << 16) | (g << 8) | b;
    }
    static void store(std::uint8_t* p, std::uint32_t rgb) {
        // Storing keeps only the top bits of each channel. For example, 0x00FF8000 gives 0xF800 |
        // 0x0400 | 0 = 0xFC00.
        const std::uint32_t v = ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x1F);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
};

// Integer division, so 16, 24 and 32 give 2, 3 and 4.
inline int bytes_per_pixel(int bits_per_pixel) {
    return bits_per_pixel / 8;
}

inline std::uint8_t* pixel_address(const PixelView& view, int x, int y) {
    // There is no bounds check: x and y must lie inside the view.
    return view.data + y * view.stride_bytes + x * bytes_per_pixel(view.bits_per_pixel);
}

inline std::uint32_t load_pixel(const PixelView& view, int x, int y) {
    const std::uint8_t* p = pixel_address(view, x, y);
    switch (view.bits_per_pixel) {
        case 16:
            return Layout<16>::load(p);
        case 24:
            return Layout<24>::load(p);
        // Any depth other than 16 or 24 is read as 32-bit.
        default:
            return Layout<32>::load(p);
    }
}

inline void store_pixel(const PixelView& view, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = pixel_address(view, x, y);
    switch (view.bits_per_pixel) {
        case 16:
            Layout<16>::store(p, rgb);
            break;
        case 24:
            Layout<24>::store(p, rgb);
            break;
        // Any depth other than 16 or 24 is written as 32-bit.
        default:
            Layout<32>::store(p, rgb);
            break;
    }
}

// Mixes `rgb` over `under` with a coverage of 0 (keep `under`) to 255 (all `rgb`).
inline std::uint32_t blend(std::uint32_t under, std::uint32_t rgb, unsigned coverage) {
    std::uint32_t out = 0;
    // Each of blue, green and red (shifts 0, 8 and 16) is mixed apart, and the top byte of the
    // result stays zero. Adding 127 rounds to nearest: a=0, b=255 and coverage 128 give 32767/255
    // = 128. Coverage 0 or 255 returns a or b exactly.
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (under >> shift) & 0xFF;
        const unsigned b = (rgb >> shift) & 0xFF;
        const unsigned mixed = (a * (255 - coverage) + b * coverage + 127) / 255;
        out |= std::uint32_t{mixed} << shift;
    }
    return out;
}

}  // namespace plat::gdi
