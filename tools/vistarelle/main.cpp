// vistarelle: the viewer in a desktop window that shows the handheld's screen. The program
// folder (where the slide list lies) is a folder named on the command line that holds a list, or
// a list's own folder; for a folder without a list, or picture files, a private folder with a
// list written for them; with no name, the program's own folder when it holds a list, else the
// installed sample show. Without a window it plays the show on the headless host for a while
// and leaves screenshots.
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
#include <system_error>
#include <variant>
#include <vector>

#include "platform/base/module.h"
#include "platform/framework/app_main.h"
#include "platform/host/sdl_host.h"
#include "tools/common/cli.h"
#include "tools/common/show_folder.h"
#include "tools/vistarelle/headless_show.h"
#include "tools/vistarelle/list_verdict.h"
#include "tools/vistarelle/prepare_show.h"
#include "tools/vistarelle/temp_show.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;

constexpr vistarelle::cli::ProgramText kProgram{
    "vistarelle",
    "usage: vistarelle [--fullscreen] [DIR | LIST | PICTURE...]\n"
    "       vistarelle [--fullscreen] --program-dir DIR\n"
    "       vistarelle --help | --version\n",
    "\n"
    "Plays a slide show in a window. DIR holding Vistarelle.INI: that list, as if the\n"
    "program were installed in DIR (names in the list are relative to DIR). DIR without\n"
    "one: the pictures in it, in natural name order, titled with DIR's name\n"
    "(\"vistarelle-list make DIR\" writes a list that keeps an order and a title). LIST, a\n"
    "slide list of any name: as if the program were installed in LIST's folder. PICTURE...:\n"
    "those pictures, in the order given. Pictures are recognised by their content; names\n"
    "a list cannot hold (Windows-1252 text) are skipped with a line each. Without a name:\n"
    "the program's own folder when it holds Vistarelle.INI, else the installed sample show.\n"
    "--program-dir DIR takes DIR as the program folder, whether it holds a list or not.\n"
    "When the list does not verify, the viewer shows its warning screen and the first\n"
    "reason is printed on standard error. Without a display, part of the show is played\n"
    "on the headless screen and screenshots are left in ./vistarelle-shots/.\n"
    "--fullscreen starts the window full screen (a photo frame, a kiosk); there the\n"
    "pointer hides while it rests. F11 makes the window full screen and back.\n"
    "Settings are kept in\n"
    "$XDG_CONFIG_HOME/Tolvane/Vistarelle.conf.\n"
    "Exit status: 0 the viewer ended, 1 the window failed after it opened or the\n"
    "headless run failed, 2 a wrong command line, a name that cannot be read or played,\n"
    "or nothing to play.\n"};

struct CommandLine {
    std::optional<fs::path> program_dir;  // --program-dir DIR
    std::vector<fs::path> names;
    bool fullscreen = false;  // --fullscreen
};

// The command line, or the exit status when the program ends here.
std::variant<CommandLine, int> parse(int argc, char** argv) {
    CommandLine line;
    const std::vector<vistarelle::cli::Word> words =
        vistarelle::cli::words(argc, argv, {"--program-dir"});
    for (std::size_t i = 0; i < words.size(); ++i) {
        const vistarelle::cli::Word& word = words[i];
        if (!word.operand && vistarelle::cli::is_help(word.text)) {
            vistarelle::cli::print_help(std::cout, kProgram);
            return 0;
        }
        if (!word.operand && vistarelle::cli::is_version(word.text)) {
            vistarelle::cli::print_version(std::cout, kProgram);
            return 0;
        }
        if (word.is("--fullscreen")) {
            line.fullscreen = true;
            continue;
        }
        const bool is_option = word.is("--program-dir");
        if (!is_option && word.option()) {
            return vistarelle::cli::usage_error(std::cerr, kProgram, "unknown option " + word.text);
        }
        if (is_option && i + 1 >= words.size()) {
            return vistarelle::cli::usage_error(std::cerr, kProgram, "--program-dir needs DIR");
        }
        if (is_option && line.program_dir) {
            return vistarelle::cli::usage_error(std::cerr, kProgram, "one --program-dir only");
        }
        if (is_option) {
            line.program_dir = fs::path(words[++i].text);
        } else {
            line.names.emplace_back(word.text);
        }
    }
    if (line.program_dir && !line.names.empty()) {
        return vistarelle::cli::usage_error(std::cerr, kProgram,
                                            "--program-dir DIR takes no other name");
    }
    return line;
}

// Set (to the reason) in the environment of a run that follows a window that failed late.
constexpr const char* kNoWindowVariable = "VISTARELLE_NO_WINDOW";

// The window could not be opened after all, but the viewer has already started beside it:
// the program starts anew and plays on the headless screen, as if no display had been named.
// Starting anew leaves nothing half-done behind (the settings store is only ever replaced
// whole, and the new run writes the same values).
// A private folder with the list goes on to the new run, which removes it when it ends.
// The new run gets an environment of its own: this one's may not change while the program's
// other threads (decoding ahead) read it.
[[noreturn]] void restart_without_window(char** argv, const std::string& why,
                                         vistarelle::launcher::TempShow* temp) {
    std::cout.flush();
    std::cerr.flush();
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != kNoWindowVariable &&
            name != vistarelle::launcher::TempShow::kHandOnVariable) {
            entries.emplace_back(text);
        }
    }
    entries.push_back(std::string(kNoWindowVariable) + '=' + why);
    if (temp != nullptr) {
        entries.push_back(temp->hand_on());
    }
    std::vector<char*> environment;
    for (std::string& entry : entries) {
        environment.push_back(entry.data());
    }
    environment.push_back(nullptr);
    ::execve("/proc/self/exe", argv, environment.data());
    std::cerr << "vistarelle: " << why << "; cannot start again without the window ("
              << std::generic_category().message(errno) << ")\n";
    if (temp != nullptr) {
        temp->remove_now();  // _Exit runs no destructor
    }
    std::_Exit(kExitFailure);
}

int play(vistarelle::launcher::PreparedShow& show, bool fullscreen, char** argv) {
    const fs::path folder = show.program_folder;
    plat::set_program_path_override(folder);
    vistarelle::launcher::TempShow* const temp = show.temp ? &*show.temp : nullptr;
    if (const char* why = std::getenv(kNoWindowVariable)) {
        // The run before this one has said all about the list already.
        const std::string reason = why;
        ::unsetenv(kNoWindowVariable);  // NOLINT(concurrency-mt-unsafe): no thread runs yet
        return vistarelle::launcher::play_headless(reason);
    }
    // Before the first thread: the environment may change only while no other thread reads it.
    plat::host::prepare_environment_for_sdl();
    // The list is checked beside the program's own start, which does not wait for it: a show
    // of a thousand pictures takes milliseconds to check. Its line comes out whenever it is
    // ready beside a window; it comes first when there is none, and the check is waited for
    // before the program ends or starts anew.
    auto check = std::async(std::launch::async, [folder, list = show.list] {
        if (const auto reason = vistarelle::launcher::first_reason_list_fails(folder, list)) {
            std::cerr << "vistarelle: " + *reason + '\n';
        }
    });
    plat::host::SdlOptions options;
    options.fullscreen = fullscreen;
    options.window_failed_late = [argv, &check, temp](const std::string& why) {
        check.wait();
        restart_without_window(argv, why, temp);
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

// What this run plays: the private folder a run before it handed on, the folder of
// --program-dir as it is, the default show, or what the names on the command line come to.
std::variant<vistarelle::launcher::PreparedShow, int> show_for(const CommandLine& line) {
    using vistarelle::launcher::PreparedShow;
    using vistarelle::launcher::TempShow;
    if (const char* handed = std::getenv(TempShow::kHandOnVariable)) {
        auto temp =
            std::getenv(kNoWindowVariable) != nullptr ? TempShow::adopt(handed) : std::nullopt;
        ::unsetenv(TempShow::kHandOnVariable);  // NOLINT(concurrency-mt-unsafe): no thread yet
        if (temp) {
            const fs::path folder = temp->folder();
            return PreparedShow{folder, std::move(temp), std::nullopt};
        }
    }
    if (!line.names.empty()) {
        return vistarelle::launcher::prepare_show(line.names, std::cerr);
    }
    const auto folder =
        vistarelle::cli::show_folder_for(line.program_dir, kProgram.name, std::cerr);
    if (!folder) {
        return vistarelle::cli::kExitUsage;
    }
    return PreparedShow{*folder, std::nullopt, std::nullopt};
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    auto show = show_for(line);
    if (const int* status = std::get_if<int>(&show)) {
        return *status;
    }
    return play(std::get<vistarelle::launcher::PreparedShow>(show), line.fullscreen, argv);
}
