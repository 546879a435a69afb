/*
 * Implements menus as Menu objects owned by one process-wide map keyed by handle, where the handle
 * is the object's own address, so an unknown or destroyed handle simply fails to be found. A popup
 * item holds the handle of a sub-menu that is also in the map. DestroyMenu and DeleteMenu destroy
 * popups recursively, while RemoveMenu only detaches the item. Items are addressed either by
 * position within one menu or by command identifier, searched depth-first through popups.
 * LoadMenuIndirect parses a menu template with bounds-checked reads and builds the menu through
 * CreateMenu, CreatePopupMenu and AppendMenu, destroying everything it built if the template
 * fails.
 */
#include "platform/controls/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/base/resources.h"
#include "platform/controls/private/menu_model.h"

namespace plat::menu {
namespace {

// The state bits an item keeps, from callers and from templates alike.
constexpr UINT kStateMask = MF_GRAYED | MF_DISABLED | MF_CHECKED;
// What the query functions return when the menu or the item is not found.
constexpr UINT kNotFound = 0xFFFFFFFF;

// Menus are made and used on the one user-interface thread.
std::map<HMENU, std::unique_ptr<Menu>>& menus() {
    static std::map<HMENU, std::unique_ptr<Menu>> instance;
    return instance;
}

// The address stays unique while the Menu lives, so it serves as the handle.
HMENU create() {
    auto menu = std::make_unique<Menu>();
    const auto handle = reinterpret_cast<HMENU>(menu.get());
    menus().emplace(handle, std::move(menu));
    return handle;
}

void destroy(HMENU handle) {
    const auto it = menus().find(handle);
    if (it == menus().end()) {
        return;
    }
    // The Menu is moved out and its entry erased before recursing, so a popup reached a second
    // time is not found and is destroyed only once.
    const std::unique_ptr<Menu> menu = std::move(it->second);
    menus().erase(it);
    for (const Item& item : menu->items) {
        if (item.popup != nullptr) {
            destroy(item.popup);
        }
    }
}

// Depth-first: a matching item inside an earlier popup wins over a later item at this level. Popup
// items never match by identifier.
Item* find_by_command(Menu& menu, UINT id) {
    for (Item& item : menu.items) {
        if (item.popup != nullptr) {
            if (Menu* sub = find(item.popup)) {
                if (Item* found = find_by_command(*sub, id)) {
                    return found;
                }
            }
        } else if (!item.is_separator() && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// The menu and index that hold the item, for removal.
std::optional<std::pair<Menu*, std::size_t>> locate(HMENU handle, UINT item, UINT flags) {
    Menu* menu = find(handle);
    if (menu == nullptr) {
        return std::nullopt;
    }
    if ((flags & MF_BYPOSITION) != 0) {
        if (item >= menu->items.size()) {
            return std::nullopt;
        }
        return std::pair{menu, std::size_t{item}};
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        Item& candidate = menu->items[i];
        if (candidate.popup != nullptr) {
            if (auto inner = locate(candidate.popup, item, flags)) {
                return inner;
            }
        } else if (!candidate.is_separator() && candidate.id == item) {
            return std::pair{menu, i};
        }
    }
    return std::nullopt;
}

std::optional<Item> make_item(UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    Item item;
    // Bits other than state, separator and popup, such as MF_STRING or MF_BYPOSITION, are not
    // stored.
    item.flags = flags & (kStateMask | MF_SEPARATOR | MF_POPUP);
    if ((flags & MF_POPUP) != 0) {
        const auto popup = reinterpret_cast<HMENU>(id_or_popup);
        // The popup must be a live menu, or the item is refused and insertion fails.
        if (find(popup) == nullptr) {
            return std::nullopt;
        }
        item.popup = popup;
    } else if ((flags & MF_SEPARATOR) == 0) {
        item.id = static_cast<UINT>(id_or_popup);
    }
    // Separators never keep text.
    if (text != nullptr && (flags & MF_SEPARATOR) == 0) {
        item.text = text;
    }
    return item;
}

// The popup handle is read before the erase, because erasing invalidates the item.
bool remove(HMENU handle, UINT item, UINT flags, bool destroy_popup) {
    const auto where = locate(handle, item, flags);
    if (!where) {
        return false;
    }
    auto& items = where->first->items;
    const HMENU popup = items[where->second].popup;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(where->second));
    if (destroy_popup && popup != nullptr) {
        destroy(popup);
    }
    return true;
}

// Reads the bytes of a menu resource. Every read is checked against the end, so a damaged
// resource fails instead of reading past it.
class TemplateReader {
public:
    TemplateReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Reads a little-endian 16-bit value. m_pos never passes m_size, so the subtraction cannot
    // wrap.
    std::optional<WORD> word() {
        if (m_size - m_pos < 2) {
            return std::nullopt;
        }
        const WORD value = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return value;
    }

    // A string is 16-bit units up to a zero. Running out before the zero fails instead of
    // returning a partial string.
    std::optional<std::u16string> text() {
        std::u16string out;
        while (const auto ch = word()) {
            if (*ch == 0) {
                return out;
            }
            out.push_back(static_cast<char16_t>(*ch));
        }
        return std::nullopt;
    }

    bool skip(std::size_t bytes) {
        if (m_size - m_pos < bytes) {
            return false;
        }
        m_pos += bytes;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Bounds popup nesting, so a deeper template fails instead of recursing without limit.
constexpr int kMaxDepth = 16;

// Reads one level's items into `menu` up to the item marked MF_END.
bool read_level(TemplateReader& reader, HMENU menu, int depth) {
    if (depth > kMaxDepth) {
        return false;
    }
    for (;;) {
        // Each item is a flags word, then an identifier word unless it is a popup, then its text.
        // A popup's own items follow at once and end at their MF_END item.
        const auto flags = reader.word();
        if (!flags) {
            return false;
        }
        const bool popup = (*flags & MF_POPUP) != 0;
        std::optional<WORD> id = WORD{0};
        if (!popup) {
            id = reader.word();
        }
        const auto text = reader.text();
        if (!id || !text) {
            return false;
        }
        const UINT state = *flags & kStateMask;
        if (popup) {
            const HMENU sub = CreatePopupMenu();
            // A popup whose contents fail is destroyed here; the caller then destroys the menus
            // built above it.
            if (!read_level(reader, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), text->c_str());
        } else if ((*flags & MF_SEPARATOR) != 0 || (*id == 0 && text->empty())) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, MF_STRING | state, *id, text->c_str());
        }
        // A popup's MF_END is tested only after its children are read, so it closes the enclosing
        // level.
        if ((*flags & MF_END) != 0) {
            return true;
        }
    }
}

}  // namespace

bool Item::is_separator() const {
    return (flags & MF_SEPARATOR) != 0;
}
bool Item::is_enabled() const {
    return (flags & (MF_GRAYED | MF_DISABLED)) == 0;
}
bool Item::is_checked() const {
    return (flags & MF_CHECKED) != 0;
}

Menu* find(HMENU handle) {
    const auto it = menus().find(handle);
    return it == menus().end() ? nullptr : it->second.get();
}

Item* find_item(HMENU handle, UINT item, UINT flags) {
    Menu* menu = find(handle);
    if (menu == nullptr) {
        return nullptr;
    }
    if ((flags & MF_BYPOSITION) != 0) {
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    }
    return find_by_command(*menu, item);
}

// Counts every live menu, popups included.
std::size_t live_count() {
    return menus().size();
}

}  // namespace plat::menu

using plat::menu::Item;

HMENU CreateMenu() {
    return plat::menu::create();
}
HMENU CreatePopupMenu() {
    return plat::menu::create();
}

BOOL DestroyMenu(HMENU menu) {
    if (plat::menu::find(menu) == nullptr) {
        return FALSE;
    }
    plat::menu::destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return plat::menu::find(menu) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    // Position 0xFFFFFFFF is clamped to the end by InsertMenu.
    return InsertMenu(menu, 0xFFFFFFFF, flags | MF_BYPOSITION, id_or_popup, text);
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id_or_popup, LPCTSTR text) {
    plat::menu::Menu* target = plat::menu::find(menu);
    if (target == nullptr) {
        return FALSE;
    }
    auto made = plat::menu::make_item(flags, id_or_popup, text);
    // A menu cannot be inserted as its own popup.
    if (!made || made->popup == menu) {
        return FALSE;
    }
    std::size_t index = target->items.size();
    if ((flags & MF_BYPOSITION) != 0) {
        index = std::min<std::size_t>(item, target->items.size());
    } else {
        const auto it = std::find_if(
            target->items.begin(), target->items.end(),
            [item](const Item& i) { return !i.is_popup() && !i.is_separator() && i.id == item; });
        if (it == target->items.end()) {
            return FALSE;
        }
        index = static_cast<std::size_t>(it - target->items.begin());
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index),
                         std::move(*made));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    return plat::menu::remove(menu, item, flags, true) ? TRUE : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return plat::menu::remove(menu, item, flags, false) ? TRUE : FALSE;
}

// Only numeric resource identifiers are supported; string names return null.
HMENU LoadMenu(HINSTANCE /*instance*/, LPCTSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    const auto bytes = plat::resources::find_raw(plat::resources::Type::menu, id);
    if (!bytes) {
        return nullptr;
    }
    return LoadMenuIndirect(bytes->data(), bytes->size());
}

HMENU LoadMenuIndirect(const void* menu_template, std::size_t size_bytes) {
    if (menu_template == nullptr) {
        return nullptr;
    }
    plat::menu::TemplateReader reader(static_cast<const std::uint8_t*>(menu_template), size_bytes);
    const auto version = reader.word();
    const auto header_size = reader.word();
    // The version word must be 0, and header_size bytes are skipped before the first item.
    if (!version || !header_size || *version != 0 || !reader.skip(*header_size)) {
        return nullptr;
    }
    const HMENU menu = CreateMenu();
    if (!plat::menu::read_level(reader, menu, 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (position < 0) {
        return nullptr;
    }
    const Item* item = plat::menu::find_item(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr ? item->popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
    const plat::menu::Menu* found = plat::menu::find(menu);
    return found != nullptr ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (position < 0) {
        return plat::menu::kNotFound;
    }
    const Item* item = plat::menu::find_item(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (item == nullptr || item->is_popup()) {
        return plat::menu::kNotFound;
    }
    return item->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const Item* found = plat::menu::find_item(menu, item, flags);
    if (found == nullptr) {
        return plat::menu::kNotFound;
    }
    UINT state = found->flags & (plat::menu::kStateMask | MF_SEPARATOR | MF_POPUP);
    if (found->is_popup()) {
        // A popup also reports its item count in bits 8 to 15, cut to 255.
        state |= static_cast<UINT>(GetMenuItemCount(found->popup) & 0xFF) << 8;
    }
    return state;
}

int GetMenuString(HMENU menu, UINT item, LPTSTR buffer, int max, UINT flags) {
    const Item* found = plat::menu::find_item(menu, item, flags);
    if (found == nullptr) {
        return 0;
    }
    // Without a usable buffer, the full text length is returned, not counting the terminator.
    if (buffer == nullptr || max <= 0) {
        return static_cast<int>(found->text.size());
    }
    // Copies at most max minus 1 units, leaving room for the terminator; "Open" with max 3 gives
    // "Op" and returns 2.
    const std::size_t count =
        std::min<std::size_t>(found->text.size(), static_cast<std::size_t>(max - 1));
    std::copy_n(found->text.data(), count, buffer);
    buffer[count] = 0;
    return static_cast<int>(count);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Item* found = plat::menu::find_item(menu, item, flags);
    if (found == nullptr) {
        return plat::menu::kNotFound;
    }
    const DWORD previous = found->flags & MF_CHECKED;
    // Only MF_CHECKED is taken from flags, and the previous check bit is returned.
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Item* found = plat::menu::find_item(menu, item, flags);
    if (found == nullptr) {
        return plat::menu::kNotFound;
    }
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both disabled bits are replaced by those in flags, so MF_ENABLED, which is zero, clears
    // both.
    found->flags =
        (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}
