#include "platform/base/device_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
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

// The key under which a name is found without regard to case: its 16-bit form upper-cased.
std::u16string fold_key(std::string_view name) {
    std::u16string key;
    key.reserve(name.size());
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        for (const char c : name) {
            key.push_back(static_cast<char16_t>((c >= 'a' && c <= 'z') ? c - 32 : c));
        }
        return key;
    }
    const CString wide = from_utf8(name);
    for (const char16_t c : wide.view()) {
        key.push_back(text::to_upper(c));
    }
    return key;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// What tells one state of a folder from another: any entry added, removed or renamed changes
// its modification time.
struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const FolderStamp&) const = default;
};

std::int64_t ns_of(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::optional<FolderStamp> stamp_of_folder(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return FolderStamp{info.st_dev, info.st_ino, ns_of(info.st_mtim), ns_of(info.st_ctim)};
}

std::int64_t now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return ns_of(now);
}

// Folder listings kept between lookups, so that resolving many names in one folder reads it
// once instead of once per name. A listing is used only while the folder's stamp is unchanged.
// File systems keep times at a coarse tick, so a change made in the same tick as the listing
// might not show in the stamp: a listing taken that soon after the folder's last change is
// trusted for the names it holds, and a name it lacks reads the folder again.
class FolderListings {
public:
    // Sets *folder_found to whether the folder exists, when given.
    std::optional<std::string> find(const fs::path& folder, const std::string& name,
                                    bool* folder_found) {
        const std::lock_guard lock(mutex_);
        const auto stamp = stamp_of_folder(folder);
        if (folder_found != nullptr) {
            *folder_found = stamp.has_value();
        }
        if (!stamp) {
            listings_.erase(folder.native());
            return std::nullopt;
        }
        const std::u16string key = fold_key(name);
        auto it = listings_.find(folder.native());
        if (it != listings_.end() && it->second.stamp == *stamp) {
            const auto found = it->second.names.find(key);
            if (found != it->second.names.end()) {
                return found->second;
            }
            if (it->second.settled) {
                return std::nullopt;
            }
        }
        Listing& listing = read(folder, *stamp);
        const auto found = listing.names.find(key);
        return found == listing.names.end() ? std::nullopt
                                            : std::optional<std::string>(found->second);
    }

private:
    // Time stamps may lag a change by up to one tick of the kernel's coarse clock.
    static constexpr std::int64_t kStampTickNs = 50'000'000;
    static constexpr std::size_t kMostFolders = 64;

    struct Listing {
        FolderStamp stamp;
        bool settled = false;  // taken long enough after the folder's last change
        std::unordered_map<std::u16string, std::string> names;  // fold key -> smallest name
    };

    Listing& read(const fs::path& folder, const FolderStamp& stamp) {
        if (listings_.size() >= kMostFolders) {
            listings_.clear();
        }
        Listing& listing = listings_[folder.native()];
        listing = Listing{stamp, now_ns() - stamp.modified_ns > kStampTickNs, {}};
        const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
        if (!dir) {
            listing.settled = false;
            return listing;
        }
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view candidate(entry->d_name);
            if (candidate == "." || candidate == "..") {
                continue;
            }
            // When several names match, the smallest wins, so that the choice does not depend
            // on the order of the folder.
            auto [slot, added] = listing.names.try_emplace(fold_key(candidate), candidate);
            if (!added && candidate < slot->second) {
                slot->second = std::string(candidate);
            }
        }
        return listing;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
};

// The entry of folder whose name equals name without regard to case.
std::optional<std::string> find_without_case(const fs::path& folder, const std::string& name,
                                             bool* folder_found = nullptr) {
    static FolderListings listings;
    return listings.find(folder, name, folder_found);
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

    // When the folder exists as spelt, only the last name needs resolving, which is the common
    // case of a missing file or one spelt in another case.
    if (components.size() > 1) {
        bool folder_found = false;
        const auto match = find_without_case(spelt.parent_path(), components.back(), &folder_found);
        if (folder_found) {
            return match ? spelt.parent_path() / *match : spelt;
        }
    }
    // Otherwise resolve one folder at a time; once a name matches nothing, keep the rest as
    // spelt.
    fs::path resolved = base;
    for (std::size_t i = 0; i < components.size(); ++i) {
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
