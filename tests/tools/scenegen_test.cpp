// The scene generator: reproducible scenes, and files that the codec libraries read back as the
// pictures that went in.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "tests/tools/decoded.h"
#include "tools/scenegen/scenegen.h"

namespace {

using scenegen::Format;
using scenegen::Image;
using scenegen::SceneKind;
using scenegen::SceneParams;

constexpr SceneKind kKinds[] = {SceneKind::harbour, SceneKind::hills, SceneKind::sunset,
                                SceneKind::night};

SceneParams params(SceneKind kind, int width_px, int height_px, std::uint32_t seed = 7) {
    SceneParams p;
    p.kind = kind;
    p.width_px = width_px;
    p.height_px = height_px;
    p.seed = seed;
    return p;
}

TEST(SceneGenerator, SameParametersGiveSamePixelsAndSeedsOrKindsDiffer) {
    for (const SceneKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Image a = scenegen::render_scene(params(kind, 96, 64));
        const Image b = scenegen::render_scene(params(kind, 96, 64));
        EXPECT_EQ(a.pixels, b.pixels);
        EXPECT_NE(a.pixels, scenegen::render_scene(params(kind, 96, 64, 8)).pixels);
    }
    EXPECT_NE(scenegen::render_scene(params(SceneKind::harbour, 96, 64)).pixels,
              scenegen::render_scene(params(SceneKind::hills, 96, 64)).pixels);
}

TEST(SceneGenerator, LooksLikeAPhotoNotAFlatFill) {
    // Many distinct colours and a mid-range brightness: a broken painter tends to give one
    // colour, black or white.
    for (const SceneKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Image image = scenegen::render_scene(params(kind, 160, 120));
        ASSERT_EQ(image.channels, 3);
        ASSERT_EQ(image.pixels.size(), 160u * 120u * 3u);
        std::set<std::uint32_t> colours;
        double brightness = 0.0;
        for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
            colours.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
            brightness += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
        }
        brightness /= static_cast<double>(image.pixels.size()) * 255.0;
        EXPECT_GT(colours.size(), 500u);
        EXPECT_GT(brightness, 0.04);
        EXPECT_LT(brightness, 0.9);
    }
}

TEST(SceneGenerator, ExtremeSizesRenderAndBadSizesAreRefused) {
    struct Case {
        int width_px;
        int height_px;
        bool valid;
    };
    const Case cases[] = {{1, 1, true},    {1, 300, true},    {300, 1, true},
                          {2, 2, true},    {0, 10, false},    {10, 0, false},
                          {-5, 10, false}, {16385, 1, false}, {1, 16385, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width_px) + "x" + std::to_string(c.height_px));
        for (const SceneKind kind : kKinds) {
            if (c.valid) {
                const Image image = scenegen::render_scene(params(kind, c.width_px, c.height_px));
                EXPECT_EQ(image.pixels.size(),
                          static_cast<std::size_t>(c.width_px) * c.height_px * 3);
            } else {
                EXPECT_THROW(scenegen::render_scene(params(kind, c.width_px, c.height_px)),
                             std::invalid_argument);
            }
        }
    }
}

TEST(SceneGenerator, AlphaFadesToTransparentAtTheEdges) {
    SceneParams p = params(SceneKind::harbour, 100, 80);
    p.alpha = true;
    const Image image = scenegen::render_scene(p);
    ASSERT_EQ(image.channels, 4);
    auto alpha = [&](int x, int y) { return image.row(y)[x * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(99, 79), 0);
    EXPECT_EQ(alpha(50, 40), 255);
    EXPECT_GT(alpha(4, 40), 0);
    EXPECT_LT(alpha(4, 40), 255);
}

Image scene(int width_px, int height_px, bool alpha) {
    SceneParams p = params(SceneKind::harbour, width_px, height_px);
    p.alpha = alpha;
    return scenegen::render_scene(p);
}

TEST(SceneEncoders, LibrariesReadBackWhatWentIn) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> (*encode)(const Image&);
        Image (*decode)(std::span<const std::uint8_t>);
        double max_error;  // mean absolute colour difference allowed
        bool keeps_alpha;  // alpha survives exactly
    };
    const Case cases[] = {
        {"png", [](const Image& i) { return scenegen::encode_png(i); }, tools_test::decode_png, 0.0,
         true},
        {"webp lossless",
         [](const Image& i) { return scenegen::encode_webp(i, {.quality = 80, .lossless = true}); },
         tools_test::decode_webp, 0.0, true},
        {"webp", [](const Image& i) { return scenegen::encode_webp(i); }, tools_test::decode_webp,
         8.0, false},
        {"jpeg", [](const Image& i) { return scenegen::encode_jpeg(i, {.quality = 95}); },
         tools_test::decode_jpeg, 5.0, false},
        {"gif", [](const Image& i) { return scenegen::encode_gif(i); }, tools_test::decode_gif, 8.0,
         false},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {17, 5}, {160, 120}};
    for (const Case& c : cases) {
        for (const auto& [w, h] : sizes) {
            for (const bool alpha : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" +
                             std::to_string(h) + (alpha ? " rgba" : " rgb"));
                const Image original = scene(w, h, alpha);
                const Image decoded = c.decode(c.encode(original));
                ASSERT_EQ(decoded.width_px, w);
                ASSERT_EQ(decoded.height_px, h);
                if (w * h >= 100) {  // tiny images are dominated by block and palette effects
                    EXPECT_LE(tools_test::mean_colour_error(original, decoded), c.max_error);
                } else if (c.max_error == 0.0) {
                    EXPECT_EQ(tools_test::mean_colour_error(original, decoded), 0.0);
                }
                if (alpha && c.keeps_alpha) {
                    for (std::size_t i = 0; i < decoded.pixels.size() / 4; ++i) {
                        ASSERT_EQ(decoded.pixels[i * 4 + 3], original.pixels[i * 4 + 3]) << i;
                    }
                }
            }
        }
    }
}

TEST(SceneEncoders, GifMarksTransparentPixelsAndOnlyThose) {
    const Image original = scene(60, 40, true);
    const Image decoded = tools_test::decode_gif(scenegen::encode_gif(original));
    for (std::size_t i = 0; i < decoded.pixels.size() / 4; ++i) {
        const bool wanted_transparent = original.pixels[i * 4 + 3] < 128;
        ASSERT_EQ(decoded.pixels[i * 4 + 3] == 0, wanted_transparent) << i;
    }
}

TEST(SceneEncoders, GifQuantiserKeepsAFewColoursExact) {
    // Four flat colours fit the palette without loss, so dithering must not add noise.
    Image image;
    image.width_px = 8;
    image.height_px = 8;
    image.pixels.resize(8 * 8 * 3);
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 128, 0}, {10, 20, 250}, {200, 200, 200}};
    for (int i = 0; i < 64; ++i) {
        for (int c = 0; c < 3; ++c) {
            image.pixels[static_cast<std::size_t>(i) * 3 + c] = colours[(i / 16) % 4][c];
        }
    }
    EXPECT_EQ(
        tools_test::mean_colour_error(image, tools_test::decode_gif(scenegen::encode_gif(image))),
        0.0);
}

TEST(SceneEncoders, JpegOptionsReachTheFile) {
    const Image image = scene(64, 48, false);
    EXPECT_FALSE(tools_test::jpeg_is_progressive(scenegen::encode_jpeg(image)));
    EXPECT_TRUE(
        tools_test::jpeg_is_progressive(scenegen::encode_jpeg(image, {.progressive = true})));
    EXPECT_TRUE(tools_test::jpeg_app1_segments(scenegen::encode_jpeg(image)).empty());

    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const auto segments = tools_test::jpeg_app1_segments(
            scenegen::encode_jpeg(image, {.exif_orientation = orientation}));
        ASSERT_EQ(segments.size(), 1u);
        const std::vector<std::uint8_t>& exif = segments[0];
        ASSERT_GE(exif.size(), 26u);
        EXPECT_EQ(std::string(exif.begin(), exif.begin() + 6), std::string("Exif\0\0", 6));
        EXPECT_EQ(exif[6], 'I');               // little-endian TIFF
        const std::size_t ifd = 6 + exif[10];  // offsets count from the TIFF header
        EXPECT_EQ(exif[ifd], 1);               // one entry
        EXPECT_EQ(exif[ifd + 2] | exif[ifd + 3] << 8, 0x0112);
        EXPECT_EQ(exif[ifd + 4], 3);  // SHORT
        EXPECT_EQ(exif[ifd + 10], orientation);
    }
}

TEST(SceneEncoders, BmpIsBottomUpTwentyFourBitWithPaddedRows) {
    for (const int width : {1, 2, 3, 4, 5}) {
        for (const bool top_down : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (top_down ? " top-down" : " bottom-up"));
            const Image image = scene(width, 3, true);  // alpha is dropped
            const std::vector<std::uint8_t> file =
                scenegen::encode_bmp(image, {.top_down = top_down});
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
            EXPECT_EQ(static_cast<std::int32_t>(u32(22)), top_down ? -3 : 3);
            EXPECT_EQ(file[28], 24);
            for (int y = 0; y < 3; ++y) {
                const std::size_t stored_row = static_cast<std::size_t>(top_down ? y : 2 - y);
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* want = image.row(y) + x * 4;
                    const std::uint8_t* got = file.data() + 54 + stored_row * row_bytes + x * 3;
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

TEST(SceneEncoders, MalformedImagesAndOptionsAreRefused) {
    Image bad_channels = scene(4, 4, false);
    bad_channels.channels = 2;
    Image short_buffer = scene(4, 4, false);
    short_buffer.pixels.pop_back();
    Image empty;
    for (const Format format :
         {Format::jpeg, Format::png, Format::gif, Format::bmp, Format::webp}) {
        SCOPED_TRACE(std::string(scenegen::extension(format)));
        EXPECT_THROW(scenegen::encode(bad_channels, format), std::invalid_argument);
        EXPECT_THROW(scenegen::encode(short_buffer, format), std::invalid_argument);
        EXPECT_THROW(scenegen::encode(empty, format), std::invalid_argument);
    }
    const Image good = scene(4, 4, false);
    EXPECT_THROW(scenegen::encode_jpeg(good, {.quality = 0}), std::invalid_argument);
    EXPECT_THROW(scenegen::encode_jpeg(good, {.quality = 101}), std::invalid_argument);
    EXPECT_THROW(scenegen::encode_jpeg(good, {.exif_orientation = 9}), std::invalid_argument);
}

}  // namespace
