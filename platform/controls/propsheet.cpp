/*
 * Runs a property sheet: a modal popup over the work area whose pages are child dialogs, with a
 * strip of tabs along its bottom edge. PropertySheet creates the sheet window, whose state is
 * built at WM_NCCREATE from the header passed as creation parameters. It selects the start page,
 * disables the owner and runs the modal loop until PSM_ENDSHEET, IDOK, IDCANCEL or WM_CLOSE marks
 * the sheet ended. Pages are created the first time their tab is chosen and are hidden, not
 * destroyed, when another is chosen. Enter and Escape go to the sheet first; other keys go through
 * the current page's dialog navigation.
 */
#include "platform/controls/propsheet.h"
#include "platform/controls/private/control_state.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/controls/private/control_classes.h"
#include "platform/controls/private/control_paint.h"
#include "platform/controls/private/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/window/system.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {
namespace {

// Each tab is its title's width plus this much on each side.
constexpr int kTabPaddingPx = 8;
constexpr int kTabLeftPx = 2;

// Keeps a pointer to the caller's header, so the header must outlive the sheet window.
struct Sheet : plat::window::WindowState {
    const PropertySheetHeader* header = nullptr;
    // One slot per header page, in header order, so tab index, page index and slot index agree.
    std::vector<HWND> pages;  // null until first shown
    int current = -1;
    bool ended = false;
    INT_PTR result = 0;
};

// A page without its own title is labelled with its template's caption; a page with neither gets
// an empty label.
std::u16string tab_title(const PropertySheetPage& page) {
    if (!page.title.empty() || page.dialog == nullptr) {
        return page.title;
    }
    return page.dialog->caption;
}

// The client area above the tab strip. The max keeps the rectangle from turning upside down when
// the sheet is shorter than the strip.
RECT page_area(HWND sheet) {
    RECT client{};
    GetClientRect(sheet, &client);
    client.bottom = std::max(client.top, client.bottom - kPropertySheetTabHeightPx);
    return client;
}

// The tabs' rectangles, left to right along the strip.
std::vector<RECT> tab_rects(HWND sheet, const Sheet& state) {
    // The widths are measured with the sheet's own DC, so they match what paint draws. For
    // example, titles 40 and 30 pixels wide give tabs spanning x 2 to 58 and 58 to 104, each
    // ending 2 pixels above the client bottom.
    RECT client{};
    GetClientRect(sheet, &client);
    const int top = client.bottom - kPropertySheetTabHeightPx;
    std::vector<RECT> rects;
    HDC dc = GetDC(sheet);
    int x = kTabLeftPx;
    for (const PropertySheetPage& page : state.header->pages) {
        const int width = text_extent(dc, tab_title(page)).cx + 2 * kTabPaddingPx;
        rects.push_back(RECT{x, top, x + width, client.bottom - 2});
        x += width;
    }
    ReleaseDC(sheet, dc);
    return rects;
}

void paint(HWND sheet, const Sheet& state) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(sheet, &ps);
    RECT client{};
    GetClientRect(sheet, &client);
    // The strip spans the whole width along the bottom, and the pages lie above it.
    const RECT strip{0, client.bottom - kPropertySheetTabHeightPx, client.right, client.bottom};
    fill_rect(dc, strip, GetSysColor(COLOR_3DLIGHT));
    draw_line(dc, POINT{0, strip.top}, POINT{client.right - 1, strip.top},
              GetSysColor(COLOR_WINDOWTEXT));
    const std::vector<RECT> tabs = tab_rects(sheet, state);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const RECT& tab = tabs[i];
        const bool shown = static_cast<int>(i) == state.current;
        if (shown) {
            // The page's own tab is joined to it: white, open at the top.
            fill_rect(dc, RECT{tab.left, tab.top, tab.right, tab.bottom},
                      GetSysColor(COLOR_WINDOW));
            draw_line(dc, POINT{tab.left, tab.top}, POINT{tab.left, tab.bottom - 1},
                      GetSysColor(COLOR_WINDOWTEXT));
            draw_line(dc, POINT{tab.right - 1, tab.top}, POINT{tab.right - 1, tab.bottom - 1},
                      GetSysColor(COLOR_WINDOWTEXT));
            draw_line(dc, POINT{tab.left, tab.bottom - 1}, POINT{tab.right - 1, tab.bottom - 1},
                      GetSysColor(COLOR_WINDOWTEXT));
        }
        // The text is centred both ways without wrapping. Tabs other than the current one are
        // greyed.
        draw_text(dc, tab, tab_title(state.header->pages[i]),
                  TextLayout{HAlign::centre, true, false},
                  shown ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    }
    EndPaint(sheet, &ps);
}

// Returns null for a page without a template; select_page then refuses that page.
HWND make_page(HWND sheet, const PropertySheetPage& page) {
    if (page.dialog == nullptr) {
        return nullptr;
    }
    DialogOptions options;
    // Every page gets the same rectangle, so switching pages only hides one page and shows
    // another.
    options.rect_px = page_area(sheet);
    // A page is a child of the sheet, whatever frame its template asks for.
    options.style =
        (page.dialog->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE)) |
        WS_CHILD | DS_CONTROL;
    return create_dialog(*page.dialog, sheet, page.proc, page.param, options);
}

// Returns false for an index out of range, or when the page cannot be made or the sheet goes away
// while making it.
bool select_page(HWND sheet, int index) {
    Sheet* state = plat::window::window_state<Sheet>(sheet);
    if (state == nullptr || index < 0 || index >= static_cast<int>(state->pages.size())) {
        return false;
    }
    if (index == state->current) {
        return true;
    }
    if (state->pages[static_cast<std::size_t>(index)] == nullptr) {
        HWND page = make_page(sheet, state->header->pages[static_cast<std::size_t>(index)]);
        // The state is looked up again because making the page runs its dialog procedure
        // (WM_INITDIALOG), which could destroy the sheet and its state.
        state = plat::window::window_state<Sheet>(sheet);
        if (state == nullptr || page == nullptr) {
            return false;
        }
        state->pages[static_cast<std::size_t>(index)] = page;
    }
    const int previous = state->current;
    // The page being left keeps its focused control, so that control gets the focus back when the
    // page is chosen again.
    if (previous >= 0) {
        HWND old_page = state->pages[static_cast<std::size_t>(previous)];
        remember_dialog_focus(old_page);
        SetWindowPos(old_page, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    state->current = index;
    HWND page = state->pages[static_cast<std::size_t>(index)];
    SetWindowPos(page, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Repaints the tabs, since the highlighted one has changed.
    InvalidateRect(sheet, nullptr, FALSE);
    // On the first selection there is no previous page, and PropertySheet gives the activation
    // itself after showing the sheet.
    if (previous >= 0 && GetActiveWindow() == sheet) {
        activate_dialog(page);
    }
    return true;
}

HWND current_page(const Sheet& state) {
    return state.current >= 0 ? state.pages[static_cast<std::size_t>(state.current)] : nullptr;
}

void end_sheet(Sheet& state, INT_PTR result) {
    state.ended = true;
    state.result = result;
}

// Coordinates are read as signed 16-bit values. A tap that misses every tab does nothing.
void tap(HWND sheet, const Sheet& state, LPARAM lparam) {
    const auto bits = static_cast<DWORD>(lparam);
    const POINT p{static_cast<short>(LOWORD(bits)), static_cast<short>(HIWORD(bits))};
    const std::vector<RECT> tabs = tab_rects(sheet, state);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (rect_contains(tabs[i], p)) {
            select_page(sheet, static_cast<int>(i));
            return;
        }
    }
}

// Enter and Escape anywhere in the sheet answer for the sheet, unless the control with the
// focus takes every key, or it is a push button, which Enter presses (the page does that).
bool sheet_key(HWND sheet, const MSG& msg) {
    // Only a key press of Enter or Escape is considered, and only in the sheet or a window inside
    // it.
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE)) {
        return false;
    }
    if (msg.hwnd != sheet && IsChild(sheet, msg.hwnd) == FALSE) {
        return false;
    }
    if (msg.hwnd != sheet) {
        // The focused control is asked what it handles, with the message itself passed along as a
        // dialog would pass it.
        const LRESULT code =
            SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        if ((code & DLGC_WANTALLKEYS) != 0) {
            return false;
        }
        if (msg.wParam == VK_RETURN && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            return false;
        }
    }
    const int id = msg.wParam == VK_RETURN ? IDOK : IDCANCEL;
    // The command ends the sheet through the WM_COMMAND case of sheet_proc, with IDOK or IDCANCEL
    // as the result.
    SendMessage(sheet, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    return true;
}

}  // namespace

LRESULT sheet_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // At WM_NCCREATE the state is made here and the default procedure answers.
    Sheet* state =
        control_state<Sheet>(hwnd, message, lparam, [](Sheet& made, const CREATESTRUCT* cs) {
            made.header = cs != nullptr
                              ? static_cast<const PropertySheetHeader*>(cs->lpCreateParams)
                              : nullptr;
            if (made.header != nullptr) {
                made.pages.assign(made.header->pages.size(), nullptr);
            }
        });
    // A sheet created without a header is left to the default procedure for every message.
    if (state == nullptr || state->header == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    switch (message) {
        case PSM_ENDSHEET:
            end_sheet(*state, static_cast<INT_PTR>(wparam));
            return TRUE;
        case PSM_SETCURSEL:
            // A refused page leaves the current selection as it was.
            return select_page(hwnd, static_cast<int>(wparam)) ? TRUE : FALSE;
        case PSM_GETCURRENTPAGEHWND:
            return reinterpret_cast<LRESULT>(current_page(*state));
        case PSM_GETCURSEL:
            return state->current;
        case WM_COMMAND: {
            const int id = LOWORD(static_cast<DWORD>(wparam));
            // Other commands, such as those from the pages' controls, are ignored.
            if (id == IDOK || id == IDCANCEL) {
                end_sheet(*state, id);
            }
            return 0;
        }
        case WM_CLOSE:
            end_sheet(*state, IDCANCEL);
            return 0;
        case WM_SETFOCUS:
            // The sheet itself holds nothing focusable, so the focus goes on to the current page.
            if (HWND page = current_page(*state)) {
                SetFocus(page);
            }
            return 0;
        case WM_ACTIVATE:
            // Deactivation remembers the page's focused control, and activation hands the focus
            // back to it.
            if (LOWORD(static_cast<DWORD>(wparam)) == WA_INACTIVE) {
                if (HWND page = current_page(*state)) {
                    remember_dialog_focus(page);
                }
            } else if (HWND page = current_page(*state)) {
                activate_dialog(page);
            }
            return 0;
        case WM_LBUTTONDOWN:
            tap(hwnd, *state, lparam);
            return 0;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Pages and their controls are drawn in the window colours, matching the white current
            // tab.
            SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        case WM_PAINT:
            paint(hwnd, *state);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace plat::controls

INT_PTR PropertySheet(const PropertySheetHeader& header) {
    using namespace plat::controls;
    // A sheet without pages is refused before any window is made.
    if (header.pages.empty()) {
        return -1;
    }
    register_control_classes();
    HWND owner_top = top_level_of(header.owner);
    const RECT area = plat::window::work_area();
    // The header is passed as creation parameters for sheet_proc's WM_NCCREATE and is never
    // changed through this cast. The sheet is owned by the owner's top-level window.
    HWND sheet = CreateWindowEx(0, kSheetClass, header.caption.c_str(), WS_POPUP, area.left,
                                area.top, area.right - area.left, area.bottom - area.top, owner_top,
                                nullptr, nullptr, const_cast<PropertySheetHeader*>(&header));
    if (sheet == nullptr) {
        return -1;
    }
    // The callback sees the sheet before any page exists.
    if (header.created) {
        header.created(sheet);
    }
    // A start page past the end selects the last page: a start page of 5 with 3 pages selects page
    // 2.
    const auto start =
        static_cast<int>(std::min<std::size_t>(header.start_page, header.pages.size() - 1));
    if (SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(start), 0) == FALSE) {
        DestroyWindow(sheet);
        return -1;
    }
    // The owner is disabled only once the sheet has a page to show.
    DisabledOwner disabled(owner_top, sheet);
    // The sheet counts as ended when its state is gone too, so the loop stops if the sheet is
    // destroyed.
    const auto ended = [sheet] {
        const Sheet* state = plat::window::window_state<Sheet>(sheet);
        return state == nullptr || state->ended;
    };
    // The created callback or the first page's WM_INITDIALOG may already have ended the sheet;
    // then it is never shown.
    if (!ended()) {
        SetWindowPos(sheet, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        // SetActiveWindow leads to WM_ACTIVATE, which focuses the page. A sheet that is already
        // active gets no WM_ACTIVATE, so the page is activated directly.
        if (GetActiveWindow() != sheet) {
            SetActiveWindow(sheet);
        } else if (HWND page =
                       reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))) {
            activate_dialog(page);
        }
        run_modal_loop(ended, [sheet](MSG& msg) {
            if (sheet_key(sheet, msg)) {
                return true;
            }
            HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            // IsDialogMessage handles tab-stop navigation inside the current page.
            return page != nullptr && IsDialogMessage(page, &msg) != FALSE;
        });
    }
    const Sheet* state = plat::window::window_state<Sheet>(sheet);
    // The result is read before the window goes; -1 when the loop left without an end, as after
    // WM_QUIT or when the sheet was destroyed.
    const INT_PTR result = state != nullptr && state->ended ? state->result : -1;
    // The owner is enabled again before the sheet is destroyed, so the activation can return to
    // it.
    disabled.release();
    if (IsWindow(sheet) != FALSE) {
        DestroyWindow(sheet);
    }
    return result;
}
