// The property sheet: a window over the whole work area that holds pages, each a child dialog
// made from its template, with the pages' tabs along the bottom. Its caption shows on the
// shell's task bar. It runs modally with its owner disabled; its loop keeps dispatching every
// window's messages. A page ends the sheet by sending PSM_ENDSHEET to it; Enter and Escape end
// it with IDOK and IDCANCEL (they reach the sheet as WM_COMMAND), and so does closing it
// (WM_CLOSE, IDCANCEL).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_template.h"

// Sent to the sheet: ends its modal run with wParam as the result.
inline constexpr UINT PSM_ENDSHEET = WM_USER + 190;
// Sent to the sheet: shows page wParam (an index); FALSE when there is no such page.
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
// Sent to the sheet: the window of the page shown, or null.
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
// Sent to the sheet: the index of the page shown.
inline constexpr UINT PSM_GETCURSEL = WM_USER + 191;

// The height of the strip of tabs along the bottom of a sheet.
inline constexpr int kPropertySheetTabHeightPx = 22;

struct PropertySheetPage {
    const plat::controls::DialogTemplate* dialog = nullptr;
    DLGPROC proc = nullptr;
    LPARAM param = 0;      // WM_INITDIALOG's lParam
    std::u16string title;  // the tab's text; empty: the template's caption
};

struct PropertySheetHeader {
    HWND owner = nullptr;  // its top-level window and what that owns are disabled meanwhile
    std::u16string caption;
    UINT start_page = 0;
    std::vector<PropertySheetPage> pages;
    // Called with the sheet's window once it exists, before any page is made.
    std::function<void(HWND sheet)> created;
};

// Runs the sheet modally; pages are made when first shown. Returns the PSM_ENDSHEET value (or
// IDOK / IDCANCEL), -1 when the sheet or its first page could not be made or WM_QUIT ended
// the loop (WM_QUIT is then posted again).
INT_PTR PropertySheet(const PropertySheetHeader& header);
