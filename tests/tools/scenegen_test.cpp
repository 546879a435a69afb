// The scene generator: reproducible scenes that look like photos.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "tools/scenegen/scenegen.h"

namespace {

using picture_encoders::Format;
using scenegen::Image;
using scenegen::SceneKind;
using scenegen::SceneParams;

// Every test loops over exactly these four kinds, so a kind not listed here goes untested.
constexpr SceneKind kKinds[] = {SceneKind::harbour, SceneKind::hills, SceneKind::sunset,
                                SceneKind::night};

// Fills only kind, size and seed, with seed 7 unless given. Every other field keeps SceneParams'
// own default.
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
        // Seed 8 against seed 7 at the same kind and size must change the pixels, so the seed has
        // to reach the painter.
        EXPECT_NE(a.pixels, scenegen::render_scene(params(kind, 96, 64, 8)).pixels);
    }
    // Same size and seed but two kinds must differ, so the kind cannot be ignored.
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
            // Packs each RGB triple into one 24-bit key so the set counts distinct colours. For
            // example, (1, 2, 3) becomes 0x010203.
            colours.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
            brightness += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
        }
        // Divides the channel sum by the number of channels times 255, which gives the mean
        // brightness in 0..1. An all-black image gives 0 and an all-white one gives 1.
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
    // Strips one pixel thin on either axis must render. Zero, negative, or 16385 on either axis
    // must be refused, even when the other axis is small.
    const Case cases[] = {{1, 1, true},    {1, 300, true},    {300, 1, true},
                          {2, 2, true},    {0, 10, false},    {10, 0, false},
                          {-5, 10, false}, {16385, 1, false}, {1, 16385, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width_px) + "x" + std::to_string(c.height_px));
        for (const SceneKind kind : kKinds) {
            if (c.valid) {
                const Image image = scenegen::render_scene(params(kind, c.width_px, c.height_px));
                // Casting the width to size_t first makes the product unsigned before it is
                // compared with the buffer size.
                EXPECT_EQ(image.pixels.size(),
                          static_cast<std::size_t>(c.width_px) * c.height_px * 3);
            } else {
                // Every kind must refuse each bad size with invalid_argument specifically; any
                // other exception or none fails the case.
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
    // The alpha of pixel (x, y) is the fourth byte of its four-byte group within row y.
    auto alpha = [&](int x, int y) { return image.row(y)[x * 4 + 3]; };
    // On 100x80, the opposite corners are fully transparent and the centre (50, 40) is fully
    // opaque. Column 4 is only partly opaque, so the fade is wider than four pixels.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(99, 79), 0);
    EXPECT_EQ(alpha(50, 40), 255);
    EXPECT_GT(alpha(4, 40), 0);
    EXPECT_LT(alpha(4, 40), 255);
}

}  // namespace
