// The hardware keys a desktop keyboard stands for, as pure functions of X key symbols and
// modifier state (passed as plain integers so that this header names no X type).
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/window/system.h"

namespace plat::host {

// The virtual key of an X key symbol (as the key's unshifted symbol); 0 for keys the handheld
// does not have.
UINT virtual_key_from_keysym(std::uint32_t keysym);
// The modifiers held, from an X key event's state bits.
plat::window::Modifiers modifiers_from_x11(unsigned state);

}  // namespace plat::host
