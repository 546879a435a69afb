/*
 * Implements CFile over a POSIX file descriptor. Open maps the device path to a host path, opens
 * it without blocking, refuses anything but a regular file and keeps the descriptor; Read, Write,
 * Seek and the rest then act on it and throw CFileException on failure. Reads with less than 64
 * KiB still to fill go through a read-ahead buffer, so the host offset runs ahead of the caller's
 * position by the unread bytes. Write and Seek give those bytes back first, and GetPosition
 * subtracts them. A process-wide read hook, swapped by ScopedFileReadHook, is called with the file
 * name before each read.
 */
#include "platform/base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/base/device_path.h"
#include "platform/base/file_read_hook.h"
#include "platform/base/last_error.h"

namespace {

// A caller reading a few kilobytes at a time (a picture's data callback, a line reader) costs
// one system call per this many bytes instead of one per read.
constexpr UINT kReadAheadBytes = 64 * 1024;

// A function-local static, so the hook exists before its first use; scoped hooks replace it rather
// than stack.
plat::FileReadHook& read_hook() {
    static plat::FileReadHook hook;
    return hook;
}

// O_CLOEXEC keeps the descriptor from children. Only modeWrite and modeReadWrite in the low two
// bits change access; any other value opens read-only.
int host_flags(UINT open_flags) {
    int flags = O_CLOEXEC;
    switch (open_flags & 0x3) {
        case CFile::modeWrite:
            flags |= O_WRONLY;
            break;
        case CFile::modeReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            break;
    }
    if ((open_flags & CFile::modeCreate) != 0) {
        flags |= O_CREAT;
        // modeNoTruncate matters only with modeCreate; without modeCreate the file is neither
        // created nor truncated.
        if ((open_flags & CFile::modeNoTruncate) == 0) {
            flags |= O_TRUNC;
        }
    }
    return flags;
}

// The file exception cause for a host error. A name that is missing is "not found" when its
// folder exists and a bad path when the folder does not.
int cause_from_errno(int host_errno, const std::filesystem::path& host_path) {
    switch (host_errno) {
        // An empty parent, as in a bare name, counts as an existing folder. ThrowLastError passes
        // an empty path, so ENOENT from it always gives fileNotFound.
        case ENOENT: {
            std::error_code error;
            const auto folder = host_path.parent_path();
            const bool folder_exists =
                folder.empty() || std::filesystem::is_directory(folder, error);
            return folder_exists ? CFileException::fileNotFound : CFileException::badPath;
        }
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return CFileException::badPath;
        case EMFILE:
        case ENFILE:
            return CFileException::tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ENXIO:  // a pipe without a reader, a socket: no file to open
            return CFileException::accessDenied;
        case ETXTBSY:
        case EBUSY:
            return CFileException::sharingViolation;
        case EBADF:
            return CFileException::invalidFile;
        case ENOSPC:
        case EDQUOT:
            return CFileException::diskFull;
        case EIO:
            return CFileException::hardIO;
        case EINVAL:
        case EOVERFLOW:
            return CFileException::badSeek;
        default:
            return CFileException::genericException;
    }
}

}  // namespace

CFile::CFile() = default;

// The exception filled in by Open is thrown as is, naming the file.
CFile::CFile(LPCTSTR file_name, UINT open_flags) {
    CFileException error;
    if (!Open(file_name, open_flags, &error)) {
        throw error;
    }
}

// Only a descriptor this object opened is closed. Abort ignores close errors, so the destructor
// does not throw from there.
CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) {
        Abort();
    }
}

BOOL CFile::Open(LPCTSTR file_name, UINT open_flags, CFileException* error) {
    // Records the host error as the last error and fills *error when one was given.
    const auto fail = [&](int cause, DWORD os_error) {
        SetLastError(os_error);
        if (error != nullptr) {
            *error = CFileException(cause, static_cast<LONG>(os_error), file_name);
        }
        return FALSE;
    };
    // Reopening closes the previous descriptor first, ignoring its errors.
    if (m_hFile != hFileNull) {
        Abort();
    }
    m_strFileName = file_name;
    if (file_name == nullptr || file_name[0] == 0) {
        return fail(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND);
    }
    const std::filesystem::path host_path = plat::host_path_from_device(file_name);
    // Opened without blocking: a named pipe in a file's place would otherwise hold the open
    // until some writer comes, which may be never.
    int fd = -1;
    // Retried when a signal interrupts it. The mode 0666 applies only when the file is created and
    // is reduced by the umask.
    do {
        fd = ::open(host_path.c_str(), host_flags(open_flags) | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int host_errno = errno;
        return fail(cause_from_errno(host_errno, host_path), plat::error_from_errno(host_errno));
    }
    // The device has only folders and files. A folder, pipe, socket or device is no file to
    // it: reading one could block, or never end.
    struct stat info {};
    // The check is made on the open descriptor, so the object tested is the one that was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied, ERROR_ACCESS_DENIED);
    }
    // Blocking is restored once the file is known to be regular; if F_GETFL fails the descriptor
    // stays non-blocking.
    const int status_flags = ::fcntl(fd, F_GETFL);
    if (status_flags >= 0) {
        ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    // Clears any read-ahead left from an earlier file.
    DropReadAhead();
    return TRUE;
}

// Example: a fresh file read 100 bytes at a time. The first Read fills up to 65536 bytes and
// copies 100; the next Read is served from the buffer with no system call.
UINT CFile::Read(void* buffer, UINT count) {
    if (m_hFile == hFileNull) {
        ThrowLastError(EBADF);
    }
    if (const auto& hook = read_hook()) {
        hook(m_strFileName);
    }
    auto* bytes = static_cast<BYTE*>(buffer);
    UINT total = TakeReadAhead(bytes, count);
    // A short read from the host does not mean the end of the file; only 0 does.
    while (total < count) {
        // A large remainder is read straight into the caller's buffer, which avoids a second copy.
        if (count - total >= kReadAheadBytes) {
            const UINT got = ReadHost(bytes + total, count - total);
            if (got == 0) {
                break;
            }
            total += got;
            continue;
        }
        if (m_pReadAhead == nullptr) {
            m_pReadAhead = std::make_unique<BYTE[]>(kReadAheadBytes);
        }
        // The buffer can be reset here because the take above left total < count only when it had
        // emptied the buffer.
        m_nAheadPos = 0;
        m_nAheadEnd = ReadHost(m_pReadAhead.get(), kReadAheadBytes);
        if (m_nAheadEnd == 0) {
            break;
        }
        total += TakeReadAhead(bytes + total, count - total);
    }
    return total;
}

// Returns 0 only at the end of the file. EISDIR is reported as access denied.
UINT CFile::ReadHost(BYTE* buffer, UINT count) {
    for (;;) {
        const ssize_t got = ::read(m_hFile, buffer, count);
        if (got >= 0) {
            return static_cast<UINT>(got);
        }
        if (errno != EINTR) {
            ThrowLastError(errno == EISDIR ? EACCES : errno);
        }
    }
}

UINT CFile::TakeReadAhead(BYTE* buffer, UINT count) {
    // m_nAheadEnd - m_nAheadPos is the count not yet handed out; when it is 0 nothing is copied.
    const UINT n = std::min(count, m_nAheadEnd - m_nAheadPos);
    if (n > 0) {
        std::memcpy(buffer, m_pReadAhead.get() + m_nAheadPos, n);
        m_nAheadPos += n;
    }
    return n;
}

void CFile::GiveBackReadAhead() {
    // The host offset is moved back by the unread count: after 100 of 65536 bytes were taken,
    // lseek goes back 65436. The buffer is dropped before the lseek, so it is gone even if the
    // lseek fails.
    const UINT unread = m_nAheadEnd - m_nAheadPos;
    DropReadAhead();
    if (unread > 0 && ::lseek(m_hFile, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
        ThrowLastError(errno);
    }
}

void CFile::Write(const void* buffer, UINT count) {
    if (m_hFile == hFileNull) {
        ThrowLastError(EBADF);
    }
    // Gives back the read-ahead so the bytes land at the caller's position, not after the buffered
    // data.
    GiveBackReadAhead();
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    UINT total = 0;
    while (total < count) {
        const ssize_t put = ::write(m_hFile, bytes + total, count - total);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastError(errno);
        }
        // A write of 0 bytes is reported as a full disk rather than looped on.
        if (put == 0) {
            ThrowLastError(ENOSPC);
        }
        total += static_cast<UINT>(put);
    }
}

std::uint64_t CFile::GetLength64() const {
    if (m_hFile == hFileNull) {
        ThrowLastError(EBADF);
    }
    struct stat info {};
    if (::fstat(m_hFile, &info) != 0) {
        ThrowLastError(errno);
    }
    return static_cast<std::uint64_t>(info.st_size);
}

DWORD CFile::GetLength() const {
    // Keeps only the low 32 bits, so a file of 4 GiB or more reports its length modulo 2^32.
    return static_cast<DWORD>(GetLength64() & 0xFFFFFFFFu);
}

LONG CFile::Seek(LONG offset, UINT from) {
    if (m_hFile == hFileNull) {
        ThrowLastError(EBADF);
    }
    // Given back first so a SEEK_CUR offset counts from the caller's position.
    GiveBackReadAhead();
    int whence = SEEK_SET;
    if (from == current) {
        whence = SEEK_CUR;
    } else if (from == end) {
        whence = SEEK_END;
    } else if (from != begin) {
        ThrowLastError(EINVAL);
    }
    const off_t position = ::lseek(m_hFile, offset, whence);
    if (position < 0) {
        ThrowLastError(errno);
    }
    if (position > std::numeric_limits<LONG>::max()) {
        ThrowLastError(EOVERFLOW);
    }
    return static_cast<LONG>(position);
}

DWORD CFile::GetPosition() const {
    if (m_hFile == hFileNull) {
        ThrowLastError(EBADF);
    }
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0) {
        ThrowLastError(errno);
    }
    // Host offset minus unread buffered bytes: an offset of 65536 with 65436 unread gives 100.
    return static_cast<DWORD>(position - static_cast<off_t>(m_nAheadEnd - m_nAheadPos));
}

void CFile::Close() {
    if (m_hFile == hFileNull) {
        return;
    }
    // The handle is cleared before close, so even when close throws the object counts as closed
    // and the destructor does not close it again. EINTR from close is not reported.
    const int fd = m_hFile;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    DropReadAhead();
    if (::close(fd) != 0 && errno != EINTR) {
        ThrowLastError(errno);
    }
}

void CFile::Abort() {
    DropReadAhead();
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
    m_bCloseOnDelete = FALSE;
}

// Sets the last error and throws with the file's name; the cause comes from cause_from_errno.
void CFile::ThrowLastError(int host_errno) const {
    const DWORD os_error = plat::error_from_errno(host_errno);
    SetLastError(os_error);
    int cause = cause_from_errno(host_errno, {});
    if (host_errno == EINVAL || host_errno == EOVERFLOW) {
        cause = CFileException::badSeek;
    }
    throw CFileException(cause, static_cast<LONG>(os_error), m_strFileName);
}

namespace plat {

// exchange installs the new hook and keeps the old one, which the destructor puts back. Nested
// scopes must therefore end in reverse order.
ScopedFileReadHook::ScopedFileReadHook(FileReadHook hook)
    : m_previous(std::exchange(read_hook(), std::move(hook))) {}

ScopedFileReadHook::~ScopedFileReadHook() {
    read_hook() = std::move(m_previous);
}

}  // namespace plat
