// Platform-internal: what a write's wait for another program's lock reads the time from and
// pauses with. The store uses the steady clock and a real pause; a test drives both, so that a
// wait of seconds is checked without passing them.
#pragma once

#include <chrono>
#include <functional>

namespace plat::store {

struct LockClock {
    using Now = std::function<std::chrono::steady_clock::time_point()>;
    using Pause = std::function<void(std::chrono::milliseconds)>;

    Now now;
    Pause pause;

    // The steady clock, and a pause that sleeps the calling thread.
    static LockClock real();
};

}  // namespace plat::store
