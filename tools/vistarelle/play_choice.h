// What the viewer plays for the names on its command line: pure decisions, so that a table of
// cases shows them. What each name is has been found out before (path_kind.h).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vistarelle::launcher {

enum class PathKind {
    missing,
    unreadable,
    folder_with_list,  // a folder that holds Vistarelle.INI
    folder,            // any other folder
    list_file,         // a slide list, whatever its name
    picture,           // a file the decoder recognises by its first bytes
    other_file,
};

struct NamedPath {
    std::filesystem::path path;
    PathKind kind = PathKind::missing;
};

// The folder is the program folder, as it is: its list is the show.
struct UseFolder {
    std::filesystem::path folder;
};
// A folder without a list: its pictures, in natural name order, titled with its name.
struct PlayFolder {
    std::filesystem::path folder;
};
// Picture files in the order given; the other files named beside them are skipped.
struct PlayPictures {
    std::vector<std::filesystem::path> pictures;
    std::vector<std::filesystem::path> skipped;
};
// A slide list file: its folder is the program folder.
struct UseList {
    std::filesystem::path list;
};
// Nothing is played: one line that says why (exit status 2).
struct Refusal {
    std::string message;
};

using PlayChoice = std::variant<UseFolder, PlayFolder, PlayPictures, UseList, Refusal>;

// For one or more names. A folder or a list is played alone; several names must be files, and
// at least one of them a picture.
PlayChoice choose_what_to_play(std::span<const NamedPath> named);

// A file in a folder without a list.
struct FolderFile {
    std::string name;  // as the host spells it (UTF-8)
    bool picture = false;
};

// The names of the pictures among `files`, in natural name order.
std::vector<std::string> pictures_in_order(std::span<const FolderFile> files);

}  // namespace vistarelle::launcher
