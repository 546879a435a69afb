// The message queue of the user-interface thread: posted messages and input in arrival order,
// then the quit request, then paints and timer ticks, which are made when fetched.
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/base/write_batch.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

bool in_range(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(std::intptr_t{-1});

bool window_matches(HWND target, HWND filter) {
    if (filter == nullptr) {
        return true;
    }
    if (filter == kThreadMessagesOnly) {
        return target == nullptr;
    }
    return target != nullptr && is_descendant(target, filter);
}

bool matches(const MSG& msg, HWND filter, UINT min, UINT max) {
    return window_matches(msg.hwnd, filter) && in_range(msg.message, min, max);
}

// What one input event turns into: the messages it gives and what fetching it changes.
struct Routed {
    std::vector<MSG> messages;
    std::function<void()> commit;
};

LPARAM client_point(HWND hwnd, POINT screen) {
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

MSG make_msg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    return msg;
}

Routed route_stylus(const InputEvent& e) {
    State& s = state();
    Routed r;
    const POINT p = e.point_px;
    const bool down = e.kind == InputKind::stylus_down;
    const bool up = e.kind == InputKind::stylus_up;
    if (e.kind == InputKind::stylus_move && !s.stylus_down) {
        r.commit = [] {};
        return r;  // no hover moves
    }

    if (s.tracking.hwnd != nullptr && !down) {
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
    HWND target = s.capture;
    if (target == nullptr) {
        target = hit_test(p, false, &in_frame);
    }
    const bool deliverable = target != nullptr && enabled_chain(target);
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
    const UINT message = down ? WM_LBUTTONDOWN : up ? WM_LBUTTONUP : WM_MOUSEMOVE;
    const WPARAM keys = up ? 0 : MK_LBUTTON;
    r.messages.push_back(make_msg(target, message, keys, client_point(target, p)));
    return r;
}

Routed route_key(const InputEvent& e) {
    State& s = state();
    Routed r;
    const bool down = e.kind == InputKind::key_down;
    const UINT vk = e.virtual_key & 0xFF;
    const Modifiers mods = e.modifiers;
    r.commit = [vk, down, mods] {
        auto& keys = state().key_down;
        keys[vk] = down;
        keys[VK_SHIFT] = has(mods, Modifiers::shift) || (vk == VK_SHIFT && down);
        keys[VK_CONTROL] = has(mods, Modifiers::control) || (vk == VK_CONTROL && down);
        keys[VK_MENU] = has(mods, Modifiers::alt) || (vk == VK_MENU && down);
    };
    const HWND target = s.focus != nullptr ? s.focus : s.active;
    if (target == nullptr || !enabled_chain(target)) {
        return r;
    }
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

void retrieved(const MSG& msg, bool context_tap) {
    State& s = state();
    s.last_msg = msg;
    s.context_tap_current = context_tap;
    if (msg.message != WM_PAINT) {
        s.idle_armed = true;
    }
}

bool fetch_queued(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    auto& q = state().queue;
    for (std::size_t i = 0; i < q.size();) {
        if (const MSG* posted = std::get_if<MSG>(&q[i])) {
            if (posted->hwnd != nullptr && find(posted->hwnd) == nullptr) {
                q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));  // its window is gone
                continue;
            }
            if (!matches(*posted, filter, min, max)) {
                ++i;
                continue;
            }
            *out = *posted;
            if (remove) {
                q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
                retrieved(*out, false);
            }
            return true;
        }
        const QueuedInput input = std::get<QueuedInput>(q[i]);
        Routed routed = route(input);
        if (routed.messages.empty()) {
            if (remove) {
                q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
                routed.commit();
            } else {
                ++i;
            }
            continue;
        }
        MSG first = routed.messages.front();
        if (!matches(first, filter, min, max)) {
            ++i;
            continue;
        }
        first.time = static_cast<DWORD>(now_ms());
        first.pt = input.event.point_px;
        *out = first;
        if (remove) {
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
            for (std::size_t k = routed.messages.size(); k > 1; --k) {
                q.insert(q.begin() + static_cast<std::ptrdiff_t>(i), routed.messages[k - 1]);
            }
            routed.commit();
            retrieved(*out, input.context_tap);
        }
        return true;
    }
    return false;
}

Timer* due_timer(HWND filter) {
    const std::uint64_t now = now_ms();
    Timer* best = nullptr;
    for (Timer& t : state().timers) {
        if (t.due_ms > now || !window_matches(t.hwnd, filter)) {
            continue;
        }
        if (best == nullptr || t.due_ms < best->due_ms ||
            (t.due_ms == best->due_ms && t.order < best->order)) {
            best = &t;
        }
    }
    return best;
}

bool fetch(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    State& s = state();
    if (s.host != nullptr) {
        s.host->poll();
    }
    if (fetch_queued(out, filter, min, max, remove)) {
        return true;
    }
    if (s.quit_pending) {
        *out = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0);
        if (remove) {
            s.quit_pending = false;
            retrieved(*out, false);
        }
        return true;
    }
    if (in_range(WM_PAINT, min, max)) {
        paint_root_if_needed();
        draw_dirty_frames();
        const HWND h = window_to_paint(filter == kThreadMessagesOnly ? nullptr : filter);
        if (h != nullptr && filter != kThreadMessagesOnly) {
            *out = make_msg(h, WM_PAINT, 0, 0);
            out->time = static_cast<DWORD>(now_ms());
            if (remove) {
                retrieved(*out, false);
            }
            return true;
        }
    }
    if (const auto repeat = scroll_repeat(now_ms(), false);
        repeat && matches(*repeat, filter, min, max)) {
        *out = *scroll_repeat(now_ms(), remove);
        out->time = static_cast<DWORD>(now_ms());
        if (remove) {
            retrieved(*out, false);
        }
        return true;
    }
    if (in_range(WM_TIMER, min, max)) {
        if (Timer* t = due_timer(filter)) {
            *out = make_msg(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
            out->time = static_cast<DWORD>(now_ms());
            if (remove) {
                // The next tick is a whole period after this fetch, however late it is.
                t->due_ms = now_ms() + t->period_ms;
                retrieved(*out, false);
            }
            return true;
        }
    }
    return false;
}

void wait_for_work() {
    State& s = state();
    if (s.idle_armed) {
        s.idle_armed = false;
        if (s.idle_hook) {
            const auto hook = s.idle_hook;
            hook();
            return;  // the hook may have posted or drawn: look again
        }
    }
    plat::run_deferred_flushes();  // what the last messages wrote is on disk before waiting
    present_now();
    if (s.host == nullptr) {
        throw std::logic_error("the window system has no host to wait on");
    }
    s.host->wait(next_timer_due_ms());
}

}  // namespace

void post_input(const InputEvent& event) {
    auto& q = state().queue;
    if (event.kind == InputKind::context_tap) {
        q.emplace_back(QueuedInput{
            InputEvent::stylus(InputKind::stylus_down, event.point_px.x, event.point_px.y), true});
        q.emplace_back(QueuedInput{
            InputEvent::stylus(InputKind::stylus_up, event.point_px.x, event.point_px.y), true});
        return;
    }
    q.emplace_back(QueuedInput{event, false});
}

bool current_input_is_context_tap() {
    return state().context_tap_current;
}

bool has_pending_work() {
    State& s = state();
    if (!s.queue.empty() || s.quit_pending) {
        return true;
    }
    const Window* root = find(s.root);
    if ((root != nullptr && !root->update.empty()) || window_to_paint(nullptr) != nullptr) {
        return true;
    }
    for (const HWND h : subtree(s.root)) {
        const Window* w = find(h);
        if (w != nullptr && w->frame_dirty) {
            return true;
        }
    }
    return due_timer(nullptr) != nullptr || scroll_repeat(now_ms(), false).has_value();
}

}  // namespace plat::window

using namespace plat::window;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const Window* w = find(hwnd);
    if (w == nullptr || w->proc == nullptr) {
        return 0;
    }
    const plat::WriteBatch batch;  // the writes of this message reach the disk together
    return w->proc(hwnd, message, wparam, lparam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (hwnd != nullptr && find(hwnd) == nullptr) {
        return FALSE;
    }
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = static_cast<DWORD>(now_ms());
    msg.pt = state().stylus_pos;
    state().queue.emplace_back(msg);
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    state().quit_pending = true;
    state().quit_code = exit_code;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    if (msg == nullptr) {
        return FALSE;
    }
    for (;;) {
        if (fetch(msg, hwnd, filter_min, filter_max, true)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        wait_for_work();
    }
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    MSG scratch{};
    return fetch(msg != nullptr ? msg : &scratch, hwnd, filter_min, filter_max,
                 (remove & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage() {
    if (!has_pending_work()) {
        wait_for_work();
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return FALSE;
    }
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    char16_t ch = 0;
    if (vk >= 'A' && vk <= 'Z') {
        ch = control ? static_cast<char16_t>(vk - 'A' + 1)
                     : static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9' && !control) {
        ch = static_cast<char16_t>(vk);
    } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB ||
               vk == VK_BACK) {
        ch = vk == VK_RETURN ? u'\r' : static_cast<char16_t>(vk);
    }
    if (ch == 0) {
        return FALSE;
    }
    MSG typed = *msg;
    typed.message = WM_CHAR;
    typed.wParam = ch;
    // The character comes next, before anything queued after the key.
    state().queue.emplace_front(typed);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        const plat::WriteBatch batch;
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    Window* w = find(msg->hwnd);
    if (w == nullptr) {
        return 0;
    }
    if (msg->message != WM_PAINT) {
        return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    const std::uint64_t before = w->begin_paint_count;
    const LRESULT result = SendMessage(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    // A paint handler that never began painting would be asked again forever.
    Window* after = find(msg->hwnd);
    if (after != nullptr && after->begin_paint_count == before) {
        after->update.clear();
        after->erase_pending = false;
    }
    return result;
}

DWORD GetMessageTime() {
    return state().last_msg.time;
}

DWORD GetMessagePos() {
    const POINT p = state().last_msg.pt;
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

BOOL InSendMessage() {
    return FALSE;
}
