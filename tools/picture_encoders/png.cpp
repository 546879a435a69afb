/*
 * Builds PNG files in memory with libspng. encode_png_raw sets the header, then an optional
 * palette and tRNS chunk, encodes the given rows in one call and copies the library's buffer out.
 * encode_png validates RGB or RGBA pixels and passes them through as colour type 2 or 6 at 8 bits.
 * Every libspng status goes through check, which turns a failure into std::runtime_error naming
 * the step.
 */
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

namespace {

// Lets unique_ptr free the libspng context on every path, including when check throws.
struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void check(int status, const char* step) {
    if (status != 0) {
        throw std::runtime_error(std::string("PNG encoder failed at ") + step + ": " +
                                 spng_strerror(status));
    }
}

// Reads two bytes as a big-endian value; bytes.at throws std::out_of_range when the transparency
// is too short, e.g. fewer than 6 bytes for an RGB colour.
std::uint16_t big_endian16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) << 8 | bytes.at(at + 1));
}

void set_palette(spng_ctx* context, const std::vector<Rgba>& palette) {
    spng_plte plte{};
    if (palette.size() > std::size(plte.entries)) {
        throw std::invalid_argument("PNG palette has more than 256 entries");
    }
    plte.n_entries = static_cast<std::uint32_t>(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Palette entries are stored opaque here; per-entry alpha comes only from the tRNS chunk
        // that set_transparency writes.
        plte.entries[i] = {palette[i].r, palette[i].g, palette[i].b, 255};
    }
    check(spng_set_plte(context, &plte), "palette");
}

// The tRNS chunk: an alpha a palette entry, or the one grey or RGB colour (16-bit big-endian
// samples) that stands for transparent.
void set_transparency(spng_ctx* context, int colour_type, const Bytes& transparency) {
    spng_trns trns{};
    if (colour_type == 3) {
        if (transparency.size() > std::size(trns.type3_alpha)) {
            throw std::invalid_argument("PNG transparency has more than 256 entries");
        }
        trns.n_type3_entries = static_cast<std::uint32_t>(transparency.size());
        std::copy(transparency.begin(), transparency.end(), trns.type3_alpha);
    } else if (colour_type == 0) {
        trns.gray = big_endian16(transparency, 0);
    } else {
        trns.red = big_endian16(transparency, 0);
        trns.green = big_endian16(transparency, 2);
        trns.blue = big_endian16(transparency, 4);
    }
    check(spng_set_trns(context, &trns), "transparency");
}

}  // namespace

Bytes encode_png_raw(int width, int height, const PngLayout& layout,
                     std::span<const std::uint8_t> rows, const std::vector<Rgba>& palette,
                     const Bytes& transparency) {
    const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        throw std::runtime_error("PNG encoder: out of memory");
    }
    // Keeps the encoded file in a buffer the library allocates rather than writing to a stream;
    // spng_get_png_buffer fetches it after encoding.
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "start");
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = static_cast<std::uint8_t>(layout.bit_depth);
    header.color_type = static_cast<std::uint8_t>(layout.colour_type);
    header.interlace_method = layout.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    check(spng_set_ihdr(context.get(), &header), "header");
    // An empty palette or transparency writes no PLTE or tRNS chunk; the header's colour type
    // decides how set_transparency reads the bytes.
    if (!palette.empty()) {
        set_palette(context.get(), palette);
    }
    if (!transparency.empty()) {
        set_transparency(context.get(), layout.colour_type, transparency);
    }
    // The library reads the rows only; its interface is not const-qualified.
    check(spng_encode_image(context.get(), const_cast<std::uint8_t*>(rows.data()), rows.size(),
                            SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
          "image");
    std::size_t size = 0;
    int status = 0;
    // The buffer is handed over to the caller, so it is released with std::free once it has been
    // copied.
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer(
        static_cast<std::uint8_t*>(spng_get_png_buffer(context.get(), &size, &status)), &std::free);
    // The status is checked before the pointer, so a library error is reported with its own
    // message instead of the generic no-data one.
    check(status, "output");
    if (!buffer) {
        throw std::runtime_error("PNG encoder produced no data");
    }
    return {buffer.get(), buffer.get() + size};
}

Bytes encode_png(const PixelRows& pixels, bool interlaced) {
    detail::check_pixels(pixels);
    // Bit depth stays at the layout's default of 8, matching the 8-bit samples; e.g. 4 channels
    // give colour type 6.
    const PngLayout layout{.colour_type = pixels.channels == 4 ? 6 : 2, .interlaced = interlaced};
    return encode_png_raw(pixels.width_px, pixels.height_px, layout, pixels.pixels);
}

}  // namespace picture_encoders
