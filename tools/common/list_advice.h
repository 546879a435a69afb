// What the programs tell a person about a slide list they cannot open, and how they write
// names and commands in a message so that they can be pasted into a shell.
#pragma once

#include <filesystem>
#include <string>

namespace vistarelle::cli {

// A word as a POSIX shell reads it back: unchanged when it holds only characters no shell
// treats specially, else in single quotes.
std::string shell_word(const std::string& text);

// "\"vistarelle-list make [--force ]FOLDER[ -o LIST]\"", in quotes: the command that writes the
// list `list` of the pictures in `folder` (-o only when the list is not where make writes one).
std::string make_command(const std::filesystem::path& list, const std::filesystem::path& folder,
                         bool force);

// Why the list at `list` cannot be opened, and the command that mends it, as the end of a
// one-line message ("cannot open LIST: " + this). `folder` is the show's folder, whose pictures
// `vistarelle-list make` would list. Never advises a command that would then refuse: a list
// that exists is replaced only with --force, and a folder in the list's place must go first.
std::string unopenable_list_advice(const std::filesystem::path& list,
                                   const std::filesystem::path& folder);

}  // namespace vistarelle::cli
