// Platform-internal: rectangle arithmetic for every layer that clips, hit-tests or lays out.
// Rectangles are half-open: `right` and `bottom` lie outside.
#pragma once

#include <algorithm>

#include "platform/base/wintypes.h"

namespace plat::gdi {

inline bool is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The overlap of two rectangles; all zero when they do not overlap.
inline RECT intersection(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return is_empty(r) ? RECT{0, 0, 0, 0} : r;
}

inline RECT offset(const RECT& r, POINT by) {
    return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

inline bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace plat::gdi
