/*
 * Holds the shared image check and the format dispatch. check_image rejects images with no pixels,
 * channel counts other than 3 or 4, and buffers whose size is not stride times height. encode and
 * extension map each Format to its encoder and its file extension, and write_file saves bytes to
 * disk.
 */
#include <fstream>
#include <stdexcept>

#include "tools/scenegen/private/image_check.h"
#include "tools/scenegen/scenegen.h"

namespace scenegen {

namespace detail {

void check_image(const Image& image) {
    if (image.width_px < 1 || image.height_px < 1) {
        throw std::invalid_argument("image has no pixels");
    }
    if (image.channels != 3 && image.channels != 4) {
        throw std::invalid_argument("image must have 3 or 4 channels");
    }
    if (image.pixels.size() != image.stride_bytes() * static_cast<std::size_t>(image.height_px)) {
        throw std::invalid_argument("image pixel buffer does not match its size");
    }
}

}  // namespace detail

std::vector<std::uint8_t> encode(const Image& image, Format format) {
    switch (format) {
        case Format::jpeg:
            return encode_jpeg(image);
        case Format::png:
            return encode_png(image);
        case Format::gif:
            return encode_gif(image);
        case Format::bmp:
            return encode_bmp(image);
        case Format::webp:
            return encode_webp(image);
    }
    // Reached only for a Format value outside the named cases, such as one cast from an integer.
    throw std::invalid_argument("unknown format");
}

std::string_view extension(Format format) {
    switch (format) {
        case Format::jpeg:
            return "jpg";
        case Format::png:
            return "png";
        case Format::gif:
            return "gif";
        case Format::bmp:
            return "bmp";
        case Format::webp:
            return "webp";
    }
    // An unknown format gets an empty extension rather than an exception.
    return "";
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is tested after close, so a failure to open, write or flush the file ends in the
    // same exception.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace scenegen
