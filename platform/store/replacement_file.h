// A file written beside the one it is to replace, as "<file>.tmp-<pid>", so that the replacement
// can be made in one step (a rename) once it is whole on the disk. The settings store writes
// its file this way, and so may a program that writes another file people keep (a slide list).
//
// The temporary file is created anew and exclusively, never through a symbolic link: a link
// planted under its name makes the write fail instead of writing wherever the link leads. A
// writer killed in the middle leaves its temporary file behind; the next writer of the same
// file removes those whose process no longer runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace plat::store {

// "<target>.tmp-<pid of this process>".
std::filesystem::path replacement_path(const std::filesystem::path& target);

// Writes `bytes` to replacement_path(target), created exclusively with `mode` (the umask
// applies when none is given), and flushes it to the disk. Returns 0, or the errno of the first
// step that failed; on failure nothing of this process's is left under that name.
int write_replacement(const std::filesystem::path& target, std::string_view bytes,
                      std::optional<mode_t> mode);

// Removes the temporary files beside `target` that writers which no longer run left behind.
// One whose writer still runs (by its process id), or this process's own, is left alone.
void remove_dead_replacements(const std::filesystem::path& target);

}  // namespace plat::store
