// When the desktop's screen is held awake: while the program runs by itself (a slide show
// playing on its timer), never while it waits on the person (paused, or a modal window open),
// so that the screen saver and the screen lock work as usual then. A pure rule over what the
// host sees at each pump and a clock, so that it is tested without a display.
#pragma once

#include <cstdint>

namespace plat::host {

class ScreenAwake {
public:
    enum class Action {
        none,
        hold,     // keep the screen awake from now on
        release,  // let it blank again
        refresh,  // still held: tell the desktop again, for screen savers that only watch input
    };

    // How often a held screen is refreshed.
    static constexpr std::uint64_t kRefreshMs = 30'000;

    // What to do now that the program runs by itself (`playing`) or not, at `now_ms` on a
    // monotonic clock.
    Action update(bool playing, std::uint64_t now_ms);
    bool held() const { return held_; }

private:
    bool held_ = false;
    std::uint64_t told_ms_ = 0;  // when the desktop was last told
};

}  // namespace plat::host
