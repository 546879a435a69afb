// The pop-up menu: a top-most window over everything, holding the stylus capture while it is
// open, with its own message loop inside TrackPopupMenu.
#include <cstdio>
#include <string>

#include "platform/base/trace.h"
#include "platform/controls/menu.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/menu_layout.h"
#include "platform/controls/private/menu_model.h"
#include "platform/controls/private/menu_tracking.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message_params.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::menu {
namespace {

constexpr LPCTSTR kPopupClass = u"MenuPopup";

enum class Outcome { open, chosen, cancelled };

struct Tracking {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND window = nullptr;
    PopupLayout layout;
    int highlighted = -1;
    // A stylus down inside the menu started a choice. The up of the tap that opened the menu
    // (a tap-and-hold) finds this false and chooses nothing.
    bool pressed = false;
    Outcome outcome = Outcome::open;
    UINT chosen = 0;
};

// At most one pop-up menu is open at a time.
Tracking* g_open = nullptr;

using plat::window::point_of;

bool inside(const Tracking& t, POINT p) {
    return p.x >= 0 && p.y >= 0 && p.x < t.layout.size_px.cx && p.y < t.layout.size_px.cy;
}

void set_highlight(Tracking& t, int index) {
    if (t.highlighted != index) {
        t.highlighted = index;
        InvalidateRect(t.window, nullptr, FALSE);
    }
}

void choose(Tracking& t, int index) {
    const Menu* menu = find(t.menu);
    if (menu == nullptr || index < 0 || static_cast<std::size_t>(index) >= menu->items.size()) {
        return;
    }
    const Item& item = menu->items[static_cast<std::size_t>(index)];
    if (item.is_separator() || !item.is_enabled() || item.is_popup()) {
        return;
    }
    t.chosen = item.id;
    t.outcome = Outcome::chosen;
}

// Moves the highlight to the next item that can be chosen, in `step` direction, wrapping.
void step_highlight(Tracking& t, int step) {
    const Menu* menu = find(t.menu);
    if (menu == nullptr || menu->items.empty()) {
        return;
    }
    const int count = static_cast<int>(menu->items.size());
    int index = t.highlighted < 0 ? (step > 0 ? -1 : count) : t.highlighted;
    for (int tries = 0; tries < count; ++tries) {
        index = (index + step + count) % count;
        const Item& item = menu->items[static_cast<std::size_t>(index)];
        if (!item.is_separator() && item.is_enabled()) {
            set_highlight(t, index);
            return;
        }
    }
}

LRESULT popup_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Tracking* t = g_open;
    if (t == nullptr || t->window != hwnd) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    const Menu* menu = find(t->menu);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(hwnd, &paint);
            if (menu != nullptr) {
                draw_popup(dc, *menu, t->layout, t->highlighted);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const POINT p = point_of(lparam);
            if (!inside(*t, p)) {
                t->outcome = Outcome::cancelled;  // a tap outside closes the menu
                return 0;
            }
            t->pressed = true;
            set_highlight(*t, menu != nullptr ? choosable_item_at(*menu, t->layout, p) : -1);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (t->pressed && menu != nullptr) {
                set_highlight(*t, choosable_item_at(*menu, t->layout, point_of(lparam)));
            }
            return 0;
        case WM_LBUTTONUP:
            if (t->pressed && menu != nullptr) {
                t->pressed = false;
                const int index = choosable_item_at(*menu, t->layout, point_of(lparam));
                if (index >= 0) {
                    choose(*t, index);
                } else {
                    set_highlight(*t, -1);
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Someone else took the stylus: the menu gives up.
            if (t->outcome == Outcome::open && reinterpret_cast<HWND>(lparam) != hwnd) {
                t->outcome = Outcome::cancelled;
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

void register_class() {
    // Checked each time: a reset of the window system forgets the classes.
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, kPopupClass, &existing) == FALSE) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &popup_proc;
        wc.lpszClassName = kPopupClass;
        RegisterClass(&wc);
    }
}

// A letter chooses the item whose text marks it with "&", as a tap on it would.
void choose_by_mnemonic(Tracking& t, WPARAM vk) {
    const Menu* menu = find(t.menu);
    if (menu == nullptr || vk == 0 || vk > 0xFF) {
        return;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if (!item.is_separator() && controls::mnemonic_of(item.text) == static_cast<char16_t>(vk)) {
            set_highlight(t, static_cast<int>(i));
            choose(t, static_cast<int>(i));
            return;
        }
    }
}

bool is_key_message(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
           message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

void handle_key(Tracking& t, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) {
        return;  // key-ups and characters are swallowed while the menu is open
    }
    switch (msg.wParam) {
        case VK_UP:
            step_highlight(t, -1);
            break;
        case VK_DOWN:
            step_highlight(t, 1);
            break;
        case VK_RETURN:
            choose(t, t.highlighted);
            break;
        case VK_ESCAPE:
            t.outcome = Outcome::cancelled;
            break;
        default:
            choose_by_mnemonic(t, msg.wParam);
            break;
    }
}

void run_loop(Tracking& t) {
    const plat::window::ModalLoop modal;
    while (t.outcome == Outcome::open) {
        MSG msg{};
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
            t.outcome = Outcome::cancelled;
            break;
        }
        if (is_key_message(msg.message)) {
            handle_key(t, msg);
            continue;
        }
        DispatchMessage(&msg);
        if (!IsWindow(t.window) || !IsWindow(t.owner) || find(t.menu) == nullptr) {
            t.outcome = Outcome::cancelled;
        }
    }
}

std::string describe(HMENU menu, UINT flags, int x, int y, HWND owner) {
    char text[96];
    std::snprintf(text, sizeof text, "menu=%p, flags=%u, x=%d, y=%d, owner=%p",
                  static_cast<void*>(menu), flags, x, y, static_cast<void*>(owner));
    return text;
}

}  // namespace

HWND open_popup_window() {
    return g_open != nullptr ? g_open->window : nullptr;
}
HMENU open_popup_menu() {
    return g_open != nullptr ? g_open->menu : nullptr;
}

RECT open_popup_item_rect(int index) {
    if (g_open == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= g_open->layout.items_px.size()) {
        return RECT{0, 0, 0, 0};
    }
    RECT rect = g_open->layout.items_px[static_cast<std::size_t>(index)];
    RECT window{};
    GetWindowRect(g_open->window, &window);
    return RECT{rect.left + window.left, rect.top + window.top, rect.right + window.left,
                rect.bottom + window.top};
}

}  // namespace plat::menu

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                    const RECT* /*exclude*/) {
    using namespace plat::menu;
    plat::trace::call("TrackPopupMenu", [&] { return describe(menu, flags, x, y, owner); });
    if (find(menu) == nullptr || !IsWindow(owner) || g_open != nullptr) {
        return FALSE;
    }
    if ((flags & TPM_NONOTIFY) == 0) {
        // Lets the owner grey and check the items before anything is measured or shown.
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 0));
        if (find(menu) == nullptr || !IsWindow(owner)) {
            return FALSE;
        }
    }
    register_class();

    Tracking tracking;
    tracking.menu = menu;
    tracking.owner = owner;
    tracking.layout = layout_popup(*find(menu));
    const POINT at = place_popup(tracking.layout.size_px, x, y, flags);
    tracking.window =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, nullptr,
                       WS_POPUP | WS_VISIBLE, at.x, at.y, tracking.layout.size_px.cx,
                       tracking.layout.size_px.cy, owner, nullptr, nullptr, nullptr);
    if (tracking.window == nullptr) {
        return FALSE;
    }
    g_open = &tracking;
    InvalidateRect(tracking.window, nullptr, FALSE);  // it was created before it was known
    UpdateWindow(tracking.window);
    SetCapture(tracking.window);

    run_loop(tracking);

    g_open = nullptr;
    if (GetCapture() == tracking.window) {
        ReleaseCapture();
    }
    if (IsWindow(tracking.window)) {
        DestroyWindow(tracking.window);  // uncovers, and so repaints, what lay beneath
    }
    if (tracking.outcome != Outcome::chosen) {
        return (flags & TPM_RETURNCMD) != 0 ? FALSE : TRUE;  // closing without a choice is fine
    }
    if ((flags & TPM_RETURNCMD) != 0) {
        return static_cast<BOOL>(tracking.chosen);
    }
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(tracking.chosen), 0), 0);
    return TRUE;
}
