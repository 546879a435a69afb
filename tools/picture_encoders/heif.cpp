/*
 * Encodes pixels as HEIF with HEVC, or as AVIF with AV1, through libheif at a fixed lossy quality
 * of 98. The pixels are copied into an interleaved RGB image, optionally tagged with an ICC
 * profile and an nclx colour description, and encoded into a context. The context is then written
 * through a writer that appends to a byte vector. Every libheif object sits in a unique_ptr with
 * its release function, so a throw from check() still releases them.
 */
#include <libheif/heif.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

namespace {

constexpr int kQuality = 98;

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

void check(const heif_error& error, const char* step) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error(std::string("HEIF encoder failed at ") + step + ": " +
                                 (error.message != nullptr ? error.message : "unknown error"));
    }
}

// `user` is the vector passed to heif_context_write; each chunk is appended in the order libheif
// writes it.
heif_error append_output(heif_context*, const void* data, std::size_t size, void* user) {
    auto& out = *static_cast<Bytes*>(user);
    out.insert(out.end(), static_cast<const std::uint8_t*>(data),
               static_cast<const std::uint8_t*>(data) + size);
    // Sub-error 0 alongside heif_error_Ok reports success to the writer's caller.
    return {heif_error_Ok, static_cast<heif_suberror_code>(0), "ok"};  // no sub-error
}

// The pixels as the codec's interleaved RGB plane.
std::unique_ptr<heif_image, ImageDeleter> rgb_image(const PixelRows& pixels) {
    heif_image* raw = nullptr;
    check(heif_image_create(pixels.width_px, pixels.height_px, heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &raw),
          "image");
    std::unique_ptr<heif_image, ImageDeleter> image(raw);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, pixels.width_px,
                               pixels.height_px, 8),
          "plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < pixels.height_px; ++y) {
        const std::uint8_t* in = pixels.row(y);
        // Rows are placed by the plane's stride, which may be wider than three bytes per pixel.
        std::uint8_t* out = plane + static_cast<std::ptrdiff_t>(y) * stride;
        // The input steps by its channel count, so only the first three samples of each pixel are
        // kept.
        for (int x = 0; x < pixels.width_px; ++x, in += pixels.channels, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return image;
}

void tag_colours(heif_image* image, const HeifColour& colour) {
    // An empty profile adds no ICC data.
    if (!colour.icc_profile.empty()) {
        check(heif_image_set_raw_color_profile(image, "prof", colour.icc_profile.data(),
                                               colour.icc_profile.size()),
              "profile");
    }
    // Primaries of 0 leave out the nclx description; the transfer value is written only alongside
    // them.
    if (colour.primaries != 0) {
        const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(
            heif_nclx_color_profile_alloc());
        heif_nclx_color_profile_set_color_primaries(nclx.get(),
                                                    static_cast<std::uint16_t>(colour.primaries));
        heif_nclx_color_profile_set_transfer_characteristics(
            nclx.get(), static_cast<std::uint16_t>(colour.transfer));
        check(heif_image_set_nclx_color_profile(image, nclx.get()), "nclx");
    }
}

}  // namespace

Bytes encode_heif(const PixelRows& pixels, bool avif, const HeifColour& colour) {
    detail::check_pixels(pixels);
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    heif_encoder* raw_encoder = nullptr;
    // Throws at "encoder" when libheif has no encoder for the chosen compression.
    check(heif_context_get_encoder_for_format(
              context.get(), avif ? heif_compression_AV1 : heif_compression_HEVC, &raw_encoder),
          "encoder");
    const std::unique_ptr<heif_encoder, EncoderDeleter> encoder(raw_encoder);
    check(heif_encoder_set_lossy_quality(encoder.get(), kQuality), "quality");
    const auto image = rgb_image(pixels);
    tag_colours(image.get(), colour);
    // Passes no encoding options and asks for no handle back to the encoded image.
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr),
          "encoding");
    Bytes out;
    // Writer version 1, with append_output as its write function.
    heif_writer writer{1, append_output};
    check(heif_context_write(context.get(), &writer, &out), "writing");
    return out;
}

}  // namespace picture_encoders
