/*
 * Computes scroll bar geometry from a bar's range, page and position. It derives the highest
 * usable position, lays out the back and forward arrows, the channel between them and the thumb,
 * tells which part a point falls on, and turns a dragged thumb's pixel offset back into a
 * position. Positions from min to max_scroll_pos map linearly onto offsets 0 to channel length
 * minus thumb length, with layout_bar going one way and pos_for_thumb_start the other. part_at and
 * pos_for_thumb_start work on the BarLayout that layout_bar returns.
 */
#include "platform/window/private/scroll_layout.h"

#include <algorithm>

#include "platform/window/private/region.h"

namespace plat::window {

// With a page, the last position shows the last full page: min 0, max 99, page 10 gives 90.
// Without a page it is max. It never falls below min.
int max_scroll_pos(const ScrollBar& bar) {
    const int top = bar.page > 0 ? bar.max - static_cast<int>(bar.page) + 1 : bar.max;
    return std::max(top, bar.min);
}

// False when everything fits. Range 0..9 with page 10 gives a highest position of 0, equal to min.
bool can_scroll(const ScrollBar& bar) {
    return max_scroll_pos(bar) > bar.min;
}

int clamp_scroll_pos(const ScrollBar& bar, int pos) {
    return std::clamp(pos, bar.min, max_scroll_pos(bar));
}

namespace {

int length(const RECT& r, bool vertical) {
    return vertical ? r.bottom - r.top : r.right - r.left;
}

// With no page the thumb is square, at the bar's thickness capped to the channel. Otherwise it is
// proportional: channel 100 px, range 0..99, page 10 gives 10 px, raised to kMinimumThumbPx and
// capped at the channel. The arithmetic is done in long long so large ranges cannot overflow.
int thumb_length(const ScrollBar& bar, int channel_px, int thickness_px) {
    if (bar.page == 0) {
        return std::min(thickness_px, channel_px);
    }
    const long long range = static_cast<long long>(bar.max) - bar.min + 1;
    const long long proportional =
        range > 0 ? channel_px * static_cast<long long>(bar.page) / range : channel_px;
    return static_cast<int>(std::clamp<long long>(proportional, kMinimumThumbPx, channel_px));
}

}  // namespace

BarLayout layout_bar(const ScrollBar& bar, const RECT& bar_rect, bool vertical, int thumb_pos) {
    BarLayout l;
    l.vertical = vertical;
    l.bar = bar_rect;
    const int thickness =
        vertical ? bar_rect.right - bar_rect.left : bar_rect.bottom - bar_rect.top;
    const int total = length(bar_rect, vertical);
    // Arrows share what there is when the bar is shorter than two of them.
    const int arrow = std::min(thickness, total / 2);
    if (vertical) {
        l.arrow_back = RECT{bar_rect.left, bar_rect.top, bar_rect.right, bar_rect.top + arrow};
        l.arrow_forward =
            RECT{bar_rect.left, bar_rect.bottom - arrow, bar_rect.right, bar_rect.bottom};
        l.channel = RECT{bar_rect.left, l.arrow_back.bottom, bar_rect.right, l.arrow_forward.top};
    } else {
        l.arrow_back = RECT{bar_rect.left, bar_rect.top, bar_rect.left + arrow, bar_rect.bottom};
        l.arrow_forward =
            RECT{bar_rect.right - arrow, bar_rect.top, bar_rect.right, bar_rect.bottom};
        l.channel = RECT{l.arrow_back.right, bar_rect.top, l.arrow_forward.left, bar_rect.bottom};
    }
    const int channel = length(l.channel, vertical);
    const int thumb = thumb_length(bar, channel, thickness);
    // The thumb is left as BarLayout's default when the bar cannot scroll, the thumb does not fit,
    // or the bar is disabled for having nothing to scroll. can_scroll passing also makes span
    // below nonzero.
    if (!can_scroll(bar) || thumb <= 0 || thumb > channel || bar.no_scroll_disabled) {
        return l;
    }
    const long long span = static_cast<long long>(max_scroll_pos(bar)) - bar.min;
    const long long travel = channel - thumb;
    // Channel 100, thumb 10 gives a travel of 90. With min 0, highest position 90 and position 45,
    // the offset is 45 * 90 / 90 = 45 px.
    const long long offset = (clamp_scroll_pos(bar, thumb_pos) - bar.min) * travel / span;
    if (vertical) {
        const int top = l.channel.top + static_cast<int>(offset);
        l.thumb = RECT{l.channel.left, top, l.channel.right, top + thumb};
    } else {
        const int left = l.channel.left + static_cast<int>(offset);
        l.thumb = RECT{left, l.channel.top, left + thumb, l.channel.bottom};
    }
    return l;
}

// Arrows are tested first. Outside the channel, or with no thumb, nothing is hit. A channel point
// off the thumb pages toward its side.
ScrollPart part_at(const BarLayout& l, POINT p) {
    if (contains(l.arrow_back, p)) {
        return ScrollPart::line_up;
    }
    if (contains(l.arrow_forward, p)) {
        return ScrollPart::line_down;
    }
    if (!contains(l.channel, p) || is_empty(l.thumb)) {
        return ScrollPart::none;
    }
    if (contains(l.thumb, p)) {
        return ScrollPart::thumb;
    }
    const bool before = l.vertical ? p.y < l.thumb.top : p.x < l.thumb.left;
    return before ? ScrollPart::page_up : ScrollPart::page_down;
}

// Inverse of the offset in layout_bar. With travel 180 and span 90, an offset of 45 gives (4050 +
// 90) / 180 = 23. A travel of zero or less means no room to move, so min.
int pos_for_thumb_start(const ScrollBar& bar, const BarLayout& l, int thumb_start_px) {
    const int channel = length(l.channel, l.vertical);
    const int thumb = length(l.thumb, l.vertical);
    const long long travel = channel - thumb;
    if (travel <= 0) {
        return bar.min;
    }
    const long long offset = std::clamp<long long>(thumb_start_px, 0, travel);
    const long long span = static_cast<long long>(max_scroll_pos(bar)) - bar.min;
    // Rounded to the nearest position, so that the thumb follows the stylus evenly.
    return bar.min + static_cast<int>((offset * span + travel / 2) / travel);
}

}  // namespace plat::window
