// Rectangle arithmetic for clipping.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::gdi {

inline bool is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

inline RECT intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

inline RECT offset(const RECT& r, POINT by) {
    return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// The same area as the union of `rects` within `bounds`, as rectangles that do not overlap, so
// that a blend or an inversion never touches a pixel twice.
std::vector<RECT> disjoint_within(const std::vector<RECT>& rects, const RECT& bounds);

// Each rectangle of `clip` cut down to `limit`; empty pieces are dropped.
std::vector<RECT> clipped_to(const std::vector<RECT>& clip, const RECT& limit);

// The smallest rectangle around all of `rects` (empty when there are none).
RECT bounding_box(const std::vector<RECT>& rects);

}  // namespace plat::gdi
