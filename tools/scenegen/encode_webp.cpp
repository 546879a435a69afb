/*
 * Turns a checked Image into WebP bytes. check_image and the libwebp size limit reject bad input
 * first. options.lossless and a 4-channel layout then choose among libwebp's four simple encoders,
 * and the encoder's buffer is copied into a vector and then released.
 */
#include <webp/encode.h>

#include <memory>
#include <stdexcept>

#include "tools/scenegen/private/image_check.h"
#include "tools/scenegen/scenegen.h"

namespace scenegen {

std::vector<std::uint8_t> encode_webp(const Image& image, const WebpOptions& options) {
    detail::check_image(image);
    if (image.width_px > WEBP_MAX_DIMENSION || image.height_px > WEBP_MAX_DIMENSION) {
        throw std::invalid_argument("image too large for WebP");
    }
    // The stride tells libwebp how many bytes separate the starts of consecutive rows.
    const int stride = static_cast<int>(image.stride_bytes());
    const std::uint8_t* pixels = image.pixels.data();
    std::uint8_t* raw = nullptr;
    std::size_t size = 0;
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
    const std::unique_ptr<std::uint8_t, decltype(&WebPFree)> buffer(raw, &WebPFree);
    // libwebp signals failure with a zero size. Either failure sign leads to the runtime_error,
    // and the guard frees any buffer.
    if (size == 0 || !buffer) {
        throw std::runtime_error("WebP encoder failed");
    }
    return {buffer.get(), buffer.get() + size};
}

}  // namespace scenegen
