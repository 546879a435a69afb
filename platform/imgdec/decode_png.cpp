// PNG: every colour type and bit depth, palette and tRNS transparency, interlaced or not.
// Transparent pixels are composed over the backdrop (white unless the record names a colour);
// 16-bit samples are composed at full precision and then rounded to 8 bits. Gamma and colour
// profile chunks are applied as the PNG format orders them: an ICC profile (iCCP) or sRGB
// over gAMA and cHRM. Rows stream from the callback through the codec's
// progressive reader into the writer; an interlaced picture is gathered pass by pass (its
// passes revisit every row) and put together at the end.
//
// Damaged or truncated data: the picture fails (a bad critical-chunk checksum, broken
// compressed data, or data ending before the last row).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <spng.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

// Ancillary chunks (text, profiles) are kept in memory by the codec, compressed ones inflated;
// bound what they may take, each and together. The picture's own data is not counted.
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{64} << 20;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

int read_stream(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto& source = *static_cast<ByteSource*>(user);
    return source.read_exact(static_cast<std::uint8_t*>(destination), length) ? 0 : SPNG_IO_EOF;
}

// Pixel by pixel: opaque ones swapped, the others composed over the backdrop.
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

// One decoded row to the writer: converted straight into the bitmap when its rows are the
// stream's as they are, else through `bgrx` (a row of the stream's width).
void put_row(const RowFormat& format, const std::uint8_t* row, std::vector<std::uint8_t>& bgrx,
             ImageWriter& writer, Backdrop back) {
    const int width = static_cast<int>(bgrx.size() / 4);
    if (writer.bits_per_pixel() == 32 && writer.takes_native_rows()) {
        format.to_bgrx(row, writer.native_row(), width, back);
        writer.commit_native_row();
        return;
    }
    format.to_bgrx(row, bgrx.data(), width, back);
    writer.put_bgrx_row(bgrx.data());
}

// A file gamma within this of sRGB's 1 / 2.2 is taken for sRGB, as gamma-aware decoders do:
// the difference, a few levels in the darkest shades, is what such files were made to show.
constexpr double kGammaTolerance = 0.05;

// What the chunks before the picture's data say of its colours.
SharedColourTransform colour_of(spng_ctx* context) {
    spng_iccp iccp{};
    if (spng_get_iccp(context, &iccp) == 0) {
        return colour_from_icc(
            {reinterpret_cast<const std::uint8_t*>(iccp.profile), iccp.profile_len});
    }
    std::uint8_t intent = 0;
    if (spng_get_srgb(context, &intent) == 0) {
        return nullptr;
    }
    double gamma = 0;
    const bool has_gamma = spng_get_gama(context, &gamma) == 0 && gamma > 0;
    spng_chrm chrm{};
    const bool has_chromaticities = spng_get_chrm(context, &chrm) == 0;
    if (!has_gamma && !has_chromaticities) {
        return nullptr;
    }
    const Chromaticities primaries =
        has_chromaticities
            ? Chromaticities{chrm.white_point_x, chrm.white_point_y, chrm.red_x,  chrm.red_y,
                             chrm.green_x,       chrm.green_y,       chrm.blue_x, chrm.blue_y}
            : kSrgbChromaticities;
    const bool near_srgb = !has_gamma || std::abs(gamma * 2.2 - 1.0) < kGammaTolerance;
    if (near_srgb && !has_chromaticities) {
        return nullptr;
    }
    // gAMA gives the exponent that made the stored values from light.
    return colour_from_numbers(
        primaries, has_gamma ? ToneCurve{ToneCurve::Kind::power, 1 / gamma} : ToneCurve{});
}

// Adam7: where each of the seven passes starts and how far it steps, in rows and columns.
constexpr int kPassRowStart[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr int kPassColumnStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

std::size_t pass_extent(std::size_t side, int start, int step) {
    return side > static_cast<std::size_t>(start)
               ? (side - static_cast<std::size_t>(start) + static_cast<std::size_t>(step) - 1) /
                     static_cast<std::size_t>(step)
               : 0;
}

// An interlaced picture's passes each revisit the whole picture, so the rows can only be put
// together at the end. Each pass is kept compactly in memory of its own, taken when its first
// row has been decoded: a file that claims a huge picture and stops after a few bytes has taken
// no more than its first pass, a sixty-fourth of the picture.
HRESULT decode_interlaced(spng_ctx* context, const spng_ihdr& header, const RowFormat& format,
                          ImageWriter& writer, Backdrop back) {
    const std::size_t width = header.width;
    const std::size_t height = header.height;
    const std::size_t pixel = format.bytes_per_pixel;
    std::vector<std::uint8_t> passes[7];
    std::vector<std::uint8_t> row(width * pixel);
    int status = 0;
    do {
        spng_row_info where{};
        if (spng_get_row_info(context, &where) != 0 || where.pass < 0 || where.pass > 6 ||
            decode_must_stop()) {
            return IMGDEC_E_CORRUPT;
        }
        const int p = where.pass;
        status = spng_decode_row(context, row.data(), row.size());
        if (status != 0 && status != SPNG_EOI) {
            return IMGDEC_E_CORRUPT;
        }
        const std::size_t pass_width = pass_extent(width, kPassColumnStart[p], kPassColumnStep[p]);
        if (passes[p].empty()) {
            passes[p].resize(pass_width * pixel *
                             pass_extent(height, kPassRowStart[p], kPassRowStep[p]));
        }
        const std::size_t pass_row = (where.row_num - static_cast<std::size_t>(kPassRowStart[p])) /
                                     static_cast<std::size_t>(kPassRowStep[p]);
        std::uint8_t* out = passes[p].data() + pass_row * pass_width * pixel;
        for (std::size_t k = 0; k < pass_width; ++k, out += pixel) {
            std::memcpy(out, row.data() + (kPassColumnStart[p] + k * kPassColumnStep[p]) * pixel,
                        pixel);
        }
    } while (status == 0);
    std::vector<std::uint8_t> bgrx(width * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (int p = 0; p < 7; ++p) {
            if (y < static_cast<std::size_t>(kPassRowStart[p]) ||
                (y - kPassRowStart[p]) % kPassRowStep[p] != 0 || passes[p].empty()) {
                continue;
            }
            const std::size_t pass_width =
                pass_extent(width, kPassColumnStart[p], kPassColumnStep[p]);
            const std::uint8_t* in =
                passes[p].data() + (y - kPassRowStart[p]) / kPassRowStep[p] * pass_width * pixel;
            for (std::size_t k = 0; k < pass_width; ++k, in += pixel) {
                std::memcpy(row.data() + (kPassColumnStart[p] + k * kPassColumnStep[p]) * pixel, in,
                            pixel);
            }
        }
        put_row(format, row.data(), bgrx, writer, back);
    }
    return IMGDEC_S_OK;
}

// The passes of an interlaced picture are kept whole besides the bitmap: within kMaxCodecBytes,
// or the picture is refused from its header. A valid 249 KB file of a flat 16000 x 16000
// picture took 1.4 GB.
bool passes_fit(const spng_ihdr& header, const RowFormat& format) {
    return header.interlace_method == SPNG_INTERLACE_NONE ||
           std::uint64_t{header.width} * header.height * format.bytes_per_pixel <=
               static_cast<std::uint64_t>(kMaxCodecBytes);
}

HRESULT decode_rows(spng_ctx* context, const spng_ihdr& header, const RowFormat& format,
                    ImageWriter& writer, Backdrop back) {
    if (spng_decode_image(context, nullptr, 0, format.spng_format,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0) {
        return IMGDEC_E_CORRUPT;
    }
    if (header.interlace_method != SPNG_INTERLACE_NONE) {
        return decode_interlaced(context, header, format, writer, back);
    }
    const auto width = static_cast<std::size_t>(header.width);
    std::vector<std::uint8_t> bgrx(width * 4);
    std::vector<std::uint8_t> row(width * format.bytes_per_pixel);
    int status = 0;
    do {
        status = spng_decode_row(context, row.data(), row.size());
        if (status == 0 || status == SPNG_EOI) {
            put_row(format, row.data(), bgrx, writer, back);
        }
    } while (status == 0 && !writer.stopped());
    return status == SPNG_EOI ? IMGDEC_S_OK : IMGDEC_E_CORRUPT;
}

}  // namespace

HRESULT decode_png(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    const Context context(spng_ctx_new(0));
    if (context == nullptr) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    spng_set_png_stream(context.get(), read_stream, &source);
    // The codec refuses a chunk limit above its cache limit, and then keeps no limit at all:
    // a compressed text or profile chunk would be inflated whole, however large.
    if (spng_set_chunk_limits(context.get(), kMaxChunkCacheBytes, kMaxChunkCacheBytes) != 0) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    spng_ihdr header{};
    if (spng_get_ihdr(context.get(), &header) != 0) {
        return IMGDEC_E_CORRUPT;
    }
    if (!size_is_acceptable(header.width, header.height)) {
        return IMGDEC_E_TOO_LARGE;
    }
    if (!passes_fit(header, row_format(header))) {
        return IMGDEC_E_TOO_LARGE;
    }
    const SizePx stored{static_cast<int>(header.width), static_cast<int>(header.height)};
    ImageWriter writer(info, stored, plan_stored_output(stored, 1, info), 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    writer.convert_colour(colour_of(context.get()));
    const HRESULT result =
        decode_rows(context.get(), header, row_format(header), writer, backdrop_of(info));
    if (result < 0 || !writer.complete()) {
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
