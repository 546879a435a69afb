// Modal dialogs: the owner is disabled, the dialog's own loop runs every window's messages and
// gives the keys to IsDialogMessage first, and the dialog is destroyed when it has ended.
#include "platform/controls/dialog.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::controls {

bool run_modal_loop(const std::function<bool()>& ended,
                    const std::function<bool(MSG&)>& pre_dispatch) {
    const plat::window::ModalLoop modal;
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

namespace {

// Whether `window` is owned, directly or through other owned windows, by `owner` and not by
// `spared` on the way.
bool belongs_to(HWND window, HWND owner, HWND spared) {
    for (HWND w = GetWindow(window, GW_OWNER); w != nullptr; w = GetWindow(w, GW_OWNER)) {
        if (w == spared) {
            return false;
        }
        if (w == owner) {
            return true;
        }
    }
    return false;
}

}  // namespace

DisabledOwner::DisabledOwner(HWND owner, HWND modal) {
    if (owner == nullptr || IsWindow(owner) == FALSE) {
        return;
    }
    std::vector<HWND> windows{owner};
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr;
         w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != modal && belongs_to(w, owner, modal)) {
            windows.push_back(w);
        }
    }
    for (HWND w : windows) {
        if (IsWindowEnabled(w) != FALSE) {
            EnableWindow(w, FALSE);
            disabled_.push_back(w);
        }
    }
}

DisabledOwner::~DisabledOwner() {
    release();
}

void DisabledOwner::release() {
    // The owned windows first, so that the owner, enabled last, finds them as they were.
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
        if (IsWindow(*it) != FALSE) {
            EnableWindow(*it, TRUE);
        }
    }
    disabled_.clear();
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
    DisabledOwner disabled(owner_top, window);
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
