// Activation, keyboard focus, stylus capture, enabling and the key state.
#include <algorithm>

#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/user.h"

namespace plat::window {

// The listener is copied and the copy called, so the listener may replace or reset the stored one
// while it runs.
void notify_foreground() {
    if (state().foreground_listener) {
        const auto listener = state().foreground_listener;
        listener(state().active);
    }
}

void activate(HWND top_level, WORD how) {
    State& s = state();
    // Activating the window that is already active does nothing and sends no messages.
    if (top_level == s.active) {
        return;
    }
    const HWND previous = s.active;
    // active is set before any message goes out, so WM_ACTIVATE handlers already see the new
    // window as active.
    s.active = top_level;
    if (top_level != nullptr) {
        // The z-order is compared before and after the raise; a window already at the front needs
        // no repaint.
        const std::vector<HWND> before = find(s.root)->children;
        bring_top_level_to_front(top_level);
        if (before != find(s.root)->children) {
            // It came up from under other windows: what they covered shows now.
            invalidate_whole(top_level, true, true);
        }
    }
    // The previous window may have been destroyed meanwhile; it is told only if it still exists.
    if (find(previous) != nullptr) {
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                    reinterpret_cast<LPARAM>(top_level));
    }
    // The inactive handler may have activated yet another window; in that case this window is not
    // told it is active.
    if (top_level != nullptr && find(top_level) != nullptr && s.active == top_level) {
        SendMessage(top_level, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
    } else if (top_level == nullptr && s.focus != nullptr) {
        // With no active window, the focus goes as well.
        SetFocus(nullptr);
    }
    notify_foreground();
}

void activate_another(HWND leaving) {
    const Window* w = find(leaving);
    // The owner first, as a dialog closing hands the activation back to its frame.
    if (w != nullptr && w->owner != nullptr && visible_chain(w->owner) && enabled_chain(w->owner)) {
        activate(w->owner, WA_ACTIVE);
        return;
    }
    // Otherwise the front-most suitable top-level window, the first in the root's child list,
    // takes the activation.
    for (const HWND h : find(state().root)->children) {
        const Window* c = find(h);
        if (h != leaving && c != nullptr && !c->destroying && (c->style & WS_VISIBLE) != 0 &&
            (c->style & WS_DISABLED) == 0 && (c->ex_style & WS_EX_NOACTIVATE) == 0) {
            activate(h, WA_ACTIVE);
            return;
        }
    }
    // When no window qualifies, nothing stays active, and activate clears the focus.
    activate(nullptr, WA_INACTIVE);
}

void drop_focus_within(HWND hwnd) {
    State& s = state();
    // The focus is cleared before WM_KILLFOCUS is sent, so the handler finds no focus; wParam 0
    // means no window takes it.
    if (s.focus != nullptr && is_descendant(s.focus, hwnd)) {
        const HWND losing = s.focus;
        s.focus = nullptr;
        SendMessage(losing, WM_KILLFOCUS, 0, 0);
    }
}

void forget_window(HWND hwnd) {
    State& s = state();
    if (s.capture == hwnd) {
        s.capture = nullptr;
    }
    if (s.focus == hwnd) {
        s.focus = nullptr;
    }
    if (s.active == hwnd) {
        s.active = nullptr;
        notify_foreground();
    }
    if (s.tracking.hwnd == hwnd) {
        // Scroll tracking of this window is reset entirely.
        s.tracking = ScrollTracking{};
    }
    auto& timers = s.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
    // Messages posted to it are dropped when fetched; nothing to do here.
}

}  // namespace plat::window

using namespace plat::window;

HWND SetActiveWindow(HWND hwnd) {
    const HWND previous = state().active;
    // Activating a child activates its top-level window. The result is the window that was active
    // before, and nothing changes when there is no top level.
    const HWND top = top_level_of(hwnd);
    if (top == nullptr) {
        return nullptr;
    }
    activate(top, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() {
    return state().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    const HWND top = top_level_of(hwnd);
    if (top == nullptr) {
        return FALSE;
    }
    activate(top, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() {
    return state().active;
}

HWND SetFocus(HWND hwnd) {
    State& s = state();
    // Only an existing window can take the focus; null removes it.
    if (hwnd != nullptr && find(hwnd) == nullptr) {
        return nullptr;
    }
    const HWND previous = s.focus;
    if (hwnd == previous) {
        return previous;
    }
    if (hwnd != nullptr) {
        const HWND top = top_level_of(hwnd);
        // Focusing into another top-level window activates it first. Its WM_ACTIVATE default calls
        // SetFocus itself, which is why the focus is read again below.
        if (top != s.active) {
            activate(top, WA_ACTIVE);
        }
        // Activation may have destroyed the window.
        if (find(hwnd) == nullptr) {
            return nullptr;
        }
    }
    const HWND losing = s.focus;  // activation may have moved the focus already
    if (losing == hwnd) {
        return previous;
    }
    // The focus moves before WM_KILLFOCUS is sent, so the losing window already sees its successor
    // in GetFocus.
    s.focus = hwnd;
    if (find(losing) != nullptr) {
        SendMessage(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    // A WM_KILLFOCUS handler may have moved the focus elsewhere; then WM_SETFOCUS is not sent.
    if (hwnd != nullptr && s.focus == hwnd) {
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
    }
    // Returns the focus as it was on entry, even when activation already moved it.
    return previous;
}

HWND GetFocus() {
    return state().focus;
}

HWND SetCapture(HWND hwnd) {
    State& s = state();
    const HWND previous = s.capture;
    // Setting a null capture is the same as releasing it.
    if (hwnd == nullptr) {
        ReleaseCapture();
        return previous;
    }
    if (find(hwnd) == nullptr || hwnd == previous) {
        return previous;
    }
    // The capture moves before the old holder is told, so its WM_CAPTURECHANGED handler sees the
    // new holder.
    s.capture = hwnd;
    if (find(previous) != nullptr) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return previous;
}

BOOL ReleaseCapture() {
    State& s = state();
    const HWND previous = s.capture;
    if (previous == nullptr) {
        return TRUE;
    }
    s.capture = nullptr;
    if (find(previous) != nullptr) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return state().capture;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const bool was_disabled = (w->style & WS_DISABLED) != 0;
    // When the window already is as asked, the call sends no message. Either way the result is
    // TRUE when the window was disabled before.
    if (was_disabled == (enable == FALSE)) {
        return was_disabled ? TRUE : FALSE;
    }
    if (enable != FALSE) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window keeps neither the focus nor the capture anywhere in its subtree.
        drop_focus_within(hwnd);
        if (state().capture != nullptr && is_descendant(state().capture, hwnd)) {
            ReleaseCapture();
        }
    }
    SendMessage(hwnd, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const Window* w = find(hwnd);
    return (w != nullptr && (w->style & WS_DISABLED) == 0) ? TRUE : FALSE;
}

SHORT GetKeyState(int virtual_key) {
    // Keys outside 0 to 255 read as up. A key that is down returns 0x8000, which is negative as a
    // SHORT; no toggle bit is kept.
    if (virtual_key < 0 || virtual_key > 255) {
        return 0;
    }
    return state().key_down[static_cast<std::size_t>(virtual_key)] ? static_cast<SHORT>(0x8000)
                                                                   : SHORT{0};
}

SHORT GetAsyncKeyState(int virtual_key) {
    // No separate asynchronous state exists; the same table answers both calls.
    return GetKeyState(virtual_key);
}
