/*
 * Builds the end of the message shown when a slide list cannot be opened. unopenable_list_advice
 * stats the list's path and picks a reason from what is there: nothing, a folder, a pipe or
 * socket, a device, or a file it could not open. Each reason ends with a command from
 * make_command. That command passes the folder and list paths through shell_word, so a person can
 * paste it into a POSIX shell as printed.
 */
#include "tools/common/list_advice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tools/common/show_folder.h"

namespace vistarelle::cli {
namespace {

// Only ASCII letters, digits and the listed punctuation may stand unquoted; a space, a quote or
// any byte above 127 forces single quotes.
bool plain_in_shell(char c) {
    const bool alphanumeric =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alphanumeric || std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
}

}  // namespace

std::string make_command(const std::filesystem::path& list, const std::filesystem::path& folder,
                         bool force) {
    // The whole command is set in double quotes inside the message; this opening quote pairs with
    // the one added on return.
    std::string command = "\"vistarelle-list make ";
    if (force) {
        command += "--force ";
    }
    command += shell_word(folder.string());
    // -o appears only when the list is not make's own place after normalising, so folder "show"
    // with list "show/./Vistarelle.INI" gives no -o.
    if (list.lexically_normal() != (folder / kListName).lexically_normal()) {
        command += " -o " + shell_word(list.string());
    }
    return command + "\"";
}

std::string shell_word(const std::string& text) {
    // An empty text starts as not plain, so it comes back as '' instead of vanishing from the
    // command.
    bool plain = !text.empty();
    for (const char c : text) {
        plain = plain && plain_in_shell(c);
    }
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        // Each single quote becomes '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string unopenable_list_advice(const std::filesystem::path& list,
                                   const std::filesystem::path& folder) {
    struct stat info {};
    // When nothing is there (ENOENT), make needs no --force. Any other stat failure is reported by
    // its system message alone, with no command.
    if (::stat(list.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return "no such file; " + make_command(list, folder, false) + " writes one";
        }
        return std::generic_category().message(errno);
    }
    // These cases advise removing the thing first, so the command after it needs no --force.
    const std::string then_make = ", then " + make_command(list, folder, false) + " writes a list";
    if (S_ISDIR(info.st_mode)) {
        return "a folder, not a file; remove or rename it" + then_make;
    }
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        return std::string(S_ISFIFO(info.st_mode) ? "a named pipe" : "a socket") +
               ", not a file; remove or rename it" + then_make;
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return "a device, not a file; remove or rename it" + then_make;
    }
    // Anything else stat could see but open could not read is taken as unreadable. The command
    // here carries --force, because it would replace a list that exists.
    return "permission denied; make it readable (chmod a+r " + shell_word(list.string()) +
           "), or " + make_command(list, folder, true) + " writes a new one";
}

}  // namespace vistarelle::cli
