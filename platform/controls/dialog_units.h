// Platform-internal: dialog units. Template positions are in units of the template's font: a
// quarter of the font's average character width across, an eighth of its height down. Every
// template here asks for 8-point "System", so the base units are fixed for that font as the
// screen's system font draws it (a 12-pixel cell, letters about 6.4 pixels wide on average):
//
//   kDialogBaseUnitXPx = 7   (the alphabet's average width rounded up, so labels fit their boxes)
//   kDialogBaseUnitYPx = 13  (the cell height plus one pixel of air)
//
// With these a 127 x 141 unit page is 222 x 229 pixels, which fits the 240 x 268 work area
// above a property sheet's tab strip with a margin to spare.
#pragma once

#include "platform/base/wintypes.h"

namespace plat::controls {

inline constexpr int kDialogBaseUnitXPx = 7;
inline constexpr int kDialogBaseUnitYPx = 13;

// value * numerator / denominator rounded to the nearest integer, halves away from zero.
constexpr int mul_div_rounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long rounded =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(rounded);
}

constexpr int dialog_x_to_px(int x_du) {
    return mul_div_rounded(x_du, kDialogBaseUnitXPx, 4);
}
constexpr int dialog_y_to_px(int y_du) {
    return mul_div_rounded(y_du, kDialogBaseUnitYPx, 8);
}

// A template rectangle (x, y, width, height in dialog units) in pixels.
constexpr RECT dialog_rect_to_px(int x_du, int y_du, int cx_du, int cy_du) {
    const int left = dialog_x_to_px(x_du);
    const int top = dialog_y_to_px(y_du);
    return RECT{left, top, left + dialog_x_to_px(cx_du), top + dialog_y_to_px(cy_du)};
}

}  // namespace plat::controls
