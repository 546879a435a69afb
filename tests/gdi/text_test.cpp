// Text: where DrawText puts the lines, the colours it writes, clipping, prefixes, metrics and
// the font lookup.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/base/cstring.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/font_engine.h"
#include "platform/gdi/private/text_layout.h"
#include "tests/gdi/bitmap_check.h"

using gdi_test::describe;
using gdi_test::ink_box;
using gdi_test::kSentinel;
using gdi_test::MemoryCanvas;

namespace {

// Pure red lets GlyphPixelsBlendTowardsTheTextColour bound each channel between the background and
// the text colour.
constexpr COLORREF kRed = RGB(255, 0, 0);

// tmHeight is the height of one line. DrawText's returned heights are compared against multiples
// of it.
int line_height(HDC dc) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
}

// The length counts UTF-16 units up to the terminator. The result has no prefix handling, so
// "&File" measures the '&' as well.
SIZE extent(HDC dc, const char16_t* text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::u16string_view(text).size()), &size);
    return size;
}

// Each test gets a fresh 120 by 60 canvas. TRANSPARENT mode means only glyph pixels change, so
// ink() is the box of the glyphs themselves.
class Text : public ::testing::Test {
protected:
    Text() : canvas_(120, 60) {
        SetBkMode(dc(), TRANSPARENT);
        SetTextColor(dc(), kRed);
    }
    HDC dc() const { return canvas_.dc(); }
    // This is the bounding box of the pixels that differ from kSentinel. When nothing is drawn it
    // is {0, 0, 0, 0}.
    RECT ink() const { return ink_box(canvas_.pixels(), kSentinel); }

    MemoryCanvas canvas_;
};

TEST_F(Text, SystemFontIsHandheldSized) {
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc(), &tm));
    EXPECT_GE(tm.tmHeight, 11);
    EXPECT_LE(tm.tmHeight, 13);
    // The cell height is exactly the ascent plus the descent.
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmAveCharWidth, 4);
    EXPECT_LE(tm.tmAveCharWidth, 8);
    // The extent height matches tmHeight for any text, and an empty string has zero width.
    EXPECT_EQ(extent(dc(), u"Hello").cy, tm.tmHeight);
    EXPECT_EQ(extent(dc(), u"").cx, 0);
}

TEST_F(Text, BoldFontsAreWiderAndHeightsFollowTheLogfont) {
    LOGFONT lf{};
    lf.lfHeight = 20;
    lf.lfWeight = FW_BOLD;
    const HFONT bold = CreateFontIndirect(&lf);
    lf.lfWeight = FW_NORMAL;
    const HFONT regular = CreateFontIndirect(&lf);
    // The original font is selected back before either created font is deleted.
    const HGDIOBJ old = SelectObject(dc(), regular);
    const LONG regular_width = extent(dc(), u"Configuration").cx;
    EXPECT_EQ(line_height(dc()), 20) << "a positive height is the cell height";
    SelectObject(dc(), bold);
    EXPECT_GT(extent(dc(), u"Configuration").cx, regular_width);
    TEXTMETRIC tm{};
    GetTextMetrics(dc(), &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(dc(), old);
    DeleteObject(bold);
    DeleteObject(regular);
}

struct PlacementCase {
    const char* name;
    UINT format;
    // Where the ink must lie, relative to the text's extent (w, h) in the rectangle
    // {10, 5, 110, 55}: the expected cell the text occupies.
    RECT (*cell)(SIZE text);
};

// In "centred", remainders round down: with text 30 by 12, left = 10 + 70 / 2 = 45 and top = 5 +
// 38 / 2 = 24.
const PlacementCase kPlacements[] = {
    {"left_top", DT_LEFT | DT_TOP,
     [](SIZE t) {
         return RECT{10, 5, 10 + t.cx, 5 + t.cy};
     }},
    {"centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE,
     [](SIZE t) {
         const LONG left = 10 + (100 - t.cx) / 2;
         const LONG top = 5 + (50 - t.cy) / 2;
         return RECT{left, top, left + t.cx, top + t.cy};
     }},
    {"right", DT_RIGHT,
     [](SIZE t) {
         return RECT{110 - t.cx, 5, 110, 5 + t.cy};
     }},
    {"bottom_right", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
     [](SIZE t) {
         return RECT{110 - t.cx, 55 - t.cy, 110, 55};
     }},
    // Without DT_SINGLELINE the vertical flags do nothing.
    {"vcenter_needs_singleline", DT_VCENTER,
     [](SIZE t) {
         return RECT{10, 5, 10 + t.cx, 5 + t.cy};
     }},
};

// Names the case in failure messages.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public Text, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, InkLiesInTheExpectedCellAndNearItsEdges) {
    const PlacementCase& c = GetParam();
    RECT rect{10, 5, 110, 55};
    // "Hdgy" has both tall letters and descenders, so its ink nearly spans the cell from top to
    // bottom.
    const SIZE size = extent(dc(), u"Hdgy");
    // For a single line, DrawText returns the text height.
    EXPECT_EQ(DrawText(dc(), u"Hdgy", -1, &rect, c.format), size.cy);
    const RECT cell = c.cell(size);
    const RECT box = ink();
    const bool inside = box.left >= cell.left && box.top >= cell.top && box.right <= cell.right &&
                        box.bottom <= cell.bottom;
    EXPECT_TRUE(inside) << "ink " << describe(box) << " outside cell " << describe(cell);
    // Glyphs sit close to their cell: 'H' starts within 2 pixels of the left edge, 'y' ends
    // within 2 of the right, the tall letters reach within 3 of the top and 'g' within 2 of the
    // bottom.
    EXPECT_LE(box.left - cell.left, 2) << describe(box);
    EXPECT_LE(cell.right - box.right, 2) << describe(box);
    EXPECT_LE(box.top - cell.top, 3) << describe(box);
    EXPECT_LE(cell.bottom - box.bottom, 2) << describe(box);
}

INSTANTIATE_TEST_SUITE_P(Text, Placement, ::testing::ValuesIn(kPlacements),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(Text, LinesBreakAtLineFeedsAndNeverWrap) {
    const int h = line_height(dc());
    struct Case {
        const char16_t* text;
        UINT format;
        int lines;
    };
    // "\r\n" and "\n" each break a line, and an empty middle line still counts. DT_SINGLELINE
    // keeps one line. Text wider than the 40-pixel rectangle stays on one line, because there is
    // no DT_WORDBREAK.
    const Case cases[] = {
        {u"Top\r\nBottom", 0, 2},
        {u"Top\nBottom", 0, 2},
        {u"One\r\n\r\nThree", 0, 3},
        {u"Top\r\nBottom", DT_SINGLELINE, 1},
        {u"A long line that is much wider than the rectangle", 0, 1},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 40, 60};
        // DT_CALCRECT rewrites the rectangle it gets, so it measures a copy and rect stays intact
        // for the real draw.
        RECT measured = rect;
        EXPECT_EQ(DrawText(dc(), c.text, -1, &measured, c.format | DT_CALCRECT), c.lines * h)
            << std::string(c.text, c.text + 3);
        // rect starts at top 0, so the measured bottom equals the total height.
        EXPECT_EQ(measured.bottom, c.lines * h);
        EXPECT_EQ(DrawText(dc(), c.text, -1, &rect, c.format), c.lines * h);
    }

    // The second line's ink starts below the first line's cell.
    canvas_.fill(kSentinel);
    RECT rect{0, 0, 120, 60};
    // The leading "\r\n" makes the first line empty, so "II" sits on the second line, between h
    // and 2h.
    DrawText(dc(), u"\r\nII", -1, &rect, 0);
    EXPECT_GE(ink().top, h);
    EXPECT_LT(ink().bottom, 2 * h + 1);
}

TEST_F(Text, CalcRectMeasuresWithoutDrawing) {
    // The rectangle is only 1 by 1 on purpose. DT_CALCRECT must grow it to the text while keeping
    // left and top.
    RECT rect{7, 3, 8, 4};
    const int height = DrawText(dc(), u"Wide\nWider text", -1, &rect, DT_CALCRECT);
    EXPECT_EQ(height, 2 * line_height(dc()));
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 3);
    // The right edge comes from the wider of the two lines, "Wider text".
    EXPECT_EQ(rect.right, 7 + extent(dc(), u"Wider text").cx);
    EXPECT_EQ(rect.bottom, 3 + height);
    // Measuring must leave the canvas untouched, so the ink box is empty.
    EXPECT_EQ(describe(ink()), describe({0, 0, 0, 0}));
}

TEST_F(Text, GlyphPixelsBlendTowardsTheTextColour) {
    RECT rect{0, 0, 120, 60};
    DrawText(dc(), u"IMW", -1, &rect, DT_NOPREFIX);
    bool solid = false;
    const plat::gdi::PixelView view = canvas_.pixels();
    for (int y = 0; y < view.height_px; ++y) {
        for (int x = 0; x < view.width_px; ++x) {
            const COLORREF c = canvas_.at(x, y);
            // At least one pixel must be exactly red, which shows a glyph stem fully covering it.
            solid = solid || c == kRed;
            // Every pixel lies between the background (0x5A, 0xA5, 0x3C) and red.
            EXPECT_GE(GetRValue(c), 0x5A);
            EXPECT_LE(GetGValue(c), 0xA5);
            EXPECT_LE(GetBValue(c), 0x3C);
        }
    }
    EXPECT_TRUE(solid) << "the stems of I, M and W are fully covered";
}

// In OPAQUE mode the ink box must equal the text cell exactly, so the background is painted over
// the cell but nowhere beyond it.
TEST_F(Text, OpaqueModeFillsTheTextCellOnly) {
    SetBkMode(dc(), OPAQUE);
    SetBkColor(dc(), RGB(0, 0, 255));
    RECT rect{10, 5, 110, 55};
    DrawText(dc(), u"Text", -1, &rect, 0);
    const SIZE size = extent(dc(), u"Text");
    const RECT cell{10, 5, 10 + size.cx, 5 + size.cy};
    EXPECT_EQ(describe(ink()), describe(cell));
    // The bottom-right pixel of "Text" holds no glyph, so only the background colour can be there.
    EXPECT_EQ(canvas_.at(cell.right - 1, cell.bottom - 1), RGB(0, 0, 255));
}

TEST_F(Text, TextStaysInsideItsRectangleUnlessNoClip) {
    // The rectangle is 10 by 4, smaller than one line, so clipping is bound to cut the glyphs.
    RECT rect{10, 10, 20, 14};
    DrawText(dc(), u"MMMM\nMMMM", -1, &rect, 0);
    const RECT clipped = ink();
    EXPECT_TRUE(clipped.left >= 10 && clipped.top >= 10 && clipped.right <= 20 &&
                clipped.bottom <= 14)
        << describe(clipped);

    canvas_.fill(kSentinel);
    DrawText(dc(), u"MMMM\nMMMM", -1, &rect, DT_NOCLIP);
    EXPECT_GT(ink().right, 20);
    EXPECT_GT(ink().bottom, 14);
}

// The context's origin is (50, 50) and its clip is {50, 50, 60, 300}. The assertions show that
// text at rect {0, 0, 5, 5} lands from screen x 50. DT_NOCLIP drops only the rectangle's clip, so
// ink stops at x 60 but reaches past 55.
TEST(TextOnScreen, NoClipNeverLeavesTheContextsClip) {
    // The whole screen is filled with the sentinel first, so ink_box sees only this draw.
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    for (int y = 0; y < screen.height_px; ++y) {
        for (int x = 0; x < screen.width_px; ++x) {
            gdi_test::write_colour(screen, x, y, kSentinel);
        }
    }
    HDC dc = plat::gdi::create_screen_dc(POINT{50, 50}, {{50, 50, 60, 300}});
    SetBkMode(dc, TRANSPARENT);
    RECT rect{0, 0, 5, 5};
    DrawText(dc, u"MMMMMMMM", -1, &rect, DT_NOCLIP);
    plat::gdi::destroy_screen_dc(dc);
    const RECT box = ink_box(screen, kSentinel);
    EXPECT_TRUE(box.left >= 50 && box.right <= 60 && box.top >= 50) << describe(box);
    EXPECT_GT(box.right, 55) << "the text passed its own rectangle";
}

TEST_F(Text, PrefixesUnderlineAndVanish) {
    const int h = line_height(dc());
    RECT rect{0, 0, 120, 60};
    RECT measured = rect;
    DrawText(dc(), u"&File", -1, &measured, DT_CALCRECT);
    // The prefix '&' is not measured.
    EXPECT_EQ(measured.right, extent(dc(), u"File").cx);
    measured = rect;
    DrawText(dc(), u"&File", -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    // With DT_NOPREFIX, the '&' is measured like any other character.
    EXPECT_EQ(measured.right, extent(dc(), u"&File").cx);
    measured = rect;
    DrawText(dc(), u"A&&B", -1, &measured, DT_CALCRECT);
    // "&&" shows as one '&'.
    EXPECT_EQ(measured.right, extent(dc(), u"A&B").cx);

    // The underline runs below the baseline under the marked letter only.
    DrawText(dc(), u"&ab", -1, &rect, 0);
    const RECT with_underline = ink();
    canvas_.fill(kSentinel);
    DrawText(dc(), u"ab", -1, &rect, 0);
    const RECT without = ink();
    EXPECT_GT(with_underline.bottom, without.bottom);
    // The underline lowers the ink bottom, yet it stays within the line's cell.
    EXPECT_LE(with_underline.bottom, h);
}

TEST(TextLayout, LinesAndPrefixes) {
    struct Case {
        const char16_t* text;
        UINT format;
        std::vector<std::u32string> lines;
        std::vector<std::size_t> underlined_in_first;
    };
    // "\r\n", "\n" and "\r" each end a line. DT_SINGLELINE drops the breaks, giving "ab".
    // Underline indices count characters after '&' is removed, so "Save &As" marks 5. A trailing
    // '&' vanishes, and an empty string still yields one empty line. A surrogate pair becomes one
    // code point, and a lone high surrogate becomes U+FFFD.
    const Case cases[] = {
        {u"plain", 0, {U"plain"}, {}},
        {u"a\r\nb\nc\rd", 0, {U"a", U"b", U"c", U"d"}, {}},
        {u"a\r\nb", DT_SINGLELINE, {U"ab"}, {}},
        {u"&Open", 0, {U"Open"}, {0}},
        {u"Save &As", 0, {U"Save As"}, {5}},
        {u"Fish && Chips", 0, {U"Fish & Chips"}, {}},
        {u"&Open", DT_NOPREFIX, {U"&Open"}, {}},
        {u"end&", 0, {U"end"}, {}},
        {u"", 0, {U""}, {}},
        {u"\xD83D\xDE00 \xD800", 0, {U"\U0001F600 \uFFFD"}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<plat::gdi::TextLine> lines = plat::gdi::layout_lines(c.text, c.format);
        ASSERT_EQ(lines.size(), c.lines.size()) << plat::to_utf8(std::u16string_view(c.text));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].characters == c.lines[i])
                << plat::to_utf8(std::u16string_view(c.text));
        }
        // Only the first line's underline positions are compared.
        EXPECT_EQ(lines[0].underlined, c.underlined_in_first)
            << plat::to_utf8(std::u16string_view(c.text));
    }
}

TEST(TextLayout, WordBreaksAtTheSpaceBeforeAnOverflowingWord) {
    struct Case {
        const char16_t* text;
        int width;  // every character is one unit wide
        std::vector<std::u32string> lines;
    };
    // With width 7, "aaa bbb" exactly fits, and " ccc" would overflow, so the break falls at that
    // space and the space is dropped. A word longer than the width, such as "aaaaaaa", stays whole
    // on its own line. Line feeds still break first.
    const Case cases[] = {
        {u"ab cd", 5, {U"ab cd"}},
        {u"aaa bbb ccc", 7, {U"aaa bbb", U"ccc"}},
        {u"aaa bbb", 3, {U"aaa", U"bbb"}},
        {u"aaaaaaa bb", 3, {U"aaaaaaa", U"bb"}},
        {u"one\ntwo three", 5, {U"one", U"two", U"three"}},
    };
    const auto unit = [](char32_t) { return 1; };
    for (const Case& c : cases) {
        const auto lines = plat::gdi::wrap_lines(plat::gdi::layout_lines(c.text, 0), c.width, unit);
        ASSERT_EQ(lines.size(), c.lines.size()) << plat::to_utf8(std::u16string_view(c.text));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].characters == c.lines[i])
                << plat::to_utf8(std::u16string_view(c.text));
        }
    }
    // Underline marks move with their characters onto the next line.
    const auto marked =
        plat::gdi::wrap_lines(plat::gdi::layout_lines(u"&Hello &world", 0), 5, unit);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].underlined, std::vector<std::size_t>{0});
    EXPECT_EQ(marked[1].underlined, std::vector<std::size_t>{0});
}

TEST_F(Text, WordBreakWrapsInsideTheRectangle) {
    RECT rect{0, 0, 60, 60};
    const int lines =
        DrawText(dc(), u"Please do NOT alter", -1, &rect, DT_WORDBREAK) / line_height(dc());
    EXPECT_GE(lines, 2);
    // Wrapped text must keep its ink within the 60-pixel width.
    EXPECT_LE(ink().right, 60);
}

TEST(FontLookup, AMissingFamilyIsAClearError) {
    try {
        // With the second argument true, the error message must name both the family and "bold".
        plat::gdi::find_font_file("Vistarelle Missing Sans", true, false);
        FAIL() << "no error for a family that is not installed";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Vistarelle Missing Sans"), std::string::npos) << message;
        EXPECT_NE(message.find("bold"), std::string::npos) << message;
    }
    // The built-in family must resolve to a file path containing ".ttf".
    EXPECT_NE(plat::gdi::find_font_file(plat::gdi::kTypefaceFamily, false, false).find(".ttf"),
              std::string::npos);
}

}  // namespace
