// Platform-internal: the state a window class keeps for each of its windows, carried by the
// window itself. A class's procedure makes it (usually at WM_NCCREATE) and may drop it early;
// otherwise it goes with the window record, when the window is destroyed or the window system
// is reset. Nothing keeps a table keyed by handles, so a handle used again never meets the state
// of a window that is gone.
//
// A window holds at most one state of each type, so that code which subclasses a window (the
// framework binding its object) keeps its own beside the class's.
#pragma once

#include <concepts>
#include <memory>
#include <typeinfo>
#include <utility>

#include "platform/base/wintypes.h"

namespace plat::window {

class WindowState {
public:
    WindowState() = default;
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;
    virtual ~WindowState() = default;
};

namespace detail {
// Stores `state` on the window, destroying one of the same type it held; null (and `state`
// destroyed) when `hwnd` is not a window.
WindowState* put_window_state(HWND hwnd, std::unique_ptr<WindowState> state);
WindowState* find_window_state(HWND hwnd, const std::type_info& type);
void drop_window_state(HWND hwnd, const std::type_info& type);
}  // namespace detail

// Makes the window's state of type T, replacing one it had.
template <std::derived_from<WindowState> T, typename... Args>
T* make_window_state(HWND hwnd, Args&&... args) {
    return static_cast<T*>(
        detail::put_window_state(hwnd, std::make_unique<T>(std::forward<Args>(args)...)));
}

// The window's state of type T; null when it has none or `hwnd` is not a window.
template <std::derived_from<WindowState> T>
T* window_state(HWND hwnd) {
    return static_cast<T*>(detail::find_window_state(hwnd, typeid(T)));
}

// Destroys the window's state of type T now, before the window goes.
template <std::derived_from<WindowState> T>
void drop_window_state(HWND hwnd) {
    detail::drop_window_state(hwnd, typeid(T));
}

}  // namespace plat::window
