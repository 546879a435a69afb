// Runs the built slide-list tool as a separate program, in folders the tests make.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tools_test {

struct ToolRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// What a run may take: it is killed after `seconds` (exit code 137), and its address space is
// held to `memory_mb` when that is not 0.
struct ToolLimits {
    int seconds = 120;
    int memory_mb = 0;
};

// Runs vistarelle-list with the arguments, in `working_folder`.
ToolRun run_list_tool(const std::vector<std::string>& args,
                      const std::filesystem::path& working_folder, ToolLimits limits = {});

// A fresh, empty folder for one test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& path() const { return path_; }
    // Writes a file of the given bytes (folders made as needed) and returns its path.
    std::filesystem::path write(const std::filesystem::path& name, std::string_view bytes) const;
    std::string read(const std::filesystem::path& name) const;
    // The folder as the loader spells it: a device path, with a final backslash.
    std::string device_folder() const;

private:
    std::filesystem::path path_;
};

}  // namespace tools_test
