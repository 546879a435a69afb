#include "platform/controls/commandbar.h"

#include <algorithm>
#include <optional>

#include "platform/base/resources.h"
#include "platform/controls/commandbar_resources.h"
#include "platform/controls/menu.h"
#include "platform/controls/private/menu_layout.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/solid_fill.h"
#include "platform/gdi/surface.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::commandbar {
namespace {

constexpr LPCTSTR kBarClass = u"CommandBar";
constexpr LPCTSTR kTipClass = u"CommandBarTip";

constexpr COLORREF kFace = RGB(236, 236, 236);
constexpr COLORREF kTopLine = RGB(128, 128, 128);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kPressedFace = RGB(0, 0, 128);
constexpr COLORREF kPressedText = RGB(255, 255, 255);
constexpr COLORREF kCheckedFace = RGB(200, 208, 224);
constexpr COLORREF kButtonEdge = RGB(120, 120, 140);
constexpr COLORREF kGreyedImage = RGB(160, 160, 160);
constexpr COLORREF kTipFace = RGB(255, 255, 225);
// The images' own background, replaced by the bar's face when drawn.
constexpr std::uint32_t kImageBackground = 0xC0C0C0;
constexpr int kMenuButtonPaddingPx = 8;
constexpr int kMenuToToolbarGapPx = 4;
constexpr int kTipHeightPx = 18;

struct MenuButton {
    std::u16string caption;
    int popup_index = 0;
};

struct ToolButton {
    UINT command = 0;  // 0: a gap
    int image = -1;
    bool enabled = true;
    bool checked = false;
};

struct Bar : plat::window::WindowState {
    HWND parent = nullptr;
    DWORD bar_style = 0;
    HMENU menu = nullptr;
    std::vector<MenuButton> menu_buttons;
    std::optional<resources::Image> images;
    int image_width_px = 16;
    int image_height_px = 16;
    std::vector<ToolButton> buttons;
    bool adornments = false;
    int pressed = -1;  // the toolbar item under a stylus that went down on it
    bool pressed_inside = false;
    int open_menu = -1;
    bool input_panel_pressed = false;
    HWND tip = nullptr;  // forgets itself here when it goes
    std::u16string tip_text;
};

bool g_input_panel_visible = true;

Bar* find_bar(HWND hwnd) {
    return plat::window::window_state<Bar>(hwnd);
}

// The bar that shows a tip: the tip's owner.
Bar* bar_of_tip(HWND tip) {
    return find_bar(GetWindow(tip, GW_OWNER));
}

int text_width(const std::u16string& text) {
    return menu::menu_text_width_px(text);
}

void draw_text_centred(HDC dc, const RECT& rect, const std::u16string& text, COLORREF colour) {
    const std::u16string shown = menu::display_text(text);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    const int x = rect.left + (rect.right - rect.left - text_width(shown)) / 2;
    const int y = rect.top + (rect.bottom - rect.top - menu::menu_text_height_px()) / 2;
    ExtTextOut(dc, x, y, 0, nullptr, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
}

// ---- Layout (client coordinates) -------------------------------------------------------------

struct Layout {
    std::vector<RECT> menu_buttons;
    std::vector<RECT> tool_items;
    RECT input_panel{};
};

Layout layout_of(const Bar& bar) {
    Layout out;
    int x = 0;
    for (const MenuButton& button : bar.menu_buttons) {
        const int width = text_width(button.caption) + 2 * kMenuButtonPaddingPx;
        out.menu_buttons.push_back(RECT{x, 1, x + width, kHeightPx});
        x += width;
    }
    x += kMenuToToolbarGapPx;
    const int top = (kHeightPx - kButtonHeightPx + 1) / 2;
    for (const ToolButton& button : bar.buttons) {
        const int width = button.command == 0 ? kGapWidthPx : kButtonWidthPx;
        out.tool_items.push_back(RECT{x, top, x + width, top + kButtonHeightPx});
        x += width;
    }
    const int right = plat::gdi::kScreenWidthPx;
    out.input_panel = RECT{right - kInputPanelButtonWidthPx, 1, right, kHeightPx};
    return out;
}

RECT to_screen(HWND hwnd, RECT r) {
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    ClientToScreen(hwnd, &a);
    ClientToScreen(hwnd, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// ---- Drawing ---------------------------------------------------------------------------------

void draw_image(HDC dc, const Bar& bar, const ToolButton& button, const RECT& rect, int offset) {
    if (!bar.images || button.image < 0) {
        return;
    }
    const resources::Image& strip = *bar.images;
    const int x0 = rect.left + (rect.right - rect.left - bar.image_width_px) / 2 + offset;
    const int y0 = rect.top + (rect.bottom - rect.top - bar.image_height_px) / 2 + offset;
    const int sx = button.image * bar.image_width_px;
    for (int y = 0; y < bar.image_height_px && y < strip.height_px; ++y) {
        for (int x = 0; x < bar.image_width_px && sx + x < strip.width_px; ++x) {
            const std::uint32_t rgb = strip.at(sx + x, y);
            if (rgb == kImageBackground) {
                continue;
            }
            const COLORREF colour = button.enabled
                                        ? RGB(static_cast<BYTE>(rgb >> 16),
                                              static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb))
                                        : kGreyedImage;
            SetPixel(dc, x0 + x, y0 + y, colour);
        }
    }
}

// A small keyboard: the input-panel button.
void draw_input_panel_button(HDC dc, const RECT& rect, bool pressed) {
    if (pressed) {
        gdi::fill_solid_rect(dc, rect, kPressedFace);
    }
    const COLORREF ink = pressed ? kPressedText : kText;
    const int left = rect.left + 5;
    const int top = rect.top + 8;
    gdi::frame_solid_rect(dc, RECT{left, top, left + 16, top + 10}, ink);
    for (int row = 0; row < 2; ++row) {
        for (int key = 0; key < 5; ++key) {
            const int x = left + 2 + key * 3;
            const int y = top + 2 + row * 3;
            gdi::fill_solid_rect(dc, RECT{x, y, x + 2, y + 2}, ink);
        }
    }
    gdi::fill_solid_rect(dc, RECT{left + 4, top + 8, left + 12, top + 9}, ink);
}

void paint(HWND hwnd, const Bar& bar, HDC dc) {
    const Layout layout = layout_of(bar);
    gdi::fill_solid_rect(dc, RECT{0, 0, plat::gdi::kScreenWidthPx, kHeightPx}, kFace);
    gdi::fill_solid_rect(dc, RECT{0, 0, plat::gdi::kScreenWidthPx, 1}, kTopLine);
    const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (std::size_t i = 0; i < bar.menu_buttons.size(); ++i) {
        const bool open = bar.open_menu == static_cast<int>(i);
        if (open) {
            gdi::fill_solid_rect(dc, layout.menu_buttons[i], kPressedFace);
        }
        draw_text_centred(dc, layout.menu_buttons[i], bar.menu_buttons[i].caption,
                          open ? kPressedText : kText);
    }
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        const ToolButton& button = bar.buttons[i];
        const RECT& rect = layout.tool_items[i];
        if (button.command == 0) {
            const int mid = (rect.left + rect.right) / 2;
            gdi::fill_solid_rect(dc, RECT{mid, rect.top + 3, mid + 1, rect.bottom - 3}, kTopLine);
            continue;
        }
        const bool down = bar.pressed == static_cast<int>(i) && bar.pressed_inside;
        if (down || button.checked) {
            gdi::fill_solid_rect(dc, rect, down ? RGB(200, 200, 200) : kCheckedFace);
            gdi::frame_solid_rect(dc, rect, kButtonEdge);
        }
        draw_image(dc, bar, button, rect, down || button.checked ? 1 : 0);
    }
    if (g_input_panel_visible) {
        draw_input_panel_button(dc, layout.input_panel, bar.input_panel_pressed);
    }
    SelectObject(dc, previous_font);
    (void)hwnd;
}

// ---- Tooltip ---------------------------------------------------------------------------------

LRESULT tip_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        gdi::fill_solid_rect(dc, client, kTipFace);
        gdi::frame_solid_rect(dc, client, kText);
        const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        if (const Bar* bar = bar_of_tip(hwnd); bar != nullptr && bar->tip == hwnd) {
            draw_text_centred(dc, client, bar->tip_text, kText);
        }
        SelectObject(dc, previous_font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    if (message == WM_NCDESTROY) {
        if (Bar* bar = bar_of_tip(hwnd); bar != nullptr && bar->tip == hwnd) {
            bar->tip = nullptr;
        }
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// The tip of a command: the part after the line feed of its string resource.
std::u16string tip_of(UINT command) {
    const auto text = resources::find_string(command);
    if (!text) {
        return {};
    }
    const auto newline = text->find(u'\n');
    return newline == std::u16string_view::npos ? std::u16string{}
                                                : std::u16string(text->substr(newline + 1));
}

void hide_tip(Bar& bar) {
    if (bar.tip != nullptr) {
        DestroyWindow(bar.tip);
    }
    bar.tip = nullptr;
    bar.tip_text.clear();
}

void show_tip(HWND hwnd, Bar& bar, int index) {
    hide_tip(bar);
    if ((bar.bar_style & CBRS_TOOLTIPS) == 0) {
        return;
    }
    const std::u16string text = tip_of(bar.buttons[static_cast<std::size_t>(index)].command);
    if (text.empty()) {
        return;
    }
    const RECT button = to_screen(hwnd, layout_of(bar).tool_items[static_cast<std::size_t>(index)]);
    const int width = text_width(text) + 8;
    const int left = std::clamp(static_cast<int>(button.left), 0,
                                std::max(0, plat::gdi::kScreenWidthPx - width));
    bar.tip_text = text;
    bar.tip =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTipClass, nullptr,
                       WS_POPUP | WS_VISIBLE, left, button.top - 2 - kTipHeightPx - 2, width,
                       kTipHeightPx, hwnd, nullptr, nullptr, nullptr);
}

// ---- Input -----------------------------------------------------------------------------------

POINT point_of(LPARAM lparam) {
    return POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lparam))),
                 static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lparam)))};
}

void open_menu(HWND hwnd, Bar& bar, int index) {
    const HMENU popup =
        GetSubMenu(bar.menu, bar.menu_buttons[static_cast<std::size_t>(index)].popup_index);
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

void on_down(HWND hwnd, Bar& bar, POINT p) {
    const Layout layout = layout_of(bar);
    for (std::size_t i = 0; i < layout.menu_buttons.size(); ++i) {
        if (gdi::contains(layout.menu_buttons[i], p)) {
            open_menu(hwnd, bar, static_cast<int>(i));
            return;
        }
    }
    if (g_input_panel_visible && gdi::contains(layout.input_panel, p)) {
        bar.input_panel_pressed = true;  // the input panel itself is not part of this platform
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    for (std::size_t i = 0; i < layout.tool_items.size(); ++i) {
        const ToolButton& button = bar.buttons[i];
        if (button.command != 0 && button.enabled && gdi::contains(layout.tool_items[i], p)) {
            bar.pressed = static_cast<int>(i);
            bar.pressed_inside = true;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            show_tip(hwnd, bar, static_cast<int>(i));
            return;
        }
    }
}

void on_move(HWND hwnd, Bar& bar, POINT p) {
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
    if (bar.pressed < 0) {
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        return;
    }
    const auto index = static_cast<std::size_t>(bar.pressed);
    const bool chosen = gdi::contains(layout_of(bar).tool_items[index], p) && bar.buttons[index].enabled;
    const UINT command = bar.buttons[index].command;
    bar.pressed = -1;
    bar.pressed_inside = false;
    hide_tip(bar);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (chosen) {
        SendMessage(bar.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0),
                    reinterpret_cast<LPARAM>(hwnd));
    }
}

ToolButton* button_of(Bar& bar, UINT command) {
    const auto it = std::find_if(bar.buttons.begin(), bar.buttons.end(),
                                 [command](const ToolButton& b) { return b.command == command; });
    return command != 0 && it != bar.buttons.end() ? &*it : nullptr;
}

LRESULT bar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        plat::window::make_window_state<Bar>(hwnd)->parent = cs->hwndParent;
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    Bar* bar = find_bar(hwnd);
    if (bar == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            const HDC dc = BeginPaint(hwnd, &ps);
            paint(hwnd, *bar, dc);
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
                hide_tip(*bar);
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case TB_ENABLEBUTTON:
        case TB_CHECKBUTTON: {
            ToolButton* button = button_of(*bar, static_cast<UINT>(wparam));
            if (button == nullptr) {
                return FALSE;
            }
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
            return message == TB_ISBUTTONENABLED ? button->enabled : button->checked;
        }
        case TB_BUTTONCOUNT:
            return static_cast<LRESULT>(bar->buttons.size());
        case WM_NCDESTROY:
            hide_tip(*bar);
            DestroyMenu(bar->menu);
            return DefWindowProc(hwnd, message, wparam, lparam);
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

void register_classes() {
    // Registered again whenever the window system has been reset (tests do that).
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, kBarClass, &existing) == FALSE) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &bar_proc;
        wc.lpszClassName = kBarClass;
        RegisterClass(&wc);
    }
    if (GetClassInfo(nullptr, kTipClass, &existing) == FALSE) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &tip_proc;
        wc.lpszClassName = kTipClass;
        RegisterClass(&wc);
    }
}

}  // namespace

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
    if (bar == nullptr || !g_input_panel_visible) {
        return RECT{0, 0, 0, 0};
    }
    return to_screen(hwnd, layout_of(*bar).input_panel);
}

std::u16string visible_tooltip(HWND hwnd) {
    const Bar* bar = find_bar(hwnd);
    return bar != nullptr && bar->tip != nullptr ? bar->tip_text : std::u16string{};
}

void set_input_panel_button_visible(bool visible) {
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
    if (!IsWindow(parent)) {
        return nullptr;
    }
    register_classes();
    const int top = plat::gdi::kScreenHeightPx - kHeightPx;
    // A top-level window owned by the frame: it stays above the frame, goes with it, and does
    // not take a part of the frame's client area. It never takes the activation from the frame.
    const HWND hwnd =
        CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBarClass, nullptr, WS_POPUP, 0, top,
                       plat::gdi::kScreenWidthPx, kHeightPx, parent, nullptr, nullptr, nullptr);
    if (hwnd == nullptr) {
        return nullptr;
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return hwnd;
}

BOOL CommandBar_InsertMenubar(HWND hwnd, HINSTANCE instance, WORD menu_id, WORD /*button*/) {
    Bar* bar = find_bar(hwnd);
    if (bar == nullptr || bar->menu != nullptr) {
        return FALSE;
    }
    const HMENU menu = LoadMenu(instance, MAKEINTRESOURCE(menu_id));
    if (menu == nullptr) {
        return FALSE;
    }
    bar->menu = menu;
    if (const auto record = plat::resources::load_menubar_record(menu_id)) {
        for (const auto& button : record->buttons) {
            const auto caption = plat::resources::find_string(button.caption_string);
            bar->menu_buttons.push_back(
                {caption ? std::u16string(*caption) : std::u16string{}, button.popup_index});
        }
    } else {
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

BOOL CommandBar_AddAdornments(HWND hwnd, DWORD /*flags*/, DWORD /*reserved*/) {
    Bar* bar = find_bar(hwnd);
    if (bar == nullptr) {
        return FALSE;
    }
    bar->adornments = true;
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
    const int image_count = images->width_px / toolbar->button_width_px;
    std::vector<plat::commandbar::ToolButton> buttons;
    int next_image = 0;
    for (const UINT command : toolbar->commands) {
        plat::commandbar::ToolButton button;
        button.command = command;
        if (command != 0) {
            if (next_image >= image_count) {
                return FALSE;  // more buttons than pictures: a damaged toolbar
            }
            button.image = next_image++;
        }
        buttons.push_back(button);
    }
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
    ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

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
    bar->bar_style = style;
    return TRUE;
}

BOOL CommandBar_EnableButton(HWND hwnd, UINT command, BOOL enable) {
    return static_cast<BOOL>(
        SendMessage(hwnd, TB_ENABLEBUTTON, command, MAKELPARAM(enable ? 1 : 0, 0)));
}

BOOL CommandBar_CheckButton(HWND hwnd, UINT command, BOOL check) {
    return static_cast<BOOL>(
        SendMessage(hwnd, TB_CHECKBUTTON, command, MAKELPARAM(check ? 1 : 0, 0)));
}
