// The queue's parts as the message calls and the input routing share them.
#pragma once

#include <functional>
#include <vector>

#include "platform/window/private/state.h"

namespace plat::window {

MSG make_msg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// What one input event turns into: the messages it gives and what fetching it changes.
struct Routed {
    std::vector<MSG> messages;
    std::function<void()> commit;
};

// Routes an input event at the moment it is fetched, so that capture taken by an earlier
// message applies.
Routed route(const QueuedInput& input);

// The next message for `filter` (null: any window; -1: thread messages only) within
// [min, max] (both 0: any), taken off the queue when `remove`. False when there is none now.
bool fetch(MSG* out, HWND filter, UINT min, UINT max, bool remove);

// Runs the idle hook once per emptying of the queue, else hands the screen to the host and
// waits for input or the next timer.
void wait_for_work();

}  // namespace plat::window
