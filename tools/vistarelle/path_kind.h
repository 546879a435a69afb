// What a name on the viewer's command line is: a folder with or without a slide list, a slide
// list file, a picture (by its first bytes, as the decoder tells), another file, or nothing.
#pragma once

#include <filesystem>

#include "tools/vistarelle/play_choice.h"

namespace vistarelle::launcher {

PathKind kind_of(const std::filesystem::path& path);

// Whether `file` is the very file the viewer reads as its list when `file`'s folder is the
// program folder (Vistarelle.INI, which the device finds in any case of its letters).
bool is_the_folders_list(const std::filesystem::path& file);

}  // namespace vistarelle::launcher
