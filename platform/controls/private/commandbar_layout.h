// Where the command bar's parts lie and which one a point falls on, in the bar's client
// coordinates: pure functions of the captions' widths and the toolbar's items, so that a table of
// cases can test them.
#pragma once

#include <span>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::commandbar {

inline constexpr int kMenuButtonPaddingPx = 8;
inline constexpr int kMenuToToolbarGapPx = 4;

struct BarLayout {
    std::vector<RECT> menu_buttons;
    std::vector<RECT> tool_items;
    RECT input_panel{};
};

// The menu buttons from the left, each as wide as its caption with padding; after a gap the
// toolbar's items (a button for each command, a narrower gap for each 0); the input-panel
// button at the right end of a bar `bar_width_px` wide.
BarLayout layout_bar(std::span<const int> caption_widths_px, std::span<const UINT> tool_commands,
                     int bar_width_px);

enum class BarPart { none, menu_button, input_panel, tool_item };

struct BarHit {
    BarPart part = BarPart::none;
    int index = -1;  // of the menu button or the toolbar item

    friend bool operator==(const BarHit&, const BarHit&) = default;
};

// What a stylus at `point` falls on. The menu buttons come first, then the input-panel button
// (only while it shows), then the toolbar's items (gaps included: the caller decides what a
// gap or a disabled button does).
BarHit hit_test(const BarLayout& layout, POINT point, bool input_panel_visible);

}  // namespace plat::commandbar
