// The command bar: the strip along the bottom of the screen under a frame, holding its menu bar
// (one text button per pop-up, which opens upwards), its toolbar buttons and, at the right end,
// the input-panel button. It belongs to the frame (the frame owns it and receives its commands)
// but lies outside the frame's rectangle, so the frame's client area is the whole work area.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/window/messages.h"

// ---- Bar styles (kept by the bar, asked for by the frame) ------------------------------------

inline constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;  // a held button shows its tip
inline constexpr DWORD CBRS_FLYBY = 0x0020;     // status prompts; this platform has no status bar
inline constexpr DWORD CBRS_TOP = 0x2000;       // accepted; the bar always lies at the bottom

// ---- Button states, as the toolbar messages carry them ---------------------------------------

inline constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;      // wParam command, LOWORD(lParam) on
inline constexpr UINT TB_CHECKBUTTON = WM_USER + 2;       // wParam command, LOWORD(lParam) on
inline constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;   // wParam command
inline constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;  // wParam command
inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;      // the toolbar's buttons, gaps included

// ---- The bar ---------------------------------------------------------------------------------

// Creates the bar for `parent` (a top-level frame): 26 pixels high across the bottom of the
// screen, visible at once. `id` is the bar's control id. Null on failure.
HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id);
// Adds the menu bar built from menu resource `menu_id`: one text button per pop-up of the menu,
// captioned by menu-bar record `menu_id` when there is one, else by the pop-up's text. `button`
// is where the buttons go among the bar's buttons and is accepted for any value (menu buttons
// always come first). Nonzero on success.
BOOL CommandBar_InsertMenubar(HWND hwnd, HINSTANCE instance, WORD menu_id, WORD button);
// Adds the bar's standard buttons (here: the input-panel button, which is always drawn).
BOOL CommandBar_AddAdornments(HWND hwnd, DWORD flags, DWORD reserved);
// Adds toolbar resource `toolbar_id` with the images of bitmap resource `toolbar_id`, one image
// per button that is not a gap. Its buttons send WM_COMMAND (high word 0, lParam the bar) to
// the parent. Nonzero on success.
BOOL CommandBar_LoadToolbar(HWND hwnd, HINSTANCE instance, UINT toolbar_id);
BOOL CommandBar_Show(HWND hwnd, BOOL show);
int CommandBar_Height(HWND hwnd);
DWORD CommandBar_GetBarStyle(HWND hwnd);
BOOL CommandBar_SetBarStyle(HWND hwnd, DWORD style);
// Enables or greys, checks or releases the toolbar button of `command`. Redraws only on a
// change, so an idle-time update that changes nothing costs nothing.
BOOL CommandBar_EnableButton(HWND hwnd, UINT command, BOOL enable);
BOOL CommandBar_CheckButton(HWND hwnd, UINT command, BOOL check);

namespace plat::commandbar {

inline constexpr int kHeightPx = 26;
inline constexpr int kButtonWidthPx = 22;
inline constexpr int kButtonHeightPx = 22;
inline constexpr int kGapWidthPx = 8;
inline constexpr int kInputPanelButtonWidthPx = 26;
// How long the stylus rests on a button before its tip shows.
inline constexpr UINT kTooltipDelayMs = 600;

// The commands of the bar's toolbar buttons in order, 0 for a gap.
std::vector<UINT> toolbar_commands(HWND hwnd);
// Screen rectangles for tests and tools: toolbar item `index` (gaps counted), menu button
// `index`, the input-panel button. Empty when there is none.
RECT toolbar_item_rect(HWND hwnd, int index);
RECT menu_button_rect(HWND hwnd, int index);
RECT input_panel_button_rect(HWND hwnd);
// The tip that shows now, empty when none does.
std::u16string visible_tooltip(HWND hwnd);

// Shows or hides the input-panel button on every command bar (the shell's full-screen call).
void set_input_panel_button_visible(bool visible);
bool input_panel_button_visible();

}  // namespace plat::commandbar
