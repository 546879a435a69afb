// The "BUTTON" class: push buttons, check boxes, radio buttons and group boxes. A tap (stylus
// down and up inside) or the space bar clicks a button: an automatic check box toggles, an
// automatic radio button checks itself and clears the other automatic radio buttons of its
// group, and then the parent hears BN_CLICKED. BM_SETCHECK changes one button's state only and
// notifies nobody. A disabled button ignores the stylus and the keys but keeps its state.
#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/control_state.h"
#include "platform/controls/private/dialog_groups.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message_params.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {
namespace {

// The check box square and the radio circle, and the gap before the label.
constexpr int kMarkSizePx = 11;
constexpr int kLabelGapPx = 4;

// Per-window state of one button, fetched through control_state. `check` holds the normalised
// check state, and `pushed` drives only the drawing. Stylus presses are tracked in `tracking` and
// space-bar presses in `space_down`, so that each kind of press ends only through its own release.
struct Button : plat::window::WindowState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;    // drawn held down
    bool tracking = false;  // the stylus went down on it and holds the capture
    // Set by a space key-down seen while enabled. A space key-up clicks only when this is set, so
    // a key-up whose key-down was never seen does nothing.
    bool space_down = false;
    // Kept up to date by WM_SETFOCUS and WM_KILLFOCUS. It draws the focus rectangle and adds
    // BST_FOCUS to BM_GETSTATE.
    bool focused = false;
};

// Read from the style each time rather than kept in Button, because BM_SETSTYLE can change the
// type bits at any moment.
DWORD type_of(HWND hwnd) {
    return style_of(hwnd) & BS_TYPEMASK;
}

bool is_check_type(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}
bool is_radio_type(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool is_three_state(DWORD type) {
    return type == BS_3STATE || type == BS_AUTO3STATE;
}
bool is_push_type(DWORD type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// A check state as the button keeps it: three-state buttons know 0, 1 and 2, the others only
// checked or not, so 2 shows a two-state box checked.
WPARAM normalised_check(DWORD type, WPARAM requested) {
    if (is_three_state(type)) {
        // Example: for a three-state button, 2 stays 2 and 5 becomes BST_CHECKED. For a two-state
        // button, both 2 and 5 become BST_CHECKED.
        return requested <= BST_INDETERMINATE ? requested : BST_CHECKED;
    }
    return requested != BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED;
}

void redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Redraws only when the normalised state actually changes, and tells the parent nothing. Notifying
// is left to click.
void set_check(HWND hwnd, Button& button, WPARAM check) {
    const WPARAM state = normalised_check(type_of(hwnd), check);
    if (state != button.check) {
        button.check = state;
        redraw(hwnd);
    }
}

// Each other automatic radio button is cleared through BM_SETCHECK, so it normalises and redraws
// itself. Plain BS_RADIOBUTTON members of the group are left as they are.
void clear_group_radios(HWND hwnd) {
    for (HWND other : group_of(hwnd)) {
        if (other != hwnd && is_button_of_type(other, BS_AUTORADIOBUTTON)) {
            SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// The click: the automatic styles change their state first, then the parent is told.
void click(HWND hwnd) {
    Button* button = plat::window::window_state<Button>(hwnd);
    // A window with no button state neither changes nor notifies.
    if (button == nullptr) {
        return;
    }
    switch (type_of(hwnd)) {
        case BS_AUTOCHECKBOX:
            // The state is only ever 0 or 1 here, because normalised_check folds 2 into checked
            // for this type.
            set_check(hwnd, *button, button->check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate and back: 0→1, 1→2, 2→0.
            set_check(hwnd, *button, (button->check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            set_check(hwnd, *button, BST_CHECKED);
            // The button checks itself before clearing the others, so the group never passes
            // through a moment with no checked member.
            clear_group_radios(hwnd);
            break;
        // A group box returns before the notification, so it never sends BN_CLICKED.
        case BS_GROUPBOX:
            return;
        // Plain check boxes, plain radio buttons and push buttons keep their state; the parent is
        // only told of the click.
        default:
            break;
    }
    notify_parent(hwnd, BN_CLICKED);
}

// Converts the message's point and tests it against the client rectangle. A release counts as a
// click only when this is true.
bool inside_client(HWND hwnd, LPARAM lparam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT p = plat::window::point_of(lparam);
    return rect_contains(client, p);
}

// ---- Drawing ---------------------------------------------------------------------------------

void paint_push(HDC dc, HWND hwnd, const Button& button, const RECT& client, bool enabled) {
    const COLORREF ink = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    // A disabled button is never drawn held, even if `pushed` is still set.
    const bool pushed = button.pushed && enabled;
    // A held push button is drawn inverted: the face is filled with text colour and the label is
    // drawn in window colour.
    fill_rect(dc, client, pushed ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_WINDOW));
    // A default push button gets a 2-pixel frame, the others a 1-pixel one.
    const int frame = type_of(hwnd) == BS_DEFPUSHBUTTON ? 2 : 1;
    frame_rect(dc, client, ink, frame);
    draw_text(dc, client, window_text(hwnd), TextLayout{HAlign::centre, true, false, true},
              pushed ? GetSysColor(COLOR_WINDOW) : ink);
    if (button.focused) {
        // The focus rectangle sits 3 pixels inside the frame.
        draw_focus_rect(dc, inflated(client, -3, -3),
                        pushed ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_WINDOWTEXT));
    }
}

// Makes a square at most kMarkSizePx wide, centred vertically and flush with the left edge.
// Example: a client 20 pixels high gives size 11 and a top 4 pixels down (9/2); a client 8 pixels
// high gives size 8 and a top 0 pixels down.
RECT mark_rect(const RECT& client) {
    const int height = client.bottom - client.top;
    const int size = std::min(kMarkSizePx, height);
    const int top = client.top + (height - size) / 2;
    return RECT{client.left, top, client.left + size, top + size};
}

void draw_check_mark(HDC dc, const RECT& box, COLORREF ink) {
    // A tick in two strokes, two pixels thick.
    for (int thick = 0; thick < 2; ++thick) {
        // Offsets are from the box's top-left corner: the tick runs (2,5)→(4,7)→(8,3), and the
        // second pass repeats it one pixel lower.
        draw_line(dc, POINT{box.left + 2, box.top + 5 + thick},
                  POINT{box.left + 4, box.top + 7 + thick}, ink);
        draw_line(dc, POINT{box.left + 4, box.top + 7 + thick},
                  POINT{box.left + 8, box.top + 3 + thick}, ink);
    }
}

void draw_radio(HDC dc, const RECT& box, COLORREF ink, bool checked, COLORREF fill) {
    // The pen and brush are made per draw. The previous objects are selected back in before these
    // are deleted, so neither is deleted while still selected.
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HBRUSH field = CreateSolidBrush(fill);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, field);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        HBRUSH dot = CreateSolidBrush(ink);
        SelectObject(dc, dot);
        // The dot is inset 3 pixels on each side, so an 11-pixel circle gets a 5-pixel dot.
        Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        // The field brush goes back in before the dot brush is deleted.
        SelectObject(dc, field);
        DeleteObject(dot);
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(field);
}

void paint_check_or_radio(HDC dc, HWND hwnd, const Button& button, const RECT& client, bool enabled,
                          COLORREF text_colour) {
    const COLORREF ink = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    const RECT box = mark_rect(client);
    const COLORREF field =
        button.pushed && enabled ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    if (is_radio_type(type_of(hwnd))) {
        draw_radio(dc, box, ink, button.check == BST_CHECKED, field);
    } else {
        // An indeterminate box is shaded with the button-face colour and still gets the tick,
        // because its state is not BST_UNCHECKED.
        fill_rect(dc, box, button.check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : field);
        frame_rect(dc, box, ink);
        if (button.check != BST_UNCHECKED) {
            draw_check_mark(dc, box, ink);
        }
    }
    // The text with its prefix removed is used only to measure the focus rectangle; draw_text is
    // given the window text itself.
    const std::u16string label = without_prefix(window_text(hwnd));
    RECT text = client;
    text.left = box.right + kLabelGapPx;
    draw_text(dc, text, window_text(hwnd), TextLayout{HAlign::left, true, false, true},
              enabled ? text_colour : GetSysColor(COLOR_GRAYTEXT));
    if (button.focused && !label.empty()) {
        const SIZE extent = text_extent(dc, label);
        const int top = client.top + (client.bottom - client.top - extent.cy) / 2;
        RECT mark{text.left - 1, top - 1, text.left + extent.cx + 1, top + extent.cy + 1};
        mark.right = std::min(mark.right, client.right);
        draw_focus_rect(dc, mark, GetSysColor(COLOR_WINDOWTEXT));
    }
}

void paint_group_box(HDC dc, HWND hwnd, const RECT& client, bool enabled, HBRUSH background) {
    const std::u16string label = without_prefix(window_text(hwnd));
    const int line_height = line_height_px(dc);
    RECT frame = client;
    // The frame starts half a line down, so its top edge runs through the middle of the label.
    frame.top += line_height / 2;
    frame_rect(dc, frame, GetSysColor(COLOR_GRAYTEXT));
    if (!label.empty()) {
        const SIZE extent = text_extent(dc, label);
        // The label area begins 6 pixels in. It is 4 pixels wider than the text and filled with
        // the background to cut a gap in the frame line. Example: a text width of 40 gives a gap
        // from left+6 to left+50, and the text then goes 2 pixels inside each side.
        const RECT text{client.left + 6, client.top, client.left + 10 + extent.cx,
                        client.top + line_height};
        fill_rect(dc, text, background);
        draw_text(dc, inflated(text, -2, 0), window_text(hwnd),
                  TextLayout{HAlign::left, false, false, true},
                  enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    }
}

void paint(HWND hwnd, const Button& button) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The parent chooses the background and text colours through WM_CTLCOLORBTN. The whole client
    // is filled with that background before any kind is drawn, which is why WM_ERASEBKGND has
    // nothing to do.
    const ControlColours colours = parent_colours(hwnd, dc, WM_CTLCOLORBTN);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const DWORD type = type_of(hwnd);
    fill_rect(dc, client, colours.background);
    if (type == BS_GROUPBOX) {
        paint_group_box(dc, hwnd, client, enabled, colours.background);
    } else if (is_push_type(type)) {
        paint_push(dc, hwnd, button, client, enabled);
    } else {
        paint_check_or_radio(dc, hwnd, button, client, enabled, colours.text);
    }
    EndPaint(hwnd, &ps);
}

// Reports the kind of button to the dialog code. Group boxes answer DLGC_STATIC, and both radio
// types carry DLGC_RADIOBUTTON.
LRESULT dialog_code(HWND hwnd) {
    const DWORD type = type_of(hwnd);
    if (type == BS_GROUPBOX) {
        return DLGC_STATIC;
    }
    if (type == BS_DEFPUSHBUTTON) {
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    if (type == BS_PUSHBUTTON) {
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
    if (is_radio_type(type)) {
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    }
    return DLGC_BUTTON;
}

// ---- Input -----------------------------------------------------------------------------------

void stylus_down(HWND hwnd, Button& button) {
    if (type_of(hwnd) == BS_GROUPBOX) {
        return;  // a frame only: no focus, no input
    }
    // Focus is set only when it has moved, so no needless focus messages go out.
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    // With the capture, moves and the release still arrive after the stylus leaves the button.
    SetCapture(hwnd);
    button.tracking = true;
    button.pushed = true;
    redraw(hwnd);
}

void stylus_move(HWND hwnd, Button& button, LPARAM lparam) {
    if (!button.tracking) {
        return;
    }
    const bool inside = inside_client(hwnd, lparam);
    // Redraws only when the stylus crosses the edge, so the button pops out outside and in again
    // when the stylus returns.
    if (inside != button.pushed) {
        button.pushed = inside;
        redraw(hwnd);
    }
}

void stylus_up(HWND hwnd, Button& button, LPARAM lparam) {
    if (!button.tracking) {
        return;
    }
    // The tracking state is cleared before ReleaseCapture. A WM_CAPTURECHANGED that the release
    // brings then finds nothing to cancel, and the click happens with the capture already free.
    button.tracking = false;
    button.pushed = false;
    const bool inside = inside_client(hwnd, lparam);
    ReleaseCapture();
    redraw(hwnd);
    if (inside) {
        click(hwnd);
    }
}

LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, Button& button) {
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    switch (message) {
        case BM_GETCHECK: {
            const DWORD type = type_of(hwnd);
            // Push buttons and group boxes always answer 0.
            return (is_check_type(type) || is_radio_type(type)) ? static_cast<LRESULT>(button.check)
                                                                : 0;
        }
        case BM_SETCHECK:
            // Push buttons and group boxes ignore BM_SETCHECK.
            if (type_of(hwnd) != BS_GROUPBOX && !is_push_type(type_of(hwnd))) {
                set_check(hwnd, button, wparam);
            }
            return 0;
        case BM_GETSTATE:
            // Example: a checked, focused button that is not held answers BST_CHECKED | BST_FOCUS.
            return static_cast<LRESULT>(button.check | (button.pushed ? BST_PUSHED : 0) |
                                        (button.focused ? BST_FOCUS : 0));
        case BM_SETSTATE:
            // Changes only the held look; it neither clicks nor notifies.
            button.pushed = wparam != FALSE;
            redraw(hwnd);
            return 0;
        case BM_SETSTYLE: {
            // Only the type bits are replaced, and all other style bits stay. A non-zero lparam
            // asks for a redraw.
            const DWORD style = (style_of(hwnd) & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK);
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
            if (lparam != FALSE) {
                redraw(hwnd);
            }
            return 0;
        }
        case BM_CLICK:
            // BM_CLICK on a disabled button does nothing.
            if (enabled) {
                click(hwnd);
            }
            return 0;
        case WM_GETDLGCODE:
            return dialog_code(hwnd);
        case WM_LBUTTONDOWN:
            if (enabled) {
                stylus_down(hwnd, button);
            }
            return 0;
        case WM_MOUSEMOVE:
            stylus_move(hwnd, button, lparam);
            return 0;
        case WM_LBUTTONUP:
            stylus_up(hwnd, button, lparam);
            return 0;
        case WM_CAPTURECHANGED:
            // The capture went elsewhere in the middle of a press, so the press ends without a
            // click.
            if (button.tracking) {
                button.tracking = false;  // taken away: no click
                button.pushed = false;
                redraw(hwnd);
            }
            return 0;
        case WM_KEYDOWN:
            if (enabled && wparam == VK_SPACE && type_of(hwnd) != BS_GROUPBOX) {
                button.space_down = true;
                button.pushed = true;
                redraw(hwnd);
            }
            return 0;
        case WM_KEYUP:
            // The key-up needs the key-down that set `space_down`. When the button was disabled
            // meanwhile, WM_ENABLE has already cleared `space_down`.
            if (wparam == VK_SPACE && button.space_down) {
                button.space_down = false;
                button.pushed = false;
                redraw(hwnd);
                if (enabled) {
                    click(hwnd);
                }
            }
            return 0;
        case WM_SETFOCUS:
            button.focused = true;
            redraw(hwnd);
            return 0;
        case WM_KILLFOCUS:
            button.focused = false;
            button.space_down = false;
            // A stylus press still under capture keeps its held look when focus leaves.
            if (!button.tracking) {
                button.pushed = false;
            }
            redraw(hwnd);
            return 0;
        case WM_ENABLE:
            // Disabling ends the held look and any space-bar press.
            if (wparam == FALSE) {
                button.pushed = false;
                button.space_down = false;
            }
            redraw(hwnd);
            return 0;
        case WM_SETTEXT: {
            // The default procedure stores the text; the redraw follows because this procedure
            // paints the label itself.
            const LRESULT result = DefWindowProc(hwnd, message, wparam, lparam);
            redraw(hwnd);
            return result;
        }
        case WM_ERASEBKGND:
            return 1;  // the paint covers everything
        case WM_PAINT:
            paint(hwnd, button);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // When control_state gives no Button state, the message falls through to DefWindowProc
    // unchanged.
    Button* button = control_state<Button>(hwnd, message, lparam);
    if (button == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    return handle(hwnd, message, wparam, lparam, *button);
}

}  // namespace plat::controls
