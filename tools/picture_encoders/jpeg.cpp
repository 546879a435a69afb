/*
 * Encodes JPEG with libjpeg into memory. The public functions validate their input, build row
 * pointers, an optional scan script and an optional EXIF block, and pack them into a Job. run()
 * hands the Job to compress(), which routes codec errors to a longjmp instead of the library's
 * exit, sets the codec up from JpegOptions, and writes any APP1 segment and all rows. run() then
 * copies the codec's buffer into a vector, frees the buffer on both paths and throws on failure.
 * Objects with destructors stay outside compress(), so the jump skips none.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// The codec's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "tools/picture_encoders/private/pixel_rows.h"

namespace picture_encoders {

namespace {

// `base` is the first member, so the pointer the codec holds, which is the address of `base`, can
// be cast back to the whole struct in on_error.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Installed as error_exit, so a codec error returns to the setjmp in compress() with 1 instead of
// ending the process.
[[noreturn]] void on_error(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Everything the codec is given, made before it starts: compress() holds nothing that a longjmp
// out of the codec would have to destroy.
struct Job {
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    int components = 3;
    J_COLOR_SPACE colour_space = JCS_RGB;
    const JpegOptions* options = nullptr;
    std::span<const jpeg_scan_info> scans{};  // empty: the codec's own scan order
    std::span<const std::uint8_t> exif{};     // empty: no APP1 segment
    std::span<const JSAMPROW> rows{};
};

void configure(jpeg_compress_struct& c, const Job& job) {
    const JpegOptions& options = *job.options;
    // Defaults go first because they would overwrite any setting made before them. The TRUE passed
    // to jpeg_set_quality keeps quantisation tables within baseline range.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    if (!options.subsample) {
        // Without subsampling every component is sampled 1x1. With subsample_across, the first
        // component at 2 horizontally halves the other components across the image only.
        for (int i = 0; i < c.num_components; ++i) {
            c.comp_info[i].h_samp_factor = 1;
            c.comp_info[i].v_samp_factor = 1;
        }
        if (options.subsample_across && !options.grayscale) {
            c.comp_info[0].h_samp_factor = 2;
        }
    }
    c.optimize_coding = options.optimize_coding ? TRUE : FALSE;
    if (options.rgb_coded && !options.grayscale) {
        jpeg_set_colorspace(&c, JCS_RGB);
        // Numbered as YCbCr components are, so that only the Adobe marker tells.
        for (int i = 0; i < c.num_components; ++i) {
            c.comp_info[i].component_id = i + 1;
        }
    }
    if (options.progressive) {
        jpeg_simple_progression(&c);
    }
    c.arith_code = options.arithmetic ? TRUE : FALSE;
    c.restart_in_rows = options.restart_rows;
    c.restart_interval = static_cast<unsigned>(options.restart_mcus);
    // The codec keeps a pointer into job.scans, which lives in the caller for the whole run.
    if (!job.scans.empty()) {
        c.scan_info = job.scans.data();
        c.num_scans = static_cast<int>(job.scans.size());
    }
}

bool compress(const Job& job, unsigned char** out, unsigned long* out_size) {
    jpeg_compress_struct c{};
    ErrorManager errors{};
    c.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    // setjmp gives 0 when it is set and 1 when on_error jumps back; on a jump the codec is torn
    // down and failure is reported.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    // The codec allocates and grows *out itself; run() frees it.
    jpeg_mem_dest(&c, out, out_size);
    c.image_width = job.width;
    c.image_height = job.height;
    c.input_components = job.components;
    c.in_color_space = job.colour_space;
    configure(c, job);
    // TRUE writes complete tables. The APP1 marker has to follow this call and precede the first
    // row.
    jpeg_start_compress(&c, TRUE);
    if (!job.exif.empty()) {
        jpeg_write_marker(&c, JPEG_APP0 + 1, job.exif.data(),
                          static_cast<unsigned>(job.exif.size()));
    }
    // jpeg_write_scanlines may take fewer rows than offered, so the loop resumes from
    // next_scanline.
    while (c.next_scanline < c.image_height) {
        // The codec takes rows through non-const pointers but does not write to them.
        auto* rows = const_cast<JSAMPROW*>(job.rows.data() + c.next_scanline);
        jpeg_write_scanlines(&c, rows, c.image_height - c.next_scanline);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

Bytes run(const Job& job) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // `buffer` may have been allocated even when compression failed, so it is freed on both paths
    // below.
    const bool ok = compress(job, &buffer, &size);
    Bytes file;
    // A successful run that produced no buffer yields an empty vector.
    if (ok && buffer != nullptr) {
        file.assign(buffer, buffer + size);
    }
    std::free(buffer);
    if (!ok) {
        throw std::runtime_error("JPEG encoder failed");
    }
    return file;
}

// A row pointer for each row of `samples`, which holds rows of `row_bytes`.
std::vector<JSAMPROW> rows_of(const std::uint8_t* samples, std::size_t row_bytes, int height) {
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<JSAMPROW>(samples + y * row_bytes);
    }
    return rows;
}

// The red channel alone, as one grey sample a pixel.
Bytes reds(const PixelRows& pixels) {
    Bytes grey;
    grey.reserve(pixels.pixels.size() / static_cast<std::size_t>(pixels.channels));
    for (std::size_t i = 0; i < pixels.pixels.size();
         i += static_cast<std::size_t>(pixels.channels)) {
        grey.push_back(pixels.pixels[i]);
    }
    return grey;
}

void check_dimensions(int width, int height) {
    if (width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        throw std::invalid_argument("image size out of JPEG's range");
    }
}

}  // namespace

Bytes encode_jpeg(const PixelRows& pixels, const JpegOptions& options) {
    detail::check_pixels(pixels);
    check_dimensions(pixels.width_px, pixels.height_px);
    if (options.quality < 1 || options.quality > 100) {
        throw std::invalid_argument("JPEG quality must be 1..100");
    }
    if (options.exif_orientation < 0 || options.exif_orientation > 8) {
        throw std::invalid_argument("EXIF orientation must be 0..8");
    }
    // `grey` is kept in this scope because the grayscale row pointers point into it.
    const Bytes grey = options.grayscale ? reds(pixels) : Bytes{};
    const std::vector<JSAMPROW> rows =
        options.grayscale
            ? rows_of(grey.data(), static_cast<std::size_t>(pixels.width_px), pixels.height_px)
            : rows_of(pixels.pixels.data(), pixels.stride_bytes(), pixels.height_px);
    const int components = options.grayscale ? 1 : 3;
    std::vector<jpeg_scan_info> scans;
    if (options.scan_per_component) {
        for (int i = 0; i < components; ++i) {
            // Each entry is one component, coefficients 0 to 63, with no successive approximation,
            // so the components are stored one scan after another.
            scans.push_back({1, {i, 0, 0, 0}, 0, 63, 0, 0});
        }
    }
    // Orientation 0 means no EXIF segment.
    const Bytes exif = options.exif_orientation > 0
                           ? exif_block(options.exif_orientation, options.exif_big_endian)
                           : Bytes{};
    return run({.width = static_cast<JDIMENSION>(pixels.width_px),
                .height = static_cast<JDIMENSION>(pixels.height_px),
                .components = options.grayscale ? 1 : pixels.channels,
                .colour_space = options.grayscale      ? JCS_GRAYSCALE
                                : pixels.channels == 4 ? JCS_EXT_RGBX
                                                       : JCS_RGB,
                .options = &options,
                .scans = scans,
                .exif = exif,
                .rows = rows});
}

Bytes encode_jpeg_cmyk(int width, int height,
                       const std::vector<std::array<std::uint8_t, 4>>& cmyk) {
    check_dimensions(width, height);
    if (cmyk.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("CMYK samples do not match the size");
    }
    // CMYK in, CMYK stored, with an Adobe marker.
    const JpegOptions options{};
    // The size was checked and both sides are at least 1, so the vector is non-empty and front()
    // is valid; each row is width times four bytes.
    const std::vector<JSAMPROW> rows =
        rows_of(cmyk.front().data(), static_cast<std::size_t>(width) * 4, height);
    return run({.width = static_cast<JDIMENSION>(width),
                .height = static_cast<JDIMENSION>(height),
                .components = 4,
                .colour_space = JCS_CMYK,
                .options = &options,
                .rows = rows});
}

// Builds the APP1 payload, 44 bytes in all. It holds "Exif" and two zero bytes, then a TIFF header
// (byte order, 42, offset to IFD0). Next come an entry count and two 12-byte entries of type 3
// with count 1, each value filling the first two bytes of its four-byte field. A zero next-IFD
// offset ends it.
Bytes exif_block(int orientation, bool big_endian) {
    const auto u16 = [big_endian](Bytes& out, unsigned v) {
        const auto high = static_cast<std::uint8_t>(v >> 8);
        const auto low = static_cast<std::uint8_t>(v);
        out.push_back(big_endian ? high : low);
        out.push_back(big_endian ? low : high);
    };
    const auto u32 = [&](Bytes& out, unsigned v) {
        // Big-endian puts the high half first and little-endian the low half; u32(8) little-endian
        // gives 08 00 00 00.
        u16(out, big_endian ? v >> 16 : v & 0xFFFF);
        u16(out, big_endian ? v & 0xFFFF : v >> 16);
    };
    const std::uint8_t order = big_endian ? 'M' : 'I';  // the byte order: "MM" or "II"
    Bytes out = {'E', 'x', 'i', 'f', 0, 0, order, order};
    u16(out, 42);
    // Offsets count from the start of the TIFF header, after the six "Exif" bytes, so 8 lands
    // right after that header.
    u32(out, 8);  // IFD0 right after the header
    u16(out, 2);  // two entries: a resolution unit (noise), then the orientation
    u16(out, 0x0128);
    u16(out, 3);
    u32(out, 1);
    u16(out, 2);
    // Pads the four-byte value field after the two-byte value.
    u16(out, 0);
    u16(out, 0x0112);
    u16(out, 3);
    u32(out, 1);
    // For example, orientation 6 little-endian gives the entry 12 01 03 00 01 00 00 00 06 00 00
    // 00.
    u16(out, static_cast<unsigned>(orientation));
    u16(out, 0);
    u32(out, 0);  // no next IFD
    return out;
}

}  // namespace picture_encoders
