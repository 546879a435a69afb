/*
 * Plays a fixed stretch of the show on the headless screen by writing a script of screenshot and
 * wait steps, parsing it with the simulator's script parser and running one session over it. The
 * shot folder under the current directory is created and checked before anything plays, so a run
 * that could leave no screenshots reports why and returns 1.
 */
#include "tools/vistarelle/headless_show.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>

#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"

namespace vistarelle::launcher {
namespace {

constexpr int kShowMs = 12000;
constexpr int kShotEveryMs = 3000;
// 12000 / 3000 + 1 = 5 shots, at 0, 3, 6, 9 and 12 s.
constexpr int kShots = kShowMs / kShotEveryMs + 1;
constexpr const char* kShotFolder = "vistarelle-shots";

// Pads one-digit numbers, so the files sort in show order: shot-03.png before shot-12.png.
std::string shot_name(int n) {
    return std::string(kShotFolder) + "/shot-" + (n < 10 ? "0" : "") + std::to_string(n) + ".png";
}

}  // namespace

int play_headless(const std::string& why) {
    const std::filesystem::path folder = std::filesystem::current_path() / kShotFolder;
    // Said before the show, which would otherwise play in vain: the screenshots are all it
    // leaves.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::error_code kind_error;
    const bool is_folder = std::filesystem::is_directory(folder, kind_error);
    if (error || !is_folder || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        // Picks one cause for the message: not a folder gives ENOTDIR, else the creation error,
        // else the errno left by access.
        const int cause = !is_folder ? ENOTDIR : error ? error.value() : errno;
        std::cerr << "vistarelle: " << why << "; the headless screen's screenshots cannot be "
                  << "written into " << folder.string() << ": "
                  << std::generic_category().message(cause)
                  << " (run it from a folder you can write to)\n";
        return 1;
    }
    // The clock is virtual: the stretch of the show takes as long as drawing it.
    std::cout << "vistarelle: " << why << ".\n"
              << "vistarelle: playing the show's first " << kShowMs / 1000
              << " s on the headless screen instead, at once on a virtual clock, and writing "
              << kShots << " screenshots (one every " << kShotEveryMs / 1000 << " s) into "
              << folder.string() << std::endl;
    std::ostringstream steps;
    steps << "shot " << shot_name(0) << '\n';
    // After the shot at time 0, each further shot follows a wait of one interval.
    for (int n = 1; n < kShots; ++n) {
        steps << "wait " << kShotEveryMs << "\nshot " << shot_name(n) << '\n';
    }
    std::istringstream in(steps.str());
    const sim::Script script = sim::ParseScript(in);
    sim::SessionOptions options;
    options.errors = &std::cerr;
    options.program_in_errors = "vistarelle";
    options.own_store_when_no_profile = true;
    const int status = sim::RunSession(script, options);
    // Any failing status from the session becomes 1.
    if (status != 0) {
        return 1;
    }
    std::cout << "vistarelle: the screenshots are in " << folder.string() << std::endl;
    return 0;
}

}  // namespace vistarelle::launcher
