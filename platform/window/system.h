// Platform-internal: what the hosts, the framework and the shell see of the window system beyond
// the programs' calls: the host port (clock, waiting, presenting), the one input event type,
// and the hooks for idle time, the foreground window and the main window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/base/wintypes.h"

namespace plat::window {

// ---- Input -----------------------------------------------------------------------------------

enum class InputKind {
    stylus_down,
    stylus_move,  // only while the stylus is down; others are dropped
    stylus_up,
    key_down,
    key_up,
    context_tap,    // a completed tap-and-hold at `point_px`: a stylus down and up, marked
    close_request,  // the user asked to close the program: WM_CLOSE to the main window
};

enum class Modifiers : unsigned {
    none = 0,
    shift = 1,
    control = 2,
    alt = 4,
};
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
    return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(Modifiers set, Modifiers flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

struct InputEvent {
    InputKind kind = InputKind::stylus_down;
    POINT point_px{};      // screen coordinates, for the stylus kinds
    UINT virtual_key = 0;  // for the key kinds
    Modifiers modifiers = Modifiers::none;
    bool repeat = false;  // an auto-repeated key-down

    static InputEvent stylus(InputKind kind, int x, int y) {
        return InputEvent{kind, POINT{x, y}, 0, Modifiers::none, false};
    }
    static InputEvent key(InputKind kind, UINT vk, Modifiers mods = Modifiers::none,
                          bool is_repeat = false) {
        return InputEvent{kind, POINT{}, vk, mods, is_repeat};
    }
};

// Adds an input event to the queue, after everything already there. Stylus input is hit-tested
// when it is fetched, so capture taken by an earlier message applies.
void post_input(const InputEvent& event);

// True while the stylus message being handled came from a context tap, so that the shell's
// tap-and-hold recogniser can succeed at once.
bool current_input_is_context_tap();

// ---- The host --------------------------------------------------------------------------------

// The machine the window system runs on: its clock, its way of waiting for input, and the
// display that shows the screen.
class Host {
public:
    virtual ~Host() = default;
    // Milliseconds on a monotonic clock.
    virtual std::uint64_t now_ms() = 0;
    // Called when nothing can be fetched: returns once input was posted, or once the clock has
    // reached `deadline_ms` (the next timer), or whenever the host likes (spurious returns are
    // fine). No deadline: wait for input.
    virtual void wait(std::optional<std::uint64_t> deadline_ms) = 0;
    // Called at every fetch: a chance to take in input without blocking.
    virtual void poll() {}
    // The screen's pixels changed; show them.
    virtual void present() = 0;
    // The main window's text changed (hosts with a title bar show it).
    virtual void main_window_text_changed(std::u16string_view /*text*/) {}
    // The program's loop has ended and the program has taken its leave: nothing more is shown.
    // A host with a window on a desktop closes it now rather than when the process ends, since
    // what the process still does (stopping a picture decoded in the background, which can take
    // a second) is no longer the person's to wait for.
    virtual void program_ended() {}
};

// Installs the host (null: none). Without a host the clock stands at 0 and waiting fails with
// std::logic_error, since nothing could ever arrive.
void install_host(Host* host);
Host* installed_host();

// Hands the screen to the host at once when something was drawn since the last present (the
// window system does this itself before it waits).
void present_now();
bool screen_dirty();
// Pixels of the screen were written past the drawing calls (an indicator taken away): they go
// out with the next present, together with whatever is drawn before it.
void mark_screen_dirty();

// ---- The platform's own timers ---------------------------------------------------------------

// Start (or restart) and stop a window timer exactly as SetTimer and KillTimer do, but without
// recording the call in the trace: for timers the platform runs for itself (a control's
// press-and-hold repeat, the task bar's clock), which the program never asked for.
UINT_PTR set_timer_untraced(HWND hwnd, UINT_PTR id, UINT period_ms);
bool kill_timer_untraced(HWND hwnd, UINT_PTR id);

// True while a timer the program started itself (SetTimer, not the platform's own timers) runs
// and no modal loop waits on the person: the program is doing something by itself, a slide
// show playing, rather than waiting for input. Hosts keep the display awake only then. Cheap
// enough to ask at every fetch.
bool program_runs_by_itself();

// Marks a modal loop (a dialog, a message box, a property sheet, a menu) for as long as it
// lives: the program waits on the person then, even when its timers keep ticking.
class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};

// The deadline of the earliest running timer, if any.
std::optional<std::uint64_t> next_timer_due_ms();
// True when a fetch now would find something: a posted message or input, a quit, a paint or a
// due timer.
bool has_pending_work();

// ---- Hooks -----------------------------------------------------------------------------------

// Called by GetMessage when the queue has become empty, before it waits; once per emptying (a
// message other than WM_PAINT arms it again).
void set_idle_hook(std::function<void()> hook);

// Called when the foreground (active top-level) window changes or its text changes; the shell's
// task bar shows that text.
void set_foreground_listener(std::function<void(HWND foreground)> listener);

// Runs the idle hook now (for hosts that drive the queue themselves).
void run_idle_hook();

// The window that receives WM_CLOSE on a close request and whose text hosts show; by default
// the first unowned top-level window created (tool windows and windows that never activate do
// not count) while there was none.
void set_main_window(HWND hwnd);
HWND main_window();

// The area that top-level windows created with CW_USEDEFAULT cover (below the task bar, above the
// menu bar).
void set_work_area(const RECT& rect_px);
RECT work_area();

// Thickness of the standard scroll bars.
inline constexpr int kScrollBarThicknessPx = 13;

// Forgets every window, class, timer, queued message and hook without sending anything, and
// marks the whole screen for repainting. For hosts starting a program and for tests.
void reset();

}  // namespace plat::window
