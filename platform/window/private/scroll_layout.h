// The geometry of a standard scroll bar, as pure functions of its state and its rectangle.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/private/state.h"

namespace plat::window {

inline constexpr int kMinimumThumbPx = 8;

struct BarLayout {
    bool vertical = true;
    RECT bar{};
    RECT arrow_back{};     // up or left
    RECT arrow_forward{};  // down or right
    RECT channel{};
    RECT thumb{};  // empty when the channel has no room for it or nothing can scroll
};

// The largest position the bar can take: max - page + 1 with a page, max without.
int max_scroll_pos(const ScrollBar& bar);
bool can_scroll(const ScrollBar& bar);
int clamp_scroll_pos(const ScrollBar& bar, int pos);

BarLayout layout_bar(const ScrollBar& bar, const RECT& bar_rect, bool vertical, int thumb_pos);
ScrollPart part_at(const BarLayout& layout, POINT p);
// The position whose thumb starts `thumb_start_px` along the channel (from the channel's start).
int pos_for_thumb_start(const ScrollBar& bar, const BarLayout& layout, int thumb_start_px);

}  // namespace plat::window
