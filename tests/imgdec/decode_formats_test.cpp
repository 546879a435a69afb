// Each picture format decoded through the library at each output depth, against known pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/imgdec/bmp_builder.h"
#include "tests/imgdec/counting_allocator.h"
#include "tests/imgdec/decode_harness.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;
using namespace picture_encoders;

// The output bits a pixel at which each format is decoded, passed as the request's bits_per_pixel.
constexpr int kDepths[] = {16, 24, 32};

// 24 x 16 pixels: blocks A B C over D E F, 8 pixels each, in six saturated colours.
Picture blocks() {
    return block_picture(3, 2, 8);
}

// Builds a palette of the picture's distinct colours in first-seen order and an index a pixel into
// it; the six-colour block picture fits easily.
Bytes gif_of(const Picture& picture) {
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> indices;
    for (const Rgba& p : picture.pixels) {
        auto found = std::find(palette.begin(), palette.end(), p);
        if (found == palette.end()) {
            palette.push_back(p);
            found = palette.end() - 1;
        }
        indices.push_back(static_cast<std::uint8_t>(found - palette.begin()));
    }
    return encode_gif(picture.width, picture.height, palette, indices);
}

// A 24-bit bottom-up BMP of the picture.
Bytes bmp_of(const Picture& picture) {
    BmpLayout layout;
    layout.width = picture.width;
    layout.height = picture.height;
    // Rows go bottom row first, and each pixel as blue, green, red bytes.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.at(x, y);
            layout.pixels.insert(layout.pixels.end(), {p.b, p.g, p.r});
        }
        // Pads this row to whole 4-byte units; 24 pixels make 72 bytes, already aligned, while
        // other widths gain up to 3 bytes.
        layout.pixels.resize((layout.pixels.size() + 3) / 4 * 4);
    }
    return bmp_file(layout);
}

struct FormatCase {
    const char* name;
    std::function<Bytes(const Picture&)> encode;
    // tolerance and edge_margin are both handed to blocks_match for every depth of a format.
    int tolerance;    // per channel; lossy codecs blur the block edges
    int edge_margin;  // pixels this near a block edge are not compared
};

// Built once on first call and shared by reference with every test that asks.
const std::vector<FormatCase>& format_cases() {
    // 4:2:0 keeps colour at half resolution each way, so it gets a tolerance of 24 and skips two
    // pixels beside every block edge; the lossless formats must match exactly.
    static const std::vector<FormatCase> cases = {
        {"jpeg baseline", [](const Picture& p) { return encode_jpeg(p); }, 6, 0},
        {"jpeg progressive", [](const Picture& p) { return encode_jpeg(p, {.progressive = true}); },
         6, 0},
        {"jpeg 4:2:0",
         [](const Picture& p) { return encode_jpeg(p, {.quality = 95, .subsample = true}); }, 24,
         2},
        {"png", [](const Picture& p) { return encode_png(p); }, 0, 0},
        {"png interlaced", [](const Picture& p) { return encode_png(p, true); }, 0, 0},
        {"gif", gif_of, 0, 0},
        {"bmp", bmp_of, 0, 0},
        {"webp lossless", [](const Picture& p) { return encode_webp(p, {.lossless = true}); }, 0,
         0},
        {"webp lossy", [](const Picture& p) { return encode_webp(p, {.quality = 90}); }, 40, 2},
        {"tiff",
         [](const Picture& p) { return encode_tiff(p, {.compression = 5, .rows_per_strip = 3}); },
         0, 0},
        {"heif", [](const Picture& p) { return encode_heif(p, false); }, 40, 2},
        {"avif", [](const Picture& p) { return encode_heif(p, true); }, 40, 2},
        {"jxl", [](const Picture& p) { return encode_jxl(p); }, 0, 0},
    };
    return cases;
}

::testing::AssertionResult blocks_match(const Outcome& outcome, const Picture& expected,
                                        int tolerance, int margin) {
    // With no margin every pixel is compared.
    if (margin == 0) {
        return pixels_match(outcome, expected, tolerance);
    }
    Picture masked = expected;
    // Masking needs a successful decode of the expected size; otherwise the unmasked comparison
    // reports the failure or the size mismatch, and no pixel outside the outcome is read.
    if (outcome.result < 0 || outcome.width != expected.width ||
        outcome.height != expected.height) {
        return pixels_match(outcome, expected, tolerance);
    }
    // Copy the decoded pixels near block edges into the expectation so only the inner ones
    // count.
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // Positions within each 8-pixel block: with margin 2, offsets 0, 1, 6 and 7 on either
            // axis are masked, leaving the 4 x 4 centre at 2 to 5 compared.
            const bool near_edge =
                x % 8 < margin || x % 8 >= 8 - margin || y % 8 < margin || y % 8 >= 8 - margin;
            if (near_edge) {
                // The expectation takes the decoded value here, so this pixel cannot fail.
                masked.at(x, y) = outcome.at(x, y);
            }
        }
    }
    return pixels_match(outcome, masked, tolerance);
}

TEST(DecodeFormats, EveryFormatAtEveryDepthGivesTheKnownPixels) {
    const Picture picture = blocks();
    for (const FormatCase& format : format_cases()) {
        const Bytes file = format.encode(picture);
        for (int depth : kDepths) {
            const Outcome outcome = decode(file, {.bits_per_pixel = depth});
            EXPECT_EQ(outcome.result, IMGDEC_S_OK) << format.name << " at " << depth;
            // The bitmap's depth must be the one asked for, not a depth the format prefers.
            EXPECT_EQ(outcome.bits_per_pixel, depth) << format.name;
            EXPECT_TRUE(blocks_match(outcome, picture, format.tolerance, format.edge_margin))
                << format.name << " at " << depth << " bpp";
        }
    }
}

// One row of PNG samples in its own layout, and the colours it must show at 32 bpp.
struct PngCase {
    const char* name;
    // The layout's first value is the PNG colour type, as the case names show: 0 grey, 2 RGB, 3
    // palette, 4 grey with alpha, 6 RGBA; the second is the bit depth.
    PngLayout layout;
    int width;
    Bytes row;
    std::vector<Rgba> palette;
    Bytes transparency;
    std::vector<Rgba> expected;
};

// Each value's two bytes are appended in the order they lie in memory.
Bytes u16s(std::initializer_list<std::uint16_t> values) {
    Bytes out;
    for (std::uint16_t v : values) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&v);  // host order
        out.insert(out.end(), bytes, bytes + 2);
    }
    return out;
}

TEST(DecodePng, EveryColourTypeAndBitDepth) {
    const Rgba white{255, 255, 255};
    const std::vector<Rgba> four = {{10, 20, 30}, {200, 0, 0}, {0, 0, 0}, {0, 90, 250}};
    std::vector<Rgba> many(256, Rgba{1, 2, 3});
    many[200] = {7, 8, 9};
    // Worked values: grey 2's 0b11 is white and 0b01 is 255 / 3 = 85; grey 4's 0xF8 holds 15 and
    // 8, and 8 x 17 is 136; rgb 16's 0x8000 is 32768 / 257 = 127.5, rounded to 128; palette 2's
    // 0b11'00'01'00 gives indices 3, 0, 1; half-transparent black over white is (255 x 127 + 127)
    // / 255 = 127, as composed in the next test.
    const std::vector<PngCase> cases = {
        {"grey 1", {0, 1}, 2, {0b1000'0000}, {}, {}, {white, {0, 0, 0}}},
        {"grey 2", {0, 2}, 2, {0b1101'0000}, {}, {}, {white, {85, 85, 85}}},
        {"grey 4", {0, 4}, 2, {0xF8}, {}, {}, {white, {136, 136, 136}}},
        {"grey 8", {0, 8}, 2, {200, 7}, {}, {}, {{200, 200, 200}, {7, 7, 7}}},
        // 0x01FF is 1.99 on the 8-bit scale: rounding gives 2 where the high byte would give 1.
        {"grey 16", {0, 16}, 2, u16s({0x01FF, 0xFFFF}), {}, {}, {{2, 2, 2}, white}},
        {"grey 8 with a transparent value",
         {0, 8},
         2,
         {7, 8},
         {},
         u16s({0x0700}),
         {white, {8, 8, 8}}},
        {"rgb 8", {2, 8}, 1, {10, 20, 30}, {}, {}, {{10, 20, 30}}},
        {"rgb 16", {2, 16}, 1, u16s({0x01FF, 0x8000, 0xFFFF}), {}, {}, {{2, 128, 255}}},
        {"palette 1", {3, 1}, 2, {0b0100'0000}, {four[0], four[1]}, {}, {four[0], four[1]}},
        {"palette 2", {3, 2}, 3, {0b1100'0100}, four, {}, {four[3], four[0], four[1]}},
        {"palette 4", {3, 4}, 2, {0x30}, four, {}, {four[3], four[0]}},
        {"palette 8", {3, 8}, 2, {200, 0}, many, {}, {{7, 8, 9}, {1, 2, 3}}},
        // Entry 1 fully transparent shows white; entry 2 (black) half transparent shows grey.
        {"palette with transparency",
         {3, 8},
         3,
         {0, 1, 2},
         four,
         {255, 0, 128},
         {four[0], white, {127, 127, 127}}},
        {"grey + alpha 8", {4, 8}, 2, {0, 0, 100, 255}, {}, {}, {white, {100, 100, 100}}},
        {"grey + alpha 16", {4, 16}, 1, u16s({0, 0}), {}, {}, {white}},
        {"rgba 8", {6, 8}, 2, {255, 0, 0, 128, 1, 2, 3, 255}, {}, {}, {{255, 127, 127}, {1, 2, 3}}},
        {"rgba 16", {6, 16}, 1, u16s({0xFFFF, 0, 0, 0x8000}), {}, {}, {{255, 127, 127}}},
    };
    for (const PngCase& c : cases) {
        // Each case is a single row, width c.width and height 1.
        const Bytes file = encode_png_raw(c.width, 1, c.layout, c.row, c.palette, c.transparency);
        const Outcome outcome = decode(file);
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << c.name;
        ASSERT_EQ(outcome.width, c.width) << c.name;
        for (int x = 0; x < c.width; ++x) {
            // Tolerance 0: each case is exact at the default depth.
            EXPECT_TRUE(colour_near(outcome.at(x, 0), c.expected[static_cast<std::size_t>(x)], 0))
                << c.name << " pixel " << x;
        }
    }
}

// Opaque pixels go eight at a time and the others one by one: a row with opaque runs, a
// translucent pixel in the second eight, and a tail that is no whole eight; over white and
// over a colour, at 32 bits (straight into the bitmap) and at 24.
TEST(DecodePng, OpaqueRunsAndTranslucentPixelsInOneRow) {
    // 21 pixels are two whole eights and a tail of 5; pixel 9 (alpha 128) lies in the second eight
    // and pixel 20 (alpha 0) in the tail.
    constexpr int kWidth = 21;
    Bytes row;
    for (int x = 0; x < kWidth; ++x) {
        const int alpha = x == 9 ? 128 : (x == 20 ? 0 : 255);
        // Channels change with x so that a pixel put in the wrong place shows; at x = 20, blue is
        // 255 - 100 = 155.
        row.insert(row.end(),
                   {static_cast<std::uint8_t>(x * 11), static_cast<std::uint8_t>(x * 7),
                    static_cast<std::uint8_t>(255 - x * 5), static_cast<std::uint8_t>(alpha)});
    }
    const Bytes file = encode_png_raw(kWidth, 1, {6, 8}, row, {}, {});
    // Straight alpha over the backdrop, rounded: pixel 9's red, 99 at alpha 128 over white, is (99
    // x 128 + 255 x 127 + 127) / 255 = 177.
    const auto composed = [](int value, int alpha, int backdrop) {
        return static_cast<std::uint8_t>((value * alpha + backdrop * (255 - alpha) + 127) / 255);
    };
    // White and a colour, so a decode that composed over white regardless of the backdrop would
    // fail the second.
    for (const COLORREF backdrop : {COLORREF{0xFFFFFF}, RGB(10, 200, 90)}) {
        for (const int depth : {32, 24}) {
            const Outcome outcome =
                decode(file, {.bits_per_pixel = depth, .transparent = backdrop});
            ASSERT_EQ(outcome.result, IMGDEC_S_OK);
            for (int x = 0; x < kWidth; ++x) {
                // The row holds R, G, B, A for pixel x from byte 4 x.
                const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
                const Rgba expected{composed(p[0], p[3], GetRValue(backdrop)),
                                    composed(p[1], p[3], GetGValue(backdrop)),
                                    composed(p[2], p[3], GetBValue(backdrop))};
                EXPECT_TRUE(colour_near(outcome.at(x, 0), expected, 0))
                    << "pixel " << x << " at " << depth << " bits";
            }
        }
    }
}

struct BmpCase {
    const char* name;
    BmpLayout layout;
    // Expected rows are listed top row first, whatever order the file stores them in.
    std::vector<std::vector<Rgba>> expected;  // rows top-down
};

TEST(DecodeBmp, EveryDepthHeaderAndRowOrder) {
    const Rgba k{0, 0, 0};
    const Rgba w{255, 255, 255};
    const Rgba r{255, 0, 0};
    const Rgba g{0, 255, 0};
    const Rgba b{0, 0, 255};
    const std::vector<Rgba> rgbw = {k, r, g, b, w};
    // Worked values: 2 bpp 0b01'10'11'00 gives indices 1, 2, 3; 4 bpp 0x41, 0x20 gives 4, 1, 2;
    // 24-bit pixels are B, G, R, so 255, 0, 0 is blue, and each one-pixel row carries one pad
    // byte; 555's bytes 00 7C make 0x7C00, full red; 565's 0x07E0 is full green; the 56-byte
    // header's red mask 0xFF takes the first byte.
    const std::vector<BmpCase> cases = {
        // 3 x 2, one bit a pixel, rows padded to four bytes, bottom row first.
        {"1 bpp",
         {.width = 3,
          .height = 2,
          .bits = 1,
          .palette = {k, w},
          .pixels = {0b1010'0000, 0, 0, 0,    // bottom: w k w
                     0b0100'0000, 0, 0, 0}},  // top: k w k
         {{k, w, k}, {w, k, w}}},
        {"2 bpp",
         {.width = 3,
          .height = 1,
          .bits = 2,
          .palette = {k, r, g, b},
          .pixels = {0b0110'1100, 0, 0, 0}},
         {{r, g, b}}},
        {"4 bpp",
         {.width = 3, .height = 1, .bits = 4, .palette = rgbw, .pixels = {0x41, 0x20, 0, 0}},
         {{w, r, g}}},
        {"8 bpp, palette count from the header",
         {.width = 2,
          .height = 1,
          .bits = 8,
          .colours_used = 2,
          .palette = {r, b},
          .pixels = {1, 0, 0, 0}},
         {{b, r}}},
        {"8 bpp index past the palette shows black",
         {.width = 2,
          .height = 1,
          .bits = 8,
          .colours_used = 1,
          .palette = {w},
          .pixels = {0, 9, 0, 0}},
         {{w, k}}},
        // 16 bits without masks: x RRRRR GGGGG BBBBB, little-endian.
        {"16 bpp 555",
         {.width = 2, .height = 1, .bits = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}},
         {{r, b}}},
        {"16 bpp 565 bit fields",
         {.width = 2,
          .height = 1,
          .bits = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = {0xE0, 0x07, 0x00, 0xF8}},
         {{g, r}}},
        {"24 bpp bottom-up",
         {.width = 1, .height = 2, .pixels = {255, 0, 0, 0, 0, 0, 255, 0}},
         {{r}, {b}}},
        {"24 bpp top-down",
         {.width = 1, .height = -2, .pixels = {255, 0, 0, 0, 0, 0, 255, 0}},
         {{b}, {r}}},
        {"32 bpp, alpha byte ignored",
         {.width = 2, .height = 1, .bits = 32, .pixels = {0, 0, 255, 0, 255, 0, 0, 7}},
         {{r, b}}},
        {"32 bpp bit fields in a 56-byte header",
         {.header_bytes = 56,
          .width = 1,
          .height = 1,
          .bits = 32,
          .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
          .pixels = {255, 0, 0, 0}},
         {{r}}},
        {"core header, 3-byte palette",
         {.header_bytes = 12,
          .width = 2,
          .height = 1,
          .bits = 8,
          .palette = {g, r},
          .pixels = {1, 0, 0, 0}},
         {{r, g}}},
        {"52-byte header",
         {.header_bytes = 52, .width = 1, .height = 1, .pixels = {0, 255, 0, 0}},
         {{g}}},
        {"108-byte header",
         {.header_bytes = 108, .width = 1, .height = 1, .pixels = {255, 0, 0, 0}},
         {{b}}},
        {"124-byte header",
         {.header_bytes = 124, .width = 1, .height = 1, .pixels = {0, 0, 255, 0}},
         {{r}}},
        // RLE8, bottom row first: a run of 2 x index 1, end of row; a delta of (1, 0), then an
        // absolute run of 3 indices (padded to an even count) whose last one falls past the
        // row and is dropped; end of picture.
        {"rle8",
         {.width = 3,
          .height = 2,
          .bits = 8,
          .compression = 1,
          .palette = rgbw,
          .pixels = {2, 1, 0, 0, 0, 2, 1, 0, 0, 3, 2, 3, 4, 0, 0, 1}},
         {{k, g, b}, {r, r, k}}},
        // RLE4: a run of 3 pixels alternating indices 4 and 1, end of row; an absolute run of
        // 3 nibbles (2 bytes, padded to 2), end of picture.
        {"rle4",
         {.width = 3,
          .height = 2,
          .bits = 4,
          .compression = 2,
          .palette = rgbw,
          .pixels = {3, 0x41, 0, 0, 0, 3, 0x23, 0x10, 0, 1}},
         {{g, b, r}, {w, r, w}}},
        {"rle8 end of picture early leaves black rows",
         {.width = 1,
          .height = 2,
          .bits = 8,
          .compression = 1,
          .palette = rgbw,
          .pixels = {1, 4, 0, 1}},
         {{k}, {w}}},
    };
    // Traced: rle8's bottom row is r r, then end of row leaves k; its top row skips one pixel,
    // then g and b. rle4's bottom row is w r w, its top g b r. The early end leaves the top row
    // black.
    for (const BmpCase& c : cases) {
        for (int depth : kDepths) {
            const Outcome outcome = decode(bmp_file(c.layout), {.bits_per_pixel = depth});
            ASSERT_EQ(outcome.result, IMGDEC_S_OK) << c.name;
            // Sizes are asserted first, so the pixel loop never reads outside the bitmap.
            ASSERT_EQ(outcome.height, static_cast<int>(c.expected.size())) << c.name;
            ASSERT_EQ(outcome.width, static_cast<int>(c.expected[0].size())) << c.name;
            for (int y = 0; y < outcome.height; ++y) {
                for (int x = 0; x < outcome.width; ++x) {
                    // Expected colours are reduced to the output depth, so every depth is compared
                    // exactly.
                    EXPECT_TRUE(colour_near(
                        outcome.at(x, y),
                        quantised(
                            c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                            depth),
                        0))
                        << c.name << " at " << depth << " bpp, pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(DecodeBmp, RefusesHeaderValuesThatDoNotHoldTogether) {
    const std::vector<Rgba> two = {{0, 0, 0}, {255, 255, 255}};
    // A valid 2 x 1 file at 8 bits with a two-colour palette; each case changes one thing in it.
    const BmpLayout good{
        .width = 2, .height = 1, .bits = 8, .palette = two, .pixels = {0, 1, 0, 0}};
    struct Case {
        const char* name;
        BmpLayout layout;
        HRESULT expected;
    };
    // Copies the valid layout and applies one change to the copy.
    const auto with = [&](auto change) {
        BmpLayout layout = good;
        change(layout);
        return layout;
    };
    // "most negative height" has no positive int32 counterpart and is reported as too large;
    // offset 54 is where a 14-byte file header and a 40-byte info header end, leaving no room for
    // the palette 8 bits need; 0xF801 has a gap between its bits; "pixel rows missing" claims
    // three rows where one is stored; the RLE data has runs but no end-of-picture code.
    const std::vector<Case> cases = {
        {"zero width", with([](BmpLayout& s) { s.width = 0; }), IMGDEC_E_CORRUPT},
        {"zero height", with([](BmpLayout& s) { s.height = 0; }), IMGDEC_E_CORRUPT},
        {"negative width", with([](BmpLayout& s) { s.width = -2; }), IMGDEC_E_CORRUPT},
        {"side over the bound", with([](BmpLayout& s) { s.width = 40000; }), IMGDEC_E_TOO_LARGE},
        {"pixels over the bound", with([](BmpLayout& s) {
             s.width = 20000;
             s.height = 20000;
         }),
         IMGDEC_E_TOO_LARGE},
        {"most negative height", with([](BmpLayout& s) { s.height = INT32_MIN; }),
         IMGDEC_E_TOO_LARGE},
        {"two planes", with([](BmpLayout& s) { s.planes = 2; }), IMGDEC_E_CORRUPT},
        {"3 bits a pixel", with([](BmpLayout& s) { s.bits = 3; }), IMGDEC_E_CORRUPT},
        {"embedded JPEG", with([](BmpLayout& s) { s.compression = 4; }), IMGDEC_E_CORRUPT},
        {"RLE8 with 24 bits", with([](BmpLayout& s) {
             s.compression = 1;
             s.bits = 24;
             s.palette.clear();
         }),
         IMGDEC_E_CORRUPT},
        {"RLE top-down", with([](BmpLayout& s) {
             s.compression = 1;
             s.height = -1;
         }),
         IMGDEC_E_CORRUPT},
        {"more colours than 8 bits hold", with([](BmpLayout& s) { s.colours_used = 257; }),
         IMGDEC_E_CORRUPT},
        {"pixel offset inside the headers", with([](BmpLayout& s) { s.pixel_offset = 20; }),
         IMGDEC_E_CORRUPT},
        {"no room for any palette entry", with([](BmpLayout& s) { s.pixel_offset = 54; }),
         IMGDEC_E_CORRUPT},
        {"bit fields with a zero mask", with([](BmpLayout& s) {
             s.bits = 16;
             s.compression = 3;
             s.palette.clear();
             s.masks = {0xF800, 0, 0x1F};
         }),
         IMGDEC_E_CORRUPT},
        {"bit fields with a split mask", with([](BmpLayout& s) {
             s.bits = 16;
             s.compression = 3;
             s.palette.clear();
             s.masks = {0xF801, 0x07E0, 0x1E};
         }),
         IMGDEC_E_CORRUPT},
        {"bit fields at 8 bits", with([](BmpLayout& s) {
             s.compression = 3;
             s.masks = {0xE0, 0x1C, 0x03};
         }),
         IMGDEC_E_CORRUPT},
        {"pixel rows missing", with([](BmpLayout& s) { s.height = 3; }), IMGDEC_E_CORRUPT},
        {"RLE never ends", with([](BmpLayout& s) {
             s.compression = 1;
             s.pixels = {1, 1, 1, 1};
         }),
         IMGDEC_E_CORRUPT},
    };
    for (const Case& c : cases) {
        const Outcome outcome = decode(bmp_file(c.layout));
        // Header and content errors give the corrupt code; only sizes beyond the bound give the
        // too-large code.
        EXPECT_EQ(outcome.result, c.expected) << c.name;
        EXPECT_FALSE(outcome.bitmap_written) << c.name;
    }
}

// Decodes GIFs onto their logical screen: placement, clipping, transparency with and without an
// override colour, interlacing, and only the first frame.
TEST(DecodeGif, FirstFrameOnTheLogicalScreenWithTransparency) {
    const Rgba white{255, 255, 255};
    const std::vector<Rgba> palette = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {9, 9, 9}};
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<std::uint8_t> indices;
        GifOptions options;
        COLORREF transparent;
        std::vector<std::vector<Rgba>> expected;
    };
    // A 2 x 1 frame at (1, 1) on a 4 x 2 screen covers the second row's middle two pixels; the 2 x
    // 2 frame at (1, 1) on a 2 x 2 screen keeps only its top-left pixel, index 0; screen not
    // covered by the frame shows white.
    const std::vector<Case> cases = {
        {"transparent index shows white",
         2,
         1,
         {0, 3},
         {.transparent_index = 3},
         0xFFFFFFFF,
         {{palette[0], white}}},
        {"transparent index shows the override",
         2,
         1,
         {0, 3},
         {.transparent_index = 3},
         RGB(1, 2, 3),
         {{palette[0], {1, 2, 3}}}},
        {"frame placed on a larger screen",
         2,
         1,
         {1, 2},
         {.screen_width = 4, .screen_height = 2, .left = 1, .top = 1},
         0xFFFFFFFF,
         {{white, white, white, white}, {white, palette[1], palette[2], white}}},
        {"frame reaching past the screen is clipped",
         2,
         2,
         {0, 1, 2, 0},
         {.screen_width = 2, .screen_height = 2, .left = 1, .top = 1},
         0xFFFFFFFF,
         {{white, white}, {white, palette[0]}}},
        {"only the first frame",
         2,
         1,
         {2, 1},
         {.second_frame = true},
         0xFFFFFFFF,
         {{palette[2], palette[1]}}},
        {"interlaced rows land in order",
         1,
         5,
         {0, 1, 2, 3, 0},
         {.interlaced = true},
         0xFFFFFFFF,
         {{palette[0]}, {palette[1]}, {palette[2]}, {palette[3]}, {palette[0]}}},
    };
    for (const Case& c : cases) {
        // The transparent colour travels in the request, so both override cases share one encoded
        // file.
        const Outcome outcome = decode(encode_gif(c.width, c.height, palette, c.indices, c.options),
                                       {.transparent = c.transparent});
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << c.name;
        ASSERT_EQ(outcome.height, static_cast<int>(c.expected.size())) << c.name;
        ASSERT_EQ(outcome.width, static_cast<int>(c.expected[0].size())) << c.name;
        for (int y = 0; y < outcome.height; ++y) {
            for (int x = 0; x < outcome.width; ++x) {
                EXPECT_TRUE(colour_near(
                    outcome.at(x, y),
                    c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], 0))
                    << c.name << " pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(DecodeJpeg, GreyscaleAndAdobeCmyk) {
    // The grey halves split at x = 8, on a JPEG block boundary, so each 8 x 8 block is flat.
    Picture grey(16, 8, {90, 90, 90});
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            grey.at(x, y) = {220, 220, 220};
        }
    }
    // Adobe CMYK stores 255 - ink: (255, 0, 255, 255) is pure magenta ink, (0, 255, 255, 255)
    // pure cyan.
    std::vector<std::array<std::uint8_t, 4>> cmyk(16 * 8);
    for (int i = 0; i < 16 * 8; ++i) {
        // i % 16 is the column, so the left eight columns get magenta ink and the right eight
        // cyan, matching magenta_cyan.
        cmyk[static_cast<std::size_t>(i)] = i % 16 < 8
                                                ? std::array<std::uint8_t, 4>{255, 0, 255, 255}
                                                : std::array<std::uint8_t, 4>{0, 255, 255, 255};
    }
    Picture magenta_cyan(16, 8, {255, 0, 255});
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            magenta_cyan.at(x, y) = {0, 255, 255};
        }
    }
    for (int depth : kDepths) {
        // Tolerance 4 a channel, for the lossy encoding.
        EXPECT_TRUE(pixels_match(
            decode(encode_jpeg(grey, {.grayscale = true}), {.bits_per_pixel = depth}), grey, 4))
            << "grey at " << depth;
        EXPECT_TRUE(pixels_match(decode(encode_jpeg_cmyk(16, 8, cmyk), {.bits_per_pixel = depth}),
                                 magenta_cyan, 4))
            << "cmyk at " << depth;
    }
}

// At 32 bits a pixel the codec writes a JPEG XL picture into the bitmap whole and it is finished
// in place; at 24 its rows are taken over one by one. Both must show the same pixels, every
// alpha composed over the backdrop.
TEST(DecodeJxl, WholePictureInPlaceMatchesRowByRow) {
    Picture picture = photo_like(37, 29, 5);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // i * 7 wraps at 256; with 1073 pixels and 7 odd, every alpha value from 0 to 255 occurs.
        picture.pixels[i].a = static_cast<std::uint8_t>(i * 7);
    }
    const Bytes file = encode_jxl(picture);
    // 0xFFFFFFFF sets no override, so those pixels compose over white; the second backdrop is a
    // colour.
    for (const COLORREF backdrop : {COLORREF{0xFFFFFFFF}, RGB(10, 200, 90)}) {
        const Outcome whole = decode(file, {.bits_per_pixel = 32, .transparent = backdrop});
        const Outcome rows = decode(file, {.bits_per_pixel = 24, .transparent = backdrop});
        ASSERT_EQ(whole.result, IMGDEC_S_OK);
        ASSERT_EQ(rows.result, IMGDEC_S_OK);
        // The two bitmaps must be equal exactly.
        EXPECT_TRUE(whole.pixels == rows.pixels) << std::hex << backdrop;
    }
}

// Stored blocks A B C over D E F; each orientation must show them upright as listed.
// Uncompressed strips are converted by the decoder from the file's bytes; the same pixels
// compressed with LZW are read by the codec. Every layout must give the same bitmap either way.
TEST(DecodeTiff, UncompressedStripsGiveWhatTheCodecReads) {
    // An odd width (the last pixel of a row is read on its own) and every alpha from 0 to 255.
    Picture picture = photo_like(37, 29, 11);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i].a = static_cast<std::uint8_t>(i * 7);
    }
    struct Case {
        const char* name;
        TiffLayout layout;
        Request request;
    };
    // Cases cover strips of one row, of the whole picture and taller than it, every output depth,
    // turns and flips, grey, alpha, premultiplied alpha and shrinking, each compared with the
    // codec's reading.
    const std::vector<Case> cases = {
        {"rgb", {}, {}},
        {"rgb, one strip", {.rows_per_strip = 29}, {}},
        {"rgb, strips taller than the picture", {.rows_per_strip = 64}, {}},
        {"rgb, a row a strip", {.rows_per_strip = 1}, {}},
        {"rgb at 24 bpp", {}, {.bits_per_pixel = 24}},
        {"rgb at 16 bpp", {}, {.bits_per_pixel = 16}},
        {"rgb turned", {.orientation = 6}, {}},
        {"rgb bottom row first", {.orientation = 4}, {}},
        {"rgb shrunk", {}, {.max_width = 20, .max_height = 20}},
        {"grey", {.samples = 1}, {}},
        {"grey at 16 bpp, turned", {.samples = 1, .orientation = 8}, {.bits_per_pixel = 16}},
        {"alpha", {.samples = 4}, {}},
        {"alpha over a colour", {.samples = 4}, {.transparent = RGB(10, 200, 90)}},
        {"premultiplied alpha", {.samples = 4, .premultiplied = true}, {}},
        {"premultiplied alpha at 24 bpp, shrunk",
         {.samples = 4, .premultiplied = true},
         {.bits_per_pixel = 24, .max_width = 30, .max_height = 30}},
    };
    for (const Case& c : cases) {
        // The same layout with compression 5, LZW, which the codec reads.
        TiffLayout compressed = c.layout;
        compressed.compression = 5;
        const Outcome raw = decode(encode_tiff(picture, c.layout), c.request);
        const Outcome codec = decode(encode_tiff(picture, compressed), c.request);
        ASSERT_EQ(raw.result, IMGDEC_S_OK) << c.name;
        ASSERT_EQ(codec.result, IMGDEC_S_OK) << c.name;
        EXPECT_EQ(raw.width, codec.width) << c.name;
        EXPECT_EQ(raw.height, codec.height) << c.name;
        // Exact bitmap equality between the two readings.
        EXPECT_TRUE(raw.pixels == codec.pixels) << c.name;
    }
    // And both are the picture itself, not equally wrong.
    Picture opaque = picture;
    // Alpha is forced to 255, so the check needs no blending and the decoded pixels must equal the
    // picture exactly.
    for (Rgba& p : opaque.pixels) {
        p.a = 255;
    }
    EXPECT_TRUE(pixels_match(decode(encode_tiff(opaque, {})), opaque, 0));
}

// A little-endian TIFF with its one directory's entry for `tag`, a single value held in the entry
// itself (a short or a long, as the entry has it), set to `value`.
Bytes with_tiff_entry(Bytes file, std::uint16_t tag, std::uint32_t value) {
    // Reads a little-endian number of up to 4 bytes at an offset: bytes 34 12 read as 2 bytes give
    // 0x1234.
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | file[at + static_cast<std::size_t>(i)];
        }
        return v;
    };
    constexpr std::uint32_t kShort = 3;
    // Offset 4 holds the directory's offset; the directory starts with a two-byte entry count,
    // then 12-byte entries.
    const std::size_t directory = le(4, 4);
    for (std::size_t entry = directory + 2; entry < directory + 2 + 12 * le(directory, 2);
         entry += 12) {
        // Every entry with the tag is changed, not only the first one found.
        if (le(entry, 2) == tag) {
            // A short value fills the first two bytes of the value field, a long all four; the low
            // byte of value is written first.
            const int width = le(entry + 2, 2) == kShort ? 2 : 4;
            for (int i = 0; i < width; ++i) {
                file[entry + 8 + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(value >> (8 * i));
            }
        }
    }
    return file;
}

// A one-strip file whose strip lies outside the file: the picture fails, whichever reading
// takes it.
TEST(DecodeTiff, UncompressedStripThatTheFileCannotHoldFails) {
    // 16 x 8 pixels stored as one strip of 8 rows.
    const Picture picture = photo_like(16, 8, 3);
    const Bytes good = encode_tiff(picture, {.rows_per_strip = 8});
    // The undamaged file must decode, so the failures below come from the damage alone.
    ASSERT_EQ(decode(good).result, IMGDEC_S_OK);
    constexpr std::uint16_t kStripOffsets = 273;
    // 0xFFFFFF00 puts the strip far past the file; size - 100 starts it inside, with only 100
    // bytes left before the end and the byte count unchanged.
    const std::vector<std::pair<const char*, Bytes>> damaged = {
        {"strip past the end", with_tiff_entry(good, kStripOffsets, 0xFFFFFF00u)},
        {"strip running past the end",
         with_tiff_entry(good, kStripOffsets, static_cast<std::uint32_t>(good.size() - 100))},
    };
    for (const auto& [name, file] : damaged) {
        EXPECT_LT(decode(file).result, 0) << name;
    }
}

// A compressed RGB strip too tall to be decoded whole is decoded a row at a time (LZW and
// PackBits here; deflate only above a band): every compression gives the uncompressed file's
// pixels, in one tall strip as in short ones, and a picture stored as one strip takes the bitmap
// and the file, not a decoded strip besides.
TEST(DecodeTiff, TallCompressedStripsAreReadRowByRow) {
    // One strip of 1700 x 1700 x 3 bytes is above the size decoded whole.
    const Picture picture = photo_like(1700, 1700, 5);
    const Outcome plain = decode(encode_tiff(picture, {.rows_per_strip = 1700}));
    ASSERT_EQ(plain.result, IMGDEC_S_OK);
    constexpr int kLzw = 5;
    constexpr int kDeflate = 8;
    // TIFF compression codes: 5 is LZW, 8 deflate and 32773 PackBits.
    constexpr int kPackBits = 32773;
    for (const int compression : {kLzw, kDeflate, kPackBits}) {
        // Short strips of 7 rows against one strip of all 1700 rows.
        for (const int rows_per_strip : {7, 1700}) {
            const Outcome read = decode(encode_tiff(
                picture, {.compression = compression, .rows_per_strip = rows_per_strip}));
            ASSERT_EQ(read.result, IMGDEC_S_OK) << compression << " " << rows_per_strip;
            // The uncompressed single-strip file is the reference for every compression and strip
            // height.
            EXPECT_TRUE(read.pixels == plain.pixels) << compression << " " << rows_per_strip;
        }
    }

    // Shrunk to a tenth a side, so that the bitmap is small beside the strip decoded whole: the
    // picture in one strip takes no more memory than in short strips (both gather the file).
    const Bytes one_strip = encode_tiff(picture, {.compression = kLzw, .rows_per_strip = 1700});
    const Bytes short_strips = encode_tiff(picture, {.compression = kLzw, .rows_per_strip = 7});
    const std::size_t strip_bytes = std::size_t{1700} * 1700 * 3;
    // The peak memory above the start during a decode shrunk to 170 x 170.
    const auto peak_of = [](const Bytes& file) {
        const imgdec_test::AllocationWatch watch;
        EXPECT_EQ(decode(file, {.max_width = 170, .max_height = 170}).result, IMGDEC_S_OK);
        return watch.peak_above_start();
    };
    const std::size_t short_peak = peak_of(short_strips);
    const std::size_t one_strip_peak = peak_of(one_strip);
    // An eighth of the strip is about 1 MB; holding the whole 8.67 MB decoded strip would go far
    // past it.
    EXPECT_LT(one_strip_peak, short_peak + strip_bytes / 8)
        << (one_strip_peak >> 10) << " KiB against " << (short_peak >> 10) << " KiB";

    // The strip's data ending early (its byte count cut, the directory after it intact) fails
    // the picture, whichever row it ends in.
    constexpr std::uint16_t kStripByteCounts = 279;
    // The byte count cut to 100, within the first rows, and to half the file, partway down the
    // strip.
    for (const std::size_t kept : {std::size_t{100}, one_strip.size() / 2}) {
        const Bytes cut =
            with_tiff_entry(one_strip, kStripByteCounts, static_cast<std::uint32_t>(kept));
        EXPECT_LT(decode(cut).result, 0) << kept;
    }
}

TEST(DecodeOrientation, AllEightOrientationsInEveryFormatThatCarriesOne) {
    struct Case {
        int orientation;
        std::vector<std::string> shown;  // block rows, letters A to F
    };
    // Orientations 5 to 8 swap the sides, giving three rows of two blocks: 6 turns the picture
    // clockwise, so the stored left column, A over D, becomes the top row D A.
    const std::vector<Case> cases = {
        {1, {"ABC", "DEF"}},     {2, {"CBA", "FED"}},     {3, {"FED", "CBA"}},
        {4, {"DEF", "ABC"}},     {5, {"AD", "BE", "CF"}}, {6, {"DA", "EB", "FC"}},
        {7, {"FC", "EB", "DA"}}, {8, {"CF", "BE", "AD"}},
    };
    struct Format {
        const char* name;
        std::function<Bytes(const Picture&, int)> encode;
        int tolerance;
    };
    // EXIF carries its own byte order, so JPEG is tried with both.
    const std::vector<Format> formats = {
        {"jpeg exif little-endian",
         [](const Picture& p, int o) { return encode_jpeg(p, {.exif_orientation = o}); }, 6},
        {"jpeg exif big-endian",
         [](const Picture& p, int o) {
             return encode_jpeg(p, {.exif_orientation = o, .exif_big_endian = true});
         },
         6},
        {"tiff",
         [](const Picture& p, int o) {
             return encode_tiff(p, {.compression = 5, .rows_per_strip = 3, .orientation = o});
         },
         0},
        {"jxl", [](const Picture& p, int o) { return encode_jxl(p, o); }, 0},
    };
    const Picture stored = blocks();
    for (const Format& format : formats) {
        for (const Case& c : cases) {
            // 16 bits adds 8 to the tolerance, for the coarser channels.
            for (int depth : {16, 32}) {
                const Outcome outcome =
                    decode(format.encode(stored, c.orientation), {.bits_per_pixel = depth});
                ASSERT_EQ(outcome.result, IMGDEC_S_OK) << format.name << " " << c.orientation;
                // Each letter stands for an 8 x 8 block, so the sides are the block counts times
                // 8.
                ASSERT_EQ(outcome.height, static_cast<int>(c.shown.size()) * 8)
                    << format.name << " " << c.orientation;
                ASSERT_EQ(outcome.width, static_cast<int>(c.shown[0].size()) * 8)
                    << format.name << " " << c.orientation;
                for (std::size_t row = 0; row < c.shown.size(); ++row) {
                    for (std::size_t column = 0; column < c.shown[row].size(); ++column) {
                        // Sample a pixel well inside the block.
                        const Rgba expected =
                            quantised(block_colour(c.shown[row][column] - 'A'), depth);
                        // Samples pixel (3, 4) of each block, away from its edges, where lossy
                        // blur does not reach.
                        EXPECT_TRUE(colour_near(outcome.at(static_cast<int>(column) * 8 + 3,
                                                           static_cast<int>(row) * 8 + 4),
                                                expected, format.tolerance + (depth == 16 ? 8 : 0)))
                            << format.name << " orientation " << c.orientation << " block " << row
                            << "," << column;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace imgdec_test
