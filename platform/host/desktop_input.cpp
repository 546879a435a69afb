#include "platform/host/private/desktop_input.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/gdi/surface.h"
#include "platform/window/messages.h"

namespace plat::host {

using plat::window::InputEvent;
using plat::window::InputKind;

std::uint64_t steady_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

DesktopInput::DesktopInput(DesktopWindowActions& window, std::function<std::uint64_t()> clock)
    : window_(window), clock_(std::move(clock)) {}

void DesktopInput::opened(bool covers_display) {
    covers_display_ = covers_display;
    pointer_active();
}

void DesktopInput::handle(const DesktopEvent& event) {
    using Kind = DesktopEvent::Kind;
    switch (event.kind) {
        case Kind::key_down:
        case Kind::key_up:
            key(event);
            break;
        case Kind::button_down:
            pointer_active();
            if (event.button != PointerButton::other) {
                press(event.button == PointerButton::secondary, event.x, event.y);
            }
            break;
        case Kind::button_up:
            pointer_active();
            if (event.button == PointerButton::primary) {
                release(event.x, event.y);
            }
            break;
        case Kind::pointer_moved:
            pointer_active();
            last_x_ = event.x;
            last_y_ = event.y;
            if (stylus_down_) {
                post_stylus(InputKind::stylus_move, event.x, event.y);
            }
            break;
        case Kind::exposed:
            window_.redraw();
            break;
        case Kind::resized:
            if (event.covers_display != covers_display_) {
                covers_display_ = event.covers_display;
                pointer_active();  // shown on leaving; starts resting on entering
            }
            window_.redraw();
            break;
        case Kind::close_asked:
            plat::window::post_input(InputEvent{InputKind::close_request, {}, 0, {}, false});
            break;
        case Kind::focus_lost:
            let_go();
            break;
    }
}

void DesktopInput::key(const DesktopEvent& event) {
    const bool down = event.kind == DesktopEvent::Kind::key_down;
    // A key held down repeats as presses alone (the desktop's releases in between are not
    // passed on by the windows), so a press of a key already down is a repeat.
    const bool repeat = down && held_codes_.contains(event.code);
    if (down) {
        held_codes_.insert(event.code);
    } else {
        held_codes_.erase(event.code);
    }
    if (event.key == VK_F11) {
        if (down && !repeat) {
            window_.toggle_fullscreen();
        }
        return;  // the window's own key: the program never sees it
    }
    if (event.key == 0) {
        return;
    }
    if (down) {
        held_keys_.insert(event.key);
    } else if (held_keys_.erase(event.key) == 0) {
        return;  // pressed before the window had the focus, or let go of already
    }
    plat::window::post_input(InputEvent::key(down ? InputKind::key_down : InputKind::key_up,
                                             event.key, event.modifiers, repeat));
}

void DesktopInput::press(bool secondary, int x, int y) {
    int sx = 0;
    int sy = 0;
    if (!placement_.to_screen(x, y, sx, sy)) {
        return;  // the letterbox is not part of the handheld
    }
    last_x_ = x;
    last_y_ = y;
    if (!secondary) {
        stylus_down_ = true;
        post_stylus(InputKind::stylus_down, x, y);
    } else if (!stylus_down_) {
        post_stylus(InputKind::context_tap, x, y);
    }
}

void DesktopInput::release(int x, int y) {
    if (stylus_down_) {
        stylus_down_ = false;
        post_stylus(InputKind::stylus_up, x, y);
    }
}

// The window no longer hears of the keys and the button: whatever is held is let go now, as
// the program would otherwise wait for releases that go to another window.
void DesktopInput::let_go() {
    held_codes_.clear();
    for (const UINT vk : std::exchange(held_keys_, {})) {
        plat::window::post_input(InputEvent::key(InputKind::key_up, vk));
    }
    release(last_x_, last_y_);
}

void DesktopInput::pointer_active() {
    if (!pointer_shown_) {
        pointer_shown_ = true;
        window_.show_pointer(true);
    }
    hide_at_ms_.reset();
    if (covers_display_) {
        hide_at_ms_ = clock_() + kPointerRestMs;
    }
}

void DesktopInput::tick() {
    if (hide_at_ms_ && clock_() >= *hide_at_ms_) {
        hide_at_ms_.reset();
        pointer_shown_ = false;
        window_.show_pointer(false);
    }
}

std::optional<int> DesktopInput::ms_until_due() const {
    if (!hide_at_ms_) {
        return std::nullopt;
    }
    const std::uint64_t now = clock_();
    return now >= *hide_at_ms_ ? 0 : static_cast<int>(*hide_at_ms_ - now);
}

void DesktopInput::post_stylus(InputKind kind, int x, int y) const {
    int sx = 0;
    int sy = 0;
    placement_.to_screen(x, y, sx, sy);
    // A drag may leave the screen; the handheld's digitiser stops at its edges.
    const int cx = std::clamp(sx, 0, plat::gdi::kScreenWidthPx - 1);
    const int cy = std::clamp(sy, 0, plat::gdi::kScreenHeightPx - 1);
    plat::window::post_input(InputEvent::stylus(kind, cx, cy));
}

}  // namespace plat::host
