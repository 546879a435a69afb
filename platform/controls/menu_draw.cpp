// Layout and drawing of pop-up menus: a white card with a thin dark border, a check column on
// the left, dark blue highlight, grey text for items that cannot be chosen, and thin separator
// lines.
#include <algorithm>

#include "platform/controls/menu.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/menu_layout.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/gdi/solid_fill.h"
#include "platform/gdi/surface.h"
#include "platform/window/user.h"

namespace plat::menu {
namespace {

// A tick in the check column, two pixels thick.
void draw_check(HDC dc, const RECT& item, COLORREF colour) {
    // The tick is centred in the check column and on the item's vertical middle: from 4 px left of
    // centre it runs down 3 px to the bend, then up 6 px while moving 5 px right.
    const int cx = item.left + kCheckColumnPx / 2;
    const int cy = (item.top + item.bottom) / 2;
    const POINT stroke[] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 5, cy - 3}};
    // The pen is put back out of the context before it is deleted, so the context never holds a
    // deleted pen.
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    // A one-pixel pen drawn twice, one pixel lower the second time, gives the two-pixel stroke.
    for (int dy = 0; dy < 2; ++dy) {
        const POINT shifted[] = {{stroke[0].x, stroke[0].y + dy},
                                 {stroke[1].x, stroke[1].y + dy},
                                 {stroke[2].x, stroke[2].y + dy}};
        Polyline(dc, shifted, 3);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// The item's text, its mnemonic letter underlined.
void draw_text(HDC dc, const RECT& item, const std::u16string& text, COLORREF colour) {
    // This centres one line of text in the item; for example, an item 20 px high with 14 px text
    // puts the line at top + 3.
    const int y = item.top + (item.bottom - item.top - menu_text_height_px()) / 2;
    // The text starts past the check column, so checked and unchecked items line up.
    const RECT area{item.left + kCheckColumnPx, y, item.right, y + menu_text_height_px()};
    controls::draw_text(dc, area, text,
                        controls::TextLayout{controls::HAlign::left, false, false, true}, colour);
}

}  // namespace

// Strips each single "&" mnemonic marker and turns "&&" into one "&", so "&File && Save" becomes
// "File & Save"; a lone "&" at the end is dropped. Widths are measured on this form so the markers
// add no width.
std::u16string display_text(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.push_back(u'&');
                ++i;
            }
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

int menu_text_height_px() {
    // The height is measured once, on the first call, with the stock system font on a memory
    // context. The metrics start zeroed, so if they are not filled the height falls to the floor
    // of 1, and no item is laid out with zero height.
    static const int height = [] {
        const HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        DeleteDC(dc);
        return std::max<int>(metrics.tmHeight, 1);
    }();
    return height;
}

// Measures the text with the same font the drawing uses, creating and deleting a memory context on
// each call.
int menu_text_width_px(const std::u16string& text) {
    const std::u16string shown = display_text(text);
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    DeleteDC(dc);
    return size.cx;
}

// Items are stacked from just inside the top border. Each rectangle's right edge waits until the
// whole list has been measured, because the card is as wide as its widest item.
PopupLayout layout_popup(const Menu& menu) {
    PopupLayout layout;
    const int item_height = menu_text_height_px() + 2 * kItemPaddingYPx;
    int width = kMinWidthPx;
    int y = kBorderPx;
    for (const Item& item : menu.items) {
        // A separator takes its own fixed height whatever the text font is.
        const int height = item.is_separator() ? kSeparatorHeightPx : item_height;
        layout.items_px.push_back(RECT{kBorderPx, y, 0, y + height});
        y += height;
        if (!item.is_separator()) {
            // The width is the check column, the text, its right padding and both borders, and
            // never less than kMinWidthPx.
            width = std::max(width, kCheckColumnPx + menu_text_width_px(item.text) +
                                        kTextRightPaddingPx + 2 * kBorderPx);
        }
    }
    // Only the card is held to the screen. Items past the height limit keep their rectangles below
    // the visible card.
    width = std::min(width, plat::gdi::kScreenWidthPx);
    for (RECT& rect : layout.items_px) {
        rect.right = width - kBorderPx;
    }
    layout.size_px = SIZE{width, std::min(y + kBorderPx, plat::gdi::kScreenHeightPx)};
    return layout;
}

// Returns the index of the item under a point in pop-up coordinates. It returns -1 on a separator,
// on a greyed item, or off every item. The loop stops at the shorter of the layout and the item
// list.
int choosable_item_at(const Menu& menu, const PopupLayout& layout, POINT point) {
    for (std::size_t i = 0; i < layout.items_px.size() && i < menu.items.size(); ++i) {
        const RECT& r = layout.items_px[i];
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            const Item& item = menu.items[i];
            return !item.is_separator() && item.is_enabled() ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

// The flags say which edge or centre of the card lies at (x, y); for example, TPM_RIGHTALIGN with
// x = 100 and a card 80 px wide gives left = 20.
POINT place_popup(SIZE size_px, int x, int y, UINT flags) {
    int left = x;
    int top = y;
    if ((flags & TPM_RIGHTALIGN) != 0) {
        left = x - size_px.cx;
    } else if ((flags & TPM_CENTERALIGN) != 0) {
        left = x - size_px.cx / 2;
    }
    if ((flags & TPM_BOTTOMALIGN) != 0) {
        top = y - size_px.cy;
    } else if ((flags & TPM_VCENTERALIGN) != 0) {
        top = y - size_px.cy / 2;
    }
    // The card is then pushed fully onto the screen. When it is wider or taller than the screen,
    // the max(0, ...) pins it to 0.
    left = std::clamp(left, 0, std::max(0, plat::gdi::kScreenWidthPx - size_px.cx));
    top = std::clamp(top, 0, std::max(0, plat::gdi::kScreenHeightPx - size_px.cy));
    return POINT{left, top};
}

// `highlighted` is an item index, or -1 for none. The paint covers the whole card, background
// first and then the border.
void draw_popup(HDC dc, const Menu& menu, const PopupLayout& layout, int highlighted) {
    const RECT whole{0, 0, layout.size_px.cx, layout.size_px.cy};
    gdi::fill_solid_rect(dc, whole, GetSysColor(COLOR_MENU));
    const HBRUSH border = CreateSolidBrush(GetSysColor(plat::gdi::kColourMenuFrame));
    FrameRect(dc, &whole, border);
    DeleteObject(border);
    // The system font is selected so the drawn text matches what layout_popup measured; it is
    // restored at the end.
    const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (std::size_t i = 0; i < menu.items.size() && i < layout.items_px.size(); ++i) {
        const Item& item = menu.items[i];
        const RECT& rect = layout.items_px[i];
        if (item.is_separator()) {
            // A separator is a one-pixel line across its middle, inset 4 px from each side.
            const int mid = (rect.top + rect.bottom) / 2;
            gdi::fill_solid_rect(dc, RECT{rect.left + 4, mid, rect.right - 4, mid + 1},
                                 GetSysColor(plat::gdi::kColourMenuSeparator));
            continue;
        }
        COLORREF text = item.is_enabled() ? GetSysColor(COLOR_MENUTEXT)
                                          : GetSysColor(plat::gdi::kColourMenuGreyText);
        // The highlight swaps the colour used for the tick, the text and the arrow alike.
        if (static_cast<int>(i) == highlighted) {
            gdi::fill_solid_rect(dc, rect, GetSysColor(COLOR_MENUHILIGHT));
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        if (item.is_checked()) {
            draw_check(dc, rect, text);
        }
        draw_text(dc, rect, item.text, text);
        if (item.is_popup()) {
            // A small arrow at the right for an item that opens a further menu.
            const int cy = (rect.top + rect.bottom) / 2;
            const int ax = rect.right - 8;
            // There are four one-pixel columns, each shorter at both ends: d = 0 spans cy-3 to
            // cy+4 (7 px), and d = 3 spans cy to cy+1 (1 px). Together they form a triangle
            // pointing right.
            for (int d = 0; d < 4; ++d) {
                gdi::fill_solid_rect(dc, RECT{ax + d, cy - 3 + d, ax + d + 1, cy + 4 - d}, text);
            }
        }
    }
    // The font that was selected before the paint is restored.
    SelectObject(dc, previous_font);
}

}  // namespace plat::menu
