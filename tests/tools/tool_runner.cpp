/*
 * Runs the built list tool through the shell as a child process and gives each test its own
 * scratch folder. run_list_tool builds one command line: change into the working folder,
 * optionally cap address space, then exec the tool under timeout with every argument
 * single-quoted. Its stdout and stderr go to temporary files, which are read back and deleted.
 * ScratchFolder names its folder from the process id and the running test's suite and name,
 * empties it on construction and removes it on destruction. write, read and device_folder all
 * resolve names under that folder.
 */
#include "tests/tools/tool_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tools_test {

namespace {

// Wraps text in single quotes for the shell. Each embedded quote becomes the sequence close-quote,
// escaped quote, reopen, so it's turns into 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text) {
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return quoted + "'";
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ToolRun run_list_tool(const std::vector<std::string>& args,
                      const std::filesystem::path& working_folder, ToolLimits limits) {
    const std::filesystem::path capture =
        std::filesystem::path(::testing::TempDir()) / ("list-tool-" + std::to_string(getpid()));
    std::string command = "cd " + shell_quoted(working_folder.string()) + " && ";
    // A sanitizer reserves far more address space than any limit on it would allow.
#ifndef VISTARELLE_SANITIZED
    constexpr bool kAddressSpaceCanBeLimited = true;
#else
    constexpr bool kAddressSpaceCanBeLimited = false;
#endif
    if (kAddressSpaceCanBeLimited && limits.memory_mb > 0) {
        // ulimit -v counts in kibibytes, hence the multiply: 256 MB becomes 262144.
        command += "ulimit -v " + std::to_string(limits.memory_mb * 1024) + " && ";
    }
    // exec replaces the shell with timeout, so the status seen is the tool's own. When timeout
    // sends SIGKILL, it is 137.
    command += "exec timeout -s KILL " + std::to_string(limits.seconds) + " " +
               shell_quoted(VISTARELLE_LIST_TOOL);
    for (const std::string& arg : args) {
        command += " " + shell_quoted(arg);
    }
    // stdin comes from /dev/null, so a tool that reads input gets end-of-file instead of waiting
    // until the timeout.
    command += " >" + shell_quoted(capture.string() + ".out") + " 2>" +
               shell_quoted(capture.string() + ".err") + " </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    // A status that is not a normal exit, such as a signal reaching the shell itself, maps to -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(capture.string() + ".out");
    run.err = slurp(capture.string() + ".err");
    std::filesystem::remove(capture.string() + ".out");
    std::filesystem::remove(capture.string() + ".err");
    return run;
}

ScratchFolder::ScratchFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ =
        std::filesystem::path(::testing::TempDir()) /
        ("tools-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    // Clears anything left by an earlier run under the same name before making the empty folder.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(const std::filesystem::path& name,
                                           std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string ScratchFolder::read(const std::filesystem::path& name) const {
    return slurp(path_ / name);
}

std::string ScratchFolder::device_folder() const {
    // Makes the path absolute and turns every slash into a backslash, then appends one more. For
    // example, /tmp/x becomes \tmp\x\.
    std::string device = std::filesystem::absolute(path_).string();
    for (char& ch : device) {
        if (ch == '/') {
            ch = '\\';
        }
    }
    return device + "\\";
}

}  // namespace tools_test
