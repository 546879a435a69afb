// Which pixels the outlined and filled shapes cover: pure functions over device coordinates, so
// the rules can be checked apart from any bitmap.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::gdi {

// A horizontal run of pixels [x_begin, x_end) on row y.
struct Span {
    int y;
    int x_begin;
    int x_end;
};

// The pixels from `from` up to, not including, `to` (a straight line).
std::vector<POINT> line_pixels(POINT from, POINT to);

// The pixels whose centres lie inside the ellipse inscribed in `bounds` (right and bottom
// exclusive), shrunk by `inset` pixels on every side.
std::vector<Span> ellipse_spans(const RECT& bounds, int inset);

// The pixels whose centres lie inside the polygon, by the even-odd rule (`winding` false) or
// the nonzero winding rule.
std::vector<Span> polygon_spans(const std::vector<POINT>& points, bool winding);

}  // namespace plat::gdi
