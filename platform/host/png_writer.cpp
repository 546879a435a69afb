/*
 * Writes a 24- or 32-bit pixel view, stored blue byte first, as an 8-bit RGB PNG through libpng.
 * write_png checks the view and opens the file. write_rows sets up libpng and converts each row.
 * Any failure, including a failed flush, removes the file.
 */
#include "platform/host/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace plat::host {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The caller owns and closes the file; every libpng failure comes back as false after both structs
// are destroyed.
bool write_rows(std::FILE* file, const plat::gdi::PixelView& pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A single buffer of width × 3 bytes is reused for every row.
    std::vector<png_byte> row(static_cast<std::size_t>(pixels.width_px) * 3);
    // libpng reports errors by long jump; nothing with a destructor lives between here and the
    // writes below except `row`, which is declared before.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width_px),
                 static_cast<png_uint_32>(pixels.height_px), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // 4 for 32 bpp, whose fourth byte is skipped; 3 for 24 bpp.
    const int bytes_per_pixel = pixels.bits_per_pixel / 8;
    for (int y = 0; y < pixels.height_px; ++y) {
        // Rows advance by the stride, so any padding past the last pixel is ignored.
        const std::uint8_t* src = pixels.data + y * pixels.stride_bytes;
        for (int x = 0; x < pixels.width_px; ++x) {
            const std::uint8_t* p = src + x * bytes_per_pixel;
            // Swaps the byte order: source bytes 0x10, 0x20, 0x30 become 0x30, 0x20, 0x10 in the
            // row.
            row[static_cast<std::size_t>(x) * 3 + 0] = p[2];
            row[static_cast<std::size_t>(x) * 3 + 1] = p[1];
            row[static_cast<std::size_t>(x) * 3 + 2] = p[0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const plat::gdi::PixelView& pixels, const std::string& path) {
    // Other depths are rejected before the file is opened, so no file is created.
    if (pixels.data == nullptr || (pixels.bits_per_pixel != 32 && pixels.bits_per_pixel != 24)) {
        return false;
    }
    bool ok = false;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        if (file == nullptr) {
            return false;
        }
        ok = write_rows(file.get(), pixels);
        // The flush runs even after a failed write, and success needs both.
        ok = (std::fflush(file.get()) == 0) && ok;
    }
    // Removal comes after the block's end has closed the file.
    if (!ok) {
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace plat::host
