/*
 * Writes an uncompressed 24-bit BMP. A 14-byte file header and a 40-byte info header come first,
 * in little-endian order, followed by rows of blue-green-red triples, each row padded to four
 * bytes. Sizes are worked out in 64 bits and refused past the 32-bit size field before anything is
 * allocated. Rows are stored bottom first unless the options ask for top-down.
 */
#include <limits>
#include <stdexcept>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

namespace {

// Little-endian, low byte first, as every BMP header field is; only the low 16 bits of `value` are
// kept.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFFu);
    put16(out, value >> 16);
}

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

}  // namespace

Bytes encode_bmp(const PixelRows& image, const BmpOptions& options) {
    detail::check_pixels(image);
    // Rows of 3-byte pixels, each padded to a multiple of 4 bytes.
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(image.width_px) * 3 + 3) / 4 * 4;
    const std::uint64_t pixel_bytes = row_bytes * static_cast<std::uint64_t>(image.height_px);
    const std::uint64_t file_bytes = kFileHeaderBytes + kInfoHeaderBytes + pixel_bytes;
    // The file-size field is 32 bits, so larger files are refused before any memory is reserved.
    if (file_bytes > std::numeric_limits<std::uint32_t>::max()) {
        throw std::invalid_argument("image too large for BMP");
    }

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(file_bytes));
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(file_bytes));
    put32(out, 0);  // reserved
    put32(out, kFileHeaderBytes + kInfoHeaderBytes);
    put32(out, kInfoHeaderBytes);
    put32(out, static_cast<std::uint32_t>(image.width_px));
    // A negative height marks rows stored top first.
    const std::int32_t height = options.top_down ? -image.height_px : image.height_px;
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);   // planes
    put16(out, 24);  // bits per pixel
    put32(out, 0);   // no compression
    put32(out, static_cast<std::uint32_t>(pixel_bytes));
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0);  // palette entries
    put32(out, 0);  // important colours

    for (int i = 0; i < image.height_px; ++i) {
        // Bottom-up storage writes the last image row first.
        const int y = options.top_down ? i : image.height_px - 1 - i;
        const std::uint8_t* pixel = image.row(y);
        // Steps by the input's channel count, so any fourth channel is skipped.
        for (int x = 0; x < image.width_px; ++x, pixel += image.channels) {
            out.push_back(pixel[2]);  // stored blue, green, red
            out.push_back(pixel[1]);
            out.push_back(pixel[0]);
        }
        // Growing the vector zero-fills the padding; width 5 adds one zero byte per row.
        out.resize(out.size() + static_cast<std::size_t>(row_bytes) -
                   static_cast<std::size_t>(image.width_px) * 3);
    }
    return out;
}

}  // namespace picture_encoders
