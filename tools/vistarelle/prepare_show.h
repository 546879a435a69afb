// From the names on the viewer's command line to its program folder: a folder with its list as
// it is, or a private folder with a list written for the pictures named or found.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <variant>

#include "tools/vistarelle/temp_show.h"

namespace vistarelle::launcher {

struct PreparedShow {
    std::filesystem::path program_folder;
    std::optional<TempShow> temp;               // holds the program folder when one was made
    std::optional<std::filesystem::path> list;  // the person's own list, for messages about it
};

// Tells on `err` what is played instead of a list, and every picture left out; returns the exit
// status instead when nothing can be played.
std::variant<PreparedShow, int> prepare_show(std::span<const std::filesystem::path> names,
                                             std::ostream& err);

}  // namespace vistarelle::launcher
