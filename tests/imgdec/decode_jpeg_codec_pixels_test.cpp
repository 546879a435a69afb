// A JPEG's pixels are the codec's own, row for row, whatever its layout: every sampling, colour
// coding and restart interval goes through the codec's API and lands in the bitmap unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/imgdec/decode_harness.h"
#include "tools/picture_encoders/picture_encoders.h"

#include <jpeglib.h>

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;
using namespace picture_encoders;

// Several rows of MCUs, and rows whose width is no whole number of MCUs.
constexpr int kWidth = 643;
// 643 and 481 are no multiple of 16 or 8: at 4:2:0 a row holds 40 whole MCUs of 16 pixels and 3
// pixels more (643 = 40 × 16 + 3), and the last MCU row holds 1 pixel row (481 = 30 × 16 + 1).
constexpr int kHeight = 481;

// What the codec alone makes of the file, top row first.
std::vector<Rgba> codec_pixels(const Bytes& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    // Warnings about damaged data are dropped here rather than printed, since some callers pass
    // damaged files on purpose.
    errors.emit_message = [](j_common_ptr, int) {};  // damaged files are meant
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, 1);
    // RGBX gives four bytes a pixel, so a row is width × 4 bytes; the fourth byte is skipped and
    // alpha is set to 255, as in the harness's read-back pixels.
    cinfo.out_color_space = JCS_EXT_RGBX;
    // The slow integer IDCT is fixed so that the reference does not depend on the library's
    // default method.
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    std::vector<Rgba> pixels(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cinfo.output_width) * 4);
    // One scanline is read per call, and y counts them, until output_scanline reaches
    // output_height.
    for (std::size_t y = 0; cinfo.output_scanline < cinfo.output_height; ++y) {
        JSAMPROW target = row.data();
        jpeg_read_scanlines(&cinfo, &target, 1);
        for (std::size_t x = 0; x < cinfo.output_width; ++x) {
            pixels[y * cinfo.output_width + x] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255};
        }
    }
    jpeg_finish_decompress(&cinfo);
    // Finishing comes before destroying; destroying frees the codec's memory for this
    // decompressor.
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// Reverses the row order in place, taking the height as size / width; for 481 rows it swaps rows 0
// and 480 through rows 239 and 241, and row 240 stays where it is.
std::vector<Rgba> upside_down(std::vector<Rgba> pixels, int width) {
    for (int top = 0, bottom = static_cast<int>(pixels.size()) / width - 1; top < bottom;
         ++top, --bottom) {
        std::swap_ranges(pixels.begin() + top * width, pixels.begin() + (top + 1) * width,
                         pixels.begin() + bottom * width);
    }
    return pixels;
}

TEST(DecodeJpegCodecPixels, PixelsAreTheCodecsOwnInEveryLayout) {
    const Picture picture = photo_like(kWidth, kHeight, 11);
    struct Case {
        const char* name;
        JpegOptions options;
        int depth;
        bool mirrored;  // stored bottom row first
    };
    // The cases cover three samplings, depths of 32, 24 and 16 bits, RGB coding, tables made for
    // the picture, grey, three restart intervals and EXIF orientation 4, which is the top-bottom
    // mirror.
    const Case cases[] = {
        {"4:2:0, 32-bit", {.quality = 90, .subsample = true}, 32, false},
        {"4:4:4, 24-bit", {.quality = 90}, 24, false},
        {"4:2:2, 16-bit", {.quality = 90, .subsample_across = true}, 16, false},
        {"coded as RGB", {.quality = 90, .rgb_coded = true}, 32, false},
        {"4:2:0, tables made for the picture",
         {.quality = 90, .subsample = true, .optimize_coding = true},
         32,
         false},
        {"grey, 32-bit", {.quality = 90, .grayscale = true}, 32, false},
        {"4:2:0, a restart marker every row",
         {.quality = 90, .subsample = true, .restart_rows = 1},
         32,
         false},
        {"4:4:4, a restart marker every 5 MCUs", {.quality = 90, .restart_mcus = 5}, 24, false},
        {"4:2:0, a restart marker every 70 MCUs",
         {.quality = 90, .subsample = true, .restart_mcus = 70},
         32,
         false},
        {"4:2:0 mirrored top-bottom",
         {.quality = 90, .subsample = true, .exif_orientation = 4},
         32,
         true},
    };
    for (const Case& c : cases) {
        const Bytes file = encode_jpeg(picture, c.options);
        // The reference is the codec's output, flipped when the file is marked mirrored and
        // quantised to the bitmap's depth, so that the comparison below can be exact.
        std::vector<Rgba> expected = codec_pixels(file);
        if (c.mirrored) {
            expected = upside_down(std::move(expected), kWidth);
        }
        for (Rgba& pixel : expected) {
            pixel = quantised(pixel, c.depth);
        }
        const Outcome outcome = decode(file, {.bits_per_pixel = c.depth});
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << c.name;
        ASSERT_EQ(outcome.width, kWidth) << c.name;
        ASSERT_EQ(outcome.height, kHeight) << c.name;
        // The three-iterator mismatch reads expected.size() pixels of the outcome. The reported
        // index is y × width + x.
        const auto differs =
            std::mismatch(expected.begin(), expected.end(), outcome.pixels.begin());
        EXPECT_TRUE(differs.first == expected.end())
            << c.name << ": first difference at pixel " << (differs.first - expected.begin());
    }
}

// Cut anywhere, high or low in the picture or in its end marker, the file fails.
TEST(DecodeJpegCodecPixels, ATruncatedFileFailsWhereverItEnds) {
    const Picture picture = photo_like(kWidth, kHeight, 12);
    // Each file is tried without restart markers and with one every MCU row.
    for (const int restart_rows : {0, 1}) {
        const Bytes file = encode_jpeg(picture, {.quality = 90, .restart_rows = restart_rows});
        for (const double kept : {0.3, 0.8, 0.97}) {
            // The cut length is truncated towards zero; a 100000-byte file kept at 0.3 gives 30000
            // bytes.
            const Bytes cut(file.begin(),
                            file.begin() + static_cast<std::ptrdiff_t>(
                                               static_cast<double>(file.size()) * kept));
            const Outcome outcome = decode(cut);
            // A negative HRESULT is a failure, and the bitmap handle must stay untouched.
            EXPECT_LT(outcome.result, 0) << kept << ", restart rows " << restart_rows;
            EXPECT_FALSE(outcome.bitmap_written) << kept << ", restart rows " << restart_rows;
        }
    }
}

// A restart marker out of sequence, high or low in the picture: the codec resynchronises there
// in its own way, and the pixels are still its own.
TEST(DecodeJpegCodecPixels, ARestartMarkerOutOfSequenceIsMetAsOnOneThread) {
    const Bytes file = encode_jpeg(photo_like(kWidth, kHeight, 14),
                                   {.quality = 90, .subsample = true, .restart_rows = 1});
    for (const int damaged_marker : {3, 25}) {
        Bytes damaged = file;
        int markers = 0;
        // Looks for 0xFF followed by 0xD0–0xD7, a restart marker, and stops at i + 1 < size so the
        // pair can be read. At the chosen marker it adds 4 modulo 8 to the number, so RST2 (0xD2)
        // becomes RST6 (0xD6), out of sequence.
        for (std::size_t i = 0; i + 1 < damaged.size(); ++i) {
            if (damaged[i] == 0xFF && damaged[i + 1] >= 0xD0 && damaged[i + 1] <= 0xD7 &&
                ++markers == damaged_marker) {
                damaged[i + 1] = static_cast<std::uint8_t>(0xD0 + (damaged[i + 1] - 0xD0 + 4) % 8);
                break;
            }
        }
        // The codec's own resynchronised output on the damaged file is the reference; it is
        // compared with a default 32-bit decode.
        const std::vector<Rgba> expected = codec_pixels(damaged);
        const Outcome outcome = decode(damaged);
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << damaged_marker;
        // Vector equality needs the same count and every pixel equal.
        EXPECT_TRUE(outcome.pixels == expected) << damaged_marker;
    }
}

}  // namespace
}  // namespace imgdec_test
