// Rectangles, lines, ellipses, polygons and pixels, on bitmaps filled with a sentinel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/gdi/gdi.h"
#include "tests/gdi/bitmap_check.h"

using gdi_test::kSentinel;
using gdi_test::MemoryCanvas;
using gdi_test::pixels_match;
using gdi_test::rect_of;

namespace {

// The tests tell the outline from the fill by these two colours, and either one from pixels no
// call touched, which keep kSentinel.
constexpr COLORREF kPen = RGB(200, 10, 10);
constexpr COLORREF kBrush = RGB(10, 10, 200);

// A context with a 1-pixel red pen and a blue brush selected; both released at the end.
class ShapeCanvas : public MemoryCanvas {
public:
    // The default pen_width of 1 gives the thin outlines most tests expect. SelectObject hands
    // back whatever was selected before, and those handles are kept so the destructor can restore
    // them.
    ShapeCanvas(int w, int h, int pen_width = 1) : MemoryCanvas(w, h) {
        pen_ = CreatePen(PS_SOLID, pen_width, kPen);
        brush_ = CreateSolidBrush(kBrush);
        old_pen_ = SelectObject(dc(), pen_);
        old_brush_ = SelectObject(dc(), brush_);
    }
    // The originals go back in first, so neither the pen nor the brush is still selected in dc()
    // when it is deleted.
    ~ShapeCanvas() {
        SelectObject(dc(), old_pen_);
        SelectObject(dc(), old_brush_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }
    // Copying is deleted because a copy's destructor would restore and delete the same pen and
    // brush handles a second time.
    ShapeCanvas(const ShapeCanvas&) = delete;
    ShapeCanvas& operator=(const ShapeCanvas&) = delete;

private:
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ old_pen_;
    HGDIOBJ old_brush_;
};

// FillRect covers the columns from left up to but not including right, and likewise for rows. So
// inside {2, 1, 5, 4} fills columns 2 to 4 and rows 1 to 3, which is 9 pixels.
TEST(Shapes, FillRectCoversExactlyTheRectangleAndClipsToTheBitmap) {
    MemoryCanvas canvas(8, 6);
    const HBRUSH brush = CreateSolidBrush(kBrush);
    const RECT inside{2, 1, 5, 4};
    EXPECT_TRUE(FillRect(canvas.dc(), &inside, brush));
    EXPECT_TRUE(pixels_match(canvas.pixels(), rect_of(inside, kBrush), "fillrect_inside"));

    canvas.fill(kSentinel);
    // On the 8 by 6 bitmap, {-3, 4, 20, 9} clips to {0, 4, 8, 6}: the bottom two rows, full width.
    const RECT overhanging{-3, 4, 20, 9};
    EXPECT_TRUE(FillRect(canvas.dc(), &overhanging, brush));
    EXPECT_TRUE(pixels_match(canvas.pixels(), rect_of({0, 4, 8, 6}, kBrush), "fillrect_overhang"));

    canvas.fill(kSentinel);
    const RECT inverted{5, 4, 2, 1};  // right before left: an empty rectangle
    // The return value is not checked here; the test only requires that nothing is painted.
    FillRect(canvas.dc(), &inverted, brush);
    // NULL_BRUSH paints nothing, even over a valid rectangle.
    FillRect(canvas.dc(), &inside, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    // The empty rectangle means every pixel must still hold the sentinel, so the colour 0 is never
    // compared.
    EXPECT_TRUE(pixels_match(canvas.pixels(), rect_of({0, 0, 0, 0}, 0), "fillrect_nothing"));
    DeleteObject(brush);
}

TEST(Shapes, FillRectOnA16BitBitmapRoundsTheColourOnce) {
    MemoryCanvas canvas(3, 1, 16);
    const HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    const RECT all{0, 0, 3, 1};
    FillRect(canvas.dc(), &all, brush);
    // Green 0x34 comes back exact while red and blue move. This fits five bits each for red and
    // blue and six for green. Blue 0x56 keeps its top five bits, 01010, which gives 0x50, and
    // those bits repeated into the low end add 0x02.
    EXPECT_EQ(canvas.at(2, 0), RGB(0x10, 0x34, 0x52));
    // Writing the same colour again must return the already rounded value, so a second rounding
    // must not shift it further.
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 0, RGB(0x12, 0x34, 0x56)), RGB(0x10, 0x34, 0x52))
        << "SetPixel returns the colour actually stored";
    DeleteObject(brush);
}

// Rectangle(1, 1, 6, 5) uses columns 1 to 5 and rows 1 to 4. The pen draws the border ring, and
// the brush fills the 3 by 2 interior at columns 2 to 4 and rows 2 to 3.
TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    ShapeCanvas canvas(8, 7);
    ASSERT_TRUE(Rectangle(canvas.dc(), 1, 1, 6, 5));
    EXPECT_TRUE(pixels_match(
        canvas.pixels(),
        [](int x, int y) -> std::optional<COLORREF> {
            if (x < 1 || x >= 6 || y < 1 || y >= 5) {
                return kSentinel;
            }
            const bool edge = x == 1 || x == 5 || y == 1 || y == 4;
            return edge ? kPen : kBrush;
        },
        "rectangle"));

    canvas.fill(kSentinel);
    // With no pen, the brush alone must cover the whole rectangle, edges included.
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(canvas.dc(), 6, 5, 1, 1));  // corners in either order
    EXPECT_TRUE(pixels_match(canvas.pixels(), rect_of({1, 1, 6, 5}, kBrush), "rectangle_nopen"));
}

// A 2-pixel pen on (1, 1, 9, 9) draws a frame two pixels thick inside the bounds, covering columns
// and rows 1 to 8 but not 3 to 6. Nothing lands outside the rectangle.
TEST(Shapes, ThickPenFramesInsideTheRectangle) {
    ShapeCanvas canvas(10, 10, 2);
    // NULL_BRUSH leaves the interior at the sentinel, so only the frame shows.
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(canvas.dc(), 1, 1, 9, 9));
    EXPECT_TRUE(pixels_match(
        canvas.pixels(),
        [](int x, int y) {
            const bool outer = x >= 1 && x < 9 && y >= 1 && y < 9;
            const bool inner = x >= 3 && x < 7 && y >= 3 && y < 7;
            return outer && !inner ? kPen : kSentinel;
        },
        "rectangle_thick"));
}

struct LineCase {
    const char* name;
    POINT from;
    POINT to;
    // An empty list means the line draws nothing at all.
    std::vector<POINT> pixels;  // exactly these are drawn; the end point is not
};

// Names the case in failure messages.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class Lines : public ::testing::TestWithParam<LineCase> {};

// The "horizontal" case traces the rule: from (1, 2) to (5, 2) it draws x from 1 to 4, and (5, 2)
// stays untouched.
TEST_P(Lines, DrawEveryPixelButTheLast) {
    const LineCase& c = GetParam();
    ShapeCanvas canvas(8, 8);
    POINT previous{};
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    // MoveToEx reports the position before its own move, which must be the LineTo end point.
    MoveToEx(canvas.dc(), 0, 0, &previous);
    EXPECT_EQ(previous.x, c.to.x) << "LineTo moves the current position";
    EXPECT_EQ(previous.y, c.to.y);
    EXPECT_TRUE(pixels_match(
        canvas.pixels(),
        [&](int x, int y) {
            for (const POINT& p : c.pixels) {
                if (p.x == x && p.y == y) {
                    return kPen;
                }
            }
            return kSentinel;
        },
        std::string("line_") + c.name));
}

// In "shallow", y advances one row every two columns. The "off_the_bitmap" case clips away x = -2
// and -1. In "zero_length", the same start and end draws nothing. Each case name also becomes the
// test name, so it must be a valid test identifier.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Lines,
    ::testing::Values(LineCase{"horizontal", {1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
                      LineCase{"vertical_up", {3, 6}, {3, 3}, {{3, 6}, {3, 5}, {3, 4}}},
                      LineCase{"diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                      LineCase{"off_the_bitmap", {-2, 7}, {3, 7}, {{0, 7}, {1, 7}, {2, 7}}},
                      LineCase{"zero_length", {2, 2}, {2, 2}, {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Ellipse(1, 1, 12, 10) on a 13 by 11 bitmap must ink exactly columns 1 to 11 and rows 1 to 9.
TEST(Shapes, EllipseIsSymmetricInsideItsBoundsAndFilled) {
    ShapeCanvas canvas(13, 11);
    ASSERT_TRUE(Ellipse(canvas.dc(), 1, 1, 12, 10));
    const RECT ink = gdi_test::ink_box(canvas.pixels(), kSentinel);
    EXPECT_EQ(gdi_test::describe(ink), gdi_test::describe({1, 1, 12, 10}));
    // The mirror x to 12 - x maps inked column 1 onto column 11. The mirror y to 10 - y maps row 1
    // onto row 9. The loops run over the whole bitmap, so the uninked border must be symmetric
    // too.
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(canvas.at(x, y), canvas.at(12 - x, y)) << x << "," << y;
            EXPECT_EQ(canvas.at(x, y), canvas.at(x, 10 - y)) << x << "," << y;
        }
    }
    EXPECT_EQ(canvas.at(6, 5), kBrush) << "the centre is filled";
    EXPECT_EQ(canvas.at(1, 5), kPen) << "the outline touches the bounds";
    EXPECT_EQ(canvas.at(1, 1), kSentinel) << "the corners stay";
}

// With no pen selected, only the fill is drawn. The ink box {0, 2, 9, 7} excludes column 9 and the
// tip row 7.
TEST(Shapes, PolygonFillsInsideItsOutlineOnly) {
    ShapeCanvas canvas(11, 8);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // An arrow pointing down, as scroll buttons and trackbar thumbs draw it.
    const POINT arrow[] = {{0, 2}, {10, 2}, {5, 7}};
    ASSERT_TRUE(Polygon(canvas.dc(), arrow, 3));
    EXPECT_EQ(gdi_test::describe(gdi_test::ink_box(canvas.pixels(), kSentinel)),
              gdi_test::describe({0, 2, 9, 7}));
    // Rows 2 to 6 are the rows the ink box covers.
    for (int y = 2; y < 7; ++y) {
        // Each row is one run [5 - k, 5 + k) about the arrow's axis x = 5: the right end is
        // exclusive, as a rectangle's is.
        int first = -1;
        int last = -1;
        for (int x = 0; x < 11; ++x) {
            if (canvas.at(x, y) == kBrush) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        // Every row, even the tip row 6, needs at least one filled pixel.
        ASSERT_GE(first, 0) << "row " << y;
        // first + last must be 8, so each run is centred on x = 4. On row 2 the ink box gives
        // first 0 and last 8.
        EXPECT_EQ(first + last, 8) << "row " << y;
        // The run must also have no gaps between first and last.
        for (int x = first; x <= last; ++x) {
            EXPECT_EQ(canvas.at(x, y), kBrush) << x << "," << y;
        }
    }
    // A single point is refused, and Polygon returns FALSE.
    EXPECT_FALSE(Polygon(canvas.dc(), arrow, 1));
}

// On the 2 by 2 bitmap, (1, 1) is the last valid pixel. (2, 0) has x equal to the width and (-1,
// 0) has x below 0, so both give CLR_INVALID.
TEST(Shapes, PixelsOutsideTheClipAreRefused) {
    MemoryCanvas canvas(2, 2);
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(canvas.dc(), 2, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);
    // The refused SetPixel must not have written anything, so only (1, 1) has changed.
    EXPECT_TRUE(pixels_match(canvas.pixels(), rect_of({1, 1, 2, 2}, RGB(1, 2, 3)), "setpixel"));
}

// The brush is deleted while still selected. The test then expects Rectangle to fill with white.
TEST(Shapes, DeletedSelectedObjectsFallBackToDefaults) {
    MemoryCanvas canvas(4, 4);
    const HBRUSH brush = CreateSolidBrush(kBrush);
    SelectObject(canvas.dc(), brush);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    DeleteObject(brush);
    // The null pen stays selected, so the whole 4 by 4 area shows only the fill.
    ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 4, 4));
    EXPECT_TRUE(
        pixels_match(canvas.pixels(), rect_of({0, 0, 4, 4}, RGB(255, 255, 255)), "deleted_brush"));
}

}  // namespace
