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
                std::strerror(errno);
        return std::nullopt;
    }
    return TempShow(fs::path(name.data()));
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
    : folder_(std::move(other.folder_)), owned_(other.owned_) {
    other.owned_ = false;
}

TempShow::~TempShow() {
    if (owned_) {
        remove();
    }
}

fs::path TempShow::list() const {
    return folder_ / cli::kListName;
}

std::optional<std::string> TempShow::write_list(const std::string& text) const {
    const int fd = ::open(list().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot write " + list().string() + ": " + std::strerror(errno);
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
        return "cannot write " + list().string() + ": " + std::strerror(failure);
    }
    return std::nullopt;
}

void TempShow::hand_on() {
    ::setenv(kHandOnVariable, folder_.c_str(), 1);
    owned_ = false;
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
