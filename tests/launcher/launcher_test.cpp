// Runs the built programs with chosen command lines and environments, in scratch folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An exit_code of -1 means the shell did not exit normally, for example when it was killed by a
// signal.
struct ProgramRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// POSIX single-quoting: each quote inside the text becomes '\'' (close the quote, add an escaped
// quote, reopen). For example, it's becomes 'it'\''s'. Every other byte, including spaces and $,
// passes through literally.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char ch : text) {
        result += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return result + "'";
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, which is
// what the checks of an empty stderr rely on.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One folder per test under the gtest temporary directory. Its name carries the process id, suite
// and test name, so concurrent test processes do not share folders. Copying is deleted because the
// destructor removes the whole tree; a copy would delete it under the original.
class Scratch {
public:
    Scratch() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::path(::testing::TempDir()) / ("launcher-" + std::to_string(getpid()) + "-" +
                                                  test->test_suite_name() + "-" + test->name());
        // Clears anything left by an earlier run of the same name before the config and tmp
        // folders are recreated.
        fs::remove_all(path_);
        fs::create_directories(path_ / "config");
        fs::create_directories(temp());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // The programs' temporary folder ($TMPDIR), where nothing may be left after a run.
    fs::path temp() const { return path_ / "tmp"; }
    // fs::is_empty throws if a program removed tmp itself, so that case surfaces as an exception
    // rather than as true.
    bool temp_is_empty() const { return fs::is_empty(temp()); }

    // A copy of the sample show in a folder of its own.
    fs::path copy_sample_show(const std::string& name) const {
        const fs::path show = path_ / name;
        fs::create_directories(show);
        // Only regular files with an extension other than .sh are copied. Subfolders and
        // extensionless files in the sample folder stay behind.
        for (const auto& entry : fs::directory_iterator(SAMPLE_SHOW_FOLDER)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && ext != "" && ext != ".sh") {
                fs::copy_file(entry.path(), show / entry.path().filename());
            }
        }
        return show;
    }

    // Runs the program in this folder with its own settings folder and the environment
    // `env` (NAME=VALUE, or -NAME to remove it).
    ProgramRun run(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}) const {
        // env takes every removal before the first setting.
        std::string unset = " -u SDL_VIDEODRIVER";
        // Every run gets its own settings folder and TMPDIR inside the scratch folder, so runs
        // never read or write the user's real settings. That is also why temp_is_empty can tell
        // whether a run left files behind.
        std::string set = " XDG_CONFIG_HOME=" + quoted((path_ / "config").string()) +
                          " TMPDIR=" + quoted(temp().string());
        for (const std::string& setting : env) {
            // Settings starting with '-' become env -u removals, which are collected into unset so
            // they all precede the NAME=VALUE assignments on the env command line.
            if (setting[0] == '-') {
                unset += " -u " + quoted(setting.substr(1));
            } else {
                set += " " + quoted(setting);
            }
        }
        // The command changes into the scratch folder so that relative arguments such as "my
        // show", and the vistarelle-shots folder the programs write, resolve inside it.
        std::string command = "cd " + quoted(path_.string()) + " && env" + unset + set;
        command += " " + quoted(program);
        for (const std::string& arg : args) {
            command += " " + quoted(arg);
        }
        const fs::path out = path_ / "run.out";
        const fs::path err = path_ / "run.err";
        // Standard input comes from /dev/null, so a program that reads input sees end of file
        // instead of blocking. Both outputs go to files that are read back after the run.
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, so the real exit code is extracted only when the
        // shell exited normally.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    }

    // Counts the entries of the shots folder in the run's working directory, giving 0 when there
    // is no such folder.
    int shots() const {
        int count = 0;
        const fs::path folder = path_ / "vistarelle-shots";
        if (fs::is_directory(folder)) {
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
                ++count;
            }
        }
        return count;
    }

private:
    fs::path path_;
};

// Removing both variables, together with the SDL_VIDEODRIVER removal that run always adds, leaves
// the programs no display to find.
const std::vector<std::string> kNoDisplay{"-DISPLAY", "-WAYLAND_DISPLAY"};

// A display number that no server answers.
std::string unused_display() {
    // Only the existence of an X socket file under /tmp/.X11-unix is checked. The first number
    // upward without one is taken.
    for (int n = 237;; ++n) {
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
            return ":" + std::to_string(n);
        }
    }
}

// Help and version exit 0 on standard output. Usage errors exit 2 with the reason and usage on
// standard error and nothing on standard output. Matching is by substring, and an empty expected
// string always matches because find("") returns 0.
TEST(CommandLine, HelpVersionAndWrongOptionsFollowOneConvention) {
    const Scratch scratch;
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int exit_code;
        const char* out;  // expected in standard output
        const char* err;  // expected in standard error
    };
    const std::vector<Case> cases = {
        {VISTARELLE_PROGRAM,
         {"--help"},
         0,
         "usage: vistarelle [--fullscreen] [DIR | LIST | PICTURE...]",
         ""},
        {VISTARELLE_PROGRAM, {"--version"}, 0, "vistarelle 1.", ""},
        {VISTARELLE_PROGRAM, {"--full-screen"}, 2, "", "unknown option --full-screen\nusage:"},
        {VISTARELLE_PROGRAM, {"--program-dir", "a", "b"}, 2, "", "takes no other name\nusage:"},
        {VISTARELLE_PROGRAM, {"--program-dir"}, 2, "", "needs DIR\nusage:"},
        {VISTARELLE_SIM, {"--help"}, 0, "usage: vistarelle-sim", ""},
        {VISTARELLE_SIM, {"--version"}, 0, "vistarelle-sim 1.", ""},
        {VISTARELLE_SIM, {"--bogus"}, 2, "", "unknown option --bogus\nusage:"},
        {VISTARELLE_SIM, {"a", "b"}, 2, "", "one SCRIPT only\nusage:"},
        {VISTARELLE_SIM, {"--", "-script"}, 2, "", "vistarelle-sim: cannot read -script\n"},
        {VISTARELLE_SIM, {"--program-dir=absent"}, 2, "", "vistarelle-sim: absent: no such folder"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = scratch.run(c.program, c.args, kNoDisplay);
        // Every case has at least one argument, so args[0] is valid.
        const std::string what = std::string(c.program) + " " + c.args[0];
        EXPECT_EQ(run.exit_code, c.exit_code) << what;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << what << ": " << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << what << ": " << run.err;
        if (c.exit_code == 2) {
            EXPECT_EQ(run.out, "") << what;
        }
    }
}

// Each refusal must exit 2 with exactly one line, write no screenshot and leave tmp empty.
// fake.jpg holds plain text, so a picture extension alone does not count as a picture.
TEST(ShowFolder, AFolderThatCannotBeUsedEndsTheProgramBeforeAnyWindow) {
    const Scratch scratch;
    // The temporary stream is flushed and closed at the end of the statement, so the file exists
    // before any run.
    std::ofstream(scratch.path() / "plain-file") << "x";
    fs::create_directories(scratch.path() / "no-pictures");
    std::ofstream(scratch.path() / "no-pictures" / "notes.txt") << "x";
    std::ofstream(scratch.path() / "no-pictures" / "fake.jpg") << "plain text";
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{"--program-dir", "no-such-folder"}, "no-such-folder: no such folder"},
        {{"--program-dir", "plain-file"}, "plain-file: not a folder"},
        {{"no-such-folder"}, "no-such-folder: no such file or folder"},
        {{"plain-file"}, "plain-file: neither a picture the viewer can decode nor a slide list"},
        {{"no-pictures"},
         "no-pictures: no picture the viewer can decode, and no Vistarelle.INI (nothing to "
         "play)"},
    };
    for (const Case& c : cases) {
        // Even with a display named, nothing is opened or played.
        const ProgramRun run =
            scratch.run(VISTARELLE_PROGRAM, c.args, {"DISPLAY=" + unused_display()});
        EXPECT_EQ(run.exit_code, 2) << c.args.back();
        EXPECT_EQ(run.err, std::string("vistarelle: ") + c.reason + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(scratch.shots(), 0);
        EXPECT_TRUE(scratch.temp_is_empty());
    }
}

// Access is restored before the assertions so that Scratch's destructor can remove the folder.
TEST(ShowFolder, AnUnreadableFolderIsRefused) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every folder";
    }
    const Scratch scratch;
    const fs::path locked = scratch.copy_sample_show("locked");
    fs::permissions(locked, fs::perms::none);
    const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, {"locked"}, kNoDisplay);
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("cannot read this folder"), std::string::npos) << run.err;
}

// The shots folder is not cleared between runs, so a count of 5 each time means every argument
// form wrote the same five screenshot names.
TEST(ShowFolder, TheNamedFolderIsTheProgramFolderWhoseListIsPlayed) {
    const Scratch scratch;
    scratch.copy_sample_show("my show");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"my show"},
                                                 {"--program-dir", "my show"},
                                                 {"--fullscreen", "my show"},
                                                 {"--program-dir", "my show", "--fullscreen"},
                                                 {"--program-dir=my show"},
                                                 {"--", "my show"}}) {
        const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, args, kNoDisplay);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");  // the list verifies: nothing to say
        EXPECT_EQ(scratch.shots(), 5);
    }
}

// A show of three stand-in pictures of 10, 20 and 30 bytes; its signature, 10 % 3 + 20 % 3 +
// 30 % 3, is 3 when all three are accepted.
fs::path small_show(const Scratch& scratch, const std::string& name, const std::string& signature) {
    // Each list line is NAME=SIZE with CRLF endings, after a ;SIGNATURE= line. Passing a signature
    // other than 3 makes the list fail verification on its signature alone.
    const fs::path show = scratch.path() / name;
    fs::create_directories(show);
    for (const auto& [file, size] : {std::pair{"a.jpg", 10}, {"b.jpg", 20}, {"c.jpg", 30}}) {
        std::ofstream(show / file, std::ios::binary) << std::string(size, 'x');
    }
    std::ofstream(show / "Vistarelle.INI", std::ios::binary)
        << ";SIGNATURE=" << signature << "\r\na.jpg=10\r\nb.jpg=20\r\nc.jpg=30\r\n";
    return show;
}

TEST(FirstReason, AListThatFailsIsExplainedInOneLineWithTheCommandThatShowsEveryLine) {
    const Scratch scratch;
    // Each show below is broken in exactly one way: an appended byte, a removed picture, a wrong
    // signature, no list, or a folder where the list should be.
    const fs::path grown = small_show(scratch, "grown", "3");
    std::ofstream(grown / "b.jpg", std::ios::app) << "y";
    const fs::path missing = small_show(scratch, "missing", "3");
    fs::remove(missing / "a.jpg");
    small_show(scratch, "signed-wrong", "999");
    const fs::path no_list = small_show(scratch, "no-list", "3");
    fs::remove(no_list / "Vistarelle.INI");
    const fs::path folder_list = small_show(scratch, "folder-list", "3");
    fs::remove(folder_list / "Vistarelle.INI");
    fs::create_directories(folder_list / "Vistarelle.INI");

    struct Case {
        const char* dir;
        std::string reason;
    };
    // Reasons ending in "; " are followed by the check-command hint, which differs per invocation,
    // so only the prefix is compared.
    const std::vector<Case> cases = {
        {"grown", "the show's list does not verify: line 3: \"b.jpg\" (" +
                      (grown / "b.jpg").string() + ") has 21 bytes, the list says 20; "},
        {"missing", "the show's list does not verify: line 2: \"a.jpg\" (" +
                        (missing / "a.jpg").string() + ") cannot be found; "},
        {"signed-wrong",
         "the show's list does not verify: the signature is 999 but the listed pictures give 3; "},
        {"no-list", "cannot open the slide list " + (no_list / "Vistarelle.INI").string() +
                        ": no such file; \"vistarelle-list make " + no_list.string() +
                        "\" writes one\n"},
        // A hint never names a command that would refuse: make keeps what stands in the way.
        {"folder-list", "cannot open the slide list " + (folder_list / "Vistarelle.INI").string() +
                            ": a folder, not a file; remove or rename it, then \"vistarelle-list "
                            "make " +
                            folder_list.string() + "\" writes a list\n"},
    };
    // A display that cannot be opened is found out only once the viewer has started, which then
    // starts anew without a window: the reason is still said once.
    const std::vector<std::vector<std::string>> environments = {
        kNoDisplay, {"DISPLAY=" + unused_display(), "-WAYLAND_DISPLAY"}};
    // Both environments must give the same single line. The second one reaches the path where the
    // viewer has started and then restarts without a window.
    for (const auto& env : environments) {
        for (const Case& c : cases) {
            const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, {"--program-dir", c.dir}, env);
            EXPECT_EQ(run.exit_code, 0) << c.dir;  // the warning screen is the program's answer
            // A find result of 0 means the reason starts at the first byte of standard error, with
            // nothing printed before it.
            EXPECT_EQ(run.err.find("vistarelle: " + c.reason), 0u) << c.dir << ": " << run.err;
            // Exactly one newline means the restart did not repeat the reason.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    // When the folder is given directly rather than through --program-dir, the hint must name the
    // list file to check.
    const ProgramRun failing = scratch.run(VISTARELLE_PROGRAM, {"grown"}, kNoDisplay);
    EXPECT_NE(failing.err.find("; \"vistarelle-list check " + (grown / "Vistarelle.INI").string() +
                               "\" shows every line\n"),
              std::string::npos)
        << failing.err;
    // The same show, whole again, verifies and the program says nothing.
    std::ofstream(grown / "b.jpg", std::ios::binary) << std::string(20, 'x');
    // The stream's default truncate mode rewrites b.jpg at 20 bytes, undoing the appended byte.
    EXPECT_EQ(scratch.run(VISTARELLE_PROGRAM, {"grown"}, kNoDisplay).err, "");
}

// A list that verifies but leaves nothing to show: the reason first, then the file the viewer
// failed to open, as the host names it (here none: there is no slide 0).
TEST(FirstReason, AListWithNothingToShowSaysWhyAndWhichFileFailed) {
    const Scratch scratch;
    const fs::path empty = small_show(scratch, "empty", "0");
    // Overwrites the list with only a signature of 0, so it verifies yet lists nothing.
    std::ofstream(empty / "Vistarelle.INI", std::ios::binary) << ";SIGNATURE=0\r\n";
    const fs::path gone = small_show(scratch, "all-gone", "0");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        fs::remove(gone / name);
    }
    struct Case {
        const char* dir;
        std::string err;
    };
    // Whole standard error is compared: the reason line comes first, then the viewer's file error.
    const std::vector<Case> cases = {
        {"empty", "vistarelle: the show's list " + (empty / "Vistarelle.INI").string() +
                      " lists no picture; \"vistarelle-list make --force " + empty.string() +
                      "\" lists the pictures in " + empty.string() +
                      "\nvistarelle: a file with no name: the file was not found\n"},
        {"all-gone",
         "vistarelle: the show's list has no picture that can be shown: line 2: "
         "\"a.jpg\" (" +
             (gone / "a.jpg").string() + ") cannot be found; \"vistarelle-list check " +
             (gone / "Vistarelle.INI").string() +
             "\" shows every line\nvistarelle: a file with no name: the file was not "
             "found\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            scratch.run(VISTARELLE_PROGRAM, {"--program-dir", c.dir}, kNoDisplay);
        EXPECT_EQ(run.exit_code, 0) << c.dir;
        EXPECT_EQ(run.err, c.err) << c.dir;
    }
}

// In each case the reason starts standard output, not standard error, followed by the headless
// summary. Clearing the shots folder first makes the count of 5 belong to this run alone.
TEST(NoWindow, WithoutAUsableDisplayTheShowIsPlayedHeadlessAndSaysWhatItDid) {
    const Scratch scratch;
    scratch.copy_sample_show("show");
    const std::string display = unused_display();
    struct Case {
        std::vector<std::string> env;
        std::string why;
    };
    const std::vector<Case> cases = {
        {kNoDisplay, "vistarelle: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"},
        {{"DISPLAY=" + display, "-WAYLAND_DISPLAY"},
         "vistarelle: cannot open the X display \"" + display + "\""},
        // A driver that draws off screen is never taken, even when asked for.
        {{"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"},
         "vistarelle: the video driver \"offscreen\" named by SDL_VIDEODRIVER shows nothing.\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(scratch.path() / "vistarelle-shots");
        const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, {"show"}, c.env);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out.find(c.why), 0u) << run.out;
        EXPECT_NE(run.out.find("playing the show's first 12 s on the headless screen instead, at "
                               "once on a virtual clock, and writing 5 screenshots"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(scratch.shots(), 5);
    }
}

// The screenshots are all a run without a window leaves: when they cannot be written, it says
// so at once, naming the folder and the cause, and fails.
TEST(NoWindow, ScreenshotsThatCannotBeWrittenAreSaidBeforeTheShow) {
    const Scratch scratch;
    scratch.copy_sample_show("show");
    // A plain file at the shots path makes creating the folder fail with "Not a directory". This
    // exits 1, unlike the usage refusals that exit 2.
    std::ofstream(scratch.path() / "vistarelle-shots") << "a file where the folder goes";
    const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, {"show"}, kNoDisplay);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "vistarelle: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the "
              "headless screen's screenshots cannot be written into " +
                  (scratch.path() / "vistarelle-shots").string() +
                  ": Not a directory (run it from a folder you can write to)\n");
}

// A folder of pictures from the sample show under names of one's own, without a list.
fs::path picture_folder(const Scratch& scratch, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& copies) {
    // Copies named sample pictures into a folder under new names, with no Vistarelle.INI.
    const fs::path folder = scratch.path() / name;
    fs::create_directories(folder);
    for (const auto& [from, to] : copies) {
        fs::copy_file(fs::path(SAMPLE_SHOW_FOLDER) / from, folder / to);
    }
    return folder;
}

// The first screenshot of a run without a window: the first slide.
std::string first_slide(const Scratch& scratch, const std::vector<std::string>& args) {
    // Clearing the shots first ensures shot-00.png comes from this run. A missing shot reads as an
    // empty string.
    fs::remove_all(scratch.path() / "vistarelle-shots");
    const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, args, kNoDisplay);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return slurp(scratch.path() / "vistarelle-shots" / "shot-00.png");
}

// Natural order puts img2 before img10. The non-picture text file is skipped silently, while the
// name the list cannot hold is skipped with a message.
TEST(WithoutAList, AFolderPlaysItsPicturesInNaturalOrderAndSaysHowToKeepIt) {
    const Scratch scratch;
    // img10 would come first in byte order; a text file and a name outside the list's 8-bit
    // text are left out.
    picture_folder(scratch, "trip",
                   {{"harbour.jpg", "img10.jpg"},
                    {"hills.png", "img2.png"},
                    {"boats.gif", "\xCE\xB2\xCE\xAC\xCF\x81\xCE\xBA\xCE\xB1.gif"}});
    std::ofstream(scratch.path() / "trip" / "notes.txt") << "not a picture";
    const std::string display = unused_display();
    // Also when the program starts anew without its window, which hands the folder on.
    for (const auto& env : {kNoDisplay, {"DISPLAY=" + display, "-WAYLAND_DISPLAY"}}) {
        fs::remove_all(scratch.path() / "vistarelle-shots");
        const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, {"trip"}, env);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "vistarelle: skipping " + (scratch.path() / "trip").string() +
                               "/\xCE\xB2\xCE\xAC\xCF\x81\xCE\xBA\xCE\xB1.gif: the name has "
                               "characters the list's 8-bit text cannot hold\n"
                               "vistarelle: trip holds no Vistarelle.INI: playing its 2 pictures "
                               "in name order, titled \"trip\"; \"vistarelle-list make trip "
                               "--title TEXT\" keeps an order and a title\n");
        EXPECT_EQ(scratch.shots(), 5);
        EXPECT_TRUE(scratch.temp_is_empty()) << "the private folder is left behind";
    }
    // Matching the first slide of a run of img2.png alone shows that img2.png is played first.
    EXPECT_EQ(first_slide(scratch, {"trip"}), first_slide(scratch, {"trip/img2.png"}));
}

// A folder in the list's place is no list; the hint says to move it first, since make would
// refuse to write over it.
TEST(WithoutAList, AFolderInTheListsPlaceIsNamedInTheHint) {
    // The expected hint quotes the path in single quotes because it contains a space.
    const Scratch scratch;
    picture_folder(scratch, "odd show", {{"harbour.jpg", "a.jpg"}});
    fs::create_directories(scratch.path() / "odd show" / "Vistarelle.INI");
    const ProgramRun run = scratch.run(VISTARELLE_PROGRAM, {"odd show"}, kNoDisplay);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(
        run.err,
        "vistarelle: odd show holds no Vistarelle.INI that is a file: playing its 1 picture "
        "in name order, titled \"odd show\"; remove or rename 'odd show/Vistarelle.INI', then "
        "\"vistarelle-list make 'odd show' --title TEXT\" keeps an order and a title\n");
}

// Asserting that a and b differ first guarantees the two order checks below can actually tell the
// orders apart.
TEST(WithoutAList, PicturesPlayInTheOrderGiven) {
    const Scratch scratch;
    picture_folder(scratch, "pics", {{"harbour.jpg", "a.jpg"}, {"hills.png", "b.png"}});
    const std::string a = first_slide(scratch, {"pics/a.jpg"});
    const std::string b = first_slide(scratch, {"pics/b.png"});
    ASSERT_NE(a, b);
    EXPECT_EQ(first_slide(scratch, {"pics/b.png", "pics/a.jpg"}), b);
    EXPECT_EQ(first_slide(scratch, {"pics/a.jpg", "pics/b.png"}), a);
    EXPECT_TRUE(scratch.temp_is_empty());
}

TEST(WithoutAList, AListOfAnyNamePlaysAsIfTheProgramLivedInItsFolder) {
    const Scratch scratch;
    const fs::path show = small_show(scratch, "show", "3");
    // Renaming the list shows that any file name is accepted as a list when passed directly.
    fs::rename(show / "Vistarelle.INI", show / "trip.lst");
    // The stand-in pictures do not decode, but the list verifies: no warning, nothing said.
    const ProgramRun good = scratch.run(VISTARELLE_PROGRAM, {"show/trip.lst"}, kNoDisplay);
    EXPECT_EQ(good.exit_code, 0);
    EXPECT_EQ(good.err, "");
    // A list that fails is told with the person's own list, not the private copy.
    std::ofstream(show / "b.jpg", std::ios::app) << "y";
    const ProgramRun bad = scratch.run(VISTARELLE_PROGRAM, {"show/trip.lst"}, kNoDisplay);
    EXPECT_NE(bad.err.find("has 21 bytes, the list says 20; \"vistarelle-list check " +
                           (show / "trip.lst").string() + "\" shows every line"),
              std::string::npos)
        << bad.err;
    // The private copy of the list must be gone from tmp after both runs.
    EXPECT_TRUE(scratch.temp_is_empty());
}

}  // namespace
