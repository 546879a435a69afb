/*
 * Builds the text of a slide list for pictures given by host path. Each picture's device path is
 * handed to entry_for, and a picture it reports Unlistable is left out with its reason written to
 * `err`. The title goes through list_title so that it fits the list's 8-bit single-line form, and
 * format_list joins it with the entries that were kept.
 */
#include "tools/vistarelle/picture_list.h"

#include <variant>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/device_path.h"
#include "tools/listfile/list_text.h"
#include "tools/listfile/list_writer.h"
#include "tools/listfile/picture_entry.h"

namespace fs = std::filesystem;

namespace vistarelle::launcher {

std::string list_title(const std::string& title) {
    // The title line is ";TITLE=" and the title.
    constexpr std::size_t kLongestTitle = listfile::kLongestWholeLine - 7;
    const CString wide = plat::from_utf8(title);
    std::string bytes;
    // The cap is counted in bytes, not characters. Each character is converted on its own, and CR
    // or LF becomes "?" so the title cannot break its line.
    for (int i = 0; i < wide.GetLength() && bytes.size() < kLongestTitle; ++i) {
        const char16_t ch = wide[i];
        const auto byte = listfile::to_list_bytes(CString(ch));
        bytes += byte && ch != u'\r' && ch != u'\n' ? *byte : std::string("?");
    }
    return bytes;
}

PictureList picture_list(std::span<const fs::path> pictures, const std::string& title,
                         std::ostream& err) {
    std::vector<listfile::Entry> entries;
    for (const fs::path& picture : pictures) {
        const CString name = plat::device_path_from_host(picture);
        auto entry = listfile::entry_for(picture, name, name);
        if (const auto* unlistable = std::get_if<listfile::Unlistable>(&entry)) {
            err << "vistarelle: skipping " << picture.string() << ": " << unlistable->reason
                << '\n';
            continue;
        }
        entries.push_back(std::get<listfile::Entry>(std::move(entry)));
    }
    // count is the number of entries kept, not the number of pictures given, so a zero count means
    // every picture was skipped.
    return {listfile::format_list(list_title(title), entries), entries.size()};
}

}  // namespace vistarelle::launcher
