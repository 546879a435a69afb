// Holds the desktop's screen saver off on request, as desktops with a session bus expect it to
// be asked (the X server's own screen saver is suspended by the window itself).
#pragma once

#include <cstdint>

namespace plat::host {

class ScreenSaverInhibit {
public:
    // Connects to the session bus when one is named (never to one started just for this); a
    // question and answer, so it is made on the thread that opens the window. Without a bus
    // nothing ever happens. The bus library is opened only here, so a start without a bus never
    // loads it.
    ScreenSaverInhibit();
    // Releases a hold that is still in force.
    ~ScreenSaverInhibit();
    ScreenSaverInhibit(const ScreenSaverInhibit&) = delete;
    ScreenSaverInhibit& operator=(const ScreenSaverInhibit&) = delete;

    // Asks the screen saver service to stay off; the program goes on without waiting for the
    // answer.
    void hold();
    // Lets it start again (the answer to the hold, which names it, is read now).
    void release();

private:
    void close();

    void* connection_ = nullptr;
    void* pending_ = nullptr;  // the hold's answer, until it is read
    bool held_ = false;
};

}  // namespace plat::host
