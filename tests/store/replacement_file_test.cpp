/*
 * Tests the replacement-file helpers. write_replacement writes text beside the target under
 * replacement_path(target), which is the target's name plus ".tmp-" and the process id, and
 * returns 0 or an errno value. remove_dead_replacements deletes only replacement files whose id
 * suffix names a process that has ended. Each test works in its own TempFolder.
 */
#include "platform/store/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/store/temp_folder.h"

namespace plat::store {
namespace {

using store_test::read_file;
using store_test::TempFolder;
using store_test::write_file;

// The id of a process that has ended: a child that is already waited for.
pid_t dead_pid() {
    // The child exits at once and waitpid reaps it, so the returned id names no running process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

mode_t mode_of(const std::filesystem::path& file) {
    struct stat st {};
    // lstat reports a symbolic link itself rather than its target, which lets the test see whether
    // the planted link was replaced.
    return ::lstat(file.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(ReplacementFile, IsWrittenInItsOwnNameNeverThroughALinkPlantedThere) {
    TempFolder folder;
    const std::filesystem::path target = folder.path() / "Vistarelle.INI";
    const std::filesystem::path victim = folder.path() / "victim";
    write_file(victim, "untouched");
    // A link planted at the replacement name, pointing at a file that must stay unchanged.
    std::filesystem::create_symlink(victim, replacement_path(target));

    // A result of 0 means success. 0640 is the mode asked for the new file.
    ASSERT_EQ(write_replacement(target, "new list\r\n", 0640), 0);
    EXPECT_EQ(read_file(victim), "untouched");
    EXPECT_TRUE(S_ISREG(mode_of(replacement_path(target))));
    // The mask keeps only the permission and special bits, dropping the file type.
    EXPECT_EQ(mode_of(replacement_path(target)) & 07777, 0640u);
    EXPECT_EQ(read_file(replacement_path(target)), "new list\r\n");
    EXPECT_EQ(replacement_path(target).filename(),
              "Vistarelle.INI.tmp-" + std::to_string(::getpid()));
}

TEST(ReplacementFile, AFailedWriteLeavesNothingBehind) {
    TempFolder folder;
    const std::filesystem::path target = folder.path() / "no such folder" / "Vistarelle.INI";
    // The parent folder does not exist, so the call fails with ENOENT; this call asks for no mode.
    EXPECT_EQ(write_replacement(target, "text", std::nullopt), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(replacement_path(target)));
}

// Only the leftovers of writers that have ended go; what a running writer (or this process)
// is writing, and files that only look alike, stay.
TEST(ReplacementFile, LeftoversOfWritersThatEndedAreRemoved) {
    TempFolder folder;
    const std::filesystem::path target = folder.path() / "Vistarelle.INI";
    const std::string dead = std::to_string(dead_pid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Only an exact ".tmp-" plus dead id suffix on the target's own name is removed. The test's
    // own id and its parent's id are live. Extra characters, an empty id, a doubled dash, another
    // base name and the target itself all stay.
    const std::vector<Case> cases = {
        {"Vistarelle.INI.tmp-" + dead, true},
        {"Vistarelle.INI.tmp-" + std::to_string(::getpid()), false},
        {"Vistarelle.INI.tmp-" + std::to_string(::getppid()), false},
        {"Vistarelle.INI.tmp-" + dead + "x", false},
        {"Vistarelle.INI.tmp-", false},
        {"Vistarelle.INI.tmp--" + dead, false},
        {"Other.INI.tmp-" + dead, false},
        {"Vistarelle.INI", false},
    };
    for (const Case& c : cases) {
        write_file(folder.path() / c.name, "x");
    }
    remove_dead_replacements(target);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder.path() / c.name), !c.removed) << c.name;
    }
}

}  // namespace
}  // namespace plat::store
