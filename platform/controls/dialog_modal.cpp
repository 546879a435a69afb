// Modal dialogs: the owner is disabled, the dialog's own loop runs every window's messages and
// gives the keys to IsDialogMessage first, and the dialog is destroyed when it has ended.
#include "platform/controls/dialog.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/window/user.h"

namespace plat::controls {

bool run_modal_loop(const std::function<bool()>& ended,
                    const std::function<bool(MSG&)>& pre_dispatch) {
    MSG msg{};
    while (!ended()) {
        if (GetMessage(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (!pre_dispatch(msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return true;
}

DisabledOwner::DisabledOwner(HWND owner) {
    if (owner != nullptr && IsWindowEnabled(owner) != FALSE) {
        owner_ = owner;
        EnableWindow(owner_, FALSE);
    }
}

DisabledOwner::~DisabledOwner() {
    release();
}

void DisabledOwner::release() {
    if (owner_ != nullptr) {
        if (IsWindow(owner_) != FALSE) {
            EnableWindow(owner_, TRUE);
        }
        owner_ = nullptr;
    }
}

}  // namespace plat::controls

INT_PTR DialogBoxIndirectParam(HINSTANCE /*instance*/, const plat::controls::DialogTemplate* dialog,
                               HWND owner, DLGPROC proc, LPARAM param) {
    using namespace plat::controls;
    if (dialog == nullptr) {
        return -1;
    }
    HWND owner_top = top_level_of(owner);
    DialogOptions options;
    options.style = dialog->style & ~(WS_VISIBLE | WS_CHILD);
    options.modal = true;
    HWND window = create_dialog(*dialog, owner_top, proc, param, options);
    if (window == nullptr) {
        return -1;
    }
    DisabledOwner disabled(owner_top);
    const auto ended = [window] {
        const DialogState* state = dialog_state(window);
        return state == nullptr || state->ended;
    };
    if (!ended()) {
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        activate_dialog(window);
        run_modal_loop(ended,
                       [window](MSG& msg) { return IsDialogMessage(window, &msg) != FALSE; });
    }
    const DialogState* state = dialog_state(window);
    const INT_PTR result = state != nullptr && state->ended ? state->result : -1;
    disabled.release();  // first, so that the owner takes the activation back
    if (IsWindow(window) != FALSE) {
        DestroyWindow(window);
    }
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR template_name, HWND owner, DLGPROC proc,
                       LPARAM param) {
    return DialogBoxIndirectParam(instance, plat::controls::find_dialog_template(template_name),
                                  owner, proc, param);
}
