// Platform-internal: the host that shows the handheld's screen in a desktop window. The mouse is
// the stylus (a right click is a completed tap-and-hold), the keyboard gives the hardware keys,
// the window's close button asks the main window to close, and F11 toggles full screen.
#pragma once

#include <functional>
#include <stdexcept>

namespace plat::host {

struct SdlOptions {
    int scale = 2;  // pixels of the desktop per pixel of the handheld, at the start
    bool fullscreen = false;
};

// No window can be shown: no display can be opened, only drivers that show nothing are there,
// or the desktop refuses the window. Thrown before the program starts; the message says what
// failed.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the window, installs the host into the window system, runs `program` (which runs the
// message loop) and closes the window again; returns what the program returned. Throws
// WindowUnavailable when no window can be opened; once the program runs, what it throws passes
// through.
int run_with_sdl(const std::function<int()>& program, const SdlOptions& options = {});

}  // namespace plat::host
