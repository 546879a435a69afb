// The file store under what other programs and people do to it: hand-written comments and
// permission bits that must survive rewrites, writers killed in the middle of a write, a lock
// held by a stuck program, files that are not files, and bursts of writes in one message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "platform/base/write_batch.h"
#include "platform/store/file_profile_store.h"
#include "tests/store/temp_folder.h"
#include "tests/support/bounded_run.h"

namespace plat::store {
namespace {

using store_test::read_file;
using store_test::TempFolder;
using store_test::write_file;

constexpr char16_t kSection[] = u"MirekoSettings";

mode_t mode_of(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

ino_t inode_of(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StoreRewrite, CommentsBlankLinesAndPermissionsSurviveEveryRewrite) {
    TempFolder folder;
    const auto file = folder.path() / "Vistarelle.conf";
    const std::string hand_written =
        "# my settings, do not lose\r\n"
        "\r\n"
        "[MirekoSettings]\r\n"
        "; the interval I like\r\n"
        "Interval = 4000\r\n"
        "\r\n"
        "# title below\r\n"
        "Title=Old\r\n"
        "   # indented note at the end\r\n";
    for (const mode_t mode : {mode_t{0600}, mode_t{0444}, mode_t{0640}}) {
        SCOPED_TRACE(mode);
        write_file(file, hand_written);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        FileProfileStore store(file);
        ASSERT_TRUE(store.write(kSection, u"Title", u"New"));
        ASSERT_TRUE(store.write_int(kSection, u"Full Screen", 0));
        ASSERT_TRUE(store.write(u"Other", u"x", u"1"));
        EXPECT_EQ(read_file(file),
                  "# my settings, do not lose\r\n"
                  "\r\n"
                  "[MirekoSettings]\r\n"
                  "; the interval I like\r\n"
                  "Interval = 4000\r\n"
                  "\r\n"
                  "# title below\r\n"
                  "Title=New\n"
                  "Full Screen=0\n"
                  "   # indented note at the end\r\n"
                  "\n[Other]\n"
                  "x=1\n");
        EXPECT_EQ(mode_of(file), mode);
        ASSERT_TRUE(store.apply(ProfileChange::erase_entry(kSection, u"Interval")));
        EXPECT_EQ(read_file(file).find("Interval"), std::string::npos);
        EXPECT_NE(read_file(file).find("; the interval I like\r\n"), std::string::npos);
        EXPECT_EQ(mode_of(file), mode);
        ::chmod(file.c_str(), 0600);
    }
}

// Writers killed at random moments leave temporary files; the next writer removes them, and
// the store file is always whole.
TEST(StoreKills, WritersKilledMidWriteLeaveAWholeFileAndTheirLeftoversGo) {
    TempFolder folder;
    const auto file = folder.path() / "Vistarelle.conf";
    write_file(file, "# kept\n[MirekoSettings]\nTitle=start\n");
    std::mt19937 random(12345);
    int kills = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            FileProfileStore store(file);
            for (int i = 0;; ++i) {
                store.write(kSection, u"Title", u"title " + std::u16string(1, u'a' + i % 26));
            }
        }
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ++kills;
        // Whatever moment the kill came at, the file is a whole store file.
        const ParseResult now = parse_profile(read_file(file));
        EXPECT_FALSE(now.damaged()) << "after kill " << kills;
        EXPECT_NE(now.data.find(kSection, u"Title"), nullptr);
        EXPECT_EQ(read_file(file).rfind("# kept\n", 0), 0u);
    }
    // However the kills fell, a writer that died holding a temporary file: its process is
    // gone, its file stays behind.
    const pid_t dead = ::fork();
    if (dead == 0) {
        std::_Exit(0);
    }
    ::waitpid(dead, nullptr, 0);
    write_file(folder.path() / ("Vistarelle.conf.tmp-" + std::to_string(dead)), "[MirekoSet");
    FileProfileStore last(file);
    ASSERT_TRUE(last.write_int(kSection, u"Play Mode", 1));
    EXPECT_EQ(names_in(folder.path()),
              (std::vector<std::string>{"Vistarelle.conf", "Vistarelle.conf.lock"}));
    EXPECT_EQ(FileProfileStore(file).read_int(kSection, u"Play Mode"), 1);
}

// A temporary file whose writer still runs is never taken away from it.
TEST(StoreKills, ATemporaryFileOfALiveWriterStays) {
    TempFolder folder;
    const auto file = folder.path() / "Vistarelle.conf";
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::pause();
        std::_Exit(0);
    }
    const auto live_temp = folder.path() / ("Vistarelle.conf.tmp-" + std::to_string(sleeper));
    write_file(live_temp, "in use");
    write_file(folder.path() / "Vistarelle.conf.tmp-notapid", "someone else's");
    FileProfileStore store(file);
    EXPECT_TRUE(store.write_int(kSection, u"Interval", 3000));
    EXPECT_EQ(read_file(live_temp), "in use");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Vistarelle.conf.tmp-notapid"));
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    EXPECT_TRUE(store.write_int(kSection, u"Interval", 4000));
    EXPECT_FALSE(std::filesystem::exists(live_temp));
}

// A clock for the store's lock wait that moves only when the store pauses: the wait is measured
// in the time the store believed passed, not in the time the machine took.
struct DrivenClock {
    std::chrono::steady_clock::time_point time{};
    std::chrono::milliseconds paused{0};

    LockClock lock_clock() {
        return {[this] { return time; },
                [this](std::chrono::milliseconds pause) {
                    time += pause;
                    paused += pause;
                }};
    }
};

// A lock that a stuck program holds: reads go on without waiting, a write gives up after two
// seconds, says so on standard error, and changes nothing.
TEST(StoreLock, AStuckLockDelaysAWriteByTwoSecondsAtMostAndNeverARead) {
    TempFolder folder;
    const auto file = folder.path() / "Vistarelle.conf";
    write_file(file, "[MirekoSettings]\nInterval=5000\n");
    const int stuck = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(stuck, 0);
    ASSERT_EQ(::flock(stuck, LOCK_EX), 0);  // another open file: it conflicts like a process

    DrivenClock clock;
    FileProfileStore store(file);
    store.set_lock_clock(clock.lock_clock());
    EXPECT_EQ(store.read_int(kSection, u"Interval"), 5000);
    EXPECT_EQ(clock.paused, std::chrono::milliseconds(0));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.write_int(kSection, u"Interval", 6000));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(clock.paused, std::chrono::milliseconds(2000));
    EXPECT_LE(clock.paused, std::chrono::milliseconds(2010));  // one pause past the patience
    EXPECT_NE(said.find("settings not saved"), std::string::npos) << said;
    EXPECT_EQ(store.read_int(kSection, u"Interval"), 5000);

    ::flock(stuck, LOCK_UN);
    ::close(stuck);
    clock.paused = std::chrono::milliseconds(0);
    EXPECT_TRUE(store.write_int(kSection, u"Interval", 6000));
    EXPECT_EQ(clock.paused, std::chrono::milliseconds(0));  // a free lock is taken at once
    EXPECT_EQ(FileProfileStore(file).read_int(kSection, u"Interval"), 6000);
}

// What may stand in the store file's place: each is read as empty in bounded time, and a
// write either moves it aside (in the store's own place) or is refused, never touching a
// device.
TEST(StoreHostileFiles, WhatIsNotAFileNeitherBlocksNorGetsMoved) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        bool write_succeeds;
        bool kept_aside;
    };
    const Case cases[] = {
        {"named pipe", [](const auto& f) { ::mkfifo(f.c_str(), 0666); }, true, true},
        {"link to /dev/zero",
         [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }, false, false},
        {"link to a named pipe",
         [](const auto& f) {
             ::mkfifo((f.string() + "-pipe").c_str(), 0666);
             std::filesystem::create_symlink(f.string() + "-pipe", f);
         },
         false, false},
        {"socket",
         [](const auto& f) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             f.native().copy(address.sun_path, sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(fd);
         },
         true, true},
        {"10 MB of zeros", [](const auto& f) { write_file(f, std::string(10 << 20, '\0')); }, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto file = folder.path() / "Vistarelle.conf";
        c.make(file);
        const auto outcome = testing_support::run_bounded(10, [&] {
            FileProfileStore store(file, [] { return std::string("T"); });
            const bool empty = !store.read(kSection, u"Title").has_value();
            const bool written = store.write(kSection, u"Title", u"x");
            const bool reads_back = store.read(kSection, u"Title") == std::u16string(u"x");
            return empty && written == c.write_succeeds && reads_back == c.write_succeeds &&
                   std::filesystem::exists(file.string() + ".damaged-T") == c.kept_aside;
        });
        EXPECT_TRUE(outcome.passed) << outcome.describe();
    }
    struct stat zero {};
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode));
}

// Writes made while one message is handled reach the disk together when it ends; reads see
// them at once, and a program that exits in the middle still stores them.
TEST(StoreBatch, ABurstOfWritesInOneMessageIsOneDurableWrite) {
    TempFolder folder;
    const auto file = folder.path() / "Vistarelle.conf";
    write_file(file, "# mine\n[MirekoSettings]\nTitle=before\n");
    FileProfileStore store(file);
    const ino_t before = inode_of(file);
    {
        const plat::WriteBatch message;
        for (int i = 0; i < 2000; ++i) {
            store.write(kSection, u"Title", u"title " + std::u16string(1, u'a' + i % 26));
            store.write_int(kSection, u"Full Screen", i % 2);
        }
        EXPECT_EQ(store.read(kSection, u"Title"), u"title " + std::u16string(1, u'a' + 1999 % 26));
        EXPECT_EQ(store.read_int(kSection, u"Full Screen"), 1);
        EXPECT_EQ(inode_of(file), before);  // nothing written yet
        {
            const plat::WriteBatch nested;  // a message sent while handling one
            store.write_int(kSection, u"Interval", 7000);
        }
        EXPECT_EQ(inode_of(file), before);
    }
    EXPECT_NE(inode_of(file), before);
    EXPECT_EQ(read_file(file),
              "# mine\n[MirekoSettings]\nTitle=title x\nFull Screen=1\nInterval=7000\n");

    // Exit in the middle of a message: what it wrote is stored all the same.
    const pid_t child = ::fork();
    if (child == 0) {
        FileProfileStore* leaked = new FileProfileStore(file);
        plat::WriteBatch* open = new plat::WriteBatch;
        leaked->write_int(kSection, u"Play Mode", 1);
        (void)open;
        std::exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(FileProfileStore(file).read_int(kSection, u"Play Mode"), 1);
}

}  // namespace
}  // namespace plat::store
