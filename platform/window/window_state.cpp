// The per-window state slots: the window record owns them, so they go with it.
#include "platform/window/window_state.h"

#include <algorithm>

#include "platform/window/private/state.h"

namespace plat::window::detail {
namespace {

// Compares the stored state's exact dynamic type with `type`, so a state of a class derived from T
// does not match T. Binding to a reference first makes typeid look at the object rather than at
// the unique_ptr. Slots are never null, because put_window_state refuses a null state.
bool same_type(const std::unique_ptr<WindowState>& slot, const std::type_info& type) {
    const WindowState& state = *slot;
    return typeid(state) == type;
}

}  // namespace

WindowState* put_window_state(HWND hwnd, std::unique_ptr<WindowState> state) {
    Window* w = find(hwnd);
    if (w == nullptr || state == nullptr) {
        return nullptr;
    }
    const WindowState& made = *state;
    const std::type_info& type = typeid(made);
    std::unique_ptr<WindowState> replaced;
    // At most one slot can match, since every insertion replaces a slot of the same type.
    for (auto& slot : w->states) {
        if (same_type(slot, type)) {
            // The old state moves into `replaced` and is destroyed when the function returns, so
            // its destructor meets a window that already holds the new state.
            replaced = std::exchange(slot, std::move(state));
            return slot.get();
        }
    }
    w->states.push_back(std::move(state));
    return w->states.back().get();
}

WindowState* find_window_state(HWND hwnd, const std::type_info& type) {
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    const auto it = std::find_if(w->states.begin(), w->states.end(),
                                 [&type](const auto& slot) { return same_type(slot, type); });
    return it != w->states.end() ? it->get() : nullptr;
}

void drop_window_state(HWND hwnd, const std::type_info& type) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    const auto it = std::find_if(w->states.begin(), w->states.end(),
                                 [&type](const auto& slot) { return same_type(slot, type); });
    if (it == w->states.end()) {
        return;
    }
    // Taken out first: its destructor then meets a window that no longer holds it.
    const std::unique_ptr<WindowState> dropped = std::move(*it);
    w->states.erase(it);
}

}  // namespace plat::window::detail
