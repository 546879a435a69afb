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

// What is wrong, in words for the person who edits the file: "line 3: a quoted value has no
// closing quote".
std::string describe(const Damage& damage);

// Reads a store file's bytes. Never fails: a damaged line is skipped, or taken as far as it
// can be, and recorded in `damage`.
ParseResult parse_profile(std::string_view bytes);

// Writes the data as a store file that parse_profile reads back exactly, without damage.
std::string serialize_profile(const ProfileData& data);

// One line of a store file and what it holds.
struct ProfileLine {
    enum class Kind { blank_or_comment, section, entry, broken };
    std::string_view text;  // the line as it stands in the file, with its line end
    Kind kind = Kind::blank_or_comment;
    std::u16string section;  // a header's name; the section an entry stands in
    std::u16string name;     // an entry's name
    std::u16string value;    // an entry's value
    bool damaged = false;    // something on the line could not be read as written
};

// The lines of a store file's bytes (after a byte order mark).
std::vector<ProfileLine> profile_lines(std::string_view bytes);

// The file `original` changed to hold `data`, as a person who edits it would: comments, blank
// lines and untouched entries stay as they were written, where they stood; a changed entry is
// written again in its place; a new entry goes after the last entry of its section, a new
// section at the end; an erased one goes. Lines that cannot be read are left out, and of
// several lines for one entry only the first is kept, holding the value. Reads back as exactly
// `data`.
std::string rewrite_profile(std::string_view original, const ProfileData& data);

}  // namespace plat::store
