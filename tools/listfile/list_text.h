// The slide list's 8-bit text: every line the loader reads is widened by the string class's
// conversion from 8-bit text (Windows-1252), so a list can hold exactly the characters that
// conversion produces.
#pragma once

#include <optional>
#include <string>

#include "platform/base/cstring.h"

namespace listfile {

// The reader returns lines of up to this many characters whole; longer ones come in pieces.
inline constexpr std::size_t kLongestWholeLine = 508;

// 16-bit text back to the list file's 8-bit text: the inverse of the widening. Nothing when a
// character has no byte.
std::optional<std::string> to_list_bytes(const CString& text);

}  // namespace listfile
