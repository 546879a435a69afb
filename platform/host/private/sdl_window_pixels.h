// The pixels of a window that SDL opens: how SDL is told to keep them, and asking for them on
// the thread that opens the window so that another thread can draw into them.
#pragma once

#include <SDL.h>

#include <string_view>

namespace plat::host {

// Tells SDL how to keep the windows' pixels on `driver`, the video driver just started; before
// the first window's pixels are asked for.
void choose_window_pixels(std::string_view driver);

// Asks for the window's pixels on the thread that opened `window` (on `driver`), and leaves them
// ready for another thread, the program's, to draw into and present. Throws WindowUnavailable
// with SDL's reason, or one of ours when SDL gives none.
void prepare_window_pixels(SDL_Window* window, std::string_view driver);

}  // namespace plat::host
