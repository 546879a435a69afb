/*
 * Turns the names on the command line, each already classified, into one PlayChoice. A missing or
 * unreadable name refuses the whole command first, wherever it stands. A single name maps straight
 * from its kind. Several names must all be files, and at least one of them a picture; the other
 * files are carried along as skipped. Also orders a folder's picture names naturally.
 */
#include "tools/vistarelle/play_choice.h"

#include <algorithm>

#include "tools/listfile/natural_order.h"

namespace vistarelle::launcher {
namespace {

// The problem with a name on its own, whatever the others are.
std::optional<Refusal> unusable(const NamedPath& named) {
    // Only missing and unreadable are fatal whatever the other names are; every other kind is
    // judged later by the caller.
    switch (named.kind) {
        case PathKind::missing:
            return Refusal{named.path.string() + ": no such file or folder"};
        case PathKind::unreadable:
            return Refusal{named.path.string() + ": cannot be read (permission denied)"};
        default:
            return std::nullopt;
    }
}

// A lone picture becomes PlayPictures with nothing skipped. A lone other_file is refused.
PlayChoice choose_one(const NamedPath& named) {
    switch (named.kind) {
        case PathKind::folder_with_list:
            return UseFolder{named.path};
        case PathKind::folder:
            return PlayFolder{named.path};
        case PathKind::list_file:
            return UseList{named.path};
        case PathKind::picture:
            return PlayPictures{{named.path}, {}};
        default:
            return Refusal{named.path.string() +
                           ": neither a picture the viewer can decode nor a slide list"};
    }
}

// These kinds cannot share the command line with any other name.
bool played_alone(PathKind kind) {
    return kind == PathKind::folder_with_list || kind == PathKind::folder ||
           kind == PathKind::list_file;
}

}  // namespace

PlayChoice choose_what_to_play(std::span<const NamedPath> named) {
    for (const NamedPath& one : named) {
        // The first bad name wins. For "a.jpg gone.jpg" the refusal names gone.jpg even though
        // a.jpg is fine.
        if (auto refusal = unusable(one)) {
            return *refusal;
        }
    }
    // A single name never reaches the several-names rules, so a lone folder or list is accepted
    // here.
    if (named.size() == 1) {
        return choose_one(named.front());
    }
    PlayPictures play;
    for (const NamedPath& one : named) {
        // The refusal comes as soon as a folder or list is met, even if pictures were collected
        // before it.
        if (played_alone(one.kind)) {
            return Refusal{one.path.string() +
                           ": a folder or a slide list is played alone; several names must all "
                           "be pictures"};
        }
        (one.kind == PathKind::picture ? play.pictures : play.skipped).push_back(one.path);
    }
    // For example, "a.txt b.txt" gives "none of the 2 files named is a picture…".
    if (play.pictures.empty()) {
        return Refusal{"none of the " + std::to_string(named.size()) +
                       " files named is a picture the viewer can decode"};
    }
    return play;
}

std::vector<std::string> pictures_in_order(std::span<const FolderFile> files) {
    std::vector<std::string> names;
    for (const FolderFile& file : files) {
        if (file.picture) {
            names.push_back(file.name);
        }
    }
    // Non-pictures are dropped before sorting, so only picture names are ordered by natural_less.
    std::sort(names.begin(), names.end(), listfile::natural_less);
    return names;
}

}  // namespace vistarelle::launcher
