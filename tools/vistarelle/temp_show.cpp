#include "tools/vistarelle/temp_show.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/common/show_folder.h"

namespace fs = std::filesystem;

namespace vistarelle::launcher {
namespace {

constexpr std::string_view kNamePrefix = "vistarelle-show-";

// A process of its own that removes the folder once this program has ended however it ended:
// killed, or ended by a library (a display that goes away) without running destructors. It
// waits for the end of a pipe whose writing end only this program holds (and keeps across a
// new start in its place); in a session of its own, Ctrl+C at the terminal does not stop it.
// Returns the writing end, or -1 when there is no such process (the folder is then removed
// only by the owner).
int start_watcher(const fs::path& folder) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return -1;
    }
    const std::string list = (folder / cli::kListName).string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[1]);
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) {
            ::dup2(null, fd);
        }
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(ends[0], &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR)) {
                break;
            }
        }
        ::unlink(list.c_str());
        ::rmdir(folder.c_str());
        ::_exit(0);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
        return -1;
    }
    return ends[1];
}

fs::path temporary_folder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] == '/' ? fs::path(tmpdir) : fs::path("/tmp");
}

}  // namespace

std::optional<TempShow> TempShow::create(std::string& error) {
    const std::string pattern =
        (temporary_folder() / (std::string(kNamePrefix) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        error = "cannot make a temporary folder in " + temporary_folder().string() + ": " +
                std::generic_category().message(errno);
        return std::nullopt;
    }
    TempShow made{fs::path(name.data())};
    made.watcher_ = start_watcher(made.folder_);
    return made;
}

std::optional<TempShow> TempShow::adopt(const fs::path& folder) {
    // Only a folder of the right name, of this user, and not a link: the folder is removed at
    // exit, so a stray value in the environment must not name anything else.
    struct stat info {};
    if (!folder.is_absolute() || !folder.filename().string().starts_with(kNamePrefix) ||
        ::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return std::nullopt;
    }
    return TempShow(folder);
}

TempShow::TempShow(TempShow&& other) noexcept
    : folder_(std::move(other.folder_)), owned_(other.owned_), watcher_(other.watcher_) {
    other.owned_ = false;
    other.watcher_ = -1;
}

TempShow::~TempShow() {
    if (owned_) {
        remove();
    }
    if (watcher_ >= 0) {
        ::close(watcher_);  // the watcher finds the folder gone, and ends
    }
}

fs::path TempShow::list() const {
    return folder_ / cli::kListName;
}

std::optional<std::string> TempShow::write_list(const std::string& text) const {
    const int fd = ::open(list().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot write " + list().string() + ": " + std::generic_category().message(errno);
    }
    std::string_view rest = text;
    int failure = 0;
    while (!rest.empty() && failure == 0) {
        const ssize_t done = ::write(fd, rest.data(), rest.size());
        if (done > 0) {
            rest.remove_prefix(static_cast<std::size_t>(done));
        } else if (done == 0 || errno != EINTR) {
            failure = done == 0 ? ENOSPC : errno;
        }
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        return "cannot write " + list().string() + ": " + std::generic_category().message(failure);
    }
    return std::nullopt;
}

std::string TempShow::hand_on() {
    owned_ = false;
    return std::string(kHandOnVariable) + '=' + folder_.string();
}

void TempShow::remove_now() {
    remove();
    owned_ = false;
}

// Only what this program put there goes: the list, then the folder when it is empty.
void TempShow::remove() const {
    ::unlink(list().c_str());
    ::rmdir(folder_.c_str());
}

}  // namespace vistarelle::launcher
