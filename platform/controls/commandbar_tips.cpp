// The command bar's tips: a held toolbar button shows the tip of its command above it.
#include <algorithm>

#include "platform/base/resources.h"
#include "platform/controls/commandbar.h"
#include "platform/controls/private/commandbar_bar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/solid_fill.h"
#include "platform/gdi/surface.h"
#include "platform/window/user.h"

namespace plat::commandbar {
namespace {

// Registered by register_tip_class before show_tip creates a tip window.
constexpr LPCTSTR kTipClass = u"CommandBarTip";
constexpr int kTipHeightPx = 18;

// The bar that shows a tip: the tip's owner.
Bar* bar_of_tip(HWND tip) {
    // show_tip creates the tip with the bar window as its owner, which leads back to the bar's
    // state.
    return find_bar(GetWindow(tip, GW_OWNER));
}

LRESULT tip_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        gdi::fill_solid_rect(dc, client, GetSysColor(COLOR_INFOBK));
        gdi::frame_solid_rect(dc, client, GetSysColor(COLOR_INFOTEXT));
        const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        // The text is drawn only while the bar still names this window as its tip.
        if (const Bar* bar = bar_of_tip(hwnd); bar != nullptr && bar->tip == hwnd) {
            draw_text_centred(dc, client, bar->tip_text, GetSysColor(COLOR_INFOTEXT));
        }
        SelectObject(dc, previous_font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Skips erasing, since WM_PAINT fills the whole client area itself.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    // When a tip is destroyed by other means, the bar's handle is cleared so it never keeps a
    // destroyed window.
    if (message == WM_NCDESTROY) {
        if (Bar* bar = bar_of_tip(hwnd); bar != nullptr && bar->tip == hwnd) {
            bar->tip = nullptr;
        }
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// The tip of a command: the part after the line feed of its string resource.
std::u16string tip_of(UINT command) {
    // The command's string resource holds the tip after its first line feed: "Open\nOpen a file"
    // gives "Open a file". No string or no line feed gives no tip.
    const auto text = resources::find_string(command);
    if (!text) {
        return {};
    }
    const auto newline = text->find(u'\n');
    return newline == std::u16string_view::npos ? std::u16string{}
                                                : std::u16string(text->substr(newline + 1));
}

}  // namespace

// Registers only when no class of that name exists, so repeated calls do nothing.
void register_tip_class() {
    // Registered again whenever the window system has been reset (tests do that).
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, kTipClass, &existing) == FALSE) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &tip_proc;
        wc.lpszClassName = kTipClass;
        RegisterClass(&wc);
    }
}

// Destroying the window runs WM_NCDESTROY, which also clears bar.tip. The handle and text are
// cleared here as well, for the case of no tip.
void hide_tip(Bar& bar) {
    if (bar.tip != nullptr) {
        DestroyWindow(bar.tip);
    }
    bar.tip = nullptr;
    bar.tip_text.clear();
}

// Replaces any current tip. Nothing shows when CBRS_TOOLTIPS is off or the command has no tip
// text.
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
    // Clamps the tip's left edge so it stays on screen; a tip wider than the screen starts at 0.
    const int left = std::clamp(static_cast<int>(button.left), 0,
                                std::max(0, plat::gdi::kScreenWidthPx - width));
    // Sits 2 pixels above the button with a 2-pixel margin, so its top is button.top - 22.
    bar.tip_text = text;
    bar.tip =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTipClass, nullptr,
                       WS_POPUP | WS_VISIBLE, left, button.top - 2 - kTipHeightPx - 2, width,
                       kTipHeightPx, hwnd, nullptr, nullptr, nullptr);
}

}  // namespace plat::commandbar
