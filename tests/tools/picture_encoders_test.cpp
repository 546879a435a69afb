// The picture encoders: files that the codec libraries read back as the pictures that went in,
// options that reach the file, and malformed pixels refused.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/decoded.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "tools/scenegen/scenegen.h"

namespace {

using picture_encoders::Format;
using scenegen::Image;

// Renders the harbour scene with the fixed seed 7, so every test gets the same pixels for a given
// size; with alpha the rows hold four bytes a pixel, as the BMP test below reads them through
// row(y) + x * 4.
Image scene(int width_px, int height_px, bool alpha) {
    scenegen::SceneParams p;
    p.kind = scenegen::SceneKind::harbour;
    p.width_px = width_px;
    p.height_px = height_px;
    p.seed = 7;
    p.alpha = alpha;
    return scenegen::render_scene(p);
}

// Each codec round-trips three sizes, with and without alpha, through its own library decoder;
// lossless cases must match exactly and lossy ones stay under a mean error.
TEST(PictureEncoders, LibrariesReadBackWhatWentIn) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to these plain function pointers, which lets the cases sit
        // in an ordinary array.
        std::vector<std::uint8_t> (*encode)(const Image&);
        Image (*decode)(std::span<const std::uint8_t>);
        double max_error;  // mean absolute colour difference allowed
        bool keeps_alpha;  // alpha survives exactly
    };
    const Case cases[] = {
        {"png", [](const Image& i) { return picture_encoders::encode_png(i); },
         tools_test::decode_png, 0.0, true},
        {"webp lossless",
         [](const Image& i) {
             return picture_encoders::encode_webp(i, {.quality = 80, .lossless = true});
         },
         tools_test::decode_webp, 0.0, true},
        {"webp", [](const Image& i) { return picture_encoders::encode_webp(i); },
         tools_test::decode_webp, 8.0, false},
        {"jpeg", [](const Image& i) { return picture_encoders::encode_jpeg(i, {.quality = 95}); },
         tools_test::decode_jpeg, 5.0, false},
        {"gif", [](const Image& i) { return picture_encoders::encode_gif(i); },
         tools_test::decode_gif, 8.0, false},
    };
    // 1x1 and 17x5 are not whole JPEG blocks, and at 85 pixels 17x5 falls below the 100-pixel
    // threshold, so only 160x120 (19200 pixels) gets the lossy error bound.
    const std::pair<int, int> sizes[] = {{1, 1}, {17, 5}, {160, 120}};
    for (const Case& c : cases) {
        for (const auto& [w, h] : sizes) {
            for (const bool alpha : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" +
                             std::to_string(h) + (alpha ? " rgba" : " rgb"));
                const Image original = scene(w, h, alpha);
                // decode then encode are chained, so a size mismatch shows up before any pixel
                // comparison runs.
                const Image decoded = c.decode(c.encode(original));
                ASSERT_EQ(decoded.width_px, w);
                ASSERT_EQ(decoded.height_px, h);
                if (w * h >= 100) {  // tiny images are dominated by block and palette effects
                    EXPECT_LE(tools_test::mean_colour_error(original, decoded), c.max_error);
                } else if (c.max_error == 0.0) {
                    // Below 100 pixels the lossy codecs get no colour check at all, while lossless
                    // ones must still come back with zero error.
                    EXPECT_EQ(tools_test::mean_colour_error(original, decoded), 0.0);
                }
                // Alpha byte i sits at i * 4 + 3 in both images, which holds because the original
                // was rendered with alpha and the decoder returns four bytes a pixel.
                if (alpha && c.keeps_alpha) {
                    for (std::size_t i = 0; i < decoded.pixels.size() / 4; ++i) {
                        ASSERT_EQ(decoded.pixels[i * 4 + 3], original.pixels[i * 4 + 3]) << i;
                    }
                }
            }
        }
    }
}

// GIF has only a single transparent index, so alpha is binary: source alpha below 128 must decode
// as 0 and anything from 128 up must decode as nonzero.
TEST(PictureEncoders, GifMarksTransparentPixelsAndOnlyThose) {
    const Image original = scene(60, 40, true);
    const Image decoded = tools_test::decode_gif(picture_encoders::encode_gif(original));
    for (std::size_t i = 0; i < decoded.pixels.size() / 4; ++i) {
        const bool wanted_transparent = original.pixels[i * 4 + 3] < 128;
        ASSERT_EQ(decoded.pixels[i * 4 + 3] == 0, wanted_transparent) << i;
    }
}

TEST(PictureEncoders, GifQuantiserKeepsAFewColoursExact) {
    // Four flat colours fit the palette without loss, so dithering must not add noise.
    Image image;
    image.width_px = 8;
    image.height_px = 8;
    image.pixels.resize(8 * 8 * 3);
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 128, 0}, {10, 20, 250}, {200, 200, 200}};
    // i / 16 picks a colour for each block of 16 pixels, that is two rows of eight; pixel 20 gives
    // 20 / 16 = 1, the green (0, 128, 0).
    for (int i = 0; i < 64; ++i) {
        for (int c = 0; c < 3; ++c) {
            image.pixels[static_cast<std::size_t>(i) * 3 + c] = colours[(i / 16) % 4][c];
        }
    }
    EXPECT_EQ(tools_test::mean_colour_error(
                  image, tools_test::decode_gif(picture_encoders::encode_gif(image))),
              0.0);
}

// By default the encoder writes a baseline JPEG with no APP1 segment; progressive and an
// orientation must each change the file.
TEST(PictureEncoders, JpegOptionsReachTheFile) {
    const Image image = scene(64, 48, false);
    EXPECT_FALSE(tools_test::jpeg_is_progressive(picture_encoders::encode_jpeg(image)));
    EXPECT_TRUE(tools_test::jpeg_is_progressive(
        picture_encoders::encode_jpeg(image, {.progressive = true})));
    EXPECT_TRUE(tools_test::jpeg_app1_segments(picture_encoders::encode_jpeg(image)).empty());

    for (const bool big_endian : {false, true}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::to_string(orientation) + (big_endian ? " big-endian" : ""));
            const auto segments = tools_test::jpeg_app1_segments(picture_encoders::encode_jpeg(
                image, {.exif_orientation = orientation, .exif_big_endian = big_endian}));
            ASSERT_EQ(segments.size(), 1u);
            // The segment starts with the six bytes "Exif\0\0", so the TIFF header, with its
            // byte-order mark "II" or "MM", begins at offset 6.
            const std::vector<std::uint8_t>& exif = segments[0];
            ASSERT_GE(exif.size(), 14u);
            EXPECT_EQ(std::string(exif.begin(), exif.begin() + 6), std::string("Exif\0\0", 6));
            EXPECT_EQ(exif[6], big_endian ? 'M' : 'I');
            // Offsets and numbers in the TIFF structure's byte order, offsets from its header.
            const auto u16 = [&](std::size_t at) {
                // Bytes are promoted to int before shifting, so the two-byte value is assembled
                // without truncation in either byte order.
                return big_endian ? exif.at(at) << 8 | exif.at(at + 1)
                                  : exif.at(at) | exif.at(at + 1) << 8;
            };
            // The first IFD offset is four bytes at TIFF offset 4, absolute offset 10; the check
            // reads only its low half, found at 10 in little-endian and 12 in big-endian, then
            // adds 6 for the Exif prefix; an offset of 8 gives ifd = 14.
            const std::size_t ifd = 6 + static_cast<std::size_t>(u16(big_endian ? 12 : 10));
            int found = 0;
            // The IFD begins with a two-byte entry count, and each entry is 12 bytes: tag, type,
            // four-byte count, four-byte value.
            for (int entry = 0; entry < u16(ifd); ++entry) {
                const std::size_t at = ifd + 2 + static_cast<std::size_t>(entry) * 12;
                if (u16(at) == 0x0112) {
                    EXPECT_EQ(u16(at + 2), 3);  // SHORT
                    // A SHORT is stored in the first two bytes of the value field, so u16(at + 8)
                    // reads it in either byte order.
                    found = u16(at + 8);
                }
            }
            EXPECT_EQ(found, orientation);
        }
    }
}

// 54 header bytes (14 file plus 40 info) then rows padded to four bytes; widths 1 to 5 cover every
// padding amount, and width 5 gives (15 + 3) / 4 * 4 = 16 bytes a row.
TEST(PictureEncoders, BmpIsBottomUpTwentyFourBitWithPaddedRows) {
    for (const int width : {1, 2, 3, 4, 5}) {
        for (const bool top_down : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (top_down ? " top-down" : " bottom-up"));
            const Image image = scene(width, 3, true);  // alpha is dropped
            const std::vector<std::uint8_t> file =
                picture_encoders::encode_bmp(image, {.top_down = top_down});
            auto u32 = [&](std::size_t at) {
                return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 |
                                                  file[at + 2] << 16 | file[at + 3] << 24);
            };
            const std::size_t row_bytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
            ASSERT_EQ(file.size(), 54 + row_bytes * 3);
            EXPECT_EQ(file[0], 'B');
            EXPECT_EQ(file[1], 'M');
            EXPECT_EQ(u32(2), file.size());
            EXPECT_EQ(u32(10), 54u);
            EXPECT_EQ(u32(18), static_cast<std::uint32_t>(width));
            // A negative height marks top-down storage; otherwise the first stored row is the
            // image's bottom row.
            EXPECT_EQ(static_cast<std::int32_t>(u32(22)), top_down ? -3 : 3);
            EXPECT_EQ(file[28], 24);
            for (int y = 0; y < 3; ++y) {
                // Bottom-up files store image row y at row 2 - y, so image row 0 is the last of
                // the three stored rows.
                const std::size_t stored_row = static_cast<std::size_t>(top_down ? y : 2 - y);
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* want = image.row(y) + x * 4;
                    const std::uint8_t* got = file.data() + 54 + stored_row * row_bytes + x * 3;
                    // Pixels are stored blue, green, red, so the stored bytes compare against the
                    // source channels in reverse.
                    EXPECT_EQ(got[0], want[2]);
                    EXPECT_EQ(got[1], want[1]);
                    EXPECT_EQ(got[2], want[0]);
                }
                for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < row_bytes;
                     ++pad) {
                    EXPECT_EQ(file[54 + stored_row * row_bytes + pad], 0);
                }
            }
        }
    }
}

// Every encoder must throw invalid_argument for two channels, a buffer one byte short of the size,
// and a default Image with no pixels.
TEST(PictureEncoders, MalformedImagesAndOptionsAreRefused) {
    Image bad_channels = scene(4, 4, false);
    bad_channels.channels = 2;
    Image short_buffer = scene(4, 4, false);
    short_buffer.pixels.pop_back();
    Image empty;
    for (const Format format :
         {Format::jpeg, Format::png, Format::gif, Format::bmp, Format::webp}) {
        SCOPED_TRACE(std::string(picture_encoders::extension(format)));
        EXPECT_THROW(picture_encoders::encode(bad_channels, format), std::invalid_argument);
        EXPECT_THROW(picture_encoders::encode(short_buffer, format), std::invalid_argument);
        EXPECT_THROW(picture_encoders::encode(empty, format), std::invalid_argument);
    }
    // The formats only the decoder's tests write refuse the same pixels before their codec
    // starts.
    using Encoder = std::function<picture_encoders::Bytes(const Image&)>;
    const std::pair<const char*, Encoder> others[] = {
        {"tiff", [](const Image& i) { return picture_encoders::encode_tiff(i); }},
        {"heif", [](const Image& i) { return picture_encoders::encode_heif(i, false); }},
        {"jxl", [](const Image& i) { return picture_encoders::encode_jxl(i); }},
        {"jxl lossy", [](const Image& i) { return picture_encoders::encode_jxl_lossy(i); }},
    };
    for (const auto& [name, encode] : others) {
        SCOPED_TRACE(name);
        EXPECT_THROW(encode(bad_channels), std::invalid_argument);
        EXPECT_THROW(encode(short_buffer), std::invalid_argument);
        EXPECT_THROW(encode(empty), std::invalid_argument);
    }
    const Image good = scene(4, 4, false);
    // Quality 0 and 101 are refused, as is orientation 9, one past the eight values tried above.
    EXPECT_THROW(picture_encoders::encode_jpeg(good, {.quality = 0}), std::invalid_argument);
    EXPECT_THROW(picture_encoders::encode_jpeg(good, {.quality = 101}), std::invalid_argument);
    EXPECT_THROW(picture_encoders::encode_jpeg(good, {.exif_orientation = 9}),
                 std::invalid_argument);
}

TEST(PictureEncoders, GifOfIndicesChecksItsArgumentsAndNamesItsVersion) {
    using picture_encoders::GifOptions;
    using picture_encoders::Rgba;
    // Three palette colours with six indices fit the 3x2 image exactly.
    const std::vector<Rgba> palette = {{255, 0, 0}, {0, 0, 255}, {9, 9, 9}};
    const std::vector<std::uint8_t> indices = {0, 1, 2, 2, 1, 0};
    // The first six bytes of a GIF file name its version.
    const auto version = [](const std::vector<std::uint8_t>& file) {
        return std::string(file.begin(), file.begin() + 6);
    };
    // GIF89a only where the file uses what 89a added: here, a transparent index.
    EXPECT_EQ(version(picture_encoders::encode_gif(3, 2, palette, indices)), "GIF87a");
    EXPECT_EQ(
        version(picture_encoders::encode_gif(3, 2, palette, indices, {.transparent_index = 2})),
        "GIF89a");

    // Each case breaks one rule: 3x2 needs six indices, 1x2 needs two, the palette must hold 1 to
    // 256 colours, the width must be nonzero, and 65536 does not fit GIF's 16-bit width field.
    const struct {
        const char* name;
        int width;
        int height;
        std::vector<Rgba> palette;
        std::vector<std::uint8_t> indices;
    } bad[] = {
        {"too few indices", 3, 2, palette, {0, 1, 2}},
        {"too many indices", 1, 2, palette, indices},
        {"no palette", 3, 2, {}, indices},
        {"palette over 256", 3, 2, std::vector<Rgba>(257), indices},
        {"no width", 0, 2, palette, {}},
        {"wider than GIF allows", 65536, 1, palette, std::vector<std::uint8_t>(65536)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(picture_encoders::encode_gif(c.width, c.height, c.palette, c.indices),
                     std::invalid_argument);
    }
}

}  // namespace
