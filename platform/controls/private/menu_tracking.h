// Platform-internal: the pop-up menu that is open, for the command bar (which draws its menu
// button pressed meanwhile) and for tests (which tap its items).
#pragma once

#include "platform/base/wintypes.h"

namespace plat::menu {

// The window of the open pop-up menu and the menu it shows; null when none is open.
HWND open_popup_window();
HMENU open_popup_menu();

// The screen rectangle of item `index` of the open pop-up; empty when none is open.
RECT open_popup_item_rect(int index);

}  // namespace plat::menu
