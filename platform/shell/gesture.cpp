// The tap-and-hold recogniser. It runs its own wait inside the call: it looks at the queue
// without taking the stylus messages, so that a message that ends the hold stays there for the
// window it belongs to.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_system.h"
#include "platform/window/message_params.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::shell {
namespace {

std::optional<DWORD> g_override;

constexpr int kDotRadiusPx = 2;

POINT dot_centre(POINT centre, int index) {
    // Clockwise from twelve o'clock.
    const double angle = 2.0 * std::numbers::pi * index / kHoldDotCount;
    return POINT{centre.x + static_cast<LONG>(std::lround(kHoldCircleRadiusPx * std::sin(angle))),
                 centre.y - static_cast<LONG>(std::lround(kHoldCircleRadiusPx * std::cos(angle)))};
}

// Draws the dots up to `count` straight onto the screen, over whatever lies there.
void draw_dots(POINT centre_screen, int count) {
    const HDC dc = GetDC(nullptr);
    const HBRUSH brush = CreateSolidBrush(GetSysColor(plat::gdi::kColourHoldDots));
    const HGDIOBJ previous_brush = SelectObject(dc, brush);
    const HGDIOBJ previous_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    for (int i = 0; i < count; ++i) {
        const POINT p = dot_centre(centre_screen, i);
        Ellipse(dc, p.x - kDotRadiusPx, p.y - kDotRadiusPx, p.x + kDotRadiusPx + 1,
                p.y + kDotRadiusPx + 1);
    }
    SelectObject(dc, previous_pen);
    SelectObject(dc, previous_brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
    plat::window::present_now();
}

// Has the windows under the circle paint it over again.
void remove_dots(HWND client, POINT centre_screen) {
    const int reach = kHoldCircleRadiusPx + kDotRadiusPx + 1;
    POINT top_left{centre_screen.x - reach, centre_screen.y - reach};
    ScreenToClient(client, &top_left);
    const RECT area{top_left.x, top_left.y, top_left.x + 2 * reach + 1, top_left.y + 2 * reach + 1};
    InvalidateRect(client, &area, TRUE);
}

bool is_stylus(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE;
}

bool is_key(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

POINT screen_point(const MSG& msg) {
    POINT p = plat::window::point_of(msg.lParam);
    ClientToScreen(msg.hwnd, &p);
    return p;
}

enum class Step { queue_empty, handled, ended };

// Looks at the next message without taking input: small moves are taken and dropped, anything
// else of the stylus or the keys ends the hold and stays queued; other messages are handled.
Step look_at_queue(POINT down_screen) {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        return Step::queue_empty;
    }
    if (msg.message == WM_QUIT || is_key(msg.message)) {
        return Step::ended;
    }
    if (is_stylus(msg.message)) {
        if (msg.message != WM_MOUSEMOVE) {
            return Step::ended;
        }
        const POINT p = screen_point(msg);
        if (std::abs(p.x - down_screen.x) > kHoldSlopPx ||
            std::abs(p.y - down_screen.y) > kHoldSlopPx) {
            return Step::ended;
        }
        PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
        return Step::handled;
    }
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
    }
    return Step::handled;
}

DWORD wait_for_hold(const SHRGINFO& info) {
    POINT down = info.ptDown;
    ClientToScreen(info.hwndClient, &down);
    const std::uint64_t start = GetTickCount();
    const std::uint64_t deadline = start + kHoldTimeMs;
    int dots_drawn = 0;
    DWORD result = 0;
    // Handles what is queued before looking at the clock, but never so long that a window
    // that keeps asking to be painted could hold the recogniser for ever.
    constexpr int kMaxHandledBeforeWaiting = 64;
    int handled_in_a_row = 0;
    for (;;) {
        const Step step = look_at_queue(down);
        if (step == Step::ended) {
            break;
        }
        if (step == Step::handled && ++handled_in_a_row < kMaxHandledBeforeWaiting) {
            continue;
        }
        handled_in_a_row = 0;
        const std::uint64_t now = GetTickCount();
        if (now >= deadline) {
            result = GN_CONTEXTMENU;
            break;
        }
        const auto due_dots = static_cast<int>((now - start) * (kHoldDotCount + 1) / kHoldTimeMs);
        if (due_dots > dots_drawn) {
            dots_drawn = std::min(due_dots, kHoldDotCount);
            draw_dots(down, dots_drawn);
        }
        // Dot k is due once k / (count + 1) of the hold has passed (rounded up to whole ms, so
        // that the wait always moves the clock on).
        const std::uint64_t next_dot =
            start + (static_cast<std::uint64_t>(dots_drawn + 1) * kHoldTimeMs + kHoldDotCount) /
                        (kHoldDotCount + 1);
        plat::window::Host* host = plat::window::installed_host();
        if (host == nullptr) {
            break;  // nothing could ever arrive
        }
        host->wait(std::min(next_dot, deadline));
    }
    if (dots_drawn > 0 && IsWindow(info.hwndClient)) {
        remove_dots(info.hwndClient, down);
    }
    return result;
}

}  // namespace

void set_gesture_result_override(std::optional<DWORD> result) {
    g_override = result;
}

}  // namespace plat::shell

DWORD SHRecognizeGesture(SHRGINFO* info) {
    // The record's size on the original 32-bit platform; callers may pass that or this one's.
    constexpr DWORD kSmallestRecordBytes = 20;
    if (info == nullptr || info->cbSize < kSmallestRecordBytes || !IsWindow(info->hwndClient)) {
        return 0;
    }
    plat::shell::start();
    if (plat::shell::g_override) {
        return *plat::shell::g_override;
    }
    if (plat::window::current_input_is_context_tap()) {
        return GN_CONTEXTMENU;
    }
    return plat::shell::wait_for_hold(*info);
}
