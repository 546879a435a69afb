// Platform-internal: the host without a display, for tests and scripted runs. Its clock is
// virtual and moves only when told to; input is injected by the caller, either directly or as a
// list of steps that run one at a time whenever the program waits for input (also inside nested
// modal loops).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::host {

class HeadlessHost final : public plat::window::Host {
public:
    using Step = std::function<void(HeadlessHost&)>;

    // Resets the window system (no windows, no timers, an untouched queue) and installs itself.
    HeadlessHost();
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // ---- The host port ----
    std::uint64_t now_ms() override { return now_ms_; }
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    void present() override;
    void main_window_text_changed(std::u16string_view text) override { title_ = text; }

    // ---- Direct driving, for unit tests ----
    void inject(const plat::window::InputEvent& event);
    void stylus_down(int x, int y);
    void stylus_move(int x, int y);
    void stylus_up(int x, int y);
    void tap(int x, int y);  // down and up at one point
    void context_tap(int x, int y);
    // A key press: down then up, with the modifiers held.
    void key(UINT virtual_key, plat::window::Modifiers modifiers = plat::window::Modifiers::none);
    // Fetches, translates and dispatches until nothing can be fetched (paints and due timers
    // included), runs the idle hook, and presents. Stops at WM_QUIT. Returns the number of
    // messages dispatched.
    int run_until_idle();
    // Moves the clock on by `ms`, stopping at each timer deadline on the way so that every tick
    // arrives at its time, and runs the queue at each stop.
    void advance_ms(std::uint64_t ms);
    // Time passing while a handler works (a slow decode): the clock moves, nothing is run.
    void elapse_ms(std::uint64_t ms) { now_ms_ += ms; }
    // Offered each message before translation; returning true consumes it (e.g. accelerators).
    void set_pre_translate(std::function<bool(MSG&)> filter) { pre_translate_ = std::move(filter); }

    // ---- Scripted driving: each step runs when the program next waits for input ----
    void add_step(Step step);
    void add_tap(int x, int y);
    void add_context_tap(int x, int y);
    void add_stylus(plat::window::InputKind kind, int x, int y);
    void add_key(UINT virtual_key,
                 plat::window::Modifiers modifiers = plat::window::Modifiers::none);
    // Moves the virtual clock on by `ms` across the following waits: each wait moves it to the
    // next timer deadline within reach, the last to the end of the stretch.
    void add_advance_ms(std::uint64_t ms);
    void add_snapshot(std::string png_path);
    std::size_t steps_left() const { return steps_.size(); }

    // When the steps have run out, each further wait asks the program to end: the capture
    // holder gets WM_CANCELMODE, the active window (else the main window) gets WM_CLOSE, so
    // modal loops close from the inside out. After kQuitAfterWaits such waits WM_QUIT is posted
    // as well; after kGiveUpAfterWaits the host throws std::runtime_error instead of hanging.
    static constexpr int kQuitAfterWaits = 32;
    static constexpr int kGiveUpAfterWaits = 64;
    int waits_after_end() const { return waits_after_end_; }

    // ---- What came out ----
    // Writes the screen as an 8-bit RGB PNG; false (with nothing written) on failure.
    bool write_png(const std::string& path) const;
    int present_count() const { return present_count_; }
    // Told at each present, after it was counted (a test looking at the frames the person
    // would see).
    void set_present_listener(std::function<void()> listener) {
        present_listener_ = std::move(listener);
    }
    const std::u16string& main_window_text() const { return title_; }
    bool quit_received() const { return quit_received_; }
    int exit_code() const { return exit_code_; }

private:
    void end_of_input();

    std::uint64_t now_ms_ = 0;
    std::optional<std::uint64_t> advance_target_ms_;
    std::deque<Step> steps_;
    std::function<bool(MSG&)> pre_translate_;
    int waits_after_end_ = 0;
    int present_count_ = 0;
    std::function<void()> present_listener_;
    std::u16string title_;
    bool quit_received_ = false;
    int exit_code_ = 0;
};

}  // namespace plat::host
