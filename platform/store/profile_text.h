// Platform-internal: the text form of a settings store file, parsed and written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/profile_data.h"

namespace plat::store {

enum class DamageKind {
    invalid_utf8,           // a byte sequence that is not UTF-8 (or a NUL byte)
    bad_escape,             // a backslash not followed by a known escape
    unterminated_quote,     // a quoted name or value without its closing quote
    text_after_quote,       // something other than blanks after a closing quote
    unterminated_section,   // "[" without its closing "]"
    text_after_section,     // something other than blanks after "]"
    missing_equals,         // a line that is neither a section, a comment nor "name=value"
    entry_outside_section,  // "name=value" before the first section
    too_large,              // the file is larger than a store file can be; its rest is unread
};

struct Damage {
    std::size_t line;  // 1-based; 0 for the file as a whole
    DamageKind kind;
    bool operator==(const Damage&) const = default;
};

struct ParseResult {
    ProfileData data;            // everything that could be read
    std::vector<Damage> damage;  // empty for a sound file
    bool damaged() const { return !damage.empty(); }
};

// Reads a store file's bytes. Never fails: a damaged line is skipped, or taken as far as it
// can be, and recorded in `damage`.
ParseResult parse_profile(std::string_view bytes);

// Writes the data as a store file that parse_profile reads back exactly, without damage.
std::string serialize_profile(const ProfileData& data);

}  // namespace plat::store
