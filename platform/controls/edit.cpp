// The "EDIT" class, single line: its text is the window text. It draws its own border for
// WS_BORDER (the window system draws none), aligns the text as ES_LEFT / ES_CENTER / ES_RIGHT
// and, when the text is wider than the field, shows its end. Typed characters edit it unless it
// is read-only; the parent hears EN_CHANGE after each such change (not after WM_SETTEXT).
#include <algorithm>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/control_state.h"
#include "platform/gdi/gdi.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {
namespace {

// Horizontal gap in pixels between the field's edge and its text.
constexpr int kTextMarginPx = 3;

// focused mirrors WM_SETFOCUS and WM_KILLFOCUS so paint knows whether to draw the caret. limit
// caps the characters that typing can add.
struct Edit : plat::window::WindowState {
    bool focused = false;
    std::size_t limit = 30000;
};

bool read_only(HWND hwnd) {
    return (style_of(hwnd) & ES_READONLY) != 0;
}

// Asks the parent for colours as WM_CTLCOLORSTATIC when the field is read-only or disabled,
// otherwise as WM_CTLCOLOREDIT. Disabled text is drawn grey whatever the parent returns.
void paint(HWND hwnd, const Edit& edit) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const ControlColours colours =
        parent_colours(hwnd, dc, read_only(hwnd) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    fill_rect(dc, client, colours.background);
    const DWORD style = style_of(hwnd);
    const COLORREF ink = enabled ? colours.text : GetSysColor(COLOR_GRAYTEXT);
    if ((style & WS_BORDER) != 0) {
        frame_rect(dc, client,
                   enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    }
    const RECT field = inflated(client, -kTextMarginPx, -1);
    const std::u16string text = window_text(hwnd);
    const int width = text_extent(dc, text).cx;
    HAlign align = HAlign::left;
    if ((style & ES_RIGHT) != 0) {
        align = HAlign::right;
    } else if ((style & ES_CENTER) != 0) {
        align = HAlign::centre;
    }
    // Text wider than the field is right-aligned so its end, where the caret sits, stays visible.
    // For example, 150 pixels of text in a 100-pixel field shows its last 100 pixels.
    if (width > field.right - field.left) {
        align = HAlign::right;  // scrolled to the end, where the caret is
    }
    draw_text(dc, field, text, TextLayout{align, true, false}, ink);
    if (edit.focused) {
        // The caret marks the end of the text. Left-aligned it is at left plus width;
        // right-aligned it is at right minus 1. Centred, a 100-pixel field with 40 pixels of text
        // puts it at left plus 70. It is then clamped inside the field.
        int caret_x = field.left + width;
        if (align == HAlign::right) {
            caret_x = field.right - 1;
        } else if (align == HAlign::centre) {
            caret_x = field.left + (field.right - field.left + width) / 2;
        }
        caret_x = std::min(caret_x, field.right - 1);
        const int height = line_height_px(dc);
        const int top = field.top + (field.bottom - field.top - height) / 2;
        draw_line(dc, POINT{caret_x, top}, POINT{caret_x, top + height - 1}, ink);
    }
    EndPaint(hwnd, &ps);
}

// The caret is always at the end, so typing only appends or removes the last character. Control
// characters, characters beyond the limit and, under ES_NUMBER, anything but 0 to 9 are dropped.
// The text is stored through DefWindowProc directly, so edit_proc's own WM_SETTEXT case is not
// entered, and then EN_CHANGE is sent.
void type_character(HWND hwnd, const Edit& edit, WPARAM character) {
    if (read_only(hwnd) || IsWindowEnabled(hwnd) == FALSE) {
        return;
    }
    std::u16string text = window_text(hwnd);
    if (character == VK_BACK) {
        // Backspace on an empty field does nothing and sends no EN_CHANGE.
        if (text.empty()) {
            return;
        }
        text.pop_back();
    } else {
        const auto c = static_cast<char16_t>(character);
        if (c < u' ' || text.size() >= edit.limit) {
            return;
        }
        if ((style_of(hwnd) & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) {
            return;
        }
        text.push_back(c);
    }
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, FALSE);
    notify_parent(hwnd, EN_CHANGE);
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Edit* edit = control_state<Edit>(hwnd, message, lparam);
    if (edit == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    switch (message) {
        case WM_GETDLGCODE:
            // A read-only field takes no typing, so the dialog's letters stay mnemonics there.
            return (read_only(hwnd) ? 0 : DLGC_WANTCHARS) | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT: {
            // Text set by message is redrawn but sends no EN_CHANGE.
            const LRESULT result = DefWindowProc(hwnd, message, wparam, lparam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_CHAR:
            type_character(hwnd, *edit, wparam);
            return 0;
        case WM_LBUTTONDOWN:
            // A click only takes focus; it never moves the caret, which stays after the text.
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            edit->focused = message == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case EM_SETREADONLY: {
            const DWORD style = style_of(hwnd);
            // Flipping ES_READONLY also changes the WM_GETDLGCODE answer and the colour message
            // paint uses.
            SetWindowLong(hwnd, GWL_STYLE,
                          static_cast<LONG>(wparam != FALSE ? (style | ES_READONLY)
                                                            : (style & ~ES_READONLY)));
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case EM_LIMITTEXT:
            // Zero restores the default of 30000. A lower limit does not shorten existing text; it
            // only blocks further typing.
            edit->limit = wparam == 0 ? 30000 : static_cast<std::size_t>(wparam);
            return 0;
        case EM_GETSEL: {
            // No selection is kept: the caret stands after the text.
            const auto length = static_cast<WORD>(GetWindowTextLength(hwnd));
            // Start and end both equal the text length, cut to 16 bits.
            return static_cast<LRESULT>(MAKELONG(length, length));
        }
        // Accepted and ignored, since no selection is kept.
        case EM_SETSEL:
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased because paint fills the whole client area itself.
            return 1;
        case WM_PAINT:
            paint(hwnd, *edit);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace plat::controls
