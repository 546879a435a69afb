/*
 * Encodes a PixelRows image as WebP bytes with libwebp's one-call encoders. detail::check_pixels
 * validates the image first. The lossless flag and the channel count then pick one of four
 * encoders, and the buffer the library allocates is copied into the returned Bytes.
 */
#include <webp/encode.h>

#include <memory>
#include <stdexcept>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

Bytes encode_webp(const PixelRows& image, const WebpOptions& options) {
    detail::check_pixels(image);
    if (image.width_px > WEBP_MAX_DIMENSION || image.height_px > WEBP_MAX_DIMENSION) {
        throw std::invalid_argument("image too large for WebP");
    }
    const int stride = static_cast<int>(image.stride_bytes());
    const std::uint8_t* pixels = image.pixels.data();
    std::uint8_t* raw = nullptr;
    std::size_t size = 0;
    // A 4-channel image keeps its alpha; any other channel count is encoded as RGB.
    const bool alpha = image.channels == 4;
    if (options.lossless) {
        size = alpha ? WebPEncodeLosslessRGBA(pixels, image.width_px, image.height_px, stride, &raw)
                     : WebPEncodeLosslessRGB(pixels, image.width_px, image.height_px, stride, &raw);
    } else {
        size = alpha ? WebPEncodeRGBA(pixels, image.width_px, image.height_px, stride,
                                      options.quality, &raw)
                     : WebPEncodeRGB(pixels, image.width_px, image.height_px, stride,
                                     options.quality, &raw);
    }
    // Wrapping the library buffer makes WebPFree run both on the throw below and after the bytes
    // are copied on the normal return.
    const std::unique_ptr<std::uint8_t, decltype(&WebPFree)> buffer(raw, &WebPFree);
    if (size == 0 || !buffer) {
        throw std::runtime_error("WebP encoder failed");
    }
    return {buffer.get(), buffer.get() + size};
}

}  // namespace picture_encoders
