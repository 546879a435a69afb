/*
 * Shared command-line helpers for the tools: printing the version, help and usage errors,
 * splitting arguments into words, and reading a single operand. `words` treats everything after
 * "--" as operands, and splits "--name=value" into two words only for names listed as taking a
 * value. `only_operand` builds on `words` with no valued names and prints its own usage errors.
 */
#include "tools/common/cli.h"

#include <algorithm>
#include <iostream>

namespace vistarelle::cli {

void print_version(std::ostream& out, const ProgramText& program) {
    out << program.name << ' ' << VISTARELLE_VERSION << '\n';
}

void print_help(std::ostream& out, const ProgramText& program) {
    out << program.usage << program.help;
}

// Returns kExitUsage so a caller can return it directly from main.
int usage_error(std::ostream& err, const ProgramText& program, std::string_view message) {
    err << program.name << ": " << message << '\n' << program.usage;
    return kExitUsage;
}

// Only argv[1] is checked, so help is recognized only as the first argument.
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

// The second field is true only for a split-off value and for words after "--". Example with
// valued {"--out"}: "--out=a.txt" gives "--out" and "a.txt", while "--x=1" stays one word.
std::vector<Word> words(const std::vector<std::string_view>& args,
                        std::initializer_list<std::string_view> valued) {
    std::vector<Word> result;
    bool options_ended = false;
    for (const std::string_view arg : args) {
        if (options_ended) {
            result.push_back({std::string(arg), true});
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        // Looks up the part before '=', or the whole argument when there is none.
        const bool takes_value = std::find(valued.begin(), valued.end(), name) != valued.end();
        if (arg.starts_with("--") && equals != std::string_view::npos && takes_value) {
            result.push_back({std::string(name), false});
            result.push_back({std::string(arg.substr(equals + 1)), true});
        } else {
            result.push_back({std::string(arg), false});
        }
    }
    return result;
}

std::vector<Word> words(int argc, char** argv, std::initializer_list<std::string_view> valued) {
    // argv + 1 skips the program name; an argc of 1 yields no words.
    return words(std::vector<std::string_view>(argv + 1, argv + argc), valued);
}

// Prints "unknown option" for any word whose option() is true. It then needs exactly one word: an
// empty line prints "needs <what>", two or more print "takes one <what>", and both return nullopt.
std::optional<std::string> only_operand(int argc, char** argv, const ProgramText& program,
                                        std::string_view what) {
    const std::vector<Word> line = words(argc, argv, {});
    for (const Word& word : line) {
        if (word.option()) {
            usage_error(std::cerr, program, "unknown option " + word.text);
            return std::nullopt;
        }
    }
    if (line.size() != 1) {
        usage_error(std::cerr, program,
                    std::string(line.empty() ? "needs " : "takes one ") + std::string(what));
        return std::nullopt;
    }
    return line.front().text;
}

}  // namespace vistarelle::cli
