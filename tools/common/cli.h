// The conventions every command-line program of the project follows: `--help` prints the usage
// and the help text to standard output and exits 0, `--version` prints one line and exits 0,
// and a wrong command line prints what is wrong and the usage to standard error and exits 2.
#pragma once

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vistarelle::cli {

inline constexpr int kExitUsage = 2;

struct ProgramText {
    std::string_view name;   // as typed: "vistarelle-sim"
    std::string_view usage;  // the synopsis lines, each starting with "usage:" or spaces
    std::string_view help;   // what follows the usage under --help
};

// "vistarelle-sim 1.0.0.1"
void print_version(std::ostream& out, const ProgramText& program);
void print_help(std::ostream& out, const ProgramText& program);

// Prints "NAME: MESSAGE" and the usage to `err`; returns kExitUsage.
int usage_error(std::ostream& err, const ProgramText& program, std::string_view message);

// When the first argument asks for help (--help, -h): prints the help to standard output and
// returns true, and the program ends with status 0 without doing anything else.
bool help_asked(int argc, char** argv, const ProgramText& program);

// True for "--help" and "-h".
bool is_help(std::string_view arg);
bool is_version(std::string_view arg);

// One word of a command line as an option parser reads it.
struct Word {
    std::string text;
    bool operand = false;  // it followed "--": a name even when it starts with "-"
    // An option to look up ("-" alone names standard input, an operand).
    bool option() const { return !operand && text.size() > 1 && text[0] == '-'; }
    bool is(std::string_view option_name) const { return !operand && text == option_name; }
};

// The words after the program's name. "--name=value" of an option in `valued` becomes the two
// words "--name" and "value", as if typed apart; "--" ends the options and is itself dropped.
// Any other "--name=value" stays whole (an unknown option to the parser).
std::vector<Word> words(int argc, char** argv, std::initializer_list<std::string_view> valued);
std::vector<Word> words(const std::vector<std::string_view>& args,
                        std::initializer_list<std::string_view> valued);

// For a program that takes one operand and no option: that operand, or nothing after the usage
// error was printed.
std::optional<std::string> only_operand(int argc, char** argv, const ProgramText& program,
                                        std::string_view what);

}  // namespace vistarelle::cli
