// Platform-internal: the shell as the framework, the hosts and tests see it: starting it, the
// screen's layout around the work area, and hooks for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::shell {

inline constexpr int kTaskBarHeightPx = 26;
// The area between the task bar and the command bar, where frames lie.
inline constexpr RECT kWorkArea{0, 26, 240, 294};

// A tap-and-hold: the stylus stays down this long ...
inline constexpr DWORD kHoldTimeMs = 500;
// ... without moving further than this from the down point on either axis.
inline constexpr int kHoldSlopPx = 5;
// The circle of dots drawn while a hold is being recognised.
inline constexpr int kHoldDotCount = 8;
inline constexpr int kHoldCircleRadiusPx = 14;

// Creates the task bar (once per window system; again after a reset of the window system),
// sets the window system's work area and follows the foreground window. Every shell call also
// starts the shell when it has not been started.
void start();

// The work area for frames: below the task bar, above the command bar.
RECT work_area();

HWND task_bar_window();
bool task_bar_visible();
// What the task bar shows now: the foreground window's text and the clock.
std::u16string task_bar_title();
std::u16string task_bar_clock();

// The clock shows the platform clock's minutes since its start, plus this many minutes (a host
// with a real clock may set the time of day here). The clock is h:mm on a 12-hour dial.
void set_clock_origin_minutes(int minutes);
std::u16string format_clock(std::uint64_t now_ms, int origin_minutes);

// A host with a real clock gives the local time of day (ms since midnight); the clock then shows
// it and turns over at each change of minute. Null (the default, for the simulator and tests):
// the platform clock's minutes from the origin above, turning once a minute from the start.
void set_local_time_source(std::function<std::uint32_t()> ms_since_midnight);

// Tests: forces SHRecognizeGesture's result without waiting (nullopt: recognise as usual).
void set_gesture_result_override(std::optional<DWORD> result);

// What each frame-creation call was given, in order.
struct FrameCreationCall {
    HWND frame;
    DWORD flags;
};
const std::vector<FrameCreationCall>& frame_creation_calls();
void clear_frame_creation_calls();

}  // namespace plat::shell
