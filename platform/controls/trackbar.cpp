// The trackbar ("msctls_trackbar32"), horizontal: a thumb on a channel between a minimum and a
// maximum, with ticks. The user moves it with the arrow, page, Home and End keys, by dragging
// the thumb, or by holding the stylus beside the thumb, which steps a page at once and then
// repeats on a timer until the thumb reaches the stylus. Each action sends WM_HSCROLL to the
// parent (lParam the trackbar) after the position has changed, and TB_ENDTRACK when it ends.
// The TBM_ messages change the trackbar silently. A disabled trackbar ignores the user; an
// action that was under way when it was disabled still sends its closing codes.
#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/control_state.h"
#include "platform/controls/private/trackbar_model.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/window/message_params.h"
#include "platform/window/system.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {
namespace {

// The single timer this control uses, and only while paging.
constexpr UINT_PTR kRepeatTimerId = 1;

enum class Action { none, dragging, paging };

struct Trackbar : plat::window::WindowState {
    TrackbarModel model;
    Action action = Action::none;
    // Makes the thumb keep its place under the stylus: if the press lands 3 px right of the
    // thumb's centre, later moves subtract 3 so the centre follows.
    int grab_offset_px = 0;    // dragging: from the thumb's centre to the stylus
    WORD page_code = 0;        // paging: TB_PAGEUP or TB_PAGEDOWN
    POINT stylus{0, 0};        // paging: where the stylus is
    bool first_repeat = true;  // paging: the timer still runs at its first delay
    bool focused = false;
    HWND buddy_left = nullptr;
    HWND buddy_right = nullptr;
};

TrackbarGeometry geometry_of(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // Recomputed from the client size on each call, so it follows resizes.
    return layout_trackbar(SIZE{client.right, client.bottom});
}

void redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
}

void notify(HWND hwnd, WORD code, int position) {
    const bool with_position = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    // Only the two thumb codes carry the position, truncated to 16 bits, in wParam's high word.
    const WORD high = with_position ? static_cast<WORD>(position) : WORD{0};
    // Sent synchronously after the model has changed, so the parent already reads the new
    // position.
    SendMessage(GetParent(hwnd), WM_HSCROLL, MAKEWPARAM(code, high),
                reinterpret_cast<LPARAM>(hwnd));
}

void move_to(HWND hwnd, Trackbar& bar, int position) {
    const int clamped = bar.model.clamp(position);
    // Redraws only on a real change; callers notify either way.
    if (clamped != bar.model.pos) {
        bar.model.pos = clamped;
        redraw(hwnd);
    }
}

using plat::window::point_of;

// ---- Buddies ---------------------------------------------------------------------------------

// Puts a buddy flush against the trackbar's left or right end, centred on it vertically, in
// the coordinates of the buddy's own parent.
void place_buddy(HWND hwnd, HWND buddy, bool left) {
    if (buddy == nullptr || IsWindow(buddy) == FALSE) {
        return;
    }
    RECT bar{};
    GetWindowRect(hwnd, &bar);
    // Converts the bar's screen rectangle to the buddy's parent coordinates. For a bar spanning x
    // 100..200 and y 10..30 and a 40 x 12 buddy, a left buddy goes to x 60, y 14.
    MapWindowPoints(nullptr, GetParent(buddy), reinterpret_cast<LPPOINT>(&bar), 2);
    RECT own{};
    GetWindowRect(buddy, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int x = left ? bar.left - width : bar.right;
    const int y = bar.top + (bar.bottom - bar.top - height) / 2;
    SetWindowPos(buddy, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void place_buddies(HWND hwnd, const Trackbar& bar) {
    place_buddy(hwnd, bar.buddy_left, true);
    place_buddy(hwnd, bar.buddy_right, false);
}

// ---- The user's actions ----------------------------------------------------------------------

void page_step(HWND hwnd, Trackbar& bar) {
    // The code is sent even when the thumb is already at its end and does not move.
    move_to(hwnd, bar, bar.model.after(bar.page_code));
    notify(hwnd, bar.page_code, bar.model.pos);
}

// Whether the thumb still lies short of the stylus in the paging direction.
bool thumb_short_of_stylus(HWND hwnd, const Trackbar& bar) {
    const RECT thumb = geometry_of(hwnd).thumb(bar.model);
    // Page up continues while the stylus is left of the thumb; page down continues while it is at
    // or past the thumb's right edge.
    return bar.page_code == TB_PAGEUP ? bar.stylus.x < thumb.left : bar.stylus.x >= thumb.right;
}

void stylus_down(HWND hwnd, Trackbar& bar, POINT p) {
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    const RECT thumb = geometry_of(hwnd).thumb(bar.model);
    // Capture keeps moves and the release coming here even outside the control.
    SetCapture(hwnd);
    if (p.x >= thumb.left && p.x < thumb.right) {
        bar.action = Action::dragging;
        bar.grab_offset_px = p.x - (thumb.left + kThumbLengthPx / 2);
        return;  // nothing is sent until the thumb moves
    }
    bar.action = Action::paging;
    bar.page_code = p.x < thumb.left ? TB_PAGEUP : TB_PAGEDOWN;
    bar.stylus = p;
    bar.first_repeat = true;
    // The first delay is set before the immediate step; repeat_tick later switches the timer to
    // the repeat interval.
    plat::window::set_timer_untraced(hwnd, kRepeatTimerId, kPageRepeatDelayMs);
    page_step(hwnd, bar);
}

void stylus_move(HWND hwnd, Trackbar& bar, POINT p) {
    if (bar.action == Action::paging) {
        // Paging only records the point; the timer decides whether to step.
        bar.stylus = p;
        return;
    }
    if (bar.action != Action::dragging) {
        return;
    }
    const TrackbarGeometry g = geometry_of(hwnd);
    move_to(hwnd, bar, g.position_at(bar.model, p.x - bar.grab_offset_px));
    // Every move sends TB_THUMBTRACK, even when the position stays the same.
    notify(hwnd, TB_THUMBTRACK, bar.model.pos);
}

// Ends the action under way: the codes that close it, in order. The capture is given up first
// (or is already gone), so WM_CAPTURECHANGED finds nothing under way.
void finish_action(HWND hwnd, Trackbar& bar, bool release) {
    const Action action = bar.action;
    if (action == Action::none) {
        return;
    }
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into finish_action; that
    // call then finds no action and returns, so the closing codes go out only once. On
    // WM_CAPTURECHANGED, `release` is false because the capture is already gone.
    bar.action = Action::none;
    if (action == Action::paging) {
        plat::window::kill_timer_untraced(hwnd, kRepeatTimerId);
    }
    if (release && GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (action == Action::dragging) {
        notify(hwnd, TB_THUMBPOSITION, bar.model.pos);
    }
    notify(hwnd, TB_ENDTRACK, 0);
}

void repeat_tick(HWND hwnd, Trackbar& bar) {
    if (bar.action != Action::paging) {
        // A tick that arrives after the action has ended stops the timer.
        plat::window::kill_timer_untraced(hwnd, kRepeatTimerId);
        return;
    }
    if (bar.first_repeat) {
        bar.first_repeat = false;
        plat::window::set_timer_untraced(hwnd, kRepeatTimerId, kPageRepeatIntervalMs);
    }
    // Once the thumb reaches the stylus, steps stop, but the timer runs until release; moving the
    // stylus further on resumes the steps.
    if (thumb_short_of_stylus(hwnd, bar)) {
        page_step(hwnd, bar);
    }
}

void key_down(HWND hwnd, Trackbar& bar, UINT virtual_key) {
    const int code = key_step_code(virtual_key);
    // A negative code means a key this control does not handle.
    if (code < 0) {
        return;
    }
    move_to(hwnd, bar, bar.model.after(static_cast<WORD>(code)));
    // Each auto-repeated WM_KEYDOWN steps and notifies again.
    notify(hwnd, static_cast<WORD>(code), bar.model.pos);
}

void key_up(HWND hwnd, UINT virtual_key) {
    if (key_step_code(virtual_key) >= 0) {
        notify(hwnd, TB_ENDTRACK, 0);
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

void paint(HWND hwnd, const Trackbar& bar) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    const ControlColours colours = parent_colours(hwnd, dc, WM_CTLCOLORSTATIC);
    fill_rect(dc, client, colours.background);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const COLORREF ink = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    const TrackbarGeometry g = geometry_of(hwnd);

    const RECT channel = g.channel();
    fill_rect(dc, channel, GetSysColor(COLOR_WINDOW));
    frame_rect(dc, channel, GetSysColor(plat::gdi::kColourTrackbarChannel));

    const DWORD style = style_of(hwnd);
    if ((style & TBS_NOTICKS) == 0) {
        // Ticks go above with TBS_TOP or TBS_BOTH, and below unless TBS_TOP is set alone.
        const bool above = (style & (TBS_TOP | TBS_BOTH)) != 0;
        const bool below = (style & TBS_TOP) == 0 || (style & TBS_BOTH) != 0;
        TrackbarModel ticks_model = bar.model;
        if ((style & TBS_AUTOTICKS) == 0) {
            // Only this copy of the model changes; the bar's own model keeps its tick frequency.
            ticks_model.tic_freq = 0;  // the two ends only
        }
        for (const int tick : ticks_model.ticks()) {
            const int x = g.x_of(bar.model, tick);
            if (above) {
                const int bottom = g.thumb_top - kTickGapPx;
                draw_line(dc, POINT{x, bottom - kTickLengthPx}, POINT{x, bottom - 1}, ink);
            }
            if (below) {
                const int top = g.thumb_bottom + kTickGapPx;
                draw_line(dc, POINT{x, top}, POINT{x, top + kTickLengthPx - 1}, ink);
            }
        }
    }

    const RECT thumb = g.thumb(bar.model);
    fill_rect(dc, thumb, enabled ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
    frame_rect(dc, thumb, ink);
    if (bar.focused) {
        // The focus rectangle surrounds the whole client area.
        draw_focus_rect(dc, client, GetSysColor(COLOR_WINDOWTEXT));
    }
    EndPaint(hwnd, &ps);
}

// ---- Messages --------------------------------------------------------------------------------

LRESULT set_buddy(HWND hwnd, Trackbar& bar, WPARAM at_left, LPARAM buddy) {
    // A nonzero wParam selects the left buddy; the previous buddy is returned and is neither moved
    // nor hidden.
    HWND& slot = at_left != FALSE ? bar.buddy_left : bar.buddy_right;
    HWND previous = slot;
    slot = reinterpret_cast<HWND>(buddy);
    place_buddy(hwnd, slot, at_left != FALSE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT handle_tbm(HWND hwnd, Trackbar& bar, UINT message, WPARAM wparam, LPARAM lparam) {
    TrackbarModel& m = bar.model;
    const auto redraw_if = [hwnd](WPARAM flag) {
        if (flag != FALSE) {
            redraw(hwnd);
        }
    };
    switch (message) {
        case TBM_GETPOS:
            return m.pos;
        case TBM_GETRANGEMIN:
            return m.min;
        case TBM_GETRANGEMAX:
            return m.max;
        case TBM_SETPOS:
            // Clamped, but nothing is sent to the parent; the control redraws only when wParam is
            // nonzero.
            m.pos = m.clamp(static_cast<int>(lparam));
            redraw_if(wparam);
            return 0;
        case TBM_SETRANGE: {
            const auto bits = static_cast<DWORD>(lparam);
            // Signed 16-bit halves, minimum low and maximum high: an lParam of MAKELONG(-10, 10)
            // gives low 0xFFF6, so -10, and high 10.
            m.set_range(static_cast<short>(LOWORD(bits)), static_cast<short>(HIWORD(bits)));
            redraw_if(wparam);
            return 0;
        }
        case TBM_SETRANGEMIN:
            m.set_range(static_cast<int>(lparam), m.max);
            redraw_if(wparam);
            return 0;
        case TBM_SETRANGEMAX:
            m.set_range(m.min, static_cast<int>(lparam));
            redraw_if(wparam);
            return 0;
        case TBM_GETNUMTICS:
            return static_cast<LRESULT>(m.ticks().size());
        case TBM_SETTICFREQ:
            m.tic_freq = static_cast<int>(wparam);
            // Unlike the other setters here, this one always redraws.
            redraw(hwnd);
            return 0;
        case TBM_SETPAGESIZE: {
            const int previous = m.page;
            // Page and line sizes only affect later steps, so neither setter redraws.
            m.page = static_cast<int>(lparam);
            return previous;
        }
        case TBM_GETPAGESIZE:
            return m.page;
        case TBM_SETLINESIZE: {
            const int previous = m.line;
            m.line = static_cast<int>(lparam);
            return previous;
        }
        case TBM_GETLINESIZE:
            return m.line;
        case TBM_GETTHUMBRECT:
        case TBM_GETCHANNELRECT:
            // A null lParam is skipped.
            if (auto* rect = reinterpret_cast<RECT*>(lparam)) {
                const TrackbarGeometry g = geometry_of(hwnd);
                *rect = message == TBM_GETTHUMBRECT ? g.thumb(m) : g.channel();
            }
            return 0;
        case TBM_SETBUDDY:
            return set_buddy(hwnd, bar, wparam, lparam);
        case TBM_GETBUDDY:
            return reinterpret_cast<LRESULT>(wparam != FALSE ? bar.buddy_left : bar.buddy_right);
        default:
            return 0;
    }
}

LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, Trackbar& bar) {
    // Relies on every TBM_ message lying between TBM_GETPOS and TBM_GETBUDDY; these are answered
    // even while the control is disabled.
    if (message >= TBM_GETPOS && message <= TBM_GETBUDDY) {
        return handle_tbm(hwnd, bar, message, wparam, lparam);
    }
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            // A press while an action is under way is ignored.
            if (enabled && bar.action == Action::none) {
                stylus_down(hwnd, bar, point_of(lparam));
            }
            return 0;
        case WM_MOUSEMOVE:
            // Moves, releases and capture loss are handled even when disabled, so an action under
            // way still sends its closing codes.
            stylus_move(hwnd, bar, point_of(lparam));
            return 0;
        case WM_LBUTTONUP:
            finish_action(hwnd, bar, true);
            return 0;
        case WM_CAPTURECHANGED:
            finish_action(hwnd, bar, false);
            return 0;
        case WM_TIMER:
            if (wparam == kRepeatTimerId) {
                repeat_tick(hwnd, bar);
            }
            return 0;
        case WM_KEYDOWN:
            if (enabled) {
                key_down(hwnd, bar, static_cast<UINT>(wparam));
            }
            return 0;
        case WM_KEYUP:
            if (enabled) {
                key_up(hwnd, static_cast<UINT>(wparam));
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            bar.focused = message == WM_SETFOCUS;
            redraw(hwnd);
            return 0;
        case WM_ENABLE:
            redraw(hwnd);
            return 0;
        case WM_SIZE:
        case WM_MOVE:
            // Buddies are re-placed whenever the trackbar moves or is resized.
            place_buddies(hwnd, bar);
            redraw(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint(hwnd, bar);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

LRESULT trackbar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // When control_state gives no state, the message gets default handling.
    Trackbar* bar = control_state<Trackbar>(hwnd, message, lparam);
    if (bar == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    return handle(hwnd, message, wparam, lparam, *bar);
}

}  // namespace plat::controls
