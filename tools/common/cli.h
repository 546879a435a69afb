// The conventions every command-line program of the project follows: `--help` prints the usage
// and the help text to standard output and exits 0, `--version` prints one line and exits 0,
// and a wrong command line prints what is wrong and the usage to standard error and exits 2.
#pragma once

#include <ostream>
#include <string_view>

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

}  // namespace vistarelle::cli
