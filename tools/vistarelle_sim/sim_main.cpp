// vistarelle-sim: the viewer on the headless host, driven by a script.
//
//     vistarelle-sim [--program-dir DIR] [--profile FILE] [--trace FILE] [--timings FILE]
//                    [SCRIPT]
//
// The script comes from SCRIPT, or from standard input when it is absent or "-". --timings
// writes one line per step: its line number, the step, and its wall time in microseconds.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/cli.h"
#include "tools/common/show_folder.h"
#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"

namespace {

// Holds the program's name, usage text and help text, shared by the help, version and usage-error
// output.
constexpr vistarelle::cli::ProgramText kProgram{
    "vistarelle-sim",
    "usage: vistarelle-sim [--program-dir DIR] [--profile FILE] [--trace FILE]\n"
    "                      [--timings FILE] [SCRIPT]\n"
    "       vistarelle-sim --help | --version\n",
    "\n"
    "Runs the viewer on the headless screen, on a virtual clock, driven by the steps of\n"
    "SCRIPT (standard input when absent or \"-\").\n"
    "  --program-dir DIR  The program's folder: DIR/Vistarelle.INI is the slide list\n"
    "                     (default: this program's folder when it holds Vistarelle.INI,\n"
    "                     else the installed sample show).\n"
    "  --profile FILE     The settings store (created when missing; default: an empty\n"
    "                     store that is forgotten at exit).\n"
    "  --trace FILE       Records the platform calls the program makes.\n"
    "  --timings FILE     Writes one line per step: its line number, the step, and the wall\n"
    "                     time it took in microseconds.\n"
    "Exit status: 0 every step ran, 2 a wrong command line, a DIR that is not a readable\n"
    "folder, an unreadable script or a step that could not be run.\n"};

// Returns what cli::usage_error returns, which main then uses as its exit status.
int Usage(std::string_view message) {
    return vistarelle::cli::usage_error(std::cerr, kProgram, message);
}

}  // namespace

int main(int argc, char** argv) {
    vistarelle::sim::SessionOptions options;
    std::string script_path = "-";
    std::string trace_path;
    std::string timings_path;
    bool script_given = false;
    const std::vector<vistarelle::cli::Word> words =
        vistarelle::cli::words(argc, argv, {"--program-dir", "--profile", "--trace", "--timings"});
    for (std::size_t i = 0; i < words.size(); ++i) {
        const vistarelle::cli::Word& arg = words[i];
        // Takes the next word as the value and advances i past it. Returns false when the option
        // is the last word, as in a trailing "--trace".
        auto value = [&](std::string& out) {
            if (i + 1 >= words.size()) {
                return false;
            }
            out = words[++i].text;
            return true;
        };
        std::string text;
        if (arg.is("--program-dir")) {
            if (!value(text)) {
                return Usage("--program-dir needs a folder");
            }
            options.program_dir = text;
        } else if (arg.is("--profile")) {
            if (!value(text)) {
                return Usage("--profile needs a file");
            }
            options.profile = text;
        } else if (arg.is("--trace")) {
            if (!value(trace_path)) {
                return Usage("--trace needs a file");
            }
        } else if (arg.is("--timings")) {
            if (!value(timings_path)) {
                return Usage("--timings needs a file");
            }
        } else if (!arg.operand && vistarelle::cli::is_help(arg.text)) {
            vistarelle::cli::print_help(std::cout, kProgram);
            return 0;
        } else if (!arg.operand && vistarelle::cli::is_version(arg.text)) {
            vistarelle::cli::print_version(std::cout, kProgram);
            return 0;
        } else if (arg.option()) {
            return Usage("unknown option " + arg.text);
        } else if (script_given) {
            return Usage("one SCRIPT only");
        } else {
            script_path = arg.text;
            script_given = true;
        }
    }

    vistarelle::sim::Script script;
    // "-", which is also the default, means the script is read from standard input.
    if (script_path == "-") {
        script = vistarelle::sim::ParseScript(std::cin);
    } else {
        std::ifstream in(script_path);
        if (!in) {
            std::cerr << "vistarelle-sim: cannot read " << script_path << '\n';
            return 2;
        }
        script = vistarelle::sim::ParseScript(in);
    }
    // The script is checked before the trace file is opened, so a bad script creates no files.
    if (script.error) {
        std::cerr << "vistarelle-sim: line " << script.error->line << ": " << script.error->message
                  << '\n';
        return 2;
    }

    // The streams live in main, so they outlive RunSession, which holds pointers to them.
    std::ofstream trace;
    if (!trace_path.empty()) {
        trace.open(trace_path);
        if (!trace) {
            std::cerr << "vistarelle-sim: cannot write " << trace_path << '\n';
            return 2;
        }
        options.trace = &trace;
    }
    // The same program folder as vistarelle takes, checked the same way.
    options.program_dir =
        vistarelle::cli::show_folder_for(options.program_dir, kProgram.name, std::cerr);
    // A null result means show_folder_for refused the folder, and the run stops before the timings
    // file is opened.
    if (!options.program_dir) {
        return vistarelle::cli::kExitUsage;
    }
    std::ofstream timings;
    if (!timings_path.empty()) {
        timings.open(timings_path);
        if (!timings) {
            std::cerr << "vistarelle-sim: cannot write " << timings_path << '\n';
            return vistarelle::cli::kExitUsage;
        }
        options.timings = &timings;
    }
    // Dump lines go to standard output and step problems to standard error.
    options.dump = &std::cout;
    options.errors = &std::cerr;
    return vistarelle::sim::RunSession(script, options);
}
