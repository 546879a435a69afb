// vistarelle-list: checks a slide list the way the viewer reads it, and writes lists that
// verify. Both commands run the viewer's own loader, with the settings kept in memory.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/exception.h"
#include "tools/common/cli.h"
#include "tools/vistarelle_list/app_context.h"
#include "tools/vistarelle_list/list_report.h"
#include "tools/vistarelle_list/make_list.h"
#include "tools/vistarelle_list/report_output.h"

namespace {

// The list's file name: the default for check and for make's output, and the name appended when
// check is given a folder.
constexpr const char* kListName = "Vistarelle.INI";

constexpr const char* kUsage =
    "usage: vistarelle-list check [FILE | FOLDER] [--json]\n"
    "       vistarelle-list make FOLDER [--title TEXT] [-o FILE] [--force] [--recursive]\n"
    "       vistarelle-list --help | --version\n";

constexpr const char* kHelp =
    "\n"
    "check [FILE]   Reads the slide list FILE (default ./Vistarelle.INI; for a FOLDER,\n"
    "               FOLDER/Vistarelle.INI) as the viewer does when its program lies in FILE's\n"
    "               folder, and reports every line's fate, the declared and computed\n"
    "               signatures, the title and the accepted slides.\n"
    "  --json       Prints one JSON object instead of the text report.\n"
    "               Exit status: 0 the list verifies; 1 it does not, or a picture or the\n"
    "               list changed while it was checked; 2 FILE cannot be opened or read (a\n"
    "               folder, pipe, socket or device is no list) or the arguments are wrong;\n"
    "               3 internal disagreement with the loader.\n"
    "\n"
    "make FOLDER    Writes a slide list of the pictures in FOLDER (recognised by content), in\n"
    "               natural name order (img2 before img10), with their exact sizes and the\n"
    "               right signature. Names that a list cannot hold are skipped with a\n"
    "               warning; sub-folders are skipped, and counted, unless --recursive.\n"
    "  --title TEXT The show's title.\n"
    "  -o FILE      Where to write (default FOLDER/Vistarelle.INI); also --output.\n"
    "  --force      Replace an existing FILE.\n"
    "  --recursive  Take the pictures of sub-folders too (-r), each folder's in natural\n"
    "               order at its name's place, written as sub\\name.jpg.\n"
    "               Exit status: 0 written and verified; 1 refused (FILE exists), no\n"
    "               picture to list (nothing is written), the write failed (the old list\n"
    "               is kept) or the list does not verify; 2 the arguments are wrong or\n"
    "               FOLDER is not a folder.\n"
    "\n"
    "Options may also be written --title=TEXT; \"--\" ends the options.\n"
    "\n"
    "--help         Prints this text.\n"
    "--version      Prints the version.\n";

constexpr vistarelle::cli::ProgramText kProgram{"vistarelle-list", kUsage, kHelp};

int usage_error(const std::string& message) {
    return vistarelle::cli::usage_error(std::cerr, kProgram, message);
}

// Accepts at most one FILE plus --json, and refuses any other option word.
int run_check(const std::vector<vistarelle::cli::Word>& args) {
    std::optional<std::filesystem::path> file;
    bool json = false;
    for (const vistarelle::cli::Word& arg : args) {
        if (arg.is("--json")) {
            json = true;
        } else if (arg.option()) {
            return usage_error("unknown option " + arg.text);
        } else if (file) {
            return usage_error("check takes one FILE");
        } else {
            file = std::filesystem::path(arg.text);
        }
    }
    std::error_code not_a_folder;
    // If the folder test fails, the error code stays unread; the path is then treated as a file,
    // and the loader's open reports the failure as CannotOpen.
    if (file && std::filesystem::is_directory(*file, not_a_folder)) {
        *file /= kListName;  // a show's folder: the list in it
    }
    // With no FILE, the list in the working folder is checked.
    const std::filesystem::path list = file.value_or(kListName);
    // The context is declared before the check so it outlives it. The loader resolves names
    // against the program folder set here, which is the list's own folder.
    listtool::AppContext context(std::filesystem::absolute(list).parent_path());
    listtool::ListCheck check(list);
    try {
        // Both writers run the check and return its report; the exit status is 0 when the list
        // verifies and 1 when it does not.
        const listtool::ListReport& report = json ? listtool::write_json_report(check, std::cout)
                                                  : listtool::write_text_report(check, std::cout);
        // stdout is flushed before anything goes to stderr, so a partial report comes before the
        // error line when both reach one terminal.
        std::cout.flush();
        return report.ok ? 0 : 1;
    } catch (const listtool::CannotOpen& error) {
        std::cout.flush();
        std::cerr << "vistarelle-list: " << error.what() << "\n";
        return 2;
    } catch (const listtool::ChangedWhileChecked& error) {
        std::cout.flush();
        std::cerr << "vistarelle-list: " << error.what() << "\n";
        return 1;
    }
}

int run_make(const std::vector<vistarelle::cli::Word>& args) {
    listtool::MakeOptions options;
    std::optional<std::filesystem::path> folder;
    std::optional<std::filesystem::path> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const vistarelle::cli::Word& arg = args[i];
        if (arg.is("--force")) {
            options.force = true;
        } else if (arg.is("--recursive") || arg.is("-r")) {
            options.recursive = true;
        } else if (arg.is("--title") || arg.is("-o") || arg.is("--output")) {
            if (i + 1 >= args.size()) {
                return usage_error(arg.text + " needs a value");
            }
            const std::string& value = args[++i].text;
            if (arg.is("--title")) {
                options.title = value;
            } else {
                output = std::filesystem::path(value);
            }
        } else if (arg.option()) {
            return usage_error("unknown option " + arg.text);
        } else if (folder) {
            return usage_error("make takes one FOLDER");
        } else {
            folder = std::filesystem::path(arg.text);
        }
    }
    // Without a FOLDER there is no default and nothing is written.
    if (!folder) {
        return usage_error("make needs a FOLDER");
    }
    options.folder = *folder;
    options.output = output.value_or(*folder / kListName);
    // The context sits in the output's folder because make_list verifies the written list from
    // there, resolving names as the viewer would from the list's own place.
    listtool::AppContext context(std::filesystem::absolute(options.output).parent_path());
    return listtool::make_list(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is dropped, so args[0] is the command.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage_error("no command");
    }
    // Help and version are recognised only as the first word.
    if (vistarelle::cli::is_help(args[0]) || args[0] == "help") {
        vistarelle::cli::print_help(std::cout, kProgram);
        return 0;
    }
    if (vistarelle::cli::is_version(args[0])) {
        vistarelle::cli::print_version(std::cout, kProgram);
        return 0;
    }
    // Any other leading word that starts with a dash is refused before a command is looked for.
    if (args[0].starts_with("-")) {
        return usage_error("unknown option " + std::string(args[0]));
    }
    // Only the words after the command are parsed, and --title and --output are named to the
    // shared parser.
    const std::vector<vistarelle::cli::Word> rest = vistarelle::cli::words(
        std::vector<std::string_view>(args.begin() + 1, args.end()), {"--title", "--output"});
    // Exceptions from either command map to exit statuses. LoaderDisagrees gives 3, and its clause
    // must come first because it is also a std::exception; other standard and platform exceptions
    // give 1.
    try {
        if (args[0] == "check") {
            return run_check(rest);
        }
        if (args[0] == "make") {
            return run_make(rest);
        }
    } catch (const listtool::LoaderDisagrees& error) {
        std::cerr << "vistarelle-list: internal error: " << error.what() << "\n";
        return 3;
    } catch (const std::exception& error) {
        std::cerr << "vistarelle-list: " << error.what() << "\n";
        return 1;
    } catch (const CException& error) {
        std::cerr << "vistarelle-list: " << plat::to_utf8(error.GetErrorText()) << "\n";
        return 1;
    }
    // Reached only when the first word is neither check nor make.
    return usage_error("unknown command " + std::string(args[0]));
}
