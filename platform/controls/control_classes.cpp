/*
 * Registers the standard controls' classes plus the dialog and sheet classes, each only when no
 * class of that name exists yet, so calling again changes nothing. Also provides two helpers the
 * controls share: a WM_COMMAND notification sent to the parent, and the window's style read back.
 * InitCommonControls is the public entry to the registration.
 */
#include "platform/controls/private/control_classes.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/window/user.h"

namespace plat::controls {
namespace {

void register_if_unknown(LPCTSTR name, WNDPROC proc, HBRUSH background, int extra_bytes) {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, name, &existing) != FALSE) {
        return;
    }
    WNDCLASS wc{};
    // CS_GLOBALCLASS makes each class available to windows of any instance.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra_bytes;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

}  // namespace

void register_control_classes() {
    // A dialog keeps the dialog procedure's message result in its extra bytes.
    constexpr int kDialogExtraBytes = static_cast<int>(3 * sizeof(LONG_PTR));
    // A brush value of COLOR_WINDOW + 1 names the system window colour, giving dialogs and sheets
    // that background.
    auto* const white = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    register_if_unknown(WC_BUTTON, &button_proc, nullptr, 0);
    register_if_unknown(WC_STATIC, &static_proc, nullptr, 0);
    register_if_unknown(WC_EDIT, &edit_proc, nullptr, 0);
    register_if_unknown(TRACKBAR_CLASS, &trackbar_proc, nullptr, 0);
    register_if_unknown(kDialogClass, &DefDlgProc, white, kDialogExtraBytes);
    register_if_unknown(kSheetClass, &sheet_proc, white, 0);
}

void notify_parent(HWND control, WORD code) {
    // The control's id goes in the low word and the code in the high word; lParam carries the
    // control itself.
    const auto id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(id, code),
                reinterpret_cast<LPARAM>(control));
}

DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

}  // namespace plat::controls

void InitCommonControls() {
    plat::controls::register_control_classes();
}
