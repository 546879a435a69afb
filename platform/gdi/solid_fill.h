// Platform-internal: filling and framing a rectangle in one colour, for the platform's own
// drawing of bars, menus and controls.
#pragma once

#include "platform/base/wintypes.h"

namespace plat::gdi {

void fill_solid_rect(HDC dc, const RECT& rect, COLORREF colour);
void frame_solid_rect(HDC dc, const RECT& rect, COLORREF colour);

}  // namespace plat::gdi
