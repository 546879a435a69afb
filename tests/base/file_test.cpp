/*
 * Tests the file layer that maps backslash device paths onto host folders. It covers path
 * translation, attribute queries that resolve names without regard to case and follow changes to a
 * folder, relative paths, and open failures with their cause and error record. It also covers
 * refusal of pipes, devices, folders and broken links, error messages, reading, writing and
 * seeking with read-ahead, and the program path with its override. FilesFixture builds a small
 * tree in a temporary folder for each test, and device() prefixes that folder's device path, so
 * each case is written relative to the tree.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/device_path.h"
#include "platform/base/file.h"
#include "platform/base/file_attributes.h"
#include "platform/base/last_error.h"
#include "platform/base/module.h"
#include "tests/base/temp_folder.h"
#include "tests/support/bounded_run.h"

namespace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// Backslashes become slashes and an empty or null path gives an empty host path; the
// host-to-device direction also collapses dot and dot-dot segments.
TEST(DevicePath, MapsBackslashesOntoHostFolders) {
    EXPECT_EQ(plat::host_path_from_device(u"\\Program Files\\Album\\a.jpg"),
              fs::path("/Program Files/Album/a.jpg"));
    EXPECT_EQ(plat::host_path_from_device(u"\\"), fs::path("/"));
    EXPECT_EQ(plat::host_path_from_device(u""), fs::path());
    EXPECT_EQ(plat::host_path_from_device(nullptr), fs::path());
    EXPECT_EQ(plat::device_path_from_host("/opt/show/bin/vistarelle"),
              u"\\opt\\show\\bin\\vistarelle");
    EXPECT_EQ(plat::device_path_from_host("/opt/x/../y/./z"), u"\\opt\\y\\z");
    EXPECT_EQ(plat::device_path_from_host("/"), u"\\");
}

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Dup.txt (1 byte) and DUP.TXT (2 bytes) differ only in case, so the size shows which one
        // a lookup picked; Empty Folder has a space in its name.
        tmp.write("Album/Harbour.JPG", "12345");
        tmp.write("Album/pics/boats.gif", "1234567");
        tmp.write("Case/Dup.txt", "1");
        tmp.write("Case/DUP.TXT", "22");
        tmp.make_folder("Album/Empty Folder");
    }
    // Appends a device-form path to the temporary folder's device path.
    CString device(const char16_t* below) const { return tmp.device() + below; }

    TempFolder tmp;
};

TEST_F(FilesFixture, AttributesResolveNamesWithoutRegardToCase) {
    struct Case {
        const char16_t* path;  // below the test's folder
        BOOL found;
        DWORD size;
        DWORD attributes;
    };
    // Lookups accept forward slashes, doubled separators and dot-dot segments, and a file used as
    // a folder is a miss.
    const Case cases[] = {
        {u"\\Album\\Harbour.JPG", TRUE, 5, FILE_ATTRIBUTE_NORMAL},
        {u"\\album\\harbour.jpg", TRUE, 5, FILE_ATTRIBUTE_NORMAL},
        {u"\\ALBUM\\PICS\\BOATS.GIF", TRUE, 7, FILE_ATTRIBUTE_NORMAL},
        {u"/album/Pics/boats.gif", TRUE, 7, FILE_ATTRIBUTE_NORMAL},
        {u"\\\\Album\\\\pics\\\\boats.gif", TRUE, 7, FILE_ATTRIBUTE_NORMAL},
        {u"\\Album\\pics\\..\\Harbour.jpg", TRUE, 5, FILE_ATTRIBUTE_NORMAL},
        // A folder reports size 0.
        {u"\\Album", TRUE, 0, FILE_ATTRIBUTE_DIRECTORY},
        {u"\\album\\EMPTY FOLDER\\", TRUE, 0, FILE_ATTRIBUTE_DIRECTORY},
        // Spelt exactly, the name itself; otherwise the smallest of the case variants.
        {u"\\Case\\Dup.txt", TRUE, 1, FILE_ATTRIBUTE_NORMAL},
        {u"\\Case\\DUP.TXT", TRUE, 2, FILE_ATTRIBUTE_NORMAL},
        {u"\\case\\dup.txt", TRUE, 2, FILE_ATTRIBUTE_NORMAL},
        {u"\\Album\\missing.jpg", FALSE, 0, 0},
        {u"\\Nowhere\\Harbour.JPG", FALSE, 0, 0},
        {u"\\Album\\Harbour.JPG\\x", FALSE, 0, 0},
    };
    for (const auto& c : cases) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        const CString path = device(c.path);
        const BOOL found = GetFileAttributesEx(path, GetFileExInfoStandard, &info);
        EXPECT_EQ(found, c.found) << plat::to_utf8(path);
        if (found) {
            EXPECT_EQ(info.nFileSizeLow, c.size) << plat::to_utf8(path);
            EXPECT_EQ(info.nFileSizeHigh, 0u);
            EXPECT_EQ(info.dwFileAttributes, c.attributes) << plat::to_utf8(path);
            // Only checks that a write time was filled in, not its value.
            EXPECT_NE(info.ftLastWriteTime.dwHighDateTime, 0u);
        } else {
            // A miss sets file-not-found, even when a folder on the way is missing or is really a
            // file.
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        }
    }
}

// Folders are read once for many names, yet a name added, renamed or removed since is seen at
// once, even within the same tick of the file system's clock.
TEST_F(FilesFixture, ResolutionWithoutCaseFollowsChangesToTheFolder) {
    // Returns the size, or nothing when the lookup fails.
    const auto size_of = [&](const char16_t* path) -> std::optional<DWORD> {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        if (!GetFileAttributesEx(device(path), GetFileExInfoStandard, &info)) {
            return std::nullopt;
        }
        return info.nFileSizeLow;
    };
    EXPECT_EQ(size_of(u"\\album\\HARBOUR.jpg"), 5u);
    EXPECT_EQ(size_of(u"\\album\\new.jpg"), std::nullopt);
    // The earlier miss for new.jpg must not be remembered once NEW.JPG exists.
    tmp.write("Album/NEW.JPG", "123");
    EXPECT_EQ(size_of(u"\\album\\new.jpg"), 3u);
    fs::rename(tmp.path() / "Album" / "NEW.JPG", tmp.path() / "Album" / "Renamed.JPG");
    EXPECT_EQ(size_of(u"\\album\\new.jpg"), std::nullopt);
    EXPECT_EQ(size_of(u"\\ALBUM\\renamed.jpg"), 3u);
    // A smaller variant added later wins from then on.
    tmp.write("Album/HARBOUR.JPG", "1234567");
    // HARBOUR.JPG sorts before Harbour.JPG by character code, so its 7 bytes are reported;
    // removing it brings back the 5-byte file.
    EXPECT_EQ(size_of(u"\\album\\harbour.jpg"), 7u);
    fs::remove(tmp.path() / "Album" / "HARBOUR.JPG");
    EXPECT_EQ(size_of(u"\\album\\harbour.jpg"), 5u);
    // With the whole folder gone, the listing read earlier must no longer answer.
    fs::remove_all(tmp.path() / "Album");
    EXPECT_EQ(size_of(u"\\album\\harbour.jpg"), std::nullopt);
}

TEST_F(FilesFixture, AttributeQueryRejectsBadArguments) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    EXPECT_FALSE(GetFileAttributesEx(u"", GetFileExInfoStandard, &info));
    EXPECT_FALSE(GetFileAttributesEx(nullptr, GetFileExInfoStandard, &info));
    // Any info level other than the standard one is refused, and so is a null output record.
    EXPECT_FALSE(GetFileAttributesEx(device(u"\\Album"), GetFileExMaxInfoLevel, &info));
    EXPECT_FALSE(GetFileAttributesEx(device(u"\\Album"), GetFileExInfoStandard, nullptr));
    // GetFileAttributes returns the attributes alone, or INVALID_FILE_ATTRIBUTES on a miss.
    EXPECT_EQ(GetFileAttributes(device(u"\\album\\pics")), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(device(u"\\album\\none")), INVALID_FILE_ATTRIBUTES);
}

// Changes the current directory for one test.
class CurrentDirectory {
public:
    // Saves the old directory before changing it, so that the destructor can return to it when the
    // scope ends.
    explicit CurrentDirectory(const fs::path& path) : m_previous(fs::current_path()) {
        fs::current_path(path);
    }
    // Copying is removed so that only one object restores the directory.
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

TEST_F(FilesFixture, RelativePathsStartAtTheHostsCurrentDirectory) {
    const CurrentDirectory cwd(tmp.path() / "Album");
    // Relative names also resolve without regard to case, and dot-dot climbs out of Album.
    EXPECT_EQ(GetFileAttributes(u"harbour.jpg"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(u"PICS\\Boats.gif"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(u"..\\case\\dup.txt"), FILE_ATTRIBUTE_NORMAL);
    // boats.gif lies in pics, not in Album itself.
    EXPECT_EQ(GetFileAttributes(u"boats.gif"), INVALID_FILE_ATTRIBUTES);
    // CFile takes the same relative, case-blind form.
    CFile file(u"pics\\BOATS.GIF", CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 7u);
}

TEST_F(FilesFixture, OpenFailuresNameTheCause) {
    struct Case {
        const char16_t* path;  // below the test's folder; null for the empty path
        int cause;
        DWORD os_error;
    };
    // A null or missing file gives fileNotFound, and a missing folder gives badPath with the OS
    // error file-not-found. A file used as a folder gives path-not-found, and opening a folder
    // gives accessDenied.
    const Case cases[] = {
        {nullptr, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {u"\\Album\\missing.jpg", CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {u"\\Nowhere\\a.jpg", CFileException::badPath, ERROR_FILE_NOT_FOUND},
        {u"\\Album\\Harbour.JPG\\a.jpg", CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {u"\\Album", CFileException::accessDenied, ERROR_ACCESS_DENIED},
        {u"\\album\\PICS", CFileException::accessDenied, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        const CString path = c.path == nullptr ? CString() : device(c.path);
        const std::string label = plat::to_utf8(path);

        CFile file;
        CFileException error;
        // The error record carries the cause, the OS error and the name exactly as given.
        EXPECT_FALSE(file.Open(path, CFile::modeRead, &error)) << label;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(error.m_cause, c.cause) << label;
        EXPECT_EQ(error.m_lOsError, static_cast<LONG>(c.os_error)) << label;
        EXPECT_EQ(error.m_strFileName, path) << label;
        EXPECT_FALSE(file.Open(path, CFile::modeRead)) << label;  // no error record is fine

        try {
            // The constructor throws instead of returning FALSE; the exception is caught as the
            // base type to check that it is a CFileException.
            CFile thrown(path, CFile::modeRead);
            ADD_FAILURE() << "no exception for " << label;
        } catch (const CException& e) {
            const auto* file_error = dynamic_cast<const CFileException*>(&e);
            ASSERT_NE(file_error, nullptr);
            EXPECT_EQ(file_error->m_cause, c.cause) << label;
            EXPECT_EQ(file_error->m_strFileName, path) << label;
            // The message text contains the path.
            EXPECT_GE(e.GetErrorText().Find(path), 0) << plat::to_utf8(e.GetErrorText());
        }
    }
}

// Makes a socket file at path (nothing listens on it); false when the host does not allow it.
bool make_socket_file(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the name and its zero, so a name that would fill it is refused rather
    // than cut.
    if (path.native().size() >= sizeof address.sun_path) {
        return false;
    }
    // address was zero-initialised, so the copied name stays terminated.
    path.native().copy(address.sun_path, path.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

// Names that are not regular files are refused at once, for reading and for writing, the way a
// missing file is: never a blocked open, never an endless read.
TEST_F(FilesFixture, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((tmp.path() / "pipe").c_str(), 0666), 0);
    const bool have_socket = make_socket_file(tmp.path() / "socket");
    fs::create_symlink("/dev/zero", tmp.path() / "zero");
    fs::create_symlink(tmp.path() / "Album", tmp.path() / "folder link");
    // A link to itself cannot be resolved and comes back as badPath, while a link to a missing
    // target gives fileNotFound.
    fs::create_symlink(tmp.path() / "loop", tmp.path() / "loop");
    fs::create_symlink(tmp.path() / "nowhere", tmp.path() / "dangling");
    struct Case {
        CString path;
        UINT flags;
        int cause;
    };
    std::vector<Case> cases = {
        {device(u"\\pipe"), CFile::modeRead, CFileException::accessDenied},
        {device(u"\\PIPE"), CFile::modeRead | CFile::typeText, CFileException::accessDenied},
        {device(u"\\pipe"), CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
        {device(u"\\pipe"), CFile::modeReadWrite, CFileException::accessDenied},
        {device(u"\\zero"), CFile::modeRead, CFileException::accessDenied},
        {u"\\dev\\null", CFile::modeRead, CFileException::accessDenied},
        {u"\\DEV\\ZERO", CFile::modeRead, CFileException::accessDenied},
        {device(u"\\folder link"), CFile::modeRead, CFileException::accessDenied},
        {device(u"\\loop"), CFile::modeRead, CFileException::badPath},
        {device(u"\\dangling"), CFile::modeRead, CFileException::fileNotFound},
    };
    // The socket row is added only where the host allowed the socket file.
    if (have_socket) {
        cases.push_back({device(u"\\socket"), CFile::modeRead, CFileException::accessDenied});
    }
    for (const Case& c : cases) {
        const std::string label = plat::to_utf8(c.path);
        // Each open runs through run_bounded and is judged by its outcome, so an open that does
        // not return shows up as a failure instead of stopping the run.
        const auto outcome = testing_support::run_bounded(5, [&] {
            CFile file;
            CFileException error;
            return !file.Open(c.path, c.flags, &error) && !file.IsOpen() &&
                   error.m_cause == c.cause && error.m_strFileName == c.path;
        });
        EXPECT_TRUE(outcome.passed) << label << ": " << outcome.describe();
    }
    // Nothing was created or changed in the pipe's place.
    struct stat info {};
    // lstat looks at the name itself, not through links, to confirm that the write opens left a
    // FIFO there.
    ASSERT_EQ(::lstat((tmp.path() / "pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(FileException, MessageNamesFileAndCauseInPlainWords) {
    const CFileException missing(CFileException::fileNotFound, 2, u"\\My Documents\\a.jpg");
    EXPECT_EQ(missing.GetErrorText(),
              u"Cannot open \"\\My Documents\\a.jpg\": the file was not found.");
    TCHAR buffer[12];
    UINT help = 99;
    // The 12-unit buffer holds 11 units and a zero, so the message is cut to Cannot open.
    EXPECT_TRUE(missing.GetErrorMessage(buffer, 12, &help));
    EXPECT_EQ(CString(buffer), u"Cannot open");
    // The help context is set to 0.
    EXPECT_EQ(help, 0u);
    // A zero-size buffer gives FALSE.
    EXPECT_FALSE(missing.GetErrorMessage(buffer, 0));
    EXPECT_EQ(CFileException(CFileException::diskFull, 112, u"\\a").GetErrorText(),
              u"Cannot use \"\\a\": the disk is full.");
    // Without a file name, the message speaks of the file.
    EXPECT_EQ(CFileException(CFileException::badPath).GetErrorText(),
              u"Cannot open the file: all or part of the path is invalid.");
    // The base exception has no message of its own.
    EXPECT_FALSE(CException().GetErrorMessage(buffer, 12));
    // Even when returning FALSE, the buffer is left empty.
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(FilesFixture, WriteReadSeekRoundTrip) {
    const CString path = device(u"\\ALBUM\\new.bin");  // the folder's case is resolved
    {
        CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // The two writes follow each other, giving 12 bytes.
        out.Write("hello, ", 7);
        out.Write("world", 5);
        EXPECT_EQ(out.GetLength(), 12u);
    }
    EXPECT_TRUE(fs::exists(tmp.path() / "Album" / "new.bin"));
    CFile in(path, CFile::modeRead | CFile::shareDenyWrite);
    EXPECT_EQ(in.GetFilePath(), path);
    char buffer[32] = {};
    EXPECT_EQ(in.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // Seek returns the new position: 12 - 5 = 7.
    EXPECT_EQ(in.Seek(-5, CFile::end), 7);
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    // At the end, Read returns 0.
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(in.GetPosition(), 12u);
    // A seek before the start throws rather than clamping.
    EXPECT_THROW(in.Seek(-1, CFile::begin), CFileException);
    // Writing to a file opened for reading fails with an exception, not silently.
    EXPECT_THROW(in.Write("x", 1), CFileException);
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    // Reading a closed file throws too.
    EXPECT_THROW(in.Read(buffer, 1), CFileException);

    // modeNoTruncate keeps what is there.
    {
        // modeCreate with modeNoTruncate opens the existing file without emptying it; without that
        // flag creation empties it, as the next open shows.
        CFile again(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(again.GetLength(), 12u);
    }
    CFile truncated(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(truncated.GetLength(), 0u);
}

// Small reads are served from a larger piece read ahead: every other call still sees the
// position where the caller's reading stands.
TEST_F(FilesFixture, ReadsAheadWithoutMovingWhatTheCallerSees) {
    // 200 KiB whose bytes depend on their position, so a read from the wrong offset shows up as a
    // mismatch.
    std::string content(200 * 1024, 0);
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7 + i / 251);
    }
    tmp.write("Album/big.bin", content);
    CFile file(device(u"\\Album\\big.bin"), CFile::modeReadWrite);
    std::size_t at = 0;
    // Each read is checked against content at offset at: the count against what is left, and the
    // reported position against at.
    const auto read = [&](UINT count) {
        std::string got(count, 0);
        const UINT n = file.Read(got.data(), count);
        EXPECT_EQ(n, std::min<std::size_t>(count, content.size() - at));
        EXPECT_EQ(got.substr(0, n), content.substr(at, n)) << "at " << at;
        at += n;
        EXPECT_EQ(file.GetPosition(), at);
    };
    read(1);
    read(4096);
    read(70000);  // larger than a piece read ahead
    read(3);
    // Seeks back into data already read ahead; the position must move from where the caller's
    // reading stands.
    EXPECT_EQ(file.Seek(-10, CFile::current), static_cast<LONG>(at - 10));
    at -= 10;
    read(4096);
    EXPECT_EQ(file.Seek(100, CFile::begin), 100);
    at = 100;
    read(5000);
    // A write lands where the reading stands, not where the host's reading ahead stopped.
    file.Write("XYZ", 3);
    // The model copy changes the same way, so later reads compare against the written bytes.
    content.replace(at, 3, "XYZ");
    at += 3;
    EXPECT_EQ(file.GetPosition(), at);
    read(10);
    file.SeekToBegin();
    at = 0;
    // 60 reads of 4096 bytes cover 245760 bytes, more than the 204800 in the file, so the last
    // reads come back short and then empty.
    for (int i = 0; i < 60; ++i) {
        read(4096);  // to the end and past it
    }
    EXPECT_EQ(at, content.size());
}

TEST(ProgramPath, IsTheRunningExecutableOrTheOverride) {
    TCHAR buffer[4096];
    const DWORD length = GetModuleFileName(nullptr, buffer, 4096);
    ASSERT_GT(length, 0u);
    const CString own(buffer);
    // The program path is in device form, starting with a backslash, and ends in the test binary's
    // name.
    EXPECT_EQ(own[0], u'\\');
    EXPECT_EQ(own.Mid(own.ReverseFind(u'\\') + 1), u"base_tests");

    TempFolder tmp;
    // Given a folder, the override puts the program inside it under its own file name; the length
    // is the folder's plus a backslash and the 10 units of base_tests, 11 more in all.
    plat::set_program_path_override(tmp.path());  // a folder: the program lies in it
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 4096),
              static_cast<DWORD>(tmp.device().GetLength() + 11));
    EXPECT_EQ(CString(buffer), tmp.device() + u"\\base_tests");
    // Given a file path, that path is used as the program's file.
    plat::set_program_path_override(tmp.path() / "Vistarelle.exe");  // a file path
    // The returned count is used to build the string, so it must equal the path's length without
    // the zero.
    EXPECT_EQ(CString(buffer, static_cast<int>(GetModuleFileName(nullptr, buffer, 4096))),
              tmp.device() + u"\\Vistarelle.exe");

    // Truncated to the buffer, always terminated.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 4), 3u);
    EXPECT_EQ(CString(buffer), tmp.device().Left(3));
    // With no room, nothing is copied and 0 is returned.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 0), 0u);

    // An empty path clears the override, bringing back the running executable's path.
    plat::set_program_path_override({});
    GetModuleFileName(nullptr, buffer, 4096);
    EXPECT_EQ(CString(buffer), own);
}

}  // namespace
