// Runs the program on the headless host with a script: the same start-up as the window host,
// on a virtual clock that starts at 0, with each step taken when the program next waits for
// input (inside menus, sheets, message boxes and tap-and-holds too).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "tools/vistarelle_sim/script.h"

namespace vistarelle::sim {

struct SessionOptions {
    // The folder the program takes as its own (the slide list's folder); none: the running
    // executable's folder.
    std::optional<std::filesystem::path> program_dir;
    // The settings store file (created when missing); none: an empty store in memory, or the
    // program's own store when `own_store_when_no_profile` is set.
    std::optional<std::filesystem::path> profile;
    bool own_store_when_no_profile = false;
    // Where the trace of platform calls goes; null: no trace.
    std::ostream* trace = nullptr;
    // Where `dump` writes its lines.
    std::ostream* dump = nullptr;
    // Where each step's wall time goes, one line per step: its line number, the step as
    // written and the microseconds from its start until the program waited for the next step,
    // separated by tabs. Null: steps are not timed.
    std::ostream* timings = nullptr;
    // Where problems running a step are told, each as "line N: problem" (N the script's line).
    std::ostream* errors = nullptr;
    // For a program whose script is its own, not the user's: problems are told as
    // "PROGRAM: problem" instead, since the script's lines mean nothing to the user.
    std::optional<std::string> program_in_errors;
    // Called just before each step runs, for embedders that change the world between steps
    // (a test removing a picture file while the program runs).
    std::function<void(const ScriptStep&)> before_step;
    // Called at each frame the host presents.
    std::function<void()> on_present;
};

// Runs the program through the script. 0 when every step ran; 2 when one could not be run.
int RunSession(const Script& script, const SessionOptions& options);

}  // namespace vistarelle::sim
