// The tap-and-hold recogniser: its timing and tolerance on the virtual clock, the message that
// ends a failed hold staying queued, the context tap, the test hook and the circle of dots.
#include "platform/shell/shell.h"
#include "platform/shell/shell_system.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

class Gesture : public ShellTest {
protected:
    // Each test starts with a 240 by 320 view that has settled. A stylus-down on it calls the
    // recogniser through the handler installed here. The log is cleared last, so it holds only
    // messages that arrive after setup.
    void SetUp() override {
        ShellTest::SetUp();
        view = make_frame(RECT{0, 0, 240, 320});
        run_until_idle();
        // The view's stylus-down handling: recognise, remember the result and when it came.
        on_stylus_down = [this](HWND hwnd, POINT p) {
            SHRGINFO info{};
            // The recogniser takes a size of 20. The test hook case shows that a size of 8 is
            // refused with zero.
            info.cbSize = 20;
            info.hwndClient = hwnd;
            info.ptDown = p;
            info.dwFlags = SHRG_RETURNCMD;
            results.push_back(SHRecognizeGesture(&info));
            // The virtual clock is read after the call returns, so it shows when the recogniser
            // decided. For a stylus held still that is 500, not the time of the press.
            decided_at.push_back(GetTickCount());
            // The log length at this moment splits what was delivered before the decision from
            // what was still queued when it came.
            messages_at_decision = log.size();
        };
        log.clear();
    }

    // The stylus messages that the view received after the recogniser decided.
    std::vector<UINT> stylus_after_decision() const {
        // Only lift and move messages count here. Other messages that arrive after the decision
        // are left out of the comparison.
        std::vector<UINT> out;
        for (std::size_t i = messages_at_decision; i < log.size(); ++i) {
            const UINT m = log[i].message;
            if (m == WM_LBUTTONUP || m == WM_MOUSEMOVE) {
                out.push_back(m);
            }
        }
        return out;
    }

    HWND view = nullptr;
    std::vector<DWORD> results;
    std::vector<std::uint64_t> decided_at;
    std::size_t messages_at_decision = 0;
};

// The cases bound the hold in time and in space. Lifting at 499 still fails and holding to 500
// succeeds. A move of 6 px on one axis fails, while 5 px on both axes still holds.
TEST_F(Gesture, HoldAndItsEndings) {
    const POINT down{100, 150};
    struct Case {
        const char* name;
        std::function<void()> script;  // what happens while the stylus is down
        DWORD result;
        std::uint64_t decided_at_ms;
        std::vector<UINT> left_in_queue;
    };
    const Case cases[] = {
        {"held still", [] {}, GN_CONTEXTMENU, 500, {}},
        {"lifted at 300",
         [this, down] {
             host.set_now(300);
             tap_up(down);
         },
         0,
         300,
         {WM_LBUTTONUP}},
        {"moved 6 px",
         [this, down] {
             host.set_now(200);
             move(POINT{down.x + 6, down.y});
         },
         0,
         200,
         {WM_MOUSEMOVE}},
        {"moved 5 px and held",
         [this, down] {
             host.set_now(100);
             move(POINT{down.x - 5, down.y + 5});
         },
         GN_CONTEXTMENU,
         500,
         {}},
        {"lifted at 499",
         [this, down] {
             host.set_now(499);
             tap_up(down);
         },
         0,
         499,
         {WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock and the per-case records are reset, so every case's expected times are counted
        // from 0.
        host.set_now(0);
        results.clear();
        decided_at.clear();
        log.clear();
        // The script is queued before the press, so it runs while the recogniser is waiting on the
        // clock.
        host.add_step(c.script);
        tap_down(down);
        run_until_idle();
        ASSERT_EQ(results.size(), 1U);
        EXPECT_EQ(results[0], c.result);
        EXPECT_EQ(decided_at[0], c.decided_at_ms);
        // The lift or move that ended a failed hold must still reach the view after the decision,
        // not be swallowed by the recogniser.
        EXPECT_EQ(stylus_after_decision(), c.left_in_queue) << "a drag still pans";
        // Queued steps that have not yet run are drained, so they cannot run during the next case.
        while (host.steps_left()) {
            host.wait(std::nullopt);
        }
        // The press is always ended with a lift, so the next case begins with the stylus up.
        tap_up(down);
        run_until_idle();
    }
}

TEST_F(Gesture, ContextTapIsAHoldAtOnce) {
    plat::window::post_input(
        plat::window::InputEvent::stylus(plat::window::InputKind::context_tap, 60, 70));
    run_until_idle();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0], GN_CONTEXTMENU);
    // The decision time stays at the clock's starting value, so the recogniser did not wait the
    // 500 ms of a hold.
    EXPECT_EQ(decided_at[0], 0U) << "no waiting";
}

TEST_F(Gesture, TestHookForcesTheResultAndBadRequestsGiveZero) {
    plat::shell::set_gesture_result_override(GN_CONTEXTMENU);
    tap_down(POINT{10, 10});
    run_until_idle();
    // The override is cleared before any ASSERT can return early, so a forced result cannot
    // outlast this test.
    plat::shell::set_gesture_result_override(std::nullopt);
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0], GN_CONTEXTMENU);
    EXPECT_EQ(decided_at[0], 0U);
    // A null request, a request with no window and a request whose size is 8 each return zero, not
    // a gesture.
    EXPECT_EQ(SHRecognizeGesture(nullptr), 0U);
    SHRGINFO no_window{20, nullptr, {0, 0}, SHRG_RETURNCMD};
    EXPECT_EQ(SHRecognizeGesture(&no_window), 0U);
    SHRGINFO too_small{8, view, {0, 0}, SHRG_RETURNCMD};
    EXPECT_EQ(SHRecognizeGesture(&too_small), 0U);
}

TEST_F(Gesture, DotsCircleThePointWhileWaitingAndAreRemovedAfter) {
    constexpr std::uint32_t kRed = 0xDC0000;
    const POINT down{120, 160};
    int red_while_waiting = 0;
    // Look at the screen just before the hold completes.
    host.add_step([&] {
        host.set_now(450);
        host.add_step([&] {
            // The window checked is a 41 by 41 square, from -20 to +20 px around the press point,
            // which is 1681 pixels.
            for (int y = down.y - 20; y <= down.y + 20; ++y) {
                for (int x = down.x - 20; x <= down.x + 20; ++x) {
                    red_while_waiting += screen_at(x, y) == kRed ? 1 : 0;
                }
            }
        });
    });
    tap_down(down);
    run_until_idle();
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0], GN_CONTEXTMENU);
    EXPECT_GT(red_while_waiting, 20) << "most of the circle is drawn by then";
    // The same square is read again after the recogniser returned, so any red dot left on screen
    // would be counted.
    int red_after = 0;
    for (int y = down.y - 20; y <= down.y + 20; ++y) {
        for (int x = down.x - 20; x <= down.x + 20; ++x) {
            red_after += screen_at(x, y) == kRed ? 1 : 0;
        }
    }
    EXPECT_EQ(red_after, 0);
}

}  // namespace
}  // namespace shelltest
