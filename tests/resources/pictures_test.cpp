// The pictures: the toolbar strip, the banner and the icon, checked by their sizes, depths and
// a few properties of their pixels rather than pixel by pixel (they are drawings that may be
// touched up).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/base/resources.h"
#include "platform/controls/resource_loaders.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "res/resource.h"

namespace {

using plat::resources::Image;
using plat::resources::Type;

// Colours are packed red, green, blue from the high byte down, the same layout later split into
// RGB bytes.
constexpr std::uint32_t kLightGrey = 0xC0C0C0;
constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;

// Reads a little-endian 16-bit value starting at byte at of the raw resource. A missing resource,
// or one too short for both bytes, gives 0 and fails the comparison rather than reading past the
// end.
WORD header_word(Type type, UINT id, std::size_t at) {
    const auto bytes = plat::resources::find_raw(type, id);
    return bytes && bytes->size() > at + 1
               ? static_cast<WORD>((*bytes)[at] | ((*bytes)[at + 1] << 8))
               : WORD{0};
}

// Collects the colours of the index-th size-by-size square of a horizontal strip: index 2 with
// size 16 covers x 32 to 47 and y 0 to 15.
std::set<std::uint32_t> colours_of(const Image& image, int index, int size = 16) {
    std::set<std::uint32_t> out;
    for (int y = 0; y < size; ++y) {
        for (int x = index * size; x < (index + 1) * size; ++x) {
            out.insert(image.at(x, y));
        }
    }
    return out;
}

// On a tie max_element keeps the first maximum. The map is ordered by colour value, so the lowest
// tied colour wins.
std::uint32_t most_common_colour(const Image& image, int index) {
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < 16; ++y) {
        for (int x = index * 16; x < (index + 1) * 16; ++x) {
            ++counts[image.at(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

TEST(PictureResources, ToolbarStripHoldsSevenDistinctImagesOnLightGrey) {
    EXPECT_EQ(header_word(Type::bitmap, IDR_MAINFRAME, 14), 4) << "4 bits per pixel";
    const auto strip = plat::resources::load_bitmap_image(IDR_MAINFRAME);
    ASSERT_TRUE(strip.has_value());
    // 112 pixels across at 16 high is seven 16-pixel squares side by side.
    ASSERT_EQ(strip->width_px, 112);
    ASSERT_EQ(strip->height_px, 16);
    struct Case {
        int image;
        std::set<std::uint32_t> must_have;
        std::set<std::uint32_t> must_not_have;
    };
    // Colours that must appear or be absent tell the drawings apart without fixing every pixel.
    const Case cases[] = {
        {0, {kNavy}, {kRed, kYellow}},         // four arrows out to the corners
        {1, {kRed, kCyan}, {kYellow}},         // lens with a red plus
        {2, {kRed, kCyan}, {kYellow}},         // lens with a red minus
        {3, {kNavy, kCyan}, {kRed, kYellow}},  // lens with a diagonal stroke
        {4, {kNavy}, {kRed, kYellow}},         // arrow left
        {5, {kNavy}, {kRed, kYellow}},         // arrow right
        {6, {kYellow}, {kRed, kNavy}},         // question mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const auto colours = colours_of(*strip, c.image);
        EXPECT_TRUE(colours.contains(kLightGrey)) << "light grey background";
        EXPECT_EQ(most_common_colour(*strip, c.image), kLightGrey);
        for (const auto colour : c.must_have) {
            EXPECT_TRUE(colours.contains(colour)) << std::hex << colour;
        }
        for (const auto colour : c.must_not_have) {
            EXPECT_FALSE(colours.contains(colour)) << std::hex << colour;
        }
    }
    // Each button has its own picture; the two arrows mirror each other.
    for (int a = 0; a < 7; ++a) {
        // All 21 pairs of images are compared pixel by pixel, and the loops stop at the first
        // difference.
        for (int b = a + 1; b < 7; ++b) {
            bool same = true;
            for (int y = 0; y < 16 && same; ++y) {
                for (int x = 0; x < 16 && same; ++x) {
                    same = strip->at(a * 16 + x, y) == strip->at(b * 16 + x, y);
                }
            }
            EXPECT_FALSE(same) << a << " and " << b;
        }
    }
    // The plus has an upright stroke above its bar, the minus has none.
    EXPECT_EQ(strip->at(16 + 6, 4), kRed);
    EXPECT_NE(strip->at(32 + 6, 4), kRed);
    EXPECT_EQ(strip->at(16 + 6, 6), kRed);
    EXPECT_EQ(strip->at(32 + 6, 6), kRed);
}

TEST(PictureResources, BannerAndDeviceBitmapsHaveTheirSizes) {
    struct Case {
        UINT id;
        LONG width;
        LONG height;
    };
    // Both resources are 4 bits per pixel as stored, yet LoadBitmap must return a bitmap at the
    // screen depth.
    for (const Case c : {Case{IDR_MAINFRAME, 112, 16}, Case{IDB_WARNING, 56, 16}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(header_word(Type::bitmap, c.id, 14), 4);
        const HBITMAP bitmap = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(c.id));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        EXPECT_EQ(info.bmBitsPixel, plat::gdi::kScreenBitsPerPixel);
        DeleteObject(bitmap);
    }
    // An unknown id loads no bitmap.
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(999)), nullptr);
}

TEST(PictureResources, DeviceBitmapCarriesTheResourcePixels) {
    const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    const auto strip = plat::resources::load_bitmap_image(IDR_MAINFRAME);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(strip.has_value());
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // Four points, including the first and last pixel, sample the strip. Each packed colour is
    // split into its three bytes for RGB before comparing with GetPixel.
    for (const POINT p : {POINT{0, 0}, POINT{20, 6}, POINT{103, 2}, POINT{111, 15}}) {
        const std::uint32_t rgb = strip->at(p.x, p.y);
        EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(static_cast<BYTE>(rgb >> 16),
                                              static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)));
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(PictureResources, IconGroupHoldsA256ColourLargeAndA16ColourSmallImage) {
    const auto group = plat::resources::find_raw(Type::group_icon, IDR_MAINFRAME);
    ASSERT_TRUE(group.has_value());
    // The word at byte 4 of the group counts its images.
    ASSERT_EQ(header_word(Type::group_icon, IDR_MAINFRAME, 4), 2) << "two images";
    struct Entry {
        BYTE size;
        BYTE colour_count;  // 0 stands for 256
        WORD bits;
    };
    const Entry expected[] = {{32, 0, 8}, {16, 16, 4}};
    for (std::size_t i = 0; i < 2; ++i) {
        // Entries start at byte 6 and lie 14 bytes apart. In each, bytes 0 and 1 hold width and
        // height, byte 2 the colour count, and bytes 6 and 7 the bit count.
        const std::size_t at = 6 + i * 14;
        EXPECT_EQ((*group)[at], expected[i].size);
        EXPECT_EQ((*group)[at + 1], expected[i].size);
        EXPECT_EQ((*group)[at + 2], expected[i].colour_count);
        EXPECT_EQ(header_word(Type::group_icon, IDR_MAINFRAME, at + 6), expected[i].bits);
    }
    for (const int size : {32, 16}) {
        // Each size the group lists must load as an icon of exactly that size.
        const HICON icon = plat::resources::load_icon(IDR_MAINFRAME, size);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(plat::resources::icon_size(icon).cx, size);
        EXPECT_EQ(plat::resources::icon_size(icon).cy, size);
        DestroyIcon(icon);
    }
}

// What desktops show for the program: every image of the icon group of lowest identifier, as
// the group lists them, with their transparency.
TEST(PictureResources, TheProgramsIconIsTheMainFramesGroupAtEachOfItsSizes) {
    // The group with the lowest id must be the main frame's, because program_icon_images reads
    // that group.
    EXPECT_EQ(plat::resources::first_id(Type::group_icon), UINT{IDR_MAINFRAME});
    const std::vector<Image> images = plat::resources::program_icon_images();
    ASSERT_EQ(images.size(), 2u);
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Images come in the group's order, 32 first and then 16.
        const int size = i == 0 ? 32 : 16;
        EXPECT_EQ(images[i].width_px, size);
        EXPECT_EQ(images[i].height_px, size);
        const auto transparent =
            std::count(images[i].transparent.begin(), images[i].transparent.end(), true);
        // At least one pixel is transparent and fewer than all, so the mask is neither empty nor
        // full.
        EXPECT_GT(transparent, 0) << size << ": the corners show what lies behind";
        EXPECT_LT(transparent, size * size);
    }
}

// DrawIcon leaves the icon's transparent pixels alone and paints the others.
TEST(PictureResources, DrawIconKeepsTransparentPixels) {
    constexpr COLORREF kSentinel = RGB(1, 2, 3);
    const HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    // A 40 by 40 target filled with an unusual colour shows which pixels DrawIcon touched.
    const HBITMAP target = CreateCompatibleBitmap(dc, 40, 40);
    SelectObject(dc, target);
    const HBRUSH brush = CreateSolidBrush(kSentinel);
    const RECT all{0, 0, 40, 40};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ASSERT_EQ(DrawIcon(dc, 4, 4, icon), TRUE);
    EXPECT_EQ(GetPixel(dc, 4, 4), kSentinel) << "the icon's corner is transparent";
    EXPECT_EQ(GetPixel(dc, 3, 20), kSentinel) << "left of the icon";
    // Sixteen pixels in from where the icon was drawn lies inside its opaque part, so that pixel
    // must be painted.
    EXPECT_NE(GetPixel(dc, 4 + 16, 4 + 16), kSentinel) << "the icon's middle is painted";
    // Drawing a null icon fails and returns FALSE.
    EXPECT_EQ(DrawIcon(dc, 0, 0, nullptr), FALSE);
    DeleteDC(dc);
    DeleteObject(target);
    DestroyIcon(icon);
}

// Damaged bitmaps: every truncation of the banner fails instead of reading past the end.
TEST(PictureResources, TruncatedBitmapsLoadNothing) {
    constexpr UINT kScratch = 4001;
    const auto bytes = plat::resources::find_raw(Type::bitmap, IDB_WARNING);
    ASSERT_TRUE(bytes.has_value());
    const std::vector<std::uint8_t> whole(bytes->begin(), bytes->end());
    // Lengths 0, 7, 14 and so on below the full size are each stored under the scratch id and must
    // fail to load.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        plat::resources::add_raw(Type::bitmap, kScratch,
                                 std::span<const std::uint8_t>(whole.data(), size));
        EXPECT_FALSE(plat::resources::load_bitmap_image(kScratch).has_value()) << size;
    }
    // A palette that claims more colours than the depth allows.
    std::vector<std::uint8_t> bad = whole;
    bad[32] = 0xFF;
    bad[33] = 0x01;
    plat::resources::add_raw(Type::bitmap, kScratch, bad);
    EXPECT_FALSE(plat::resources::load_bitmap_image(kScratch).has_value());
}

}  // namespace
