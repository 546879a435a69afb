/*
 * Encodes an Image as an 8-bit RGB or RGBA PNG with libspng. After check_image, the context is
 * told to encode into its own buffer, the header is set, and the whole pixel array is encoded and
 * finalised in one call. The resulting buffer is then taken over and copied into the returned
 * vector.
 */
#include <spng.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/scenegen/private/image_check.h"
#include "tools/scenegen/scenegen.h"

namespace scenegen {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void check(int status) {
    if (status != 0) {
        throw std::runtime_error(std::string("PNG encoder failed: ") + spng_strerror(status));
    }
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& image) {
    detail::check_image(image);
    const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        throw std::runtime_error("PNG encoder: out of memory");
    }
    // With this option the PNG accumulates in the library's own buffer, which spng_get_png_buffer
    // returns afterwards.
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width_px);
    header.height = static_cast<std::uint32_t>(image.height_px);
    header.bit_depth = 8;
    header.color_type =
        image.channels == 4 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    check(spng_set_ihdr(context.get(), &header));
    // The library reads the pixels only; its interface is not const-qualified.
    check(spng_encode_image(context.get(), const_cast<std::uint8_t*>(image.pixels.data()),
                            image.pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    std::size_t size = 0;
    int status = 0;
    // spng_get_png_buffer hands the buffer to the caller, so std::free releases it after the copy
    // or on a throw.
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer(
        static_cast<std::uint8_t*>(spng_get_png_buffer(context.get(), &size, &status)), &std::free);
    check(status);
    if (!buffer) {
        throw std::runtime_error("PNG encoder produced no data");
    }
    return {buffer.get(), buffer.get() + size};
}

}  // namespace scenegen
