// Telling picture files from other files by their first bytes, as the decoder does, never by
// their names.
#pragma once

#include <filesystem>

namespace listfile {

// Opens a file for reading without ever waiting (a pipe put in a picture's place meanwhile);
// -1 for anything but a regular file. The caller closes what it gets.
int open_regular(const std::filesystem::path& file);

// Whether the file is a regular file that starts with the signature of a format the decoder
// reads.
bool starts_like_picture(const std::filesystem::path& file);

}  // namespace listfile
