// The scroll view's geometry: bars only on an overflowing axis, taking room from the client
// area (with WM_SIZE); limits of total - client; clamped positions; scrolling by the bars'
// messages; an erase on every change of the total size; no origin shift when drawing.
#include "platform/gdi/surface.h"
#include "platform/window/system.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/test_windows.h"

namespace {

using namespace framework_test;

constexpr int kBar = plat::window::kScrollBarThicknessPx;

class ScrollViewTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
        frame.ShowWindow(SW_SHOW);
        pump();
    }
    void TearDown() override {
        frame.DestroyWindow();
        FrameworkTest::TearDown();
    }
    TestView& view() { return frame.m_wndView; }
    TestFrame frame;
};

TEST_F(ScrollViewTest, BarsShowOnlyOnAnOverflowingAxisAndTakeRoomFromTheClient) {
    struct Case {
        CSize total;
        bool horizontal;
        bool vertical;
        CSize client;
        int limit_x;
        int limit_y;
    };
    const Case cases[] = {
        {{100, 100}, false, false, {240, 268}, 0, 0},
        {{240, 268}, false, false, {240, 268}, 0, 0},  // equal sizes do not overflow
        {{300, 100}, true, false, {240, 268 - kBar}, 60, 0},
        {{100, 300}, false, true, {240 - kBar, 268}, 0, 32},
        // The vertical bar narrows the client below the width, so both bars show.
        {{235, 300}, true, true, {240 - kBar, 268 - kBar}, 235 - 240 + kBar, 300 - 268 + kBar},
        {{640, 480}, true, true, {240 - kBar, 268 - kBar}, 640 - 240 + kBar, 480 - 268 + kBar},
        {{0, 0}, false, false, {240, 268}, 0, 0},
    };
    CSize previous_client(240, 268);
    for (const Case& c : cases) {
        view().sizes.clear();
        view().SetScrollSizes(MM_TEXT, c.total);
        const DWORD style = view().GetStyle();
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.total.cx << "x" << c.total.cy;
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.total.cx << "x" << c.total.cy;
        CRect client;
        view().GetClientRect(&client);
        EXPECT_EQ(client.Size(), c.client) << c.total.cx << "x" << c.total.cy;
        EXPECT_EQ(view().GetScrollLimit(SB_HORZ), c.limit_x);
        EXPECT_EQ(view().GetScrollLimit(SB_VERT), c.limit_y);
        EXPECT_EQ(view().GetTotalSize(), c.total);
        // Whenever a bar came or went, the view heard of its new client size.
        if (!(client.Size() == previous_client)) {
            ASSERT_FALSE(view().sizes.empty()) << c.total.cx << "x" << c.total.cy;
            EXPECT_EQ(view().sizes.back(), c.client);
        }
        previous_client = client.Size();
    }
}

TEST_F(ScrollViewTest, PositionsStayWithinTheLimits) {
    view().SetScrollSizes(MM_TEXT, CSize(600, 400));
    const int limit_x = view().GetScrollLimit(SB_HORZ);
    const int limit_y = view().GetScrollLimit(SB_VERT);
    struct Case {
        int x;
        int y;
        CPoint expected;
    };
    const Case cases[] = {
        {10, 20, {10, 20}}, {-5, 900, {0, limit_y}}, {9999, -1, {limit_x, 0}}, {0, 0, {0, 0}}};
    for (const Case& c : cases) {
        view().SetScrollPos(SB_HORZ, c.x, TRUE);
        view().SetScrollPos(SB_VERT, c.y, TRUE);
        EXPECT_EQ(view().GetScrollPosition(), c.expected) << c.x << "," << c.y;
    }
    // A smaller total brings the position back within the new limit; no bar, position 0.
    view().SetScrollPos(SB_HORZ, limit_x, TRUE);
    view().SetScrollPos(SB_VERT, limit_y, TRUE);
    view().SetScrollSizes(MM_TEXT, CSize(300, 100));
    EXPECT_EQ(view().GetScrollPosition(), CPoint(60, 0));
}

TEST_F(ScrollViewTest, TheBarsMessagesScrollByLinePageAndThumb) {
    view().SetScrollSizes(MM_TEXT, CSize(1000, 100));  // page 100, line 10 by default
    const int limit = view().GetScrollLimit(SB_HORZ);
    struct Case {
        WORD code;
        WORD thumb;
        int expected;
    };
    const Case steps[] = {
        {SB_LINELEFT, 0, 0},  // already at the start
        {SB_LINERIGHT, 0, 10},        {SB_PAGERIGHT, 0, 110},   {SB_THUMBTRACK, 500, 500},
        {SB_THUMBPOSITION, 520, 520}, {SB_PAGELEFT, 0, 420},    {SB_RIGHT, 0, limit},
        {SB_PAGERIGHT, 0, limit},     {SB_ENDSCROLL, 0, limit}, {SB_LEFT, 0, 0},
    };
    for (const Case& s : steps) {
        view().SendMessage(WM_HSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
        EXPECT_EQ(view().GetScrollPosition().x, s.expected) << "code " << s.code;
    }
}

TEST_F(ScrollViewTest, AChangeOfTheTotalSizeErasesTheView) {
    view().SetScrollSizes(MM_TEXT, CSize(200, 150));
    pump();
    struct Case {
        CSize total;
        bool erased;
    };
    const Case cases[] = {
        {{200, 150}, false}, {{100, 75}, true}, {{100, 75}, false}, {{400, 300}, true}};
    for (const Case& c : cases) {
        view().erases = 0;
        view().SetScrollSizes(MM_TEXT, c.total);
        view().Invalidate(FALSE);  // what a slide change or a zoom adds
        pump();
        EXPECT_EQ(view().erases > 0, c.erased) << c.total.cx << "x" << c.total.cy;
    }
}

TEST_F(ScrollViewTest, DrawingHasNoOriginShiftForScrolling) {
    view().SetScrollSizes(MM_TEXT, CSize(600, 600));
    view().SetScrollPos(SB_HORZ, 50, TRUE);
    view().SetScrollPos(SB_VERT, 40, TRUE);
    view().draw_hook = [](CDC* dc) { dc->SetPixel(0, 0, RGB(255, 0, 0)); };
    view().Invalidate(FALSE);
    view().UpdateWindow();
    EXPECT_EQ(view().origin_in_draw, CPoint(0, 0));
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    const auto* top_left =
        reinterpret_cast<const std::uint32_t*>(screen.data + 26 * screen.stride_bytes);
    EXPECT_EQ(*top_left & 0x00FFFFFF, 0x00FF0000u);  // the client's corner, at (0, 26)
}

}  // namespace
