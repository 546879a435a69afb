// `vistarelle-list make`, run as a program: the lists it writes verify, it keeps existing lists
// unless forced, and it leaves out names that a list cannot hold.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/tools/tool_runner.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "tools/scenegen/scenegen.h"

namespace {

using tools_test::run_list_tool;
using tools_test::ScratchFolder;

std::string picture(picture_encoders::Format format, std::uint32_t seed) {
    scenegen::SceneParams params;
    params.width_px = 24;
    params.height_px = 16;
    params.seed = seed;
    const std::vector<std::uint8_t> file =
        picture_encoders::encode(scenegen::render_scene(params), format);
    return {file.begin(), file.end()};
}

// One picture of every format, named out of order, and a file that is no picture.
void write_show(const ScratchFolder& folder, const std::filesystem::path& sub = {}) {
    folder.write(sub / "e.webp", picture(picture_encoders::Format::webp, 1));
    folder.write(sub / "a.jpg", picture(picture_encoders::Format::jpeg, 2));
    folder.write(sub / "d.bmp", picture(picture_encoders::Format::bmp, 3));
    folder.write(sub / "b.png", picture(picture_encoders::Format::png, 4));
    folder.write(sub / "c.gif", picture(picture_encoders::Format::gif, 5));
    folder.write(sub / "notes.txt", "not a picture\n");
    folder.write(sub / "fake.jpg", "plain text that only claims to be a picture");
}

// The slide names in the JSON report, in order.
std::vector<std::string> slide_names(const std::string& json, const std::string& device_folder) {
    std::string escaped;
    for (const char ch : device_folder) {
        escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    }
    std::vector<std::string> names;
    const std::string key = "{\"path\":\"" + escaped;
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const std::size_t begin = at + key.size();
        names.push_back(json.substr(begin, json.find('"', begin) - begin));
    }
    return names;
}

TEST(ListToolMake, WritesAListOfThePicturesInNameOrderThatVerifies) {
    ScratchFolder folder;
    write_show(folder);
    const auto made = run_list_tool({"make", ".", "--title", "Spring Walk"}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_NE(made.out.find("5 pictures"), std::string::npos) << made.out;

    const std::string list = folder.read("Vistarelle.INI");
    EXPECT_EQ(list.rfind(";TITLE=Spring Walk\r\n;SIGNATURE=", 0), 0u) << list;
    EXPECT_NE(list.find("\r\na.jpg="), std::string::npos);

    const auto checked = run_list_tool({"check", "--json"}, folder.path());
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
    EXPECT_NE(checked.out.find("\"title\":\"Spring Walk\""), std::string::npos);
    EXPECT_EQ(slide_names(checked.out, folder.device_folder()),
              (std::vector<std::string>{"a.jpg", "b.png", "c.gif", "d.bmp", "e.webp"}));
}

TEST(ListToolMake, KeepsAnExistingListUnlessForced) {
    ScratchFolder folder;
    write_show(folder);
    folder.write("Vistarelle.INI", "keep me\r\n");
    const auto refused = run_list_tool({"make", "."}, folder.path());
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(folder.read("Vistarelle.INI"), "keep me\r\n");

    const auto forced = run_list_tool({"make", ".", "--force"}, folder.path());
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(run_list_tool({"check"}, folder.path()).exit_code, 0);
    // No title given, so none is written.
    EXPECT_EQ(folder.read("Vistarelle.INI").rfind(";SIGNATURE=", 0), 0u);
}

TEST(ListToolMake, ListElsewhereNamesThePicturesSoTheyAreFound) {
    ScratchFolder folder;
    write_show(folder, "pics");
    for (const auto& [what, output, relative_prefix] :
         {std::tuple{"list above the pictures", "show.ini", std::string("pics\\")},
          std::tuple{"list in a sibling folder", "lists/show.ini", std::string("\\")}}) {
        SCOPED_TRACE(what);
        const auto made = run_list_tool({"make", "pics", "-o", output, "--force"}, folder.path());
        ASSERT_EQ(made.exit_code, 0) << made.err;
        const std::string list = folder.read(output);
        EXPECT_NE(list.find("\r\n" + relative_prefix), std::string::npos) << list;
        const auto checked = run_list_tool({"check", "--json", output}, folder.path());
        EXPECT_EQ(checked.exit_code, 0) << checked.out;
        EXPECT_NE(checked.out.find("\"declared_size\""), std::string::npos);
        EXPECT_EQ(checked.out.find("missing"), std::string::npos) << checked.out;
    }
}

TEST(ListToolMake, SkipsNamesAListCannotHoldAndStillVerifies) {
    ScratchFolder folder;
    const std::string jpeg = picture(picture_encoders::Format::jpeg, 9);
    struct Name {
        std::string name;
        bool listed;
    };
    // e-acute has a byte in the list's 8-bit text; a CJK character has none.
    const Name names[] = {
        {"plain.jpg", true},      {"caf\xC3\xA9.jpg", true},  {"with space.jpg", true},
        {"a=b.jpg", false},       {" leading.jpg", false},    {"trailing.jpg ", false},
        {";comment.jpg", false},  {"back\\slash.jpg", false}, {"\xE6\x97\xA5.jpg", false},
        {"line\nend.jpg", false},
    };
    for (const Name& n : names) {
        folder.write(n.name, jpeg);
    }
    const auto made = run_list_tool({"make", "."}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string list = folder.read("Vistarelle.INI");
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(made.err.find("skipping " + n.name + ":") != std::string::npos, !n.listed)
            << made.err;
    }
    EXPECT_NE(list.find("\r\ncaf\xE9.jpg="), std::string::npos);  // written as 8-bit text
    const auto checked = run_list_tool({"check", "--json"}, folder.path());
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
    EXPECT_EQ(slide_names(checked.out, folder.device_folder()),
              (std::vector<std::string>{"caf\xC3\xA9.jpg", "plain.jpg", "with space.jpg"}));
}

TEST(ListToolMake, SkipsNamesThatWouldMakeALineTooLongToReadWhole) {
    ScratchFolder folder;
    // Deep folders give a rooted name of more than 508 characters when the list lies elsewhere.
    std::filesystem::path deep = "pics";
    while (deep.string().size() < 520) {
        deep /= std::string(60, 'd');
    }
    folder.write(deep / "far.jpg", picture(picture_encoders::Format::jpeg, 3));
    folder.write("pics/near.jpg", picture(picture_encoders::Format::jpeg, 4));
    const auto far_made =
        run_list_tool({"make", deep.string(), "-o", "lists/show.ini"}, folder.path());
    EXPECT_EQ(far_made.exit_code, 1) << "nothing left to list";
    EXPECT_NE(far_made.err.find("skipping far.jpg: the line would be longer than 508"),
              std::string::npos)
        << far_made.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "lists/show.ini"));
}

}  // namespace

namespace {

// Files that only start like pictures are left out with a warning; folders whose names the
// list cannot spell are blamed as folders.
TEST(ListToolMake, ListsOnlyWhatDecodesAndBlamesFoldersItCannotName) {
    ScratchFolder folder;
    const std::string png = picture(picture_encoders::Format::png, 6);
    folder.write("pics/good.png", png);
    folder.write("pics/cut.png", png.substr(0, 12));
    folder.write("pics/marker.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0'));
    folder.write("we\\ird/good.png", png);

    const auto made = run_list_tool({"make", "pics"}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_NE(made.err.find("skipping cut.png: it starts like a picture but does not decode"),
              std::string::npos)
        << made.err;
    EXPECT_NE(made.err.find("skipping marker.jpg: it starts like a picture"), std::string::npos)
        << made.err;
    EXPECT_NE(made.out.find("1 pictures"), std::string::npos) << made.out;

    const auto weird = run_list_tool({"make", "we\\ird", "-o", "weird.ini"}, folder.path());
    EXPECT_EQ(weird.exit_code, 1) << "nothing left to list";
    EXPECT_NE(weird.err.find("the folder cannot be named in a list"), std::string::npos)
        << weird.err;
    EXPECT_EQ(weird.err.find("changed"), std::string::npos) << weird.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "weird.ini"));
}

// A picture of 2^31 bytes and more is declared with the low 32 bits of its size, written so
// that the loader's number conversion reads them back.
TEST(ListToolMake, PicturesOfTwoGigabytesAndMoreAreListedAsTheLoaderReadsThem) {
    ScratchFolder folder;
    const std::string png = picture(picture_encoders::Format::png, 7);
    folder.write("pics/big.png", png);
    folder.write("pics/small.png", png);
    const std::filesystem::path big = folder.path() / "pics" / "big.png";
    std::filesystem::resize_file(big, (std::uintmax_t{1} << 31) + 100);
    struct stat info {};
    ASSERT_EQ(::stat(big.c_str(), &info), 0);
    if (info.st_blocks * 512 > (1 << 20)) {
        GTEST_SKIP() << "the file system keeps no sparse files; not writing 2 GB";
    }
    const auto made = run_list_tool({"make", "pics"}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_NE(made.out.find("2 pictures"), std::string::npos) << made.out << made.err;
    // 2^31 + 100 as a signed 32-bit number.
    EXPECT_NE(folder.read("pics/Vistarelle.INI").find("\r\nbig.png=-2147483548\r\n"),
              std::string::npos)
        << folder.read("pics/Vistarelle.INI");
    const auto checked = run_list_tool({"check", "pics/Vistarelle.INI"}, folder.path());
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
}

// A small file system of its own, mounted for one test and unmounted after it.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& at, const char* size)
        : at_(at),
          mounted_(std::filesystem::create_directories(at) &&
                   ::mount("tmpfs", at.c_str(), "tmpfs", 0, size) == 0) {}
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount(at_.c_str());
        }
    }
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_;
};

// The names of a list's entry lines, in order, as written (8-bit text, backslashes).
std::vector<std::string> entry_names(const std::string& list) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = list.find("\r\n", at);
        const std::string line = list.substr(at, end - at);
        if (!line.empty() && line[0] != ';') {
            names.push_back(line.substr(0, line.find('=')));
        }
        at = end == std::string::npos ? list.size() : end + 2;
    }
    return names;
}

// Sub-folders are taken only when asked for, each in its place in natural order and written as
// the loader reads them from the list's folder; otherwise they are counted, so none is missed
// without a word.
TEST(ListToolMake, SubFoldersAreCountedOrTakenWithRecursive) {
    ScratchFolder folder;
    const std::string jpeg = picture(picture_encoders::Format::jpeg, 11);
    for (const char* name : {"b.jpg", "day10/a.jpg", "day2/b.jpg", "day2/a.jpg",
                             "day2/deeper/c.jpg", "a.jpg", "empty/notes.txt"}) {
        folder.write(name, jpeg);
    }
    folder.write("empty/notes.txt", "no picture\n");

    const auto flat = run_list_tool({"make", "."}, folder.path());
    ASSERT_EQ(flat.exit_code, 0) << flat.err;
    EXPECT_NE(flat.err.find("vistarelle-list: 3 sub-folders of . skipped (--recursive takes "
                            "their pictures too)"),
              std::string::npos)
        << flat.err;
    EXPECT_EQ(entry_names(folder.read("Vistarelle.INI")),
              (std::vector<std::string>{"a.jpg", "b.jpg"}));

    const auto deep = run_list_tool({"make", "--recursive", "--force", "."}, folder.path());
    ASSERT_EQ(deep.exit_code, 0) << deep.err;
    EXPECT_EQ(deep.err.find("skipped"), std::string::npos) << deep.err;
    EXPECT_EQ(entry_names(folder.read("Vistarelle.INI")),
              (std::vector<std::string>{"a.jpg", "b.jpg", "day2\\a.jpg", "day2\\b.jpg",
                                        "day2\\deeper\\c.jpg", "day10\\a.jpg"}));
    EXPECT_EQ(run_list_tool({"check"}, folder.path()).exit_code, 0);

    // Listed from above, the prefix comes first.
    const auto above = run_list_tool({"make", "-r", "day2", "-o", "above.ini"}, folder.path());
    ASSERT_EQ(above.exit_code, 0) << above.err;
    EXPECT_EQ(entry_names(folder.read("above.ini")),
              (std::vector<std::string>{"day2\\a.jpg", "day2\\b.jpg", "day2\\deeper\\c.jpg"}));
    EXPECT_EQ(run_list_tool({"check", "above.ini"}, folder.path()).exit_code, 0);
}

// With nothing to list, no list is written: a list of no pictures only gives the viewer
// nothing to show. What stands in the list's place and cannot be replaced is named.
TEST(ListToolMake, NothingToListOrNoPlaceForTheListWritesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // made in the folder "show"
        std::vector<std::string> args;
        std::string in_err;
    };
    const std::vector<Case> cases = {
        {"an empty folder",
         {},
         {"make", "show"},
         "vistarelle-list: no picture of show can be listed; nothing was written\n"},
        {"no picture", {"show/notes.txt"}, {"make", "show"}, "no picture of show can be listed"},
        {"pictures only below",
         {"show/day1/a.jpg"},
         {"make", "show"},
         "no picture of show can be listed; nothing was written; 1 sub-folder of show skipped "
         "(--recursive takes their pictures too)\n"},
        {"a folder in the list's place",
         {"show/a.jpg", "show/Vistarelle.INI/x"},
         {"make", "--force", "show"},
         "show/Vistarelle.INI is a folder, not a list; remove or rename it, or write the list "
         "elsewhere with -o FILE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        std::filesystem::create_directories(folder.path() / "show");
        for (const std::string& file : c.files) {
            folder.write(file, file.ends_with(".jpg") ? picture(picture_encoders::Format::jpeg, 1)
                                                      : std::string("text\n"));
        }
        const auto made = run_list_tool(c.args, folder.path());
        EXPECT_EQ(made.exit_code, 1) << made.out;
        EXPECT_NE(made.err.find(c.in_err), std::string::npos) << made.err;
        EXPECT_FALSE(std::filesystem::is_regular_file(folder.path() / "show/Vistarelle.INI"));
    }
}

// Options are also taken as --name=value, and "--" ends them, so a folder may start with "-".
TEST(ListToolMake, OptionsWithEqualsAndEndOfOptions) {
    ScratchFolder folder;
    folder.write("-show/a.jpg", picture(picture_encoders::Format::jpeg, 12));
    const auto made = run_list_tool(
        {"make", "--title=Dash Show", "--output=-show/list.ini", "--", "-show"}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_EQ(folder.read("-show/list.ini").rfind(";TITLE=Dash Show\r\n", 0), 0u);
    EXPECT_EQ(run_list_tool({"check", "--", "-show/list.ini"}, folder.path()).exit_code, 0);
    // A folder names the list in it.
    folder.write("-show/Vistarelle.INI", folder.read("-show/list.ini"));
    const auto checked = run_list_tool({"check", "--json", "--", "-show"}, folder.path());
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_NE(checked.out.find("\"title\":\"Dash Show\""), std::string::npos) << checked.out;

    const auto flag_value = run_list_tool({"make", "--force=yes", "-show"}, folder.path());
    EXPECT_EQ(flag_value.exit_code, 2);
    EXPECT_NE(flag_value.err.find("unknown option --force=yes"), std::string::npos);
}

// The list is written beside its place first, as the settings store writes its file; what a
// run that was killed left there is removed by the next.
TEST(ListToolMake, LeftoversOfAKilledRunAreRemoved) {
    ScratchFolder folder;
    folder.write("a.jpg", picture(picture_encoders::Format::jpeg, 13));
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string dead = "Vistarelle.INI.tmp-" + std::to_string(child);
    const std::string live = "Vistarelle.INI.tmp-" + std::to_string(::getpid());
    folder.write(dead, "half a li");
    folder.write(live, "being written");
    const auto made = run_list_tool({"make", "."}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / dead));
    EXPECT_EQ(folder.read(live), "being written");
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(folder.path() / "Vistarelle.INI")));
}

TEST(ListToolMake, AReplacedListKeepsItsPermissionBits) {
    ScratchFolder folder;
    folder.write("a.jpg", picture(picture_encoders::Format::jpeg, 14));
    const std::filesystem::path list = folder.write("Vistarelle.INI", "old\r\n");
    ASSERT_EQ(::chmod(list.c_str(), 0640), 0);
    const auto made = run_list_tool({"make", "--force", "."}, folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_NE(folder.read("Vistarelle.INI"), "old\r\n");
}

// --force replaces the old list in one step: when the disk is full the old list stays whole,
// and no piece of the new one is left behind.
TEST(ListToolMake, AFailedReplaceOnAFullDiskLeavesTheOldListAsItWas) {
    ScratchFolder folder;
    const std::string png = picture(picture_encoders::Format::png, 8);
    for (int i = 0; i < 300; ++i) {
        folder.write("pics/" + std::string(80, 'p') + std::to_string(1000 + i) + ".png", png);
    }
    const SmallFileSystem disk(folder.path() / "disk", "size=64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (needs the right to mount)";
    }
    const std::string old_list = ";SIGNATURE=0\r\n";
    folder.write("disk/Vistarelle.INI", old_list);
    // Fill the disk but for a little room: less than the new list needs.
    {
        std::ofstream filler(folder.path() / "disk" / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    std::filesystem::resize_file(
        folder.path() / "disk" / "filler",
        std::filesystem::file_size(folder.path() / "disk" / "filler") - 8 * 1024);

    const auto made =
        run_list_tool({"make", "pics", "-o", "disk/Vistarelle.INI", "--force"}, folder.path());
    EXPECT_EQ(made.exit_code, 1) << made.out;
    EXPECT_NE(made.err.find("nothing was changed"), std::string::npos) << made.err;
    EXPECT_EQ(folder.read("disk/Vistarelle.INI"), old_list);
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(folder.path() / "disk")) {
        left.push_back(item.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Vistarelle.INI", "filler"}));

    // With room again, the same command replaces the list.
    std::filesystem::remove(folder.path() / "disk" / "filler");
    const auto again =
        run_list_tool({"make", "pics", "-o", "disk/Vistarelle.INI", "--force"}, folder.path());
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(folder.read("disk/Vistarelle.INI"), old_list);
}

}  // namespace
