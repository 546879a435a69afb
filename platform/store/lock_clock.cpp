#include "platform/store/lock_clock.h"

#include <thread>

namespace plat::store {

LockClock LockClock::real() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}

}  // namespace plat::store
