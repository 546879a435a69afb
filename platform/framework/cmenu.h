// The framework's menu: owns one menu of the window system and destroys it with the object.
// GetSubMenu and FromHandle give temporary wrappers that own nothing, valid until the program
// next becomes idle.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/controls/menu.h"
#include "platform/framework/runtime_class.h"

class CWnd;

class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;

    operator HMENU() const { return m_hMenu; }  // NOLINT(google-explicit-constructor)
    HMENU GetSafeHmenu() const { return m_hMenu; }

    static CMenu* FromHandle(HMENU hMenu);
    static void DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Loads menu resource nIDResource; FALSE when there is none.
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    // The pop-up at position nPos (a temporary wrapper), or null when that item has none.
    CMenu* GetSubMenu(int nPos) const;
    // Shows the menu as a pop-up at (x, y), owned by pWnd, which receives the chosen command.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // Replaces the text of the item at nPos, keeping its command and its state.
    BOOL SetItemText(UINT nPos, LPCTSTR lpszText);

private:
    bool m_bTemporary = false;
};
