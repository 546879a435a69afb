/*
 * Tests FileProfileStore, which keeps sections of named text and integer entries in a file on
 * disk. Each store is made with a fixed clock, so the names of files kept aside end in a known
 * timestamp. The tests cover reading back through a second store and erasing entries, and they
 * check when the file is and is not replaced. They also cover two stores and two processes sharing
 * one file, and damaged files that are read as far as possible, then kept aside with a notice.
 * Last come leftovers of an interrupted write, a write that cannot be made, and writing through a
 * symbolic link.
 */
#include "platform/store/file_profile_store.h"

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

constexpr char16_t kSection[] = u"MirekoSettings";

// Given to each store as its clock. Every kept-aside name expected below ends in .damaged-
// followed by exactly this text.
std::string fixed_time() {
    return "20240102T030405Z";
}

// Builds Entry0, Entry1 and so on; the digits are ASCII, so copying each char into a char16_t is
// enough.
std::u16string format_name(int i) {
    const std::string digits = std::to_string(i);
    return u"Entry" + std::u16string(digits.begin(), digits.end());
}

// A different inode shows that the path now names another file object. A result of 0 means stat
// failed.
ino_t inode_of(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FileProfileStoreTest : public testing::Test {
protected:
    // The Tolvane folder does not exist at the start, so the first real write has to create it.
    std::filesystem::path file() const { return folder_.path() / "Tolvane" / "Vistarelle.conf"; }
    // Each call gives a fresh store on the same file, which is how the tests get a second reader.
    FileProfileStore open() const { return FileProfileStore(file(), fixed_time); }

    TempFolder folder_;
};

TEST_F(FileProfileStoreTest, WrittenValuesReadBackFromAnotherStoreOnTheFile) {
    {
        FileProfileStore writer = open();
        EXPECT_TRUE(writer.write_int(kSection, u"Full Screen", 1));
        EXPECT_TRUE(
            writer.write_int(kSection, u"Interval", static_cast<std::int32_t>(0xFFFFFFFFu)));
        // The value holds quotes, a line end, a backslash, a non-ASCII letter, a lone high
        // surrogate and outer spaces. All of them must come back unchanged from the file.
        EXPECT_TRUE(writer.write(kSection, u"Title", u" \"Spring\"\n\\ \u00e9\xD800 "));
    }
    FileProfileStore reader = open();
    EXPECT_EQ(reader.read_int(kSection, u"Full Screen"), 1);
    EXPECT_EQ(reader.read_int(kSection, u"Interval"), -1);
    EXPECT_EQ(reader.read(kSection, u"Title"), u" \"Spring\"\n\\ \u00e9\xD800 ");
    // A value that is not a number gives nullopt from read_int, not 0.
    EXPECT_EQ(reader.read_int(kSection, u"Title"), std::nullopt);  // text, not a number
    EXPECT_EQ(reader.read(kSection, u"Missing"), std::nullopt);
    EXPECT_EQ(reader.read(u"Other", u"Full Screen"), std::nullopt);
    EXPECT_TRUE(reader.damage().empty());

    // The file text is checked too: the section header and both numbers must appear as plain
    // lines, in the order they were written.
    const std::string text = read_file(file());
    EXPECT_NE(text.find("[MirekoSettings]\nFull Screen=1\nInterval=-1\n"), std::string::npos)
        << text;
}

TEST_F(FileProfileStoreTest, ErasingEntriesAndSections) {
    FileProfileStore store = open();
    store.write(kSection, u"a", u"1");
    store.write(kSection, u"b", u"2");
    store.write(u"Other", u"c", u"3");
    // Names of entries and sections match without regard to case, so "A" erases a and "other"
    // erases Other.
    EXPECT_TRUE(store.apply(ProfileChange::erase_entry(kSection, u"A")));
    EXPECT_TRUE(store.apply(ProfileChange::erase_section(u"other")));
    EXPECT_EQ(store.read(kSection, u"a"), std::nullopt);
    EXPECT_EQ(store.read(kSection, u"b"), u"2");
    // A fresh store finds one section left, so the erase reached the file and not only memory.
    EXPECT_EQ(open().snapshot().sections().size(), 1u);
}

TEST_F(FileProfileStoreTest, MissingFileReadsAsEmptyAndIsCreatedOnlyByARealChange) {
    FileProfileStore store = open();
    EXPECT_EQ(store.read(kSection, u"Full Screen"), std::nullopt);
    EXPECT_TRUE(store.damage().empty());
    // Erasing an entry that is not there reports success but must not create the file.
    EXPECT_TRUE(store.apply(ProfileChange::erase_entry(kSection, u"Full Screen")));
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(store.write_int(kSection, u"Full Screen", 0));  // creates the folders too
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(FileProfileStoreTest, WritingTheSameValueLeavesTheFileAlone) {
    FileProfileStore store = open();
    store.write_int(kSection, u"Auto Loop", 1);
    const ino_t before = inode_of(file());
    // Writing an equal value succeeds and keeps the same inode. Only the change to 0 below
    // replaces the file.
    EXPECT_TRUE(store.write_int(kSection, u"Auto Loop", 1));
    EXPECT_EQ(inode_of(file()), before);
    EXPECT_TRUE(store.write_int(kSection, u"Auto Loop", 0));
    EXPECT_NE(inode_of(file()), before);
}

// Two stores on one file, as two running copies of the program: each sees the other's
// writes at its next read, and neither write loses the other's entries, even when the file's
// size does not change.
TEST_F(FileProfileStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    FileProfileStore first = open();
    FileProfileStore second = open();
    for (int round = 0; round < 20; ++round) {
        // Values repeat every ten rounds and stay one digit, so the file keeps the same size
        // across writes. Each store must notice the other's change by more than size.
        const auto value = static_cast<std::int32_t>(round % 10);
        ASSERT_TRUE(first.write_int(kSection, u"First", value));
        EXPECT_EQ(second.read_int(kSection, u"First"), value) << round;
        ASSERT_TRUE(second.write_int(kSection, u"Second", value));
        EXPECT_EQ(first.read_int(kSection, u"Second"), value) << round;
        // The first store reads its own entry after the second has written, which checks that the
        // second write kept it.
        EXPECT_EQ(first.read_int(kSection, u"First"), value) << round;
    }
}

TEST_F(FileProfileStoreTest, SeesAHandEditOfTheFile) {
    FileProfileStore store = open();
    store.write_int(kSection, u"Interval", 3000);
    EXPECT_EQ(store.read_int(kSection, u"Interval"), 3000);
    // A hand edit with spaces around the = and a hexadecimal value: 0x1F40 must read as 8000.
    write_file(file(), "[MirekoSettings]\nInterval = 0x1F40\n");
    EXPECT_EQ(store.read_int(kSection, u"Interval"), 8000);
}

// Two processes writing different entries many times over, each through its own store:
// the lock and the re-read before each write keep every entry.
TEST_F(FileProfileStoreTest, TwoProcessesWritingManyTimesLoseNoEntry) {
    constexpr int kWrites = 60;
    std::vector<pid_t> children;
    for (const char16_t* prefix : {u"A", u"B"}) {
        // Each child writes its own 60 entries and the shared one through its own store. Its exit
        // status is 0 only if every write succeeded.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileProfileStore store = open();
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                const std::u16string name = prefix + format_name(i);
                failures += store.write_int(kSection, name, i) ? 0 : 1;
                failures += store.write_int(kSection, u"Shared", i) ? 0 : 1;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // Waits for both children; the file is read only after both have finished.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FileProfileStore store = open();
    EXPECT_TRUE(store.damage().empty());
    for (const char16_t* prefix : {u"A", u"B"}) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(store.read_int(kSection, prefix + format_name(i)), i);
        }
    }
    // Both children write Shared last with i = 59, so whichever wrote last, the value is kWrites -
    // 1.
    EXPECT_EQ(store.read_int(kSection, u"Shared"), kWrites - 1);
    // 60 A entries plus 60 B entries plus Shared make 121 in the one section.
    EXPECT_EQ(store.snapshot().sections().front().entries().size(), 2u * kWrites + 1);
}

struct DamagedCase {
    const char* name;
    std::string content;
    std::vector<std::pair<const char16_t*, const char16_t*>> readable;  // entry, value
};

// A damaged file reads as far as it can; the next write keeps it aside, byte for byte, and
// writes a sound file holding what was readable plus the change.
TEST_F(FileProfileStoreTest, DamagedFileIsReadAsFarAsPossibleAndKeptAsideOnWrite) {
    // Each case gives damaged content and the entries expected to survive. An invalid byte becomes
    // U+FFFD, a cut quote keeps the text before the cut, and the last case adds 5 MiB of filler
    // after good lines.
    const DamagedCase cases[] = {
        {"invalid byte",
         "[MirekoSettings]\nFull Screen=0\nTitle=Caf\xE9\n",
         {{u"Full Screen", u"0"}, {u"Title", u"Caf\uFFFD"}}},
        {"line cut in the middle of a quote",
         "[MirekoSettings]\nInterval=4000\nTitle=\"Spri",
         {{u"Interval", u"4000"}, {u"Title", u"Spri"}}},
        {"binary junk after good lines",
         "[MirekoSettings]\nAuto Loop=0\n" + std::string("\0\0\x01", 3),
         {{u"Auto Loop", u"0"}}},
        {"far too large",
         "[MirekoSettings]\nPlay Mode=1\n" + std::string(5u << 20, '#'),
         {{u"Play Mode", u"1"}}},
    };
    for (const DamagedCase& c : cases) {
        TempFolder folder;
        const std::filesystem::path path = folder.path() / "Vistarelle.conf";
        write_file(path, c.content);
        FileProfileStore store(path, fixed_time);
        // The damage is reported right after the store is made, before any read.
        EXPECT_FALSE(store.damage().empty()) << c.name;
        for (const auto& [entry, value] : c.readable) {
            EXPECT_EQ(store.read(kSection, entry), value) << c.name;
        }

        // The write moves the damaged file aside and writes a sound one in its place.
        ASSERT_TRUE(store.write_int(kSection, u"Display Mode", 2)) << c.name;
        const std::filesystem::path aside =
            folder.path() / "Vistarelle.conf.damaged-20240102T030405Z";
        EXPECT_EQ(store.kept_aside(), aside) << c.name;
        EXPECT_TRUE(read_file(aside) == c.content) << c.name;
        // The new file parses without damage and holds the change along with every entry that was
        // readable.
        const ParseResult rewritten = parse_profile(read_file(path));
        EXPECT_FALSE(rewritten.damaged()) << c.name;
        EXPECT_EQ(*rewritten.data.find(kSection, u"Display Mode"), u"2") << c.name;
        for (const auto& [entry, value] : c.readable) {
            EXPECT_EQ(store.read(kSection, entry), value) << c.name;
        }
        // Once the sound file is written, the store reports no damage.
        EXPECT_TRUE(store.damage().empty()) << c.name;
    }
}

// Keeping a file aside is said in one line that names both files and what was wrong first.
TEST_F(FileProfileStoreTest, KeepingAFileAsideSaysWhereAndWhy) {
    struct Case {
        std::string content;
        std::string why;
    };
    // Each reason names the line of the first fault. The third content has two faults, so its
    // notice adds "(and 1 more)".
    const Case cases[] = {
        {"[MirekoSettings]\nFull Screen=0\nInterval 4000\n", "line 3: no \"=\""},
        {"Interval=4000\n", "line 1: name=value before the first [section]"},
        {"[MirekoSettings]\nTitle=\"Spri\n[Other\n",
         "line 2: a quoted name or value without its closing quote (and 1 more)"},
        {"[MirekoSettings]\nTitle=a\\qb\n", "line 2: a backslash that starts no known escape"},
    };
    for (const Case& c : cases) {
        write_file(file(), c.content);
        FileProfileStore store = open();
        std::vector<std::string> notices;
        store.set_notice([&notices](const std::string& line) { notices.push_back(line); });
        ASSERT_TRUE(store.write_int(kSection, u"Display Mode", 2)) << c.content;
        ASSERT_EQ(notices.size(), 1u) << c.content;
        const std::string& notice = notices.front();
        // rfind with position 0 returns 0 only when the notice begins with this text.
        EXPECT_EQ(notice.rfind("settings file " + file().string() + ": " + c.why, 0), 0u) << notice;
        EXPECT_NE(notice.find("kept as " + store.kept_aside()->string()), std::string::npos)
            << notice;
        // Removing the kept file lets the next case's file take the base name again instead of a
        // numbered one.
        std::filesystem::remove(*store.kept_aside());
    }
    std::vector<std::string> notices;
    FileProfileStore sound = open();
    sound.set_notice([&notices](const std::string& line) { notices.push_back(line); });
    ASSERT_TRUE(sound.write_int(kSection, u"Display Mode", 3));
    EXPECT_TRUE(notices.empty()) << "a sound file is edited without a word";
}

// Both writes happen under the same fixed timestamp. The second kept file must get the suffix -2
// instead of replacing the first.
TEST_F(FileProfileStoreTest, SecondDamagedFileWithTheSameTimestampGetsItsOwnName) {
    FileProfileStore store = open();
    for (const char* junk : {"junk one\n", "junk two\n"}) {
        write_file(file(), junk);
        ASSERT_TRUE(store.write_int(kSection, u"x", 1));
    }
    const std::filesystem::path base = file().string() + ".damaged-20240102T030405Z";
    EXPECT_EQ(read_file(base), "junk one\n");
    EXPECT_EQ(read_file(base.string() + "-2"), "junk two\n");
}

// A folder at the file's path reads as empty. The write renames the whole folder aside, then
// creates the file.
TEST_F(FileProfileStoreTest, FolderInPlaceOfTheFileReadsAsEmptyAndIsMovedAsideOnWrite) {
    std::filesystem::create_directories(file() / "inside");
    FileProfileStore store = open();
    EXPECT_EQ(store.read(kSection, u"Full Screen"), std::nullopt);
    ASSERT_TRUE(store.write_int(kSection, u"Full Screen", 0));
    EXPECT_TRUE(std::filesystem::is_directory(file().string() + ".damaged-20240102T030405Z"));
    EXPECT_EQ(open().read_int(kSection, u"Full Screen"), 0);
}

// A partial .tmp- file and an empty .lock file are left where an interrupted write would leave
// them. The store must neither read the partial file nor be blocked by the lock.
TEST_F(FileProfileStoreTest, LeftoversOfAnInterruptedWriteDoNoHarm) {
    write_file(file(), "[MirekoSettings]\nAuto Loop=0\n");
    write_file(file().string() + ".tmp-99999", "[MirekoSettings]\nAuto Lo");
    write_file(file().string() + ".lock", "");
    FileProfileStore store = open();
    EXPECT_EQ(store.read_int(kSection, u"Auto Loop"), 0);
    EXPECT_TRUE(store.write_int(kSection, u"Interval", 5000));
    EXPECT_EQ(open().read_int(kSection, u"Auto Loop"), 0);
    EXPECT_EQ(open().read_int(kSection, u"Interval"), 5000);
}

TEST_F(FileProfileStoreTest, WriteThatCannotBeMadeReportsFailureAndChangesNothing) {
    // A plain file takes the place of the Tolvane folder, so the settings file cannot be created.
    write_file(folder_.path() / "Tolvane", "a file where the folder should be");
    FileProfileStore store = open();
    EXPECT_FALSE(store.write_int(kSection, u"Full Screen", 1));
    // A failed write must not change the value held in memory either.
    EXPECT_EQ(store.read(kSection, u"Full Screen"), std::nullopt);
    EXPECT_EQ(read_file(folder_.path() / "Tolvane"), "a file where the folder should be");
}

// The write must reach the link's target and keep the symbolic link itself.
TEST_F(FileProfileStoreTest, WritingThroughASymbolicLinkKeepsTheLink) {
    const std::filesystem::path real = folder_.path() / "dotfiles" / "vistarelle.conf";
    write_file(real, "[MirekoSettings]\nTitle=kept\n");
    std::filesystem::create_directories(file().parent_path());
    std::filesystem::create_symlink(real, file());
    FileProfileStore store = open();
    ASSERT_TRUE(store.write_int(kSection, u"Play Mode", 1));
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    const ParseResult target = parse_profile(read_file(real));
    EXPECT_EQ(*target.data.find(kSection, u"Title"), u"kept");
    EXPECT_EQ(*target.data.find(kSection, u"Play Mode"), u"1");
}

}  // namespace
}  // namespace plat::store
