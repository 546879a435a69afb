// A picture file as an entry of a slide list that the loader reads back to that very file, or
// the reason it cannot be one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/base/cstring.h"
#include "tools/listfile/list_writer.h"

namespace listfile {

// Why a file cannot be listed, in words for a "skipping NAME: REASON" line.
struct Unlistable {
    std::string reason;
};

// The entry for `file`, written as `name` (relative to the list's program folder, or
// "\"-rooted). `full_name` is the device path the loader makes of `name`. The file's own name
// (the last part of `file`) must be the end of `name`.
std::variant<Entry, Unlistable> entry_for(const std::filesystem::path& file, const CString& name,
                                          const CString& full_name);

// Whether the device path, resolved as the loader resolves it, leads to this very file: every
// part of it, the folders included, must survive the trip through the list's text.
bool leads_back(const CString& full_name, const std::filesystem::path& file);

// Why no file of `folder` can be listed when every name starts with `prefix`, whose full device
// path is `full_prefix`; nothing when the folder's part of the names is sound.
std::optional<std::string> unlistable_folder(const CString& prefix, const CString& full_prefix,
                                             const std::filesystem::path& folder);

}  // namespace listfile
