// What a desktop window's events mean to the handheld, whichever display system delivered them:
// each desktop window turns its native events into DesktopEvents and hands them here. Keys
// become the handheld's keys (F11 is the window's own), the mouse is the stylus (a right click
// is a completed tap-and-hold), the close button asks the program to close, a window that
// needs drawing is drawn, keys and a drag held when the window loses the focus are let go, and
// over a window that covers the display the pointer hides while it rests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "platform/base/wintypes.h"
#include "platform/host/private/screen_placement.h"
#include "platform/window/system.h"

namespace plat::host {

enum class PointerButton { primary, secondary, other };

// One event of a desktop window, in no display system's terms.
struct DesktopEvent {
    enum class Kind {
        key_down,
        key_up,
        button_down,
        button_up,
        pointer_moved,
        exposed,      // part of the window must be drawn again
        resized,      // the window's size (`x`, `y`) or its covering the display changed
        close_asked,  // the window's close button
        focus_lost,
    };
    Kind kind = Kind::exposed;
    // Keys: the key as a virtual key (0 for one the handheld has no use for), `code` the key
    // itself on the keyboard (two keys may give one virtual key), and the modifiers held.
    UINT key = 0;
    std::uint32_t code = 0;
    plat::window::Modifiers modifiers = plat::window::Modifiers::none;
    PointerButton button = PointerButton::other;
    int x = 0;  // the pointer in window coordinates; `resized`: the window's width and height
    int y = 0;
    bool covers_display = false;  // `resized`: the window is as large as the display (full screen)

    static DesktopEvent key_event(bool down, UINT vk, std::uint32_t code,
                                  plat::window::Modifiers mods) {
        DesktopEvent e;
        e.kind = down ? Kind::key_down : Kind::key_up;
        e.key = vk;
        e.code = code;
        e.modifiers = mods;
        return e;
    }
    static DesktopEvent pointer(Kind kind, int x, int y,
                                PointerButton button = PointerButton::other) {
        DesktopEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        return e;
    }
    static DesktopEvent resize(int width, int height, bool covers_display) {
        DesktopEvent e;
        e.kind = Kind::resized;
        e.x = width;
        e.y = height;
        e.covers_display = covers_display;
        return e;
    }
    static DesktopEvent of(Kind kind) {
        DesktopEvent e;
        e.kind = kind;
        return e;
    }
};

// What the translation asks of the window it serves.
class DesktopWindowActions {
public:
    virtual ~DesktopWindowActions() = default;
    virtual void redraw() = 0;  // copy the screen in again, at the window's present size
    virtual void toggle_fullscreen() = 0;
    virtual void show_pointer(bool shown) = 0;
};

// Milliseconds on the steady clock.
std::uint64_t steady_ms();

class DesktopInput {
public:
    // The pointer hides after resting this long over a window that covers the display.
    static constexpr std::uint64_t kPointerRestMs = 2000;

    explicit DesktopInput(DesktopWindowActions& window,
                          std::function<std::uint64_t()> clock = &steady_ms);

    // Where the screen lies in the window now (the window sets it with each drawing).
    void place(const ScreenPlacement& placement) { placement_ = placement; }
    const ScreenPlacement& placement() const { return placement_; }

    // The window has opened, covering the display or not (no drawing yet: the screen is not the
    // window's to read before the host takes it over).
    void opened(bool covers_display);
    void handle(const DesktopEvent& event);
    // Called after each wait: hides a resting pointer when its time has come.
    void tick();
    // How long until tick has something to do; nothing when it has not.
    std::optional<int> ms_until_due() const;

    bool covers_display() const { return covers_display_; }

private:
    void key(const DesktopEvent& event);
    void press(bool secondary, int x, int y);
    void release(int x, int y);
    void let_go();
    void pointer_active();
    void post_stylus(plat::window::InputKind kind, int x, int y) const;

    DesktopWindowActions& window_;
    std::function<std::uint64_t()> clock_;
    ScreenPlacement placement_;
    std::set<std::uint32_t> held_codes_;
    std::set<UINT> held_keys_;
    bool stylus_down_ = false;
    int last_x_ = 0;
    int last_y_ = 0;
    bool covers_display_ = false;
    bool pointer_shown_ = true;
    std::optional<std::uint64_t> hide_at_ms_;
};

}  // namespace plat::host
