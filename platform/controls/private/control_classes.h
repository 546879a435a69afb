// The window procedures of the control classes and their registration, which is repeated
// whenever the window system has forgotten the classes (a reset, as tests do).
#pragma once

#include "platform/base/wintypes.h"

namespace plat::controls {

inline constexpr const TCHAR* kDialogClass = u"#32770";
inline constexpr const TCHAR* kSheetClass = u"PropertySheet";

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT static_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT trackbar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT sheet_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Registers every class of this layer that the window system does not know (now).
void register_control_classes();

// WM_COMMAND to the control's parent: the control's id and `code`, lParam the control.
void notify_parent(HWND control, WORD code);

// The style bits of a window.
DWORD style_of(HWND hwnd);

}  // namespace plat::controls
