// Platform-internal: the shell as the framework, the hosts and tests see it: starting it, the
// screen's layout around the work area, and hooks for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
// with a real clock may set the time of day here).
void set_clock_origin_minutes(int minutes);

// How the clock tells the hours: on a 12-hour dial with AM or PM ("10:52 PM"), as most
// handhelds did and the default, or on a 24-hour one ("22:52"), as the desktop's locale may ask.
enum class ClockDial { twelve_hour, twenty_four_hour };
void set_clock_dial(ClockDial dial);
// The dial a locale's time format asks for (as nl_langinfo(T_FMT) gives it): 12-hour when it
// writes the hour from 1 to 12 or a morning/afternoon marker (%I, %l, %r, %p, %P).
ClockDial clock_dial_of_time_format(std::string_view format);
// What the clock may show, widest first; the task bar shows the first that fits. On a 12-hour
// dial: "10:52 PM", "10:52p", "10:52"; on a 24-hour dial: "22:52" (and "09:05").
std::vector<std::u16string> clock_texts(std::uint64_t now_ms, int origin_minutes, ClockDial dial);
// The first text whose width (as `width_of` measures it) is at most `most_px`; the last one,
// the shortest, when none is.
std::u16string clock_text_that_fits(const std::vector<std::u16string>& texts, int most_px,
                                    const std::function<int(const std::u16string&)>& width_of);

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
