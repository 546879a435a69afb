// `make`: writes a slide list for the pictures in a folder, one that verifies.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace listtool {

struct MakeOptions {
    std::filesystem::path folder;
    std::optional<std::string> title;  // UTF-8
    std::filesystem::path output;      // the list file to write
    bool force = false;                // replace an existing list file
    bool recursive = false;            // take the pictures of sub-folders too
};

// Returns the exit status: 0 written and verified, 1 refused, failed or nothing to list, 2 bad
// arguments.
// Needs the application object of app_context.h, set up for the output's folder.
int make_list(const MakeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace listtool
