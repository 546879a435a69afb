// Files that claim far more than they hold, or ask for work without end: each fails like a
// damaged picture, takes no more memory than the bitmap it would fill plus a little, counted
// through the C allocator every codec uses, and leaves the decoder fit for the next picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/heif_tiles.h"
#include "tests/imgdec/counting_allocator.h"
#include "tests/imgdec/decode_harness.h"
#include "tests/imgdec/fixtures/hostile_files.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;
using namespace picture_encoders;

// Working memory a hostile decode may take besides its bitmap.
constexpr std::size_t kSlackBytes = std::size_t{64} << 20;

std::size_t bitmap_bytes_for(int side) {
    const plat::imgdec::SizePx shown =
        plat::imgdec::fit_output_size({side, side}, 100, 10000, 10000);
    return static_cast<std::size_t>(shown.width_px) * static_cast<std::size_t>(shown.height_px) * 4;
}

TEST(HostileInput, TinyFilesClaimingHugePicturesFailWithinTheirBitmapsMemory) {
    struct Case {
        const char* name;
        Bytes file;
        int claimed_side;
    };
    const std::vector<Case> cases = {
        {"png interlaced", png_claiming(16384, true), 16384},
        {"png", png_claiming(16384, false), 16384},
        {"jpeg progressive", jpeg_claiming(16384, true), 16384},
        // Its scan ends at the end marker long before the picture does: cut short, not grey.
        {"jpeg baseline", jpeg_claiming(16384, false), 16384},
        {"webp lossless", webp_lossless_claiming(16383), 16383},
        // The codec composes the grid's picture whole, twice over: 1.5 GB.
        {"avif grid", avif_grid(1, 1, 16384, 16384), 16384},
        // The codec would keep the whole picture for the rows it hands over: 3.5 GB.
        {"jxl coded small, blown up", jxl_upsampled_16384(), 16384},
        // Whole-picture coefficients, as a progressive picture's: arithmetic coding codes
        // blocks in less than a bit, but not a huge picture's in a few bytes.
        {"jpeg arithmetic, a scan per component",
         jpeg_claiming(9000, {.arithmetic = true, .scan_per_component = true}), 9000},
        {"jpeg arithmetic progressive",
         jpeg_claiming(9000, {.progressive = true, .arithmetic = true}), 9000},
    };
    for (const Case& c : cases) {
        const AllocationWatch watch;
        const Outcome outcome = decode(c.file);
        EXPECT_LT(outcome.result, 0) << c.name;
        EXPECT_FALSE(outcome.bitmap_written) << c.name;
        EXPECT_LE(watch.peak_above_start(), bitmap_bytes_for(c.claimed_side) + kSlackBytes)
            << c.name << " took " << (watch.peak_above_start() >> 20) << " MiB";
        // Only the bitmap's memory stays, kept for the next picture's bitmap.
        EXPECT_LE(watch.in_use_above_start(),
                  static_cast<long long>(bitmap_bytes_for(c.claimed_side) + (1 << 20)))
            << c.name << " left memory behind";
    }
    // The decoder is fit for the next picture.
    EXPECT_EQ(decode(encode_jpeg(block_picture(2, 2, 8))).result, IMGDEC_S_OK);
}

// Arithmetic coding and a scan per component, whole: the pixels of the same picture coded as
// one Huffman-coded scan.
TEST(HostileInput, PicturesOfManyScansOrArithmeticCodingDecodeAsUsual) {
    const Picture photo = photo_like(96, 80, 5);
    const Outcome huffman = decode(encode_jpeg(photo, {.quality = 90, .subsample = true}));
    ASSERT_EQ(huffman.result, IMGDEC_S_OK);
    const std::vector<JpegOptions> codings = {
        {.quality = 90, .subsample = true, .arithmetic = true},
        {.quality = 90, .subsample = true, .arithmetic = true, .restart_rows = 1},
        {.quality = 90, .progressive = true, .subsample = true, .arithmetic = true},
        {.quality = 90, .subsample = true, .scan_per_component = true},
        {.quality = 90, .subsample = true, .arithmetic = true, .scan_per_component = true},
    };
    for (std::size_t i = 0; i < codings.size(); ++i) {
        const Outcome outcome = decode(encode_jpeg(photo, codings[i]));
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << "coding " << i;
        EXPECT_EQ(outcome.pixels, huffman.pixels) << "coding " << i;
    }
}

// Compressed text and profile chunks are inflated by the codec: within a bound, each and
// together, whatever they inflate to. A small one leaves the picture as it is.
TEST(HostileInput, CompressedChunksInflateWithinABound) {
    const Outcome plain = decode(encode_png(block_picture(2, 2, 8)));
    ASSERT_EQ(plain.result, IMGDEC_S_OK);
    for (const char* type : {"iCCP", "zTXt", "iTXt"}) {
        const Outcome small = decode(png_inflating_chunk(type, std::size_t{1} << 20));
        ASSERT_EQ(small.result, IMGDEC_S_OK) << type;
        EXPECT_EQ(small.pixels, plain.pixels) << type;
        const Bytes bomb = png_inflating_chunk(type, std::size_t{160} << 20);
        ASSERT_LT(bomb.size(), std::size_t{1} << 20);
        const AllocationWatch watch;
        EXPECT_LT(decode(bomb).result, 0) << type;
        // The codec's buffer doubles up to its limit: one limit's worth and the one before.
        EXPECT_LE(watch.peak_above_start(), (std::size_t{96} << 20) + kSlackBytes)
            << type << " took " << (watch.peak_above_start() >> 20) << " MiB";
    }
}

// An interlaced picture's passes are kept whole besides the bitmap (four bytes a pixel): a small
// valid file of a huge black one is refused from its header when they would take more than
// the codec's share, and a smaller one is still shown.
TEST(HostileInput, InterlacedPngPassesStayWithinTheCodecsShare) {
    const Bytes huge = png_interlaced_black(11600);
    ASSERT_LT(huge.size(), std::size_t{1} << 20);
    const AllocationWatch watch;
    EXPECT_EQ(decode(huge).result, IMGDEC_E_TOO_LARGE);
    EXPECT_LE(watch.peak_above_start(), kSlackBytes);
    const Outcome shown = decode(png_interlaced_black(300));
    ASSERT_EQ(shown.result, IMGDEC_S_OK);
    EXPECT_EQ(shown.at(299, 299), (Rgba{0, 0, 0, 255}));
}

// A grid's cells are each decoded with a decoder started afresh: many small ones are refused
// from the file's boxes before the codec starts; a grid of a few is shown.
TEST(HostileInput, GridsOfManySmallCellsAreRefusedFromTheirBoxes) {
    const Bytes many = avif_grid(65, 65, 1040, 1040);
    EXPECT_EQ(plat::imgdec::heif_primary_cells(many), 65u * 65u);
    EXPECT_EQ(plat::imgdec::heif_primary_cells(encode_heif(block_picture(2, 2, 8), true)), 0u);
    EXPECT_LT(decode(many).result, 0);
    const Outcome few = decode(avif_grid(2, 2, 32, 32));
    ASSERT_EQ(few.result, IMGDEC_S_OK);
    EXPECT_EQ(few.width, 32);
    EXPECT_TRUE(colour_near(few.at(31, 31), Rgba{128, 128, 128}, 8));
}

// A valid picture, nearly all of it the black a run-length file leaves unset: it is shown,
// within the memory of its bitmap; the rows no run reached cost no conversion.
TEST(HostileInput, SmallRunLengthFileOfAHugePictureTakesOnlyItsBitmap) {
    const Bytes file = bmp_rle_claiming(19712, 10242);
    ASSERT_LT(file.size(), 100u);
    const AllocationWatch watch;
    const Outcome outcome = decode(file);
    ASSERT_EQ(outcome.result, IMGDEC_S_OK);
    const plat::imgdec::SizePx shown =
        plat::imgdec::fit_output_size({19712, 10242}, 100, 10000, 10000);
    ASSERT_EQ(outcome.width, shown.width_px);
    ASSERT_EQ(outcome.height, shown.height_px);
    const std::size_t bitmap_bytes =
        static_cast<std::size_t>(shown.width_px) * static_cast<std::size_t>(shown.height_px) * 4;
    EXPECT_LE(watch.peak_above_start(),
              bitmap_bytes + 2 * outcome.pixels.size() * sizeof(Rgba) + kSlackBytes);
    // The bottom row's runs, shrunk with the black row above them; black elsewhere.
    EXPECT_GT(outcome.at(50, outcome.height - 1).r, 0);
    EXPECT_GT(outcome.at(130, outcome.height - 1).g, 0);
    EXPECT_EQ(outcome.at(50, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(outcome.at(5000, outcome.height - 1), (Rgba{0, 0, 0, 255}));
}

TEST(HostileInput, ManyZeroDurationFramesStopAtTheWorkTheirPictureJustifies) {
    const Outcome endless = decode(encode_jxl_still_frames(256, 256, 60));
    EXPECT_LT(endless.result, 0);
    EXPECT_FALSE(endless.bitmap_written);
    // A few large layers, each a whole frame's work however few its bytes: refused from their
    // headers, before any of them is decoded.
    const AllocationWatch watch;
    EXPECT_LT(decode(jxl_upsampled_layers_4096()).result, 0);
    EXPECT_LE(watch.peak_above_start(), kSlackBytes);
    // A picture of a few layers is still shown.
    const Outcome layered = decode(encode_jxl_still_frames(256, 256, 3));
    ASSERT_EQ(layered.result, IMGDEC_S_OK);
    EXPECT_EQ(layered.width, 256);
}

// A frame of clear codes makes no pixels, and each costs the codec a reset of its table: its
// data is read only as far as the rows taken from it can justify, not to the end of the file.
TEST(HostileInput, EndlessClearCodesAreReadOnlyAsFarAsTheRowsJustify) {
    const Bytes gif = gif_of_clear_codes(2'000'000);
    ASSERT_GT(gif.size(), std::size_t{700} << 10);
    const Outcome outcome = decode(gif);
    EXPECT_LT(outcome.result, 0);
    // Pieces of 4 KB: about 64 KB and the rows' allowance, against 180 for the whole file.
    EXPECT_LT(outcome.data_calls, 30);
}

// The codecs that can be told where their messages go keep damaged data off the standard
// error stream: the JPEG codec's warnings and libtiff's errors and warnings.
TEST(HostileInput, TheCodecsMessagesStayOffStandardError) {
#ifdef VISTARELLE_SANITIZED
    GTEST_SKIP() << "a sanitized build leaves standard error to the sanitizer's reports";
#endif
    Bytes jpeg = encode_jpeg(block_picture(64, 64, 8), {.quality = 90});
    // A run of zero bits in the middle of the entropy-coded data: Huffman codes the tables do
    // not have, which the codec warns about and fills.
    std::fill(jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2),
              jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2 + 40), std::uint8_t{0});
    Bytes tiff = encode_tiff(block_picture(8, 8, 8), {.compression = 5, .rows_per_strip = 3});
    tiff.resize(tiff.size() / 2);
    ::testing::internal::CaptureStderr();
    const Outcome damaged_jpeg = decode(jpeg);
    const Outcome damaged_tiff = decode(tiff);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(damaged_jpeg.result, IMGDEC_E_UNKNOWN_FORMAT);
    EXPECT_LT(damaged_tiff.result, 0);
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace imgdec_test
