// The message that tells a desktop's launcher that a program it started has its window up
// ("remove" in the startup-notification protocol), as text and as the 20-byte pieces that X
// client messages carry it in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::host {

inline constexpr std::size_t kStartupPieceBytes = 20;

// `remove: ID=...` with its terminating zero; the identifier quoted when it holds a space, a
// quote or a backslash.
std::string startup_remove_message(std::string_view id);

// The message cut into pieces of kStartupPieceBytes, the last filled up with zeros.
std::vector<std::string> startup_message_pieces(std::string_view message);

}  // namespace plat::host
