#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/gdi/surface.h"
#include "platform/host/private/screen_placement.h"
#include "platform/host/private/sdl_keys.h"
#include "platform/host/private/sdl_library.h"
#include "platform/shell/shell_system.h"
#include "platform/window/system.h"

namespace plat::host {
namespace {

using plat::window::InputEvent;
using plat::window::InputKind;

constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
constexpr int kHeightPx = plat::gdi::kScreenHeightPx;
constexpr std::uint32_t kF11 = SDLK_F11;

std::string sdl_error() {
    const char* text = sdl().GetError();
    return text != nullptr && *text != '\0' ? text : "no reason given";
}

WindowUnavailable unavailable(const std::string& what) {
    return WindowUnavailable(what + " (" + sdl_error() + ")");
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

// Fails at once, before anything starts, when no window could be shown whatever the desktop
// answers: no display is named, or the driver named shows nothing.
void check_a_display_is_named() {
    if (const std::string chosen = environment("SDL_VIDEODRIVER"); !chosen.empty()) {
        if (shows_nothing(chosen)) {
            throw WindowUnavailable("the video driver \"" + chosen +
                                    "\" named by SDL_VIDEODRIVER shows nothing");
        }
        return;
    }
    if (displays_named_by_environment().empty()) {
        throw WindowUnavailable("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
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
            if (sdl().InitSubSystem(SDL_INIT_VIDEO) == 0) {
                return;
            }
            failures += (failures.empty() ? "cannot open " : "; nor ") + display.description +
                        " (" + sdl_error() + ")";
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
        if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw unavailable("cannot start the video driver \"" + chosen +
                              "\" named by SDL_VIDEODRIVER");
        }
        const char* driver = sdl().GetCurrentVideoDriver();
        if (driver == nullptr || shows_nothing(driver)) {
            sdl().QuitSubSystem(SDL_INIT_VIDEO);
            throw WindowUnavailable("the video driver SDL_VIDEODRIVER names shows nothing");
        }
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
        window_.reset(sdl().CreateWindow("Vistarelle", SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, kWidthPx * scale,
                                         kHeightPx * scale, flags));
        if (!window_) {
            throw unavailable("cannot open a window");
        }
        sdl().SetWindowMinimumSize(window_.get(), kWidthPx, kHeightPx);
        if (surface() == nullptr) {
            throw unavailable("cannot draw into the window");
        }
        sdl().DisableScreenSaver();
    }
    ~SdlWindow() { sdl().EnableScreenSaver(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* get() const { return window_.get(); }
    // The window's own pixels, kept by the desktop's drawing library; no renderer, so no GL
    // and no rasteriser for a screen this small. Null when the window cannot give them.
    SDL_Surface* surface() const { return sdl().GetWindowSurface(window_.get()); }

private:
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
};

// Everything the desktop gives the host; the window goes before the video subsystem.
struct Desktop {
    explicit Desktop(const SdlOptions& options) : window(options) {}
    SdlVideo video;
    SdlWindow window;
};

std::unique_ptr<Desktop> open_desktop(const SdlOptions& options) {
    if (const char* why = nullptr; !load_sdl_library(why)) {
        throw WindowUnavailable(std::string("cannot load the window library (") + why + ")");
    }
    // The window's own pixels go to the desktop directly, never through a GL texture.
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return std::make_unique<Desktop>(options);
}

// The desktop's video start asks its server well over a hundred questions, one at a time; the
// program's own start (reading the list, decoding the first picture at full size) needs no
// window. So the window opens on a thread of its own while the program starts, and the host
// takes it over at its first call that finds it open; only waiting for input waits for it.
// Until then no SDL or X call is made here, so the two threads never share them; taking over
// the finished thread's result orders everything it did before what follows.
class SdlHost final : public plat::window::Host {
public:
    explicit SdlHost(const SdlOptions& options)
        : start_(std::chrono::steady_clock::now()),
          on_late_failure_(options.window_failed_late),
          opening_(std::async(std::launch::async, [options] { return open_desktop(options); })) {}

    ~SdlHost() override {
        if (opening_.valid()) {
            opening_.wait();
        }
    }
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    std::uint64_t now_ms() override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void poll() override {
        if (!window_open()) {
            return;  // nothing can have arrived at a window that is not there yet
        }
        SDL_Event event;
        while (sdl().PollEvent(&event) != 0) {
            handle(event);
        }
    }

    void wait(std::optional<std::uint64_t> deadline_ms) override {
        // The program has nothing to do: the window is worth waiting for now.
        take_over_window(true);
        SDL_Event event;
        int got = 0;
        if (deadline_ms) {
            const std::uint64_t now = now_ms();
            if (*deadline_ms <= now) {
                return;
            }
            const auto timeout =
                static_cast<int>(std::min<std::uint64_t>(*deadline_ms - now, 1u << 30));
            got = sdl().WaitEventTimeout(&event, timeout);
        } else {
            got = sdl().WaitEvent(&event);
        }
        if (got != 0) {
            handle(event);
            poll();
        }
    }

    void present() override {
        if (!window_open()) {
            present_pending_ = true;
            return;
        }
        show();
    }

    void main_window_text_changed(std::u16string_view text) override {
        title_ = plat::to_utf8(text);
        if (window_open()) {
            apply_title();
        }
    }

private:
    bool window_open() {
        take_over_window(false);
        return desktop_ != nullptr;
    }

    // Takes the window over once the thread has opened it (`wait`: however long that takes).
    // When it could not be opened, the program has already started: the late-failure handler
    // decides what happens (without one, WindowUnavailable leaves through the program).
    void take_over_window(bool wait) {
        if (desktop_ || !opening_.valid()) {
            return;
        }
        if (!wait && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        try {
            desktop_ = opening_.get();
        } catch (const WindowUnavailable& e) {
            if (on_late_failure_) {
                on_late_failure_(e.what());
            }
            throw;
        }
        if (!title_.empty()) {
            apply_title();
        }
        if (present_pending_) {
            present_pending_ = false;
            show();
        }
    }

    SDL_Window* window() const { return desktop_->window.get(); }

    void apply_title() {
        sdl().SetWindowTitle(window(), title_.empty() ? "Vistarelle" : title_.c_str());
    }

    void show() {
        SDL_Surface* target = desktop_->window.surface();
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        if (target == nullptr || screen.data == nullptr) {
            return;
        }
        placement_ = place_screen(target->w, target->h);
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
        SDL_Rect where{placement_.left, placement_.top, placement_.width, placement_.height};
        sdl().UpperBlitScaled(source.get(), nullptr, target, &where);
        sdl().UpdateWindowSurface(window());
    }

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
                mouse_down(event.button);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && stylus_down_) {
                    stylus_down_ = false;
                    post_window_point(InputKind::stylus_up, event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (stylus_down_) {
                    post_window_point(InputKind::stylus_move, event.motion.x, event.motion.y);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(event.key);
                break;
            default:
                break;
        }
    }

    void mouse_down(const SDL_MouseButtonEvent& button) {
        int x = 0;
        int y = 0;
        if (!placement_.to_screen(button.x, button.y, x, y)) {
            return;  // the letterbox is not part of the handheld
        }
        if (button.button == SDL_BUTTON_LEFT) {
            stylus_down_ = true;
            post_stylus(InputKind::stylus_down, x, y);
        } else if (button.button == SDL_BUTTON_RIGHT && !stylus_down_) {
            post_stylus(InputKind::context_tap, x, y);
        }
    }

    void post_window_point(InputKind kind, int x, int y) const {
        int sx = 0;
        int sy = 0;
        placement_.to_screen(x, y, sx, sy);
        post_stylus(kind, sx, sy);
    }

    static void post_stylus(InputKind kind, int x, int y) {
        // A drag may leave the screen; the handheld's digitiser stops at its edges.
        const int cx = std::clamp(x, 0, kWidthPx - 1);
        const int cy = std::clamp(y, 0, kHeightPx - 1);
        plat::window::post_input(InputEvent::stylus(kind, cx, cy));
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

    std::chrono::steady_clock::time_point start_;
    std::function<void(const std::string&)> on_late_failure_;
    std::future<std::unique_ptr<Desktop>> opening_;
    std::unique_ptr<Desktop> desktop_;
    std::string title_;
    bool present_pending_ = false;
    ScreenPlacement placement_;
    bool stylus_down_ = false;
};

// The desktop's local time of day, for the task bar's clock.
std::uint32_t local_ms_since_midnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return static_cast<std::uint32_t>(
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

class LocalClock {
public:
    LocalClock() { plat::shell::set_local_time_source(&local_ms_since_midnight); }
    ~LocalClock() { plat::shell::set_local_time_source(nullptr); }
    LocalClock(const LocalClock&) = delete;
    LocalClock& operator=(const LocalClock&) = delete;
};

// The desktop's video start sets the process's locale for a moment (to open the input method)
// while the program runs on the main thread; the main thread keeps the "C" locale of its own
// that it had anyway, so its text handling never sees the change.
class OwnCLocale {
public:
    OwnCLocale() : locale_(newlocale(LC_ALL_MASK, "C", nullptr)) {
        if (locale_ != nullptr) {
            previous_ = uselocale(locale_);
        }
    }
    ~OwnCLocale() {
        if (locale_ != nullptr) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    OwnCLocale(const OwnCLocale&) = delete;
    OwnCLocale& operator=(const OwnCLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

class Installed {
public:
    explicit Installed(plat::window::Host* host) { plat::window::install_host(host); }
    ~Installed() { plat::window::install_host(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

}  // namespace

// The window takes keys, never composed text, so the desktop's compose table is not read (it
// is parsed for every input method opened, a good part of the window's start). Without a
// session bus, none is started just to ask it about input methods.
void skip_what_the_window_never_uses() {
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
}

int run_with_sdl(const std::function<int()>& program, const SdlOptions& options) {
    skip_what_the_window_never_uses();
    check_a_display_is_named();
    const OwnCLocale locale;
    SdlHost host(options);
    const Installed installed(&host);
    const LocalClock clock;
    return program();
}

}  // namespace plat::host
