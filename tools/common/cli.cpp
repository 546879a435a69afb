#include "tools/common/cli.h"

#include <iostream>

namespace vistarelle::cli {

void print_version(std::ostream& out, const ProgramText& program) {
    out << program.name << ' ' << VISTARELLE_VERSION << '\n';
}

void print_help(std::ostream& out, const ProgramText& program) {
    out << program.usage << program.help;
}

int usage_error(std::ostream& err, const ProgramText& program, std::string_view message) {
    err << program.name << ": " << message << '\n' << program.usage;
    return kExitUsage;
}

bool help_asked(int argc, char** argv, const ProgramText& program) {
    if (argc < 2 || !is_help(argv[1])) {
        return false;
    }
    print_help(std::cout, program);
    return true;
}

bool is_help(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

bool is_version(std::string_view arg) {
    return arg == "--version";
}

}  // namespace vistarelle::cli
