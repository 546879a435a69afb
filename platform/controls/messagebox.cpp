// The message box is a dialog built in code: a static text, the buttons of its type and, for
// an icon type, a round mark drawn by the box itself. It is laid out in pixels once the text
// has been measured, and centred on the screen.
#include "platform/controls/messagebox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/window/user.h"

namespace plat::controls {
namespace {

// All of the box's geometry is in fixed pixels, except the text height and the screen-dependent
// widening.
constexpr int kBoxWidthPx = 216;
constexpr int kMarginPx = 8;
constexpr int kIconSizePx = 24;
constexpr int kButtonWidthPx = 56;
constexpr int kButtonHeightPx = 20;
constexpr int kButtonGapPx = 6;
// This is the control id of the static text, which WM_INITDIALOG looks up with GetDlgItem to place
// it.
constexpr int kTextId = 0xFFFF;

// Pairs the command id that the box returns when the button is pressed with the button's label.
struct BoxButton {
    int id;
    const char16_t* label;
};

// The list is in left-to-right order, and the MB_DEFMASK index counts into it. Any type not
// listed, MB_OK among them, gets a single OK button.
std::vector<BoxButton> buttons_of(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
        case MB_YESNO:
            return {{IDYES, u"Yes"}, {IDNO, u"No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
        default:
            return {{IDOK, u"OK"}};
    }
}

// MessageBox builds this on its stack and hands it to the dialog as the creation parameter. Its
// rectangles are client pixels filled in by lay_out before the dialog exists.
struct BoxSetup {
    UINT type = MB_OK;
    std::vector<BoxButton> buttons;
    RECT text_px{};
    std::vector<RECT> buttons_px;
    RECT icon_px{};
};

// The icon's mark: the letter in the circle.
const char16_t* icon_letter(UINT type) {
    // A null result means no icon: lay_out_at then reserves no icon space, and paint_icon draws
    // only the frame.
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return u"x";
        case MB_ICONQUESTION:
            return u"?";
        case MB_ICONEXCLAMATION:
            return u"!";
        case MB_ICONASTERISK:
            return u"i";
        default:
            return nullptr;
    }
}

// This runs on every WM_PAINT of the box, with or without an icon, so the frame is always drawn.
// An MB_ICONHAND circle is red, and every other icon is blue.
void paint_icon(HWND box, const BoxSetup& setup) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(box, &ps);
    RECT client{};
    GetClientRect(box, &client);
    frame_rect(dc, client, GetSysColor(COLOR_WINDOWTEXT));
    if (const char16_t* letter = icon_letter(setup.type)) {
        const RECT& r = setup.icon_px;
        HBRUSH fill = CreateSolidBrush((setup.type & MB_ICONMASK) == MB_ICONHAND ? RGB(200, 0, 0)
                                                                                 : RGB(0, 51, 153));
        HGDIOBJ old_brush = SelectObject(dc, fill);
        // The null pen leaves the circle without an outline. Both old objects are restored before
        // the brush is deleted.
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        DeleteObject(fill);
        draw_text(dc, r, letter, TextLayout{HAlign::centre, true, false},
                  GetSysColor(COLOR_WINDOW));
    }
    EndPaint(box, &ps);
}

INT_PTR box_proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    static constexpr const TCHAR* kSetupProperty = u"MessageBoxSetup";
    switch (message) {
        case WM_INITDIALOG: {
            // The lparam is the &setup that MessageBox passed to create_dialog. It is kept as a
            // window property so later messages can find it.
            auto* setup = reinterpret_cast<BoxSetup*>(lparam);
            SetProp(box, kSetupProperty, setup);
            HWND text = GetDlgItem(box, kTextId);
            const RECT& t = setup->text_px;
            // The template gives every control a zero size, so each one is placed here from the
            // rectangles that lay_out computed.
            SetWindowPos(text, nullptr, t.left, t.top, t.right - t.left, t.bottom - t.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            for (std::size_t i = 0; i < setup->buttons.size(); ++i) {
                const RECT& b = setup->buttons_px[i];
                SetWindowPos(GetDlgItem(box, setup->buttons[i].id), nullptr, b.left, b.top,
                             b.right - b.left, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // The focus starts on the default button.
            const std::size_t default_index = (setup->type & MB_DEFMASK) >> 8;
            // default_index is in range because MessageBox has already cleared MB_DEFMASK when it
            // pointed past the last button.
            if (DialogState* state = dialog_state(box)) {
                state->last_focus = GetDlgItem(box, setup->buttons[default_index].id);
            }
            return FALSE;
        }
        case WM_COMMAND: {
            const auto* setup = static_cast<const BoxSetup*>(GetProp(box, kSetupProperty));
            if (setup == nullptr) {
                return FALSE;
            }
            const int id = LOWORD(static_cast<DWORD>(wparam));
            // Escape means Cancel; a box whose only button is OK takes it as OK.
            const bool has_cancel =
                std::any_of(setup->buttons.begin(), setup->buttons.end(),
                            [](const BoxButton& b) { return b.id == IDCANCEL; });
            // Escape on a box with no Cancel button leaves, for example, a Yes/No box open, but
            // ends a lone-OK box with IDOK.
            if (id == IDCANCEL && !has_cancel) {
                if (setup->buttons.size() == 1 && setup->buttons[0].id == IDOK) {
                    EndDialog(box, IDOK);
                }
                return TRUE;
            }
            // Only the ids of this box's own buttons end it; any other command is absorbed and
            // still reported as handled.
            if (std::any_of(setup->buttons.begin(), setup->buttons.end(),
                            [id](const BoxButton& b) { return b.id == id; })) {
                EndDialog(box, id);
            }
            return TRUE;
        }
        case WM_PAINT: {
            const auto* setup = static_cast<const BoxSetup*>(GetProp(box, kSetupProperty));
            if (setup == nullptr) {
                return FALSE;
            }
            paint_icon(box, *setup);
            return TRUE;
        }
        case WM_NCDESTROY:
            // The property is removed at the final destroy, so the window keeps no pointer to
            // MessageBox's stack-held setup.
            RemoveProp(box, kSetupProperty);
            return FALSE;
        default:
            return FALSE;
    }
}

// The height is what draw_text reports for the text laid out width_px wide. The 10000 px area
// keeps the measurement from being cut off.
int measure_text_height(std::u16string_view text, int width_px) {
    // Laid out on a memory context whose 1 x 1 bitmap shows nothing of it.
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT area{0, 0, width_px, 10000};
    const int height = draw_text(dc, area, text, TextLayout{HAlign::left, false, true},
                                 GetSysColor(COLOR_WINDOWTEXT));
    DeleteDC(dc);
    return height;
}

// Lays the box out `box_width` wide: icon at the left, the text beside it, the buttons centred
// below. Returns the height the box needs.
int lay_out_at(BoxSetup& setup, std::u16string_view text, int box_width) {
    const bool has_icon = icon_letter(setup.type) != nullptr;
    // With an icon the text starts at 8 + 24 + 8 = 40 px; without one it starts at 8 px.
    const int text_left = kMarginPx + (has_icon ? kIconSizePx + kMarginPx : 0);
    // For example, the usual 216 px box with an icon gives a text width of 216 - 40 - 8 = 168 px.
    const int text_width = box_width - text_left - kMarginPx;
    // The height is never below the icon's, so a one-line text still leaves room for the 24 px
    // circle.
    const int text_height = std::max(measure_text_height(text, text_width), kIconSizePx);
    setup.icon_px = RECT{kMarginPx, kMarginPx, kMarginPx + kIconSizePx, kMarginPx + kIconSizePx};
    setup.text_px = RECT{text_left, kMarginPx, text_left + text_width, kMarginPx + text_height};
    // The total is the top margin, the text, a margin, the button row and the bottom margin.
    return setup.text_px.bottom + kMarginPx + kButtonHeightPx + kMarginPx;
}

// Places the box centred on the screen. A text too long for the usual width makes the box as
// wide as the screen, then as high; only beyond the whole screen is the text cut at the bottom,
// and the buttons always stay on the screen.
RECT lay_out(BoxSetup& setup, std::u16string_view text) {
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    int box_width = std::min(kBoxWidthPx, screen_width);
    int height = lay_out_at(setup, text, box_width);
    // The box is widened to the full screen only when the usual width would make it taller than
    // the screen.
    if (height > screen_height && box_width < screen_width) {
        box_width = screen_width;
        height = lay_out_at(setup, text, box_width);
    }
    // If it is still too tall, the text rectangle loses the excess and the buttons follow it up;
    // for example, 350 px on a 320 px screen cuts 30 px from the text's bottom.
    if (height > screen_height) {
        setup.text_px.bottom -= height - screen_height;
        height = screen_height;
    }
    const int count = static_cast<int>(setup.buttons.size());
    // For example, three buttons take 3 × 56 + 2 × 6 = 180 px, which in a 216 px box starts at x =
    // 18.
    const int row_width = count * kButtonWidthPx + (count - 1) * kButtonGapPx;
    int x = (box_width - row_width) / 2;
    const int y = setup.text_px.bottom + kMarginPx;
    setup.buttons_px.clear();
    for (int i = 0; i < count; ++i) {
        setup.buttons_px.push_back(RECT{x, y, x + kButtonWidthPx, y + kButtonHeightPx});
        x += kButtonWidthPx + kButtonGapPx;
    }
    const int left = (screen_width - box_width) / 2;
    // Only the top needs the floor of 0: box_width never exceeds the screen width, so left is
    // never negative.
    const int top = std::max(0, (screen_height - height) / 2);
    return RECT{left, top, left + box_width, top + height};
}

DialogTemplate box_template(const BoxSetup& setup, std::u16string_view text,
                            std::u16string_view caption) {
    DialogTemplate box;
    box.style = WS_POPUP | DS_MODALFRAME;
    box.caption = std::u16string(caption);
    // Positions are set in pixels by the box's own initialisation.
    box.items.push_back(DialogItem{kTextId, WC_STATIC, std::u16string(text),
                                   WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 0, 0, 0, 0});
    // The default index marks one button as the default push button. The first button opens a new
    // group, so the static text and the buttons form two groups.
    const UINT default_index = (setup.type & MB_DEFMASK) >> 8;
    for (std::size_t i = 0; i < setup.buttons.size(); ++i) {
        const DWORD kind = i == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        const DWORD group = i == 0 ? WS_GROUP : 0;
        box.items.push_back(DialogItem{setup.buttons[i].id, WC_BUTTON, setup.buttons[i].label,
                                       WS_VISIBLE | WS_TABSTOP | group | kind, 0, 0, 0, 0, 0});
    }
    return box;
}

}  // namespace
}  // namespace plat::controls

// A null text shows as empty, and a null caption becomes "Error".
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    using namespace plat::controls;
    const std::u16string_view body = text != nullptr ? text : u"";
    const std::u16string_view title = caption != nullptr ? caption : u"Error";
    BoxSetup setup;
    setup.type = type;
    setup.buttons = buttons_of(type);
    // A default button past the last button falls back to the first; for example, MB_DEFBUTTON3 on
    // MB_YESNO gives index 2 against two buttons.
    if (((type & MB_DEFMASK) >> 8) >= setup.buttons.size()) {
        setup.type &= ~MB_DEFMASK;
    }
    DialogOptions options;
    options.rect_px = lay_out(setup, body);
    options.modal = true;
    const DialogTemplate box = box_template(setup, body, title);
    HWND owner_top = top_level_of(owner);
    HWND window =
        create_dialog(box, owner_top, &box_proc, reinterpret_cast<LPARAM>(&setup), options);
    if (window == nullptr) {
        return 0;
    }
    // The owner's disabled state is released before the box is destroyed.
    DisabledOwner disabled(owner_top, window);
    // The loop ends once the dialog reports that it has ended, or once its state is gone.
    const auto ended = [window] {
        const DialogState* state = dialog_state(window);
        return state == nullptr || state->ended;
    };
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    activate_dialog(window);
    // Each message goes through IsDialogMessage first, which gives the box its keyboard handling;
    // the lambda reports whether the message was handled.
    run_modal_loop(ended, [window](MSG& msg) { return IsDialogMessage(window, &msg) != FALSE; });
    const DialogState* state = dialog_state(window);
    // The result is 0 when the box went away without ending through EndDialog.
    const int result = state != nullptr && state->ended ? static_cast<int>(state->result) : 0;
    disabled.release();
    // The window is destroyed only if it still exists.
    if (IsWindow(window) != FALSE) {
        DestroyWindow(window);
    }
    return result;
}
