// What the slide list loader makes of one line of the file, worked out with the loader's own
// helpers (number conversion, program folder, file-attribute query) so that the tool reports
// exactly what the viewer would accept. The tool checks the sum of these fates against a real
// load of the same file, so a divergence shows up as an error rather than a wrong report.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/cstring.h"

namespace listtool {

enum class LineKind { comment, entry, other };

enum class EntryStatus { accepted, missing, size_mismatch, zero_size };

struct LineFate {
    LineKind kind = LineKind::other;
    // Comments: the values they set.
    std::optional<std::int32_t> signature;
    std::optional<CString> title;  // without the line end, spaces removed from both ends
    // Entries.
    EntryStatus status = EntryStatus::zero_size;
    CString name;                     // as written, spaces removed from both ends
    CString path;                     // the full device path the loader builds from the name
    std::uint32_t declared_size = 0;  // as the loader compares it (32-bit word)
    std::optional<std::uint32_t> actual_size;  // low 32 bits; none when the query fails
};

// `line` as the line reader returns it (ending in LF when the file had a line end there);
// `folder` the program folder, ending in a backslash.
LineFate classify_line(const CString& line, const CString& folder);

}  // namespace listtool
