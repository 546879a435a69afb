/*
 * Loads bitmaps, menus and accelerator tables by numeric id from the framework's resource module,
 * and shows message boxes, each by passing the arguments straight to the window layer's function.
 */
#include "platform/framework/private/resource_loaders.h"

#include "platform/base/resources.h"
#include "platform/controls/menu.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/resource_loaders.h"
#include "platform/window/user.h"

namespace plat::framework {

HBITMAP load_bitmap_resource(UINT id) {
    // MAKEINTRESOURCE gives the number in the name form that the loaders take.
    return ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

HMENU load_menu_resource(UINT id) {
    return ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

HACCEL load_accelerator_resource(UINT id) {
    return ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

int show_message_box(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    return ::MessageBox(owner, text, caption, type);
}

}  // namespace plat::framework
