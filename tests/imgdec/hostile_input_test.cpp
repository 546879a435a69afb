// Files that claim far more than they hold, or ask for work without end: each fails like a
// damaged picture, takes no more memory than the bitmap it would fill plus a little, counted
// through the C allocator every codec uses, and leaves the decoder fit for the next picture.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/imgdec/image_limits.h"
#include "tests/imgdec/counting_allocator.h"
#include "tests/imgdec/decode_harness.h"

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;

// Working memory a hostile decode may take besides its bitmap.
constexpr std::size_t kSlackBytes = std::size_t{64} << 20;

std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

void put_be32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

void put_le32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A PNG whose IHDR claims `side` x `side`, its checksum redone.
Bytes png_claiming(int side, bool interlaced) {
    Bytes png = encode_png(block_picture(2, 2, 4), interlaced);
    put_be32(png, 16, static_cast<std::uint32_t>(side));
    put_be32(png, 20, static_cast<std::uint32_t>(side));
    put_be32(png, 29, crc32_of(png.data() + 12, 17));
    return png;
}

// A JPEG whose frame header (SOF0 or SOF2) claims `side` x `side`.
Bytes jpeg_claiming(int side, bool progressive) {
    Bytes jpeg = encode_jpeg(block_picture(2, 2, 8), {.progressive = progressive});
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = jpeg[i + 7] = static_cast<std::uint8_t>(side >> 8);
            jpeg[i + 6] = jpeg[i + 8] = static_cast<std::uint8_t>(side);
            break;
        }
    }
    return jpeg;
}

// A lossless WebP header claiming `side` x `side`, followed by a few bytes of nothing.
Bytes webp_lossless_claiming(int side) {
    Bytes webp = {'R', 'I', 'F', 'F', 0,   0, 0, 0, 'W', 'E', 'B',
                  'P', 'V', 'P', '8', 'L', 0, 0, 0, 0,   0x2F};
    const std::uint32_t bits = static_cast<std::uint32_t>(side - 1) |
                               (static_cast<std::uint32_t>(side - 1) << 14) | (1u << 28);
    webp.resize(webp.size() + 4 + 9, 0);
    put_le32(webp, 21, bits);
    put_le32(webp, 4, static_cast<std::uint32_t>(webp.size() - 8));
    put_le32(webp, 16, static_cast<std::uint32_t>(webp.size() - 20));
    return webp;
}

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

TEST(HostileInput, ManyZeroDurationFramesStopAtTheWorkTheirPictureJustifies) {
    const Outcome endless = decode(encode_jxl_still_frames(256, 256, 60));
    EXPECT_LT(endless.result, 0);
    EXPECT_FALSE(endless.bitmap_written);
    // A picture of a few layers is still shown.
    const Outcome layered = decode(encode_jxl_still_frames(256, 256, 3));
    ASSERT_EQ(layered.result, IMGDEC_S_OK);
    EXPECT_EQ(layered.width, 256);
}

}  // namespace
}  // namespace imgdec_test
