// Why the viewer will not accept a show's slide list, in one line, for the person at the
// terminal while the viewer shows its warning screen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vistarelle::launcher {

// Reads `folder`/Vistarelle.INI as the viewer's loader does when its program lives in `folder`
// (every line through the loader's own classifier) and returns the first reason the list fails,
// followed by the command that reports every line; nothing when the list verifies. The program
// folder must already be set to `folder` (plat::set_program_path_override). The messages name
// `shown_list` when given: the person's own list that was copied into `folder`.
std::optional<std::string> first_reason_list_fails(
    const std::filesystem::path& folder,
    const std::optional<std::filesystem::path>& shown_list = std::nullopt);

}  // namespace vistarelle::launcher
