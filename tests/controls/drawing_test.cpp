// What the controls look like, checked with predicates over their pixels on the screen: the
// ink of a check mark, the dot of a chosen radio button, the grey of a disabled control (which
// keeps its state), a pushed button's inverted face, the trackbar's thumb where its position
// is, and right-aligned edit text.
#include <functional>
#include <string>

#include "controls_fixture.h"
#include "platform/gdi/gdi.h"

namespace controls_test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class DrawingTest : public ControlsTest {
protected:
    COLORREF pixel(int x, int y) const {
        HDC screen = GetDC(nullptr);
        const COLORREF c = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        return c;
    }
    // How many pixels of a screen rectangle have the colour.
    int count(RECT r, COLORREF colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }
    // Pixels of text: glyph edges are blended with the background, so text is counted as the
    // dark pixels.
    int count_dark(RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = pixel(x, y);
                n += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
            }
        }
        return n;
    }
    RECT window_rect(HWND hwnd) const {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    // The check box's square (11 px) or the radio button's circle, at the control's left.
    static RECT mark_of(RECT control) {
        const int top = control.top + (control.bottom - control.top - 11) / 2;
        return RECT{control.left, top, control.left + 11, top + 11};
    }
    static RECT inside(RECT r, int by) {
        return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
    }
};

TEST_F(DrawingTest, CheckBoxStates) {
    struct Case {
        const char* name;
        WPARAM check;
        bool enabled;
        bool ink_in_box;   // black pixels inside the square (the mark)
        bool grey_in_box;  // grey pixels inside it (a disabled mark)
        COLORREF frame;    // the square's top-left corner
    };
    const std::vector<Case> cases = {
        {"unchecked", BST_UNCHECKED, true, false, false, kBlack},
        {"checked", BST_CHECKED, true, true, false, kBlack},
        {"disabled checked keeps its mark, in grey", BST_CHECKED, false, false, true, kGrey},
        {"disabled unchecked", BST_UNCHECKED, false, false, false, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box = create(WC_BUTTON, u"Full Screen", BS_AUTOCHECKBOX, RECT{12, 12, 108, 27}, 1009);
        SendMessage(box, BM_SETCHECK, c.check, 0);
        EnableWindow(box, c.enabled);
        run();
        const RECT mark = mark_of(window_rect(box));
        EXPECT_EQ(pixel(mark.left, mark.top), c.frame);
        EXPECT_EQ(count(inside(mark, 1), kBlack) > 0, c.ink_in_box);
        EXPECT_EQ(count(inside(mark, 1), kGrey) > 0, c.grey_in_box);
        const RECT label{mark.right + 4, window_rect(box).top, window_rect(box).right,
                         window_rect(box).bottom};
        if (c.enabled) {
            EXPECT_GT(count_dark(label), 0) << "black label";
        } else {
            EXPECT_EQ(count_dark(window_rect(box)), 0) << "nothing black when disabled";
        }
        EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.check));
        DestroyWindow(box);
    }
}

TEST_F(DrawingTest, RadioButtonShowsItsDot) {
    HWND radio = create(WC_BUTTON, u"Forward", BS_AUTORADIOBUTTON, RECT{30, 150, 123, 165}, 1005);
    run();
    const RECT mark = mark_of(window_rect(radio));
    const POINT centre{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    EXPECT_EQ(pixel(centre.x, centre.y), kWhite);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    run();
    EXPECT_EQ(pixel(centre.x, centre.y), kBlack);
    EnableWindow(radio, FALSE);
    run();
    EXPECT_EQ(pixel(centre.x, centre.y), kGrey);
}

TEST_F(DrawingTest, PushButtonInvertsWhileHeldAndShowsItsFocus) {
    HWND button = create(WC_BUTTON, u"&OK", BS_PUSHBUTTON, RECT{12, 200, 100, 220}, 1000);
    run();
    const RECT r = window_rect(button);
    const RECT face = inside(r, 4);
    EXPECT_GT(count(face, kWhite), count(face, kBlack)) << "a white face with black text";
    EXPECT_EQ(pixel(r.left, r.top), kBlack) << "its frame";
    host().stylus_down(r.left + 5, r.top + 5);
    run();
    EXPECT_GT(count(face, kBlack), count(face, kWhite)) << "held: inverted";
    // The focus mark: a dotted frame 3 px inside, every other pixel.
    host().stylus_up(r.left + 5, r.top + 5);
    run();
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(pixel(r.left + 3, r.top + 3), kBlack);
    EXPECT_EQ(pixel(r.left + 4, r.top + 3), kWhite);
    EXPECT_EQ(pixel(r.left + 5, r.top + 3), kBlack);
}

TEST_F(DrawingTest, TrackbarThumbStandsAtItsPosition) {
    HWND bar = create_interval_trackbar(2000);
    const auto thumb_left_column_is_ink = [&](HWND b) {
        const RECT thumb = thumb_on_screen(b);
        return pixel(thumb.left, (thumb.top + thumb.bottom) / 2) == kBlack &&
               pixel(thumb.left - 1, (thumb.top + thumb.bottom) / 2) != kBlack;
    };
    EXPECT_TRUE(thumb_left_column_is_ink(bar));
    const RECT at_2000 = thumb_on_screen(bar);
    SendMessage(bar, TBM_SETPOS, TRUE, 5000);
    run();
    const RECT at_5000 = thumb_on_screen(bar);
    EXPECT_GT(at_5000.left, at_2000.left + 80);
    EXPECT_TRUE(thumb_left_column_is_ink(bar));
    // The old place shows the bare channel again.
    EXPECT_NE(pixel(at_2000.left, (at_2000.top + at_2000.bottom) / 2), kBlack);
    // Ticks above and below the thumb at 3000 (TBS_BOTH | TBS_AUTOTICKS).
    SendMessage(bar, TBM_SETPOS, TRUE, 2000);
    run();
    RECT bar_rect = window_rect(bar);
    const RECT thumb = thumb_on_screen(bar);
    const int tick_x = thumb.left + 5 + (at_5000.left - at_2000.left) / 3;
    const RECT above{tick_x - 1, bar_rect.top, tick_x + 2, thumb.top};
    const RECT below{tick_x - 1, thumb.bottom, tick_x + 2, bar_rect.bottom};
    EXPECT_GT(count(above, kBlack), 0);
    EXPECT_GT(count(below, kBlack), 0);
    EnableWindow(bar, FALSE);
    run();
    EXPECT_EQ(count(bar_rect, kBlack), 0) << "a disabled trackbar is grey";
}

TEST_F(DrawingTest, ReadOnlyEditShowsItsNumberAtTheRight) {
    HWND edit = create(WC_EDIT, u"8000", WS_BORDER | ES_READONLY | ES_RIGHT | ES_AUTOHSCROLL,
                       RECT{130, 100, 179, 120}, 1010);
    run();
    const RECT r = window_rect(edit);
    EXPECT_EQ(pixel(r.left, r.top), kBlack) << "its own border";
    // "8000" is 28 pixels wide in a 49-pixel field: the first 15 pixels stay empty.
    const RECT left_half{r.left + 1, r.top + 1, r.left + 15, r.bottom - 1};
    const RECT right_half{(r.left + r.right) / 2, r.top + 1, r.right - 1, r.bottom - 1};
    EXPECT_EQ(count_dark(left_half), 0);
    EXPECT_GT(count_dark(right_half), 0);
}

TEST_F(DrawingTest, TheMarkedLetterIsUnderlined) {
    // The same place and size for each label, so that only the underline differs.
    const RECT place{20, 100, 100, 124};
    HWND plain = create(WC_BUTTON, u"OK", BS_PUSHBUTTON, place, 1);
    run();
    const int plain_ink = count_dark(inside(window_rect(plain), 3));
    DestroyWindow(plain);
    HWND marked = create(WC_BUTTON, u"&OK", BS_PUSHBUTTON, place, 2);
    run();
    const int marked_ink = count_dark(inside(window_rect(marked), 3));
    DestroyWindow(marked);
    HWND doubled = create(WC_BUTTON, u"&&OK", BS_PUSHBUTTON, place, 3);
    run();
    const int ampersand_ink = count_dark(inside(window_rect(doubled), 3));
    DestroyWindow(doubled);
    EXPECT_GE(marked_ink - plain_ink, 5) << "a line under the O";
    EXPECT_GT(ampersand_ink, plain_ink) << "\"&&\" shows an '&'";
}

TEST_F(DrawingTest, AWordWiderThanItsLineIsBrokenNotCut) {
    // A path has no spaces; every part of it must show, on as many lines as it needs.
    const RECT place{20, 60, 80, 200};
    HWND text =
        create(WC_STATIC, u"\\Pictures\\Holiday2026\\harbour-at-dusk.jpg", SS_LEFT, place, 1);
    run();
    const RECT r = window_rect(text);
    const RECT first_line{r.left, r.top, r.right, r.top + 14};
    const RECT further_lines{r.left, r.top + 30, r.right, r.bottom};
    EXPECT_GT(count_dark(first_line), 0);
    EXPECT_GT(count_dark(further_lines), 0) << "the rest of the word below";
}

}  // namespace
}  // namespace controls_test
