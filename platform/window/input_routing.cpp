// Input routing: where a stylus or key event goes when it is fetched (hit-testing, capture, the
// scroll bars being tracked, activation on a tap) and what fetching it changes.
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/message_queue.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// Converts a screen point to the window's client coordinates and packs x into the low word and y
// into the high word; a negative value keeps its low 16 bits (x = -3 packs as 0xFFFD), which
// point_of sign-extends back to -3.
LPARAM client_point(HWND hwnd, POINT screen) {
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// Computes the messages for a stylus event, plus a commit closure that holds every state change;
// nothing in the shared state is written until commit runs.
Routed route_stylus(const InputEvent& e) {
    State& s = state();
    Routed r;
    const POINT p = e.point_px;
    const bool down = e.kind == InputKind::stylus_down;
    const bool up = e.kind == InputKind::stylus_up;
    // A move with the stylus up yields no messages and a no-op commit, so hovering does not even
    // update stylus_pos.
    if (e.kind == InputKind::stylus_move && !s.stylus_down) {
        r.commit = [] {};
        return r;  // no hover moves
    }

    // While a scroll bar is tracked, every move and up goes to the tracking code, ignoring capture
    // and hit-testing; only a new down falls through to normal routing.
    if (s.tracking.hwnd != nullptr && !down) {
        // A copy, so that the closures keep the tracking as it was when the event was routed.
        const ScrollTracking tracking = s.tracking;
        if (up) {
            r.messages = scroll_stylus_up(tracking);
            r.commit = [p] {
                state().stylus_down = false;
                state().stylus_pos = p;
                state().key_down[VK_LBUTTON] = false;
                end_tracking();
            };
        } else {
            int track_pos = 0;
            r.messages = scroll_stylus_move(tracking, p, &track_pos);
            // The track position is stored only when scroll_stylus_move produced messages, so a
            // move that changes nothing leaves it alone.
            r.commit = [p, tracking, track_pos, has = !r.messages.empty()] {
                state().stylus_pos = p;
                if (has) {
                    set_track_pos(tracking, track_pos);
                }
            };
        }
        return r;
    }

    bool in_frame = false;
    // Capture overrides hit-testing; in_frame then stays false, so a captured down never starts
    // tracking a bar.
    HWND target = s.capture;
    if (target == nullptr) {
        target = hit_test(p, false, &in_frame);
    }
    const bool deliverable = target != nullptr && enabled_chain(target);
    // VK_LBUTTON follows the stylus: true on a down, false on an up, and on a move the stylus_down
    // value that this closure has just updated.
    r.commit = [p, down, up] {
        state().stylus_pos = p;
        if (down) {
            state().stylus_down = true;
        }
        if (up) {
            state().stylus_down = false;
        }
        state().key_down[VK_LBUTTON] = down || (!up && state().stylus_down);
    };
    if (!deliverable) {
        return r;  // disabled windows (and windows under a modal loop's owner) get nothing
    }
    // A down in another top-level window without WS_EX_NOACTIVATE wraps the commit so that
    // activation runs after the stylus state is set.
    if (down) {
        const HWND top = top_level_of(target);
        const Window* top_window = find(top);
        if (top != s.active && top_window != nullptr &&
            (top_window->ex_style & WS_EX_NOACTIVATE) == 0) {
            r.commit = [commit = r.commit, top] {
                commit();
                activate(top, WA_CLICKACTIVE);
            };
        }
    }
    // A down on a frame's scroll bar starts tracking, with the first repeat kScrollRepeatDelayMs
    // from now and track_pos reset to pos; no WM_LBUTTONDOWN is sent.
    if (down && in_frame) {
        ScrollTracking tracking;
        r.messages = scroll_stylus_down(target, p, &tracking);
        r.commit = [commit = r.commit, tracking] {
            commit();
            state().tracking = tracking;
            state().tracking.repeat_due_ms = now_ms() + kScrollRepeatDelayMs;
            Window* w = find(tracking.hwnd);
            if (w != nullptr) {
                ScrollBar& sb = tracking.bar == SB_HORZ ? w->hbar : w->vbar;
                sb.track_pos = sb.pos;
            }
        };
        return r;
    }
    if (in_frame) {
        return r;  // moves and ups over a bar that is not being tracked
    }
    // A down sends WM_LBUTTONDOWN with MK_LBUTTON, a move WM_MOUSEMOVE with MK_LBUTTON, and an up
    // WM_LBUTTONUP with no key flags.
    const UINT message = down ? WM_LBUTTONDOWN : up ? WM_LBUTTONUP : WM_MOUSEMOVE;
    const WPARAM keys = up ? 0 : MK_LBUTTON;
    r.messages.push_back(make_msg(target, message, keys, client_point(target, p)));
    return r;
}

Routed route_key(const InputEvent& e) {
    State& s = state();
    Routed r;
    const bool down = e.kind == InputKind::key_down;
    // Only the low byte is kept, so 0x141 routes as 0x41.
    const UINT vk = e.virtual_key & 0xFF;
    const Modifiers mods = e.modifiers;
    // Shift, control and alt are rebuilt from the event's modifiers on each key event, and are
    // also set while that modifier key itself is being pressed.
    r.commit = [vk, down, mods] {
        auto& keys = state().key_down;
        keys[vk] = down;
        keys[VK_SHIFT] = has(mods, Modifiers::shift) || (vk == VK_SHIFT && down);
        keys[VK_CONTROL] = has(mods, Modifiers::control) || (vk == VK_CONTROL && down);
        keys[VK_MENU] = has(mods, Modifiers::alt) || (vk == VK_MENU && down);
    };
    // With neither focus nor an active window, or a disabled chain, nothing is sent, but the
    // commit still records the key state.
    const HWND target = s.focus != nullptr ? s.focus : s.active;
    if (target == nullptr || !enabled_chain(target)) {
        return r;
    }
    // The low bits hold a repeat count of 1; a key-up is 1 | KF_REPEAT_BIT | KF_UP_BIT.
    LPARAM lparam = 1;
    if (down && e.repeat) {
        lparam |= KF_REPEAT_BIT;
    }
    if (!down) {
        lparam |= KF_REPEAT_BIT | KF_UP_BIT;
    }
    r.messages.push_back(make_msg(target, down ? WM_KEYDOWN : WM_KEYUP, vk, lparam));
    return r;
}
}  // namespace

// Stylus and key events go to their routers; a close request sends WM_CLOSE to the main window if
// there is one; context taps produce no messages and a no-op commit.
Routed route(const QueuedInput& input) {
    switch (input.event.kind) {
        case InputKind::stylus_down:
        case InputKind::stylus_move:
        case InputKind::stylus_up:
            return route_stylus(input.event);
        case InputKind::key_down:
        case InputKind::key_up:
            return route_key(input.event);
        case InputKind::close_request: {
            Routed r;
            r.commit = [] {};
            const HWND main = main_window();
            if (main != nullptr) {
                r.messages.push_back(make_msg(main, WM_CLOSE, 0, 0));
            }
            return r;
        }
        case InputKind::context_tap:
            break;
    }
    return Routed{{}, [] {}};
}
}  // namespace plat::window
