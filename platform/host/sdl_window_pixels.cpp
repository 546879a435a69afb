#include "platform/host/private/sdl_window_pixels.h"

#include <string>

#include "platform/host/private/sdl_library.h"
#include "platform/host/sdl_host.h"

namespace plat::host {

// The window's pixels go to the desktop directly where SDL keeps them itself (on X, an image
// the server copies), never through a GL texture. Other drivers, Wayland's among them, keep
// none of their own: there SDL draws them through a texture of its renderer, and told not to,
// it gives the window no pixels at all. The choice is read when a window's pixels are first
// asked for.
void choose_window_pixels(std::string_view driver) {
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, driver == "x11" ? "0" : "1");
}

void prepare_window_pixels(SDL_Window* window, std::string_view driver) {
    sdl().ClearError();
    if (sdl().GetWindowSurface(window) == nullptr) {
        throw WindowUnavailable("cannot draw into the window (" +
                                sdl_error("the video driver \"" + std::string(driver) +
                                          "\" gives the window no pixels to draw into") +
                                ")");
    }
    // Where SDL draws through a renderer, asking for the pixels made the renderer's GL context
    // current on this thread. A context is current on one thread at a time, and this one ends:
    // the program's thread could never make the context its own, every frame would fail, and
    // a desktop that is never given a frame never shows the window. So it is let go here.
    if (sdl().GL_GetCurrentContext() != nullptr) {
        sdl().ClearError();
        if (sdl().GL_MakeCurrent(window, nullptr) != 0) {
            throw WindowUnavailable("cannot hand the window's drawing over to the program (" +
                                    sdl_error("no reason given") + ")");
        }
    }
}

}  // namespace plat::host
