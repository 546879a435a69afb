#include <cstdio>
#include <string>

#include "platform/base/trace.h"
#include "platform/controls/commandbar.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_system.h"
#include "platform/window/user.h"

BOOL SHFullScreen(HWND hwnd, DWORD flags) {
    plat::trace::call("SHFullScreen", [&] {
        char text[64];
        std::snprintf(text, sizeof text, "hwnd=%p, flags=%u", static_cast<void*>(hwnd), flags);
        return std::string(text);
    });
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    plat::shell::start();
    // The request works whether or not hwnd is in the foreground yet: frames ask for full
    // screen while they are being created, before they are shown.
    const HWND task_bar = plat::shell::task_bar_window();
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if ((flags & SHFS_HIDETASKBAR) != 0) {
        SetWindowPos(task_bar, HWND_BOTTOM, 0, 0, 0, 0, kKeep | SWP_HIDEWINDOW);
    } else if ((flags & SHFS_SHOWTASKBAR) != 0) {
        SetWindowPos(task_bar, HWND_TOPMOST, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
    }
    if ((flags & SHFS_HIDESIPBUTTON) != 0) {
        plat::commandbar::set_input_panel_button_visible(false);
    } else if ((flags & SHFS_SHOWSIPBUTTON) != 0) {
        plat::commandbar::set_input_panel_button_visible(true);
    }
    return TRUE;
}
