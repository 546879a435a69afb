// A set of pixels as disjoint rectangles: update regions, visible parts of windows and the clip
// of screen contexts.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/rect.h"

namespace plat::window {

using gdi::contains;
using gdi::intersection;
using gdi::is_empty;

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    RECT bounds() const;
    bool contains(POINT p) const;

    void clear() { rects_.clear(); }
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

}  // namespace plat::window
