// Rectangle arithmetic for clipping.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/rect.h"

namespace plat::gdi {

// The same area as the union of `rects` within `bounds`, as rectangles that do not overlap, so
// that a blend or an inversion never touches a pixel twice.
std::vector<RECT> disjoint_within(const std::vector<RECT>& rects, const RECT& bounds);

// Each rectangle of `clip` cut down to `limit`; empty pieces are dropped.
std::vector<RECT> clipped_to(const std::vector<RECT>& clip, const RECT& limit);

// The smallest rectangle around all of `rects` (empty when there are none).
RECT bounding_box(const std::vector<RECT>& rects);

}  // namespace plat::gdi
