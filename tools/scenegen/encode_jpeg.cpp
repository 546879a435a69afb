#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// The codec's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "tools/scenegen/private/image_check.h"
#include "tools/scenegen/scenegen.h"

namespace scenegen {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// An APP1 segment body holding only the orientation tag: "Exif\0\0", a little-endian TIFF
// header, and one directory with one SHORT entry.
std::vector<std::uint8_t> exif_orientation_segment(int orientation) {
    return {'E',
            'x',
            'i',
            'f',
            0,
            0,
            'I',
            'I',
            42,
            0,
            8,
            0,
            0,
            0,  // TIFF header, first directory at offset 8
            1,
            0,  // one entry
            0x12,
            0x01,
            3,
            0,
            1,
            0,
            0,
            0,  // tag 0x0112 (orientation), SHORT, count 1
            static_cast<std::uint8_t>(orientation),
            0,
            0,
            0,  // value, padded to 4 bytes
            0,
            0,
            0,
            0};  // no next directory
}

// Everything between setjmp and a possible longjmp is plain C data, so skipping destructors on
// the error path leaks nothing but what jpeg_destroy_compress and free release below.
bool compress(const Image& image, const JpegOptions& options, const std::uint8_t* exif,
              unsigned exif_size, unsigned char** out, unsigned long* out_size) {
    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, out_size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width_px);
    cinfo.image_height = static_cast<JDIMENSION>(image.height_px);
    cinfo.input_components = image.channels;
    cinfo.in_color_space = image.channels == 4 ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (exif != nullptr) {
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, exif_size);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        // The codec takes rows through a non-const pointer but does not write to them.
        JSAMPROW row = const_cast<JSAMPROW>(image.row(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const Image& image, const JpegOptions& options) {
    detail::check_image(image);
    if (image.width_px > JPEG_MAX_DIMENSION || image.height_px > JPEG_MAX_DIMENSION) {
        throw std::invalid_argument("image too large for JPEG");
    }
    if (options.quality < 1 || options.quality > 100) {
        throw std::invalid_argument("JPEG quality must be 1..100");
    }
    if (options.exif_orientation < 0 || options.exif_orientation > 8) {
        throw std::invalid_argument("EXIF orientation must be 0..8");
    }
    const std::vector<std::uint8_t> exif = options.exif_orientation > 0
                                               ? exif_orientation_segment(options.exif_orientation)
                                               : std::vector<std::uint8_t>{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compress(image, options, exif.empty() ? nullptr : exif.data(),
                             static_cast<unsigned>(exif.size()), &buffer, &size);
    std::vector<std::uint8_t> file;
    if (ok && buffer != nullptr) {
        file.assign(buffer, buffer + size);
    }
    std::free(buffer);
    if (!ok) {
        throw std::runtime_error("JPEG encoder failed");
    }
    return file;
}

}  // namespace scenegen
