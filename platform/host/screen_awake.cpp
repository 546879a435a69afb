/*
 * Turns whether a show plays, sampled on a millisecond clock, into hold, release, refresh or
 * nothing for the screen.
 */
#include "platform/host/private/screen_awake.h"

namespace plat::host {

ScreenAwake::Action ScreenAwake::update(bool playing, std::uint64_t now_ms) {
    if (playing != held_) {
        held_ = playing;
        told_ms_ = now_ms;
        return playing ? Action::hold : Action::release;
    }
    // While held, repeats the request once every kRefreshMs.
    if (held_ && now_ms - told_ms_ >= kRefreshMs) {
        told_ms_ = now_ms;
        return Action::refresh;
    }
    return Action::none;
}

}  // namespace plat::host
