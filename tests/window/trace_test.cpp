// The window system's calls that the simulator records, with their arguments as passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "platform/window/system.h"
#include "tests/window/recorder.h"

namespace window_test {
namespace {

TEST(TraceTest, RecordedCallsCarryTheirArguments) {
    Recorder rec;
    const HWND w = rec.create("w", WS_OVERLAPPED, {0, 26, 240, 294});
    std::vector<std::string> lines;
    plat::trace::set_sink([&](std::string_view call, std::string_view arguments) {
        lines.push_back(std::string(call) + "(" + std::string(arguments) + ")");
    });
    char hwnd[32];
    std::snprintf(hwnd, sizeof hwnd, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(w)));
    const std::string h = hwnd;
    SetTimer(w, 1, 2000, nullptr);
    KillTimer(w, 1);
    ShowWindow(w, SW_SHOW);
    MoveWindow(w, 0, 0, 240, 320, TRUE);
    SetWindowText(w, u"Caf\u00e9");
    plat::trace::set_sink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SetTimer(hwnd=" + h + ", id=1, ms=2000)",
                         "KillTimer(hwnd=" + h + ", id=1)",
                         "ShowWindow(hwnd=" + h + ", cmd=5)",
                         "MoveWindow(hwnd=" + h + ", x=0, y=0, w=240, h=320, repaint=1)",
                         "SetWindowText(hwnd=" + h + ", text=\"Caf\xC3\xA9\")",
                     }));
}

// The platform's own timers tick like the program's but leave no line in the record, so the
// record shows only what the program asked for.
TEST(TraceTest, UntracedTimersTickButAreNotRecorded) {
    Recorder rec;
    const HWND w = rec.create("w", WS_OVERLAPPED, {0, 26, 240, 294});
    std::vector<std::string> calls;
    plat::trace::set_sink(
        [&](std::string_view call, std::string_view) { calls.emplace_back(call); });
    EXPECT_EQ(plat::window::set_timer_untraced(w, 3, 100), 3U);
    rec.host().advance_ms(250);
    EXPECT_EQ(rec.only(WM_TIMER).size(), 2U);
    EXPECT_TRUE(plat::window::kill_timer_untraced(w, 3));
    EXPECT_FALSE(plat::window::kill_timer_untraced(w, 3)) << "already stopped";
    rec.clear();
    rec.host().advance_ms(500);
    EXPECT_TRUE(rec.only(WM_TIMER).empty());
    // The program's own timer of the same window is recorded as before.
    SetTimer(w, 4, 100, nullptr);
    plat::trace::set_sink(nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"SetTimer"});
}

}  // namespace
}  // namespace window_test
