/*
 * Finds the show's folder. show_folder_for either checks a folder named on the command line
 * through named_show_folder, or, when none is named, reads the running executable's path from
 * /proc/self/exe. It then lets default_show_folder choose between the executable's folder and the
 * installed sample show, by whether each holds a regular Vistarelle.INI. A bad named folder is
 * printed as "PROGRAM: problem", and nothing is returned.
 */
#include "tools/common/show_folder.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace vistarelle::cli {
namespace {

// Any error, such as an unreadable folder, counts as having no list.
bool has_list(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / kListName, error);
}

}  // namespace

std::variant<fs::path, FolderProblem> named_show_folder(const fs::path& dir) {
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    // A missing path is tested before the error code, which it also sets, so that it gets the
    // plainer message.
    if (status.type() == fs::file_type::not_found) {
        return FolderProblem{dir.string() + ": no such folder"};
    }
    if (error) {
        return FolderProblem{dir.string() + ": " + error.message()};
    }
    if (status.type() != fs::file_type::directory) {
        return FolderProblem{dir.string() + ": not a folder"};
    }
    // The viewer lists nothing itself, but it must open the list and the pictures inside.
    if (::access(dir.c_str(), R_OK | X_OK) != 0) {
        return FolderProblem{dir.string() + ": cannot read this folder (permission denied)"};
    }
    fs::path absolute = fs::absolute(dir, error);
    // If no absolute path can be formed, the path comes back as named. Otherwise it is normalised:
    // "shows/../demo" from /home/x becomes /home/x/demo.
    return error ? dir : absolute.lexically_normal();
}

fs::path default_show_folder(const fs::path& executable, const fs::path& installed_show) {
    fs::path own = executable.parent_path();
    if (has_list(own)) {
        return own;
    }
    // When installed_show is absolute, operator/ drops the executable's folder and uses it as it
    // is.
    fs::path installed = (own / installed_show).lexically_normal();
    if (has_list(installed)) {
        return installed;
    }
    // Falls back to the executable's folder even without a list there.
    return own;
}

std::optional<fs::path> show_folder_for(const std::optional<fs::path>& dir,
                                        std::string_view program, std::ostream& err) {
    if (!dir) {
        std::error_code error;
        // If the link cannot be read, executable is empty, its parent is empty, and the list is
        // then looked for as "Vistarelle.INI" in the current directory.
        const fs::path executable = fs::read_symlink("/proc/self/exe", error);
        return default_show_folder(executable, VISTARELLE_INSTALLED_SHOW);
    }
    auto named = named_show_folder(*dir);
    if (const auto* problem = std::get_if<FolderProblem>(&named)) {
        err << program << ": " << problem->message << '\n';
        return std::nullopt;
    }
    return std::get<fs::path>(named);
}

}  // namespace vistarelle::cli
