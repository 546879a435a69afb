/*
 * Converts one row of 8-bit samples into 32-bit B, G, R, 0 pixels, choosing a converter by layout.
 * The caller supplies both row buffers and the width, so nothing here allocates or checks lengths.
 * Alpha rows are composed over the backdrop pixel by pixel. The colours are premultiplied first
 * unless the layout says they already are.
 */
#include "platform/imgdec/private/tiff_samples.h"

#include <algorithm>
#include <cstring>

#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

void store(std::uint8_t* out, std::uint32_t pixel) {
    std::memcpy(out, &pixel, 4);
}

void grey_to_bgrx(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        store(out, std::uint32_t{in[x]} * 0x010101u);
    }
}

std::uint8_t over(unsigned premultiplied, unsigned rest, unsigned backdrop) {
    // The backdrop is weighted by 255 minus alpha and rounded to nearest by the +127. The sum
    // clamps at 255 for premultiplied colours that exceed their alpha.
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
            // Rounded to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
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

}  // namespace

int samples_per_pixel(SampleLayout layout) {
    switch (layout) {
        case SampleLayout::grey:
            return 1;
        case SampleLayout::rgb:
            return 3;
        default:
            return 4;
    }
}

void samples_to_bgrx(SampleLayout layout, const std::uint8_t* in, std::uint8_t* out,
                     std::uint32_t width, Backdrop back) {
    switch (layout) {
        case SampleLayout::grey:
            grey_to_bgrx(in, out, width);
            break;
        case SampleLayout::rgb:
            rgb_to_bgrx(in, out, static_cast<int>(width));
            break;
        case SampleLayout::rgb_premultiplied:
        case SampleLayout::rgb_alpha:
            rgba_to_bgrx(in, out, width, layout == SampleLayout::rgb_premultiplied, back);
            break;
    }
}

}  // namespace plat::imgdec
