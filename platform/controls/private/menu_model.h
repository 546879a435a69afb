// The menu objects behind HMENU handles, shared by the menu functions, the pop-up menu and the
// command bar's menu bar.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::menu {

struct Item {
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    UINT id = 0;
    std::u16string text;
    HMENU popup = nullptr;  // owned by the menu that holds the item

    bool is_separator() const;
    bool is_popup() const { return popup != nullptr; }
    bool is_enabled() const;  // neither greyed nor disabled
    bool is_checked() const;
};

struct Menu {
    std::vector<Item> items;
};

// The menu behind a handle, or null when the handle is not a live menu.
Menu* find(HMENU handle);

// The item that (item, MF_BYCOMMAND or MF_BYPOSITION) names; by command the search goes into
// pop-ups, depth first. Null when there is none.
Item* find_item(HMENU handle, UINT item, UINT flags);

// The number of live menus, for tests that look for leaks.
std::size_t live_count();

}  // namespace plat::menu
