/*
 * Drives the window system without a display, on a virtual clock that moves only when asked. The
 * constructor installs the host and resets the window system, and the destructor undoes both.
 * wait() is where the program hands control back. If an advance is pending, the clock moves toward
 * its target. Otherwise the next scripted step runs. Once the steps run out, end_of_input() asks
 * the program to close, more forcefully with each wait. Direct drivers post input,
 * run_until_idle() drains the queue and presents, and advance_ms() walks the clock from one timer
 * to the next.
 */
#include "platform/host/headless_host.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gdi/surface.h"
#include "platform/host/png_writer.h"

namespace plat::host {

using plat::window::InputEvent;
using plat::window::InputKind;
using plat::window::Modifiers;

namespace {

// A program that keeps finding work forever (a paint handler that invalidates itself, a timer
// of zero length) would otherwise hang a test.
constexpr int kMaxDispatchPerRun = 1'000'000;

}  // namespace

HeadlessHost::HeadlessHost() {
    plat::window::install_host(this);
    plat::window::reset();
}

HeadlessHost::~HeadlessHost() {
    plat::window::reset();
    // Uninstalls only while still installed, so a host installed after this one keeps its place.
    if (plat::window::installed_host() == this) {
        plat::window::install_host(nullptr);
    }
}

void HeadlessHost::wait(std::optional<std::uint64_t> deadline_ms) {
    if (advance_target_ms_) {
        // A deadline before the target stops the clock there and keeps the target. For example,
        // with now 0, target 500 and deadline 200, the clock goes to 200. A later wait with
        // deadline 600 moves it to 500 and clears the target.
        if (deadline_ms && *deadline_ms <= *advance_target_ms_) {
            now_ms_ = std::max(now_ms_, *deadline_ms);
            return;
        }
        now_ms_ = std::max(now_ms_, *advance_target_ms_);
        advance_target_ms_.reset();
        return;
    }
    if (steps_.empty()) {
        end_of_input();
        return;
    }
    // The step is removed before it runs, so a step that waits again inside a modal loop takes the
    // next step, not itself.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(*this);
}

void HeadlessHost::present() {
    ++present_count_;
    if (present_listener_) {
        present_listener_();
    }
}

void HeadlessHost::end_of_input() {
    ++waits_after_end_;
    // The wait after the 64th throws before anything is posted. From the 33rd wait on, WM_QUIT is
    // posted alongside WM_CLOSE.
    if (waits_after_end_ > kGiveUpAfterWaits) {
        throw std::runtime_error(
            "headless host: the program did not end after its scripted input ran out");
    }
    // Ends any capture or drag before closing, so a modal tracking loop can return.
    if (const HWND capture = GetCapture()) {
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    }
    HWND target = GetActiveWindow();
    if (target == nullptr) {
        target = plat::window::main_window();
    }
    if (target != nullptr) {
        PostMessage(target, WM_CLOSE, 0, 0);
    }
    // With no window to close, quitting is the only way to end, so WM_QUIT is posted at once.
    if (target == nullptr || waits_after_end_ > kQuitAfterWaits) {
        PostQuitMessage(0);
    }
}

void HeadlessHost::inject(const InputEvent& event) {
    plat::window::post_input(event);
}

void HeadlessHost::stylus_down(int x, int y) {
    inject(InputEvent::stylus(InputKind::stylus_down, x, y));
}

void HeadlessHost::stylus_move(int x, int y) {
    inject(InputEvent::stylus(InputKind::stylus_move, x, y));
}

void HeadlessHost::stylus_up(int x, int y) {
    inject(InputEvent::stylus(InputKind::stylus_up, x, y));
}

void HeadlessHost::tap(int x, int y) {
    stylus_down(x, y);
    stylus_up(x, y);
}

void HeadlessHost::context_tap(int x, int y) {
    inject(InputEvent::stylus(InputKind::context_tap, x, y));
}

void HeadlessHost::key(UINT virtual_key, Modifiers modifiers) {
    inject(InputEvent::key(InputKind::key_down, virtual_key, modifiers));
    inject(InputEvent::key(InputKind::key_up, virtual_key, modifiers));
}

int HeadlessHost::run_until_idle() {
    int dispatched = 0;
    // There are at most two drains. The idle hook runs after the first, and the second drain runs
    // only if the hook left work; the hook never runs twice.
    for (int round = 0; round < 2; ++round) {
        MSG msg{};
        while (!quit_received_ && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit_received_ = true;
                exit_code_ = static_cast<int>(msg.wParam);
                break;
            }
            // A message the filter consumes skips translation and dispatch but still counts toward
            // the limit.
            if (!(pre_translate_ && pre_translate_(msg))) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            if (++dispatched > kMaxDispatchPerRun) {
                throw std::runtime_error("headless host: the queue never became idle");
            }
        }
        if (quit_received_ || round == 1) {
            break;
        }
        // Idle time once the queue is empty, then whatever the idle work caused.
        plat::window::run_idle_hook();
        if (!plat::window::has_pending_work()) {
            break;
        }
    }
    // Presents even after WM_QUIT has been received.
    plat::window::present_now();
    return dispatched;
}

void HeadlessHost::advance_ms(std::uint64_t ms) {
    // The target is fixed from the clock on entry. For example, with now 100, ms 250 and timers
    // due at 150 and 300, the clock stops at 150, then 300, then ends at 350.
    const std::uint64_t target = now_ms_ + ms;
    run_until_idle();
    for (;;) {
        const auto next = plat::window::next_timer_due_ms();
        if (quit_received_ || !next || *next > target) {
            break;
        }
        now_ms_ = std::max(now_ms_, *next);
        run_until_idle();
        // If the same deadline is still first and already due after running, looping again would
        // never progress.
        if (next == plat::window::next_timer_due_ms() && *next <= now_ms_) {
            break;  // a timer that cannot be fetched (never happens unless the queue is stuck)
        }
    }
    now_ms_ = std::max(now_ms_, target);
    run_until_idle();
}

void HeadlessHost::add_step(Step step) {
    steps_.push_back(std::move(step));
}

void HeadlessHost::add_tap(int x, int y) {
    add_step([x, y](HeadlessHost& host) { host.tap(x, y); });
}

void HeadlessHost::add_context_tap(int x, int y) {
    add_step([x, y](HeadlessHost& host) { host.context_tap(x, y); });
}

void HeadlessHost::add_stylus(InputKind kind, int x, int y) {
    add_step([kind, x, y](HeadlessHost& host) { host.inject(InputEvent::stylus(kind, x, y)); });
}

void HeadlessHost::add_key(UINT virtual_key, Modifiers modifiers) {
    add_step([virtual_key, modifiers](HeadlessHost& host) { host.key(virtual_key, modifiers); });
}

void HeadlessHost::add_advance_ms(std::uint64_t ms) {
    // The target is taken from the clock when the step runs, not when it is added.
    add_step([ms](HeadlessHost& host) { host.advance_target_ms_ = host.now_ms_ + ms; });
}

void HeadlessHost::add_snapshot(std::string png_path) {
    add_step([path = std::move(png_path)](HeadlessHost& host) {
        // Presents first so the file shows the latest drawing; the write's result is dropped.
        plat::window::present_now();
        host.write_png(path);
    });
}

bool HeadlessHost::write_png(const std::string& path) const {
    return plat::host::write_png(plat::gdi::screen_pixels(), path);
}

}  // namespace plat::host
