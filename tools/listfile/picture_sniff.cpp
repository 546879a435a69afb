/*
 * Decides whether a path is a picture by opening it without blocking, keeping the descriptor only
 * for a regular file, reading at most the decoder's detection window and asking the format
 * detector about those bytes.
 */
#include "tools/listfile/picture_sniff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>

#include "platform/imgdec/image_format.h"

namespace listfile {

int open_regular(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    // A failed open leaves fd at -1, which skips this test and is returned as it is.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool starts_like_picture(const std::filesystem::path& file) {
    const int fd = open_regular(file);
    if (fd < 0) {
        return false;
    }
    std::array<std::uint8_t, plat::imgdec::kFormatDetectBytes> head{};
    std::size_t got = 0;
    // Reads until the window is full, retrying on EINTR and stopping at end of file or on an
    // error; a shorter file is judged on what was read.
    while (got < head.size()) {
        const ssize_t done = ::read(fd, head.data() + got, head.size() - got);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            break;
        }
        got += static_cast<std::size_t>(done);
    }
    ::close(fd);
    return plat::imgdec::detect_format(std::span(head.data(), got)) !=
           plat::imgdec::ImageFormat::unknown;
}

}  // namespace listfile
