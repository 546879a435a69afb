/*
 * Answers the file-attribute query from the host's stat data, unless a test hook installed through
 * ScopedFileAttributesHook answers it first. GetFileAttributesEx checks the level and buffer,
 * consults the single process-wide hook, then maps the device name to a host path, stats it and
 * converts its mode, times and size. GetFileAttributes keeps only the attribute bits.
 */
#include "platform/base/file_attributes.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/base/device_path.h"
#include "platform/base/file_attributes_hook.h"
#include "platform/base/last_error.h"

namespace {

plat::FileAttributesHook& current_hook() {
    static plat::FileAttributesHook hook;
    return hook;
}

// 100-nanosecond intervals since 1601-01-01, as the device keeps file times.
template <typename HostTime>
FILETIME file_time_from(const HostTime& time) {
    // Example: tv_sec 0 with tv_nsec 250 gives (0 + 11644473600) * 10'000'000 + 2 =
    // 116444736000000002 ticks; nanoseconds below 100 are dropped.
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
    const std::int64_t ticks =
        (static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10'000'000LL +
        time.tv_nsec / 100;
    // Times before 1601 would give negative ticks and are clamped to 0.
    const auto value = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// The directory test comes first, so a read-only directory reports only FILE_ATTRIBUTE_DIRECTORY.
// Read-only here means the owner's write bit is clear.
DWORD attributes_from(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        return FILE_ATTRIBUTE_READONLY;
    }
    return FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

BOOL GetFileAttributesEx(LPCTSTR file_name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    if (level != GetFileExInfoStandard || info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& data = *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    // The hook sees every name, null and empty included, and its result and last error are passed
    // through untouched.
    if (const auto& hook = current_hook()) {
        return hook(file_name, data);
    }
    if (file_name == nullptr || file_name[0] == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::filesystem::path host_path = plat::host_path_from_device(file_name);
    struct stat host_info {};
    if (::stat(host_path.c_str(), &host_info) != 0) {
        // ENOTDIR is reported as file-not-found here, not as the path-not-found that
        // error_from_errno would give.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND
                                                         : plat::error_from_errno(errno));
        return FALSE;
    }
    const bool is_directory = S_ISDIR(host_info.st_mode);
    // A folder's size has no meaning on the device; it reports 0.
    const auto size =
        is_directory ? std::uint64_t{0} : static_cast<std::uint64_t>(host_info.st_size);
    data.dwFileAttributes = attributes_from(host_info);
    data.ftCreationTime = file_time_from(host_info.st_ctim);
    data.ftLastAccessTime = file_time_from(host_info.st_atim);
    data.ftLastWriteTime = file_time_from(host_info.st_mtim);
    // Example: 5 GiB (0x140000000) splits into a high part of 1 and a low part of 0x40000000.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileAttributes(LPCTSTR file_name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesEx(file_name, GetFileExInfoStandard, &data)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    return data.dwFileAttributes;
}

namespace plat {

ScopedFileAttributesHook::ScopedFileAttributesHook(FileAttributesHook hook)
    : m_previous(std::exchange(current_hook(), std::move(hook))) {}

ScopedFileAttributesHook::~ScopedFileAttributesHook() {
    current_hook() = std::move(m_previous);
}

}  // namespace plat
