/*
 * Pairs the steady clock's current time with a real sleep of the calling thread.
 */
#include "platform/store/lock_clock.h"

#include <thread>

namespace plat::store {

LockClock LockClock::real() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds length) { std::this_thread::sleep_for(length); }};
}

}  // namespace plat::store
