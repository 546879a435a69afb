// Where a pop-up menu's items lie and how they are drawn, in the menu window's client
// coordinates. Kept apart from the tracking so that tests can find an item's rectangle.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/controls/private/menu_model.h"

namespace plat::menu {

inline constexpr int kBorderPx = 1;
inline constexpr int kItemPaddingYPx = 4;
inline constexpr int kCheckColumnPx = 18;  // left of the text, where the check mark goes
inline constexpr int kTextRightPaddingPx = 14;
inline constexpr int kSeparatorHeightPx = 7;
inline constexpr int kMinWidthPx = 80;

struct PopupLayout {
    SIZE size_px{};
    std::vector<RECT> items_px;  // one per item, in item order
};

PopupLayout layout_popup(const Menu& menu);

// The index of the item that can be chosen at `point` (client coordinates): not a separator,
// not greyed or disabled. -1 otherwise.
int choosable_item_at(const Menu& menu, const PopupLayout& layout, POINT point);

// Where the menu's top-left corner goes for a request at (x, y) with the TPM_ alignment flags,
// moved onto the screen.
POINT place_popup(SIZE size_px, int x, int y, UINT flags);

// `highlighted`: the index of the item under the stylus or the keys, -1 for none.
void draw_popup(HDC dc, const Menu& menu, const PopupLayout& layout, int highlighted);

// The item's text as shown: a single '&' (a keyboard mnemonic elsewhere) is dropped, "&&" shows
// one '&'.
std::u16string display_text(const std::u16string& text);

// Text metrics of the menu font, measured once.
int menu_text_height_px();
int menu_text_width_px(const std::u16string& text);

}  // namespace plat::menu
