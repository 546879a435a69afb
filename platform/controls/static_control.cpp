// The "STATIC" class: text labels (left, centred or right, wrapping between words) and icons.
// A static control takes no focus and ignores the stylus. An icon static (SS_ICON) takes its
// icon from its text, u"#<resource id>", or from STM_SETICON.
#include <string>

#include "platform/base/resources.h"
#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/control_state.h"
#include "platform/controls/resource_loaders.h"
#include "platform/gdi/gdi.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {
namespace {

struct Static : plat::window::WindowState {
    HICON icon = nullptr;
};

// "#128" names icon 128; anything else names no icon.
HICON icon_named(LPCTSTR text) {
    if (text == nullptr) {
        return nullptr;
    }
    if (IS_INTRESOURCE(text)) {
        // An integer name goes straight to LoadIcon, bypassing the "#" text form.
        return LoadIcon(AfxGetResourceHandle(), text);
    }
    const std::u16string_view name(text);
    // At least one character must follow the "#".
    if (name.size() < 2 || name[0] != u'#') {
        return nullptr;
    }
    UINT id = 0;
    for (const char16_t c : name.substr(1)) {
        // Any non-digit rejects the name; the check on id stops a long run of digits from
        // overflowing a UINT.
        if (c < u'0' || c > u'9' || id > 0xFFFF) {
            return nullptr;
        }
        id = id * 10 + static_cast<UINT>(c - u'0');
    }
    return LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

HAlign alignment(DWORD type) {
    if (type == SS_CENTER) {
        return HAlign::centre;
    }
    // Any other type, including SS_LEFTNOWORDWRAP, aligns left.
    return type == SS_RIGHT ? HAlign::right : HAlign::left;
}

void paint(HWND hwnd, const Static& data) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    const ControlColours colours = parent_colours(hwnd, dc, WM_CTLCOLORSTATIC);
    // The parent's WM_CTLCOLORSTATIC answer sets the colours, and paint fills the whole client
    // area itself, which is why WM_ERASEBKGND does nothing.
    fill_rect(dc, client, colours.background);
    const DWORD style = style_of(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON) {
        if (data.icon != nullptr) {
            // The icon is drawn at the top-left corner, not centred.
            DrawIcon(dc, 0, 0, data.icon);
        }
    } else {
        const std::u16string text = window_text(hwnd);
        const bool enabled = IsWindowEnabled(hwnd) != FALSE;
        TextLayout layout;
        layout.align = alignment(type);
        // Every text type wraps except SS_LEFTNOWORDWRAP; prefix processing stays on unless
        // SS_NOPREFIX is set, and a disabled label draws in grey.
        layout.wrap = type != SS_LEFTNOWORDWRAP;
        layout.centre_vertically = (style & SS_CENTERIMAGE) != 0;
        layout.prefix = (style & SS_NOPREFIX) == 0;
        draw_text(dc, client, text, layout, enabled ? colours.text : GetSysColor(COLOR_GRAYTEXT));
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Static* data =
        control_state<Static>(hwnd, message, lparam, [](Static& made, const CREATESTRUCT* cs) {
            // Only a static created with the SS_ICON type loads an icon from its creation text; a
            // later WM_SETTEXT does not reload it.
            if (cs != nullptr && (static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON) {
                made.icon = icon_named(cs->lpszName);
            }
        });
    if (data == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    switch (message) {
        case STM_SETICON: {
            HICON previous = data->icon;
            // The previous icon is handed back, not destroyed.
            data->icon = reinterpret_cast<HICON>(wparam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(data->icon);
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETTEXT: {
            // The text is stored first, so the repaint sees the new text.
            const LRESULT result = DefWindowProc(hwnd, message, wparam, lparam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint(hwnd, *data);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace plat::controls
