// The keyboard in dialogs: TAB through the tab stops, the arrow keys within a group, Enter and
// Escape as the dialog's buttons, and the letters that "&" marks in the controls' texts.
#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/dialog_groups.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/window/user.h"

namespace plat::controls {
namespace {

bool usable(HWND control) {
    return (style_of(control) & WS_VISIBLE) != 0 && IsWindowEnabled(control) != FALSE;
}

bool is_tab_stop(HWND control) {
    return usable(control) && (style_of(control) & WS_TABSTOP) != 0;
}

// Labels and frames never take the focus, so the arrows pass over them.
bool takes_focus(HWND control) {
    return usable(control) && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0;
}

// The next entry of `order` after `from` (or from the start) that passes `wanted`, wrapping;
// `from` itself when no other does.
template <typename Wanted>
HWND next_in(const std::vector<HWND>& order, HWND from, bool previous, Wanted wanted) {
    const auto count = static_cast<long>(order.size());
    if (count == 0) {
        return nullptr;
    }
    const auto at = std::find(order.begin(), order.end(), from);
    long index = at == order.end() ? (previous ? count : -1) : at - order.begin();
    for (long step = 0; step < count; ++step) {
        index = ((previous ? index - 1 : index + 1) % count + count) % count;
        HWND candidate = order[static_cast<std::size_t>(index)];
        if (candidate == from) {
            break;
        }
        if (wanted(candidate)) {
            return candidate;
        }
    }
    return from != nullptr && at != order.end() ? from : nullptr;
}

void focus_control(HWND dialog, HWND control) {
    if (DialogState* state = dialog_state(dialog)) {
        state->last_focus = control;
    }
    SetFocus(control);
}

void click_by_id(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr && IsWindowEnabled(control) == FALSE) {
        return;  // a disabled button cannot be pressed by its key either
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

// The control that the letter key `vk` names through its "&" mnemonic, or null. A label names
// the control after it, as labels stand before what they describe.
HWND control_of_mnemonic(HWND dialog, WPARAM vk) {
    const std::vector<HWND> controls = children_of(dialog);
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        HWND control = *it;
        if (!usable(control) || mnemonic_of(window_text(control)) != static_cast<char16_t>(vk)) {
            continue;
        }
        const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
        if ((code & DLGC_STATIC) == 0) {
            return control;
        }
        if (is_button_of_type(control, BS_GROUPBOX) || (style_of(control) & SS_NOPREFIX) == 0) {
            const auto next = std::find_if(it + 1, controls.end(), takes_focus);
            if (next != controls.end()) {
                return *next;
            }
        }
    }
    return nullptr;
}

bool is_mnemonic_key(WPARAM vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
}

// Alt+letter, or the letter alone where the focused control takes no text: a push button is
// pressed, a check box or radio button gets the focus and is clicked, anything else gets the
// focus. Alt+letter that names nothing is swallowed, so that it types nothing.
bool handle_mnemonic(HWND dialog, WPARAM vk, LRESULT focus_code) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (!is_mnemonic_key(vk) || GetKeyState(VK_CONTROL) < 0 ||
        (!alt && (focus_code & DLGC_WANTCHARS) != 0)) {
        return false;
    }
    HWND control = control_of_mnemonic(dialog, vk);
    if (control == nullptr) {
        return alt;
    }
    const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        SendMessage(control, BM_CLICK, 0, 0);
        return true;
    }
    focus_control(dialog, control);
    if ((code & DLGC_BUTTON) != 0) {
        SendMessage(control, BM_CLICK, 0, 0);
    }
    return true;
}

int default_button_id(HWND dialog) {
    const auto def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

bool handle_key(HWND dialog, const MSG& msg) {
    HWND focus = msg.hwnd != dialog ? msg.hwnd : nullptr;
    LRESULT code = 0;
    if (focus != nullptr) {
        code = SendMessage(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    }
    if ((code & DLGC_WANTALLKEYS) != 0) {
        return false;
    }
    switch (msg.wParam) {
        case VK_TAB: {
            if ((code & DLGC_WANTTAB) != 0) {
                return false;
            }
            const bool back = GetKeyState(VK_SHIFT) < 0;
            HWND next = GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE);
            if (next != nullptr) {
                focus_control(dialog, next);
            }
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if ((code & DLGC_WANTARROWS) != 0) {
                return false;
            }
            if (focus == nullptr) {
                return true;
            }
            const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
            if (next != nullptr && next != focus) {
                focus_control(dialog, next);
                // Moving onto an automatic radio button chooses it.
                if (is_button_of_type(next, BS_AUTORADIOBUTTON)) {
                    SendMessage(next, BM_CLICK, 0, 0);
                }
            }
            return true;
        }
        case VK_RETURN:
            if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
                click_by_id(dialog, GetDlgCtrlID(focus));
            } else {
                click_by_id(dialog, default_button_id(dialog));
            }
            return true;
        case VK_ESCAPE:
            click_by_id(dialog, IDCANCEL);
            return true;
        default:
            return handle_mnemonic(dialog, msg.wParam, code);
    }
}

}  // namespace
}  // namespace plat::controls

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    using namespace plat::controls;
    if (dialog == nullptr || msg == nullptr || IsWindow(dialog) == FALSE) {
        return FALSE;
    }
    if (msg->hwnd != dialog && IsChild(dialog, msg->hwnd) == FALSE) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN && handle_key(dialog, *msg)) {
        return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    using namespace plat::controls;
    return next_in(children_of(dialog), control, previous != FALSE, &is_tab_stop);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    using namespace plat::controls;
    if (control == nullptr || GetParent(control) != dialog) {
        return nullptr;
    }
    return next_in(group_of(control), control, previous != FALSE, &takes_focus);
}
