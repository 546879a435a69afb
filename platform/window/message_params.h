// Platform-internal: unpacking what the window system's messages carry in their parameters.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

namespace plat::window {

// The point of a stylus message, in the receiver's client coordinates: two signed 16-bit
// halves, so that a point left of or above the window (under capture) comes out negative.
inline POINT point_of(LPARAM lparam) {
    const auto bits = static_cast<std::uintptr_t>(lparam);
    return POINT{static_cast<std::int16_t>(LOWORD(bits)), static_cast<std::int16_t>(HIWORD(bits))};
}

}  // namespace plat::window
