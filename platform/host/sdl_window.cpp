// The window host's window when SDL opens it.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/host/private/desktop_window.h"
#include "platform/host/private/screen_placement.h"
#include "platform/host/private/sdl_keys.h"
#include "platform/host/private/sdl_library.h"
#include "platform/host/private/sdl_window_pixels.h"
#include "platform/window/system.h"

namespace plat::host {
namespace {

using plat::window::InputEvent;
using plat::window::InputKind;

constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
constexpr int kHeightPx = plat::gdi::kScreenHeightPx;
constexpr std::uint32_t kF11 = SDLK_F11;

WindowUnavailable unavailable(const std::string& what) {
    return WindowUnavailable(what + " (" + sdl_error("no reason given") + ")");
}

std::string current_driver() {
    const char* driver = sdl().GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

struct WindowDeleter {
    void operator()(SDL_Window* w) const { sdl().DestroyWindow(w); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { sdl().FreeSurface(s); }
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Drivers that show nothing run the program unseen; they are never used.
bool shows_nothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// A desktop display the window could go to: the driver that reaches it and how to name it.
struct Display {
    const char* driver;
    std::string description;
};

std::vector<Display> displays_named_by_environment() {
    std::vector<Display> displays;
    if (const std::string x11 = environment("DISPLAY"); !x11.empty()) {
        displays.push_back({"x11", "the X display \"" + x11 + "\""});
    }
    if (const std::string wayland = environment("WAYLAND_DISPLAY"); !wayland.empty()) {
        displays.push_back({"wayland", "the Wayland display \"" + wayland + "\""});
    }
    return displays;
}

// The video subsystem on a driver that shows a window. The person's own choice of driver
// (SDL_VIDEODRIVER) is honoured unless it shows nothing; otherwise only the displays the
// environment names are tried, so that a display without a server never ends on a driver
// that draws off screen.
class SdlVideo {
public:
    SdlVideo() {
        if (const std::string chosen = environment("SDL_VIDEODRIVER"); !chosen.empty()) {
            start_chosen(chosen);
            return;
        }
        const std::vector<Display> displays = displays_named_by_environment();
        if (displays.empty()) {
            throw WindowUnavailable("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        }
        std::string failures;
        for (const Display& display : displays) {
            sdl().SetHint(SDL_HINT_VIDEODRIVER, display.driver);
            sdl().ClearError();
            if (sdl().InitSubSystem(SDL_INIT_VIDEO) == 0) {
                choose_window_pixels(display.driver);
                return;
            }
            failures += (failures.empty() ? "cannot open " : "; nor ") + display.description +
                        " (" + sdl_error("no reason given") + ")";
        }
        throw WindowUnavailable(failures);
    }
    ~SdlVideo() { sdl().QuitSubSystem(SDL_INIT_VIDEO); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

private:
    static void start_chosen(const std::string& chosen) {
        if (shows_nothing(chosen)) {
            throw WindowUnavailable("the video driver \"" + chosen +
                                    "\" named by SDL_VIDEODRIVER shows nothing");
        }
        sdl().ClearError();
        if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw unavailable("cannot start the video driver \"" + chosen +
                              "\" named by SDL_VIDEODRIVER");
        }
        const std::string driver = current_driver();
        if (driver.empty() || shows_nothing(driver)) {
            sdl().QuitSubSystem(SDL_INIT_VIDEO);
            throw WindowUnavailable("the video driver SDL_VIDEODRIVER names shows nothing");
        }
        choose_window_pixels(driver);
    }
};

// The window and its drawing surface, with the screen saver held off while it is open.
class SdlWindow {
public:
    explicit SdlWindow(const SdlOptions& options) {
        const int scale = std::max(options.scale, 1);
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        sdl().ClearError();
        window_.reset(sdl().CreateWindow("Vistarelle", SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, kWidthPx * scale,
                                         kHeightPx * scale, flags));
        if (!window_) {
            throw unavailable("cannot open a window");
        }
        sdl().SetWindowMinimumSize(window_.get(), kWidthPx, kHeightPx);
        prepare_window_pixels(window_.get(), current_driver());
        sdl().DisableScreenSaver();
    }
    ~SdlWindow() { sdl().EnableScreenSaver(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* get() const { return window_.get(); }
    // The window's own pixels, kept by the desktop's drawing library: no renderer of ours, so
    // nothing to rasterise for a screen this small (SDL keeps them in a texture of its own
    // where the desktop has no other way, see choose_window_pixels). Null when the window
    // cannot give them.
    SDL_Surface* surface() const { return sdl().GetWindowSurface(window_.get()); }

private:
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
};

// A window that SDL opens: the video subsystem and the window in it.
class SdlDesktopWindow final : public DesktopWindow {
public:
    explicit SdlDesktopWindow(const SdlOptions& options) : desktop_(options) {}

    void show() override {
        SDL_Surface* target = desktop_.window.surface();
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        if (target == nullptr || screen.data == nullptr) {
            return;
        }
        stylus_.place(place_screen(target->w, target->h));
        const ScreenPlacement& placement = stylus_.placement();
        // Bytes B, G, R, 0: the desktop's XRGB8888.
        const std::unique_ptr<SDL_Surface, SurfaceDeleter> source(
            sdl().CreateRGBSurfaceWithFormatFrom(screen.data, screen.width_px, screen.height_px, 32,
                                                 static_cast<int>(screen.stride_bytes),
                                                 SDL_PIXELFORMAT_XRGB8888));
        if (!source) {
            return;
        }
        sdl().FillRect(target, nullptr, sdl().MapRGB(target->format, 0, 0, 0));
        // Whole multiples only: the stretch picks the nearest pixel, so each stays a square.
        SDL_Rect where{placement.left, placement.top, placement.width, placement.height};
        sdl().UpperBlitScaled(source.get(), nullptr, target, &where);
        sdl().UpdateWindowSurface(window());
    }

    void pump(int timeout_ms) override {
        SDL_Event event;
        if (timeout_ms != 0) {
            const int got = timeout_ms < 0 ? sdl().WaitEvent(&event)
                                           : sdl().WaitEventTimeout(&event, timeout_ms);
            if (got == 0) {
                return;
            }
            handle(event);
        }
        while (sdl().PollEvent(&event) != 0) {
            handle(event);
        }
    }

    void set_title(const std::string& utf8) override {
        sdl().SetWindowTitle(window(), utf8.c_str());
    }

private:
    SDL_Window* window() const { return desktop_.window.get(); }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                plat::window::post_input(InputEvent{InputKind::close_request, {}, 0, {}, false});
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    show();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT ||
                    event.button.button == SDL_BUTTON_RIGHT) {
                    stylus_.press(event.button.button == SDL_BUTTON_RIGHT, event.button.x,
                                  event.button.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    stylus_.release(event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                stylus_.move(event.motion.x, event.motion.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(event.key);
                break;
            default:
                break;
        }
    }

    void key(const SDL_KeyboardEvent& key) {
        if (key.keysym.sym == static_cast<SDL_Keycode>(kF11)) {
            if (key.type == SDL_KEYDOWN && key.repeat == 0) {
                const bool full = (sdl().GetWindowFlags(window()) &
                                   SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
                sdl().SetWindowFullscreen(window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            return;  // the program never sees F11
        }
        const UINT vk = virtual_key_from_sdl(key.keysym.sym);
        if (vk == 0) {
            return;
        }
        plat::window::post_input(
            InputEvent::key(key.type == SDL_KEYDOWN ? InputKind::key_down : InputKind::key_up, vk,
                            modifiers_from_sdl(key.keysym.mod), key.repeat != 0));
    }

    struct Desktop {
        explicit Desktop(const SdlOptions& options) : window(options) {}
        SdlVideo video;
        SdlWindow window;
    };
    Desktop desktop_;
    StylusFromMouse stylus_;
};

}  // namespace

std::unique_ptr<DesktopWindow> open_sdl_window(const SdlOptions& options) {
    if (const char* why = nullptr; !load_sdl_library(why)) {
        throw WindowUnavailable(std::string("cannot load the window library (") + why + ")");
    }
    return std::make_unique<SdlDesktopWindow>(options);
}

}  // namespace plat::host
