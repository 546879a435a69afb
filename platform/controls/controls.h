// The standard controls of the handheld as programs see them: push buttons, check boxes, radio
// buttons, group boxes, static text and icons, single-line edits and the trackbar. Each is a
// window class ("BUTTON", "STATIC", "EDIT", "msctls_trackbar32") that dialogs create from their
// templates and programs may create with CreateWindowEx. Controls tell their parent what the
// user did: buttons with WM_COMMAND (their id and BN_CLICKED, lParam the button), the trackbar
// with WM_HSCROLL (a TB_ code, lParam the trackbar). Changes made by messages notify nobody.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/messages.h"

// ---- Class names -----------------------------------------------------------------------------

inline constexpr const TCHAR* WC_BUTTON = u"BUTTON";
inline constexpr const TCHAR* WC_STATIC = u"STATIC";
inline constexpr const TCHAR* WC_EDIT = u"EDIT";
inline constexpr const TCHAR* TRACKBAR_CLASS = u"msctls_trackbar32";

// Registers the control classes (the dialog functions do so themselves). Needed only by
// programs that create controls with CreateWindowEx before any dialog exists.
void InitCommonControls();

// ---- Buttons ---------------------------------------------------------------------------------

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;

inline constexpr WPARAM BST_UNCHECKED = 0x0000;
inline constexpr WPARAM BST_CHECKED = 0x0001;
inline constexpr WPARAM BST_INDETERMINATE = 0x0002;  // three-state buttons only
inline constexpr WPARAM BST_PUSHED = 0x0004;         // BM_GETSTATE: held down
inline constexpr WPARAM BST_FOCUS = 0x0008;          // BM_GETSTATE: has the focus

// Notification codes (high word of WM_COMMAND's wParam).
inline constexpr WORD BN_CLICKED = 0;

// ---- Static controls -------------------------------------------------------------------------

inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;  // '&' is shown as it is
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;

inline constexpr UINT STM_SETICON = 0x0170;  // wParam the icon; returns the previous one
inline constexpr UINT STM_GETICON = 0x0171;

// ---- Edit controls ---------------------------------------------------------------------------

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETREADONLY = 0x00CF;

inline constexpr WORD EN_CHANGE = 0x0300;  // sent after the user changed the text

// ---- Trackbar --------------------------------------------------------------------------------

inline constexpr DWORD TBS_AUTOTICKS = 0x0001;  // a tick at every tick-frequency step
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_BOTTOM = 0x0000;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_BOTH = 0x0008;  // ticks above and below, a rectangular thumb
inline constexpr DWORD TBS_NOTICKS = 0x0010;

inline constexpr UINT TBM_GETPOS = WM_USER + 0;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;       // wParam redraw, lParam position
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;     // wParam redraw, lParam MAKELONG(min, max)
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;  // wParam redraw, lParam min
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;  // wParam redraw, lParam max
inline constexpr UINT TBM_GETNUMTICS = WM_USER + 16;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;   // wParam frequency
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;  // lParam size; returns the previous one
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;  // lParam size; returns the previous one
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
inline constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;    // lParam a RECT*, client coordinates
inline constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;  // lParam a RECT*, client coordinates
// wParam TRUE: the buddy goes to the left end, FALSE: to the right end; lParam the buddy window,
// which the trackbar moves flush against that end, centred vertically. Returns the previous
// buddy at that end.
inline constexpr UINT TBM_SETBUDDY = WM_USER + 32;
inline constexpr UINT TBM_GETBUDDY = WM_USER + 33;  // wParam as for TBM_SETBUDDY

// WM_HSCROLL codes (low word of wParam). The high word carries the position for
// TB_THUMBTRACK and TB_THUMBPOSITION only.
inline constexpr WORD TB_LINEUP = 0;
inline constexpr WORD TB_LINEDOWN = 1;
inline constexpr WORD TB_PAGEUP = 2;
inline constexpr WORD TB_PAGEDOWN = 3;
inline constexpr WORD TB_THUMBPOSITION = 4;
inline constexpr WORD TB_THUMBTRACK = 5;
inline constexpr WORD TB_TOP = 6;
inline constexpr WORD TB_BOTTOM = 7;
inline constexpr WORD TB_ENDTRACK = 8;
