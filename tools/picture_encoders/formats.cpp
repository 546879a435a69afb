/*
 * Maps each Format to its encoder and its file extension, and writes encoded bytes to a file.
 * encode uses fixed settings, with JPEG at quality 85 and chroma subsampling.
 */
#include <fstream>
#include <stdexcept>

#include "tools/picture_encoders/picture_encoders.h"

namespace picture_encoders {

Bytes encode(const PixelRows& pixels, Format format) {
    switch (format) {
        case Format::jpeg:
            return encode_jpeg(pixels, {.quality = 85, .subsample = true});
        case Format::png:
            return encode_png(pixels);
        case Format::gif:
            return encode_gif(pixels);
        case Format::bmp:
            return encode_bmp(pixels);
        case Format::webp:
            return encode_webp(pixels);
    }
    // Reached only for a value outside the enumerators.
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
    // A value outside the enumerators gives an empty extension.
    return "";
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means a failure while flushing is caught too; a path that cannot be
    // opened also throws.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace picture_encoders
