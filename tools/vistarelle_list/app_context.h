// What the slide list loader expects around it: an application object whose program lives in
// the list's folder, with its settings in memory, so that running the loader never touches the
// user's stored settings.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/base/cstring.h"
#include "platform/framework/winapp.h"

namespace listtool {

class AppContext {
public:
    // The program is taken to live in `program_folder` (a host path).
    explicit AppContext(const std::filesystem::path& program_folder);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
    ~AppContext();

private:
    CWinApp app_;
};

// The program folder exactly as the loader works it out.
CString loader_program_folder();
// The title the loader stored; none when nothing was stored.
std::optional<CString> stored_title();

}  // namespace listtool
