// Platform-internal: what the simulator and tests attach to the application object's profile
// functions and wait cursor.
#pragma once

#include <functional>
#include <string_view>

namespace plat::framework {

enum class ProfileCall { get_int, write_int, get_string, write_string };

// One call of a profile function, as the application made it. For reads `value` is the text
// returned (an integer in signed decimal) and `from_store` tells whether it came from the store
// or is the default. For writes `value` is the text written (empty for an erase) and
// `from_store` is the write's result. Null names arrive as empty views.
struct ProfileEvent {
    ProfileCall call;
    std::u16string_view section;
    std::u16string_view entry;
    std::u16string_view value;
    bool from_store;
};

using ProfileObserver = std::function<void(const ProfileEvent&)>;
// Called after each profile call; an empty function removes it.
void set_profile_observer(ProfileObserver observer);

// Called with true when the wait cursor should show and false when it should go; the window
// system installs it to show a busy indicator at once. An empty function removes it.
using WaitCursorHook = std::function<void(bool busy)>;
void set_wait_cursor_hook(WaitCursorHook hook);

}  // namespace plat::framework
