#include "platform/framework/private/resource_loaders.h"

#include "platform/base/resources.h"
#include "platform/controls/commandbar_resources.h"
#include "platform/controls/menu.h"
#include "platform/window/user.h"

// The controls layer's message box, once it is there.
#if __has_include("platform/controls/message_box.h")
#include "platform/controls/message_box.h"
#define VISTARELLE_HAVE_MESSAGE_BOX 1
#elif __has_include("platform/controls/messagebox.h")
#include "platform/controls/messagebox.h"
#define VISTARELLE_HAVE_MESSAGE_BOX 1
#endif

namespace plat::framework {

HBITMAP load_bitmap_resource(UINT id) {
    return ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

HMENU load_menu_resource(UINT id) {
    return ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

HACCEL load_accelerator_resource(UINT id) {
    return ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

int show_message_box(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
#ifdef VISTARELLE_HAVE_MESSAGE_BOX
    return ::MessageBox(owner, text, caption, type);
#else
    // Without the controls' box nothing can be shown; the caller goes on as after OK.
    (void)owner;
    (void)text;
    (void)caption;
    (void)type;
    return 1;
#endif
}

}  // namespace plat::framework
