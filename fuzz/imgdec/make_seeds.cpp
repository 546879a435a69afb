// Writes small pictures of every format as starting points for the image decoder's fuzz
// targets: <folder>/fuzz_decode_<format>/<name>. Each seed starts with the targets' control byte
// (depth, piece size, cap; see fuzz_decode.h): once plain, once at 24 bpp with one-byte pieces
// and a small cap. Run by the main build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/imgdec/fixtures/colour_tagging.h"
#include "tests/imgdec/fixtures/hostile_files.h"
#include "tests/imgdec/fixtures/test_pictures.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace {

using namespace imgdec_fixtures;
using namespace picture_encoders;

void write(const std::filesystem::path& folder, const std::string& target, const std::string& name,
           const Bytes& bytes) {
    const std::filesystem::path dir = folder / ("fuzz_decode_" + target);
    std::filesystem::create_directories(dir);
    for (const std::uint8_t control : {std::uint8_t{0x02}, std::uint8_t{0x15}}) {
        std::ofstream out(dir / (std::to_string(control) + "_" + name), std::ios::binary);
        out.put(static_cast<char>(control));
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
}

// JPEGs of a few rows of MCUs, in each sampling, with tables made for the picture, and with
// restart markers.
void write_jpeg_layout_seeds(const std::filesystem::path& folder) {
    const Picture photo = photo_like(72, 100, 5);
    const struct {
        const char* name;
        JpegOptions options;
    } seeds[] = {
        {"422.jpg", {.quality = 85, .subsample_across = true}},
        {"444_optimized.jpg", {.quality = 60, .optimize_coding = true}},
        {"420_restart_every_row.jpg", {.quality = 85, .subsample = true, .restart_rows = 1}},
        {"444_restart_every_mcu.jpg", {.quality = 85, .restart_mcus = 1}},
    };
    for (const auto& seed : seeds) {
        write(folder, "jpeg", seed.name, encode_jpeg(photo, seed.options));
    }
}

// A BMP file: 40-byte header, 8 bits a pixel, RLE8 or plain rows.
Bytes small_bmp(bool rle) {
    const Bytes pixels =
        rle ? Bytes{3, 1, 0, 0, 0, 2, 1, 0, 0, 3, 2, 0, 1, 2, 0, 1} : Bytes{0, 1, 2, 0, 2, 1, 0, 0};
    const std::uint32_t offset = 14 + 40 + 3 * 4;
    const std::uint32_t size = offset + static_cast<std::uint32_t>(pixels.size());
    Bytes out = {'B',
                 'M',
                 static_cast<std::uint8_t>(size),
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 static_cast<std::uint8_t>(offset),
                 0,
                 0,
                 0,
                 40,
                 0,
                 0,
                 0,
                 3,
                 0,
                 0,
                 0,
                 2,
                 0,
                 0,
                 0,
                 1,
                 0,
                 8,
                 0,
                 static_cast<std::uint8_t>(rle ? 1 : 0),
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 3,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 255,
                 0,
                 0,
                 255,
                 0,
                 0,
                 255,
                 0,
                 0,
                 0};
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Pictures that say what their colours mean, so that the targets reach the profile readers
// and the conversion: an ICC profile in every format that carries one, PNG's gamma chunks,
// HEIF's nclx numbers.
void write_colour_seeds(const std::filesystem::path& folder) {
    const Picture photo = photo_like(24, 16, 9);
    const Bytes camera = camera_profile();
    write(folder, "jpeg", "profile.jpg", jpeg_with_profile(encode_jpeg(photo), camera));
    write(folder, "jpeg", "grey_profile.jpg",
          jpeg_with_profile(encode_jpeg(photo, {.grayscale = true}), grey_profile(1.8)));
    write(folder, "png", "profile.png", png_with_profile(encode_png(photo), phone_profile()));
    write(folder, "png", "gamma_chromaticities.png",
          png_with_chunk(png_with_chunk(encode_png(photo), "gAMA", png_gama(1.0)), "cHRM",
                         png_chrm(kWideCameraPrimaries)));
    write(folder, "webp", "profile.webp",
          webp_with_profile(encode_webp(photo, {.quality = 90}), camera));
    write(folder, "tiff", "profile.tif",
          encode_tiff(photo, {.compression = 5, .icc_profile = camera}));
    write(folder, "heif", "profile.heic", encode_heif(photo, false, {.icc_profile = camera}));
    write(folder, "heif", "nclx_wide.avif",
          encode_heif(photo, true, {.primaries = 12, .transfer = 13}));
    write(folder, "jxl", "profile.jxl", encode_jxl_with_profile(photo, camera));
    write(folder, "bmp", "profile.bmp", bmp_with_profile(photo, camera));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // The folders are written afresh: a seed renamed or dropped here leaves none behind.
    for (const char* target : {"bmp", "gif", "heif", "jpeg", "jxl", "png", "tiff", "webp"}) {
        std::filesystem::remove_all(folder / (std::string("fuzz_decode_") + target));
    }
    std::filesystem::remove_all(folder / "fuzz_jpeg_row_splice");
    const Picture blocks = block_picture(3, 2, 8);
    const Picture photo = photo_like(40, 30, 3);
    write_jpeg_layout_seeds(folder);
    write_colour_seeds(folder);
    write(folder, "jpeg", "baseline.jpg", encode_jpeg(photo, {.quality = 80, .subsample = true}));
    write(folder, "jpeg", "progressive.jpg",
          encode_jpeg(photo, {.quality = 70, .progressive = true}));
    write(folder, "jpeg", "grey_exif.jpg",
          encode_jpeg(blocks, {.grayscale = true, .exif_orientation = 6}));
    std::vector<std::array<std::uint8_t, 4>> cmyk(16 * 8, {10, 200, 30, 250});
    write(folder, "jpeg", "cmyk.jpg", encode_jpeg_cmyk(16, 8, cmyk));
    write(folder, "png", "rgba.png", encode_png(blocks));
    write(folder, "png", "interlaced.png", encode_png(photo, true));
    write(folder, "png", "palette.png",
          encode_png_raw(4, 2, {3, 2, false}, Bytes{0b0001'1011, 0b1110'0100},
                         {{1, 2, 3}, {200, 0, 0}, {0, 90, 0}, {5, 5, 250}}, {255, 0, 128}));
    write(folder, "png", "grey16.png",
          encode_png_raw(2, 1, {0, 16, false}, Bytes{0xFF, 0x01, 0x00, 0x80}));
    const std::vector<Rgba> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    write(folder, "gif", "plain.gif", encode_gif(4, 2, palette, {0, 1, 2, 3, 3, 2, 1, 0}));
    write(folder, "gif", "interlaced.gif",
          encode_gif(2, 9, palette, std::vector<std::uint8_t>(18, 2),
                     {.screen_width = 5,
                      .screen_height = 12,
                      .left = 1,
                      .top = 2,
                      .transparent_index = 3,
                      .interlaced = true,
                      .second_frame = true}));
    write(folder, "bmp", "plain.bmp", small_bmp(false));
    write(folder, "bmp", "rle8.bmp", small_bmp(true));
    write(folder, "webp", "lossless.webp", encode_webp(blocks, {.lossless = true}));
    write(folder, "webp", "lossy.webp", encode_webp(photo, {.quality = 90}));
    write(folder, "tiff", "rgb.tif",
          encode_tiff(photo, {.compression = 5, .rows_per_strip = 3, .orientation = 6}));
    write(folder, "tiff", "rgba.tif",
          encode_tiff(blocks, {.samples = 4, .compression = 5, .rows_per_strip = 3}));
    write(folder, "heif", "still.heic", encode_heif(blocks, false));
    write(folder, "heif", "still.avif", encode_heif(blocks, true));
    write(folder, "jxl", "lossless.jxl", encode_jxl(blocks, 5));
    // Hostile files the decoder once spent seconds and gigabytes on: kept as regression cases.
    // The targets refuse pictures over a megapixel from their headers, so those that claim more
    // cost a header's reading. Bounds that are not about the size (the data a frame of clear
    // codes may read, how much a text chunk may inflate) are the hostile-file tests' part: their
    // seeds here stay well within them, since every run of a seed at its bound costs a tenth of a
    // second and its mutants as much, which kept the targets from exploring.
    write(folder, "png", "claims_16384_interlaced.png", png_claiming(16384, true));
    write(folder, "png", "claims_16384.png", png_claiming(16384, false));
    write(folder, "jpeg", "claims_16384_progressive.jpg", jpeg_claiming(16384, true));
    write(folder, "jpeg", "claims_16384_baseline.jpg", jpeg_claiming(16384, false));
    write(folder, "webp", "claims_16383_lossless.webp", webp_lossless_claiming(16383));
    write(folder, "jpeg", "claims_9000_arithmetic_scan_per_component.jpg",
          jpeg_claiming(9000, {.arithmetic = true, .scan_per_component = true}));
    write(folder, "png", "interlaced_black_11600.png", png_interlaced_black(11600));
    write(folder, "png", "ztxt_inflating_1mb.png",
          png_inflating_chunk("zTXt", std::size_t{1} << 20));
    write(folder, "gif", "clear_codes_only.gif", gif_of_clear_codes(4'000));
    write(folder, "bmp", "claims_19712x10242_rle8.bmp", bmp_rle_claiming(19712, 10242));
    write(folder, "jxl", "zero_duration_frames.jxl", encode_jxl_still_frames(256, 256, 60));
    write(folder, "heif", "grid_claiming_16384.avif", avif_grid(1, 1, 16384, 16384));
    write(folder, "heif", "grid_of_65x65_small_cells.avif", avif_grid(65, 65, 1040, 1040));
    write(folder, "jxl", "upsampled_16384.jxl", jxl_upsampled_16384());
    return 0;
}
