// A scripted host with a virtual clock, and a recording window that stands in for a frame or a
// view. Steps run whenever the program waits for input, inside whatever loop it is in, so a
// test can open a menu and then tap an item.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace shelltest {

class ScriptHost : public plat::window::Host {
public:
    std::uint64_t now_ms() override { return m_now; }
    // Runs the next step; with none left, moves the clock to the deadline; with neither, the
    // program would wait for ever, which fails the test.
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    void present() override { ++presents; }

    void add_step(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    bool steps_left() const { return !m_steps.empty(); }
    void set_now(std::uint64_t now) { m_now = now; }

    int presents = 0;

private:
    std::uint64_t m_now = 0;
    std::deque<std::function<void()>> m_steps;
};

struct Recorded {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::uint64_t at_ms;
};

class ShellTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The class of the recording windows (again after a reset of the window system).
    static void register_recording_class();
    // A visible top-level window that records what it receives, over the work area by default.
    HWND make_frame(RECT rect = RECT{0, 26, 240, 294});
    // Dispatches until nothing is left to do now.
    void run_until_idle();

    // Stylus and keys, straight into the input queue.
    static void tap_down(POINT p);
    static void move(POINT p);
    static void tap_up(POINT p);
    static void tap(POINT p) {
        tap_down(p);
        tap_up(p);
    }
    static void key(UINT vk);
    static POINT centre(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::vector<Recorded> received(UINT message) const;
    std::vector<Recorded> commands() const { return received(WM_COMMAND); }

    // The screen pixel at (x, y) as 0x00RRGGBB.
    static std::uint32_t screen_at(int x, int y);

public:
    // Reached from the recording windows' procedure.
    ScriptHost host;
    // Called for each WM_LBUTTONDOWN that reaches a recording window (after it is recorded).
    std::function<void(HWND, POINT)> on_stylus_down;
    // Called for WM_INITMENUPOPUP (after it is recorded).
    std::function<void(HMENU)> on_init_menu_popup;

    static ShellTest* current;
    std::vector<Recorded> log;
};

}  // namespace shelltest
