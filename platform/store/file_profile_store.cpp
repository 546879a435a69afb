#include "platform/store/file_profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

#include "platform/base/write_batch.h"
#include "platform/store/replacement_file.h"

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
        auto resolved = std::filesystem::weakly_canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return path;
}

void print_notice(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

// Why a file is kept aside, in words: the first thing found wrong, and how much more there is.
std::string damage_text(const std::vector<Damage>& damage) {
    if (damage.empty()) {
        return "it cannot be read as a file";
    }
    std::string text = describe(damage.front());
    if (damage.size() > 1) {
        text += " (and " + std::to_string(damage.size() - 1) + " more)";
    }
    return text;
}

std::filesystem::path with_suffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// Holds an exclusive lock on "<file>.lock" for its lifetime. A lock that another process holds
// for longer than `patience` (a stuck or stopped program) is given up on; `clock` tells how long
// the wait has lasted and pauses between tries.
class FileLock {
public:
    FileLock(const std::filesystem::path& file, std::chrono::milliseconds patience,
             const LockClock& clock)
        : fd_(::open(with_suffix(file, ".lock").c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666)) {
        if (!fd_.valid()) {
            return;
        }
        const auto deadline = clock.now() + patience;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK && clock.now() < deadline) {
                clock.pause(std::chrono::milliseconds(10));
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            timed_out_ = errno == EWOULDBLOCK;
            fd_ = posix::UniqueFd();
            return;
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
    bool timed_out() const { return timed_out_; }

private:
    posix::UniqueFd fd_;
    bool timed_out_ = false;
};

// Whether a write may move what stands at `target` out of the way. Whatever stands in the
// store's own place may be (it is kept aside); a device never is, nor anything but a regular
// file that a symbolic link leads to, which may lie anywhere (a link to /dev/zero).
bool may_replace(const std::filesystem::path& target, bool through_link) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        return true;
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return false;
    }
    return !through_link || S_ISREG(info.st_mode);
}

}  // namespace

FileProfileStore::FileProfileStore(std::filesystem::path path, Timestamp timestamp)
    : path_(std::move(path)),
      timestamp_(timestamp ? std::move(timestamp) : utc_timestamp),
      notice_(print_notice) {}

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
            case ENXIO:  // a socket, or a device without its driver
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
    loaded.bytes = std::move(bytes);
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

FileProfileStore::~FileProfileStore() {
    flush();
    plat::cancel_flush(this);
}

// What reads see: the file as last read, with the writes still waiting for the disk on top.
const ProfileData& FileProfileStore::current() {
    refresh();
    if (pending_.empty()) {
        return cache_.data;
    }
    if (!view_ || view_stamp_ != cache_.stamp || view_pending_ != pending_.size()) {
        view_ = cache_.data;
        for (const ProfileChange& change : pending_) {
            change.apply_to(*view_);
        }
        view_stamp_ = cache_.stamp;
        view_pending_ = pending_.size();
    }
    return *view_;
}

std::optional<std::u16string> FileProfileStore::read(std::u16string_view section,
                                                     std::u16string_view entry) {
    const std::u16string* value = current().find(section, entry);
    return value == nullptr ? std::nullopt : std::optional<std::u16string>(*value);
}

ProfileData FileProfileStore::snapshot() {
    return current();
}

const std::vector<Damage>& FileProfileStore::damage() {
    refresh();
    return cache_.damage;
}

bool FileProfileStore::apply(const ProfileChange& change) {
    if (!plat::write_batch_open()) {
        return write_now({change});
    }
    // A run of writes to one entry (a list's title lines) needs only the last of them.
    const bool same_entry = !pending_.empty() && change.entry && change.value &&
                            pending_.back().entry && pending_.back().value &&
                            fold_name(pending_.back().section) == fold_name(change.section) &&
                            fold_name(*pending_.back().entry) == fold_name(*change.entry);
    if (same_entry) {
        pending_.back() = change;
        view_.reset();
    } else {
        pending_.push_back(change);
    }
    plat::defer_flush(this, [this] { flush(); });
    return true;
}

bool FileProfileStore::flush() {
    if (pending_.empty()) {
        return true;
    }
    std::vector<ProfileChange> changes = std::move(pending_);
    pending_.clear();
    view_.reset();
    return write_now(changes);
}

bool FileProfileStore::write_now(const std::vector<ProfileChange>& changes) {
    const std::filesystem::path target = write_target(path_);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    const FileLock lock(target, lock_patience_, lock_clock_);
    if (!lock.held()) {
        if (lock.timed_out()) {
            std::fprintf(stderr, "%s: settings not saved: %s stays locked by another program\n",
                         program_invocation_short_name, target.c_str());
        }
        return false;
    }
    if (!may_replace(target, target != path_)) {
        std::fprintf(stderr, "%s: settings not saved: %s is not a file that can be replaced\n",
                     program_invocation_short_name, target.c_str());
        return false;
    }
    // Under the lock no live writer of this store is writing one.
    remove_dead_replacements(target);
    const bool stored = apply_locked(target, changes);
    // The next read looks at the file again: it now holds this write, or another copy's.
    cached_ = false;
    return stored;
}

bool FileProfileStore::apply_locked(const std::filesystem::path& target,
                                    const std::vector<ProfileChange>& changes) {
    Loaded current = load(target);
    // The new file keeps the old one's permission bits: a private or read-only store stays so.
    std::optional<mode_t> mode;
    struct stat old_file {};
    if (::stat(target.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) {
        mode = old_file.st_mode & 07777;
    }
    switch (current.status) {
        case LoadStatus::failed:
            return false;
        case LoadStatus::damaged:
        case LoadStatus::unreadable:
            if (!keep_aside(target, damage_text(current.damage))) {
                return false;
            }
            break;
        case LoadStatus::missing:
        case LoadStatus::sound:
            break;
    }
    ProfileData updated = current.data;
    for (const ProfileChange& change : changes) {
        change.apply_to(updated);
    }
    const bool unchanged =
        updated == current.data && (current.status == LoadStatus::sound ||
                                    (current.status == LoadStatus::missing && updated.empty()));
    if (unchanged) {
        return true;
    }
    // Only a file that was read as this store's own is edited in place; anything else is
    // written anew.
    const bool cut_short =
        std::any_of(current.damage.begin(), current.damage.end(),
                    [](const Damage& damage) { return damage.kind == DamageKind::too_large; });
    const bool edit =
        (current.status == LoadStatus::sound || current.status == LoadStatus::damaged) &&
        !cut_short;
    return replace(
        target, edit ? rewrite_profile(current.bytes, updated) : serialize_profile(updated), mode);
}

bool FileProfileStore::keep_aside(const std::filesystem::path& target, const std::string& why) {
    const std::filesystem::path base = with_suffix(target, ".damaged-" + timestamp_());
    std::filesystem::path aside = base;
    for (int n = 2; n < 1000; ++n) {
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) {
            if (::rename(target.c_str(), aside.c_str()) != 0) {
                return false;
            }
            kept_aside_ = aside;
            if (notice_) {
                notice_("settings file " + target.string() + ": " + why + "; kept as " +
                        aside.string() + ", and a new one holds what could be read");
            }
            return true;
        }
        aside = with_suffix(base, "-" + std::to_string(n));
    }
    return false;
}

bool FileProfileStore::replace(const std::filesystem::path& target, const std::string& text,
                               std::optional<mode_t> mode) {
    const std::filesystem::path temp = replacement_path(target);
    if (write_replacement(target, text, mode) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    posix::sync_folder(target.parent_path().empty() ? "." : target.parent_path().string());
    return true;
}

}  // namespace plat::store
