// The framework's way to the loaders and boxes of the layers below it, in one place: menus,
// bitmaps and accelerator tables by resource identifier, and the modal message box.
#pragma once

#include "platform/base/wintypes.h"

namespace plat::framework {

HBITMAP load_bitmap_resource(UINT id);      // null when there is none
HMENU load_menu_resource(UINT id);          // null when there is none
HACCEL load_accelerator_resource(UINT id);  // null when there is none
// A modal message box; returns the button that closed it.
int show_message_box(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);

}  // namespace plat::framework
