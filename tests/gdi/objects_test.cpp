// Object rules: handles, selection, deletion, descriptions, device capabilities.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/gdi/bitmap_check.h"

namespace {

// A handle value made from an integer, passed where a real handle belongs in order to check that
// such values are refused.
const auto kStray = reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x7654320));

// The screen's pixels as the process started, before any test drew on them.
bool g_screen_started_white = false;

// A global environment's SetUp runs once, before any test, so it sees the screen before any test
// draws on it. A view with null data counts as not white.
class ScreenAtStart : public ::testing::Environment {
public:
    void SetUp() override {
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        g_screen_started_white = screen.data != nullptr;
        for (int y = 0; y < screen.height_px; ++y) {
            for (int x = 0; x < screen.width_px; ++x) {
                // The flag is combined with AND, so one pixel that is not white keeps it false for
                // good.
                g_screen_started_white = g_screen_started_white &&
                                         gdi_test::read_colour(screen, x, y) == RGB(255, 255, 255);
            }
        }
    }
};

// The pointer is kept only so that the registration runs during static initialisation.
const auto* const g_screen_environment =
    ::testing::AddGlobalTestEnvironment(new ScreenAtStart);  // gtest takes ownership

// A stride of 240 times 4 means that 32-bit screen rows carry no padding.
TEST(Screen, StartsWhiteAt240By320With32Bits) {
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    EXPECT_EQ(screen.width_px, 240);
    EXPECT_EQ(screen.height_px, 320);
    EXPECT_EQ(screen.bits_per_pixel, 32);
    EXPECT_EQ(screen.stride_bytes, 240 * 4);
    EXPECT_TRUE(g_screen_started_white);
}

// Zero width, negative height and a depth of 8 are each expected to give no bitmap, and so is a
// size whose pixel count of 10^10 exceeds what a 32-bit int holds. A null handle or a non-bitmap
// handle gives a view with null data.
TEST(DeviceBitmaps, InvalidRequestsGiveNoBitmap) {
    EXPECT_EQ(plat::gdi::create_device_bitmap(0, 5, 32), nullptr);
    EXPECT_EQ(plat::gdi::create_device_bitmap(5, -1, 32), nullptr);
    EXPECT_EQ(plat::gdi::create_device_bitmap(5, 5, 8), nullptr);
    EXPECT_EQ(plat::gdi::create_device_bitmap(100000, 100000, 32), nullptr);
    EXPECT_EQ(plat::gdi::bitmap_pixels(nullptr).data, nullptr);
    EXPECT_EQ(plat::gdi::bitmap_pixels(static_cast<HBITMAP>(GetStockObject(BLACK_BRUSH))).data,
              nullptr);
}

// Made with create_device_bitmap directly, because MemoryCanvas would overwrite the starting
// pixels with its fill.
TEST(DeviceBitmaps, StartBlack) {
    const HBITMAP bitmap = plat::gdi::create_device_bitmap(3, 2, 24);
    const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(bitmap);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(gdi_test::read_colour(view, x, y), RGB(0, 0, 0));
        }
    }
    EXPECT_TRUE(DeleteObject(bitmap));
}

struct DescriptionCase {
    int width;
    int bits;
    LONG width_bytes;
};

class BitmapDescriptions : public ::testing::TestWithParam<DescriptionCase> {};

// The expected widths are row bytes rounded up to a multiple of four: 5 pixels at 24 bits is 15
// bytes, stored in 16; 5 at 16 bits is 10, stored in 12; 1 at 16 bits is 2, stored in 4. The pixel
// view's stride must agree.
TEST_P(BitmapDescriptions, GetObjectFillsTheRecord) {
    const DescriptionCase& c = GetParam();
    const HBITMAP bitmap = plat::gdi::create_device_bitmap(c.width, 7, c.bits);
    BITMAP record;
    // Filling the record with 0xCD first makes any field that GetObject leaves unwritten show up
    // as a wrong value.
    std::memset(&record, 0xCD, sizeof(record));
    EXPECT_EQ(GetObject(bitmap, sizeof(BITMAP), &record), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(record.bmType, 0);
    EXPECT_EQ(record.bmWidth, c.width);
    EXPECT_EQ(record.bmHeight, 7);
    EXPECT_EQ(record.bmWidthBytes, c.width_bytes);
    EXPECT_EQ(record.bmWidthBytes % 2, 0);
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBitsPixel, c.bits);
    // bmBits is null for these bitmaps even though their pixels exist and can be reached through
    // bitmap_pixels.
    EXPECT_EQ(record.bmBits, nullptr);
    EXPECT_EQ(plat::gdi::bitmap_pixels(bitmap).stride_bytes, c.width_bytes);
    DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Objects, BitmapDescriptions,
                         ::testing::Values(DescriptionCase{5, 32, 20}, DescriptionCase{5, 24, 16},
                                           DescriptionCase{4, 24, 12}, DescriptionCase{5, 16, 12},
                                           DescriptionCase{1, 16, 4}));

TEST(Objects, GetObjectSizesAndFailures) {
    const HBITMAP bitmap = plat::gdi::create_device_bitmap(9, 4, 16);
    BITMAP record{};
    // A null buffer with size 0 asks for the record size without copying.
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    // A 24-byte record, as the 32-bit device's callers pass, gets everything up to bmBits.
    EXPECT_EQ(GetObject(bitmap, 24, &record), 24);
    EXPECT_EQ(record.bmWidth, 9);
    EXPECT_EQ(record.bmBitsPixel, 16);
    // A buffer too small for even the partial record gets nothing, and the call returns 0.
    EXPECT_EQ(GetObject(bitmap, 8, &record), 0);
    EXPECT_EQ(GetObject(kStray, sizeof(record), &record), 0);
    DeleteObject(bitmap);
    // After deletion the handle is unknown, so GetObject fails.
    EXPECT_EQ(GetObject(bitmap, sizeof(record), &record), 0);

    LOGFONT bold{};
    bold.lfHeight = 14;
    bold.lfWeight = FW_BOLD;
    const HFONT font = CreateFontIndirect(&bold);
    LOGFONT back{};
    EXPECT_EQ(GetObject(font, sizeof(back), &back), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(back.lfHeight, 14);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    DeleteObject(font);
}

// A new memory context holds a stock 1-by-1 bitmap, which cannot be deleted. SelectObject hands it
// back so it can be restored, as MemoryCanvas's destructor does.
TEST(Objects, MemoryContextStartsWithAOneByOneStockBitmap) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ initial = GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP record{};
    ASSERT_EQ(GetObject(initial, sizeof(record), &record), static_cast<int>(sizeof(record)));
    EXPECT_EQ(record.bmWidth, 1);
    EXPECT_EQ(record.bmHeight, 1);
    EXPECT_FALSE(DeleteObject(initial));  // stock
    const HBITMAP bitmap = plat::gdi::create_device_bitmap(4, 4, 32);
    EXPECT_EQ(SelectObject(dc, bitmap), initial);
    EXPECT_EQ(SelectObject(dc, initial), bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(Objects, ABitmapLivesInOneContextAtATime) {
    const HDC first = CreateCompatibleDC(nullptr);
    const HDC second = CreateCompatibleDC(first);
    const HBITMAP bitmap = plat::gdi::create_device_bitmap(4, 4, 32);

    ASSERT_NE(SelectObject(first, bitmap), nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "already selected into another context";
    EXPECT_EQ(SelectObject(first, bitmap), bitmap) << "reselecting into its own context";
    // The bitmap is still selected into first, so deleting it is refused.
    EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap is not deleted";

    // Deleting the context leaves the bitmap alive and free to be selected elsewhere.
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_EQ(plat::gdi::bitmap_pixels(bitmap).width_px, 4);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);

    // Selecting another bitmap releases it too.
    const HBITMAP other = plat::gdi::create_device_bitmap(2, 2, 32);
    EXPECT_EQ(SelectObject(second, other), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "a handle is deleted once";
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "a deleted handle cannot be selected";
    DeleteDC(second);
    DeleteObject(other);
}

// Each bad handle gives the call's failure value (null, FALSE or 0) and changes nothing. Deleting
// a context a second time fails like any unknown handle.
TEST(Objects, UnknownHandlesFailHarmlessly) {
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, kStray), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(static_cast<HDC>(kStray), GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(DeleteObject(kStray));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(dc)) << "contexts are ended with DeleteDC";
    EXPECT_FALSE(DeleteDC(static_cast<HDC>(kStray)));
    EXPECT_EQ(CreateCompatibleDC(static_cast<HDC>(kStray)), nullptr);
    EXPECT_EQ(GetDeviceCaps(static_cast<HDC>(kStray), BITSPIXEL), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

// Every stock index returns the same handle on each call, and deleting it fails without
// invalidating it. Index 99 has no stock object, and a system colour brush is also refused by
// DeleteObject.
TEST(Objects, StockObjectsAreSharedAndNeverDeleted) {
    const int indexes[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                           WHITE_PEN,   BLACK_PEN,    NULL_PEN,   SYSTEM_FONT, DEFAULT_GUI_FONT};
    for (const int index : indexes) {
        const HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        EXPECT_EQ(GetStockObject(index), object) << index;
        EXPECT_FALSE(DeleteObject(object)) << index;
        EXPECT_EQ(GetStockObject(index), object) << index;
    }
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_FALSE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
}

// A fresh context holds the white brush, the black pen and the system font. Each selection returns
// what it replaced, so the created objects are deselected before being deleted.
TEST(Objects, SelectObjectReturnsWhatItReplacedForEveryKind) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const HPEN pen = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    const LOGFONT plain{};
    const HFONT font = CreateFontIndirect(&plain);
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(font));
    DeleteDC(dc);
}

TEST(Objects, CompatibleBitmapsTakeTheContextsDepth) {
    const HDC memory = CreateCompatibleDC(nullptr);
    // Reads the depth and then deletes the bitmap, so each call frees what it created.
    const auto depth_of = [](HBITMAP bitmap) {
        BITMAP record{};
        GetObject(bitmap, sizeof(record), &record);
        DeleteObject(bitmap);
        return static_cast<int>(record.bmBitsPixel);
    };
    // A null context and a fresh memory context holding its 32-bit stock bitmap both give 32 bits.
    // After a 16-bit bitmap is selected into the memory context, its compatible bitmaps are
    // 16-bit.
    EXPECT_EQ(depth_of(CreateCompatibleBitmap(nullptr, 3, 3)), 32);
    EXPECT_EQ(depth_of(CreateCompatibleBitmap(memory, 3, 3)), 32) << "a fresh memory context";
    const HBITMAP sixteen = plat::gdi::create_device_bitmap(2, 2, 16);
    SelectObject(memory, sixteen);
    EXPECT_EQ(depth_of(CreateCompatibleBitmap(memory, 3, 3)), 16);
    HDC screen = plat::gdi::create_whole_screen_dc();
    EXPECT_EQ(depth_of(CreateCompatibleBitmap(screen, 3, 3)), 32);
    EXPECT_EQ(SelectObject(screen, sixteen), nullptr) << "a screen context draws on the screen";
    plat::gdi::destroy_screen_dc(screen);
    // A zero width gives no bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(memory, 0, 3), nullptr);
    DeleteDC(memory);
    DeleteObject(sixteen);
}

// The rows are 5-6-5 words in the bitmap's own layout. 0xF800 sets all five red bits, which read
// back as 255, and 0xFFFF gives white.
TEST(Objects, CreateBitmapTakesRowsInTheBitmapsLayout) {
    // Two 16-bit pixels per row (4 bytes, already aligned): red, green / blue, white.
    const std::uint16_t rows[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const HBITMAP bitmap = CreateBitmap(2, 2, 1, 16, rows);
    const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(bitmap);
    EXPECT_EQ(gdi_test::read_colour(view, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(gdi_test::read_colour(view, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(gdi_test::read_colour(view, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(gdi_test::read_colour(view, 1, 1), RGB(255, 255, 255));
    DeleteObject(bitmap);
    // With two planes and no bits, the call gives no bitmap.
    EXPECT_EQ(CreateBitmap(2, 2, 2, 16, nullptr), nullptr);
}

// A memory context made from the screen context reports the same depth, size and resolution as the
// screen.
TEST(Objects, DeviceCapabilities) {
    HDC screen = plat::gdi::create_whole_screen_dc();
    const HDC memory = CreateCompatibleDC(screen);
    for (const HDC dc : {screen, memory}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 240);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 320);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    }
    DeleteDC(memory);
    plat::gdi::destroy_screen_dc(screen);
}

// A fresh context starts with an opaque background mode, black text and a white background colour,
// and each setter returns the value it replaces.
TEST(Objects, ContextStateSettersReturnThePreviousValue) {
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // The unknown mode 7 returns 0 and leaves the mode unchanged, as the next check shows.
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "an unknown mode is refused";
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
    // The previous red comes back as 0x000000FF, because a COLORREF keeps red in its low byte.
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 255)), 0x000000FFu);
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    // A stray context gives CLR_INVALID instead of a colour.
    EXPECT_EQ(SetTextColor(static_cast<HDC>(kStray), 0), CLR_INVALID);
    DeleteDC(dc);
}

// Each known index must have a brush that paints exactly GetSysColor's colour, and the same colour
// must come out when index plus one is passed in place of a brush.
TEST(SystemColours, KnownIndexesHaveColoursAndBrushes) {
    const int known[] = {COLOR_WINDOW,        COLOR_WINDOWTEXT, COLOR_BTNFACE,  COLOR_BTNSHADOW,
                         COLOR_BTNHIGHLIGHT,  COLOR_BTNTEXT,    COLOR_GRAYTEXT, COLOR_HIGHLIGHT,
                         COLOR_HIGHLIGHTTEXT, COLOR_MENU,       COLOR_MENUTEXT};
    gdi_test::MemoryCanvas canvas(1, 1);
    for (const int index : known) {
        const RECT all{0, 0, 1, 1};
        ASSERT_NE(GetSysColorBrush(index), nullptr) << index;
        FillRect(canvas.dc(), &all, GetSysColorBrush(index));
        EXPECT_EQ(canvas.at(0, 0), GetSysColor(index)) << index;
        // Refilling with the sentinel between the two fills keeps the second check from passing on
        // the first fill's colour.
        canvas.fill(gdi_test::kSentinel);
        // Window classes pass a system colour as the index plus one in place of a brush.
        FillRect(canvas.dc(), &all,
                 reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1)));
        EXPECT_EQ(canvas.at(0, 0), GetSysColor(index)) << index;
    }
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
    // Index 200 is unknown, so no brush is returned.
    EXPECT_EQ(GetSysColorBrush(200), nullptr);
}

}  // namespace
