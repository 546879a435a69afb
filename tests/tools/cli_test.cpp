// How every program reads its command line, and how the hints of the slide-list programs name
// files and commands.
#include "tools/common/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/list_advice.h"

namespace {

using vistarelle::cli::Word;

// Words as "text" for options and "=text" for operands, so that a table shows both at once.
std::vector<std::string> shown(const std::vector<Word>& words) {
    std::vector<std::string> result;
    for (const Word& word : words) {
        result.push_back(word.option() ? word.text : "=" + word.text);
    }
    return result;
}

TEST(CommandLineWords, ValuesAfterEqualsAndTheEndOfOptions) {
    struct Case {
        std::vector<std::string_view> args;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {{"--title", "Spring", "dir"}, {"--title", "=Spring", "=dir"}},
        {{"--title=Spring Walk", "dir"}, {"--title", "=Spring Walk", "=dir"}},
        {{"--title=", "dir"}, {"--title", "=", "=dir"}},
        {{"--title=a=b"}, {"--title", "=a=b"}},
        {{"--title=-x"}, {"--title", "=-x"}},                    // a value, never an option
        {{"--force=yes"}, {"--force=yes"}},                      // takes no value: unknown
        {{"-o=file"}, {"-o=file"}},                              // short options keep their form
        {{"--", "-dir", "--title=x"}, {"=-dir", "=--title=x"}},  // all operands after "--"
        {{"dir", "--", "--"}, {"=dir", "=--"}},                  // a second "--" is a name
        {{"-"}, {"=-"}},                                         // standard input
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(vistarelle::cli::words(c.args, {"--title"})), c.words) << c.args.front();
    }
}

TEST(ListAdvice, NamesAreQuotedOnlyWhenAShellWouldReadThemOtherwise) {
    struct Case {
        std::string text;
        std::string word;
    };
    const Case cases[] = {
        {"/home/ann/show-1/Vistarelle.INI", "/home/ann/show-1/Vistarelle.INI"},
        {"/home/ann/My Show", "'/home/ann/My Show'"},
        {"Ann's show", "'Ann'\\''s show'"},
        {"$HOME", "'$HOME'"},
        {"", "''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vistarelle::cli::shell_word(c.text), c.word);
    }
}

// The command in a hint for a list that cannot be opened works when it is run as written.
TEST(ListAdvice, EachKindOfUnopenableListGetsACommandThatWorks) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("list-advice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "as folder" / "Vistarelle.INI");
    std::filesystem::create_directories(folder / "none");
    const std::filesystem::path as_folder = folder / "as folder";
    const std::filesystem::path none = folder / "none";
    EXPECT_EQ(vistarelle::cli::unopenable_list_advice(none / "Vistarelle.INI", none),
              "no such file; \"vistarelle-list make " + none.string() + "\" writes one");
    EXPECT_EQ(vistarelle::cli::unopenable_list_advice(none / "other.ini", none),
              "no such file; \"vistarelle-list make " + none.string() + " -o " +
                  (none / "other.ini").string() + "\" writes one");
    EXPECT_EQ(vistarelle::cli::unopenable_list_advice(as_folder / "Vistarelle.INI", as_folder),
              "a folder, not a file; remove or rename it, then \"vistarelle-list make '" +
                  as_folder.string() + "'\" writes a list");
    EXPECT_EQ(vistarelle::cli::unopenable_list_advice("/dev/null", "/dev"),
              "a device, not a file; remove or rename it, then \"vistarelle-list make /dev -o "
              "/dev/null\" writes a list");
    std::filesystem::remove_all(folder);
}

}  // namespace
