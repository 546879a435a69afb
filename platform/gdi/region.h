// Platform-internal: a set of pixels as disjoint rectangles: the clip of device contexts, update
// regions and the visible parts of windows.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/rect.h"

namespace plat::gdi {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    RECT bounds() const;
    bool contains(POINT p) const;

    void clear() { rects_.clear(); }
    // Adds only the parts not covered yet, so that the rectangles never overlap and no pixel is
    // drawn twice through them.
    void add(const RECT& r);
    void add(const Region& other);
    void subtract(const RECT& r);
    void subtract(const Region& other);
    void intersect(const RECT& r);
    void intersect(const Region& other);
    void offset(int dx, int dy);

private:
    std::vector<RECT> rects_;
};

}  // namespace plat::gdi
