/*
 * Takes the names on the viewer's command line to a program folder. Each name is classified with
 * kind_of, choose_what_to_play picks one choice, and that choice is carried out. A folder with its
 * list, or a list that is already its folder's own, is used in place. Other lists are relocated,
 * and the pictures of a folder or of the command line get a generated list; either way the text is
 * written into a TempShow, whose ownership moves into the PreparedShow. Refusals return
 * cli::kExitUsage, and failures to make or write the temporary folder return 1.
 */
#include "tools/vistarelle/prepare_show.h"

#include <string>
#include <system_error>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/device_path.h"
#include "tools/common/cli.h"
#include "tools/common/list_advice.h"
#include "tools/common/show_folder.h"
#include "tools/listfile/picture_entry.h"
#include "tools/listfile/picture_sniff.h"
#include "tools/vistarelle/path_kind.h"
#include "tools/vistarelle/picture_list.h"
#include "tools/vistarelle/play_choice.h"
#include "tools/vistarelle/relocated_list.h"

namespace fs = std::filesystem;

namespace vistarelle::launcher {
namespace {

using Prepared = std::variant<PreparedShow, int>;

// Turns "pics/" in /home into "/home/pics", not "/home/pics/" with an empty filename, so callers
// can take a folder's name. The root path stays as it is. If the path cannot be made absolute, it
// is returned unchanged.
fs::path absolute_normal(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (error) {
        return path;
    }
    return absolute.has_filename() || absolute == absolute.root_path() ? absolute
                                                                       : absolute.parent_path();
}

// Every refusal shares the "vistarelle: " prefix and the usage exit status.
int refuse(std::ostream& err, const std::string& message) {
    err << "vistarelle: " << message << '\n';
    return cli::kExitUsage;
}

// The list `text` in a private folder that becomes the program folder.
Prepared in_temp_show(const std::string& text, std::ostream& err) {
    std::string error;
    auto temp = TempShow::create(error);
    if (!temp) {
        err << "vistarelle: " << error << '\n';
        return 1;
    }
    if (const auto failed = temp->write_list(text)) {
        err << "vistarelle: " << *failed << '\n';
        return 1;
    }
    // The folder is read out before `temp` is moved into the result that holds it until the show
    // ends.
    const fs::path folder = temp->folder();
    return PreparedShow{folder, std::move(temp), std::nullopt};
}

// The pictures of a folder without a list, by their first bytes, in natural name order.
std::vector<fs::path> pictures_of(const fs::path& folder) {
    std::vector<FolderFile> files;
    std::error_code error;
    // With an error code, an unreadable folder gives no entries rather than throwing, and
    // play_folder then refuses it as holding no picture.
    for (const auto& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        files.push_back({name, listfile::starts_like_picture(item.path())});
    }
    std::vector<fs::path> pictures;
    for (const std::string& name : pictures_in_order(files)) {
        pictures.push_back(folder / name);
    }
    return pictures;
}

// The title as the window will show it.
std::string shown_title(const std::string& title) {
    // Goes through list_title, so the message shows the same "?" replacements and truncation as
    // the list's title.
    return plat::to_utf8(CString(list_title(title).c_str()));
}

Prepared play_folder(const fs::path& named, std::ostream& err) {
    // Normalised first so that the title and the device path come from the real folder name.
    const fs::path folder = absolute_normal(named);
    const std::vector<fs::path> pictures = pictures_of(folder);
    if (pictures.empty()) {
        return refuse(err, named.string() + ": no picture the viewer can decode, and no " +
                               cli::kListName + " (nothing to play)");
    }
    const CString prefix = plat::device_path_from_host(folder) + CString(u'\\');
    if (const auto reason = listfile::unlistable_folder(prefix, prefix, folder)) {
        return refuse(err, "cannot play " + named.string() +
                               ": the folder cannot be named in a slide list: " + *reason);
    }
    // The root folder has an empty filename, so its whole path becomes the title.
    const std::string title =
        folder.filename().empty() ? folder.string() : folder.filename().string();
    const PictureList list = picture_list(pictures, title, err);
    // Each skipped picture has already been reported by picture_list before this refusal.
    if (list.count == 0) {
        return refuse(err,
                      named.string() +
                          ": nothing to play: none of its pictures can be named in a slide list");
    }
    // Something other than a list in the list's place (a folder) must go before make can
    // write one there.
    std::error_code error;
    // symlink_status counts even a dangling link as in the way. An error leaves a status that does
    // not exist, so nothing is reported in the way.
    const bool in_the_way = fs::exists(fs::symlink_status(folder / cli::kListName, error));
    // Tells the person what is played instead of a list and how to keep an order and a title with
    // vistarelle-list make.
    err << "vistarelle: " << named.string() << " holds no " << cli::kListName
        << (in_the_way ? " that is a file" : "") << ": playing its " << list.count << " picture"
        << (list.count == 1 ? "" : "s") << " in name order, titled \"" << shown_title(title)
        << "\"; "
        << (in_the_way ? "remove or rename " + cli::shell_word((named / cli::kListName).string()) +
                             ", then "
                       : std::string())
        << "\"vistarelle-list make " << cli::shell_word(named.string())
        << " --title TEXT\" keeps an order and a title\n";
    return in_temp_show(list.text, err);
}

Prepared play_pictures(const PlayPictures& play, std::ostream& err) {
    for (const fs::path& skipped : play.skipped) {
        err << "vistarelle: skipping " << skipped.string()
            << ": not a picture the viewer can decode\n";
    }
    std::vector<fs::path> pictures;
    for (const fs::path& picture : play.pictures) {
        // Made absolute so that the list names each picture by its full device path.
        pictures.push_back(absolute_normal(picture));
    }
    // The pictures' folder names the show, as it does for a folder played whole.
    const std::string title = pictures.front().parent_path().filename().string();
    // The first picture's folder gives the title, even when the pictures come from several
    // folders.
    const PictureList list = picture_list(pictures, title, err);
    if (list.count == 0) {
        return refuse(err, "nothing to play: none of the pictures can be named in a slide list");
    }
    return in_temp_show(list.text, err);
}

Prepared use_list(const fs::path& named, std::ostream& err) {
    const fs::path list = absolute_normal(named);
    // The folder's own list is read in place, so no temporary folder is made and `list` stays
    // empty.
    if (is_the_folders_list(list)) {
        return PreparedShow{list.parent_path(), std::nullopt, std::nullopt};
    }
    // Any other list is rewritten with its folder put before relative names, so that it can be
    // read from the temporary folder.
    auto relocated = relocated_list(list);
    if (const auto* cannot = std::get_if<CannotRelocate>(&relocated)) {
        return refuse(err, named.string() + ": " + cannot->reason);
    }
    Prepared prepared = in_temp_show(std::get<RelocatedList>(relocated).text, err);
    // The person's list is recorded only when the temporary show was made; otherwise the exit
    // status passes through.
    if (auto* show = std::get_if<PreparedShow>(&prepared)) {
        show->list = list;
    }
    return prepared;
}

}  // namespace

Prepared prepare_show(std::span<const fs::path> names, std::ostream& err) {
    std::vector<NamedPath> named;
    for (const fs::path& name : names) {
        named.push_back({name, kind_of(name)});
    }
    const PlayChoice choice = choose_what_to_play(named);
    if (const auto* refusal = std::get_if<Refusal>(&choice)) {
        return refuse(err, refusal->message);
    }
    if (const auto* use = std::get_if<UseFolder>(&choice)) {
        // Normalised like the other paths, so that "show/" and "show" give the same program
        // folder.
        return PreparedShow{absolute_normal(use->folder), std::nullopt, std::nullopt};
    }
    if (const auto* folder = std::get_if<PlayFolder>(&choice)) {
        return play_folder(folder->folder, err);
    }
    if (const auto* list = std::get_if<UseList>(&choice)) {
        return use_list(list->list, err);
    }
    // The other four alternatives have returned above, so the choice here can only be
    // PlayPictures.
    return play_pictures(std::get<PlayPictures>(choice), err);
}

}  // namespace vistarelle::launcher
