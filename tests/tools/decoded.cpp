/*
 * Decodes JPEG, PNG, GIF and WebP bytes held in memory through libjpeg, libspng, giflib and
 * libwebp into RGBA images allocated by the local rgba helper, and compares two images by mean
 * colour error. The three JPEG entry points share read_jpeg, which reads the header once and fills
 * only the outputs whose pointers are non-null. libjpeg's fatal errors become a longjmp back into
 * read_jpeg, which then returns false so that its caller throws. GIF input is pulled through a
 * callback that consumes a span. Each decoder throws std::runtime_error when its library rejects
 * the input.
 */
#include "tests/tools/decoded.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <spng.h>
#include <webp/decode.h>

namespace tools_test {

namespace {

// Every byte starts at 255, so anything a decoder leaves unwritten reads as opaque white; the
// buffer holds height rows of stride_bytes() each.
scenegen::Image rgba(int width_px, int height_px) {
    scenegen::Image image;
    image.width_px = width_px;
    image.height_px = height_px;
    image.channels = 4;
    image.pixels.assign(image.stride_bytes() * static_cast<std::size_t>(height_px), 255);
    return image;
}

// base must stay the first member: libjpeg keeps a pointer to base, and jpeg_fail casts that
// pointer back to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Installed as error_exit in place of libjpeg's default, which would end the process; it jumps
// back to the setjmp in read_jpeg instead.
[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// Reads the header (and, when `pixels` is set, the RGB rows) of a JPEG held in memory.
bool read_jpeg(std::span<const std::uint8_t> file, scenegen::Image* pixels,
               std::vector<std::vector<std::uint8_t>>* app1, bool* progressive) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpeg_fail;
    // setjmp returns nonzero when jpeg_fail jumps back after an error in any later libjpeg call
    // here; the object is then destroyed and false returned.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    // Must come before jpeg_read_header; keeps APP1 markers with up to 0xFFFF bytes of data so
    // that their payloads can be copied once the header is read.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (app1 != nullptr && m->marker == JPEG_APP0 + 1) {
            app1->emplace_back(m->data, m->data + m->data_length);
        }
    }
    if (progressive != nullptr) {
        *progressive = jpeg_has_multiple_scans(&cinfo);
    }
    if (pixels != nullptr) {
        // Asks for four bytes per pixel, the same layout rgba allocates, so each scanline can be
        // written straight into its image row.
        cinfo.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&cinfo);
        *pixels = rgba(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels->row(static_cast<int>(cinfo.output_scanline));
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// giflib's read callback: copies up to `length` bytes from the span UserData points at and
// advances that span, so a 10-byte input asked for 6 at a time gives 6, then 4, then 0.
int read_memory(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<std::span<const std::uint8_t>*>(gif->UserData);
    const auto n = std::min(source->size(), static_cast<std::size_t>(length));
    std::memcpy(out, source->data(), n);
    *source = source->subspan(n);
    return static_cast<int>(n);
}

}  // namespace

scenegen::Image decode_jpeg(std::span<const std::uint8_t> file) {
    scenegen::Image image;
    if (!read_jpeg(file, &image, nullptr, nullptr)) {
        throw std::runtime_error("not a JPEG");
    }
    return image;
}

std::vector<std::vector<std::uint8_t>> jpeg_app1_segments(std::span<const std::uint8_t> file) {
    std::vector<std::vector<std::uint8_t>> segments;
    // Only the header and its saved markers are read; no pixels are decompressed.
    if (!read_jpeg(file, nullptr, &segments, nullptr)) {
        throw std::runtime_error("not a JPEG");
    }
    return segments;
}

bool jpeg_is_progressive(std::span<const std::uint8_t> file) {
    bool progressive = false;
    if (!read_jpeg(file, nullptr, nullptr, &progressive)) {
        throw std::runtime_error("not a JPEG");
    }
    return progressive;
}

scenegen::Image decode_png(std::span<const std::uint8_t> file) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    spng_ihdr header{};
    std::size_t size = 0;
    scenegen::Image image;
    // Each step runs only if the previous one returned 0, and the context is freed before any
    // throw.
    int status = spng_get_ihdr(context, &header);
    if (status == 0) {
        status = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
    }
    if (status == 0) {
        image = rgba(static_cast<int>(header.width), static_cast<int>(header.height));
        status = spng_decode_image(context, image.pixels.data(), size, SPNG_FMT_RGBA8, 0);
    }
    spng_ctx_free(context);
    if (status != 0) {
        throw std::runtime_error(std::string("not a PNG: ") + spng_strerror(status));
    }
    return image;
}

scenegen::Image decode_gif(std::span<const std::uint8_t> file) {
    int error = 0;
    GifFileType* gif = DGifOpen(&file, read_memory, &error);
    if (gif == nullptr) {
        throw std::runtime_error("not a GIF");
    }
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        DGifCloseFile(gif, &error);
        throw std::runtime_error("GIF without an image");
    }
    const SavedImage& frame = gif->SavedImages[0];
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    // Preset so that, when no graphics control extension is found for frame 0, no index counts as
    // transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &control);
    scenegen::Image image = rgba(gif->SWidth, gif->SHeight);
    // One colour index per pixel of the logical screen is looked up in the map; the pixel whose
    // index equals the transparent index gets alpha 0, all others 255.
    for (std::size_t i = 0; i < image.pixels.size() / 4; ++i) {
        const int index = frame.RasterBits[i];
        const GifColorType c = map->Colors[index];
        std::uint8_t* out = image.pixels.data() + i * 4;
        out[0] = c.Red;
        out[1] = c.Green;
        out[2] = c.Blue;
        out[3] = index == control.TransparentColor ? 0 : 255;
    }
    DGifCloseFile(gif, &error);
    return image;
}

scenegen::Image decode_webp(std::span<const std::uint8_t> file) {
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(file.data(), file.size(), &width, &height)) {
        throw std::runtime_error("not a WebP");
    }
    scenegen::Image image = rgba(width, height);
    // The header read by WebPGetInfo sizes the buffer; the decoder writes into it with the image's
    // stride and returns null on failure.
    if (WebPDecodeRGBAInto(file.data(), file.size(), image.pixels.data(), image.pixels.size(),
                           static_cast<int>(image.stride_bytes())) == nullptr) {
        throw std::runtime_error("WebP decode failed");
    }
    return image;
}

double mean_colour_error(const scenegen::Image& a, const scenegen::Image& b) {
    if (a.width_px != b.width_px || a.height_px != b.height_px) {
        throw std::invalid_argument("images differ in size");
    }
    double total = 0.0;
    std::size_t compared = 0;
    const std::size_t count =
        static_cast<std::size_t>(a.width_px) * static_cast<std::size_t>(a.height_px);
    // Only the first three channels are compared, stepping by each image's own channel count, so
    // an RGB image can be measured against an RGBA one. Two opaque pixels that differ by 3 in red
    // alone give a total of 3 over 2 × 3 values, 0.5.
    for (std::size_t i = 0; i < count; ++i) {
        if (a.channels == 4 && a.pixels[i * 4 + 3] != 255) {
            continue;
        }
        ++compared;
        for (int c = 0; c < 3; ++c) {
            total += std::abs(int{a.pixels[i * static_cast<std::size_t>(a.channels) + c]} -
                              int{b.pixels[i * static_cast<std::size_t>(b.channels) + c]});
        }
    }
    // When every pixel of `a` is transparent, 0.0 is returned instead of dividing by zero.
    return compared == 0 ? 0.0 : total / static_cast<double>(compared * 3);
}

}  // namespace tools_test
