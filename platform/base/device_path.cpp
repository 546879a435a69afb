#include "platform/base/device_path.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/text.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

bool is_separator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

std::vector<std::string> split_components(std::u16string_view path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_separator(path[end])) {
            ++end;
        }
        if (end > start) {
            components.push_back(to_utf8(path.substr(start, end - start)));
        }
        start = end + 1;
    }
    return components;
}

bool exists_as_spelt(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool ascii_equal_no_case(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

// Whether a folder entry's name equals the wanted name without regard to case. Plain ASCII
// names, the common case, are compared byte by byte; others through their 16-bit form.
class NameMatcher {
public:
    explicit NameMatcher(std::string_view wanted)
        : m_wanted(wanted), m_ascii(is_ascii(wanted)), m_wide(from_utf8(wanted)) {}

    bool matches(std::string_view candidate) const {
        if (m_ascii && is_ascii(candidate)) {
            return ascii_equal_no_case(candidate, m_wanted);
        }
        return text::equal_no_case(from_utf8(candidate).view(), m_wide.view());
    }

private:
    std::string_view m_wanted;
    bool m_ascii;
    CString m_wide;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry of folder whose name equals name without regard to case. When several do, the
// smallest name wins, so that the choice does not depend on the order of the folder.
std::optional<std::string> find_without_case(const fs::path& folder, const std::string& name) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    const NameMatcher matcher(name);
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == ".." || !matcher.matches(candidate)) {
            continue;
        }
        if (!best || candidate < *best) {
            best = std::string(candidate);
        }
    }
    return best;
}

}  // namespace

fs::path host_path_from_device(LPCTSTR device_path) {
    if (device_path == nullptr || device_path[0] == 0) {
        return {};
    }
    const std::u16string_view path(device_path);
    const std::vector<std::string> components = split_components(path);
    const fs::path base = is_separator(path.front()) ? fs::path("/") : fs::path();

    fs::path spelt = base;
    for (const auto& component : components) {
        spelt /= component;
    }
    if (exists_as_spelt(spelt)) {
        return spelt;
    }

    // Resolve one folder at a time; once a name matches nothing, keep the rest as spelt. When
    // the folder exists as spelt, only the last name needs resolving, which is the common case
    // of a missing file or one spelt in another case.
    fs::path resolved = base;
    std::size_t first = 0;
    if (components.size() > 1 && exists_as_spelt(spelt.parent_path())) {
        resolved = spelt.parent_path();
        first = components.size() - 1;
    }
    for (std::size_t i = first; i < components.size(); ++i) {
        fs::path exact = resolved / components[i];
        if (exists_as_spelt(exact)) {
            resolved = std::move(exact);
            continue;
        }
        const auto match = find_without_case(resolved, components[i]);
        if (!match) {
            for (std::size_t k = i; k < components.size(); ++k) {
                resolved /= components[k];
            }
            return resolved;
        }
        resolved /= *match;
    }
    return resolved;
}

CString device_path_from_host(const fs::path& host_path) {
    std::error_code error;
    fs::path absolute = fs::absolute(host_path, error);
    if (error) {
        absolute = host_path;
    }
    std::string text = absolute.lexically_normal().generic_string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return from_utf8(text);
}

}  // namespace plat
