// The one state of the window system and the walks over its tree of windows.
#include "platform/window/private/state.h"

#include <algorithm>
#include <cstdio>

namespace plat::window {

namespace {

// The desktop: the root of the tree, under every top-level window, covering the screen. It is
// painted by the window system itself, white.
void make_root(State& s) {
    auto root = std::make_unique<Window>();
    root->handle = to_hwnd(s.next_handle);
    s.next_handle += 4;
    root->style = WS_VISIBLE;
    root->rect = RECT{0, 0, 240, 320};
    root->update = Region(root->rect);
    root->erase_pending = true;
    s.root = root->handle;
    s.windows.emplace(handle_value(root->handle), std::move(root));
}

State make_state() {
    State s;
    make_root(s);
    return s;
}

}  // namespace

State& state() {
    static State instance = make_state();
    return instance;
}

void reset_state() {
    State& s = state();
    Host* host = s.host;
    // The old windows (and the states they carry) die after the fresh state is in place.
    const auto old_windows = std::move(s.windows);
    s = make_state();
    s.host = host;
}

std::uintptr_t handle_value(const void* handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

HWND to_hwnd(std::uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

Window* find(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    auto& windows = state().windows;
    const auto it = windows.find(handle_value(hwnd));
    return it == windows.end() ? nullptr : it->second.get();
}

std::uint64_t now_ms() {
    Host* host = state().host;
    return host == nullptr ? 0 : host->now_ms();
}

void insert_at(std::vector<HWND>& list, std::size_t index, HWND hwnd) {
    std::vector<HWND> next;
    next.reserve(list.size() + 1);
    const std::size_t at = std::min(index, list.size());
    next.insert(next.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at));
    next.emplace_back(hwnd);
    next.insert(next.end(), list.begin() + static_cast<std::ptrdiff_t>(at), list.end());
    list.swap(next);
}

bool is_top_level(const Window& w) {
    return w.parent != nullptr && w.parent == state().root;
}

HWND top_level_of(HWND hwnd) {
    const Window* w = find(hwnd);
    while (w != nullptr && w->parent != nullptr && w->parent != state().root) {
        w = find(w->parent);
    }
    return (w == nullptr || w->parent == nullptr) ? nullptr : w->handle;
}

bool is_descendant(HWND hwnd, HWND ancestor) {
    for (const Window* w = find(hwnd); w != nullptr; w = find(w->parent)) {
        if (w->handle == ancestor) {
            return true;
        }
    }
    return false;
}

namespace {

void collect(HWND from, std::vector<HWND>& out) {
    const Window* w = find(from);
    if (w == nullptr) {
        return;
    }
    out.push_back(from);
    for (const HWND child : w->children) {
        collect(child, out);
    }
}

}  // namespace

std::vector<HWND> subtree(HWND from) {
    std::vector<HWND> out;
    collect(from, out);
    return out;
}

std::string hwnd_text(HWND hwnd) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx",
                  static_cast<unsigned long long>(handle_value(hwnd)));
    return buffer;
}

}  // namespace plat::window
