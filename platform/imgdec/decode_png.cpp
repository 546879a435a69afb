// PNG: every colour type and bit depth, palette and tRNS transparency, interlaced or not.
// Transparent pixels are composed over the backdrop (white unless the record names a colour);
// 16-bit samples are composed at full precision and then rounded to 8 bits. Gamma and colour
// profile chunks are not applied. Rows stream from the callback through the codec's
// progressive reader into the writer; an interlaced picture is gathered whole first (its
// passes revisit every row), which the size bound keeps finite.
//
// Damaged or truncated data: the picture fails (a bad critical-chunk checksum, broken
// compressed data, or data ending before the last row).
#include <limits>
#include <memory>
#include <vector>

#include <spng.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

// Ancillary chunks (text, profiles) are kept in memory by the codec; bound what they may take.
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{64} << 20;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

int read_stream(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto& source = *static_cast<ByteSource*>(user);
    return source.read_exact(static_cast<std::uint8_t*>(destination), length) ? 0 : SPNG_IO_EOF;
}

void rgba8_to_bgrx(const std::uint8_t* rgba, std::uint8_t* bgrx, int width_px, Backdrop back) {
    for (int x = 0; x < width_px; ++x, rgba += 4, bgrx += 4) {
        const unsigned alpha = rgba[3];
        if (alpha == 255) {
            bgrx[0] = rgba[2];
            bgrx[1] = rgba[1];
            bgrx[2] = rgba[0];
        } else {
            bgrx[0] = compose(rgba[2], alpha, back.blue);
            bgrx[1] = compose(rgba[1], alpha, back.green);
            bgrx[2] = compose(rgba[0], alpha, back.red);
        }
        bgrx[3] = 0;
    }
}

// round((value * alpha + backdrop * (65535 - alpha)) / 65535 * 255 / 65535)
std::uint8_t compose16(std::uint64_t value, std::uint64_t alpha, std::uint64_t backdrop8) {
    constexpr std::uint64_t kDenominator = std::uint64_t{65535} * 65535;
    const std::uint64_t numerator = (value * alpha + backdrop8 * 257 * (65535 - alpha)) * 255;
    return static_cast<std::uint8_t>((numerator + kDenominator / 2) / kDenominator);
}

void rgba16_to_bgrx(const std::uint8_t* bytes, std::uint8_t* bgrx, int width_px, Backdrop back) {
    const auto* rgba = reinterpret_cast<const std::uint16_t*>(bytes);
    for (int x = 0; x < width_px; ++x, rgba += 4, bgrx += 4) {
        const std::uint64_t alpha = rgba[3];
        bgrx[0] = compose16(rgba[2], alpha, back.blue);
        bgrx[1] = compose16(rgba[1], alpha, back.green);
        bgrx[2] = compose16(rgba[0], alpha, back.red);
        bgrx[3] = 0;
    }
}

struct RowFormat {
    int spng_format;
    std::size_t bytes_per_pixel;
    void (*to_bgrx)(const std::uint8_t*, std::uint8_t*, int, Backdrop);
};

RowFormat row_format(const spng_ihdr& header) {
    if (header.bit_depth == 16) {
        return {SPNG_FMT_RGBA16, 8, rgba16_to_bgrx};
    }
    return {SPNG_FMT_RGBA8, 4, rgba8_to_bgrx};
}

HRESULT decode_rows(spng_ctx* context, const spng_ihdr& header, const RowFormat& format,
                    ImageWriter& writer, Backdrop back) {
    const auto width = static_cast<std::size_t>(header.width);
    std::vector<std::uint8_t> bgrx(width * 4);
    if (header.interlace_method != SPNG_INTERLACE_NONE) {
        std::vector<std::uint8_t> image(width * header.height * format.bytes_per_pixel);
        if (spng_decode_image(context, image.data(), image.size(), format.spng_format,
                              SPNG_DECODE_TRNS) != 0) {
            return IMGDEC_E_CORRUPT;
        }
        for (std::size_t y = 0; y < header.height; ++y) {
            format.to_bgrx(image.data() + y * width * format.bytes_per_pixel, bgrx.data(),
                           static_cast<int>(width), back);
            writer.put_bgrx_row(bgrx.data());
        }
        return IMGDEC_S_OK;
    }
    if (spng_decode_image(context, nullptr, 0, format.spng_format,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0) {
        return IMGDEC_E_CORRUPT;
    }
    std::vector<std::uint8_t> row(width * format.bytes_per_pixel);
    int status = 0;
    do {
        status = spng_decode_row(context, row.data(), row.size());
        if (status == 0 || status == SPNG_EOI) {
            format.to_bgrx(row.data(), bgrx.data(), static_cast<int>(width), back);
            writer.put_bgrx_row(bgrx.data());
        }
    } while (status == 0);
    return status == SPNG_EOI ? IMGDEC_S_OK : IMGDEC_E_CORRUPT;
}

}  // namespace

HRESULT decode_png(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    const Context context(spng_ctx_new(0));
    if (context == nullptr) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    spng_set_png_stream(context.get(), read_stream, &source);
    spng_set_chunk_limits(context.get(), static_cast<std::size_t>(kMaxInputBytes),
                          kMaxChunkCacheBytes);
    spng_ihdr header{};
    if (spng_get_ihdr(context.get(), &header) != 0) {
        return IMGDEC_E_CORRUPT;
    }
    if (!size_is_acceptable(header.width, header.height)) {
        return IMGDEC_E_TOO_LARGE;
    }
    const SizePx stored{static_cast<int>(header.width), static_cast<int>(header.height)};
    ImageWriter writer(info, stored, plan_stored_output(stored, 1, info), 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    const HRESULT result =
        decode_rows(context.get(), header, row_format(header), writer, backdrop_of(info));
    if (result < 0 || !writer.complete()) {
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
