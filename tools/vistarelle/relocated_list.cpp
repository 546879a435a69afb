#include "tools/vistarelle/relocated_list.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/base/device_path.h"
#include "slidelist/line_reader.h"
#include "tools/listfile/list_text.h"

namespace fs = std::filesystem;

namespace vistarelle::launcher {
namespace {

// As the loader's string entry reads a line: up to this many bytes and the terminating zero.
constexpr int kLineCapacity = 510;

// A line the loader takes as an entry whose name is relative.
bool is_relative_entry(std::string_view line) {
    if (line.empty() || line.front() == ';' || line.find('=') == std::string_view::npos) {
        return false;
    }
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line[first] != '\\';
}

// The line with the folder before its name, or nothing when that line would be too long to be
// read whole.
std::optional<std::string> rewritten(std::string_view line, const std::string& folder) {
    const bool ends = !line.empty() && line.back() == '\n';
    std::string_view body = ends ? line.substr(0, line.size() - 1) : line;
    if (is_relative_entry(body)) {
        // Spaces before a name are dropped before the folder is put in front of it.
        body.remove_prefix(body.find_first_not_of(' '));
        std::string moved = folder + std::string(body);
        if (moved.size() > listfile::kLongestWholeLine) {
            return std::nullopt;
        }
        return moved + "\r\n";
    }
    return std::string(body) + "\r\n";
}

}  // namespace

std::variant<RelocatedList, CannotRelocate> relocated_list(const fs::path& list) {
    const fs::path folder = fs::absolute(list).lexically_normal().parent_path();
    const std::optional<std::string> prefix =
        listfile::to_list_bytes(plat::device_path_from_host(folder) + CString(u'\\'));
    if (!prefix) {
        return CannotRelocate{
            "its folder's name has characters the list's 8-bit text cannot "
            "hold; name the list Vistarelle.INI to play it"};
    }
    LineReader reader;
    if (!reader.Open(plat::device_path_from_host(list), CFile::modeRead)) {
        return CannotRelocate{"cannot be opened"};
    }
    std::array<char, kLineCapacity> buffer{};
    RelocatedList relocated;
    while (reader.ReadLine(buffer.data(), kLineCapacity) != nullptr) {
        // Bytes after a zero byte never reach the loader's string.
        const auto line = rewritten(std::string_view(buffer.data()), *prefix);
        if (!line) {
            return CannotRelocate{
                "a name would be too long with its folder put before it; "
                "name the list Vistarelle.INI to play it"};
        }
        relocated.text += *line;
    }
    return relocated;
}

}  // namespace vistarelle::launcher
