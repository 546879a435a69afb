// The message queue of the user-interface thread: posted messages and input in arrival order,
// then the quit request, then paints and timer ticks, which are made when fetched.
#include <algorithm>
#include <stdexcept>

#include "platform/base/write_batch.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/message_queue.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// A zero minimum together with a zero maximum means no range filter, so every message matches.
// Otherwise both bounds are inclusive: min = max = WM_PAINT matches WM_PAINT alone.
bool in_range(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// Sentinel filter handle with the value -1. As a filter it selects only messages that carry no
// window.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(std::intptr_t{-1});

// A null filter accepts every target, and the sentinel accepts only windowless messages. Any other
// filter accepts the filter window itself or a descendant of it, because is_descendant starts its
// upward walk at the target.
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

// Records the message as the last one retrieved and notes whether it came from a context tap. Any
// message except WM_PAINT arms the idle hook for the next wait_for_work, so a run of paints alone
// does not run the hook again.
void retrieved(const MSG& msg, bool context_tap) {
    State& s = state();
    s.last_msg = msg;
    s.context_tap_current = context_tap;
    if (msg.message != WM_PAINT) {
        s.idle_armed = true;
    }
}

// Walks the queue in arrival order and returns the first item that matches. Posted messages for
// windows that no longer exist are dropped as they are met, even when only peeking. Input items
// are routed on every look, but commit is called only when the item leaves the queue.
bool fetch_queued(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    auto& q = state().queue;
    for (std::size_t i = 0; i < q.size();) {
        if (const MSG* posted = std::get_if<MSG>(&q[i])) {
            // erase shifts the next item down to index i, so i is not advanced.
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
        // Input that routes to no messages is consumed silently when removing. When peeking it is
        // stepped over.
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
        // Only the first routed message is tested against the filter. If it fails, the whole input
        // stays queued.
        if (!matches(first, filter, min, max)) {
            ++i;
            continue;
        }
        // Time and point are stamped at fetch, not at arrival.
        first.time = static_cast<DWORD>(now_ms());
        first.pt = input.event.point_px;
        *out = first;
        if (remove) {
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
            // The remaining messages take the input's place, inserted from last to second so they
            // end up in order. For routed [a, b, c], c is inserted at i and then b at i, leaving b
            // then c to be fetched next.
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

// Picks the earliest timer that is already due and matches the filter, with ties going to the
// lower order. At now 150, timers due at 100 with order 2 and at 100 with order 1 give the one
// with order 1, and a timer due at 200 is skipped.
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

}  // namespace

// The host is polled first so fresh input is queued. Sources are then tried in a fixed priority:
// queue, quit, paint, scroll repeat, timer. With remove false, nothing is consumed, but painting
// work in the paint step still runs.
bool fetch(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    State& s = state();
    if (s.host != nullptr) {
        s.host->poll();
    }
    if (fetch_queued(out, filter, min, max, remove)) {
        return true;
    }
    // The quit message comes only once nothing queued matches. It is returned whatever the filter
    // and range are.
    if (s.quit_pending) {
        *out = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0);
        if (remove) {
            s.quit_pending = false;
            retrieved(*out, false);
        }
        return true;
    }
    // The root and any dirty frames are drawn whenever WM_PAINT is in range. With the thread-only
    // filter no window is chosen, so no paint message comes back.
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
    // scroll_repeat is first asked without removing, to test the filter. It is asked again with
    // remove, which advances the repeat deadline.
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

// If a non-paint message was retrieved since the last wait, the idle hook runs once and the caller
// must fetch again. Otherwise the host blocks until input or the next timer deadline.
void wait_for_work() {
    State& s = state();
    if (s.idle_armed) {
        s.idle_armed = false;
        if (s.idle_hook) {
            // The hook is copied before the call, so it stays alive even if it replaces the stored
            // hook.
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

MSG make_msg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    return msg;
}

// A context tap is queued as a stylus down and then an up at the same point. Both are flagged, so
// current_input_is_context_tap reports true while each one is handled.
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

// Reports pending work in the same kinds that fetch serves. The host is not polled here, so input
// the host has not yet delivered is not seen.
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
