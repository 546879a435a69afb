// Menus: menu objects built by hand or loaded from menu resources, their items' states, and the
// pop-up menu that the stylus and the keys choose from.
#pragma once

#include "platform/base/wintypes.h"

// ---- Item flags ------------------------------------------------------------------------------

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_END = 0x0080;  // last item of a level, in the resource form only
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// ---- Pop-up placement and result -------------------------------------------------------------

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// ---- Menu objects ----------------------------------------------------------------------------

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every pop-up reachable from it. FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// MF_STRING (text), MF_SEPARATOR, or MF_POPUP (id_or_popup is the pop-up's HMENU, which the
// menu then owns), with MF_GRAYED / MF_CHECKED as the item's first state.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCTSTR text);
// Inserts before the item named by `item` (MF_BYCOMMAND or MF_BYPOSITION); a position past the
// end appends.
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id_or_popup, LPCTSTR text);
// Removes an item; DeleteMenu also destroys its pop-up, RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);

// Loads menu resource `name` (MAKEINTRESOURCE(id)); null when there is none or it is damaged.
HMENU LoadMenu(HINSTANCE instance, LPCTSTR name);
// Builds a menu from the bytes of a menu resource (header, then the items).
HMENU LoadMenuIndirect(const void* menu_template, std::size_t size_bytes);

// ---- Items -----------------------------------------------------------------------------------

HMENU GetSubMenu(HMENU menu, int position);  // null when the item has no pop-up
int GetMenuItemCount(HMENU menu);            // -1 for a handle that is not a menu
// The command of the item at `position`; 0xFFFFFFFF for a pop-up or no such item, 0 for a
// separator.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags (MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP), with the pop-up's item
// count in the high byte for a pop-up; 0xFFFFFFFF when there is no such item. By command, the
// search goes into pop-ups.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies at most max - 1 characters of the item's text plus a zero; returns the count.
int GetMenuString(HMENU menu, UINT item, LPTSTR buffer, int max, UINT flags);
// Set MF_CHECKED or MF_UNCHECKED; return the previous check state, 0xFFFFFFFF when there is no
// such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Set MF_ENABLED, MF_GRAYED or MF_DISABLED; return the previous state, 0xFFFFFFFF when there is
// no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);

// ---- The pop-up menu -------------------------------------------------------------------------

// Shows `menu` as a pop-up with the corner that `flags` names at (x, y) in screen coordinates
// (kept on the screen) and lets the user choose from it, returning when the menu closes. The
// owner first receives WM_INITMENUPOPUP (so it can grey and check the items). A chosen item's
// WM_COMMAND (high word 0, lParam 0) is POSTED to the owner, so it arrives after the call
// returns; with TPM_RETURNCMD the command is returned instead and nothing is posted. A tap
// outside the menu or Escape closes it without a command. Greyed items cannot be chosen.
// `reserved` and `exclude` are ignored. Returns nonzero on success (or the command), 0 when the
// menu or owner is not valid, another pop-up is open, or (TPM_RETURNCMD) nothing was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* exclude);
