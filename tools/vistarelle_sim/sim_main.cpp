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

#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"

namespace {

int Usage() {
    std::cerr << "usage: vistarelle-sim [--program-dir DIR] [--profile FILE] [--trace FILE] "
                 "[--timings FILE] [SCRIPT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vistarelle::sim::SessionOptions options;
    std::string script_path = "-";
    std::string trace_path;
    std::string timings_path;
    bool script_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--program-dir") {
            if (!value(text)) {
                return Usage();
            }
            options.program_dir = text;
        } else if (arg == "--profile") {
            if (!value(text)) {
                return Usage();
            }
            options.profile = text;
        } else if (arg == "--trace") {
            if (!value(trace_path)) {
                return Usage();
            }
        } else if (arg == "--timings") {
            if (!value(timings_path)) {
                return Usage();
            }
        } else if (arg == "-h" || arg == "--help") {
            Usage();
            return 0;
        } else if ((arg.empty() || arg[0] != '-' || arg == "-") && !script_given) {
            script_path = arg;
            script_given = true;
        } else {
            return Usage();
        }
    }

    vistarelle::sim::Script script;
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
    if (script.error) {
        std::cerr << "vistarelle-sim: line " << script.error->line << ": " << script.error->message
                  << '\n';
        return 2;
    }

    std::ofstream trace;
    if (!trace_path.empty()) {
        trace.open(trace_path);
        if (!trace) {
            std::cerr << "vistarelle-sim: cannot write " << trace_path << '\n';
            return 2;
        }
        options.trace = &trace;
    }
    std::ofstream timings;
    if (!timings_path.empty()) {
        timings.open(timings_path);
        if (!timings) {
            std::cerr << "vistarelle-sim: cannot write " << timings_path << '\n';
            return 2;
        }
        options.timings = &timings;
    }
    options.dump = &std::cout;
    options.errors = &std::cerr;
    return vistarelle::sim::RunSession(script, options);
}
