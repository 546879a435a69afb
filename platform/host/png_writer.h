// Platform-internal: the screen as a PNG file.
#pragma once

#include <string>

#include "platform/gdi/surface.h"

namespace plat::host {

// Writes 32 bpp (B, G, R, 0) or 24 bpp pixels as an 8-bit RGB PNG. False on failure, with the
// partial file removed.
bool write_png(const plat::gdi::PixelView& pixels, const std::string& path);

}  // namespace plat::host
