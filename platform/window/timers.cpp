// Window timers. A timer only records its next deadline; the WM_TIMER message is made when a
// fetch finds the deadline passed, so ticks never pile up behind a slow handler.
#include <algorithm>
#include <string>

#include "platform/base/trace.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace {

// Shorter periods are raised to this, as a period of 0 would tick at every fetch.
constexpr UINT kMinimumPeriodMs = 10;

}  // namespace

using namespace plat::window;

namespace plat::window {
namespace {

UINT_PTR start_timer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc, bool program) {
    State& s = state();
    if (hwnd != nullptr && find(hwnd) == nullptr) {
        return 0;
    }
    const UINT period = std::max(elapse_ms, kMinimumPeriodMs);
    const auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && (hwnd != nullptr || id != 0);
    });
    if (it != s.timers.end()) {
        it->period_ms = period;
        it->due_ms = now_ms() + period;
        it->proc = proc;
        it->program = program;
        return hwnd != nullptr ? (id != 0 ? id : 1) : id;
    }
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    if (hwnd == nullptr) {
        timer.id = s.next_thread_timer_id++;
    }
    timer.period_ms = period;
    timer.due_ms = now_ms() + period;
    timer.proc = proc;
    timer.program = program;
    timer.order = s.next_timer_order++;
    s.timers.push_back(timer);
    // A window timer's result is its identifier, which callers keep to kill it later.
    return hwnd != nullptr ? (id != 0 ? id : 1) : timer.id;
}

bool stop_timer(HWND hwnd, UINT_PTR id) {
    auto& timers = state().timers;
    const auto it = std::find_if(timers.begin(), timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        return false;
    }
    timers.erase(it);
    return true;
}

}  // namespace

UINT_PTR set_timer_untraced(HWND hwnd, UINT_PTR id, UINT period_ms) {
    return start_timer(hwnd, id, period_ms, nullptr, false);
}

bool kill_timer_untraced(HWND hwnd, UINT_PTR id) {
    return stop_timer(hwnd, id);
}

}  // namespace plat::window

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    plat::trace::call("SetTimer", [&] {
        return "hwnd=" + hwnd_text(hwnd) + ", id=" + std::to_string(id) +
               ", ms=" + std::to_string(elapse_ms);
    });
    return start_timer(hwnd, id, elapse_ms, proc, true);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    plat::trace::call("KillTimer",
                      [&] { return "hwnd=" + hwnd_text(hwnd) + ", id=" + std::to_string(id); });
    return stop_timer(hwnd, id) ? TRUE : FALSE;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(now_ms());
}

namespace plat::window {

std::optional<std::uint64_t> next_timer_due_ms() {
    std::optional<std::uint64_t> due = scroll_repeat_deadline();
    for (const Timer& t : state().timers) {
        if (!due || t.due_ms < *due) {
            due = t.due_ms;
        }
    }
    return due;
}

bool program_runs_by_itself() {
    const State& s = state();
    return s.modal_loops == 0 &&
           std::any_of(s.timers.begin(), s.timers.end(), [](const Timer& t) { return t.program; });
}

ModalLoop::ModalLoop() {
    ++state().modal_loops;
}

ModalLoop::~ModalLoop() {
    // A reset of the window system inside the loop has counted it out already.
    int& loops = state().modal_loops;
    loops = std::max(loops - 1, 0);
}

}  // namespace plat::window
