#include "tools/vistarelle/path_kind.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>

#include "platform/base/device_path.h"
#include "tools/common/show_folder.h"
#include "tools/listfile/picture_entry.h"
#include "tools/listfile/picture_sniff.h"

namespace fs = std::filesystem;

namespace vistarelle::launcher {
namespace {

// A list's comment lines carry its signature or its title; other text files hardly ever start
// a line with ";SIGNATURE" or ";TITLE". Only the start of the file is read.
bool reads_like_a_list(const fs::path& file) {
    constexpr std::size_t kLookedAtBytes = 64 * 1024;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::size_t seen = 0;
    while (seen < kLookedAtBytes && std::getline(in, line)) {
        seen += line.size() + 1;
        if (line.starts_with(';') && (line.find("SIGNATURE") != std::string::npos ||
                                      line.find("TITLE") != std::string::npos)) {
            return true;
        }
    }
    return false;
}

// Whether the viewer finds a list in the folder; the device finds names in any case.
bool holds_a_list(const fs::path& folder) {
    const CString list = plat::device_path_from_host(folder / cli::kListName);
    std::error_code error;
    return fs::is_regular_file(plat::host_path_from_device(list), error);
}

}  // namespace

bool is_the_folders_list(const fs::path& file) {
    const fs::path list = fs::absolute(file).parent_path() / cli::kListName;
    return listfile::leads_back(plat::device_path_from_host(list), file);
}

PathKind kind_of(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return PathKind::missing;
    }
    if (status.type() == fs::file_type::directory) {
        if (::access(path.c_str(), R_OK | X_OK) != 0) {
            return PathKind::unreadable;
        }
        return holds_a_list(path) ? PathKind::folder_with_list : PathKind::folder;
    }
    if (error || ::access(path.c_str(), R_OK) != 0) {
        return PathKind::unreadable;
    }
    if (listfile::starts_like_picture(path)) {
        return PathKind::picture;
    }
    if (status.type() == fs::file_type::regular &&
        (is_the_folders_list(path) || reads_like_a_list(path))) {
        return PathKind::list_file;
    }
    return PathKind::other_file;
}

}  // namespace vistarelle::launcher
