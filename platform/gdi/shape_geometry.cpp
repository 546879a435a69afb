// Pixel coverage of lines, ellipses and polygons.
#include "platform/gdi/private/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plat::gdi {

// Steps one pixel at a time, keeping an error term to choose between a straight and a diagonal
// step; `to` itself is never added, so equal points give no pixels. Example (0,0) to (3,1): dx 3,
// dy -1, error starts at 2; the result is (0,0), then (1,0) after a step in x, then (2,1) after a
// step in both.
std::vector<POINT> line_pixels(POINT from, POINT to) {
    std::vector<POINT> pixels;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int step_x = from.x < to.x ? 1 : -1;
    const int step_y = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    POINT p = from;
    while (p.x != to.x || p.y != to.y) {
        pixels.push_back(p);
        const int twice = 2 * error;
        // When both tests pass in one iteration, the step is diagonal.
        if (twice >= dy) {
            error += dy;
            p.x += step_x;
        }
        // A tie (the ideal line exactly between two rows) stays on the current row.
        if (twice < dx) {
            error += dx;
            p.y += step_y;
        }
    }
    return pixels;
}

// Tests the centre of each row against the ellipse, then turns the half-width at that height into
// a run of whole pixels. Example: bounds {0,0,4,4} with inset 0 have centre 2 and radius 2. Row 0
// has half-width 1.32 and gives [1,3); row 1 has half-width 1.94 and gives [0,4).
std::vector<Span> ellipse_spans(const RECT& bounds, int inset) {
    std::vector<Span> spans;
    const double centre_x = (bounds.left + bounds.right) / 2.0;
    const double centre_y = (bounds.top + bounds.bottom) / 2.0;
    const double radius_x = (bounds.right - bounds.left) / 2.0 - inset;
    const double radius_y = (bounds.bottom - bounds.top) / 2.0 - inset;
    // An inset of at least half the box, such as a pen as wide as half the ellipse, leaves
    // nothing.
    if (radius_x <= 0 || radius_y <= 0) {
        return spans;
    }
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const double v = (y + 0.5 - centre_y) / radius_y;
        if (v * v > 1.0) {
            continue;
        }
        const double half = radius_x * std::sqrt(1.0 - v * v);
        // Pixel x is inside when its centre x + 0.5 lies within [centre - half, centre + half].
        const int x_begin = static_cast<int>(std::ceil(centre_x - half - 0.5));
        const int x_end = static_cast<int>(std::floor(centre_x + half - 0.5)) + 1;
        if (x_end > x_begin) {
            spans.push_back(Span{y, x_begin, x_end});
        }
    }
    return spans;
}

// Scans each row between the lowest and highest vertex, collecting where the edges cross the row
// centre, including the closing edge from the last point back to the first. The crossings are
// sorted by x and each gap between neighbours is filled when the fill rule calls it inside. Fewer
// than three points enclose nothing.
std::vector<Span> polygon_spans(const std::vector<POINT>& points, bool winding) {
    std::vector<Span> spans;
    if (points.size() < 3) {
        return spans;
    }
    int top = points.front().y;
    int bottom = points.front().y;
    for (const POINT& p : points) {
        top = std::min(top, static_cast<int>(p.y));
        bottom = std::max(bottom, static_cast<int>(p.y));
    }
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const POINT a = points[i];
            const POINT b = points[(i + 1) % points.size()];
            // A horizontal edge never crosses a row centre and would divide by zero below.
            if (a.y == b.y) {
                continue;
            }
            const bool down = a.y < b.y;
            const double low = down ? a.y : b.y;
            const double high = down ? b.y : a.y;
            // The half-open test counts a vertex shared by an upward and a downward edge only
            // once.
            if (centre < low || centre >= high) {
                continue;
            }
            const double x = a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back(Crossing{x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int count = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Even-odd counts every crossing; winding adds +1 for an edge going down and -1 for
            // one going up.
            count += winding ? crossings[i].direction : 1;
            const bool inside = winding ? count != 0 : (count % 2) == 1;
            if (!inside) {
                continue;
            }
            // Pixel x is covered when its centre x + 0.5 lies in [left crossing, right crossing).
            // Example: crossings at 1.2 and 4.7 give [1,5), and centres 1.5 through 4.5 lie
            // inside.
            const int x_begin = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            const int x_end = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            if (x_end > x_begin) {
                spans.push_back(Span{y, x_begin, x_end});
            }
        }
    }
    return spans;
}

}  // namespace plat::gdi
