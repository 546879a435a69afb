// A clean handheld palette: white windows, light grey faces, a dark blue selection.
#include <array>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/gdi/private/objects.h"
#include "platform/gdi/private/system_colours.h"

namespace plat::gdi {
namespace {

// This is the table size: indexes 0 to 46 are looked up, covering both the standard COLOR_
// constants and this platform's own entries.
constexpr int kColourCount = 47;
constexpr COLORREF kUnknown = CLR_INVALID;

// The table is built at compile time. Every slot starts as CLR_INVALID, and only the slots
// assigned below hold a colour, so gaps in the index range report no colour.
constexpr std::array<COLORREF, kColourCount> kPalette = [] {
    std::array<COLORREF, kColourCount> p{};
    p.fill(kUnknown);
    p[COLOR_SCROLLBAR] = RGB(236, 236, 236);
    p[COLOR_BACKGROUND] = RGB(255, 255, 255);
    p[COLOR_ACTIVECAPTION] = RGB(0, 51, 153);
    p[COLOR_INACTIVECAPTION] = RGB(128, 128, 128);
    p[COLOR_MENU] = RGB(255, 255, 255);
    p[COLOR_WINDOW] = RGB(255, 255, 255);
    p[COLOR_WINDOWFRAME] = RGB(0, 0, 0);
    p[COLOR_MENUTEXT] = RGB(0, 0, 0);
    p[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
    p[COLOR_CAPTIONTEXT] = RGB(255, 255, 255);
    p[COLOR_HIGHLIGHT] = RGB(0, 51, 153);
    p[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
    p[COLOR_BTNFACE] = RGB(214, 211, 206);
    p[COLOR_BTNSHADOW] = RGB(128, 128, 128);
    p[COLOR_GRAYTEXT] = RGB(128, 128, 128);
    p[COLOR_BTNTEXT] = RGB(0, 0, 0);
    p[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
    p[COLOR_3DDKSHADOW] = RGB(0, 0, 0);
    p[COLOR_3DLIGHT] = RGB(236, 234, 230);
    p[COLOR_INFOTEXT] = RGB(0, 0, 0);
    p[COLOR_INFOBK] = RGB(255, 255, 225);
    p[COLOR_MENUHILIGHT] = RGB(0, 0, 128);
    p[COLOR_MENUBAR] = RGB(236, 236, 236);
    // This platform's own parts.
    p[kColourScrollArrowFace] = RGB(214, 214, 214);
    p[kColourScrollArrow] = RGB(40, 40, 40);
    p[kColourScrollThumb] = RGB(140, 140, 140);
    p[kColourScrollEdge] = RGB(190, 190, 190);
    p[kColourGreyedGlyph] = RGB(160, 160, 160);
    p[kColourTrackbarChannel] = RGB(160, 160, 160);
    p[kColourMenuFrame] = RGB(64, 64, 64);
    p[kColourMenuGreyText] = RGB(150, 150, 150);
    p[kColourMenuSeparator] = RGB(170, 170, 170);
    p[kColourTaskBar] = RGB(16, 48, 112);
    p[kColourTaskBarMark] = RGB(120, 170, 240);
    p[kColourBarButtonChecked] = RGB(200, 208, 224);
    p[kColourBarButtonPressed] = RGB(200, 200, 200);
    p[kColourBarButtonEdge] = RGB(120, 120, 140);
    p[kColourHoldDots] = RGB(220, 0, 0);
    return p;
}();

}  // namespace

// Returns nothing for an index outside the table or for a slot left at CLR_INVALID.
std::optional<COLORREF> system_colour(int index) {
    if (index < 0 || index >= kColourCount ||
        kPalette[static_cast<std::size_t>(index)] == kUnknown) {
        return std::nullopt;
    }
    return kPalette[static_cast<std::size_t>(index)];
}

// Brush handle values 1 to 47 stand for system colours, offset by one: a handle value of 6 looks
// up index 5. Zero and any larger value return nothing.
std::optional<COLORREF> system_colour_of_brush_handle(const void* handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value > kColourCount) {
        return std::nullopt;
    }
    return system_colour(static_cast<int>(value) - 1);
}

LOGFONT system_logfont() {
    LOGFONT font{};
    font.lfHeight = 12;  // cell height: about 12 pixels from line to line
    font.lfWeight = FW_NORMAL;
    // sizeof counts the terminating zero, so the loop copies it too and the face name ends
    // properly.
    const char16_t face[] = u"DejaVu Sans";
    for (std::size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i) {
        font.lfFaceName[i] = face[i];
    }
    return font;
}

}  // namespace plat::gdi

COLORREF GetSysColor(int index) {
    // An index with no colour reads as 0, which is black.
    return plat::gdi::system_colour(index).value_or(0);
}

HBRUSH GetSysColorBrush(int index) {
    // One brush is kept per index. It is made on the first request and returned on every later
    // call, so callers get the same handle each time.
    static std::array<HBRUSH, plat::gdi::kColourCount> brushes{};
    const auto colour = plat::gdi::system_colour(index);
    // Indexes with no colour return null without touching the cache.
    if (!colour) {
        return nullptr;
    }
    HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
    if (brush == nullptr) {
        brush = static_cast<HBRUSH>(plat::gdi::add_object(plat::gdi::Brush{*colour, false}, true));
    }
    return brush;
}
