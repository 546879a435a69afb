// The dialog class's procedure: the dialog procedure first, then the default handling of a
// dialog's messages.
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/control_state.h"
#include "platform/controls/private/dialog_groups.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {
namespace {

// The control-colour messages form one contiguous range from the message-box value to the static
// value. DefDlgProc uses this test to hand a nonzero brush from the dialog procedure straight
// back.
bool is_control_colour(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// Counts the ancestor itself and any descendant of it. A null handle, such as no focus at all, is
// outside.
bool within(HWND hwnd, HWND ancestor) {
    return hwnd != nullptr && (hwnd == ancestor || IsChild(ancestor, hwnd) != FALSE);
}

// A control qualifies only while it exists, is a child of this dialog, is enabled and has
// WS_VISIBLE in its own style.
bool can_take_focus(HWND dialog, HWND control) {
    return control != nullptr && IsWindow(control) != FALSE && IsChild(dialog, control) != FALSE &&
           IsWindowEnabled(control) != FALSE && (style_of(control) & WS_VISIBLE) != 0;
}

// Prefers the control that last had focus, and falls back to the first tab stop when that one is
// gone, disabled or hidden. A target that already has focus is left alone.
void restore_focus(HWND dialog, DialogState& state) {
    HWND target = state.last_focus;
    if (!can_take_focus(dialog, target)) {
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    }
    if (target != nullptr && GetFocus() != target) {
        state.last_focus = target;
        SetFocus(target);
    }
}

// The default push button: the one set by DM_SETDEFID, else the BS_DEFPUSHBUTTON control.
LRESULT default_id(HWND dialog, const DialogState& state) {
    // An identifier set by DM_SETDEFID wins. DC_HASDEFID in the high word marks the low word as
    // valid, so identifier 1 gives MAKELONG(1, DC_HASDEFID).
    if (state.default_id != 0) {
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.default_id), DC_HASDEFID));
    }
    // Otherwise the first BS_DEFPUSHBUTTON child in children_of order is used; 0 means there is no
    // default.
    for (HWND child : children_of(dialog)) {
        if (is_button_of_type(child, BS_DEFPUSHBUTTON)) {
            return static_cast<LRESULT>(
                MAKELONG(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID));
        }
    }
    return 0;
}

// Demotes every default push button other than id and promotes the plain push button with id,
// redrawing each. The id is recorded even when no child matched, and DM_GETDEFID then reports it.
void set_default_id(HWND dialog, DialogState& state, int id) {
    for (HWND child : children_of(dialog)) {
        const bool is_default = GetDlgCtrlID(child) == id;
        if (is_button_of_type(child, BS_DEFPUSHBUTTON) && !is_default) {
            SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        } else if (is_button_of_type(child, BS_PUSHBUTTON) && is_default) {
            SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
    }
    state.default_id = id;
}

// Runs only when the dialog has a caption strip. It draws the window text in the strip, inset 6
// pixels, then a grey rule on the strip's bottom row. Nothing else in the client area is drawn
// here.
void paint_strip(HWND dialog, const DialogState& state) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(dialog, &ps);
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT strip{0, 0, client.right, state.strip_height_px};
    RECT text = inflated(strip, -6, 0);
    // Keeps the text clear of the caption's OK area at the strip's right edge, plus a 4-pixel gap.
    text.right -= kCaptionOkWidthPx + 4;
    draw_text(dc, text, window_text(dialog), TextLayout{HAlign::left, true, false},
              GetSysColor(COLOR_WINDOWTEXT));
    draw_line(dc, POINT{0, strip.bottom - 1}, POINT{client.right - 1, strip.bottom - 1},
              GetSysColor(COLOR_GRAYTEXT));
    EndPaint(dialog, &ps);
}

// When the low word of lparam is nonzero, wparam is the control handle itself. When it is zero, a
// nonzero wparam steps back from the focused control and zero steps forward.
void next_control(HWND dialog, DialogState& state, WPARAM wparam, LPARAM lparam) {
    HWND target = nullptr;
    if (LOWORD(static_cast<DWORD>(lparam)) != 0) {
        target = reinterpret_cast<HWND>(wparam);
    } else {
        HWND focus = GetFocus();
        // If focus is outside the dialog or on the dialog itself, searching from null starts at
        // the first tab stop.
        target =
            GetNextDlgTabItem(dialog, within(focus, dialog) && focus != dialog ? focus : nullptr,
                              wparam != 0 ? TRUE : FALSE);
    }
    // Recording last_focus lets a later WM_SETFOCUS or reactivation return to this control.
    if (can_take_focus(dialog, target)) {
        state.last_focus = target;
        SetFocus(target);
    }
}

LRESULT default_handling(HWND dialog, DialogState& state, UINT message, WPARAM wparam,
                         LPARAM lparam) {
    switch (message) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: {
            // Dialogs are white on the handheld, with black text.
            auto* dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        // Turns Close into a posted Cancel click, so the dialog procedure handles it as IDCANCEL
        // after the current message. Nothing happens when a Cancel button exists but is disabled.
        // With no Cancel button at all, lparam is null.
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel == nullptr || IsWindowEnabled(cancel) != FALSE) {
                PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            reinterpret_cast<LPARAM>(cancel));
            }
            return 0;
        }
        case WM_SETFOCUS:
            restore_focus(dialog, state);
            return 0;
        case WM_ACTIVATE:
            // On deactivation the focused control is saved. On activation, focus is restored only
            // when it is not already on a control inside the dialog.
            if (LOWORD(static_cast<DWORD>(wparam)) == WA_INACTIVE) {
                remember_dialog_focus(dialog);
            } else if (!within(GetFocus(), dialog) || GetFocus() == dialog) {
                restore_focus(dialog, state);
            }
            return 0;
        case DM_GETDEFID:
            return default_id(dialog, state);
        case DM_SETDEFID:
            set_default_id(dialog, state, static_cast<int>(wparam));
            return TRUE;
        case WM_NEXTDLGCTL:
            next_control(dialog, state, wparam, lparam);
            return 0;
        case WM_PAINT:
            // A zero strip height leaves painting to DefWindowProc.
            if (state.strip_height_px > 0) {
                paint_strip(dialog, state);
                return 0;
            }
            return DefWindowProc(dialog, message, wparam, lparam);
        default:
            return DefWindowProc(dialog, message, wparam, lparam);
    }
}

}  // namespace

DialogState* dialog_state(HWND dialog) {
    return plat::window::window_state<DialogState>(dialog);
}

// Saves nothing when the dialog has no state, or when focus is on the dialog itself or outside it.
void remember_dialog_focus(HWND dialog) {
    DialogState* state = dialog_state(dialog);
    HWND focus = GetFocus();
    if (state != nullptr && focus != dialog && within(focus, dialog)) {
        state->last_focus = focus;
    }
}

// Only top-level dialogs are activated; child dialogs are not. The state is fetched again after
// activation because the messages activation sends can run the dialog procedure.
void activate_dialog(HWND dialog) {
    DialogState* state = dialog_state(dialog);
    if ((style_of(dialog) & WS_CHILD) == 0 && GetActiveWindow() != dialog) {
        SetActiveWindow(dialog);
    }
    state = dialog_state(dialog);
    if (state != nullptr && (!within(GetFocus(), dialog) || GetFocus() == dialog)) {
        restore_focus(dialog, *state);
    }
}

}  // namespace plat::controls

using plat::controls::DialogState;

// When the window is created, control_state builds its DialogState, copying proc and modal from
// the DialogCreateParams passed as lpCreateParams. A window without state gets plain
// DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    using namespace plat::controls;
    DialogState* state = control_state<DialogState>(
        dialog, message, lparam, [](DialogState& made, const CREATESTRUCT* cs) {
            if (cs != nullptr && cs->lpCreateParams != nullptr) {
                const auto* params = static_cast<const DialogCreateParams*>(cs->lpCreateParams);
                made.proc = params->proc;
                made.modal = params->modal;
            }
        });
    if (state == nullptr) {
        return DefWindowProc(dialog, message, wparam, lparam);
    }
    if (state->proc != nullptr) {
        // Clearing DWL_MSGRESULT first means a procedure that returns TRUE without setting a
        // result yields 0.
        SetWindowLongPtr(dialog, DWL_MSGRESULT, 0);
        const INT_PTR handled = state->proc(dialog, message, wparam, lparam);
        // WM_INITDIALOG returns the procedure's value in every case. A control-colour message
        // returns it only when nonzero (the brush); a zero falls through to the default white
        // colours.
        if (message == WM_INITDIALOG || is_control_colour(message)) {
            if (handled != 0 || message == WM_INITDIALOG) {
                return handled;
            }
        } else if (handled != 0) {
            // For other handled messages the answer is DWL_MSGRESULT, or 0 if the procedure
            // destroyed the dialog.
            return IsWindow(dialog) != FALSE ? GetWindowLongPtr(dialog, DWL_MSGRESULT) : 0;
        }
        state = plat::window::window_state<DialogState>(
            dialog);  // the procedure may have destroyed the dialog
        if (state == nullptr) {
            return 0;
        }
    }
    return default_handling(dialog, *state, message, wparam, lparam);
}

// Flags the dialog as ended and stores its result. A modeless dialog is also hidden without
// activating another window, while a modal one is only flagged here. Returns FALSE for a window
// without dialog state.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = plat::controls::dialog_state(dialog);
    if (state == nullptr) {
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    if (!state->modal) {
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}
