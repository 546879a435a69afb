// Invalid regions, the paint messages they lead to, and what ends up on the screen.
#include <gtest/gtest.h>

#include <map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/window/recorder.h"

namespace window_test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// Reads the screen surface directly. Each pixel is 4 bytes, rows are stride_bytes apart, and blue
// is in byte 0 with red in byte 2, hence the reversed indices into RGB. x and y must lie on the
// screen.
COLORREF screen_pixel(int x, int y) {
    const plat::gdi::PixelView s = plat::gdi::screen_pixels();
    const std::uint8_t* p = s.data + y * s.stride_bytes + x * 4;
    return RGB(p[2], p[1], p[0]);
}

// True when every pixel of `area` (screen coordinates) has `colour`; names the first that has not.
::testing::AssertionResult filled(const RECT& area, COLORREF colour) {
    // The loops are half-open: right and bottom are excluded, as in RECT.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (screen_pixel(x, y) != colour) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is 0x" << std::hex << screen_pixel(x, y)
                       << ", not 0x" << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Windows that fill their whole client area with their own colour when painted.
class PaintTest : public ::testing::Test {
protected:
    HWND make(const std::string& name, DWORD style, RECT rect, COLORREF colour,
              HWND parent = nullptr) {
        // WS_VISIBLE is always added; a null parent makes a top-level window.
        const HWND hwnd = rec_.create(name, style | WS_VISIBLE, rect, parent);
        // The colour is looked up at paint time, so a later change to colours_[hwnd] is used by
        // the next paint.
        colours_[hwnd] = colour;
        rec_.on(hwnd, [this](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT) {
                return std::nullopt;
            }
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(h, &ps);
            // Keeps the PAINTSTRUCT so that tests can check rcPaint, the bounds of what was
            // invalid.
            last_paint_[h] = ps;
            if (colours_.count(h) != 0) {
                RECT client;
                GetClientRect(h, &client);
                const HBRUSH brush = CreateSolidBrush(colours_[h]);
                // Fills the whole client area. The clipping test relies on the drawing still being
                // limited to what is being painted.
                FillRect(dc, &client, brush);
                DeleteObject(brush);
            }
            EndPaint(h, &ps);
            // Returning 0 marks WM_PAINT as handled; every other message returns std::nullopt and
            // goes on to normal handling.
            return 0;
        });
        return hwnd;
    }

    Recorder rec_;
    std::map<HWND, COLORREF> colours_;
    std::map<HWND, PAINTSTRUCT> last_paint_;
};

// Invalidating {10,10,20,20} and then {30,40,50,60} yields their bounding box {10,10,50,60} and a
// single WM_PAINT. There is no erase, since both calls pass FALSE.
TEST_F(PaintTest, InvalidationsAddUpToOnePaintWithTheirBounds) {
    const HWND w = make("w", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    rec_.host().run_until_idle();
    rec_.clear();
    const RECT a{10, 10, 20, 20};
    const RECT b{30, 40, 50, 60};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 60);
    rec_.host().run_until_idle();
    rec_.expect({{"w", WM_PAINT, Via::posted}}, {WM_PAINT, WM_ERASEBKGND});
    const RECT& painted = last_paint_[w].rcPaint;
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 10);
    EXPECT_EQ(painted.right, 50);
    EXPECT_EQ(painted.bottom, 60);
    // EndPaint validated everything, so nothing is left to update.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(PaintTest, UpdateWindowPaintsInsideTheCallOnlyWhenSomethingIsInvalid) {
    const HWND w = make("w", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    rec_.host().run_until_idle();
    rec_.clear();
    // Nothing is invalid after the first run, so UpdateWindow sends nothing.
    UpdateWindow(w);
    EXPECT_TRUE(rec_.seen().empty());
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    // Both are sent inside UpdateWindow. The erase comes from BeginPaint in the handler because
    // the invalidation passed TRUE.
    rec_.expect({{"w", WM_PAINT, Via::sent}, {"w", WM_ERASEBKGND, Via::sent}});
    rec_.clear();
    rec_.host().run_until_idle();
    // The sent paint validated the window, so no posted WM_PAINT follows.
    EXPECT_TRUE(rec_.only(WM_PAINT).empty());
}

TEST_F(PaintTest, MoveWindowSizesAtOnceAndPaintsAfterWhatWasQueued) {
    const HWND w = make("w", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    rec_.host().run_until_idle();
    rec_.clear();
    // Posted before the move, so it is dispatched before the paint that the move causes.
    PostMessage(w, WM_USER, 0, 0);
    // Moves the window to the screen corner at 240x320. WM_MOVE reports client origin (0, 0) and
    // WM_SIZE reports the new size, both before MoveWindow returns.
    MoveWindow(w, 0, 0, 240, 320, TRUE);
    rec_.expect({{"w", WM_MOVE, Via::sent, 0, MAKELPARAM(0, 0)},
                 {"w", WM_SIZE, Via::sent, SIZE_RESTORED, MAKELPARAM(240, 320)}});
    rec_.host().run_until_idle();
    rec_.expect({{"w", WM_MOVE},
                 {"w", WM_SIZE},
                 {"w", WM_USER, Via::posted},
                 {"w", WM_PAINT, Via::posted},
                 {"w", WM_ERASEBKGND, Via::sent}});
    // Covers the whole new area, including the rows above y 26 that lay outside the old rectangle.
    EXPECT_TRUE(filled({0, 0, 240, 320}, kRed));
}

TEST_F(PaintTest, EraseComesOnlyWhenAskedAndFillsWithTheClassBrush) {
    // Created without make, so no handler fills it; only an erase draws, using the class brush.
    const HWND w = rec_.create("w", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    rec_.host().run_until_idle();
    // Paint something, then ask for a repaint without erase: the pixels stay.
    HDC dc = GetDC(w);
    // Client (0,0)-(50,50), which is screen (0,26)-(50,76).
    const RECT r{0, 0, 50, 50};
    const HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
    rec_.clear();
    InvalidateRect(w, nullptr, FALSE);
    rec_.host().run_until_idle();
    rec_.expect({{"w", WM_PAINT}}, {WM_PAINT, WM_ERASEBKGND});
    // No erase was asked for and nothing repaints the client, so the blue stays.
    EXPECT_TRUE(filled({0, 26, 50, 76}, kBlue));
    rec_.clear();
    InvalidateRect(w, nullptr, TRUE);
    rec_.host().run_until_idle();
    rec_.expect({{"w", WM_PAINT}, {"w", WM_ERASEBKGND}}, {WM_PAINT, WM_ERASEBKGND});
    // With erase, the whole client area takes the white class background.
    EXPECT_TRUE(filled({0, 26, 240, 294}, kWhite));
}

TEST_F(PaintTest, PaintIsClippedToTheUpdateRegionAndAroundChildren) {
    const HWND frame = make("frame", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    make("child", WS_CHILD, {100, 100, 140, 140}, kBlue, frame);
    rec_.host().run_until_idle();
    // The child's client rectangle (100,100)-(140,140) in the frame is screen (100,126)-(140,166).
    EXPECT_TRUE(filled({0, 26, 240, 126}, kRed));
    EXPECT_TRUE(filled({100, 126, 140, 166}, kBlue));

    // From here the frame paints green, so green pixels show exactly what was repainted.
    colours_[frame] = kGreen;
    const RECT part{0, 0, 20, 10};
    InvalidateRect(frame, &part, FALSE);
    InvalidateRect(frame, nullptr, FALSE);
    // Validating with null clears the whole update region, so only the next invalidation of part
    // remains.
    ValidateRect(frame, nullptr);
    InvalidateRect(frame, &part, FALSE);
    rec_.host().run_until_idle();
    EXPECT_TRUE(filled({0, 26, 20, 36}, kGreen));
    // The rest of those rows stay red: only client (0,0)-(20,10) was repainted.
    EXPECT_TRUE(filled({20, 26, 240, 36}, kRed));

    InvalidateRect(frame, nullptr, FALSE);
    rec_.host().run_until_idle();
    EXPECT_TRUE(filled({100, 126, 140, 166}, kBlue)) << "the parent painted over its child";
}

TEST_F(PaintTest, WindowsAboveClipThoseBelow) {
    const HWND below = make("below", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    // A top-level popup created later sits above "below"; its rectangle is in screen coordinates.
    make("above", WS_POPUP, {50, 50, 100, 100}, kBlue);
    rec_.host().run_until_idle();
    InvalidateRect(below, nullptr, FALSE);
    // Set after the invalidation but before the paint runs, which is when the handler reads it.
    colours_[below] = kGreen;
    rec_.host().run_until_idle();
    EXPECT_TRUE(filled({50, 50, 100, 100}, kBlue));
    EXPECT_TRUE(filled({0, 26, 50, 294}, kGreen));
}

// An action that takes the child off its spot on the parent, paired with whether the child must
// paint again afterwards.
struct Uncovering {
    const char* name;
    void (*act)(HWND child);
    bool child_repaints;  // it is still on the screen, elsewhere
};

class UncoverTest : public PaintTest, public ::testing::WithParamInterface<Uncovering> {};

TEST_P(UncoverTest, WhatAWindowUncoversIsErasedAndRepainted) {
    // The frame has no fill handler, so its erase leaves the uncovered area white.
    const HWND frame = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    const HWND child = make("child", WS_CHILD, {100, 100, 140, 140}, kBlue, frame);
    rec_.host().run_until_idle();
    ASSERT_TRUE(filled({100, 126, 140, 166}, kBlue));
    rec_.clear();
    // Hiding, moving to client (0,0)-(20,20), or destroying the child uncovers screen
    // (100,126)-(140,166).
    GetParam().act(child);
    rec_.host().run_until_idle();
    // The frame erases and repaints what was uncovered. Only a moved child is still visible, and
    // it repaints at its new place.
    std::vector<Expected> expected{{"frame", WM_PAINT}, {"frame", WM_ERASEBKGND}};
    if (GetParam().child_repaints) {
        expected.push_back({"child", WM_PAINT});
        expected.push_back({"child", WM_ERASEBKGND});
    }
    rec_.expect(expected, {WM_PAINT, WM_ERASEBKGND});
    EXPECT_TRUE(filled({100, 126, 140, 166}, kWhite));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UncoverTest,
    ::testing::Values(Uncovering{"Hidden", [](HWND c) { ShowWindow(c, SW_HIDE); }, false},
                      Uncovering{"Moved", [](HWND c) { MoveWindow(c, 0, 0, 20, 20, TRUE); }, true},
                      Uncovering{"Destroyed", [](HWND c) { DestroyWindow(c); }, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PaintTest, ContextOriginIsTheClientCornerWhateverTheScrollPosition) {
    const HWND w = rec_.create("w", WS_OVERLAPPED | WS_VISIBLE | WS_VSCROLL, {0, 26, 240, 294});
    // Range 0 to 999, page 100, position 500, in SCROLLINFO's field order: cbSize, fMask, nMin,
    // nMax, nPage, nPos, nTrackPos.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 500, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    rec_.host().run_until_idle();
    ASSERT_EQ(GetScrollPos(w, SB_VERT), 500);
    InvalidateRect(w, nullptr, FALSE);
    // Installed after the invalidation but before the run, so this handler gets the resulting
    // paint.
    rec_.on(w, [](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) {
            return std::nullopt;
        }
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(h, &ps);
        // Client (0,0) must land at screen (0,26) and must not be shifted by the scroll position
        // of 500.
        SetPixel(dc, 0, 0, kRed);
        EndPaint(h, &ps);
        return 0;
    });
    rec_.host().run_until_idle();
    EXPECT_EQ(screen_pixel(0, 26), kRed);
}

TEST_F(PaintTest, HiddenWindowsGetNoPaintAndShowingPaintsThem) {
    const HWND w = make("w", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    ShowWindow(w, SW_HIDE);
    rec_.host().run_until_idle();
    rec_.clear();
    // The window is invalid but hidden, so no WM_PAINT is dispatched.
    InvalidateRect(w, nullptr, TRUE);
    rec_.host().run_until_idle();
    EXPECT_TRUE(rec_.only(WM_PAINT).empty());
    ShowWindow(w, SW_SHOW);
    rec_.host().run_until_idle();
    // Showing the window leads to exactly one paint, which covers the whole window.
    EXPECT_EQ(rec_.only(WM_PAINT).size(), 1u);
    EXPECT_TRUE(filled({0, 26, 240, 294}, kRed));
}

TEST_F(PaintTest, PaintHandlerThatNeverBeginsPaintingIsNotAskedForever) {
    const HWND w = rec_.create("w", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    // Returns 0 without calling BeginPaint, so the window stays invalid. run_until_idle must still
    // stop after one WM_PAINT.
    rec_.on(w, [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return message == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt;
    });
    rec_.host().run_until_idle();
    EXPECT_EQ(rec_.only(WM_PAINT).size(), 1u);
}

TEST_F(PaintTest, EndPaintAndReleaseDcMarkTheScreenForPresenting) {
    const HWND w = make("w", WS_OVERLAPPED, {0, 26, 240, 294}, kRed);
    rec_.host().run_until_idle();
    // Baseline taken once the first paint has been presented.
    const int presents = rec_.host().present_count();
    rec_.host().run_until_idle();
    EXPECT_EQ(rec_.host().present_count(), presents) << "nothing changed, nothing presented";
    // Taking and releasing a DC without drawing is enough to mark the screen dirty; the next run
    // presents exactly once.
    ReleaseDC(w, GetDC(w));
    EXPECT_TRUE(plat::window::screen_dirty());
    rec_.host().run_until_idle();
    EXPECT_EQ(rec_.host().present_count(), presents + 1);
}

}  // namespace
}  // namespace window_test
