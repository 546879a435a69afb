// The window layer's regions (update regions, visible parts of windows, the clip of screen
// contexts) are gdi's.
#pragma once

#include "platform/gdi/rect.h"
#include "platform/gdi/region.h"

namespace plat::window {

using gdi::contains;
using gdi::intersection;
using gdi::is_empty;
using gdi::Region;

}  // namespace plat::window
