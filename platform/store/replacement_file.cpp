/*
 * Writes a replacement file beside a target, under a name carrying this process's id, and clears
 * the ones left by writers that died. replacement_path builds the name. write_replacement removes
 * this process's old file, creates a new one exclusively without following links, sets its mode,
 * writes and syncs it, and removes it again on any failure; the rename into place is left to the
 * caller. remove_dead_replacements scans the target's directory, reads the id back from each
 * matching name through writer_of, and unlinks the files whose process is gone.
 */
#include "platform/store/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>
#include <system_error>

#include "platform/store/private/posix_file.h"

namespace plat::store {
namespace {

constexpr std::string_view kTempInfix = ".tmp-";

// The writer's process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t writer_of(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return 0;
    }
    const std::string_view digits = name.substr(prefix.size());
    pid_t writer = 0;
    const auto [end, parsed] =
        std::from_chars(digits.data(), digits.data() + digits.size(), writer);
    // The whole rest of the name must be the decimal digits of a positive id: "f.tmp-12x",
    // "f.tmp-0" and "f.tmp--3" all give 0.
    if (parsed != std::errc() || end != digits.data() + digits.size() || writer <= 0) {
        return 0;
    }
    return writer;
}

}  // namespace

std::filesystem::path replacement_path(const std::filesystem::path& target) {
    std::filesystem::path temp = target;
    temp += std::string(kTempInfix) + std::to_string(::getpid());
    return temp;
}

int write_replacement(const std::filesystem::path& target, std::string_view bytes,
                      std::optional<mode_t> mode) {
    const std::filesystem::path temp = replacement_path(target);
    // Only a file this process left itself can stand under its own id; unlinking a link removes
    // the link, never what it leads to.
    ::unlink(temp.c_str());
    int error = 0;
    {
        const posix::UniqueFd fd(
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (!fd.valid()) {
            return errno;
        }
        // fchmod on the descriptor sets the exact mode, which the umask cannot narrow as it
        // narrows the 0666 given to open.
        if (mode && ::fchmod(fd.get(), *mode) != 0) {
            error = errno;
        } else if (!posix::write_all(fd.get(), bytes)) {
            error = errno;
        } else if (::fsync(fd.get()) != 0) {
            error = errno;
        }
    }
    // The descriptor has already closed at the end of the block above; the errno recorded there is
    // what is returned.
    if (error != 0) {
        ::unlink(temp.c_str());
    }
    return error;
}

void remove_dead_replacements(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + std::string(kTempInfix);
    std::error_code error;
    std::filesystem::directory_iterator items(
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path(), error);
    for (; !error && items != std::filesystem::directory_iterator(); items.increment(error)) {
        const pid_t writer = writer_of(items->path().filename().string(), prefix);
        // Signal 0 only probes for the process. EPERM means the process exists under another user,
        // so only ESRCH counts as gone; this process's own file is never touched, even mid-write.
        const bool writer_gone =
            writer != 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
        if (writer_gone) {
            ::unlink(items->path().c_str());
        }
    }
}

}  // namespace plat::store
