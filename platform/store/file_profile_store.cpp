#include "platform/store/file_profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

namespace plat::store {
namespace {

// A store file is a few hundred bytes; anything far larger is not one of ours, and reading
// only its start keeps a stray huge file from stalling the program.
constexpr std::size_t kLargestFile = 4u << 20;

std::string utc_timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// The file a write must replace: the target of a symbolic link rather than the link, so a
// store file linked from elsewhere stays linked.
std::filesystem::path write_target(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto resolved = std::filesystem::weakly_canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return path;
}

std::filesystem::path with_suffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// Holds an exclusive lock on "<file>.lock" for its lifetime.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file)
        : fd_(::open(with_suffix(file, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (!fd_.valid()) {
            return;
        }
        while (::flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                fd_ = posix::UniqueFd();
                return;
            }
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() {
        if (fd_.valid()) {
            ::flock(fd_.get(), LOCK_UN);
        }
    }
    bool held() const { return fd_.valid(); }

private:
    posix::UniqueFd fd_;
};

}  // namespace

FileProfileStore::FileProfileStore(std::filesystem::path path, Timestamp timestamp)
    : path_(std::move(path)), timestamp_(timestamp ? std::move(timestamp) : utc_timestamp) {}

FileProfileStore::Loaded FileProfileStore::load(const std::filesystem::path& file) {
    Loaded loaded;
    // Taken first so that a file that cannot be opened is not looked at again until it changes.
    loaded.stamp = posix::stamp_of_path(file.string());
    // Non-blocking, so a FIFO put in the file's place cannot hang the program.
    const posix::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        switch (errno) {
            case ENOENT:
                loaded.status = LoadStatus::missing;
                break;
            case EACCES:
            case EPERM:
            case ELOOP:
            case EISDIR:
                loaded.status = LoadStatus::unreadable;
                break;
            default:
                // Out of descriptors, an I/O error...: the file may be sound, so a write must
                // not replace it.
                loaded.status = LoadStatus::failed;
                break;
        }
        return loaded;
    }
    loaded.stamp = posix::stamp_of_fd(fd.get());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        loaded.status = LoadStatus::failed;
        return loaded;
    }
    if (!S_ISREG(st.st_mode)) {
        loaded.status = LoadStatus::unreadable;
        return loaded;
    }
    std::string bytes;
    bool truncated = false;
    if (!posix::read_up_to(fd.get(), kLargestFile, bytes, truncated)) {
        loaded.status = errno == EISDIR ? LoadStatus::unreadable : LoadStatus::failed;
        return loaded;
    }
    ParseResult parsed = parse_profile(bytes);
    loaded.data = std::move(parsed.data);
    loaded.damage = std::move(parsed.damage);
    if (truncated) {
        loaded.damage.push_back({0, DamageKind::too_large});
    }
    loaded.status = loaded.damage.empty() ? LoadStatus::sound : LoadStatus::damaged;
    return loaded;
}

void FileProfileStore::refresh() {
    if (cached_ && posix::stamp_of_path(path_.string()) == cache_.stamp &&
        cache_.status != LoadStatus::failed) {
        return;
    }
    cache_ = load(path_);
    cached_ = true;
}

std::optional<std::u16string> FileProfileStore::read(std::u16string_view section,
                                                     std::u16string_view entry) {
    refresh();
    const std::u16string* value = cache_.data.find(section, entry);
    return value == nullptr ? std::nullopt : std::optional<std::u16string>(*value);
}

ProfileData FileProfileStore::snapshot() {
    refresh();
    return cache_.data;
}

const std::vector<Damage>& FileProfileStore::damage() {
    refresh();
    return cache_.damage;
}

bool FileProfileStore::apply(const ProfileChange& change) {
    const std::filesystem::path target = write_target(path_);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    const FileLock lock(target);
    if (!lock.held()) {
        return false;
    }
    const bool stored = apply_locked(target, change);
    // The next read looks at the file again: it now holds this write, or another copy's.
    cached_ = false;
    return stored;
}

bool FileProfileStore::apply_locked(const std::filesystem::path& target,
                                    const ProfileChange& change) {
    Loaded current = load(target);
    switch (current.status) {
        case LoadStatus::failed:
            return false;
        case LoadStatus::damaged:
        case LoadStatus::unreadable:
            if (!keep_aside(target)) {
                return false;
            }
            break;
        case LoadStatus::missing:
        case LoadStatus::sound:
            break;
    }
    ProfileData updated = current.data;
    change.apply_to(updated);
    const bool unchanged =
        updated == current.data && (current.status == LoadStatus::sound ||
                                    (current.status == LoadStatus::missing && updated.empty()));
    if (unchanged) {
        return true;
    }
    return replace(target, updated);
}

bool FileProfileStore::keep_aside(const std::filesystem::path& target) {
    const std::filesystem::path base = with_suffix(target, ".damaged-" + timestamp_());
    std::filesystem::path aside = base;
    for (int n = 2; n < 1000; ++n) {
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) {
            if (::rename(target.c_str(), aside.c_str()) != 0) {
                return false;
            }
            kept_aside_ = aside;
            return true;
        }
        aside = with_suffix(base, "-" + std::to_string(n));
    }
    return false;
}

bool FileProfileStore::replace(const std::filesystem::path& target, const ProfileData& data) {
    const std::filesystem::path temp = with_suffix(target, ".tmp-" + std::to_string(::getpid()));
    bool written = false;
    {
        const posix::UniqueFd fd(
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        written = fd.valid() && posix::write_all(fd.get(), serialize_profile(data)) &&
                  ::fsync(fd.get()) == 0;
    }
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    posix::sync_folder(target.parent_path().empty() ? "." : target.parent_path().string());
    return true;
}

}  // namespace plat::store
