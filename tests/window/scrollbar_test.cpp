// Standard scroll bars: the room they take, their positions, and their answers to the stylus.
#include <gtest/gtest.h>

#include "platform/window/private/scroll_layout.h"
#include "platform/window/system.h"
#include "tests/window/recorder.h"

namespace window_test {
namespace {

// Bar thickness, subtracted from the client width or height while a bar is shown.
constexpr int kBar = plat::window::kScrollBarThicknessPx;
// Filter for expect: any scroll message recorded but not listed fails the comparison.
const std::set<UINT> kScrollMessages{WM_SIZE, WM_VSCROLL, WM_HSCROLL};

class ScrollBarTest : public ::testing::Test {
protected:
    // The view fills the frame at 240x268. Running until idle and clearing the record ensures that
    // each test starts with none of the creation messages.
    ScrollBarTest() {
        frame_ = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
        view_ = rec_.create("view", WS_CHILD | WS_VISIBLE, {0, 0, 240, 268}, frame_);
        rec_.host().run_until_idle();
        rec_.clear();
    }

    void set(int bar, int min, int max, UINT page, int pos, UINT extra = 0) {
        // Range, page and position are always set together; `extra` adds flags such as
        // SIF_DISABLENOSCROLL.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | extra, min, max, page, pos, 0};
        SetScrollInfo(view_, bar, &si, TRUE);
    }

    SIZE client() const {
        RECT r;
        GetClientRect(view_, &r);
        // The client rectangle starts at 0,0, so right and bottom are the width and height.
        return SIZE{r.right, r.bottom};
    }

    Recorder rec_;
    HWND frame_ = nullptr;
    HWND view_ = nullptr;
};

// Ranges of 500 and 400 exceed their pages, so each bar appears and sends WM_SIZE. A range of 100
// within a page of 268 removes the vertical bar. The disabled horizontal bar keeps its room, so no
// fourth WM_SIZE is sent.
TEST_F(ScrollBarTest, BarsTakeTheirRoomFromTheClientAndSayItWithWmSize) {
    set(SB_VERT, 0, 499, 268, 0);
    EXPECT_EQ(client().cx, 240 - kBar);
    set(SB_HORZ, 0, 399, 227, 0);
    EXPECT_EQ(client().cy, 268 - kBar);
    set(SB_VERT, 0, 99, 268, 0);  // everything fits: the bar goes
    EXPECT_EQ(client().cx, 240);
    set(SB_HORZ, 0, 99, 240, 0, SIF_DISABLENOSCROLL);  // stays, disabled
    EXPECT_EQ(client().cy, 268 - kBar);
    EXPECT_NE(GetWindowLong(view_, GWL_STYLE) & WS_HSCROLL, 0);
    rec_.expect({{"view", WM_SIZE, Via::sent, SIZE_RESTORED, MAKELPARAM(240 - kBar, 268)},
                 {"view", WM_SIZE, Via::sent, SIZE_RESTORED, MAKELPARAM(240 - kBar, 268 - kBar)},
                 {"view", WM_SIZE, Via::sent, SIZE_RESTORED, MAKELPARAM(240, 268 - kBar)}},
                kScrollMessages);
    RECT window;
    GetWindowRect(view_, &window);
    EXPECT_EQ(window.right - window.left, 240) << "the window itself keeps its size";
}

TEST_F(ScrollBarTest, ShowScrollBarResizesTheClientToo) {
    ShowScrollBar(view_, SB_BOTH, TRUE);
    EXPECT_EQ(client().cx, 240 - kBar);
    EXPECT_EQ(client().cy, 268 - kBar);
    ShowScrollBar(view_, SB_VERT, FALSE);
    EXPECT_EQ(client().cx, 240);
    // Showing both bars produces a single WM_SIZE, and hiding one produces another.
    EXPECT_EQ(rec_.only(WM_SIZE).size(), 2u);
}

struct PosCase {
    int min;
    int max;
    UINT page;
    int pos;
    int expected;
};

class ScrollPosTest : public ScrollBarTest, public ::testing::WithParamInterface<PosCase> {};

TEST_P(ScrollPosTest, PositionIsKeptWithinTheRangeLessThePage) {
    const PosCase& c = GetParam();
    set(SB_VERT, c.min, c.max, c.page, c.pos);
    EXPECT_EQ(GetScrollPos(view_, SB_VERT), c.expected);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(view_, SB_VERT, &si));
    EXPECT_EQ(si.nPos, c.expected);
    EXPECT_EQ(si.nTrackPos, c.expected);
}

// The position is clamped to min..max - page + 1, or to max when the page is 0. Example: {10, 20,
// 5, 0} rises to the minimum, 10.
INSTANTIATE_TEST_SUITE_P(Ranges, ScrollPosTest,
                         ::testing::Values(PosCase{0, 499, 268, 100, 100},
                                           PosCase{0, 499, 268, 400, 232},  // 499 - 268 + 1
                                           PosCase{0, 499, 268, -5, 0},
                                           PosCase{0, 100, 0, 150, 100},  // no page: up to max
                                           PosCase{10, 20, 5, 0, 10},
                                           PosCase{0, 99, 500, 50, 0}));  // page over the range

// A vertical bar over 0..999 with a page of 100 on a 268-pixel bar: arrows of 13 at each end.
TEST(ScrollLayoutTest, ThumbIsProportionalAndTravelsTheChannel) {
    // Arrows of 13 leave a channel of 255 - 13 = 242 pixels. The thumb travels 242 - 24 = 218
    // pixels, so 109 pixels maps to 109 / 218 of 900, which is 450.
    plat::window::ScrollBar bar;
    bar.min = 0;
    bar.max = 999;
    bar.page = 100;
    const RECT rect{227, 0, 240, 268};
    const auto top = plat::window::layout_bar(bar, rect, true, 0);
    EXPECT_EQ(top.channel.top, 13);
    EXPECT_EQ(top.channel.bottom, 255);
    EXPECT_EQ(top.thumb.top, 13);
    EXPECT_EQ(top.thumb.bottom - top.thumb.top, 24);  // 242 * 100 / 1000
    const auto bottom = plat::window::layout_bar(bar, rect, true, 900);
    EXPECT_EQ(bottom.thumb.bottom, 255);
    EXPECT_EQ(plat::window::pos_for_thumb_start(bar, bottom, 242 - 24), 900);
    EXPECT_EQ(plat::window::pos_for_thumb_start(bar, bottom, 109), 450);
    EXPECT_EQ(plat::window::part_at(top, POINT{230, 5}), plat::window::ScrollPart::line_up);
    EXPECT_EQ(plat::window::part_at(top, POINT{230, 20}), plat::window::ScrollPart::thumb);
    EXPECT_EQ(plat::window::part_at(top, POINT{230, 100}), plat::window::ScrollPart::page_down);
    // With the thumb at the bottom (231..255), y 100 lies above it.
    EXPECT_EQ(plat::window::part_at(bottom, POINT{230, 100}), plat::window::ScrollPart::page_up);
    EXPECT_EQ(plat::window::part_at(top, POINT{230, 260}), plat::window::ScrollPart::line_down);
}

struct StylusCase {
    const char* name;
    // At least two points are needed: the first goes down, the last goes up, and the rest move.
    std::vector<POINT> path;                  // down, moves..., up (screen coordinates)
    std::vector<std::pair<WORD, int>> codes;  // (code, position for the thumb codes)
};

class ScrollStylusTest : public ScrollBarTest, public ::testing::WithParamInterface<StylusCase> {};

TEST_P(ScrollStylusTest, StylusOnTheBarSendsScrollCodes) {
    set(SB_VERT, 0, 999, 100, 0);
    rec_.clear();
    const auto& path = GetParam().path;
    rec_.host().stylus_down(path.front().x, path.front().y);
    // Only the points between the first and the last are sent as moves.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        rec_.host().stylus_move(path[i].x, path[i].y);
    }
    rec_.host().stylus_up(path.back().x, path.back().y);
    rec_.host().run_until_idle();
    std::vector<Expected> expected;
    for (const auto& [code, pos] : GetParam().codes) {
        const bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
        // Only the thumb codes carry a position in the high word, and lParam is expected to be 0.
        expected.push_back(Expected{"view", WM_VSCROLL, Via::posted,
                                    MAKEWPARAM(code, static_cast<WORD>(thumb ? pos : 0)), 0});
    }
    // The stylus mouse messages are in the filter but not in the table, so any that reached the
    // view would fail the test.
    rec_.expect(expected, {WM_VSCROLL, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE});
}

// The view's bar spans screen x 227..239 and y 26..293; the thumb (24 px) starts at y 39.
INSTANTIATE_TEST_SUITE_P(
    Parts, ScrollStylusTest,
    ::testing::Values(
        StylusCase{"ArrowDown", {{230, 285}, {230, 285}}, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        StylusCase{"ArrowUp", {{230, 30}, {230, 30}}, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        StylusCase{"ChannelBelowTheThumb",
                   {{230, 200}, {230, 200}},
                   {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        StylusCase{"ThumbDrag",
                   {{230, 45}, {230, 154}, {230, 154}, {230, 400}, {230, 400}},
                   // 109 px down of 218 is half way: 450; then the end: 900.
                   {{SB_THUMBTRACK, 450},
                    {SB_THUMBTRACK, 900},
                    {SB_THUMBPOSITION, 900},
                    {SB_ENDSCROLL, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Moving 109 pixels from y 45 to y 154 makes the track position 450 during SB_THUMBTRACK, while
// the position itself stays 0. The final lift ends the drag.
TEST_F(ScrollBarTest, ThumbTrackPositionIsReadableWhileDragging) {
    set(SB_VERT, 0, 999, 100, 0);
    int track = -1;
    rec_.on(view_, [&](HWND h, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_VSCROLL && LOWORD(wparam) == SB_THUMBTRACK) {
            SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(h, SB_VERT, &si);
            track = si.nTrackPos;
        }
        return std::nullopt;
    });
    rec_.host().stylus_down(230, 45);
    rec_.host().stylus_move(230, 154);
    rec_.host().run_until_idle();
    EXPECT_EQ(track, 450);
    EXPECT_EQ(GetScrollPos(view_, SB_VERT), 0) << "the program moves the position itself";
    rec_.host().stylus_up(230, 154);
    rec_.host().run_until_idle();
}

TEST_F(ScrollBarTest, BarWithNothingToScrollIgnoresTheStylus) {
    set(SB_VERT, 0, 99, 268, 0, SIF_DISABLENOSCROLL);
    rec_.clear();
    rec_.host().tap(230, 285);
    rec_.host().run_until_idle();
    EXPECT_TRUE(rec_.only(WM_VSCROLL).empty());
    EXPECT_TRUE(rec_.only(WM_LBUTTONDOWN).empty());
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// The first line scroll comes at 0, and repeats follow at 400 and then every 100. Ticks at 700,
// 800 and 900 are skipped while the stylus is off the arrow. The tick at 1000 fires after it
// returns, and the lift at 1050 ends the scroll.
TEST_F(ScrollBarTest, HeldArrowRepeatsWhileTheStylusStaysOnIt) {
    set(SB_VERT, 0, 999, 100, 0);
    std::vector<std::pair<DWORD, WORD>> codes;
    rec_.on(view_, [&](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_VSCROLL) {
            codes.emplace_back(GetTickCount(), LOWORD(wparam));
        }
        return std::nullopt;
    });
    rec_.host().stylus_down(230, 285);  // the down arrow
    rec_.host().advance_ms(650);
    rec_.host().stylus_move(100, 100);  // off the arrow: the repeat pauses
    rec_.host().advance_ms(300);
    rec_.host().stylus_move(230, 286);  // back on it
    rec_.host().advance_ms(100);
    rec_.host().stylus_up(230, 286);
    rec_.host().run_until_idle();
    EXPECT_EQ(codes, (std::vector<std::pair<DWORD, WORD>>{{0, SB_LINEDOWN},
                                                          {400, SB_LINEDOWN},
                                                          {500, SB_LINEDOWN},
                                                          {600, SB_LINEDOWN},
                                                          {1000, SB_LINEDOWN},
                                                          {1050, SB_ENDSCROLL}}));
}

}  // namespace
}  // namespace window_test
