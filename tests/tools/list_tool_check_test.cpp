// `vistarelle-list check`, run as a program on small lists: what each line comes to, the
// signatures, the title, the slides, and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"

namespace {

using tools_test::run_list_tool;
using tools_test::ScratchFolder;

// Scanning resumes just past the inserted text, so text the replacement itself contains is never
// replaced again: turning each "\" of "a\b" into "\\" gives "a\\b", and the next search starts at
// index 3, after both backslashes.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// JSON writes each backslash as two, so a host path must be escaped this way before it can be
// found inside the report's strings.
std::string json_escaped_backslashes(const std::string& text) {
    return replace_all(text, "\\", "\\\\");
}

// The pictures every list below may name (the loader only compares sizes).
void write_pictures(const ScratchFolder& folder) {
    // Sizes matter through their remainders: with three accepted entries, 10, 7 and 5 leave 1, 1
    // and 2, while old.jpg's 12 bytes contradict the 5001 the mixed list declares.
    folder.write("a.jpg", std::string(10, 'a'));
    folder.write("b.png", std::string(7, 'b'));
    folder.write("sub/c.gif", std::string(5, 'c'));
    folder.write("old.jpg", std::string(12, 'o'));
}

// "kind/status" of each line, in order, from the JSON report.
std::vector<std::string> line_fates(const std::string& json) {
    // Status allows hyphens for fates such as size-mismatch; the pattern matches only where "kind"
    // is directly followed by "status", as in the line objects of the report expected below.
    static const std::regex fate(R"re("kind":"(\w+)","status":"([\w-]+)")re");
    std::vector<std::string> fates;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), fate);
         it != std::sregex_iterator(); ++it) {
        fates.push_back((*it)[1].str() + "/" + (*it)[2].str());
    }
    return fates;
}

// Holds one line of each fate: a padded title the report trims, a signature, an entry with spaces
// around '=', an entry made absolute once <DIR> is replaced, an empty line, a backslash in a
// relative name, a wrong size, a size that reads as 0 and a missing file.
constexpr const char* kMixedList =
    ";TITLE= Harbour Walk \r\n"
    ";SIGNATURE=4\r\n"
    "a.jpg = 10\r\n"
    "<DIR>b.png=7\r\n"
    "\r\n"
    "sub\\c.gif=5\r\n"
    "old.jpg=5001\r\n"
    "notes=none\r\n"
    "gone.jpg=100\r\n";

TEST(ListToolCheck, JsonReportOfAMixedList) {
    ScratchFolder folder;
    write_pictures(folder);
    // The placeholder becomes the folder as device_folder() writes it, so the fourth line names
    // b.png by an absolute path while the other entries stay relative to the list.
    folder.write("Vistarelle.INI", replace_all(kMixedList, "<DIR>", folder.device_folder()));

    const auto run = run_list_tool({"check", "Vistarelle.INI", "--json"}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Accepted: 10 % 3 + 7 % 3 + 5 % 3 = 4.
    const std::string expected = replace_all(
        R"({"ok":true,"title":"Harbour Walk","signature_declared":4,"signature_computed":4,)"
        R"("slides":[{"path":"<DIR>a.jpg","size":10},{"path":"<DIR>b.png","size":7},)"
        R"({"path":"<DIR>sub\\c.gif","size":5}],)"
        R"("lines":[{"line":1,"kind":"comment","status":"used","title":"Harbour Walk"},)"
        R"({"line":2,"kind":"comment","status":"used","signature":4},)"
        R"({"line":3,"kind":"entry","status":"accepted","name":"a.jpg","declared_size":10,"actual_size":10},)"
        R"({"line":4,"kind":"entry","status":"accepted","name":"<DIR>b.png","declared_size":7,"actual_size":7},)"
        R"({"line":5,"kind":"other","status":"ignored"},)"
        R"({"line":6,"kind":"entry","status":"accepted","name":"sub\\c.gif","declared_size":5,"actual_size":5},)"
        R"({"line":7,"kind":"entry","status":"size-mismatch","name":"old.jpg","declared_size":5001,"actual_size":12},)"
        R"({"line":8,"kind":"entry","status":"zero-size","name":"notes","declared_size":0,"actual_size":null},)"
        R"({"line":9,"kind":"entry","status":"missing","name":"gone.jpg","declared_size":100,"actual_size":null}]})"
        "\n",
        "<DIR>", json_escaped_backslashes(folder.device_folder()));
    // The report is compared whole, final newline included: a relative name gets the folder as
    // prefix in its slide path, an absolute name is kept as written, the backslash of sub\c.gif
    // stays, and zero-size and missing lines report a null actual_size.
    EXPECT_EQ(run.out, expected);
}

TEST(ListToolCheck, TextReportNamesEveryFateAndTheVerdict) {
    ScratchFolder folder;
    write_pictures(folder);
    folder.write("Vistarelle.INI", replace_all(kMixedList, "<DIR>", folder.device_folder()));

    const auto run = run_list_tool({"check"}, folder.path());  // the default file
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Each fragment need only appear somewhere; the lines starting with "| " echo the raw list
    // line under its fate, its CR LF shown as a plain newline.
    for (const std::string wanted :
         {"    1  comment: title \"Harbour Walk\"\n       | ;TITLE= Harbour Walk \n",
          "    2  comment: signature 4\n", "    3  entry accepted, 10 bytes\n       | a.jpg = 10\n",
          "    5  other line, ignored\n",
          "    7  entry whose file has another size: declared 5001, file has 12\n",
          "    8  entry with size 0, ignored\n", "    9  entry whose file is missing\n",
          "Signature declared: 4\n", "Signature computed: 4", "Title: \"Harbour Walk\"\n",
          "Accepted slides: 3\n", "Verdict: the list verifies\n"}) {
        EXPECT_NE(run.out.find(wanted), std::string::npos) << wanted << "\nin:\n" << run.out;
    }
    // Paths as the host writes them, to be pasted into a shell.
    EXPECT_NE(run.out.find("Program folder: " + folder.path().string() + "\n"), std::string::npos)
        << run.out;
    // The text report shows slide paths in host form, so sub\c.gif appears joined with the host's
    // separator.
    EXPECT_NE(run.out.find("  " + (folder.path() / "sub/c.gif").string() + " (5 bytes)\n"),
              std::string::npos)
        << run.out;

    // Only the declared signature changes, to 5, while the computed value stays 4, so the list no
    // longer verifies: the exit status becomes 1 and no slide counts as accepted.
    folder.write("Vistarelle.INI",
                 replace_all(replace_all(kMixedList, "<DIR>", folder.device_folder()),
                             "SIGNATURE=4", "SIGNATURE=5"));
    const auto failing = run_list_tool({"check"}, folder.path());
    EXPECT_EQ(failing.exit_code, 1);
    EXPECT_NE(failing.out.find("Accepted slides: 0\n"), std::string::npos) << failing.out;
    EXPECT_NE(failing.out.find("Verdict: the list does NOT verify"), std::string::npos);
}

TEST(ListToolCheck, TableOfSmallLists) {
    struct Case {
        const char* what;
        std::string list;
        int exit_code;
        const char* title;     // as JSON
        const char* declared;  // as JSON
        unsigned computed;
        int slides;
        std::vector<std::string> fates;
    };
    // The cases follow one rule: the computed signature sums each accepted size modulo the number
    // of accepted entries, and the list verifies only when that equals the declared signature, an
    // absent one counting as 0. For a.jpg=10 and b.png=7 that is 10 % 2 + 7 % 2 = 1, so without a
    // signature the status is 1, whereas one entry alone gives 10 % 1 = 0 and passes. A failing
    // list reports no slides.
    const Case cases[] = {
        {"empty file", "", 0, "null", "null", 0, 0, {}},
        {"one entry passes without a signature",
         "a.jpg=10\r\n",
         0,
         "null",
         "null",
         0,
         1,
         {"entry/accepted"}},
        {"remainders not 0 and no signature",
         "a.jpg=10\r\nb.png=7\r\n",
         1,
         "null",
         "null",
         1,
         0,
         {"entry/accepted", "entry/accepted"}},
        {"signature after the entries",
         "a.jpg=10\r\nb.png=7\r\n;SIGNATURE=1\r\n",
         0,
         "null",
         "1",
         1,
         2,
         {"entry/accepted", "entry/accepted", "comment/used"}},
        {"wrong signature",
         ";SIGNATURE=2\r\na.jpg=10\r\nb.png=7\r\n",
         1,
         "null",
         "2",
         1,
         0,
         {"comment/used", "entry/accepted", "entry/accepted"}},
        {"a later signature replaces",
         ";SIGNATURE=1\r\n;SIGNATURE=9\r\na.jpg=10\r\nb.png=7\r\n",
         1,
         "null",
         "9",
         1,
         0,
         {"comment/used", "comment/used", "entry/accepted", "entry/accepted"}},
        {"nothing accepted, signature 0",
         ";SIGNATURE=0\r\ngone.jpg=5\r\n",
         0,
         "null",
         "0",
         0,
         0,
         {"comment/used", "entry/missing"}},
        {"nothing accepted, signature 3",
         ";SIGNATURE=3\r\ngone.jpg=5\r\n",
         1,
         "null",
         "3",
         0,
         0,
         {"comment/used", "entry/missing"}},
        {"refused entries take no part in the count",
         "a.jpg=10\r\nold.jpg=11\r\ngone.jpg=4\r\nb.png=0\r\n",
         0,
         "null",
         "null",
         0,
         1,
         {"entry/accepted", "entry/size-mismatch", "entry/missing", "entry/zero-size"}},
        {"comment kinds",
         ";SUBTITLE=Spring\r\n;title=lower\r\n;TITLE alone\r\n;SIGNATURE TITLE=0\r\n ;x=3\r\n",
         0,
         "\"0\"",
         "0",
         0,
         0,
         {"comment/used", "comment/ignored", "comment/ignored", "comment/used", "entry/missing"}},
        {"the last title stays",
         ";TITLE=First\r\n;TITLE=  Second  \r\n",
         0,
         "\"Second\"",
         "null",
         0,
         0,
         {"comment/used", "comment/used"}},
        {"empty title", ";TITLE=\r\n", 0, "\"\"", "null", 0, 0, {"comment/used"}},
        {"size with spaces before and words after",
         "a.jpg=   10 bytes\r\n",
         0,
         "null",
         "null",
         0,
         1,
         {"entry/accepted"}},
        {"the same picture twice counts twice",
         "b.png=7\r\nb.png=7\r\n;SIGNATURE=2\r\n",
         0,
         "null",
         "2",
         2,
         2,
         {"entry/accepted", "entry/accepted", "comment/used"}},
        {"CR alone ends a line, LF LF makes no empty line",
         "a.jpg=10\rb.png=7\n\n;SIGNATURE=1",
         0,
         "null",
         "1",
         1,
         2,
         {"entry/accepted", "entry/accepted", "comment/used"}},
        {"negative size compared as a 32-bit word",
         "a.jpg=-10\r\n",
         0,
         "null",
         "null",
         0,
         0,
         {"entry/size-mismatch"}},
        {"a line over 508 characters comes in two pieces",
         std::string(600, 'x') + "=10\r\n",
         0,
         "null",
         "null",
         0,
         0,
         {"other/ignored", "entry/missing"}},
    };
    // One folder serves every case; list.ini is overwritten each time, so only the list changes
    // while the pictures stay the same.
    ScratchFolder folder;
    write_pictures(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("list.ini", c.list);
        const auto run = run_list_tool({"check", "--json", "list.ini"}, folder.path());
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        const std::string& json = run.out;
        // The report must begin with these four keys in this order; ok is true exactly when the
        // case expects exit status 0.
        EXPECT_NE(json.find(std::string("{\"ok\":") + (c.exit_code == 0 ? "true" : "false") +
                            ",\"title\":" + c.title + ",\"signature_declared\":" + c.declared +
                            ",\"signature_computed\":" + std::to_string(c.computed) + ","),
                  std::string::npos)
            << json;
        // Only slide objects carry a "path" key, since line objects name their picture under
        // "name", so counting the key counts the slides.
        int slides = 0;
        for (std::size_t at = json.find("\"path\":"); at != std::string::npos;
             at = json.find("\"path\":", at + 1)) {
            ++slides;
        }
        EXPECT_EQ(slides, c.slides) << json;
        EXPECT_EQ(line_fates(json), c.fates) << json;
    }
}

TEST(ListToolCheck, JsonStringsAreEscapedAndNonAsciiIsUtf8) {
    ScratchFolder folder;
    // A quote, a backslash, a tab, a control character and e-acute (0xE9 in the list's
    // 8-bit text).
    folder.write("Vistarelle.INI",
                 ";TITLE=say \"hi\" \\ tab\tcaf\xE9 \x01"
                 "end\r\n");
    const auto run = run_list_tool({"check", "--json"}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find(R"("title":"say \"hi\" \\ tab\tcaf)"
                           "\xC3\xA9"
                           R"( \u0001end")"),
              std::string::npos)
        << run.out;
}

// Lists a hostile author could hand over: each ends in its exit status within a time and a
// memory limit far below what reading them whole would take.
TEST(ListToolCheck, HostileListsEndInBoundedTimeAndMemory) {
    ScratchFolder folder;
    // Opening a FIFO for reading blocks until some process opens it for writing, which nothing
    // here does, so this case ends in time only if the tool refuses the pipe without reading it.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.ini").c_str(), 0666), 0);
    // /dev/zero never reaches an end and /dev/null is empty; both are expected to be refused as
    // devices with status 2.
    std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.ini");
    std::filesystem::create_symlink("/dev/null", folder.path() / "null.ini");
    // A folder given as FILE makes the tool look for the list inside it, hence the expected
    // message names folder.ini/Vistarelle.INI.
    std::filesystem::create_directories(folder.path() / "folder.ini");
    // A folder names the list in it; here that is a folder too.
    std::filesystem::create_directories(folder.path() / "show" / "Vistarelle.INI");
    // 8 << 20 is 8,388,608 NUL bytes with no line end at all, and the check must still finish with
    // status 0.
    folder.write("nul.ini", std::string(8 << 20, '\0'));
    std::string comments;
    // Each comment line is 1 + 500 + 2 = 503 bytes, so the file holds 50,300,000 bytes in 100,000
    // lines.
    for (int i = 0; i < 100'000; ++i) {
        comments += ";" + std::string(500, 'c') + "\r\n";
    }
    folder.write("comments.ini", comments);
    folder.write("a.jpg", "0123456789");
    std::string entries = ";SIGNATURE=500000\r\n";  // 50,000 times 10 % 50,000
    for (int i = 0; i < 50'000; ++i) {
        entries += "a.jpg=10\r\n";
    }
    // 50,000 accepted entries of 10 bytes each leave 10 modulo 50,000 apiece, so the declared
    // 500,000 matches and the list verifies.
    folder.write("entries.ini", entries);

    struct Case {
        const char* file;
        int exit_code;
        const char* in_err;
    };
    const Case cases[] = {
        {"pipe.ini", 2, "a named pipe, not a file"},
        {"zero.ini", 2, "a device, not a file"},
        {"null.ini", 2, "a device, not a file"},
        {"folder.ini", 2, "folder.ini/Vistarelle.INI: no such file"},
        {"show", 2, "a folder, not a file; remove or rename it"},
        {"nul.ini", 0, ""},
        {"comments.ini", 0, ""},
        {"entries.ini", 0, ""},
    };
    for (const Case& c : cases) {
        // Every hostile file is checked once for the text report and once for the JSON report.
        for (const bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (json ? " --json" : ""));
            std::vector<std::string> args = {"check", c.file};
            if (json) {
                args.push_back("--json");
            }
            const auto run = run_list_tool(args, folder.path(), {60, 160});
            EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
            // For the lists expected to load, in_err is empty and find("") returns 0, so there
            // only the exit status is checked.
            EXPECT_NE(run.err.find(c.in_err), std::string::npos) << run.err;
        }
    }
}

// Control characters of both sets (C0, DEL, C1) never reach the terminal as they are.
TEST(ListToolCheck, ControlCharactersAreShownEscaped) {
    ScratchFolder folder;
    // ESC [ 2 J clears a screen; 0x9D has no character in the 8-bit text and becomes C1.
    folder.write("Vistarelle.INI",
                 ";TITLE=\x1b[2Jx\x9d\x7f"
                 "y\r\n"
                 "n\x1b]0;pwn\x07.jpg=5\r\n");
    const auto text = run_list_tool({"check"}, folder.path());
    const auto json = run_list_tool({"check", "--json"}, folder.path());
    for (const auto* run : {&text, &json}) {
        for (const char raw : {'\x1b', '\x07', '\x7f'}) {
            EXPECT_EQ(run->out.find(raw), std::string::npos) << run->out;
        }
        // The C1 character would reach the output as the UTF-8 pair C2 9D, so that pair must be
        // absent too.
        EXPECT_EQ(run->out.find("\xC2\x9D"), std::string::npos) << run->out;
    }
    EXPECT_NE(text.out.find(R"(Title: "\x1B[2Jx\x9D\x7Fy")"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(R"(| n\x1B]0;pwn\x07.jpg=5)"), std::string::npos) << text.out;
    EXPECT_NE(json.out.find(R"("title":"\u001b[2Jx\u009d\u007fy")"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("name":"n\u001b]0;pwn\u0007.jpg")"), std::string::npos) << json.out;
}

TEST(ListToolCheck, ExitStatusForUnreadableFilesAndWrongArguments) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* in_err;  // part of the message on stderr
    };
    // Every failure here exits with 2, whatever its cause, and writes nothing to stdout.
    const Case cases[] = {
        {{"check", "absent.INI"}, 2, "cannot open"},
        {{"check"}, 2, "cannot open"},         // no Vistarelle.INI in the folder
        {{"check", "sub"}, 2, "cannot open"},  // a folder
        {{}, 2, "usage"},
        {{"bogus"}, 2, "unknown command"},
        {{"check", "a.ini", "b.ini"}, 2, "one FILE"},
        {{"check", "--xml"}, 2, "unknown option"},
        {{"--xml"}, 2, "usage"},
        {{"make"}, 2, "needs a FOLDER"},
        {{"make", ".", "--title"}, 2, "needs a value"},
        {{"make", ".", "-o"}, 2, "needs a value"},
        {{"make", ".", "other"}, 2, "one FOLDER"},
        {{"make", "absent"}, 2, "not a folder"},
    };
    ScratchFolder folder;
    // The empty sub folder lets "check sub" meet a folder that holds no list.
    std::filesystem::create_directories(folder.path() / "sub");
    for (const Case& c : cases) {
        std::string described;
        for (const auto& arg : c.args) {
            described += arg + " ";
        }
        SCOPED_TRACE(described);
        const auto run = run_list_tool(c.args, folder.path());
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_NE(run.err.find(c.in_err), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // --help and --version succeed with status 0 and print to stdout rather than stderr.
    const auto help = run_list_tool({"--help"}, folder.path());
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("usage: vistarelle-list check"), std::string::npos);
    const auto version = run_list_tool({"--version"}, folder.path());
    EXPECT_EQ(version.exit_code, 0);
    // Compared exactly, trailing newline included.
    EXPECT_EQ(version.out, "vistarelle-list 1.0.0.1\n");
}

}  // namespace
