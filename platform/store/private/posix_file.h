// POSIX file helpers for the file-backed store: an owned descriptor, whole reads and writes,
// and the identity of a file version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat::store::posix {

// An open descriptor, closed when the object goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// What tells one version of a file from another. Every write replaces the file by a new one
// (a new inode), so a change shows even when size and time stay the same.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now; exists is false when there is no such file (or it
// cannot be looked at).
FileStamp stamp_of_path(const std::string& path);
FileStamp stamp_of_fd(int fd);

// Reads up to `limit` bytes; false on a read error. `truncated` tells whether more followed.
bool read_up_to(int fd, std::size_t limit, std::string& out, bool& truncated);
bool write_all(int fd, std::string_view bytes);
// Flushes a folder's entries (the rename of a file in it) to the disk; errors are ignored.
void sync_folder(const std::string& folder);

}  // namespace plat::store::posix
