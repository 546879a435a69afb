// The command bar's layout and hit-testing.
#include "platform/controls/private/commandbar_layout.h"

#include "platform/controls/commandbar.h"
#include "platform/gdi/rect.h"

namespace plat::commandbar {

using gdi::contains;

// Builds the bar left to right. Each menu button is its caption width plus padding on both sides.
// A fixed gap follows, then the toolbar items (gap width for command 0, button width otherwise).
// The input-panel button is pinned to the right end, however far the others reach.
BarLayout layout_bar(std::span<const int> caption_widths_px, std::span<const UINT> tool_commands,
                     int bar_width_px) {
    BarLayout out;
    int x = 0;
    for (const int caption_px : caption_widths_px) {
        const int width = caption_px + 2 * kMenuButtonPaddingPx;
        out.menu_buttons.push_back(RECT{x, 1, x + width, kHeightPx});
        x += width;
    }
    x += kMenuToToolbarGapPx;
    // Centres buttons vertically: (26 - 22 + 1) / 2 = 2, so buttons span rows 2 to 24.
    const int top = (kHeightPx - kButtonHeightPx + 1) / 2;
    for (const UINT command : tool_commands) {
        const int width = command == 0 ? kGapWidthPx : kButtonWidthPx;
        out.tool_items.push_back(RECT{x, top, x + width, top + kButtonHeightPx});
        x += width;
    }
    out.input_panel = RECT{bar_width_px - kInputPanelButtonWidthPx, 1, bar_width_px, kHeightPx};
    return out;
}

// Menu buttons are tested first, then the visible input-panel button, then toolbar items, so the
// input-panel button wins where they overlap; a miss returns a default BarHit.
BarHit hit_test(const BarLayout& layout, POINT point, bool input_panel_visible) {
    for (std::size_t i = 0; i < layout.menu_buttons.size(); ++i) {
        if (contains(layout.menu_buttons[i], point)) {
            return {BarPart::menu_button, static_cast<int>(i)};
        }
    }
    if (input_panel_visible && contains(layout.input_panel, point)) {
        return {BarPart::input_panel, -1};
    }
    for (std::size_t i = 0; i < layout.tool_items.size(); ++i) {
        if (contains(layout.tool_items[i], point)) {
            return {BarPart::tool_item, static_cast<int>(i)};
        }
    }
    return {};
}

}  // namespace plat::commandbar
