// Standard scroll bars: their state, the way they take room from the client area, their drawing
// in a flat handheld style and their answers to the stylus.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/scroll_layout.h"
#include "platform/window/private/state.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// Only SB_HORZ and SB_VERT name a bar here. Any other value gives null, and the public calls then
// fail.
ScrollBar* bar_of(Window& w, int bar) {
    if (bar == SB_HORZ) {
        return &w.hbar;
    }
    if (bar == SB_VERT) {
        return &w.vbar;
    }
    return nullptr;
}

// Every value other than SB_HORZ maps to the vertical style bit.
DWORD style_bit(int bar) {
    return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
}

// The bar's rectangle in window coordinates.
RECT bar_rect(const Window& w, int bar) {
    const int width = w.rect.right - w.rect.left;
    const int height = w.rect.bottom - w.rect.top;
    constexpr int t = kScrollBarThicknessPx;
    // The vertical bar runs down the right edge and stops short of a horizontal bar, and the
    // horizontal bar stops short of a vertical one. The corner square of side t therefore belongs
    // to neither bar.
    if (bar == SB_VERT) {
        return RECT{width - t, 0, width, height - (has_hbar(w) ? t : 0)};
    }
    return RECT{0, height - t, width - (has_vbar(w) ? t : 0), height};
}

// During a thumb drag on this bar, the drag position is drawn and reported. Otherwise the
// committed position is used.
int thumb_pos(const Window& w, int bar) {
    const ScrollBar& sb = bar == SB_HORZ ? w.hbar : w.vbar;
    const ScrollTracking& t = state().tracking;
    const bool dragging = t.hwnd == w.handle && t.bar == bar && t.part == ScrollPart::thumb;
    return dragging ? sb.track_pos : sb.pos;
}

BarLayout layout_of(const Window& w, int bar) {
    const ScrollBar& sb = bar == SB_HORZ ? w.hbar : w.vbar;
    return layout_bar(sb, bar_rect(w, bar), bar == SB_VERT, thumb_pos(w, bar));
}

// Does nothing when the style bits already match. Otherwise the client size from before the change
// is passed to frame_changed, and the frame is marked dirty only if some bar remains shown.
void set_shown(HWND hwnd, int bar, bool show) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    const DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : style_bit(bar);
    const DWORD wanted = show ? (w->style | bits) : (w->style & ~bits);
    if (wanted == w->style) {
        return;
    }
    const SIZE old_client = client_size(*w);
    w->style = wanted;
    w->frame_dirty = has_hbar(*w) || has_vbar(*w);
    frame_changed(hwnd, old_client);
}

// Owns one solid brush and deletes it when it goes out of scope. Copying is deleted so the brush
// is deleted exactly once.
class Brush {
public:
    explicit Brush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
    ~Brush() { DeleteObject(brush_); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    HBRUSH get() const { return brush_; }

private:
    HBRUSH brush_;
};

void fill(HDC dc, const RECT& r, COLORREF colour) {
    if (!is_empty(r)) {
        const Brush brush(colour);
        FillRect(dc, &r, brush.get());
    }
}

// A small solid triangle pointing away from the channel, drawn as rows of growing width.
void draw_arrow(HDC dc, const RECT& box, bool vertical, bool backwards, COLORREF colour) {
    constexpr int rows = 4;
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    for (int i = 0; i < rows; ++i) {
        // Row half-widths 0 to 3 give widths 1, 3, 5, 7 across four rows centred on cy - 2. A
        // backward arrow starts narrow, putting its tip toward the top or left, and a forward
        // arrow starts wide.
        const int row = backwards ? i : rows - 1 - i;
        if (vertical) {
            const int y = cy - rows / 2 + i;
            fill(dc, RECT{cx - row, y, cx + row + 1, y + 1}, colour);
        } else {
            const int x = cx - rows / 2 + i;
            fill(dc, RECT{x, cy - row, x + 1, cy + row + 1}, colour);
        }
    }
}

void draw_bar(HDC dc, const Window& w, int bar) {
    const ScrollBar& sb = bar == SB_HORZ ? w.hbar : w.vbar;
    const BarLayout l = layout_of(w, bar);
    // The channel and arrow faces are always painted. Arrow glyphs go grey and the thumb is left
    // out when the bar cannot scroll, is no-scroll-disabled or the window is disabled. A single
    // arrow also goes grey when its own disable bit is set.
    const bool usable = !sb.no_scroll_disabled && can_scroll(sb) && (w.style & WS_DISABLED) == 0;
    fill(dc, l.channel, GetSysColor(COLOR_SCROLLBAR));
    fill(dc, l.arrow_back, GetSysColor(plat::gdi::kColourScrollArrowFace));
    fill(dc, l.arrow_forward, GetSysColor(plat::gdi::kColourScrollArrowFace));
    const bool back_enabled = usable && (sb.disabled_arrows & ESB_DISABLE_LTUP) == 0;
    const bool forward_enabled = usable && (sb.disabled_arrows & ESB_DISABLE_RTDN) == 0;
    draw_arrow(dc, l.arrow_back, l.vertical, true,
               back_enabled ? GetSysColor(plat::gdi::kColourScrollArrow)
                            : GetSysColor(plat::gdi::kColourGreyedGlyph));
    draw_arrow(dc, l.arrow_forward, l.vertical, false,
               forward_enabled ? GetSysColor(plat::gdi::kColourScrollArrow)
                               : GetSysColor(plat::gdi::kColourGreyedGlyph));
    if (usable && !is_empty(l.thumb)) {
        fill(dc, l.thumb, GetSysColor(plat::gdi::kColourScrollEdge));
        // The thumb is an edge-coloured rectangle whose interior, inset by one pixel, takes the
        // thumb colour.
        fill(dc, RECT{l.thumb.left + 1, l.thumb.top + 1, l.thumb.right - 1, l.thumb.bottom - 1},
             GetSysColor(plat::gdi::kColourScrollThumb));
    }
}

MSG scroll_message(HWND hwnd, int bar, WORD code, int pos) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The position travels in the high word, cut to 16 bits, so 70000 arrives as 4464.
    msg.wParam = MAKEWPARAM(code, static_cast<WORD>(pos));
    msg.lParam = 0;
    return msg;
}

// The thumb and no part both map to SB_ENDSCROLL.
WORD code_of(ScrollPart part) {
    switch (part) {
        case ScrollPart::line_up:
            return SB_LINEUP;
        case ScrollPart::line_down:
            return SB_LINEDOWN;
        case ScrollPart::page_up:
            return SB_PAGEUP;
        case ScrollPart::page_down:
            return SB_PAGEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

}  // namespace

void draw_frame(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    // The dirty flag is cleared even when nothing is drawn because the window is hidden or has no
    // bars.
    w->frame_dirty = false;
    if (!visible_chain(hwnd) || (!has_hbar(*w) && !has_vbar(*w))) {
        return;
    }
    const HDC dc = GetWindowDC(hwnd);
    if (has_vbar(*w)) {
        draw_bar(dc, *w, SB_VERT);
    }
    if (has_hbar(*w)) {
        draw_bar(dc, *w, SB_HORZ);
    }
    // With both bars shown, the corner square between them is filled here, since neither bar
    // covers it.
    if (has_hbar(*w) && has_vbar(*w)) {
        const int width = w->rect.right - w->rect.left;
        const int height = w->rect.bottom - w->rect.top;
        constexpr int t = kScrollBarThicknessPx;
        fill(dc, RECT{width - t, height - t, width, height},
             GetSysColor(plat::gdi::kColourScrollArrowFace));
    }
    ReleaseDC(hwnd, dc);
}

void draw_dirty_frames() {
    for (const HWND h : subtree(state().root)) {
        const Window* w = find(h);
        if (w != nullptr && w->frame_dirty) {
            draw_frame(h);
        }
    }
}

// Tracking is reset first, so a press that hits no usable part leaves no drag or repeat. The
// vertical bar is tested before the horizontal one. A thumb press only records where the thumb was
// grabbed. An arrow or channel press sends one line or page message at once, and later repeats
// come from scroll_repeat.
std::vector<MSG> scroll_stylus_down(HWND hwnd, POINT screen_point, ScrollTracking* tracking) {
    *tracking = ScrollTracking{};
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return {};
    }
    const POINT o = window_origin_screen(*w);
    const POINT p{screen_point.x - o.x, screen_point.y - o.y};
    for (const int bar : {SB_VERT, SB_HORZ}) {
        if ((w->style & style_bit(bar)) == 0 || !contains(bar_rect(*w, bar), p)) {
            continue;
        }
        const ScrollBar& sb = bar == SB_HORZ ? w->hbar : w->vbar;
        if (sb.no_scroll_disabled || !can_scroll(sb)) {
            return {};
        }
        const BarLayout l = layout_of(*w, bar);
        const ScrollPart part = part_at(l, p);
        if ((part == ScrollPart::line_up && (sb.disabled_arrows & ESB_DISABLE_LTUP) != 0) ||
            (part == ScrollPart::line_down && (sb.disabled_arrows & ESB_DISABLE_RTDN) != 0) ||
            part == ScrollPart::none) {
            return {};
        }
        tracking->hwnd = hwnd;
        tracking->bar = bar;
        tracking->part = part;
        if (part == ScrollPart::thumb) {
            tracking->grab_offset_px = l.vertical ? p.y - l.thumb.top : p.x - l.thumb.left;
            return {};
        }
        return {scroll_message(hwnd, bar, code_of(part), 0)};
    }
    return {};
}

// Only thumb drags move anything. The grab offset is subtracted so the thumb keeps the spot where
// it was taken: a grab 3 px in with the stylus 50 px along the channel puts the thumb start at 47.
// The new position is always written out, but a message is sent only when it differs from the
// stored track position.
std::vector<MSG> scroll_stylus_move(const ScrollTracking& tracking, POINT screen_point,
                                    int* track_pos) {
    const Window* w = find(tracking.hwnd);
    if (w == nullptr || tracking.part != ScrollPart::thumb) {
        return {};
    }
    const ScrollBar& sb = tracking.bar == SB_HORZ ? w->hbar : w->vbar;
    const POINT o = window_origin_screen(*w);
    const BarLayout l = layout_of(*w, tracking.bar);
    const int along =
        l.vertical ? screen_point.y - o.y - l.channel.top : screen_point.x - o.x - l.channel.left;
    const int pos = pos_for_thumb_start(sb, l, along - tracking.grab_offset_px);
    *track_pos = pos;
    if (pos == sb.track_pos) {
        return {};
    }
    return {scroll_message(tracking.hwnd, tracking.bar, SB_THUMBTRACK, pos)};
}

// A thumb drag ends with SB_THUMBPOSITION carrying the track position and then SB_ENDSCROLL. Other
// parts send only SB_ENDSCROLL.
std::vector<MSG> scroll_stylus_up(const ScrollTracking& tracking) {
    const Window* w = find(tracking.hwnd);
    if (w == nullptr) {
        return {};
    }
    std::vector<MSG> out;
    if (tracking.part == ScrollPart::thumb) {
        const ScrollBar& sb = tracking.bar == SB_HORZ ? w->hbar : w->vbar;
        out.push_back(scroll_message(tracking.hwnd, tracking.bar, SB_THUMBPOSITION, sb.track_pos));
    }
    out.push_back(scroll_message(tracking.hwnd, tracking.bar, SB_ENDSCROLL, 0));
    return out;
}

// Redraws only when the value changes.
void set_track_pos(const ScrollTracking& tracking, int track_pos) {
    Window* w = find(tracking.hwnd);
    if (w == nullptr) {
        return;
    }
    ScrollBar* sb = bar_of(*w, tracking.bar);
    if (sb != nullptr && sb->track_pos != track_pos) {
        sb->track_pos = track_pos;
        draw_frame(tracking.hwnd);
    }
}

// Only arrow and channel presses repeat. Thumb drags and idle tracking have no deadline.
std::optional<std::uint64_t> scroll_repeat_deadline() {
    const ScrollTracking& t = state().tracking;
    if (t.hwnd == nullptr || t.part == ScrollPart::thumb || t.part == ScrollPart::none) {
        return std::nullopt;
    }
    return t.repeat_due_ms;
}

// Returns nothing before the deadline or once the window is gone. A peek leaves the deadline
// alone, and a removal pushes it one repeat period past now.
std::optional<MSG> scroll_repeat(std::uint64_t now, bool remove) {
    ScrollTracking& t = state().tracking;
    const auto due = scroll_repeat_deadline();
    const Window* w = find(t.hwnd);
    if (!due || *due > now || w == nullptr) {
        return std::nullopt;
    }
    // Only while the stylus still rests on the part it went down on: the channel stops paging
    // once the thumb has reached the stylus.
    const POINT o = window_origin_screen(*w);
    const POINT p{state().stylus_pos.x - o.x, state().stylus_pos.y - o.y};
    if (part_at(layout_of(*w, t.bar), p) != t.part) {
        t.repeat_due_ms = now + kScrollRepeatPeriodMs;  // look again later; nothing to fetch
        return std::nullopt;
    }
    if (remove) {
        t.repeat_due_ms = now + kScrollRepeatPeriodMs;
    }
    return scroll_message(t.hwnd, t.bar, code_of(t.part), 0);
}

// The frame is redrawn after tracking clears, because the thumb then falls back from the track
// position to the committed position.
void end_tracking() {
    const HWND hwnd = state().tracking.hwnd;
    state().tracking = ScrollTracking{};
    if (find(hwnd) != nullptr) {
        draw_frame(hwnd);
    }
}

}  // namespace plat::window

using namespace plat::window;

// A max below min is raised to min, and the page is cut to the range size: min 0, max 9, page 15
// stores page 10. The position is clamped and the track position follows it. Visibility changes
// only when range or page was in the mask. The clamped position is returned, or 0 for an unknown
// window or bar or a null info.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    Window* w = find(hwnd);
    ScrollBar* sb = w == nullptr ? nullptr : bar_of(*w, bar);
    if (sb == nullptr || info == nullptr) {
        return 0;
    }
    const bool range_changed = (info->fMask & (SIF_RANGE | SIF_PAGE)) != 0;
    if ((info->fMask & SIF_RANGE) != 0) {
        sb->min = info->nMin;
        sb->max = std::max(info->nMax, info->nMin);
    }
    if ((info->fMask & SIF_PAGE) != 0) {
        sb->page = info->nPage;
    }
    const long long span = static_cast<long long>(sb->max) - sb->min + 1;
    if (static_cast<long long>(sb->page) > span) {
        sb->page = static_cast<UINT>(span);
    }
    if ((info->fMask & SIF_POS) != 0) {
        sb->pos = info->nPos;
    }
    sb->pos = clamp_scroll_pos(*sb, sb->pos);
    sb->track_pos = sb->pos;
    const int pos = sb->pos;
    if (range_changed) {
        // A scrollable bar is shown. An unscrollable one stays shown but disabled with
        // SIF_DISABLENOSCROLL, and is hidden without it.
        if (can_scroll(*sb)) {
            sb->no_scroll_disabled = false;
            set_shown(hwnd, bar, true);
        } else if ((info->fMask & SIF_DISABLENOSCROLL) != 0) {
            sb->no_scroll_disabled = true;
            set_shown(hwnd, bar, true);
        } else {
            sb->no_scroll_disabled = false;
            set_shown(hwnd, bar, false);
        }
    }
    // The window is found again after the visibility change rather than through the earlier
    // pointer. If it is gone, nothing is redrawn, but the position is still returned.
    w = find(hwnd);
    if (w != nullptr) {
        w->frame_dirty = has_hbar(*w) || has_vbar(*w);
        if (redraw != FALSE) {
            draw_frame(hwnd);
        }
    }
    return pos;
}

// Only the fields named in the mask are written. The track position is the drag position while
// this bar's thumb is held.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    Window* w = find(hwnd);
    const ScrollBar* sb = w == nullptr ? nullptr : bar_of(*w, bar);
    if (sb == nullptr || info == nullptr) {
        return FALSE;
    }
    if ((info->fMask & SIF_RANGE) != 0) {
        info->nMin = sb->min;
        info->nMax = sb->max;
    }
    if ((info->fMask & SIF_PAGE) != 0) {
        info->nPage = sb->page;
    }
    if ((info->fMask & SIF_POS) != 0) {
        info->nPos = sb->pos;
    }
    if ((info->fMask & SIF_TRACKPOS) != 0) {
        info->nTrackPos = thumb_pos(*w, bar);
    }
    return TRUE;
}

// Clamps into the current range, leaves visibility unchanged and returns the position from before
// the call.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    Window* w = find(hwnd);
    ScrollBar* sb = w == nullptr ? nullptr : bar_of(*w, bar);
    if (sb == nullptr) {
        return 0;
    }
    const int previous = sb->pos;
    sb->pos = clamp_scroll_pos(*sb, pos);
    sb->track_pos = sb->pos;
    w->frame_dirty = has_hbar(*w) || has_vbar(*w);
    if (redraw != FALSE) {
        draw_frame(hwnd);
    }
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window* w = find(hwnd);
    const ScrollBar* sb = w == nullptr ? nullptr : bar_of(*w, bar);
    return sb == nullptr ? 0 : sb->pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw) {
    // Only the range is in the mask, so the page is kept. Because SIF_DISABLENOSCROLL is absent, a
    // range with nothing to scroll, such as 0..0, hides the bar.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min_pos, max_pos, 0, 0, 0};
    Window* w = find(hwnd);
    if (w == nullptr || bar_of(*w, bar) == nullptr) {
        return FALSE;
    }
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info)) {
        return FALSE;
    }
    if (min_pos != nullptr) {
        *min_pos = info.nMin;
    }
    if (max_pos != nullptr) {
        *max_pos = info.nMax;
    }
    return TRUE;
}

// Unlike the calls above, SB_BOTH is accepted here and toggles both bars together.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (find(hwnd) == nullptr || (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)) {
        return FALSE;
    }
    set_shown(hwnd, bar, show != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (bar == SB_HORZ || bar == SB_BOTH) {
        // Only the two arrow-disable bits are kept. Bar values other than the three named still
        // return TRUE and redraw.
        w->hbar.disabled_arrows = arrows & ESB_DISABLE_BOTH;
    }
    if (bar == SB_VERT || bar == SB_BOTH) {
        w->vbar.disabled_arrows = arrows & ESB_DISABLE_BOTH;
    }
    draw_frame(hwnd);
    return TRUE;
}
