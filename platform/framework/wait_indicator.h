// Platform-internal: the busy indicator behind the application's wait cursor. It is drawn over
// the middle of the screen and shown at once; hiding it puts back what it covered.
#pragma once

namespace plat::framework {

void show_wait_indicator(bool busy);
bool wait_indicator_shown();

// The indicator's square on the screen.
inline constexpr int kWaitIndicatorSizePx = 28;

}  // namespace plat::framework
