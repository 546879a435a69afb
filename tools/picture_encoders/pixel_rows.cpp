/*
 * Checks that pixels handed to an encoder are well formed and converts them to the channel count a
 * codec wants. Encoders call check_pixels first, since interleaved trusts that the buffer holds
 * width × height × channels bytes.
 */
#include "tools/picture_encoders/private/pixel_rows.h"

#include <algorithm>
#include <stdexcept>

namespace picture_encoders::detail {

void check_pixels(const PixelRows& pixels) {
    if (pixels.width_px < 1 || pixels.height_px < 1) {
        throw std::invalid_argument("image has no pixels");
    }
    if (pixels.channels != 3 && pixels.channels != 4) {
        throw std::invalid_argument("image must have 3 or 4 channels");
    }
    if (pixels.pixels.size() !=
        pixels.stride_bytes() * static_cast<std::size_t>(pixels.height_px)) {
        throw std::invalid_argument("image pixel buffer does not match its size");
    }
}

Bytes interleaved(const PixelRows& pixels, int channels) {
    if (channels == pixels.channels) {
        // Same channel count: a straight copy of the caller's bytes.
        return {pixels.pixels.begin(), pixels.pixels.end()};
    }
    const std::size_t count =
        static_cast<std::size_t>(pixels.width_px) * static_cast<std::size_t>(pixels.height_px);
    Bytes out;
    out.reserve(count * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* pixel =
            pixels.pixels.data() + i * static_cast<std::size_t>(pixels.channels);
        // Copies the first three samples, so going from RGBA to RGB the alpha is dropped, and
        // going from RGB to RGBA an opaque 255 follows.
        out.insert(out.end(), pixel, pixel + std::min(channels, 3));
        if (channels == 4) {
            out.push_back(255);
        }
    }
    return out;
}

}  // namespace picture_encoders::detail
