/*
 * Wraps a menu handle in an object that either owns it or, when made by FromHandle, only borrows
 * it. Temporary wrappers live in a map keyed by handle, so repeated FromHandle calls for one
 * handle return the same object until DeleteTempMap detaches and drops them all. Item operations
 * pass m_hMenu straight through to the matching menu calls.
 */
#include "platform/framework/cmenu.h"

#include <memory>

#include "platform/framework/cwnd.h"
#include "platform/framework/private/resource_loaders.h"
#include "platform/framework/private/temp_map.h"

namespace {

plat::framework::TempMap<HMENU, CMenu>& temp_menus() {
    static plat::framework::TempMap<HMENU, CMenu> map;
    return map;
}

}  // namespace

CMenu::~CMenu() {
    // A borrowed handle belongs to someone else, so only owning wrappers destroy their menu.
    if (!m_bTemporary) {
        DestroyMenu();
    }
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (hMenu == nullptr) {
        return nullptr;
    }
    return temp_menus().lookup(hMenu, [hMenu] {
        auto menu = std::make_unique<CMenu>();
        menu->m_hMenu = hMenu;
        menu->m_bTemporary = true;
        return menu;
    });
}

void CMenu::DeleteTempMap() {
    temp_menus().clear([](CMenu& menu) { menu.Detach(); });
}

BOOL CMenu::Attach(HMENU hMenu) {
    // Refuses a null handle and an object that already holds one, so the Create and Load calls
    // fail rather than replace a menu.
    if (hMenu == nullptr || m_hMenu != nullptr) {
        return FALSE;
    }
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU handle = m_hMenu;
    m_hMenu = nullptr;
    return handle;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return Attach(plat::framework::load_menu_resource(nIDResource));
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    // Detaches before destroying, so the object holds nothing whatever the result.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr,
                            lpRect);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::SetItemText(UINT nPos, LPCTSTR lpszText) {
    const UINT state = ::GetMenuState(m_hMenu, nPos, MF_BYPOSITION);
    // 0xFFFFFFFF means there is no item at nPos; pop-ups and separators have no plain text to
    // replace.
    if (state == 0xFFFFFFFF || (state & (MF_POPUP | MF_SEPARATOR)) != 0) {
        return FALSE;
    }
    const UINT id = ::GetMenuItemID(m_hMenu, static_cast<int>(nPos));
    const UINT flags = MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    // A new string item with the old id and the old grayed, disabled and checked bits goes in at
    // nPos, pushing the old item to nPos + 1, where it is deleted.
    if (!::InsertMenu(m_hMenu, nPos, flags, id, lpszText)) {
        return FALSE;
    }
    return ::DeleteMenu(m_hMenu, nPos + 1, MF_BYPOSITION);
}
