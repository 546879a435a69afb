// The command bar's window procedure and its calls: a strip along the bottom of the screen with
// the frame's menus as buttons, its toolbar and the input-panel button.
#include "platform/controls/commandbar.h"

#include <algorithm>

#include "platform/base/resources.h"
#include "platform/controls/menu.h"
#include "platform/controls/private/commandbar_bar.h"
#include "platform/controls/private/control_state.h"
#include "platform/controls/resource_loaders.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/surface.h"
#include "platform/window/message_params.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::commandbar {
namespace {

constexpr LPCTSTR kBarClass = u"CommandBar";

// Shared by every bar in the process. It is passed to hit_test so that a hidden input-panel button
// cannot be hit, and it is changed only through set_input_panel_button_visible, which repaints the
// bars.
bool g_input_panel_visible = true;

// ---- Input -----------------------------------------------------------------------------------

using plat::window::point_of;

// Marks the button open and paints it at once, then shows the pop-up. Afterwards the bar is looked
// up again instead of using `bar`, since the window may be gone by the time the menu closes.
void open_menu(HWND hwnd, Bar& bar, int index) {
    const HMENU popup =
        GetSubMenu(bar.menu, bar.menu_buttons[static_cast<std::size_t>(index)].popup_index);
    // A menu button whose popup_index names no pop-up does nothing.
    if (popup == nullptr) {
        return;
    }
    const RECT button =
        to_screen(hwnd, layout_of(bar).menu_buttons[static_cast<std::size_t>(index)]);
    bar.open_menu = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    // The pop-up opens upwards from the bar; its command goes to the frame.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, button.left, button.top - 1, 0,
                   bar.parent, nullptr);
    if (Bar* still = find_bar(hwnd)) {
        still->open_menu = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Menu buttons act on the stylus going down. Tool buttons and the input-panel button only take the
// held look and the capture here, and act on release.
void on_down(HWND hwnd, Bar& bar, POINT p) {
    const BarHit hit = hit_test(layout_of(bar), p, g_input_panel_visible);
    switch (hit.part) {
        case BarPart::menu_button:
            open_menu(hwnd, bar, hit.index);
            return;
        case BarPart::input_panel:
            bar.input_panel_pressed = true;  // the input panel itself is not part of this platform
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return;
        case BarPart::tool_item: {
            const ToolButton& button = bar.buttons[static_cast<std::size_t>(hit.index)];
            // Separators (command 0) and disabled buttons ignore the press. A press starts the tip
            // for that button.
            if (button.command != 0 && button.enabled) {
                bar.pressed = hit.index;
                bar.pressed_inside = true;
                SetCapture(hwnd);
                InvalidateRect(hwnd, nullptr, FALSE);
                show_tip(hwnd, bar, hit.index);
            }
            return;
        }
        case BarPart::none:
            return;
    }
}

void on_move(HWND hwnd, Bar& bar, POINT p) {
    // Only a tool-button press tracks the stylus; the input-panel button stays held until release.
    if (bar.pressed < 0) {
        return;
    }
    const bool inside =
        gdi::contains(layout_of(bar).tool_items[static_cast<std::size_t>(bar.pressed)], p);
    if (inside != bar.pressed_inside) {
        bar.pressed_inside = inside;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void on_up(HWND hwnd, Bar& bar, POINT p) {
    if (bar.input_panel_pressed) {
        bar.input_panel_pressed = false;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    // With no tool press, the capture taken for the input-panel button is released here.
    if (bar.pressed < 0) {
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        return;
    }
    const auto index = static_cast<std::size_t>(bar.pressed);
    // The command is sent only when the release lands inside the same button and that button is
    // still enabled, so disabling it while held cancels the press.
    const bool chosen =
        gdi::contains(layout_of(bar).tool_items[index], p) && bar.buttons[index].enabled;
    // The command is copied before the press state is reset.
    const UINT command = bar.buttons[index].command;
    bar.pressed = -1;
    bar.pressed_inside = false;
    hide_tip(bar);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    // Sent after the capture is released and the bar is redrawn. The command goes in the low word
    // of wparam and the bar's handle in lparam.
    if (chosen) {
        SendMessage(bar.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0),
                    reinterpret_cast<LPARAM>(hwnd));
    }
}

ToolButton* button_of(Bar& bar, UINT command) {
    const auto it = std::find_if(bar.buttons.begin(), bar.buttons.end(),
                                 [command](const ToolButton& b) { return b.command == command; });
    // Command 0 never matches, so separators cannot be enabled or checked. With duplicate commands
    // only the first button is found.
    return command != 0 && it != bar.buttons.end() ? &*it : nullptr;
}

LRESULT bar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The initialiser records the creating parent, which later owns the pop-up menus and receives
    // WM_COMMAND.
    Bar* bar = plat::controls::control_state<Bar>(
        hwnd, message, lparam, [](Bar& made, const CREATESTRUCT* cs) {
            made.parent = cs != nullptr ? cs->hwndParent : nullptr;
        });
    if (bar == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    switch (message) {
        case WM_ERASEBKGND:
            // The paint covers the whole bar, so erasing is skipped.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            const HDC dc = BeginPaint(hwnd, &ps);
            paint(*bar, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // The bar belongs to its frame as a child would: a disabled frame (a modal window
            // runs over it) disables the bar too.
            if (IsWindowEnabled(bar->parent) != FALSE) {
                on_down(hwnd, *bar, point_of(lparam));
            }
            return 0;
        case WM_MOUSEMOVE:
            on_move(hwnd, *bar, point_of(lparam));
            return 0;
        case WM_LBUTTONUP:
            on_up(hwnd, *bar, point_of(lparam));
            return 0;
        case WM_CAPTURECHANGED:
            // The capture was lost in the middle of a press, so every pressed state and the tip
            // are dropped with no command.
            if (bar->pressed >= 0 || bar->input_panel_pressed) {
                bar->pressed = -1;
                bar->pressed_inside = false;
                bar->input_panel_pressed = false;
                hide_tip(*bar);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_ENABLE:
            if (wparam == FALSE) {
                bar->pressed = -1;
                bar->pressed_inside = false;
                bar->input_panel_pressed = false;
                hide_tip(*bar);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_SHOWWINDOW:
            if (wparam == FALSE) {
                // Hiding the bar also hides its tip; the default procedure then handles the show
                // itself.
                hide_tip(*bar);
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case TB_ENABLEBUTTON:
        case TB_CHECKBUTTON: {
            ToolButton* button = button_of(*bar, static_cast<UINT>(wparam));
            if (button == nullptr) {
                return FALSE;
            }
            // The low word of lparam is the on/off flag. The answer is FALSE for an unknown
            // command and TRUE otherwise, and the bar repaints only when the flag changes.
            const bool on = LOWORD(static_cast<std::uintptr_t>(lparam)) != 0;
            bool& state = message == TB_ENABLEBUTTON ? button->enabled : button->checked;
            if (state != on) {
                state = on;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return TRUE;
        }
        case TB_ISBUTTONENABLED:
        case TB_ISBUTTONCHECKED: {
            const ToolButton* button = button_of(*bar, static_cast<UINT>(wparam));
            if (button == nullptr) {
                return 0;
            }
            // Returns 1 or 0 from the flag.
            return message == TB_ISBUTTONENABLED ? button->enabled : button->checked;
        }
        case TB_BUTTONCOUNT:
            return static_cast<LRESULT>(bar->buttons.size());
        case WM_NCDESTROY:
            hide_tip(*bar);
            // The menu loaded by CommandBar_InsertMenubar is owned by the bar and is destroyed
            // along with it.
            DestroyMenu(bar->menu);
            return DefWindowProc(hwnd, message, wparam, lparam);
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

void register_classes() {
    // Registered again whenever the window system has been reset (tests do that).
    WNDCLASS existing{};
    // The class is registered only when absent. The tip class is registered on every call.
    if (GetClassInfo(nullptr, kBarClass, &existing) == FALSE) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &bar_proc;
        wc.lpszClassName = kBarClass;
        RegisterClass(&wc);
    }
    register_tip_class();
}

}  // namespace

// The rest of this file treats a null result as "not a command bar".
Bar* find_bar(HWND hwnd) {
    return plat::window::window_state<Bar>(hwnd);
}

RECT to_screen(HWND hwnd, RECT client_rect) {
    // The RECT is mapped as two POINTs, (left, top) and (right, bottom), which relies on its four
    // LONG fields being laid out in that order.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client_rect), 2);
    return client_rect;
}

// Gives one entry per button, separators included as 0. A window that is not a bar gives an empty
// list.
std::vector<UINT> toolbar_commands(HWND hwnd) {
    std::vector<UINT> out;
    if (const Bar* bar = find_bar(hwnd)) {
        for (const ToolButton& button : bar->buttons) {
            out.push_back(button.command);
        }
    }
    return out;
}

RECT toolbar_item_rect(HWND hwnd, int index) {
    const Bar* bar = find_bar(hwnd);
    // A window that is not a bar, or an index outside the button list, gives the empty rectangle
    // at 0,0.
    if (bar == nullptr || index < 0 || static_cast<std::size_t>(index) >= bar->buttons.size()) {
        return RECT{0, 0, 0, 0};
    }
    return to_screen(hwnd, layout_of(*bar).tool_items[static_cast<std::size_t>(index)]);
}

RECT menu_button_rect(HWND hwnd, int index) {
    const Bar* bar = find_bar(hwnd);
    if (bar == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= bar->menu_buttons.size()) {
        return RECT{0, 0, 0, 0};
    }
    return to_screen(hwnd, layout_of(*bar).menu_buttons[static_cast<std::size_t>(index)]);
}

RECT input_panel_button_rect(HWND hwnd) {
    const Bar* bar = find_bar(hwnd);
    // While the input-panel button is hidden there is nothing to report.
    if (bar == nullptr || !g_input_panel_visible) {
        return RECT{0, 0, 0, 0};
    }
    return to_screen(hwnd, layout_of(*bar).input_panel);
}

std::u16string visible_tooltip(HWND hwnd) {
    const Bar* bar = find_bar(hwnd);
    // Text is reported only while a tip window exists.
    return bar != nullptr && bar->tip != nullptr ? bar->tip_text : std::u16string{};
}

void set_input_panel_button_visible(bool visible) {
    // Repeating the current value changes nothing and repaints nothing.
    if (g_input_panel_visible == visible) {
        return;
    }
    g_input_panel_visible = visible;
    // Bars are top-level windows.
    for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd != nullptr;
         hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        if (find_bar(hwnd) != nullptr) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
}

bool input_panel_button_visible() {
    return g_input_panel_visible;
}

}  // namespace plat::commandbar

using plat::commandbar::Bar;
using plat::commandbar::find_bar;

HWND CommandBar_Create(HINSTANCE /*instance*/, HWND parent, int /*id*/) {
    using namespace plat::commandbar;
    // The instance and id are ignored; only a live parent is required.
    if (!IsWindow(parent)) {
        return nullptr;
    }
    register_classes();
    // The bar spans the full screen width along the bottom edge, from kHeightPx above it down to
    // the edge.
    const int top = plat::gdi::kScreenHeightPx - kHeightPx;
    // A top-level window owned by the frame: it stays above the frame, goes with it, and does
    // not take a part of the frame's client area. It never takes the activation from the frame.
    const HWND hwnd =
        CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBarClass, nullptr, WS_POPUP, 0, top,
                       plat::gdi::kScreenWidthPx, kHeightPx, parent, nullptr, nullptr, nullptr);
    if (hwnd == nullptr) {
        return nullptr;
    }
    // Raised and shown without taking the activation.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return hwnd;
}

BOOL CommandBar_InsertMenubar(HWND hwnd, HINSTANCE instance, WORD menu_id, WORD /*button*/) {
    Bar* bar = find_bar(hwnd);
    // A bar takes one menu bar only; a second call answers FALSE.
    if (bar == nullptr || bar->menu != nullptr) {
        return FALSE;
    }
    const HMENU menu = LoadMenu(instance, MAKEINTRESOURCE(menu_id));
    if (menu == nullptr) {
        return FALSE;
    }
    bar->menu = menu;
    // When a menu-bar record exists, its captions come from the string table and its pop-up
    // indices from the record. A caption that is not found becomes empty text.
    if (const auto record = plat::resources::load_menubar_record(menu_id)) {
        for (const auto& button : record->buttons) {
            const auto caption = plat::resources::find_string(button.caption_string);
            bar->menu_buttons.push_back(
                {caption ? std::u16string(*caption) : std::u16string{}, button.popup_index});
        }
    } else {
        // Otherwise each item that has a pop-up becomes a button, in order, with its caption cut
        // to 63 characters. Because items without pop-ups are skipped, the button index and
        // popup_index can differ.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const HMENU popup = GetSubMenu(menu, i);
            if (popup == nullptr) {
                continue;
            }
            TCHAR text[64] = {};
            GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            bar->menu_buttons.push_back({text, i});
        }
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// Accepted: this bar draws no adornments (no close or help button).
BOOL CommandBar_AddAdornments(HWND hwnd, DWORD /*flags*/, DWORD /*reserved*/) {
    if (find_bar(hwnd) == nullptr) {
        return FALSE;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

BOOL CommandBar_LoadToolbar(HWND hwnd, HINSTANCE /*instance*/, UINT toolbar_id) {
    Bar* bar = find_bar(hwnd);
    if (bar == nullptr) {
        return FALSE;
    }
    const auto toolbar = plat::resources::load_toolbar(toolbar_id);
    auto images = plat::resources::load_bitmap_image(toolbar_id);
    if (!toolbar || !images) {
        return FALSE;
    }
    // One picture per button width in the bitmap strip: a 160-pixel strip with 16-pixel buttons
    // holds 10 pictures.
    const int image_count = images->width_px / toolbar->button_width_px;
    std::vector<plat::commandbar::ToolButton> buttons;
    int next_image = 0;
    for (const UINT command : toolbar->commands) {
        plat::commandbar::ToolButton button;
        button.command = command;
        // Separators (command 0) take no picture; each other button takes the next picture in
        // order.
        if (command != 0) {
            if (next_image >= image_count) {
                return FALSE;  // more buttons than pictures: a damaged toolbar
            }
            button.image = next_image++;
        }
        buttons.push_back(button);
    }
    // The new buttons replace the old only after every check has passed, so a failed load leaves
    // the previous toolbar in place.
    bar->buttons = std::move(buttons);
    bar->images = std::move(images);
    bar->image_width_px = toolbar->button_width_px;
    bar->image_height_px = toolbar->button_height_px;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

BOOL CommandBar_Show(HWND hwnd, BOOL show) {
    if (find_bar(hwnd) == nullptr) {
        return FALSE;
    }
    // SW_SHOWNA shows the bar without activating it.
    ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

// The height is fixed at kHeightPx for any bar, and 0 for any other window.
int CommandBar_Height(HWND hwnd) {
    return find_bar(hwnd) != nullptr ? plat::commandbar::kHeightPx : 0;
}

DWORD CommandBar_GetBarStyle(HWND hwnd) {
    const Bar* bar = find_bar(hwnd);
    return bar != nullptr ? bar->bar_style : 0;
}

BOOL CommandBar_SetBarStyle(HWND hwnd, DWORD style) {
    Bar* bar = find_bar(hwnd);
    if (bar == nullptr) {
        return FALSE;
    }
    // The style is only stored; nothing in this file reads it except CommandBar_GetBarStyle.
    bar->bar_style = style;
    return TRUE;
}

BOOL CommandBar_EnableButton(HWND hwnd, UINT command, BOOL enable) {
    // Goes through the message so that TB_ENABLEBUTTON's checks apply. Any non-zero BOOL becomes
    // 1, and the answer is FALSE when no button has that command.
    return static_cast<BOOL>(
        SendMessage(hwnd, TB_ENABLEBUTTON, command, MAKELPARAM(enable ? 1 : 0, 0)));
}

BOOL CommandBar_CheckButton(HWND hwnd, UINT command, BOOL check) {
    return static_cast<BOOL>(
        SendMessage(hwnd, TB_CHECKBUTTON, command, MAKELPARAM(check ? 1 : 0, 0)));
}
