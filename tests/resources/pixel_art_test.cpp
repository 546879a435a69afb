// The text pictures: every embedded picture parses, and malformed ones say why.
#include <gtest/gtest.h>

#include "res/pixel_art.h"
#include "res/pixel_art_files.h"

namespace {

// Each embedded picture is parsed on its own. A failure prints the picture's name with the
// parser's error, so one bad picture says which one it is and why, and the loop still goes on to
// the others.
TEST(PixelArt, EveryEmbeddedPictureParses) {
    const std::pair<const char*, std::string_view> pictures[] = {
        {"toolbar128", resforms::kPixelArtToolbar128},
        {"banner133", resforms::kPixelArtBanner133},
        {"icon128_32", resforms::kPixelArtIcon128_32},
        {"icon128_16", resforms::kPixelArtIcon128_16},
    };
    for (const auto& [name, text] : pictures) {
        const auto result = resforms::parse_pixel_art(text);
        EXPECT_TRUE(result.art.has_value()) << name << ": " << result.error;
    }
}

TEST(PixelArt, ReadsSymbolsThroughTheLegend) {
    // With colours 16, a legend colour takes the index of its entry in the standard 16-colour
    // palette: here c0c0c0 gives 7 and ff0000 gives 9. "none" makes a pixel transparent with index
    // 0. With the space dropped, the rows read ".R_" and "RR.", which gives 7,9,0 and then 9,9,7.
    const auto result = resforms::parse_pixel_art(
        "# a comment\n"
        "size 3 2\n"
        "colours 16\n"
        "legend\n"
        ". c0c0c0 light grey\n"
        "R ff0000 red\n"
        "_ none\n"
        "pixels\n"
        ".R_\n"
        "R R.\n");  // a space inside a row is ignored
    ASSERT_TRUE(result.art.has_value()) << result.error;
    const auto& art = *result.art;
    EXPECT_EQ(art.bits_per_pixel, 4);
    EXPECT_EQ(art.indices, (std::vector<std::uint8_t>{7, 9, 0, 9, 9, 7}));
    EXPECT_EQ(art.transparent, (std::vector<bool>{false, false, true, false, false, false}));
}

TEST(PixelArt, TwoHundredFiftySixColoursAppendTheirOwnColours) {
    // With colours 256, a colour that is not among the standard 16 is appended after them, so
    // 123456 lands at index 16. 000000 still finds standard index 0, and the palette comes back
    // with 256 entries.
    const auto result = resforms::parse_pixel_art(
        "size 2 1\ncolours 256\nlegend\na 123456 own\nK 000000 black\npixels\naK\n");
    ASSERT_TRUE(result.art.has_value()) << result.error;
    EXPECT_EQ(result.art->bits_per_pixel, 8);
    ASSERT_EQ(result.art->palette.size(), 256U);
    EXPECT_EQ(result.art->palette[16], 0x123456U);
    EXPECT_EQ(result.art->indices, (std::vector<std::uint8_t>{16, 0}));
}

TEST(PixelArt, MalformedPicturesAreRefusedWithAReason) {
    // Each case is a 2-by-1 picture broken in one way, and the test only checks that the error
    // contains the phrase. Rewording a message therefore breaks this test. An empty pixels section
    // still reports the row count, and leaving out the size line is caught as "required".
    const char* head = "size 2 1\ncolours 16\nlegend\nK 000000 black\n";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(head) + "pixels\nKX\n", "not in the legend"},
        {std::string(head) + "pixels\nKKK\n", "has 3 pixels"},
        {std::string(head) + "pixels\nKK\nKK\n", "expected 1 rows"},
        {std::string(head) + "pixels\n", "expected 1 rows"},
        {"size 2 1\ncolours 16\nlegend\nZ 123456 odd\npixels\nZZ\n", "standard 16-colour"},
        {"size 2 1\ncolours 16\nlegend\nK 000000\nK ffffff\npixels\nKK\n", "twice"},
        {"size 0 1\ncolours 16\n", "bad size"},
        {"size 2 1\ncolours 8\n", "16 or 256"},
        {"colours 16\nlegend\nK 000000\npixels\nKK\n", "required"},
        {"size 2 1\ncolours 16\nlegend\nK 00zz00\n", "RRGGBB"},
        {"size 2 1\nwhat is this\n", "unknown line"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        const auto result = resforms::parse_pixel_art(text);
        EXPECT_FALSE(result.art.has_value());
        EXPECT_NE(result.error.find(reason), std::string::npos) << result.error;
    }
}

}  // namespace
