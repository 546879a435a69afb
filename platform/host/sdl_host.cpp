#include "platform/host/sdl_host.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/cstring.h"
#include "platform/host/private/desktop_window.h"
#include "platform/host/private/screen_awake.h"
#include "platform/shell/shell_system.h"
#include "platform/window/system.h"

namespace plat::host {
namespace {

// Taken from the environment before the program starts a thread, read by the window's.
std::string g_startup_id;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Drivers that show nothing run the program unseen; they are never used.
bool shows_nothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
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
    if (environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty()) {
        throw WindowUnavailable("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
}

// An X display is spoken to directly; SDL serves the rest (Wayland, a driver the person names),
// an X display whose pixels it does not take as they are, and an X display that cannot be
// opened when a Wayland one is named too.
std::unique_ptr<DesktopWindow> open_window(const SdlOptions& options) {
    if (!environment("SDL_VIDEODRIVER").empty() || environment("DISPLAY").empty()) {
        return open_sdl_window(options);
    }
    std::unique_ptr<DesktopWindow> window;
    try {
        window = open_x11_window(options);
    } catch (const WindowUnavailable& x11) {
        if (environment("WAYLAND_DISPLAY").empty()) {
            throw;
        }
        try {
            return open_sdl_window(options);
        } catch (const WindowUnavailable& other) {
            throw WindowUnavailable(std::string(x11.what()) + "; nor " + other.what());
        }
    }
    return window ? std::move(window) : open_sdl_window(options);
}

// Opening a window means questions to the desktop's server, one at a time, while the
// program's own start (reading the list, decoding the first picture at full size) needs no
// window. So the window opens on a thread of its own while the program starts, and the host
// takes it over at its first call that finds it open; only waiting for input waits for it.
// Until then the host makes no call to the desktop, so the two threads never share it; taking
// over the finished thread's result orders everything it did before what follows.
class WindowHost final : public plat::window::Host {
public:
    explicit WindowHost(const SdlOptions& options)
        : start_(std::chrono::steady_clock::now()),
          on_late_failure_(options.window_failed_late),
          opening_(std::async(std::launch::async, [options] { return open_window(options); })) {}

    ~WindowHost() override {
        if (opening_.valid()) {
            opening_.wait();
        }
    }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    std::uint64_t now_ms() override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void poll() override {
        // Nothing can have arrived at a window that is not there yet.
        if (window_open()) {
            follow_the_program();
            window_->pump(0);
        }
    }

    void wait(std::optional<std::uint64_t> deadline_ms) override {
        if (ended_) {
            return;  // no input is taken once the program has ended
        }
        // The program has nothing to do: the window is worth waiting for now.
        take_over_window(true);
        follow_the_program();
        std::optional<int> timeout_ms = window_->ms_until_due();
        if (deadline_ms) {
            const std::uint64_t now = now_ms();
            if (*deadline_ms <= now) {
                return;
            }
            const int until =
                static_cast<int>(std::min<std::uint64_t>(*deadline_ms - now, 1u << 30));
            timeout_ms = std::min(timeout_ms.value_or(until), until);
        }
        window_->pump(timeout_ms.value_or(-1));
    }

    void present() override {
        if (window_open()) {
            window_->show();
        } else {
            present_pending_ = true;
        }
    }

    void main_window_text_changed(std::u16string_view text) override {
        title_ = plat::to_utf8(text);
        if (window_open()) {
            apply_title();
        }
    }

    // Closes the window (a window still opening was never shown and closes with the host).
    void program_ended() override {
        ended_ = true;
        window_.reset();
    }

private:
    bool window_open() {
        if (ended_) {
            return false;
        }
        take_over_window(false);
        return window_ != nullptr;
    }

    // Takes the window over once the thread has opened it (`wait`: however long that takes).
    // When it could not be opened, the program has already started: the late-failure handler
    // decides what happens (without one, WindowUnavailable leaves through the program).
    void take_over_window(bool wait) {
        if (window_ || !opening_.valid()) {
            return;
        }
        if (!wait && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        try {
            window_ = opening_.get();
        } catch (const WindowUnavailable& e) {
            if (on_late_failure_) {
                on_late_failure_(e.what());
            }
            throw;
        }
        // The resources are read on the program's thread.
        window_->set_icon(program_window_icon());
        if (!title_.empty()) {
            apply_title();
        }
        if (present_pending_) {
            present_pending_ = false;
            window_->show();
        }
    }

    // The screen stays awake while the program runs by itself (a show playing), and only then.
    void follow_the_program() {
        switch (awake_.update(plat::window::program_runs_by_itself(), now_ms())) {
            case ScreenAwake::Action::hold:
                window_->keep_screen_awake(true);
                break;
            case ScreenAwake::Action::release:
                window_->keep_screen_awake(false);
                break;
            case ScreenAwake::Action::refresh:
                window_->refresh_screen_awake();
                break;
            case ScreenAwake::Action::none:
                break;
        }
    }

    void apply_title() { window_->set_title(title_.empty() ? "Vistarelle" : title_); }

    std::chrono::steady_clock::time_point start_;
    std::function<void(const std::string&)> on_late_failure_;
    std::future<std::unique_ptr<DesktopWindow>> opening_;
    std::unique_ptr<DesktopWindow> window_;
    std::string title_;
    ScreenAwake awake_;
    bool present_pending_ = false;
    bool ended_ = false;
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

// The 12- or 24-hour dial of the desktop's time locale (LC_ALL, LC_TIME or LANG). The locale is
// read into an object of its own: setting the process's would change how numbers are read and
// written everywhere else.
plat::shell::ClockDial desktop_clock_dial() {
    const locale_t time_locale = newlocale(LC_TIME_MASK, "", nullptr);
    if (time_locale == nullptr) {
        return plat::shell::ClockDial::twenty_four_hour;  // as the "C" locale's %H:%M:%S
    }
    const plat::shell::ClockDial dial =
        plat::shell::clock_dial_of_time_format(nl_langinfo_l(T_FMT, time_locale));
    freelocale(time_locale);
    return dial;
}

class LocalClock {
public:
    LocalClock() {
        plat::shell::set_clock_dial(desktop_clock_dial());
        plat::shell::set_local_time_source(&local_ms_since_midnight);
    }
    ~LocalClock() {
        plat::shell::set_local_time_source(nullptr);
        plat::shell::set_clock_dial(plat::shell::ClockDial::twelve_hour);
    }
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

const std::string& desktop_startup_id() {
    return g_startup_id;
}

// The window takes keys, never composed text, so the desktop's compose table is not read (it
// is parsed for every input method opened, a good part of the window's start). Without a
// session bus, none is started just to ask it about input methods.
// Called before the program starts a thread (see the header), so that changing the environment
// races with no reader of it.
void prepare_environment_for_sdl() {
    setenv("XCOMPOSEFILE", "/dev/null", 0);  // NOLINT(concurrency-mt-unsafe): no other thread
    // On Wayland the keyboard library reads that empty table as a broken one and says so on
    // standard error whenever a keyboard appears; its own switch keeps all but fatal news off.
    // A person who sets the switch to see more keeps their setting.
    setenv("XKB_LOG_LEVEL", "critical", 0);  // NOLINT(concurrency-mt-unsafe): no other thread
    // The launcher's startup identifier belongs to this window alone: a program started from
    // here (or this one started anew without a window) must not end the launcher's wait.
    if (const std::string id = environment("DESKTOP_STARTUP_ID"); !id.empty()) {
        g_startup_id = id;
        unsetenv("DESKTOP_STARTUP_ID");  // NOLINT(concurrency-mt-unsafe): no other thread yet
    }
    if (environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread yet
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
}

int run_with_sdl(const std::function<int()>& program, const SdlOptions& options) {
    check_a_display_is_named();
    const OwnCLocale locale;
    WindowHost host(options);
    const Installed installed(&host);
    const LocalClock clock;
    return program();
}

}  // namespace plat::host
