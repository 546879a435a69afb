// Drawing the command bar: its face, the menu buttons' captions, the toolbar's images and the
// input-panel button.
#include "platform/controls/commandbar.h"
#include "platform/controls/menu.h"
#include "platform/controls/private/commandbar_bar.h"
#include "platform/controls/private/menu_layout.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/gdi/solid_fill.h"
#include "platform/gdi/surface.h"

namespace plat::commandbar {

// Uses the menu code's measure, which both layout_of (menu button widths) and show_tip (tip width)
// rely on.
int text_width(const std::u16string& text) {
    return menu::menu_text_width_px(text);
}

// Measures and draws the text as menu::display_text turns it, so the centring matches what is
// drawn: a 60-pixel rectangle and 40-pixel text give x = left + 10.
void draw_text_centred(HDC dc, const RECT& rect, const std::u16string& text, COLORREF colour) {
    const std::u16string shown = menu::display_text(text);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    const int x = rect.left + (rect.right - rect.left - text_width(shown)) / 2;
    const int y = rect.top + (rect.bottom - rect.top - menu::menu_text_height_px()) / 2;
    ExtTextOut(dc, x, y, 0, nullptr, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
}

namespace {

// The images' own background, replaced by the bar's face when drawn.
constexpr std::uint32_t kImageBackground = 0xC0C0C0;

// Image n of the strip starts n image-widths in. Nothing is drawn when the bar has no strip or the
// button's image index is negative. An offset of 1 shifts the image down and right by a pixel for
// a pressed or checked look.
void draw_image(HDC dc, const Bar& bar, const ToolButton& button, const RECT& rect, int offset) {
    if (!bar.images || button.image < 0) {
        return;
    }
    const resources::Image& strip = *bar.images;
    const int x0 = rect.left + (rect.right - rect.left - bar.image_width_px) / 2 + offset;
    const int y0 = rect.top + (rect.bottom - rect.top - bar.image_height_px) / 2 + offset;
    // Pixels of the strip's background colour are left undrawn, so the bar's face shows through.
    resources::ImageInk ink{kImageBackground, std::nullopt};
    // A disabled button's image is drawn in one flat greyed colour instead of its own colours.
    if (!button.enabled) {
        ink.flat_colour = GetSysColor(plat::gdi::kColourGreyedGlyph);
    }
    resources::draw_image(dc, x0, y0, strip, button.image * bar.image_width_px, 0,
                          bar.image_width_px, bar.image_height_px, ink);
}

// A small keyboard: the input-panel button.
void draw_input_panel_button(HDC dc, const RECT& rect, bool pressed) {
    if (pressed) {
        gdi::fill_solid_rect(dc, rect, GetSysColor(COLOR_MENUHILIGHT));
    }
    const COLORREF ink = pressed ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
    // The keyboard is a 16 by 10 frame inset 5 pixels from the left and 8 from the top. Inside it
    // are two rows of five 2-pixel keys on a 3-pixel pitch, with a space bar below them.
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

}  // namespace

// Recomputes the layout on each call from the bar's current captions and commands, across the
// whole screen width, so painting and tip placement work from the same positions.
BarLayout layout_of(const Bar& bar) {
    std::vector<int> caption_widths_px;
    for (const MenuButton& button : bar.menu_buttons) {
        caption_widths_px.push_back(text_width(button.caption));
    }
    std::vector<UINT> commands;
    for (const ToolButton& button : bar.buttons) {
        commands.push_back(button.command);
    }
    return layout_bar(caption_widths_px, commands, plat::gdi::kScreenWidthPx);
}

// Paints, in order: the face, a one-pixel shadow line along the top edge, the menu captions, the
// toolbar items, and the input-panel button while it is shown on every bar. The system font is
// selected for the captions and the previous font is restored at the end.
void paint(const Bar& bar, HDC dc) {
    const BarLayout layout = layout_of(bar);
    gdi::fill_solid_rect(dc, RECT{0, 0, plat::gdi::kScreenWidthPx, kHeightPx},
                         GetSysColor(COLOR_MENUBAR));
    gdi::fill_solid_rect(dc, RECT{0, 0, plat::gdi::kScreenWidthPx, 1},
                         GetSysColor(COLOR_BTNSHADOW));
    const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (std::size_t i = 0; i < bar.menu_buttons.size(); ++i) {
        // open_menu is the index of the menu button whose pop-up is open; that button is
        // highlighted with inverted text.
        const bool open = bar.open_menu == static_cast<int>(i);
        if (open) {
            gdi::fill_solid_rect(dc, layout.menu_buttons[i], GetSysColor(COLOR_MENUHILIGHT));
        }
        draw_text_centred(dc, layout.menu_buttons[i], bar.menu_buttons[i].caption,
                          open ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
    }
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        const ToolButton& button = bar.buttons[i];
        const RECT& rect = layout.tool_items[i];
        // A gap is drawn as a one-pixel vertical line at its middle, inset 3 pixels at top and
        // bottom.
        if (button.command == 0) {
            const int mid = (rect.left + rect.right) / 2;
            gdi::fill_solid_rect(dc, RECT{mid, rect.top + 3, mid + 1, rect.bottom - 3},
                                 GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        // A button looks pressed only while it is the pressed one and the stylus is still inside
        // it, so sliding off shows it released.
        const bool down = bar.pressed == static_cast<int>(i) && bar.pressed_inside;
        if (down || button.checked) {
            gdi::fill_solid_rect(dc, rect,
                                 down ? GetSysColor(plat::gdi::kColourBarButtonPressed)
                                      : GetSysColor(plat::gdi::kColourBarButtonChecked));
            gdi::frame_solid_rect(dc, rect, GetSysColor(plat::gdi::kColourBarButtonEdge));
        }
        draw_image(dc, bar, button, rect, down || button.checked ? 1 : 0);
    }
    if (input_panel_button_visible()) {
        draw_input_panel_button(dc, layout.input_panel, bar.input_panel_pressed);
    }
    SelectObject(dc, previous_font);
}

}  // namespace plat::commandbar
