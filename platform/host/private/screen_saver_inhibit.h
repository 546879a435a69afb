// Keeps the desktop's screen saver off while the window is open, as desktops with a session bus
// expect it to be asked (the X server's own screen saver is suspended by the window itself).
#pragma once

#include <cstdint>

namespace plat::host {

class ScreenSaverInhibit {
public:
    // Asks the session bus's screen saver service; without a bus or a service, nothing
    // happens. The bus library is opened only here, so a start without a bus never loads it.
    ScreenSaverInhibit();
    ~ScreenSaverInhibit();
    ScreenSaverInhibit(const ScreenSaverInhibit&) = delete;
    ScreenSaverInhibit& operator=(const ScreenSaverInhibit&) = delete;

private:
    void* connection_ = nullptr;
    std::uint32_t cookie_ = 0;
};

}  // namespace plat::host
