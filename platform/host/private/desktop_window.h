// A window on the desktop that shows the handheld's screen and turns what the desktop sends into
// the handheld's input: the part of the window host that depends on how the desktop is reached
// (the X server directly, or SDL for other desktops).
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/host/private/screen_placement.h"
#include "platform/host/sdl_host.h"
#include "platform/window/system.h"

namespace plat::host {

class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;
    // Copies the screen into the window: whole multiples of its pixels, centred on black.
    virtual void show() = 0;
    // Takes in what the desktop has sent, after waiting up to `timeout_ms` for something to
    // come (0: no waiting; negative: as long as it takes). Input is posted to the window
    // system; a window that needs drawing again is drawn.
    virtual void pump(int timeout_ms) = 0;
    virtual void set_title(const std::string& utf8) = 0;
};

// The X server named by DISPLAY, spoken to directly: a handful of questions to open the window,
// where SDL's start asks over a hundred. Null when the display's pixels are not laid out as
// the screen's (SDL converts them then); throws WindowUnavailable.
std::unique_ptr<DesktopWindow> open_x11_window(const SdlOptions& options);
// Any desktop SDL reaches (Wayland, or the driver SDL_VIDEODRIVER names). Throws
// WindowUnavailable.
std::unique_ptr<DesktopWindow> open_sdl_window(const SdlOptions& options);

// The mouse as the stylus, in window coordinates, mapped onto the screen where it is placed.
class StylusFromMouse {
public:
    void place(const ScreenPlacement& placement) { placement_ = placement; }
    const ScreenPlacement& placement() const { return placement_; }

    // `right`: the other button, a completed tap-and-hold.
    void press(bool right, int x, int y) {
        int sx = 0;
        int sy = 0;
        if (!placement_.to_screen(x, y, sx, sy)) {
            return;  // the letterbox is not part of the handheld
        }
        if (!right) {
            down_ = true;
            post(plat::window::InputKind::stylus_down, sx, sy);
        } else if (!down_) {
            post(plat::window::InputKind::context_tap, sx, sy);
        }
    }
    void move(int x, int y) const {
        if (down_) {
            post_window_point(plat::window::InputKind::stylus_move, x, y);
        }
    }
    void release(int x, int y) {
        if (down_) {
            down_ = false;
            post_window_point(plat::window::InputKind::stylus_up, x, y);
        }
    }

private:
    void post_window_point(plat::window::InputKind kind, int x, int y) const {
        int sx = 0;
        int sy = 0;
        placement_.to_screen(x, y, sx, sy);
        post(kind, sx, sy);
    }
    static void post(plat::window::InputKind kind, int x, int y) {
        // A drag may leave the screen; the handheld's digitiser stops at its edges.
        const int cx = std::clamp(x, 0, plat::gdi::kScreenWidthPx - 1);
        const int cy = std::clamp(y, 0, plat::gdi::kScreenHeightPx - 1);
        plat::window::post_input(plat::window::InputEvent::stylus(kind, cx, cy));
    }

    ScreenPlacement placement_;
    bool down_ = false;
};

}  // namespace plat::host
