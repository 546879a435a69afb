// Platform-internal: the opening every control procedure shares. A control keeps its state in
// its window: made when the window is created (WM_NCCREATE, where the control fills it from the
// creation parameters), looked up for every later message. The default procedure answers
// WM_NCCREATE itself and every message to a window without the state.
#pragma once

#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::controls {

// Nothing to fill in at creation.
struct NoCreationParameters {
    template <typename State>
    void operator()(State& /*state*/, const CREATESTRUCT* /*cs*/) const {}
};

// The control's state for `message`, or null when the control procedure is to return the
// default procedure's answer: at WM_NCCREATE (after the state is made and `fill` has been given
// it with the CREATESTRUCT, which may be null) and for a window that has no state.
template <typename State, typename Fill = NoCreationParameters>
State* control_state(HWND hwnd, UINT message, LPARAM lparam, Fill fill = {}) {
    if (message == WM_NCCREATE) {
        fill(*plat::window::make_window_state<State>(hwnd),
             reinterpret_cast<const CREATESTRUCT*>(lparam));
        return nullptr;
    }
    return plat::window::window_state<State>(hwnd);
}

}  // namespace plat::controls
