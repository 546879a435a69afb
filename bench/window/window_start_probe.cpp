// Starts a program under an X display and measures, from the moment it is started, when its
// first picture is on the screen, and its peak resident memory. The X server reports every
// change of the screen (the DAMAGE extension); at each report the screen is read back, and the
// picture counts as shown from the first report whose read-back equals the screen once it has
// settled (nothing changed for the settle time). Between reports the probe sleeps, so it takes
// neither the processor nor the X server from the program it measures. Prints one line:
//     first_picture_ms=N cpu_ms=N peak_rss_kb=N
// Used by window_start.sh, the same way for the viewer and for the reference program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/cli.h"

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t screen_hash(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    // FNV-1a over the pixel bytes.
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
    const std::size_t count =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
    for (std::size_t i = 0; i < count; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, std::min<std::size_t>(8, count - i));
        hash = (hash ^ word) * 1099511628211ull;
    }
    XDestroyImage(image);
    return hash;
}

struct Sample {
    double ms;
    std::uint64_t hash;
};

}  // namespace

int main(int argc, char** argv) {
    const vistarelle::cli::ProgramText about{
        "window_start_probe",
        "usage: window_start_probe [--settle-ms N] [--limit-ms N] -- PROGRAM ARGS\n",
        "Starts PROGRAM under the X display and prints when its first picture was on the screen,\n"
        "its processor time and its peak memory: first_picture_ms=N cpu_ms=N peak_rss_kb=N\n"};
    if (vistarelle::cli::help_asked(argc, argv, about)) {
        return 0;
    }
    int settle_ms = 700;
    int limit_ms = 10000;
    int first = 1;
    while (first < argc && std::strncmp(argv[first], "--", 2) == 0 && argv[first][2] != '\0') {
        if (std::strcmp(argv[first], "--settle-ms") == 0 && first + 1 < argc) {
            settle_ms = std::atoi(argv[first + 1]);
        } else if (std::strcmp(argv[first], "--limit-ms") == 0 && first + 1 < argc) {
            limit_ms = std::atoi(argv[first + 1]);
        } else {
            break;
        }
        first += 2;
    }
    if (first < argc && std::strcmp(argv[first], "--") == 0) {
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: window_start_probe [--settle-ms N] [--limit-ms N] -- PROGRAM ARGS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_start_probe: cannot open the display\n");
        return 2;
    }
    int damage_event = 0;
    int damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "window_start_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    const Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    // The server reports the new damage object's first region at once. Taken as a change, it
    // had the probe read the screen back while the program started, costing the program a
    // processor for several milliseconds; it is cleared and its report dropped here.
    XSync(display, False);
    XDamageSubtract(display, damage, None, None);
    XSync(display, True);
    const std::uint64_t blank = screen_hash(display);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror("window_start_probe: exec");
        _exit(127);
    }
    auto elapsed_ms = [&start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<Sample> samples{{0.0, blank}};
    for (;;) {
        const double now = elapsed_ms();
        const bool shown = samples.back().hash != blank;
        if (now >= limit_ms || (shown && now - samples.back().ms >= settle_ms)) {
            break;
        }
        const double until = shown ? samples.back().ms + settle_ms : limit_ms;
        if (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(until - now) + 1);
        }
        bool damaged = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            damaged = damaged || event.type == damage_event + XDamageNotify;
        }
        if (damaged) {
            const double reported = elapsed_ms();
            // Cleared before the read-back: a change after it is reported anew.
            XDamageSubtract(display, damage, None, None);
            const std::uint64_t hash = screen_hash(display);
            if (hash != samples.back().hash) {
                samples.push_back({reported, hash});
            }
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);

    const std::uint64_t settled = samples.back().hash;
    double shown_ms = -1;
    for (const Sample& sample : samples) {
        if (sample.hash == settled && settled != blank) {
            shown_ms = sample.ms;
            break;
        }
    }
    // The processor time is the steadier figure on a shared machine: an idle program uses none
    // once its picture is shown.
    const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    std::printf("first_picture_ms=%.1f cpu_ms=%.1f peak_rss_kb=%ld\n", shown_ms, cpu_ms,
                usage.ru_maxrss);
    return shown_ms < 0 ? 1 : 0;
}
