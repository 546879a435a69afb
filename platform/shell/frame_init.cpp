/*
 * Records each SHInitFrame call's window and flags, in order, in a process-wide list that tests
 * read and clear. It then starts the shell only for a real window.
 */
#include <cstdio>
#include <string>

#include "platform/base/trace.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_system.h"
#include "platform/window/user.h"

namespace plat::shell {
namespace {

std::vector<FrameCreationCall>& calls() {
    static std::vector<FrameCreationCall> instance;
    return instance;
}

}  // namespace

const std::vector<FrameCreationCall>& frame_creation_calls() {
    return calls();
}
void clear_frame_creation_calls() {
    calls().clear();
}

}  // namespace plat::shell

BOOL SHInitFrame(HWND frame, DWORD flags) {
    plat::trace::call("SHInitFrame", [&] {
        char text[64];
        std::snprintf(text, sizeof text, "hwnd=%p, flags=%u", static_cast<void*>(frame), flags);
        return std::string(text);
    });
    // Recorded before the window check, so a call with a non-window handle is still listed but
    // returns FALSE without starting the shell.
    plat::shell::calls().push_back({frame, flags});
    if (!IsWindow(frame)) {
        return FALSE;
    }
    plat::shell::start();
    return TRUE;
}
