// The running program's own file, written as a device path.
#pragma once

#include <filesystem>

#include "platform/base/wintypes.h"

// The full device path of the program's file (the module handle is ignored: there is one
// module). Copies at most size - 1 characters plus a zero and returns the count copied.
DWORD GetModuleFileName(HMODULE module, LPTSTR buffer, DWORD size);

namespace plat {

// Says where the program lives, for the simulator and tools. Given an existing directory, the
// program is taken to be a file of the running executable's name inside it; given any other
// path, that path is the program's file. An empty path removes the override.
void set_program_path_override(const std::filesystem::path& host_path);

// The program's file as a host path: the override, or the running executable.
std::filesystem::path program_host_path();

}  // namespace plat
