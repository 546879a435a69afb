// Platform-internal: the host that shows the handheld's screen in a desktop window. The mouse is
// the stylus (a right click is a completed tap-and-hold), the keyboard gives the hardware keys,
// the window's close button asks the main window to close, and F11 toggles full screen.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace plat::host {

struct SdlOptions {
    int scale = 2;  // pixels of the desktop per pixel of the handheld, at the start
    bool fullscreen = false;
    // The window opens beside the program's start. When it cannot be opened after all, the
    // program is already running: this is called (with the reason) from inside it, at its
    // first call into the host that finds out, and is expected not to return (for instance it
    // runs the program anew without a window). When it returns, or is empty,
    // WindowUnavailable leaves through the program.
    std::function<void(const std::string&)> window_failed_late;
};

// No window can be shown: no display can be opened, only drivers that show nothing are there,
// or the desktop refuses the window. The message says what failed.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the window, installs the host into the window system, runs `program` (which runs the
// message loop) and closes the window again; returns what the program returned. Throws
// WindowUnavailable before the program starts when no display is named or the driver named
// shows nothing; a display that cannot be opened is found out while the program starts (see
// `window_failed_late`). What the program throws passes through.
int run_with_sdl(const std::function<int()>& program, const SdlOptions& options = {});

// Sets what the window's start should find in the environment: no compose table to read (the
// window takes keys, never composed text) and, without a session bus, none to start for input
// methods; the launcher's startup identifier (DESKTOP_STARTUP_ID) is taken out of it for the
// window, which ends the launcher's wait when it appears. Changes the process's environment, so
// it must be called before the program starts any thread of its own (the environment may not
// change while another thread reads it): without it, the window's start reads the compose table
// and may start a session bus.
void prepare_environment_for_sdl();

}  // namespace plat::host
