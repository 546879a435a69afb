/*
 * Converts uncompressed 8-bit strips, row by row, into 32-bit B, G, R, 0 pixels and hands them to
 * an ImageWriter. decode_raw_strips walks the strips top to bottom and checks that each holds its
 * rows' bytes. convert_row picks the converter for the layout. Each row goes either into the
 * writer's own row memory or through one scratch row. The loop stops early once the writer reports
 * stopped, and writer.complete() gives the final result.
 */
#include "platform/imgdec/private/tiff_raw_strips.h"

#include <algorithm>
#include <cstring>

namespace plat::imgdec {
namespace {

void store(std::uint8_t* out, std::uint32_t pixel) {
    std::memcpy(out, &pixel, 4);
}

void grey_to_bgrx(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        // Multiplying by 0x010101 repeats the grey byte into the low three bytes, with zero on
        // top: 0x80 gives 0x00808080.
        store(out, std::uint32_t{in[x]} * 0x010101u);
    }
}

// Adds the backdrop's share to an already premultiplied colour, clamped at 255. The share is
// weighted by 255 minus alpha and rounded to nearest. Example: red 200 at alpha 128 premultiplies
// to 100; over a backdrop of 255 the share is 127, giving 227.
std::uint8_t over(unsigned premultiplied, unsigned rest, unsigned backdrop) {
    return static_cast<std::uint8_t>(std::min(255u, premultiplied + (backdrop * rest + 127) / 255));
}

void rgba_to_bgrx(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width,
                  bool premultiplied, Backdrop back) {
    for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned alpha = in[3];
        unsigned red = in[0];
        unsigned green = in[1];
        unsigned blue = in[2];
        if (!premultiplied) {
            red = (red * alpha + 127) / 255;
            green = (green * alpha + 127) / 255;
            blue = (blue * alpha + 127) / 255;
        }
        const unsigned rest = 255 - alpha;
        out[0] = over(blue, rest, back.blue);
        out[1] = over(green, rest, back.green);
        out[2] = over(red, rest, back.red);
        out[3] = 0;
    }
}

void convert_row(const RawStrips& raw, const std::uint8_t* in, std::uint8_t* out, Backdrop back) {
    switch (raw.samples) {
        case RawSamples::grey:
            grey_to_bgrx(in, out, raw.width);
            break;
        case RawSamples::rgb:
            rgb_to_bgrx(in, out, static_cast<int>(raw.width));
            break;
        case RawSamples::rgb_premultiplied:
        case RawSamples::rgb_alpha:
            rgba_to_bgrx(in, out, raw.width, raw.samples == RawSamples::rgb_premultiplied, back);
            break;
    }
}

}  // namespace

int raw_samples_per_pixel(RawSamples samples) {
    switch (samples) {
        case RawSamples::grey:
            return 1;
        case RawSamples::rgb:
            return 3;
        default:
            return 4;
    }
}

HRESULT decode_raw_strips(const RawStrips& raw, Backdrop back, ImageWriter& writer) {
    const std::size_t row_bytes =
        std::size_t{raw.width} * static_cast<std::size_t>(raw_samples_per_pixel(raw.samples));
    // Rows go into the bitmap itself when it takes them as they are; else through one row.
    const bool straight = writer.bits_per_pixel() == 32 && writer.takes_native_rows();
    std::vector<std::uint8_t> bgrx(straight ? 0 : std::size_t{raw.width} * 4);
    std::uint32_t top = 0;
    for (const std::span<const std::uint8_t> strip : raw.strips) {
        // The last strip may cover fewer rows. With height 10 and 4 rows per strip, the strips
        // give 4, 4, then 2.
        const std::uint32_t rows = std::min(raw.rows_per_strip, raw.height - top);
        // Checked before any of this strip's rows are converted, so a short strip returns an error
        // without reading past its end.
        if (strip.size() < row_bytes * rows) {
            return IMGDEC_E_CORRUPT;
        }
        for (std::uint32_t y = 0; y < rows && !writer.stopped(); ++y) {
            const std::uint8_t* in = strip.data() + row_bytes * y;
            if (straight) {
                convert_row(raw, in, writer.native_row(), back);
                writer.commit_native_row();
            } else {
                convert_row(raw, in, bgrx.data(), back);
                writer.put_bgrx_row(bgrx.data());
            }
        }
        top += rows;
        if (top >= raw.height) {
            break;
        }
    }
    return writer.complete() ? IMGDEC_S_OK : IMGDEC_E_CORRUPT;
}

}  // namespace plat::imgdec
