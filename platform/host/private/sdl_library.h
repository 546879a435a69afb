// SDL opened when the window host starts, on the window's own thread, instead of by the program
// loader: the library pulls in some fifty others (audio, Wayland, input methods, ...), whose
// loading would otherwise come before the program's first line. Every SDL function the host
// calls is reached through here.
#pragma once

#include <SDL.h>

#include <string>

namespace plat::host {

#define VISTARELLE_SDL_FUNCTIONS(X)   \
    X(ClearError)                     \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(CreateWindow)                   \
    X(DestroyWindow)                  \
    X(DisableScreenSaver)             \
    X(EnableScreenSaver)              \
    X(FillRect)                       \
    X(FreeSurface)                    \
    X(GetCurrentVideoDriver)          \
    X(GetError)                       \
    X(GetWindowFlags)                 \
    X(GetWindowSurface)               \
    X(GL_GetCurrentContext)           \
    X(GL_MakeCurrent)                 \
    X(InitSubSystem)                  \
    X(MapRGB)                         \
    X(PollEvent)                      \
    X(QuitSubSystem)                  \
    X(SetHint)                        \
    X(SetWindowFullscreen)            \
    X(SetWindowIcon)                  \
    X(SetWindowMinimumSize)           \
    X(SetWindowTitle)                 \
    X(ShowCursor)                     \
    X(UpdateWindowSurface)            \
    X(UpperBlitScaled)                \
    X(WaitEvent)                      \
    X(WaitEventTimeout)

// The functions, named without their SDL_ prefix.
struct SdlLibrary {
#define VISTARELLE_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    VISTARELLE_SDL_FUNCTIONS(VISTARELLE_SDL_POINTER)
#undef VISTARELLE_SDL_POINTER
};

// Loads the library once (later calls return at once); false, with the reason in `why`, when
// it or one of its functions cannot be found. Not to be called from two threads at once.
bool load_sdl_library(const char*& why);

// The loaded functions; only after load_sdl_library succeeded.
const SdlLibrary& sdl();

// What SDL said about its last failure, or `if_silent` when it said nothing. SDL keeps the
// text of its last failure until another replaces it, so callers clear it (ClearError) before
// the call whose failure they explain.
std::string sdl_error(const std::string& if_silent);

}  // namespace plat::host
