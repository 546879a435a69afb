// Platform-internal: how integers are kept as the text of a store entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::store {

// Reads an entry's text as a 32-bit value, accepting what a user may type: optional spaces
// or tabs around it; decimal with an optional sign, from -2147483648 up to 4294967295 (the
// unsigned range wraps, so 4294967295 reads as -1); or "0x"/"0X" followed by hexadecimal digits
// whose value fits in 32 bits (0xFFFFFFFF reads as -1). Anything else is not a number.
std::optional<std::int32_t> parse_profile_int(std::u16string_view text);

// The form the store writes: signed decimal.
std::u16string format_profile_int(std::int32_t value);

}  // namespace plat::store
