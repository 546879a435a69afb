// The default processing of messages that window procedures pass on.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// A class brush is a brush, or a system colour index plus one.
HBRUSH resolve_brush(HBRUSH brush) {
    // Values 1 to 64 are read as a colour index plus one, so COLOR_WINDOW + 1 gives
    // GetSysColorBrush(COLOR_WINDOW); any larger value is used as a brush handle.
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value != 0 && value <= 64) {
        return GetSysColorBrush(static_cast<int>(value - 1));
    }
    return brush;
}

void set_text(HWND hwnd, LPCTSTR text) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    // A null text clears the window's text.
    w->text = text == nullptr ? std::u16string{} : std::u16string{text};
    // Only the main window's title reaches the host. A title change on the active window is also
    // reported to the foreground listener, so it sees the new text.
    if (hwnd == state().main && state().host != nullptr) {
        state().host->main_window_text_changed(w->text);
    }
    if (hwnd == state().active) {
        notify_foreground();
    }
}

LRESULT erase_background(HWND hwnd, HDC dc) {
    const Window* w = find(hwnd);
    if (w == nullptr || w->cls == nullptr || w->cls->wc.hbrBackground == nullptr) {
        return 0;
    }
    // Fills the client area only, in client coordinates from 0,0. Returns 1 to report the
    // background erased; returns 0 and leaves it untouched when the class has no brush.
    const SIZE s = client_size(*w);
    const RECT r{0, 0, s.cx, s.cy};
    FillRect(dc, &r, resolve_brush(w->cls->wc.hbrBackground));
    return 1;
}

LRESULT window_pos_changed(HWND hwnd, const WINDOWPOS* pos) {
    const Window* w = find(hwnd);
    if (w == nullptr || pos == nullptr) {
        return 0;
    }
    if ((pos->flags & kSwpNoClientMove) == 0) {
        // WM_MOVE carries the parent-relative left and top of rect, each cut to 16 bits.
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
    }
    // Found again because the WM_MOVE handler may have destroyed the window, which would leave the
    // earlier pointer dangling.
    w = find(hwnd);
    if (w != nullptr && (pos->flags & kSwpNoClientSize) == 0) {
        const SIZE s = client_size(*w);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
    }
    return 0;
}

LRESULT control_colour(UINT message, HDC dc) {
    // Edit and list boxes get the window colour, every other control the button face; the returned
    // brush is the one the control paints its background with.
    const int background = (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX)
                               ? COLOR_WINDOW
                               : COLOR_BTNFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace
}  // namespace plat::window

using namespace plat::window;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
            // A name given as a resource id (IS_INTRESOURCE) is not text and is skipped. TRUE lets
            // creation go on either way.
            if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
                set_text(hwnd, cs->lpszName);
            }
            return TRUE;
        }
        case WM_SETTEXT:
            set_text(hwnd, reinterpret_cast<LPCTSTR>(lparam));
            return TRUE;
        case WM_GETTEXT: {
            const Window* w = find(hwnd);
            auto* buffer = reinterpret_cast<LPTSTR>(lparam);
            if (w == nullptr || buffer == nullptr || wparam == 0) {
                return 0;
            }
            // wparam is the buffer size including the terminator. Example: text "Hello" with
            // wparam 4 copies "Hel", ends it with a NUL and returns 3.
            const std::size_t n = std::min<std::size_t>(w->text.size(), wparam - 1);
            std::copy_n(w->text.begin(), n, buffer);
            buffer[n] = u'\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: {
            const Window* w = find(hwnd);
            return w == nullptr ? 0 : static_cast<LRESULT>(w->text.size());
        }
        case WM_ERASEBKGND:
            return erase_background(hwnd, reinterpret_cast<HDC>(wparam));
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Begins and ends painting without drawing anything, so a window that draws nothing
            // still answers WM_PAINT.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CLOSE:
            // By default closing destroys the window.
            DestroyWindow(hwnd);
            return 0;
        case WM_WINDOWPOSCHANGED:
            return window_pos_changed(hwnd, reinterpret_cast<const WINDOWPOS*>(lparam));
        case WM_ACTIVATE:
            // An activated window takes the focus; a frame passes it on to its view.
            if (LOWORD(wparam) != WA_INACTIVE && GetFocus() != hwnd &&
                (GetFocus() == nullptr || top_level_of(GetFocus()) != hwnd)) {
                SetFocus(hwnd);
            }
            return 0;
        case WM_CANCELMODE:
            // Capture is released only when this window holds it.
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return control_colour(message, reinterpret_cast<HDC>(wparam));
        default:
            // Every message not handled above yields 0.
            return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A null procedure yields 0 without any call.
    return proc == nullptr ? 0 : proc(hwnd, message, wparam, lparam);
}
