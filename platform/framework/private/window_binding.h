// How the shared window procedure binds an object to the window that CWnd::CreateEx is making,
// and lets it go once the window is destroyed.
#pragma once

#include "platform/base/wintypes.h"

class CWnd;

namespace plat::framework {

// Binds the object whose window CreateEx is making to `hwnd`, at that window's first message, so
// that WM_CREATE already reaches its message map. Null when no object is waiting for a window.
CWnd* bind_window_in_creation(HWND hwnd);

// Unbinds the object from its window after WM_NCDESTROY and hands it to PostNcDestroy: the last
// thing the framework does with the object, unless its window died while still being created
// (its creator gets FALSE and still owns the object).
void finish_destroyed_window(CWnd* wnd, HWND hwnd);

}  // namespace plat::framework
