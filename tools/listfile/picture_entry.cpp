/*
 * Decides whether a picture can stand as an entry in a slide list, and builds the entry. entry_for
 * reads the file's size, converts the name to list bytes and checks the name rules in
 * unlistable_name. Last, leads_back stats the path the device name resolves to and compares it
 * with the file. unlistable_folder applies the lead-back, byte, "=" and line-end checks to a
 * folder prefix. Each refusal is returned as one reason sentence.
 */
#include "tools/listfile/picture_entry.h"

#include <sys/stat.h>

#include <cstdint>
#include <system_error>

#include "platform/base/device_path.h"
#include "tools/listfile/list_text.h"

namespace listfile {
namespace {

// Why a name cannot stand in a list that verifies, or nothing when it can. `name` is the
// entry's name as it will be written (the folder prefix included).
std::optional<std::string> unlistable_name(const CString& file_name, const CString& name,
                                           std::size_t line_bytes) {
    // The file's own name is checked here, since in the written name a backslash already separates
    // the folders.
    if (file_name.Find(u'\\') >= 0) {
        return "a backslash would split the name into folders";
    }
    if (file_name.Find(u'\r') >= 0 || file_name.Find(u'\n') >= 0) {
        return "a line end in the name would split the line";
    }
    if (name.Find(u'=') >= 0) {
        return "the name contains \"=\", which ends a name";
    }
    if (name[0] == u' ' || name[name.GetLength() - 1] == u' ') {
        return "spaces at the ends of a name are dropped when it is read";
    }
    if (name[0] == u';') {
        return "a line starting with \";\" is a comment";
    }
    // The line is the name's bytes, "=" and the size's digits, without CR LF: a 500-byte name with
    // size 123456789 gives 510, more than 508.
    if (line_bytes > kLongestWholeLine) {
        return "the line would be longer than " + std::to_string(kLongestWholeLine) +
               " characters and be read in pieces";
    }
    return std::nullopt;
}

}  // namespace

bool leads_back(const CString& full_name, const std::filesystem::path& file) {
    struct stat wanted {};
    struct stat found {};
    // Same device and inode means the same file, even when it is reached through links. If either
    // stat fails, the name does not lead back.
    return ::stat(file.c_str(), &wanted) == 0 &&
           ::stat(plat::host_path_from_device(full_name).c_str(), &found) == 0 &&
           wanted.st_dev == found.st_dev && wanted.st_ino == found.st_ino;
}

std::variant<Entry, Unlistable> entry_for(const std::filesystem::path& file, const CString& name,
                                          const CString& full_name) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return Unlistable{"its size cannot be read"};
    }
    // The loader compares the low 32 bits of the size; 0 there means "no entry" to it.
    const auto low_bits = static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
    if (low_bits == 0) {
        return Unlistable{"the low 32 bits of its size are 0, which a list cannot declare"};
    }
    const std::optional<std::string> bytes = to_list_bytes(name);
    if (!bytes) {
        return Unlistable{"the name has characters the list's 8-bit text cannot hold"};
    }
    const CString file_name = plat::from_utf8(file.filename().string());
    const std::size_t line_bytes = bytes->size() + 1 + declared_size_text(low_bits).size();
    if (const auto reason = unlistable_name(file_name, name, line_bytes)) {
        return Unlistable{*reason};
    }
    // The name is resolved the way the loader would read it back from the list.
    if (!leads_back(full_name, file)) {
        return Unlistable{"read back from the list, the name would not lead to this file"};
    }
    return Entry{*bytes, low_bits};
}

std::optional<std::string> unlistable_folder(const CString& prefix, const CString& full_prefix,
                                             const std::filesystem::path& folder) {
    // The folder's resolved name must reach the very folder being listed.
    if (!leads_back(full_prefix, folder)) {
        return "read back from the list, its name would lead elsewhere (a backslash in a "
               "folder's name splits it in two)";
    }
    if (!to_list_bytes(prefix)) {
        return "its name has characters the list's 8-bit text cannot hold";
    }
    if (prefix.Find(u'=') >= 0) {
        return "its name contains \"=\", which ends a name";
    }
    if (prefix.Find(u'\r') >= 0 || prefix.Find(u'\n') >= 0) {
        return "a line end in its name would split the line";
    }
    return std::nullopt;
}

}  // namespace listfile
