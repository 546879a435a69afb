// A slide list of another name than Vistarelle.INI, as a list the viewer reads from another
// folder: every relative name gets the list's own folder put before it, which is what the
// loader does with a relative name when the list's folder is the program folder. Everything
// else (comments, title, signature, sizes, line by line as the reader splits them) is kept, so
// the copy verifies exactly when the original does.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace vistarelle::launcher {

struct RelocatedList {
    std::string text;
};
struct CannotRelocate {
    std::string reason;
};

std::variant<RelocatedList, CannotRelocate> relocated_list(const std::filesystem::path& list);

}  // namespace vistarelle::launcher
