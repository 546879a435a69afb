// The window host's window when SDL opens it.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/host/private/desktop_input.h"
#include "platform/host/private/desktop_window.h"
#include "platform/host/private/screen_placement.h"
#include "platform/host/private/sdl_keys.h"
#include "platform/host/private/sdl_library.h"
#include "platform/host/private/sdl_window_pixels.h"
#include "platform/window/system.h"

namespace plat::host {
namespace {

constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
constexpr int kHeightPx = plat::gdi::kScreenHeightPx;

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

// The window and its drawing surface.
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
class SdlDesktopWindow final : public DesktopWindow, private DesktopWindowActions {
public:
    explicit SdlDesktopWindow(const SdlOptions& options) : desktop_(options) {
        input_.opened(options.fullscreen);
    }

    void show() override {
        SDL_Surface* target = desktop_.window.surface();
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        if (target == nullptr || screen.data == nullptr) {
            return;
        }
        input_.place(place_screen(target->w, target->h));
        const ScreenPlacement& placement = input_.placement();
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
            if (got != 0) {
                handle(event);
            }
        }
        while (sdl().PollEvent(&event) != 0) {
            handle(event);
        }
        input_.tick();
    }

    void set_title(const std::string& utf8) override {
        sdl().SetWindowTitle(window(), utf8.c_str());
    }

    // SDL takes one picture: the largest.
    void set_icon(const WindowIcon& icon) override {
        if (icon.images.empty()) {
            return;
        }
        const WindowIcon::Image& image = icon.images.front();
        // The surface only lends the pixels; SDL copies them.
        std::vector<std::uint32_t> pixels = image.argb;
        const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
            sdl().CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width_px, image.height_px, 32,
                                                 image.width_px * 4, SDL_PIXELFORMAT_ARGB8888));
        if (surface) {
            sdl().SetWindowIcon(window(), surface.get());
        }
    }

    void keep_screen_awake(bool awake) override {
        if (awake) {
            sdl().DisableScreenSaver();
        } else {
            sdl().EnableScreenSaver();
        }
    }

    std::optional<int> ms_until_due() const override { return input_.ms_until_due(); }

private:
    SDL_Window* window() const { return desktop_.window.get(); }

    bool fullscreen() const {
        return (sdl().GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    // Turns SDL's event into the window's neutral one.
    void handle(const SDL_Event& event) {
        using Kind = DesktopEvent::Kind;
        switch (event.type) {
            case SDL_QUIT:
                input_.handle(DesktopEvent::of(Kind::close_asked));
                break;
            case SDL_WINDOWEVENT:
                window_event(event.window);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                input_.handle(DesktopEvent::pointer(
                    event.type == SDL_MOUSEBUTTONDOWN ? Kind::button_down : Kind::button_up,
                    event.button.x, event.button.y, button_of(event.button.button)));
                break;
            case SDL_MOUSEMOTION:
                input_.handle(
                    DesktopEvent::pointer(Kind::pointer_moved, event.motion.x, event.motion.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                input_.handle(DesktopEvent::key_event(
                    event.type == SDL_KEYDOWN, virtual_key_from_sdl(event.key.keysym.sym),
                    static_cast<std::uint32_t>(event.key.keysym.scancode),
                    modifiers_from_sdl(event.key.keysym.mod)));
                break;
            default:
                break;
        }
    }

    void window_event(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_EXPOSED:
                input_.handle(DesktopEvent::of(DesktopEvent::Kind::exposed));
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                input_.handle(DesktopEvent::resize(event.data1, event.data2, fullscreen()));
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                input_.handle(DesktopEvent::of(DesktopEvent::Kind::focus_lost));
                break;
            default:
                break;
        }
    }

    static PointerButton button_of(Uint8 button) {
        switch (button) {
            case SDL_BUTTON_LEFT:
                return PointerButton::primary;
            case SDL_BUTTON_RIGHT:
                return PointerButton::secondary;
            default:
                return PointerButton::other;
        }
    }

    void redraw() override { show(); }

    void toggle_fullscreen() override {
        sdl().SetWindowFullscreen(window(), fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void show_pointer(bool shown) override { sdl().ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    struct Desktop {
        explicit Desktop(const SdlOptions& options) : window(options) {}
        SdlVideo video;
        SdlWindow window;
    };
    Desktop desktop_;
    DesktopInput input_{*this};
};

}  // namespace

std::unique_ptr<DesktopWindow> open_sdl_window(const SdlOptions& options) {
    if (const char* why = nullptr; !load_sdl_library(why)) {
        throw WindowUnavailable(std::string("cannot load the window library (") + why + ")");
    }
    // The screen saver is free from the start; it is held off only while the program plays.
    sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    return std::make_unique<SdlDesktopWindow>(options);
}

}  // namespace plat::host
