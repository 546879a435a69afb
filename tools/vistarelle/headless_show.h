// The show played on the headless screen when no window can be opened: a stretch of the show on
// the virtual clock, with screenshots the person can look at.
#pragma once

#include <string>

namespace vistarelle::launcher {

// Tells why on standard output, plays the show and says where the screenshots are. Returns 0
// when every screenshot was written, else 1.
int play_headless(const std::string& why);

}  // namespace vistarelle::launcher
