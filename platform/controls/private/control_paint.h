// Drawing shared by the controls: text without the traced DrawText, frames and the focus
// rectangle. Their colours come from the system colour table. Everything here draws with the
// context's current font.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace plat::controls {

std::u16string window_text(HWND hwnd);

// The text as shown: "&x" shows x, "&&" shows one '&'.
std::u16string without_prefix(std::u16string_view text);
// The letter that "&" marks in `text`, upper-cased (so it compares with a virtual key); 0 when
// none is marked.
char16_t mnemonic_of(std::u16string_view text);

// What the parent asks a control to draw with (WM_CTLCOLOR* answered by the parent, by default
// the window system's colours): the background brush and the text colour.
struct ControlColours {
    HBRUSH background = nullptr;
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
};
ControlColours parent_colours(HWND control, HDC dc, UINT ctlcolor_message);

enum class HAlign { left, centre, right };

struct TextLayout {
    HAlign align = HAlign::left;
    bool centre_vertically = false;
    bool wrap = false;    // break between words that would pass the right edge
    bool prefix = false;  // "&x" shows x underlined, "&&" one '&'
};

// Draws `text` inside `rect` (clipped to it) in `colour`, transparently; returns the height the
// lines took. Wrapping breaks between words, and inside a word too wide for a line of its own.
int draw_text(HDC dc, const RECT& rect, std::u16string_view text, const TextLayout& layout,
              COLORREF colour);
SIZE text_extent(HDC dc, std::u16string_view text);
int line_height_px(HDC dc);

void fill_rect(HDC dc, const RECT& rect, COLORREF colour);
void fill_rect(HDC dc, const RECT& rect, HBRUSH brush);
// A frame `thickness_px` wide inside `rect`.
void frame_rect(HDC dc, const RECT& rect, COLORREF colour, int thickness_px = 1);
void draw_line(HDC dc, POINT from, POINT to, COLORREF colour);
// A dotted frame inside `rect`: the focus mark.
void draw_focus_rect(HDC dc, const RECT& rect, COLORREF colour);

RECT inflated(RECT rect, int dx, int dy);
bool rect_contains(const RECT& rect, POINT point);

}  // namespace plat::controls
