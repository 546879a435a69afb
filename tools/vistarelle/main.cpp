// vistarelle: the viewer in a desktop window that shows the handheld's screen. The program
// folder (where the slide list lies) is the folder named on the command line, else the
// program's own folder when it holds a list, else the installed sample show. Without a window
// it plays the show on the headless host for a while and leaves screenshots.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/module.h"
#include "platform/framework/app_main.h"
#include "platform/host/sdl_host.h"
#include "tools/common/cli.h"
#include "tools/common/show_folder.h"
#include "tools/vistarelle/headless_show.h"
#include "tools/vistarelle/list_verdict.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;

constexpr vistarelle::cli::ProgramText kProgram{
    "vistarelle",
    "usage: vistarelle [DIR]\n"
    "       vistarelle --program-dir DIR\n"
    "       vistarelle --help | --version\n",
    "\n"
    "Plays the slide show whose list is DIR/Vistarelle.INI in a window, as if the program\n"
    "were installed in DIR (names in the list are relative to DIR). Without DIR: the\n"
    "program's own folder when it holds Vistarelle.INI, else the installed sample show.\n"
    "When the list does not verify, the viewer shows its warning screen and the first\n"
    "reason is printed on standard error. Without a display, part of the show is played\n"
    "on the headless screen and screenshots are left in ./vistarelle-shots/.\n"
    "F11 makes the window full screen. Settings are kept in\n"
    "$XDG_CONFIG_HOME/Tolvane/Vistarelle.conf.\n"
    "Exit status: 0 the viewer ended, 1 the window failed after it opened or the\n"
    "headless run failed, 2 a wrong command line or a DIR that is not a readable folder.\n"};

struct CommandLine {
    std::optional<fs::path> dir;
};

// The command line, or the exit status when the program ends here.
std::variant<CommandLine, int> parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (vistarelle::cli::is_help(arg)) {
            vistarelle::cli::print_help(std::cout, kProgram);
            return 0;
        }
        if (vistarelle::cli::is_version(arg)) {
            vistarelle::cli::print_version(std::cout, kProgram);
            return 0;
        }
        const bool is_option = arg == "--program-dir";
        if (!is_option && arg.starts_with("-") && arg != "-") {
            return vistarelle::cli::usage_error(std::cerr, kProgram,
                                                "unknown option " + std::string(arg));
        }
        if (is_option && i + 1 >= argc) {
            return vistarelle::cli::usage_error(std::cerr, kProgram, "--program-dir needs DIR");
        }
        if (line.dir) {
            return vistarelle::cli::usage_error(std::cerr, kProgram, "one DIR only");
        }
        line.dir = fs::path(is_option ? argv[++i] : argv[i]);
    }
    return line;
}

// Set (to the reason) in the environment of a run that follows a window that failed late.
constexpr const char* kNoWindowVariable = "VISTARELLE_NO_WINDOW";

// The window could not be opened after all, but the viewer has already started beside it:
// the program starts anew and plays on the headless screen, as if no display had been named.
// Starting anew leaves nothing half-done behind (the settings store is only ever replaced
// whole, and the new run writes the same values).
[[noreturn]] void restart_without_window(char** argv, const std::string& why) {
    std::cout.flush();
    std::cerr.flush();
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv(kNoWindowVariable, why.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::cerr << "vistarelle: " << why << "; cannot start again without the window ("
              << std::strerror(errno) << ")\n";
    std::_Exit(kExitFailure);
}

int play(const fs::path& folder, char** argv) {
    plat::set_program_path_override(folder);
    if (const char* why = std::getenv(kNoWindowVariable)) {
        // The run before this one has said all about the list already.
        const std::string reason = why;
        ::unsetenv(kNoWindowVariable);
        return vistarelle::launcher::play_headless(reason);
    }
    // The list is checked beside the program's own start, which does not wait for it: a show
    // of a thousand pictures takes milliseconds to check. Its line comes out whenever it is
    // ready beside a window; it comes first when there is none, and the check is waited for
    // before the program ends or starts anew.
    auto check = std::async(std::launch::async, [folder] {
        if (const auto reason = vistarelle::launcher::first_reason_list_fails(folder)) {
            std::cerr << "vistarelle: " + *reason + '\n';
        }
    });
    plat::host::SdlOptions options;
    options.window_failed_late = [argv, &check](const std::string& why) {
        check.wait();
        restart_without_window(argv, why);
    };
    try {
        return plat::host::run_with_sdl([] { return AfxWinMain(); }, options);
    } catch (const plat::host::WindowUnavailable& e) {
        check.wait();  // its line comes before the headless run's own
        return vistarelle::launcher::play_headless(e.what());
    } catch (const std::exception& e) {
        check.wait();
        std::cerr << "vistarelle: the window failed: " << e.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const auto folder = vistarelle::cli::show_folder_for(std::get<CommandLine>(parsed).dir,
                                                         kProgram.name, std::cerr);
    if (!folder) {
        return vistarelle::cli::kExitUsage;
    }
    return play(*folder, argv);
}
