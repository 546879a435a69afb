// Making a dialog from its template: the dialog window, its controls in template order (which
// is also their z-order from the front, so that a group box never covers the buttons inside
// it), WM_INITDIALOG, and showing it. Every control draws with the system font, which is the
// font the templates ask for, so no font is handed around.
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_units.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::controls {
namespace {

// SetWindowPos flags that change only the z-order, leaving position, size and activation as they
// are.
constexpr UINT kBehindSiblings = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

HMENU id_as_menu(int id) {
    return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id));
}

// WS_CHILD is always added, and the id travels as the menu handle. Each new control is pushed to
// HWND_BOTTOM, so with controls made in template order the first item stays frontmost.
HWND create_control(HWND dialog, DWORD style, DWORD ex_style, LPCTSTR class_name, LPCTSTR text,
                    const RECT& rect, int id) {
    HWND control = CreateWindowEx(ex_style, class_name, text, style | WS_CHILD, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, dialog,
                                  id_as_menu(id), nullptr, nullptr);
    if (control != nullptr) {
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, kBehindSiblings);
    }
    return control;
}

// Stops at the first control that cannot be created and returns false, leaving the caller to
// destroy the dialog. Every item is moved down by the strip height, which is 0 when there is no
// caption strip.
bool create_controls(HWND dialog, const DialogTemplate& dialog_template, int top_offset_px) {
    for (const DialogItem& item : dialog_template.items) {
        RECT rect = dialog_rect_to_px(item.x, item.y, item.cx, item.cy);
        rect.top += top_offset_px;
        rect.bottom += top_offset_px;
        if (create_control(dialog, item.style, item.ex_style, item.class_name.c_str(),
                           item.text.c_str(), rect, item.id) == nullptr) {
            return false;
        }
    }
    return true;
}

// The button sits 4 px inside the client's right edge, from y = 3 to 4 px above the strip's
// bottom. It is made after the template's controls, so it comes last among the children and
// therefore last in the TAB order.
void create_ok_button(HWND dialog, int strip_height_px) {
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT rect{client.right - kCaptionOkWidthPx - 4, 3, client.right - 4, strip_height_px - 4};
    create_control(dialog, WS_VISIBLE | WS_GROUP | BS_PUSHBUTTON, 0, WC_BUTTON, u"ok", rect, IDOK);
}

// An explicit pixel rectangle in the options wins. Otherwise a child dialog uses its template
// rectangle converted from dialog units, and a top-level one takes the work area.
RECT placement(const DialogTemplate& dialog_template, DWORD style, const DialogOptions& options) {
    if (options.rect_px) {
        return *options.rect_px;
    }
    if ((style & WS_CHILD) != 0) {
        return dialog_rect_to_px(dialog_template.x, dialog_template.y, dialog_template.cx,
                                 dialog_template.cy);
    }
    return plat::window::work_area();  // the handheld's dialogs are full-width
}

// Shows the dialog without activating it. A child dialog is then activated only if IsWindowVisible
// reports it visible once shown, so one inside a hidden parent is left inactive.
void show(HWND dialog) {
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if ((style_of(dialog) & WS_CHILD) == 0 || IsWindowVisible(dialog) != FALSE) {
        activate_dialog(dialog);
    }
}

}  // namespace

// Climbs parents while the window has WS_CHILD and returns the first one without it. A null handle
// stays null.
HWND top_level_of(HWND hwnd) {
    while (hwnd != nullptr && (style_of(hwnd) & WS_CHILD) != 0) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

// The options' style overrides the template's. The window is made hidden so that its controls and
// WM_INITDIALOG come before it is shown. A top-level dialog is owned by the top-level window of
// `parent`. `create_params` lives on this stack frame, so it is only valid during CreateWindowEx.
HWND create_dialog(const DialogTemplate& dialog_template, HWND parent, DLGPROC proc, LPARAM param,
                   const DialogOptions& options) {
    register_control_classes();
    const DWORD style = options.style.value_or(dialog_template.style);
    const bool child = (style & WS_CHILD) != 0;
    const RECT rect = placement(dialog_template, style, options);
    DialogCreateParams create_params{proc, options.modal};
    HWND dialog = CreateWindowEx(
        dialog_template.ex_style, kDialogClass, dialog_template.caption.c_str(),
        style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        child ? parent : top_level_of(parent), nullptr, nullptr, &create_params);
    if (dialog == nullptr) {
        return nullptr;
    }
    // The caption strip applies only to top-level dialogs with WS_EX_CAPTIONOKBTN, and its height
    // is kept in the dialog's state.
    int strip_height = 0;
    if (!child && (dialog_template.ex_style & WS_EX_CAPTIONOKBTN) != 0) {
        strip_height = kCaptionStripHeightPx;
        dialog_state(dialog)->strip_height_px = strip_height;
    }
    if (!create_controls(dialog, dialog_template, strip_height)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    if (strip_height > 0) {
        create_ok_button(dialog, strip_height);
    }

    // The first tab stop is found before WM_INITDIALOG and handed over as wParam. A nonzero reply
    // makes it the remembered focus, but only if the control still exists.
    HWND first_tab_stop = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT wants_focus =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first_tab_stop), param);
    DialogState* state = dialog_state(dialog);
    if (IsWindow(dialog) == FALSE || state == nullptr) {
        return nullptr;  // destroyed by its own initialisation
    }
    if (wants_focus != FALSE && first_tab_stop != nullptr && IsWindow(first_tab_stop) != FALSE) {
        state->last_focus = first_tab_stop;
    }
    // The dialog is shown only when its style asks for WS_VISIBLE and EndDialog was not already
    // called during WM_INITDIALOG.
    if ((style & WS_VISIBLE) != 0 && !state->ended) {
        show(dialog);
    }
    return dialog;
}

}  // namespace plat::controls

// A null template gives null. The instance is not used, and the default options apply.
HWND CreateDialogIndirectParam(HINSTANCE /*instance*/, const plat::controls::DialogTemplate* dialog,
                               HWND parent, DLGPROC proc, LPARAM param) {
    if (dialog == nullptr) {
        return nullptr;
    }
    return plat::controls::create_dialog(*dialog, parent, proc, param, {});
}

// A name that find_dialog_template does not resolve yields a null template, and therefore a null
// dialog.
HWND CreateDialogParam(HINSTANCE instance, LPCTSTR template_name, HWND parent, DLGPROC proc,
                       LPARAM param) {
    return CreateDialogIndirectParam(instance, plat::controls::find_dialog_template(template_name),
                                     parent, proc, param);
}
