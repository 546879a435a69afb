#include "platform/host/private/sdl_library.h"

#include <dlfcn.h>

namespace plat::host {
namespace {

// The build names the library it was built against, e.g. libSDL2-2.0.so.0.
constexpr const char* kLibraryName = VISTARELLE_SDL_SONAME;

SdlLibrary g_library;
bool g_loaded = false;

}  // namespace

bool load_sdl_library(const char*& why) {
    if (g_loaded) {
        return true;
    }
    // Kept open for the rest of the process: SDL's own threads and handlers may outlive the
    // host.
    void* handle = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        why = dlerror();
        return false;
    }
    SdlLibrary loaded;
#define VISTARELLE_SDL_FIND(name)                                                       \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(handle, "SDL_" #name)); \
    if (loaded.name == nullptr) {                                                       \
        why = "SDL_" #name " is missing from " VISTARELLE_SDL_SONAME;                   \
        return false;                                                                   \
    }
    VISTARELLE_SDL_FUNCTIONS(VISTARELLE_SDL_FIND)
#undef VISTARELLE_SDL_FIND
    g_library = loaded;
    g_loaded = true;
    return true;
}

const SdlLibrary& sdl() {
    return g_library;
}

std::string sdl_error(const std::string& if_silent) {
    const char* text = g_library.GetError();
    return text != nullptr && *text != '\0' ? text : if_silent;
}

}  // namespace plat::host
