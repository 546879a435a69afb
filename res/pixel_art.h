// Pictures kept as text: a size, a colour count, a legend that gives each symbol its colour, and
// the rows of symbols. The build embeds the files of res/bitmaps; registration parses them here.
//
//   # comment lines start with '#'
//   size 16 16          width and height in pixels
//   colours 16          16 (the standard 16-colour palette) or 256
//   legend              then one line per symbol: the symbol, RRGGBB or "none", a description
//   . c0c0c0 light grey
//   _ none transparent  (icons only: the pixel shows what lies beneath)
//   pixels              then one line per row; spaces inside a row are ignored
//
// With 16 colours every legend colour must be one of the standard palette's; with 256 the
// palette is the standard 16 followed by the other legend colours in legend order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resforms {

// 0x00RRGGBB
using Rgb = std::uint32_t;

// The standard 16-colour palette, in palette order.
inline constexpr std::array<Rgb, 16> kStandardPalette{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct PixelArt {
    int width_px = 0;
    int height_px = 0;
    int bits_per_pixel = 4;             // 4 (16 colours) or 8 (256 colours)
    std::vector<Rgb> palette;           // 16 or 256 entries
    std::vector<std::uint8_t> indices;  // row-major, top row first
    std::vector<bool> transparent;      // per pixel, same order
};

// The picture, or the reason it cannot be read (with the line number).
struct PixelArtResult {
    std::optional<PixelArt> art;
    std::string error;
};

PixelArtResult parse_pixel_art(std::string_view text);

}  // namespace resforms
