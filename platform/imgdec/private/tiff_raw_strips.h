// Platform-internal: uncompressed TIFF strips converted straight from the file's bytes into the
// bitmap's rows, for the layouts that need nothing of the codec but its directory: 8-bit samples
// side by side, grey, RGB, or RGB with an alpha sample. Every other layout goes through the
// codec's own reading.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {

enum class RawSamples {
    grey,               // one sample, 0 black
    rgb,                // R, G, B
    rgb_premultiplied,  // R, G, B, A with the colours already multiplied by A
    rgb_alpha,          // R, G, B, A with the colours as they are
};

struct RawStrips {
    RawSamples samples = RawSamples::rgb;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rows_per_strip = 0;  // 1 to height
    // One per strip, top to bottom; each holds at least its rows' bytes.
    std::vector<std::span<const std::uint8_t>> strips;
};

int raw_samples_per_pixel(RawSamples samples);

// Hands every row to the writer; alpha is composed over `back` as the codec's own reading does
// (colours premultiplied, rounded, then the backdrop's share added).
HRESULT decode_raw_strips(const RawStrips& raw, Backdrop back, ImageWriter& writer);

}  // namespace plat::imgdec
