// vistarelle: the viewer in a desktop window that shows the handheld's screen. It takes no
// arguments: the slide list lies beside the program and the settings are in the store. Without
// a display it plays the show on the headless host for a while and leaves screenshots.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"
#include "platform/framework/app_main.h"
#include "platform/host/sdl_host.h"

namespace {

constexpr int kHeadlessShowMs = 12000;
constexpr int kHeadlessShotEveryMs = 3000;
constexpr const char* kShotFolder = "vistarelle-shots";

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

int PlayHeadless(const std::string& why) {
    std::cout << "vistarelle: " << why << "; playing the show without a window for "
              << kHeadlessShowMs / 1000 << " s instead." << std::endl;
    std::ostringstream steps;
    steps << "shot " << kShotFolder << "/shot-00.png\n";
    for (int ms = kHeadlessShotEveryMs, n = 1; ms <= kHeadlessShowMs;
         ms += kHeadlessShotEveryMs, ++n) {
        steps << "wait " << kHeadlessShotEveryMs << "\nshot " << kShotFolder << "/shot-"
              << (n < 10 ? "0" : "") << n << ".png\n";
    }
    std::istringstream in(steps.str());
    const vistarelle::sim::Script script = vistarelle::sim::ParseScript(in);
    vistarelle::sim::SessionOptions options;
    options.errors = &std::cerr;
    options.own_store_when_no_profile = true;
    const int status = vistarelle::sim::RunSession(script, options);
    std::cout << "vistarelle: screenshots are in "
              << (std::filesystem::current_path() / kShotFolder).string() << std::endl;
    return status;
}

}  // namespace

int main() {
    if (!HasDisplay()) {
        return PlayHeadless("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    try {
        return plat::host::run_with_sdl([] { return AfxWinMain(); });
    } catch (const std::exception& e) {
        return PlayHeadless(std::string("cannot open a window (") + e.what() + ")");
    }
}
