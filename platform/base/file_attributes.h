// The file-attribute query of the core services.
#pragma once

#include "platform/base/wintypes.h"

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0, GetFileExMaxInfoLevel = 1 };

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

// Fills *info (a WIN32_FILE_ATTRIBUTE_DATA for the standard level) and returns nonzero; returns
// 0 and sets the last error when the name does not exist or the level is not the standard one.
// A directory reports size 0.
BOOL GetFileAttributesEx(LPCTSTR file_name, GET_FILEEX_INFO_LEVELS level, LPVOID info);
DWORD GetFileAttributes(LPCTSTR file_name);
