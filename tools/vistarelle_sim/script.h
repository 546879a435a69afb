// The simulator's script: one step per line. Parsing is separate from running, so that a
// script with an unknown step is refused, with its line number, before the program starts.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/window/system.h"

namespace vistarelle::sim {

enum class StepKind { wait, idle, settle, down, move, up, tap, key, command, shot, dump };

struct ScriptStep {
    StepKind kind = StepKind::wait;
    int line = 0;
    std::string text;      // the step as written, words joined by one space
    long long ms = 0;      // wait, idle
    int x = 0, y = 0;      // down, move, up, tap (screen coordinates)
    UINT virtual_key = 0;  // key
    plat::window::Modifiers modifiers = plat::window::Modifiers::none;
    UINT command = 0;  // command
    std::string path;  // shot
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error;  // the first line that is not a step
};

Script ParseScript(std::istream& in);

// A key name as scripts write it: left, right, up, down, return, escape, tab, space, a letter
// or a digit, optionally after ctrl+, shift+ or alt+ (ctrl+q). False when it names no key.
bool ParseKeyName(const std::string& text, UINT& virtual_key, plat::window::Modifiers& modifiers);

}  // namespace vistarelle::sim
