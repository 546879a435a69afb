// The host port, the hooks and the system's constant measures.
#include "platform/window/system.h"
#include "platform/gdi/surface.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/user.h"

namespace plat::window {

void install_host(Host* host) {
    state().host = host;
}

Host* installed_host() {
    return state().host;
}

void set_idle_hook(std::function<void()> hook) {
    state().idle_hook = std::move(hook);
}

// The hook is copied before the call, so it survives if the hook replaces itself.
void run_idle_hook() {
    if (state().idle_hook) {
        const auto hook = state().idle_hook;
        hook();
    }
}

void set_foreground_listener(std::function<void(HWND)> listener) {
    state().foreground_listener = std::move(listener);
}

void set_main_window(HWND hwnd) {
    state().main = hwnd;
}

// Returns null once the recorded main window no longer exists.
HWND main_window() {
    const HWND main = state().main;
    return find(main) != nullptr ? main : nullptr;
}

void set_work_area(const RECT& rect_px) {
    state().work_area = rect_px;
}

RECT work_area() {
    return state().work_area;
}

// Screen device contexts are destroyed before the state is rebuilt. reset_state carries the
// installed host over.
void reset() {
    for (const HDC dc : state().screen_dcs) {
        plat::gdi::destroy_screen_dc(dc);
    }
    reset_state();
}

}  // namespace plat::window

using namespace plat::window;

// Screen sizes come from the drawing layer's constants, and full-screen height is the work area's
// height. Every scroll bar and thumb measure equals the bar thickness. Unknown indexes give 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return plat::gdi::kScreenWidthPx;
        case SM_CYSCREEN:
            return plat::gdi::kScreenHeightPx;
        case SM_CYFULLSCREEN:
            return state().work_area.bottom - state().work_area.top;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return kScrollBarThicknessPx;
        case SM_CYCAPTION:
            return 0;  // top-level windows have no caption bar
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 1;
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 26;
        default:
            return 0;
    }
}

// Only the work-area query is answered. Every other action, or a null output pointer, returns
// FALSE and writes nothing.
BOOL SystemParametersInfo(UINT action, UINT /*uparam*/, void* pvparam, UINT /*winini*/) {
    if (action == SPI_GETWORKAREA && pvparam != nullptr) {
        *static_cast<RECT*>(pvparam) = state().work_area;
        return TRUE;
    }
    return FALSE;
}
