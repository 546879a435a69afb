// Dialogs: windows made from a dialog template with their controls, driven by a dialog
// procedure. A modal dialog runs its own message loop with its owner disabled; keys move the
// focus between the controls (IsDialogMessage). Top-level dialogs fill the work area, as
// everything on the handheld does, and their caption shows on the shell's task bar.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/controls/dialog_template.h"
#include "platform/window/messages.h"

struct MSG;

// ---- Identifiers and styles ------------------------------------------------------------------

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_CONTROL = 0x0400;  // a dialog inside another (a property page)
inline constexpr DWORD DS_CENTER = 0x0800;

// A dialog with an "ok" button of its own: a strip across the top of the dialog shows the
// caption and the button, which sends IDOK; the controls lie below the strip.
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;

// Sent to a dialog: the default push button's id in the low word, DC_HASDEFID in the high word.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// SetWindowLong(Ptr) index of the result a dialog procedure leaves for its message, and one
// free for the program.
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_USER = static_cast<int>(2 * sizeof(LONG_PTR));

// Moves the focus: wParam the control when LOWORD(lParam) is nonzero, else wParam nonzero for
// the previous tab stop and zero for the next.
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;

// A dialog procedure returns TRUE for a message it handled (for WM_INITDIALOG: TRUE asks the
// dialog to put the focus on the first tab stop), FALSE for the default handling.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// ---- Creating and ending ---------------------------------------------------------------------

// A modeless dialog. A child dialog (WS_CHILD) lies at the template's position inside `parent`;
// a top-level one covers the work area and is owned by `parent`. WM_INITDIALOG reaches the
// procedure with `param` once the controls exist. Null on failure (no template, an unknown
// control class, or -1 from WM_CREATE).
HWND CreateDialogIndirectParam(HINSTANCE instance, const plat::controls::DialogTemplate* dialog,
                               HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCTSTR template_name, HWND parent, DLGPROC proc,
                       LPARAM param);

// A modal dialog: its owner (the top-level window of `owner`) and every window that owner owns
// (its command bar among them) are disabled while the dialog's own message loop runs, which
// dispatches every window's messages (timers and paints of other windows go on). Returns the value
// given to EndDialog; -1 when it could not be created, when it was destroyed without EndDialog, or
// when WM_QUIT ended the loop (WM_QUIT is then posted again for the outer loop). Closing the dialog
// (WM_CLOSE) posts IDCANCEL to it.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const plat::controls::DialogTemplate* dialog,
                               HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR template_name, HWND owner, DLGPROC proc,
                       LPARAM param);

// Ends a modal dialog's loop with `result` once the current message is handled; a modeless
// dialog is hidden and keeps the result. FALSE for a window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The default handling of a dialog's messages, which the dialog class runs after the dialog
// procedure declined a message: focus kept on the controls, WM_CLOSE as IDCANCEL, white
// control backgrounds, DM_GETDEFID.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---- Keys ------------------------------------------------------------------------------------

// Handles `msg` when it belongs to `dialog` or one of its controls (and dispatches it): TAB and
// Shift+TAB move through the WS_TABSTOP controls in template order, the arrow keys move within
// a WS_GROUP group (checking auto radio buttons) unless the control wants them, Enter clicks the
// focused push button or else the default one (IDOK when there is none), Escape sends IDCANCEL.
// FALSE when the message is not the dialog's.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// The next (or previous) enabled, visible WS_TABSTOP control after `control`, wrapping; from
// the start (end) when `control` is null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) enabled, visible control of `control`'s WS_GROUP group, wrapping;
// labels and group boxes (DLGC_STATIC) are passed over.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Controls by identifier ------------------------------------------------------------------

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int max_count);
// Decimal text, with a minus sign when `is_signed` and the value is negative.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// The text as a decimal number; 0 with *translated FALSE when it is not one or does not fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check_id` and clears every other button from first_id to last_id.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);

// ---- Dialog units ----------------------------------------------------------------------------

// Converts a rectangle in the dialog's dialog units to pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units: the average character width in the low word, the height in the high word.
LONG GetDialogBaseUnits();
