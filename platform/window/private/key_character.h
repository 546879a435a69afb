// The character that a key gives when TranslateMessage meets its WM_KEYDOWN.
#pragma once

#include "platform/base/wintypes.h"

namespace plat::window {

// Letters (lower case unless Shift; Ctrl+letter gives the control character), digits (not with
// Ctrl), and space, Enter ('\r'), Escape, Tab and Backspace. 0: the key gives no character.
char16_t character_of_key(UINT virtual_key, bool shift, bool control);

}  // namespace plat::window
