// The task bar, full screen and the frame-creation call.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "platform/controls/commandbar.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_system.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

using TaskBar = ShellTest;

TEST_F(TaskBar, SpansTheTopAndSetsTheWorkAreaBetweenTheBars) {
    const HWND bar = plat::shell::task_bar_window();
    ASSERT_NE(bar, nullptr);
    RECT rect{};
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, plat::shell::kTaskBarHeightPx);
    EXPECT_EQ(rect.right, 240);
    const RECT area = plat::window::work_area();
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 26);
    EXPECT_EQ(area.right, 240);
    EXPECT_EQ(area.bottom, 294);
}

// The title is read straight away, without running messages. The second window sets its text
// before it comes to the front, so the title is taken up at the switch.
TEST_F(TaskBar, ShowsTheForegroundWindowsTextAndFollowsIt) {
    const HWND frame = make_frame();
    SetForegroundWindow(frame);
    SetWindowText(frame, u"Holiday pictures");
    EXPECT_EQ(plat::shell::task_bar_title(), u"Holiday pictures");
    run_until_idle();
    // Its text is drawn in white on the bar.
    bool white = false;
    // Any one pure white pixel in x 26 to 119, y 4 to 21 is enough, so the exact shape of the
    // glyphs does not matter.
    for (int x = 26; x < 120 && !white; ++x) {
        for (int y = 4; y < 22 && !white; ++y) {
            white = screen_at(x, y) == 0xFFFFFF;
        }
    }
    EXPECT_TRUE(white);
    const HWND sheet = make_frame();
    SetWindowText(sheet, u"Settings");
    SetForegroundWindow(sheet);
    EXPECT_EQ(plat::shell::task_bar_title(), u"Settings");
}

// Time is elapsed ms plus a minute origin. 59,999 ms is still minute 0 and 60,000 turns it. Origin
// 23:59 plus one minute wraps to 00:00, and an origin of -1 wraps back to 23:59.
TEST_F(TaskBar, ClockShowsHoursAndMinutesOnEitherDial) {
    using plat::shell::ClockDial;
    struct Case {
        std::uint64_t now_ms;
        int origin_minutes;
        std::vector<std::u16string> twelve;  // widest first
        std::u16string twenty_four;
    };
    const Case cases[] = {
        {0, 0, {u"12:00 AM", u"12:00a", u"12:00"}, u"00:00"},
        {59'999, 0, {u"12:00 AM", u"12:00a", u"12:00"}, u"00:00"},
        {60'000, 0, {u"12:01 AM", u"12:01a", u"12:01"}, u"00:01"},
        {(9 * 60 + 5) * 60'000ULL, 0, {u"9:05 AM", u"9:05a", u"9:05"}, u"09:05"},
        {0, 12 * 60, {u"12:00 PM", u"12:00p", u"12:00"}, u"12:00"},
        {0, 13 * 60 + 30, {u"1:30 PM", u"1:30p", u"1:30"}, u"13:30"},
        {0, 22 * 60 + 52, {u"10:52 PM", u"10:52p", u"10:52"}, u"22:52"},
        {0, 23 * 60 + 59, {u"11:59 PM", u"11:59p", u"11:59"}, u"23:59"},
        {60'000, 23 * 60 + 59, {u"12:00 AM", u"12:00a", u"12:00"}, u"00:00"},
        {0, -1, {u"11:59 PM", u"11:59p", u"11:59"}, u"23:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::shell::clock_texts(c.now_ms, c.origin_minutes, ClockDial::twelve_hour),
                  c.twelve)
            << c.now_ms << " " << c.origin_minutes;
        EXPECT_EQ(plat::shell::clock_texts(c.now_ms, c.origin_minutes, ClockDial::twenty_four_hour),
                  std::vector<std::u16string>{c.twenty_four})
            << c.now_ms << " " << c.origin_minutes;
    }
    // With no local time source, the bar reads the host clock: 120,000 ms is minute 2.
    host.set_now(2 * 60'000);
    EXPECT_EQ(plat::shell::task_bar_clock(), u"12:02 AM") << "the platform's clock";
    plat::shell::set_clock_dial(ClockDial::twenty_four_hour);
    EXPECT_EQ(plat::shell::task_bar_clock(), u"00:02");
    // SetUp does not set the dial, so it is put back here for the tests that follow.
    plat::shell::set_clock_dial(ClockDial::twelve_hour);
}

// The widest text that leaves the title its room: with the suffix, then a letter, then none.
TEST_F(TaskBar, ClockTakesTheWidestTextThatFits) {
    const std::vector<std::u16string> texts = {u"10:52 PM", u"10:52p", u"10:52"};
    // At 6 px a character, the texts are 48, 36 and 30 px wide. A limit of 47 drops to the 36 px
    // text, 35 drops to the 30 px one, and 0 still gives the narrowest, since the last text is
    // returned even when none fits.
    const auto width = [](const std::u16string& text) { return static_cast<int>(text.size()) * 6; };
    struct Case {
        int most_px;
        std::u16string shown;
    };
    const Case cases[] = {{100, u"10:52 PM"}, {48, u"10:52 PM"}, {47, u"10:52p"},
                          {36, u"10:52p"},    {35, u"10:52"},    {0, u"10:52"}};
    for (const Case& c : cases) {
        EXPECT_EQ(plat::shell::clock_text_that_fits(texts, c.most_px, width), c.shown) << c.most_px;
    }
    // In the bar's own font the widest time of day keeps its suffix.
    plat::shell::set_local_time_source([] { return std::uint32_t{(22 * 60 + 52) * 60'000}; });
    EXPECT_EQ(plat::shell::task_bar_clock(), u"10:52 PM");
    // Clearing the source sends later readings back to the host clock.
    plat::shell::set_local_time_source(nullptr);
}

// The desktop's locale picks the dial through its time format.
TEST_F(TaskBar, ClockDialFollowsTheLocalesTimeFormat) {
    using plat::shell::ClockDial;
    struct Case {
        const char* format;
        ClockDial dial;
    };
    const Case cases[] = {
        {"%H:%M:%S", ClockDial::twenty_four_hour},   // C, de_DE, fr_FR
        {"%T", ClockDial::twenty_four_hour},         // en_GB
        {"%k.%M.%S", ClockDial::twenty_four_hour},   // a space-padded 24-hour hour
        {"%r", ClockDial::twelve_hour},              // en_US: %I:%M:%S %p
        {"%I:%M:%S %p", ClockDial::twelve_hour},     //
        {"%l:%M:%S %p %Z", ClockDial::twelve_hour},  // en_AU
        {"%p %I:%M:%S", ClockDial::twelve_hour},     // ko_KR: the marker first
        {"%-I:%M %P", ClockDial::twelve_hour},       // with a flag
        {"%OI:%M", ClockDial::twelve_hour},          // with a modifier
        {"%%p %H:%M", ClockDial::twenty_four_hour},  // "%%" is a percent sign, not a marker
        {"", ClockDial::twenty_four_hour},
        {"%", ClockDial::twenty_four_hour},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::shell::clock_dial_of_time_format(c.format), c.dial) << c.format;
    }
}

TEST_F(TaskBar, ClockTimerIsTheShellsOwnAndLeavesNoTrace) {
    std::vector<std::string> trace;
    plat::trace::set_sink([&](std::string_view call, std::string_view) {
        if (call == "SetTimer" || call == "KillTimer") {
            trace.emplace_back(call);
        }
    });
    // The sink only sees calls made after this reset, and the host's clock is still 0, so the
    // first minute turns at 60,000 ms.
    plat::window::reset();  // a fresh start of the shell, now with the record listening
    plat::shell::start();
    plat::trace::set_sink({});
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(plat::window::next_timer_due_ms(), std::optional<std::uint64_t>{60'000})
        << "the clock still moves on once a minute";
}

TEST_F(TaskBar, ClockFollowsTheHostsLocalTimeAndTurnsAtEachMinute) {
    // The value is 50,399,900 ms.
    std::uint32_t local_ms = ((13 * 60 + 59) * 60 + 59) * 1000 + 900;  // 13:59:59.900
    plat::shell::set_local_time_source([&local_ms] { return local_ms; });
    EXPECT_EQ(plat::shell::task_bar_clock(), u"1:59 PM");
    // The turn of the minute is 100 ms away; the timer lands just after it, not a minute on.
    const std::uint64_t now = host.now_ms();
    const auto due = plat::window::next_timer_due_ms();
    ASSERT_TRUE(due.has_value());
    EXPECT_GT(*due, now + 100);
    EXPECT_LT(*due, now + 1'000);
    // At 14:00:00.020 the clock already reads 2:00 PM straight from the source, before the timer
    // fires.
    local_ms += 120;
    EXPECT_EQ(plat::shell::task_bar_clock(), u"2:00 PM");
    host.set_now(*due);
    run_until_idle();
    // Re-armed for the next change of minute, wherever the timer landed within this one.
    const auto next = plat::window::next_timer_due_ms();
    ASSERT_TRUE(next.has_value());
    // After it fires, the next turn is between 59 s and 60.1 s on, depending on where in the
    // minute the local time stood.
    EXPECT_GT(*next, *due + 59'000);
    EXPECT_LE(*next, *due + 60'100);
    plat::shell::set_local_time_source(nullptr);
    // Without the source, the clock falls back to the host time, counted from midnight.
    EXPECT_EQ(
        plat::shell::task_bar_clock(),
        plat::shell::clock_texts(host.now_ms(), 0, plat::shell::ClockDial::twelve_hour).front());
}

TEST_F(TaskBar, FullScreenHidesAndShowsTheBarsAndIsTraced) {
    std::vector<std::string> trace;
    plat::trace::set_sink([&](std::string_view call, std::string_view args) {
        if (call == "SHFullScreen") {
            trace.push_back(std::string(args));
        }
    });
    // The frame is not shown yet, let alone in the foreground, as during start-up.
    const HWND frame = CreateWindowEx(0, u"ShellTestWindow", u"", WS_POPUP, 0, 26, 240, 268,
                                      nullptr, nullptr, nullptr, nullptr);
    struct Case {
        DWORD flags;
        bool task_bar;
        bool input_panel;
    };
    // The cases run in order on shared state; each flag changes only its own bar. The fourth row
    // keeps the task bar hidden from the third and the panel button shown from the second.
    const Case cases[] = {
        {SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON, false, false},
        {SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON, true, true},
        {SHFS_HIDETASKBAR, false, true},
        {SHFS_HIDESTARTICON, false, true},  // the start icon flags change nothing
        {SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON, true, false},
        {SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(SHFullScreen(frame, c.flags), TRUE);
        EXPECT_EQ(plat::shell::task_bar_visible(), c.task_bar);
        EXPECT_EQ(plat::commandbar::input_panel_button_visible(), c.input_panel);
    }
    // A null frame fails and leaves the bar as the last case set it.
    EXPECT_EQ(SHFullScreen(nullptr, SHFS_HIDETASKBAR), FALSE);
    EXPECT_TRUE(plat::shell::task_bar_visible());
    plat::trace::set_sink({});
    // The failing null call is traced too: 6 cases plus 1. The first two entries hold the first
    // two cases' flags as decimal numbers.
    ASSERT_EQ(trace.size(), std::size(cases) + 1);
    EXPECT_NE(trace[0].find("flags=10"), std::string::npos) << trace[0];
    EXPECT_NE(trace[1].find("flags=5"), std::string::npos) << trace[1];
}

TEST_F(TaskBar, HiddenTaskBarLeavesItsPlaceToAFrameMovedOverIt) {
    const HWND frame = make_frame();
    run_until_idle();
    SHFullScreen(frame, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
    MoveWindow(frame, 0, 0, 240, 320, TRUE);
    run_until_idle();
    // Once the bar is hidden, both hit testing and the pixel at (100, 10) belong to the frame
    // moved over the top; showing the bar gives the point back to it.
    EXPECT_EQ(WindowFromPoint(POINT{100, 10}), frame);
    EXPECT_EQ(screen_at(100, 10), 0xFFFFFFU) << "the frame's white, not the bar's blue";
    SHFullScreen(frame, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
    run_until_idle();
    EXPECT_EQ(WindowFromPoint(POINT{100, 10}), plat::shell::task_bar_window());
}

TEST_F(TaskBar, FrameCreationCallRecordsWhatItIsGivenAndChangesNothing) {
    std::vector<std::string> trace;
    plat::trace::set_sink([&](std::string_view call, std::string_view args) {
        if (call == "SHInitFrame") {
            trace.push_back(std::string(args));
        }
    });
    const HWND frame = make_frame();
    RECT before{};
    GetWindowRect(frame, &before);
    EXPECT_EQ(SHInitFrame(frame, 1), TRUE);
    plat::trace::set_sink({});
    // SetUp clears the recorded calls, so this one is the only entry.
    ASSERT_EQ(plat::shell::frame_creation_calls().size(), 1U);
    EXPECT_EQ(plat::shell::frame_creation_calls()[0].frame, frame);
    EXPECT_EQ(plat::shell::frame_creation_calls()[0].flags, 1U);
    ASSERT_EQ(trace.size(), 1U);
    EXPECT_NE(trace[0].find("flags=1"), std::string::npos);
    RECT after{};
    GetWindowRect(frame, &after);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_TRUE(plat::shell::task_bar_visible());
}

}  // namespace
}  // namespace shelltest
