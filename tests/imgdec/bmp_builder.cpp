/*
 * Builds a BMP file in memory from a BmpLayout: the file header, a 12-byte core or longer info
 * header, masks, palette, and then the caller's pixel bytes unchanged. The offset and the sizes
 * are derived from the layout unless pixel_offset overrides the offset. An override can leave a
 * gap of zeros before the pixels or cut the palette short.
 */
#include "tests/imgdec/bmp_builder.h"

namespace imgdec_test {
namespace {

// Writes the low 16 bits little-endian, and any higher bits are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> bmp_file(const BmpLayout& layout) {
    // The 12-byte core header stores width and height in 16 bits, and its palette entries take 3
    // bytes instead of 4.
    const bool core = layout.header_bytes == 12;
    // Only a 40-byte header has its masks written after it. Longer headers hold them inside the
    // header.
    const std::uint32_t mask_bytes =
        layout.header_bytes == 40 ? static_cast<std::uint32_t>(layout.masks.size() * 4) : 0;
    const std::uint32_t palette_bytes =
        static_cast<std::uint32_t>(layout.palette.size() * (core ? 3 : 4));
    // Default example: a 40-byte header, no masks and two palette colours give 14 + 40 + 0 + 8 =
    // 62.
    const std::uint32_t offset =
        layout.pixel_offset.value_or(14 + layout.header_bytes + mask_bytes + palette_bytes);
    // File header: "BM", file size, two reserved words, offset of the pixels.
    std::vector<std::uint8_t> out = {'B', 'M'};
    put32(out, offset + static_cast<std::uint32_t>(layout.pixels.size()));
    put32(out, 0);
    put32(out, offset);
    // Info header.
    put32(out, layout.header_bytes);
    if (core) {
        put16(out, static_cast<std::uint32_t>(layout.width));
        put16(out, static_cast<std::uint32_t>(layout.height));
        put16(out, layout.planes);
        put16(out, layout.bits);
    } else {
        put32(out, static_cast<std::uint32_t>(layout.width));
        put32(out, static_cast<std::uint32_t>(layout.height));
        put16(out, layout.planes);
        put16(out, layout.bits);
        put32(out, layout.compression);
        put32(out, static_cast<std::uint32_t>(layout.pixels.size()));  // image size
        put32(out, 2835);                                              // 72 dpi, twice
        put32(out, 2835);
        put32(out, layout.colours_used);
        put32(out, 0);  // colours important
        // Larger headers carry the masks (red, green, blue, alpha) and then colour-space data.
        for (std::uint32_t i = 0; 40 + i * 4 < layout.header_bytes && i < 4; ++i) {
            put32(out, i < layout.masks.size() ? layout.masks[i] : 0);
        }
        // Zeros fill the rest of a longer header, including its colour-space fields.
        while (out.size() < 14 + layout.header_bytes) {
            out.push_back(0);
        }
        if (layout.header_bytes == 40) {
            for (std::uint32_t mask : layout.masks) {
                put32(out, mask);
            }
        }
    }
    for (const auto& colour : layout.palette) {
        out.insert(out.end(), {colour.b, colour.g, colour.r});
        if (!core) {
            out.push_back(0);
        }
    }
    // A pixel_offset past the palette leaves a gap of zeros before the pixels.
    while (out.size() < offset) {
        out.push_back(0);
    }
    // When the offset lies inside the palette, the resize drops the palette bytes past it so the
    // pixels start exactly there. When it lies before the end of the masks, nothing is dropped and
    // the pixels follow the palette.
    if (offset >= 14 + layout.header_bytes + mask_bytes) {
        out.resize(offset);  // an offset inside the palette cuts it
    }
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

}  // namespace imgdec_test
