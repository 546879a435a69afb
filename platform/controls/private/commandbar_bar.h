// The state of one command bar, carried by its window, and what the bar's parts (painting,
// tips, the window procedure) share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/controls/private/commandbar_layout.h"
#include "platform/controls/resource_loaders.h"
#include "platform/window/window_state.h"

namespace plat::commandbar {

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
    int pressed = -1;  // the toolbar item under a stylus that went down on it
    bool pressed_inside = false;
    int open_menu = -1;
    bool input_panel_pressed = false;
    HWND tip = nullptr;  // forgets itself here when it goes
    std::u16string tip_text;
};

// The bar behind a command bar's window; null for any other window.
Bar* find_bar(HWND hwnd);

// The bar's parts in its client coordinates.
BarLayout layout_of(const Bar& bar);
RECT to_screen(HWND hwnd, RECT client_rect);

// The width of a caption or a tip in the bar's font.
int text_width(const std::u16string& text);
void draw_text_centred(HDC dc, const RECT& rect, const std::u16string& text, COLORREF colour);

void paint(const Bar& bar, HDC dc);

// Tips: a small window above a held toolbar button, owned by the bar.
void register_tip_class();
void show_tip(HWND hwnd, Bar& bar, int index);
void hide_tip(Bar& bar);

}  // namespace plat::commandbar
