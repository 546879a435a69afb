// The hardware keys a desktop keyboard stands for, as pure functions of SDL's key codes (passed
// as plain integers so that this header names no SDL type).
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/window/system.h"

namespace plat::host {

// The virtual key of an SDL key code; 0 for keys the handheld does not have.
UINT virtual_key_from_sdl(std::int32_t sdl_keycode);
// The modifiers held, from SDL's modifier bits.
plat::window::Modifiers modifiers_from_sdl(std::uint16_t sdl_keymod);

}  // namespace plat::host
