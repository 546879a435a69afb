// The window system's one state: windows, classes, the queue, timers, focus and capture. Every
// function of the layer works on it from the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/window/private/region.h"
#include "platform/window/system.h"
#include "platform/window/user.h"
#include "platform/window/window_state.h"

namespace plat::window {

struct WindowClass {
    std::u16string name;  // compared without regard to ASCII case
    WNDCLASS wc{};        // lpszClassName points into `name`
    ATOM atom = 0;
};

struct ScrollBar {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track_pos = 0;
    UINT disabled_arrows = 0;         // ESB_DISABLE_* set by EnableScrollBar
    bool no_scroll_disabled = false;  // shown disabled because nothing can scroll
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    LONG_PTR id = 0;  // a child's identifier, a top-level window's menu
    HINSTANCE instance = nullptr;
    LONG_PTR user_data = 0;
    std::vector<std::uint8_t> extra;
    HWND parent = nullptr;  // the root for top-level windows; null only for the root
    HWND owner = nullptr;
    std::vector<HWND> children;  // front (top of the z-order) first
    RECT rect{};                 // window rectangle in the parent's client coordinates
    std::u16string text;
    std::map<std::u16string, void*> props;
    Region update;  // client coordinates
    bool erase_pending = false;
    bool frame_dirty = false;  // the scroll bars need drawing
    ScrollBar hbar;
    ScrollBar vbar;
    bool destroying = false;
    std::uint64_t begin_paint_count = 0;  // lets dispatch see whether WM_PAINT was handled
    std::vector<std::unique_ptr<WindowState>> states;  // at most one of each type
};

struct QueuedInput {
    InputEvent event;
    bool context_tap = false;
};

using QueueItem = std::variant<MSG, QueuedInput>;

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period_ms = 0;
    std::uint64_t due_ms = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t order = 0;  // creation order breaks ties between equal deadlines
    bool program = false;     // started by the program's own SetTimer, not by the platform
};

enum class ScrollPart { none, line_up, line_down, page_up, page_down, thumb };

struct ScrollTracking {
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    ScrollPart part = ScrollPart::none;
    int grab_offset_px = 0;           // stylus offset from the thumb's start
    std::uint64_t repeat_due_ms = 0;  // arrows and the channel repeat while held
};

struct State {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::uintptr_t next_handle = 0x10000;
    HWND root = nullptr;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM next_atom = 0xC000;

    std::deque<QueueItem> queue;
    bool quit_pending = false;
    int quit_code = 0;
    bool idle_armed = true;
    MSG last_msg{};
    bool context_tap_current = false;

    std::vector<Timer> timers;
    std::uint64_t next_timer_order = 0;
    UINT_PTR next_thread_timer_id = 0x7F00;
    int modal_loops = 0;  // modal loops running, one inside another

    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND main = nullptr;
    bool stylus_down = false;
    POINT stylus_pos{};
    ScrollTracking tracking;
    std::array<bool, 256> key_down{};

    std::unordered_map<std::uintptr_t, std::vector<ACCEL>> accels;
    std::uintptr_t next_accel = 0x20000;

    Host* host = nullptr;
    bool dirty = false;
    std::vector<HDC> screen_dcs;  // contexts made by GetDC and BeginPaint, not yet released
    RECT work_area{0, 26, 240, 294};
    std::function<void()> idle_hook;
    std::function<void(HWND)> foreground_listener;
};

State& state();
// A fresh state (only the root window), keeping the installed host.
void reset_state();

// The window behind a handle, or null for a handle that is not (or no longer) a window.
Window* find(HWND hwnd);
HWND to_hwnd(std::uintptr_t value);
std::uintptr_t handle_value(const void* handle);

std::uint64_t now_ms();

// Puts `hwnd` at `index` of a z-order list (clamped to its end).
void insert_at(std::vector<HWND>& list, std::size_t index, HWND hwnd);

// Tree walks.
bool is_top_level(const Window& w);
HWND top_level_of(HWND hwnd);
bool is_descendant(HWND hwnd, HWND ancestor);  // true also when equal
// Every window below `from` (included) in pre-order, front children first.
std::vector<HWND> subtree(HWND from);

// Short text for the trace.
std::string hwnd_text(HWND hwnd);

}  // namespace plat::window
