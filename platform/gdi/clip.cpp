// Rectangle lists for clipping.
#include "platform/gdi/private/clip.h"

#include <algorithm>

#include "platform/gdi/region.h"

namespace plat::gdi {

// Each rectangle is first clipped to the bounds and then added to a Region, so overlapping inputs
// come back as rectangles that do not overlap.
std::vector<RECT> disjoint_within(const std::vector<RECT>& rects, const RECT& bounds) {
    Region region;
    for (const RECT& rect : rects) {
        region.add(intersection(rect, bounds));
    }
    return region.rects();
}

// Keeps the input order and drops pieces that become empty. An empty clip stays empty, and this
// only ever shrinks the area.
std::vector<RECT> clipped_to(const std::vector<RECT>& clip, const RECT& limit) {
    std::vector<RECT> result;
    for (const RECT& rect : clip) {
        const RECT piece = intersection(rect, limit);
        if (!is_empty(piece)) {
            result.push_back(piece);
        }
    }
    return result;
}

// An empty list gives the zero rectangle. The box starts from the first rectangle, so no sentinel
// extremes are needed.
RECT bounding_box(const std::vector<RECT>& rects) {
    if (rects.empty()) {
        return RECT{0, 0, 0, 0};
    }
    RECT box = rects.front();
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

}  // namespace plat::gdi
