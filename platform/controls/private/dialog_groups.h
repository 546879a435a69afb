// The sibling order that dialogs use: controls lie in template order (GW_HWNDNEXT), and a
// WS_GROUP control starts a group that runs up to the next one.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

namespace plat::controls {

// The children of `parent` in order.
std::vector<HWND> children_of(HWND parent);
// The controls of `control`'s group, in order (including `control`).
std::vector<HWND> group_of(HWND control);
// Whether the window is a button of the given BS_ type.
bool is_button_of_type(HWND hwnd, DWORD type);

}  // namespace plat::controls
