// export_icon: writes the program's icon (the icon resource's 32 x 32 and 16 x 16 pixel art) as
// PNG files at the sizes desktops ask for, each pixel enlarged to a whole square so that the
// icon stays crisp: FOLDER/SIZExSIZE/apps/vistarelle.png, as in an icon theme.
//
//     export_icon FOLDER
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "res/pixel_art.h"
#include "res/pixel_art_files.h"
#include "tools/common/cli.h"

namespace fs = std::filesystem;

namespace {

// Lets unique_ptr close the file on every return from write_png, including the libpng error path.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Rows of R, G, B, A bytes: the art enlarged `scale` times.
std::vector<std::uint8_t> enlarged_rgba(const resforms::PixelArt& art, int scale) {
    // The output is square, width_px times scale on each side. Each output pixel maps back to
    // source pixel (y/scale, x/scale): with scale 4, output (9, 2) reads source column 2 of row 0.
    const int size = art.width_px * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto source = static_cast<std::size_t>((y / scale) * art.width_px + x / scale);
            const resforms::Rgb rgb = art.palette[art.indices[source]];
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            // The palette value is split from its high byte down into R, G and B; each narrowing
            // cast keeps the low 8 bits.
            out[0] = static_cast<std::uint8_t>(rgb >> 16);
            out[1] = static_cast<std::uint8_t>(rgb >> 8);
            out[2] = static_cast<std::uint8_t>(rgb);
            // Transparent art pixels get alpha 0; all others are fully opaque.
            out[3] = art.transparent[source] ? 0 : 255;
        }
    }
    return pixels;
}

bool write_png(const fs::path& path, const std::vector<std::uint8_t>& rgba, int size) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // This branch also covers a failed png_create_write_struct, since info is then null. A libpng
    // error later longjmps back here, and both structs are destroyed.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    // 8 bits per channel, RGBA and no interlace match the 4 bytes per pixel that enlarged_rgba
    // writes.
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
        // Rows lie size * 4 bytes apart in the buffer.
        png_write_row(png, &rgba[static_cast<std::size_t>(y) * size * 4]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const vistarelle::cli::ProgramText about{
        "export_icon", "usage: export_icon FOLDER\n",
        "Writes the program's icon as FOLDER/SIZExSIZE/apps/vistarelle.png at every size "
        "desktops\n"
        "ask for.\n"};
    if (vistarelle::cli::help_asked(argc, argv, about)) {
        return 0;
    }
    // only_operand has already printed the usage error when it returns nothing.
    const auto root = vistarelle::cli::only_operand(argc, argv, about, "FOLDER");
    if (!root) {
        return vistarelle::cli::kExitUsage;
    }
    const auto large = resforms::parse_pixel_art(resforms::kPixelArtIcon128_32);
    const auto small = resforms::parse_pixel_art(resforms::kPixelArtIcon128_16);
    if (!large.art || !small.art) {
        std::cerr << "export_icon: the icon's pixel art does not read: " << large.error
                  << small.error << '\n';
        return 1;
    }
    // Each size from the art that divides it, so that every pixel is a whole square.
    struct Export {
        const resforms::PixelArt* art;
        int scale;
    };
    // For art 16 and 32 pixels wide, these give the sizes 16, 32, 48, 64, 128 and 256, each an
    // integer multiple of its source.
    const std::vector<Export> exports = {{&*small.art, 1}, {&*large.art, 1}, {&*small.art, 3},
                                         {&*large.art, 2}, {&*large.art, 4}, {&*large.art, 8}};
    for (const Export& e : exports) {
        const int size = e.art->width_px * e.scale;
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        // For example FOLDER/48x48/apps.
        const fs::path folder = fs::path(*root) / name / "apps";
        std::error_code error;
        // An error here is not reported by itself; a folder that could not be made shows up as the
        // failed write below.
        fs::create_directories(folder, error);
        if (!write_png(folder / "vistarelle.png", enlarged_rgba(*e.art, e.scale), size)) {
            std::cerr << "export_icon: cannot write " << (folder / "vistarelle.png").string()
                      << '\n';
            return 1;
        }
    }
    return 0;
}
