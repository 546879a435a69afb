// One painter per scene kind; each covers the whole canvas.
#pragma once

#include "tools/scenegen/private/canvas.h"
#include "tools/scenegen/private/random.h"

namespace scenegen::detail {

void paint_harbour(Canvas& canvas, Random& random);
void paint_hills(Canvas& canvas, Random& random);
void paint_sunset(Canvas& canvas, Random& random);
void paint_night(Canvas& canvas, Random& random);

}  // namespace scenegen::detail
