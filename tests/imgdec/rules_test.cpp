// The pure decisions of the image decompression library: recognising a format from its first
// bytes, reading the EXIF orientation, and choosing the output size.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/imgdec/image_format.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/exif.h"
#include "tests/imgdec/fixtures/test_pictures.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace {

using plat::imgdec::ImageFormat;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes ftyp(const std::string& major, const std::string& compatible) {
    const std::string body = "ftyp" + major + std::string(4, '\0') + compatible;
    Bytes out = bytes_of({0, 0, 0, static_cast<int>(body.size() + 4)});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Each head must give exactly its expected format. Near-misses sit beside the true signatures: a
// short prefix, one wrong byte, another GIF version, another RIFF kind, an MP4 brand. These show
// that detection checks the whole signature and not just its first letters.
TEST(DetectFormat, RecognisesEachSignatureAndNothingElse) {
    struct Case {
        const char* name;
        Bytes head;
        ImageFormat expected;
    };
    // Offsets 10 and 14 hold little-endian 32-bit fields. Byte 14 starts the header-size field,
    // which the next case changes from 40 to 41.
    const Bytes bmp_head = bytes_of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0});
    Bytes bmp_bad_header = bmp_head;
    // Only the header-size field changes, so the rejection shows that "BM" alone is not enough to
    // name a file a bitmap.
    bmp_bad_header[14] = 41;
    const std::vector<Case> cases = {
        {"jpeg", bytes_of({0xFF, 0xD8, 0xFF, 0xE0}), ImageFormat::jpeg},
        {"jpeg needs three bytes", bytes_of({0xFF, 0xD8}), ImageFormat::unknown},
        {"png", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), ImageFormat::png},
        {"png with a damaged signature", bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x00}),
         ImageFormat::unknown},
        {"gif87a", text("GIF87a"), ImageFormat::gif},
        {"gif89a", text("GIF89a"), ImageFormat::gif},
        {"gif of another version", text("GIF90a"), ImageFormat::unknown},
        {"bmp", bmp_head, ImageFormat::bmp},
        {"BM with an unknown header size", bmp_bad_header, ImageFormat::unknown},
        {"BM text", text("BM is a text file, not a picture"), ImageFormat::unknown},
        {"webp", text(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), ImageFormat::webp},
        {"riff of another kind", text(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)),
         ImageFormat::unknown},
        {"tiff little-endian", bytes_of({'I', 'I', 42, 0}), ImageFormat::tiff},
        {"tiff big-endian", bytes_of({'M', 'M', 0, 42}), ImageFormat::tiff},
        {"bigtiff", bytes_of({'I', 'I', 43, 0}), ImageFormat::tiff},
        {"heic", ftyp("heic", "mif1heic"), ImageFormat::heif},
        {"heif by compatible brand", ftyp("mif1", "heic"), ImageFormat::heif},
        {"avif", ftyp("avif", "mif1avif"), ImageFormat::avif},
        {"avif named only among compatible brands", ftyp("mif1", "miafavif"), ImageFormat::avif},
        {"mp4 video", ftyp("isom", "iso2mp41"), ImageFormat::unknown},
        {"jxl codestream", bytes_of({0xFF, 0x0A}), ImageFormat::jpeg_xl},
        {"jxl container", bytes_of({0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}),
         ImageFormat::jpeg_xl},
        {"empty", Bytes{}, ImageFormat::unknown},
        {"text", text("[Slides]\r\n"), ImageFormat::unknown},
    };
    // Every case runs even after a failure, and each failure message carries the case's name.
    for (const Case& c : cases) {
        EXPECT_EQ(plat::imgdec::detect_format(c.head), c.expected) << c.name;
    }
    EXPECT_EQ(plat::imgdec::format_name(ImageFormat::jpeg_xl), "JPEG XL");
    EXPECT_EQ(plat::imgdec::format_name(ImageFormat::unknown), "unknown");
}

// The second argument of exit_block picks big-endian, as the case names show. Offsets are counted
// from the block start: six leading bytes, the 8-byte TIFF header, a 2-byte entry count, then
// 12-byte IFD entries, each starting with a 2-byte tag and a 2-byte type.
TEST(ExifOrientation, ReadsTheEntryInEitherByteOrderAndRejectsWhatDoesNotFit) {
    using picture_encoders::exif_block;
    Bytes wrong_type = exif_block(6, false);
    wrong_type[6 + 8 + 2 + 12 + 2] = 4;  // second entry's type: LONG instead of SHORT
    Bytes cut = exif_block(6, false);
    // Cutting 10 bytes leaves the orientation entry incomplete, so the reader must check its
    // bounds rather than read past the buffer.
    cut.resize(cut.size() - 10);  // the orientation entry runs off the end
    Bytes far_ifd = exif_block(6, true);
    // Byte 4 of the big-endian TIFF header is the most significant byte of the IFD0 offset.
    // Setting it to 0x7F makes the offset at least 0x7F000000.
    far_ifd[6 + 4] = 0x7F;  // IFD0 offset far beyond the block
    Bytes no_exif = exif_block(6, false);
    no_exif[0] = 'X';
    struct Case {
        const char* name;
        Bytes block;
        int expected;
    };
    // Every rejection, including the orientation values 0 and 9 that lie outside 1 to 8, falls
    // back to 1 rather than reporting an error.
    const std::vector<Case> cases = {
        {"little-endian 6", exif_block(6, false), 6},
        {"big-endian 8", exif_block(8, true), 8},
        {"big-endian 3", exif_block(3, true), 3},
        {"value 0 is not an orientation", exif_block(0, false), 1},
        {"value 9 is not an orientation", exif_block(9, true), 1},
        {"wrong entry type", wrong_type, 1},
        {"entry cut off", cut, 1},
        {"IFD offset outside the block", far_ifd, 1},
        {"not an EXIF block", no_exif, 1},
        {"empty", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::imgdec::exif_orientation(c.block), c.expected) << c.name;
    }
}

// The natural size is first shrunk by the scale percent, then by whichever cap binds harder, with
// each side rounded down but kept at least 1. For example, 640x480 at 50 % gives 320x240; a
// 100x100 cap then lets width decide: 240 * 100 / 320 = 75, giving 100x75.
TEST(OutputSize, ShrinksToFitKeepingProportionsAndNeverGrows) {
    using plat::imgdec::SizePx;
    struct Case {
        SizePx natural;
        int scale;
        int max_w;
        int max_h;
        SizePx expected;
    };
    // A scale of 0 or over 100, and caps of 0, leave the size alone. In the {3, 3} case at 1 %, 3
    // * 1 / 100 rounds to 0 and is raised to 1.
    const std::vector<Case> cases = {
        {{640, 480}, 100, 10000, 10000, {640, 480}},
        {{20000, 10000}, 100, 10000, 10000, {10000, 5000}},  // width decides
        {{10000, 20000}, 100, 10000, 10000, {5000, 10000}},  // height decides
        {{30000, 30000}, 100, 10000, 10000, {10000, 10000}},
        {{400, 200}, 100, 100, 100, {100, 50}},
        {{300, 100}, 100, 50, 50, {50, 16}},          // 100 * 50 / 300 rounds down
        {{10001, 1}, 100, 10000, 10000, {10000, 1}},  // never below one pixel
        {{1, 30000}, 100, 10000, 10000, {1, 10000}},
        {{640, 480}, 50, 10000, 10000, {320, 240}},   // scale percent shrinks
        {{640, 480}, 50, 100, 100, {100, 75}},        // then the cap
        {{640, 480}, 200, 10000, 10000, {640, 480}},  // no enlarging
        {{640, 480}, 0, 10000, 10000, {640, 480}},
        {{640, 480}, 100, 0, 0, {640, 480}},  // no cap
        {{3, 3}, 1, 10000, 10000, {1, 1}},
    };
    for (const Case& c : cases) {
        const SizePx got = plat::imgdec::fit_output_size(c.natural, c.scale, c.max_w, c.max_h);
        EXPECT_EQ(got, c.expected)
            << c.natural.width_px << "x" << c.natural.height_px << " scale " << c.scale << " cap "
            << c.max_w << "x" << c.max_h << " gave " << got.width_px << "x" << got.height_px;
    }
}

// Both sides must be positive and at most 30000, and the area at most 2^28 = 268,435,456. For
// example, 30000 * 8947 = 268,410,000 passes, while 30000 * 8948 = 268,440,000 fails. With sides
// of 2^40, the product would exceed 64 bits, yet the call must still refuse.
TEST(OutputSize, SaneBoundOnDeclaredSizes) {
    EXPECT_TRUE(plat::imgdec::size_is_acceptable(30000, 8947));
    EXPECT_FALSE(plat::imgdec::size_is_acceptable(30000, 8948));  // over 2^28 pixels
    EXPECT_FALSE(plat::imgdec::size_is_acceptable(30001, 1));
    EXPECT_FALSE(plat::imgdec::size_is_acceptable(0, 10));
    EXPECT_FALSE(plat::imgdec::size_is_acceptable(10, -1));
    EXPECT_FALSE(plat::imgdec::size_is_acceptable(std::int64_t{1} << 40, std::int64_t{1} << 40));
}

// SourcePixelCap lowers the area bound for its own thread for as long as it lives. A nested,
// looser cap does not raise it, another thread still sees the default, and once the cap is
// destroyed 4000x3000 is accepted again.
TEST(OutputSize, PixelCapHoldsOnItsThreadWhileItLives) {
    using plat::imgdec::size_is_acceptable;
    {
        const plat::imgdec::SourcePixelCap cap(1000 * 1000);
        EXPECT_TRUE(size_is_acceptable(1000, 1000));
        EXPECT_FALSE(size_is_acceptable(1001, 1000));
        {
            const plat::imgdec::SourcePixelCap looser(4000 * 3000);  // the lower cap holds
            EXPECT_FALSE(size_is_acceptable(1001, 1000));
        }
        bool other_thread = false;
        // The join comes before other_thread is read, so the lambda's write through the captured
        // reference is complete when it is checked.
        std::thread([&] { other_thread = size_is_acceptable(4000, 3000); }).join();
        EXPECT_TRUE(other_thread);
    }
    EXPECT_TRUE(size_is_acceptable(4000, 3000));
}

}  // namespace
