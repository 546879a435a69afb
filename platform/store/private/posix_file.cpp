/*
 * Wraps the system calls the file-backed store needs. UniqueFd closes its descriptor when it is
 * destroyed or assigned over, and a move leaves the source at -1. A FileStamp is built from stat
 * or fstat fields, so two stamps compare equal only when device, inode, size and both times match.
 * read_up_to and write_all repeat a call that EINTR interrupts; any other error makes them return
 * false.
 */
#include "platform/store/private/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat::store::posix {
namespace {

// Each time becomes one nanosecond count (seconds times 10^9 plus nanoseconds), so a rewrite
// within the same second still shows; the change time also moves on a rename or permission change.
FileStamp stamp_of(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modified_ns =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changed_ns =
        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // The old descriptor is closed before the new one is taken; the self-check keeps a
        // self-move from closing the descriptor it keeps.
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileStamp stamp_of_path(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A failed stat yields the default stamp, so a missing file and one that cannot be
        // examined compare equal.
        return {};
    }
    return stamp_of(st);
}

FileStamp stamp_of_fd(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return {};
    }
    return stamp_of(st);
}

bool read_up_to(int fd, std::size_t limit, std::string& out, bool& truncated) {
    out.clear();
    truncated = false;
    char buffer[16384];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        const auto count = static_cast<std::size_t>(got);
        // Truncation is reported only once a byte past the limit has been read: with limit 20000,
        // the first read takes 16384 bytes, the second brings 16384 more, only 3616 are kept, and
        // truncated is set; a file of exactly 20000 bytes ends on a zero-length read with
        // truncated false.
        if (out.size() + count > limit) {
            out.append(buffer, limit - out.size());
            truncated = true;
            return true;
        }
        out.append(buffer, count);
    }
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write only drops what was written, and the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

void sync_folder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

}  // namespace plat::store::posix
