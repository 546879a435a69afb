/*
 * Finds the program's own file: an override path held under a mutex, or else the running
 * executable read from the /proc/self/exe link. GetModuleFileName writes that path out as a
 * truncated device path.
 */
#include "platform/base/module.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "platform/base/cstring.h"
#include "platform/base/device_path.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

struct ProgramPath {
    std::mutex lock;
    fs::path override_path;
};

ProgramPath& program_path_state() {
    static ProgramPath state;
    return state;
}

fs::path running_executable() {
    std::error_code error;
    // If the link cannot be read, a fixed fallback path is used, so a path always comes back.
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("/vistarelle") : path;
}

}  // namespace

void set_program_path_override(const fs::path& host_path) {
    fs::path chosen = host_path;
    std::error_code error;
    if (!host_path.empty() && fs::is_directory(host_path, error)) {
        // Example: the directory /tmp/sim and an executable named app give /tmp/sim/app.
        chosen = fs::absolute(host_path, error) / running_executable().filename();
    } else if (!host_path.empty()) {
        chosen = fs::absolute(host_path, error);
    }
    auto& state = program_path_state();
    const std::lock_guard guard(state.lock);
    state.override_path = chosen;
}

fs::path program_host_path() {
    auto& state = program_path_state();
    {
        const std::lock_guard guard(state.lock);
        if (!state.override_path.empty()) {
            return state.override_path;
        }
    }
    return running_executable();
}

}  // namespace plat

DWORD GetModuleFileName(HMODULE /*module*/, LPTSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const CString path = plat::device_path_from_host(plat::program_host_path());
    // Example: size 5 and an eight-character path copy 4 characters, put the zero at buffer[4] and
    // return 4.
    const auto count = std::min<std::size_t>(path.view().size(), size - 1);
    std::copy_n(path.view().data(), count, buffer);
    buffer[count] = 0;
    return static_cast<DWORD>(count);
}
