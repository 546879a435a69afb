// The slide list of pictures that have none: each picture named by its full device path, with
// its exact size, and the signature, by the writer that `vistarelle-list make` uses.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

namespace vistarelle::launcher {

struct PictureList {
    std::string text;       // the list file's bytes
    std::size_t count = 0;  // the pictures it names
};

// The list of `pictures` (host paths, in the order given) titled `title` (UTF-8). A picture
// whose name the list cannot hold is left out with one line on `err`:
// "vistarelle: skipping NAME: REASON".
PictureList picture_list(std::span<const std::filesystem::path> pictures, const std::string& title,
                         std::ostream& err);

// The title as the list's 8-bit text can hold it: characters it has no byte for become "?", and
// it stays on one line of the length the reader returns whole.
std::string list_title(const std::string& title);

}  // namespace vistarelle::launcher
