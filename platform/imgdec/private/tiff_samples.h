// Platform-internal: rows of 8-bit TIFF samples side by side, as the codec's strip reading
// gives them, converted into the bitmap's B, G, R, 0 pixels: grey, RGB, or RGB with an alpha
// sample. Every other layout goes through the codec's RGBA reading.
#pragma once

#include <cstdint>

#include "platform/imgdec/private/format_decoders.h"

namespace plat::imgdec {

enum class SampleLayout {
    grey,               // one sample, 0 black
    rgb,                // R, G, B
    rgb_premultiplied,  // R, G, B, A with the colours already multiplied by A
    rgb_alpha,          // R, G, B, A with the colours as they are
};

int samples_per_pixel(SampleLayout layout);

// One row of `width` pixels; alpha is composed over `back` as the codec's RGBA reading does
// (colours premultiplied, rounded, then the backdrop's share added).
void samples_to_bgrx(SampleLayout layout, const std::uint8_t* in, std::uint8_t* out,
                     std::uint32_t width, Backdrop back);

}  // namespace plat::imgdec
