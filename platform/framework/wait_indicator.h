// Platform-internal: the busy indicator behind the application's wait cursor. A wait that ends
// before kWaitIndicatorDelay shows nothing, so a quick slide change never flashes it: beginning
// a wait only notes the time, and the indicator is drawn over the middle of the screen (and
// presented) by the first poll after the delay. Long work polls as it goes on the thread that
// waits. Hiding puts back what it covered; that goes out with the next frame, together with
// whatever the finished work draws.
#pragma once

#include <chrono>
#include <functional>

namespace plat::framework {

// About how long a wait lasts before a person notices it.
inline constexpr std::chrono::milliseconds kWaitIndicatorDelay{150};

void show_wait_indicator(bool busy);
// Draws the indicator when a wait has lasted kWaitIndicatorDelay and it is not shown yet.
void poll_wait_indicator();
bool wait_indicator_shown();

// The clock the delay is measured on (the steady clock unless a test sets another; an empty
// function restores it).
using WaitIndicatorClock = std::function<std::chrono::steady_clock::time_point()>;
void set_wait_indicator_clock(WaitIndicatorClock clock);

// The indicator's square on the screen.
inline constexpr int kWaitIndicatorSizePx = 28;

}  // namespace plat::framework
