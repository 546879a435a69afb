// Window classes, creating and destroying windows, and the data a window carries.
#include <algorithm>
#include <cstring>

#include "platform/base/cstring.h"
#include "platform/base/trace.h"
#include "platform/base/wintypes.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// Only the ASCII letters a to z are folded; every other character must match exactly.
char16_t ascii_upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

// Class names compare without regard to ASCII case, so "Button" finds a class registered as
// "BUTTON".
bool same_class_name(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return ascii_upper(x) == ascii_upper(y); });
}

std::u16string_view view_of(LPCTSTR text) {
    return text == nullptr ? std::u16string_view{} : std::u16string_view{text};
}

// A name that IS_INTRESOURCE marks as an integer is matched against the class atoms, and any other
// name is matched by text. A null name finds nothing. Shared ownership lets windows keep their
// class record.
std::shared_ptr<WindowClass> find_class(LPCTSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const auto& cls : state().classes) {
        if (IS_INTRESOURCE(name) ? cls->atom == reinterpret_cast<std::uintptr_t>(name)
                                 : same_class_name(cls->name, name)) {
            return cls;
        }
    }
    return nullptr;
}

// Position and size are defaulted in pairs: x == CW_USEDEFAULT also ignores y, and width ==
// CW_USEDEFAULT also ignores height. With a work area of {0,26,240,294}, x = CW_USEDEFAULT, width
// = 100 and height = 50, the result is {0,26,100,76}. Negative sizes clamp to 0.
RECT initial_rect(bool top_level, int x, int y, int width, int height) {
    if (top_level && (x == CW_USEDEFAULT || width == CW_USEDEFAULT)) {
        const RECT area = state().work_area;
        const int left = x == CW_USEDEFAULT ? area.left : x;
        const int top = x == CW_USEDEFAULT ? area.top : y;
        const int w = width == CW_USEDEFAULT ? area.right - area.left : width;
        const int h = width == CW_USEDEFAULT ? area.bottom - area.top : height;
        return RECT{left, top, left + std::max(w, 0), top + std::max(h, 0)};
    }
    // Child windows get no work area: a defaulted position becomes (0, 0) and a defaulted size
    // becomes empty.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = height = 0;
    }
    return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// The new window goes first in its parent's child list. Top-level windows, which are the root's
// children, are also passed to bring_top_level_to_front.
void insert_into_parent(Window& w) {
    Window* parent = find(w.parent);
    if (parent == nullptr) {
        return;
    }
    insert_at(parent->children, 0, w.handle);
    if (is_top_level(w)) {
        bring_top_level_to_front(w.handle);
    }
}

// The parent's list is cleaned first. The extracted node owns the Window, so the record and its
// states die at the end of this function.
void unlink(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    Window* parent = find(w->parent);
    if (parent != nullptr) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    }
    // Taken out of the table before it dies, so that what its states' destructors do meets a
    // window system without it.
    const auto record = state().windows.extract(handle_value(hwnd));
}

// WM_DESTROY reaches a window before its children. The child list is copied because handlers may
// destroy windows, and each child is looked up again before the call. A window that is gone after
// its own WM_DESTROY ends the descent.
void send_destroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    const std::vector<HWND> children = w->children;
    for (const HWND child : children) {
        if (find(child) != nullptr) {
            send_destroy(child);
        }
    }
}

// Children are handled first, so WM_NCDESTROY goes children before parent. The record stays in the
// table until after the message, so the procedure still gets it; unlink then removes and frees the
// record.
void send_nc_destroy(HWND hwnd) {
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    const std::vector<HWND> children = w->children;
    for (const HWND child : children) {
        send_nc_destroy(child);
    }
    forget_window(hwnd);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    unlink(hwnd);
}

}  // namespace
}  // namespace plat::window

using namespace plat::window;

// Refuses a null record, a missing name or procedure, an integer name, and a name already
// registered in any case. The copied name becomes the storage that wc.lpszClassName points to, so
// the caller's string is not kept. A negative cbWndExtra becomes 0. Atoms come from a counter.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || find_class(wc->lpszClassName) != nullptr) {
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->wc = *wc;
    cls->wc.lpszClassName = cls->name.c_str();
    cls->wc.cbWndExtra = std::max(wc->cbWndExtra, 0);
    cls->atom = state().next_atom++;
    state().classes.push_back(cls);
    return cls->atom;
}

// Fails while any window still uses the class. The instance is ignored.
BOOL UnregisterClass(LPCTSTR class_name, HINSTANCE /*instance*/) {
    const auto cls = find_class(class_name);
    if (cls == nullptr) {
        return FALSE;
    }
    for (const auto& [value, w] : state().windows) {
        if (w->cls == cls) {
            return FALSE;  // still in use
        }
    }
    auto& classes = state().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE /*instance*/, LPCTSTR class_name, WNDCLASS* wc) {
    const auto cls = find_class(class_name);
    if (cls == nullptr) {
        return FALSE;
    }
    if (wc != nullptr) {
        *wc = cls->wc;
    }
    return TRUE;
}

// Truncates to max_count - 1 characters and always writes a terminator. For example, "Button" with
// max_count 4 gives "But" and returns 3.
int GetClassName(HWND hwnd, LPTSTR buffer, int max_count) {
    const Window* w = find(hwnd);
    if (w == nullptr || w->cls == nullptr || buffer == nullptr || max_count <= 0) {
        return 0;
    }
    const auto n =
        std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(max_count - 1));
    std::copy_n(w->cls->name.begin(), n, buffer);
    buffer[n] = u'\0';
    return static_cast<int>(n);
}

HWND CreateWindowEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    const auto cls = find_class(class_name);
    if (cls == nullptr) {
        return nullptr;
    }
    // A child needs an existing parent. A top-level window may have no parent, but a non-null
    // parent must be a window; it becomes the owner through top_level_of.
    const bool child = (style & WS_CHILD) != 0;
    if (child && find(parent) == nullptr) {
        return nullptr;
    }
    if (!child && parent != nullptr && find(parent) == nullptr) {
        return nullptr;
    }
    State& s = state();
    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.handle = to_hwnd(s.next_handle);
    // Handles advance by 4, so no live window shares a handle value until the counter wraps.
    s.next_handle += 4;
    w.cls = cls;
    w.proc = cls->wc.lpfnWndProc;
    // WS_VISIBLE is held back so that creation messages run on a hidden window.
    // show_window_internal applies it at the end.
    w.style = style & ~WS_VISIBLE;  // shown once created
    w.ex_style = ex_style;
    w.id = reinterpret_cast<LONG_PTR>(menu);
    w.instance = instance;
    w.extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra), 0);
    w.parent = child ? parent : s.root;
    w.owner = child ? nullptr : top_level_of(parent);
    w.rect = initial_rect(!child, x, y, width, height);
    const HWND hwnd = w.handle;
    // The record is in the table before any message is sent, so SendMessage finds the window
    // during WM_NCCREATE.
    s.windows.emplace(handle_value(hwnd), std::move(owned));
    insert_into_parent(*find(hwnd));
    // The program's main window: its first top-level window of its own, not the shell's bars,
    // menus or tips.
    const bool helper_window = (ex_style & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) != 0;
    // The main window is taken only while there is none, or while the previous main window has
    // been destroyed.
    if (!child && !helper_window && w.owner == nullptr && find(s.main) == nullptr) {
        s.main = hwnd;
    }

    // The sizes come from w.rect, so CW_USEDEFAULT has already been resolved when the procedure
    // reads them.
    CREATESTRUCT cs{param,
                    instance,
                    menu,
                    parent,
                    static_cast<int>(w.rect.bottom - w.rect.top),
                    static_cast<int>(w.rect.right - w.rect.left),
                    static_cast<int>(w.rect.top),
                    static_cast<int>(w.rect.left),
                    static_cast<LONG>(style),
                    window_name,
                    class_name,
                    ex_style};
    // A refusal at WM_NCCREATE tears down with WM_NCDESTROY only; WM_DESTROY is not sent, because
    // WM_CREATE never ran.
    if (SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        send_nc_destroy(hwnd);
        return nullptr;
    }
    // A handler may destroy the window inside any message, so every step after a send looks the
    // handle up again.
    if (find(hwnd) == nullptr) {
        return nullptr;
    }
    // A refusal at WM_CREATE goes through DestroyWindow, so owned windows, WM_DESTROY and
    // WM_NCDESTROY all follow.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    const Window* created = find(hwnd);
    if (created == nullptr) {
        return nullptr;
    }
    const SIZE size = client_size(*created);
    const RECT r = created->rect;
    // The WORD casts wrap negative values into 16 bits, so a left edge of -5 is sent as 0xFFFB.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
    if ((style & WS_VISIBLE) != 0 && find(hwnd) != nullptr) {
        show_window_internal(hwnd, SW_SHOW);
    }
    return find(hwnd) == nullptr ? nullptr : hwnd;
}

HWND CreateWindow(LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, class_name, window_name, style, x, y, width, height, parent, menu,
                          instance, param);
}

// The root and windows already being destroyed are refused. Marking the whole subtree first makes
// a DestroyWindow call from inside a destruction handler return FALSE instead of recursing.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || hwnd == state().root || w->destroying) {
        return FALSE;
    }
    for (const HWND h : subtree(hwnd)) {
        find(h)->destroying = true;
    }
    // Windows it owns go first.
    if (is_top_level(*w)) {
        // Owned windows are collected before any is destroyed, because each destruction changes
        // the root's child list.
        std::vector<HWND> owned;
        for (const HWND h : find(state().root)->children) {
            const Window* o = find(h);
            if (o != nullptr && o->owner == hwnd) {
                owned.push_back(h);
            }
        }
        for (const HWND h : owned) {
            DestroyWindow(h);
        }
    }
    // Destroying an owned window may have destroyed this one too.
    if (find(hwnd) == nullptr) {
        return TRUE;
    }
    // Hide it (uncovering what lies below) and take away what it held.
    if ((find(hwnd)->style & WS_VISIBLE) != 0) {
        set_window_pos_internal(
            hwnd, nullptr, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Focus, capture and activation leave the subtree before WM_DESTROY is sent.
    drop_focus_within(hwnd);
    if (state().capture != nullptr && is_descendant(state().capture, hwnd)) {
        ReleaseCapture();
    }
    if (state().active == hwnd) {
        activate_another(hwnd);
    }
    if (find(hwnd) == nullptr) {
        return TRUE;
    }
    send_destroy(hwnd);
    send_nc_destroy(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return find(hwnd) != nullptr ? TRUE : FALSE;
}

namespace {

// The whole value must fit in the extra bytes. With 8 extra bytes and an 8-byte value, only index
// 0 fits, because index 4 would need bytes 4 to 11.
bool extra_in_range(const Window& w, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= w.extra.size();
}

}  // namespace

// Negative indexes name the fixed fields, and GWLP_HWNDPARENT gives the owner. Other indexes read
// extra bytes through memcpy, since the index need not be aligned; an index out of range reads 0.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w->owner);
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->ex_style);
        case GWLP_ID:
            return w->id;
        case GWLP_USERDATA:
            return w->user_data;
        default:
            break;
    }
    LONG_PTR value = 0;
    if (extra_in_range(*w, index, sizeof value)) {
        std::memcpy(&value, w->extra.data() + index, sizeof value);
    }
    return value;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // The old value is read before the switch, so every branch can return it.
    LONG_PTR previous = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC:
            // A null procedure is not stored, but the old procedure is still returned.
            if (value != 0) {
                w->proc = reinterpret_cast<WNDPROC>(value);
            }
            break;
        case GWLP_HINSTANCE:
            w->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            // Only top-level windows take an owner, and it is stored as the top-level ancestor of
            // the given window.
            if (is_top_level(*w)) {
                w->owner = top_level_of(reinterpret_cast<HWND>(value));
            }
            break;
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            w->ex_style = static_cast<DWORD>(value);
            break;
        case GWLP_ID:
            w->id = value;
            break;
        case GWLP_USERDATA:
            w->user_data = value;
            break;
        default:
            if (extra_in_range(*w, index, sizeof value)) {
                std::memcpy(w->extra.data() + index, &value, sizeof value);
            } else {
                // Nothing is written out of range, and the result is 0.
                previous = 0;
            }
            break;
    }
    return previous;
}

LONG GetWindowLong(HWND hwnd, int index) {
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // Non-negative indexes touch only LONG-sized bytes, so they read differently from
    // GetWindowLongPtr at the same index.
    if (index >= 0) {
        LONG value = 0;
        if (extra_in_range(*w, index, sizeof value)) {
            std::memcpy(&value, w->extra.data() + index, sizeof value);
        }
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    if (index >= 0) {
        LONG previous = 0;
        if (extra_in_range(*w, index, sizeof value)) {
            std::memcpy(&previous, w->extra.data() + index, sizeof value);
            std::memcpy(w->extra.data() + index, &value, sizeof value);
        }
        return previous;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        // Styles are 32-bit flags: keep them unsigned rather than sign-extended.
        return static_cast<LONG>(
            SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    }
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
    plat::trace::call("SetWindowText", [&] {
        return "hwnd=" + hwnd_text(hwnd) + ", text=\"" + plat::to_utf8(view_of(text)) + "\"";
    });
    // The text goes through WM_SETTEXT, so the window procedure decides where it is stored.
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPTSTR buffer, int max_count) {
    if (buffer == nullptr || max_count <= 0) {
        return 0;
    }
    // Clearing the buffer first leaves an empty string when the handle is not a window
    // (SendMessage gives 0) or the procedure writes nothing.
    buffer[0] = u'\0';
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Names are copied and compared exactly, including case. Setting an existing name overwrites its
// value.
BOOL SetProp(HWND hwnd, LPCTSTR name, void* data) {
    Window* w = find(hwnd);
    if (w == nullptr || name == nullptr) {
        return FALSE;
    }
    w->props[std::u16string(name)] = data;
    return TRUE;
}

void* GetProp(HWND hwnd, LPCTSTR name) {
    Window* w = find(hwnd);
    if (w == nullptr || name == nullptr) {
        return nullptr;
    }
    const auto it = w->props.find(std::u16string(name));
    return it == w->props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, LPCTSTR name) {
    Window* w = find(hwnd);
    if (w == nullptr || name == nullptr) {
        return nullptr;
    }
    const auto it = w->props.find(std::u16string(name));
    if (it == w->props.end()) {
        return nullptr;
    }
    // Only the entry is removed. The pointer is handed back, and the data it points to is not
    // freed.
    void* data = it->second;
    w->props.erase(it);
    return data;
}
