// Pictures that say what their colours mean reach the bitmap in sRGB, as lcms2 itself converts
// the same pixels; pictures that say nothing, say sRGB, or say it unreadably keep their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/imgdec/private/colour_transform.h"
#include "tests/imgdec/decode_harness.h"
#include "tests/imgdec/fixtures/colour_tagging.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;
using namespace picture_encoders;

// Wraps a decode result's size and pixels as a Picture so it can be compared with another or
// passed to converted_by_lcms.
Picture picture_of(const Outcome& outcome) {
    Picture picture(outcome.width, outcome.height);
    picture.pixels = outcome.pixels;
    return picture;
}

Picture test_picture() {
    Picture picture = photo_like(48, 32, 7);
    // Saturated corners, where wide spaces differ most from sRGB.
    for (int i = 0; i < 6; ++i) {
        picture.at(i, 0) = block_colour(i);
    }
    return picture;
}

// A format as carrying a profile and as not; both hold the same coded pixels.
struct Carrier {
    // The plain encoder, which embeds no profile.
    const char* name;
    std::function<Bytes(const Picture&)> plain;
    // The same encoder with the given ICC bytes embedded.
    std::function<Bytes(const Picture&, const Bytes&)> tagged;
};

const std::vector<Carrier>& carriers() {
    // Built once, on the first call. "jpeg turned" carries EXIF orientation 6, so pictures the
    // decoder must rotate are covered too. BMP's plain form is bmp_with_profile with an empty
    // profile.
    static const std::vector<Carrier> all = {
        {"jpeg", [](const Picture& p) { return encode_jpeg(p); },
         [](const Picture& p, const Bytes& icc) { return jpeg_with_profile(encode_jpeg(p), icc); }},
        {"jpeg turned", [](const Picture& p) { return encode_jpeg(p, {.exif_orientation = 6}); },
         [](const Picture& p, const Bytes& icc) {
             return jpeg_with_profile(encode_jpeg(p, {.exif_orientation = 6}), icc);
         }},
        {"png", [](const Picture& p) { return encode_png(p); },
         [](const Picture& p, const Bytes& icc) { return png_with_profile(encode_png(p), icc); }},
        {"png interlaced", [](const Picture& p) { return encode_png(p, true); },
         [](const Picture& p, const Bytes& icc) {
             return png_with_profile(encode_png(p, true), icc);
         }},
        {"webp lossy", [](const Picture& p) { return encode_webp(p, {.quality = 90}); },
         [](const Picture& p, const Bytes& icc) {
             return webp_with_profile(encode_webp(p, {.quality = 90}), icc);
         }},
        {"webp lossless", [](const Picture& p) { return encode_webp(p, {.lossless = true}); },
         [](const Picture& p, const Bytes& icc) {
             return webp_with_profile(encode_webp(p, {.lossless = true}), icc);
         }},
        {"tiff", [](const Picture& p) { return encode_tiff(p, {.compression = 5}); },
         [](const Picture& p, const Bytes& icc) {
             return encode_tiff(p, {.compression = 5, .icc_profile = icc});
         }},
        {"heif", [](const Picture& p) { return encode_heif(p, false); },
         [](const Picture& p, const Bytes& icc) {
             return encode_heif(p, false, {.icc_profile = icc});
         }},
        {"avif", [](const Picture& p) { return encode_heif(p, true); },
         [](const Picture& p, const Bytes& icc) {
             return encode_heif(p, true, {.icc_profile = icc});
         }},
        {"jxl", [](const Picture& p) { return encode_jxl(p); }, encode_jxl_with_profile},
        {"bmp", [](const Picture& p) { return bmp_with_profile(p, {}); }, bmp_with_profile},
    };
    return all;
}

struct Shown {
    const char* name;
    Request request;
};

// 1:1 (rows straight into the bitmap, or through it at 24 bits) and shrunk (converted after
// the shrinking, so against lcms2's conversion of the shrunk untagged picture).
const Shown kShown[] = {
    {"32 bits", {.bits_per_pixel = 32}},
    {"24 bits", {.bits_per_pixel = 24}},
    {"shrunk", {.bits_per_pixel = 32, .max_width = 20, .max_height = 20}},
};

// For every profile, carrier and request, the tagged decode must match lcms2's conversion of the
// untagged decode with tolerance 1.
TEST(Colour, EmbeddedProfilesConvertAsLcmsDoes) {
    const Picture picture = test_picture();
    for (const Bytes& profile : {camera_profile(), phone_profile()}) {
        for (const Carrier& carrier : carriers()) {
            const Bytes plain = carrier.plain(picture);
            const Bytes tagged = carrier.tagged(picture, profile);
            for (const Shown& shown : kShown) {
                // The untagged decode gives the coded pixels as stored, so the reference uses the
                // same codec rounding as the tagged file and differs only by the conversion.
                const Outcome as_stored = decode(plain, shown.request);
                const Outcome converted = decode(tagged, shown.request);
                ASSERT_EQ(as_stored.result, IMGDEC_S_OK) << carrier.name;
                ASSERT_EQ(converted.result, IMGDEC_S_OK) << carrier.name << " " << shown.name;
                EXPECT_TRUE(
                    pixels_match(converted, converted_by_lcms(picture_of(as_stored), profile), 1))
                    << carrier.name << " " << shown.name;
            }
        }
    }
}

TEST(Colour, SixteenBitBitmapsHoldTheConvertedColoursQuantised) {
    const Picture picture = test_picture();
    for (const Carrier& carrier : carriers()) {
        const Bytes tagged = carrier.tagged(picture, camera_profile());
        // The 32-bit decode of the same tagged file is the reference, and the comparison uses
        // tolerance 0.
        const Outcome full = decode(tagged, {.bits_per_pixel = 32});
        const Outcome quantised = decode(tagged, {.bits_per_pixel = 16});
        EXPECT_TRUE(pixels_match(quantised, picture_of(full), 0)) << carrier.name;
    }
}

TEST(Colour, GreyProfileConvertsGreyPictures) {
    Picture picture = test_picture();
    // Green is copied into all three channels so the picture survives being coded as a greyscale
    // JPEG.
    for (Rgba& p : picture.pixels) {
        p = {p.g, p.g, p.g, 255};
    }
    const Bytes profile = grey_profile(1.0);
    const Bytes plain = encode_jpeg(picture, {.grayscale = true});
    const Outcome as_stored = decode(plain);
    const Outcome converted = decode(jpeg_with_profile(plain, profile));
    ASSERT_EQ(converted.result, IMGDEC_S_OK);
    EXPECT_TRUE(pixels_match(converted, converted_by_lcms(picture_of(as_stored), profile), 1));
}

// The first four bytes of a profile give its length; keep them consistent with what is kept.
Bytes truncated(Bytes profile, std::size_t size) {
    profile.resize(size);
    return profile;
}

Bytes with_huge_tag_count(Bytes profile) {
    // Bytes 128 to 131 follow the 128-byte ICC header and hold the tag count. All 0xFF claims
    // about four billion tags.
    std::fill_n(profile.begin() + 128, 4, 0xFF);
    return profile;
}

Bytes padded(Bytes profile, std::size_t size) {
    // Zero bytes are appended after the profile's data.
    profile.resize(size, 0);
    return profile;
}

Bytes srgb_profile_bytes() {
    return rgb_profile(kSrgbPrimaries, 0);
}

TEST(Colour, UnreadableOrSrgbProfilesLeaveThePixelsAsStored) {
    const Picture picture = test_picture();
    const struct {
        const char* name;
        Bytes profile;
    } cases[] = {
        {"not a profile", Bytes(300, 0x5A)},
        {"cut in half", truncated(camera_profile(), camera_profile().size() / 2)},
        {"endless tag table", with_huge_tag_count(camera_profile())},
        {"over the size bound", padded(camera_profile(), plat::imgdec::kMaxProfileBytes + 1)},
        {"sRGB", srgb_profile_bytes()},
    };
    const Bytes plain = encode_png(picture);
    const Outcome as_stored = decode(plain);
    // Every case must decode successfully and give exactly the pixels of the untagged file.
    for (const auto& c : cases) {
        const Outcome shown = decode(png_with_profile(plain, c.profile));
        EXPECT_EQ(shown.result, IMGDEC_S_OK) << c.name;
        EXPECT_TRUE(pixels_match(shown, picture_of(as_stored), 0)) << c.name;
    }
    // Within the bound, the same padded profile is read: the bound is what refused it above.
    const Bytes within = padded(camera_profile(), plat::imgdec::kMaxProfileBytes);
    const Outcome converted = decode(png_with_profile(plain, within));
    EXPECT_TRUE(pixels_match(converted, converted_by_lcms(picture_of(as_stored), within), 1));
    // The result must also differ from the stored pixels, which shows a conversion really took
    // place.
    EXPECT_FALSE(pixels_match(converted, picture_of(as_stored), 0));
}

TEST(Colour, PngGammaAndChromaticitiesAsThePngFormatOrdersThem) {
    const Picture picture = test_picture();
    const Bytes plain = encode_png(picture);
    const Picture as_stored = picture_of(decode(plain));
    const auto from = [&](const Bytes& profile) { return converted_by_lcms(as_stored, profile); };
    const struct {
        const char* name;
        std::vector<std::pair<const char*, Bytes>> chunks;
        Picture expected;
    } cases[] = {
        {"gAMA 1.0 (linear)", {{"gAMA", png_gama(1.0)}}, from(rgb_profile(kSrgbPrimaries, 1.0))},
        {"gAMA 1/2.2 (taken for sRGB)", {{"gAMA", png_gama(0.45455)}}, as_stored},
        {"gAMA 1/1.8", {{"gAMA", png_gama(1 / 1.8)}}, from(rgb_profile(kSrgbPrimaries, 1.8))},
        {"sRGB over gAMA", {{"gAMA", png_gama(1.0)}, {"sRGB", png_srgb()}}, as_stored},
        {"cHRM with gAMA 1/2.2",
         {{"gAMA", png_gama(0.45455)}, {"cHRM", png_chrm(kWideCameraPrimaries)}},
         from(rgb_profile(kWideCameraPrimaries, 1 / 0.45455))},
    };
    // Chunks are added in the listed order, and each result is compared with its case's
    // expectation, with tolerance 1.
    for (const auto& c : cases) {
        Bytes file = plain;
        for (const auto& [type, data] : c.chunks) {
            file = png_with_chunk(file, type, data);
        }
        const Outcome shown = decode(file);
        EXPECT_EQ(shown.result, IMGDEC_S_OK) << c.name;
        EXPECT_TRUE(pixels_match(shown, c.expected, 1)) << c.name;
    }
    // iCCP over gAMA: the profile alone decides.
    const Bytes over =
        png_with_chunk(png_with_profile(plain, camera_profile()), "gAMA", png_gama(1.0));
    // With gAMA 1.0 present as well, the result must equal the camera profile's conversion alone.
    EXPECT_TRUE(pixels_match(decode(over), from(camera_profile()), 1));
}

TEST(Colour, LinearPngMidGreyIsShownLighter) {
    // Independent of lcms2: linear light 128/255 is sRGB 188.
    const Picture grey(4, 4, {128, 128, 128, 255});
    const Outcome shown = decode(png_with_chunk(encode_png(grey), "gAMA", png_gama(1.0)));
    // Worked through: 128/255 = 0.502 in linear light, 0.502^(1/2.4) = 0.750, and 1.055 × 0.750 −
    // 0.055 = 0.737, which times 255 is 187.9, or 188.
    EXPECT_TRUE(colour_near(shown.at(0, 0), {188, 188, 188, 255}, 1));
}

TEST(Colour, HeifNclxColoursConvert) {
    const Picture picture = test_picture();
    // The same coefficients either way, so both hold the same coded pixels.
    const Outcome as_stored = decode(encode_heif(picture, true, {.primaries = 1, .transfer = 13}));
    const Outcome phone = decode(encode_heif(picture, true, {.primaries = 12, .transfer = 13}));
    const Outcome linear = decode(encode_heif(picture, true, {.primaries = 1, .transfer = 8}));
    ASSERT_EQ(as_stored.result, IMGDEC_S_OK);
    EXPECT_TRUE(pixels_match(phone, converted_by_lcms(picture_of(as_stored), phone_profile()), 1));
    EXPECT_TRUE(pixels_match(
        linear, converted_by_lcms(picture_of(as_stored), rgb_profile(kSrgbPrimaries, 1.0)), 1));
}

TEST(Colour, LossyJxlInAWideSpaceIsGivenInSrgbByTheCodec) {
    // Flat blocks, compared at their centres, where the lossy coding keeps the colour.
    const Picture blocks = block_picture(3, 2, 16);
    const Picture expected = converted_by_lcms(blocks, phone_profile());
    const Outcome shown = decode(encode_jxl_lossy_wide(blocks));
    ASSERT_EQ(shown.result, IMGDEC_S_OK);
    for (int i = 0; i < 6; ++i) {
        // Block i sits at column i % 3 and row i / 3 of 16-pixel squares. Block 4's centre, for
        // example, is x = 16 + 8 = 24 and y = 24.
        const int x = (i % 3) * 16 + 8;
        const int y = (i / 3) * 16 + 8;
        EXPECT_TRUE(colour_near(shown.at(x, y), expected.at(x, y), 4)) << "block " << i;
    }
}

// The transforms are shared by the program's thread and the worker's and evicted while in
// use: two threads converting with more profiles than are kept get lcms2's answer every time.
TEST(Colour, TransformsAreSharedAcrossThreads) {
    // Six profiles differ only in gamma, from 1.6 to 2.6. That is more than the four transforms
    // allowed to be kept (checked at the end), so the two threads evict each other's transforms.
    std::vector<Bytes> profiles;
    for (int i = 0; i < 6; ++i) {
        profiles.push_back(rgb_profile(kWideCameraPrimaries, 1.6 + 0.2 * i));
    }
    Picture row(64, 1);
    for (int x = 0; x < 64; ++x) {
        // A ramp: red goes 0 to 252 in steps of 4, green 255 down to 3, and blue 0 to 126.
        row.at(x, 0) = {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(255 - x * 4),
                        static_cast<std::uint8_t>(x * 2), 255};
    }
    std::vector<Bytes> expected;
    for (const Bytes& profile : profiles) {
        // The reference is laid out as B, G, R, X, the same as the buffers passed to apply. The
        // fourth byte is never compared.
        Bytes bgrx;
        for (const Rgba& p : converted_by_lcms(row, profile).pixels) {
            bgrx.insert(bgrx.end(), {p.b, p.g, p.r, 0});
        }
        expected.push_back(bgrx);
    }
    Bytes input;
    for (const Rgba& p : row.pixels) {
        input.insert(input.end(), {p.b, p.g, p.r, 0});
    }
    const auto convert_all = [&](int start, int& mismatches) {
        for (int round = 0; round < 60; ++round) {
            // Starting at 0 and 3, the two threads ask for different profiles in the same round:
            // in round 0 one thread uses profile 0 and the other profile 3.
            const std::size_t i = static_cast<std::size_t>(start + round) % profiles.size();
            const plat::imgdec::SharedColourTransform colour =
                plat::imgdec::colour_from_icc(profiles[i]);
            Bytes out(input.size(), 0);
            // The handle is held through apply while the other thread's lookups may evict that
            // transform.
            colour->apply(input.data(), out.data(), 64);
            for (std::size_t b = 0; b < out.size(); b += 4) {
                // Only the first three bytes of each pixel are compared, and each round counts at
                // most one mismatch.
                if (!std::equal(out.begin() + b, out.begin() + b + 3, expected[i].begin() + b)) {
                    ++mismatches;
                    break;
                }
            }
        }
    };
    int first = 0;
    int second = 0;
    // std::ref lets the thread count into second itself.
    std::thread other(convert_all, 3, std::ref(second));
    convert_all(0, first);
    other.join();
    EXPECT_EQ(first + second, 0);
    // The number of kept transforms stays at four or fewer after 120 lookups over six profiles.
    EXPECT_LE(plat::imgdec::kept_colour_transforms(), 4u);
}

}  // namespace
}  // namespace imgdec_test
