// A window on the desktop that shows the handheld's screen and turns what the desktop sends into
// the handheld's input: the part of the window host that depends on how the desktop is reached
// (the X server directly, or SDL for other desktops). What its events mean is decided in one
// place for both (private/desktop_input.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/sdl_host.h"

namespace plat::host {

// The program's icon at each size it has, as 0xAARRGGBB pixels, top row first.
struct WindowIcon {
    struct Image {
        int width_px = 0;
        int height_px = 0;
        std::vector<std::uint32_t> argb;
    };
    std::vector<Image> images;  // the largest first
};

// The program's icon from its resources (none when it has none).
WindowIcon program_window_icon();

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
    // The program's icon, for task bars and window switchers.
    virtual void set_icon(const WindowIcon& icon) = 0;
    // Holds the screen saver (and the screen lock that follows it) off, or lets it start again.
    virtual void keep_screen_awake(bool awake) = 0;
    // While held: tells the desktop again, for screen savers that only watch for input.
    virtual void refresh_screen_awake() {}
    // How long the window can wait before it has something of its own to do (hiding a resting
    // pointer); nothing when it has not.
    virtual std::optional<int> ms_until_due() const = 0;
};

// The process's startup-notification identifier, taken from the environment before the window
// opens (empty when the desktop gave none).
const std::string& desktop_startup_id();

// The X server named by DISPLAY, spoken to directly: a handful of questions to open the window,
// where SDL's start asks over a hundred. Null when the display's pixels are not laid out as
// the screen's (SDL converts them then); throws WindowUnavailable.
std::unique_ptr<DesktopWindow> open_x11_window(const SdlOptions& options);
// Any desktop SDL reaches (Wayland, or the driver SDL_VIDEODRIVER names). Throws
// WindowUnavailable.
std::unique_ptr<DesktopWindow> open_sdl_window(const SdlOptions& options);

}  // namespace plat::host
