// Where the viewer takes its program to live: the folder whose Vistarelle.INI is the show.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace vistarelle::cli {

inline constexpr const char* kListName = "Vistarelle.INI";

// What went wrong with a folder the person named, as one line without the program's name.
struct FolderProblem {
    std::string message;
};

// The folder named on the command line, checked: it must exist, be a folder and be readable.
std::variant<std::filesystem::path, FolderProblem> named_show_folder(
    const std::filesystem::path& dir);

// Without a folder on the command line: the executable's own folder when it holds a slide list
// (the build tree), else the sample show installed beside the program (`installed_show`,
// relative to the executable's folder unless absolute), else the executable's folder anyway,
// where the viewer then shows its warning.
std::filesystem::path default_show_folder(const std::filesystem::path& executable,
                                          const std::filesystem::path& installed_show);

// The program folder for a command line that names `dir` or none: the checked folder, or the
// default for the running executable and the installed layout. A folder that cannot be used
// is told on `err` as "PROGRAM: problem"; then nothing is returned (exit status 2).
std::optional<std::filesystem::path> show_folder_for(
    const std::optional<std::filesystem::path>& dir, std::string_view program, std::ostream& err);

}  // namespace vistarelle::cli
