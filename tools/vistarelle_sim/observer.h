// What the simulator sees of the running program: the platform calls it makes (written to the
// trace file), the slide-show timer's period, whether the viewer is painting or waiting inside
// a tap-and-hold, and the one-line JSON state of `dump`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/window/user.h"

class CMainFrame;

namespace vistarelle::sim {

class Observer {
public:
    // `now_ms` reads the virtual clock; `trace` receives one line per traced call (null: none).
    Observer(std::function<std::uint64_t()> now_ms, std::ostream* trace);
    ~Observer();
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // The state as one line of JSON with the keys the scripts rely on.
    std::string DumpJson();

private:
    void OnCall(std::string_view call, std::string_view arguments);
    bool Wanted(std::string_view call, std::string_view arguments) const;
    void HookView();
    static LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<std::uint64_t()> now_ms_;
    std::ostream* trace_;
    std::map<UINT_PTR, UINT> view_timers_;  // id -> period, as the view started them
    HWND hooked_view_ = nullptr;
    WNDPROC view_super_ = nullptr;
    int painting_ = 0;
    bool in_stylus_down_ = false;
    bool menu_tracked_ = false;

    static Observer* current_;
};

// The main frame while it exists, else null.
CMainFrame* MainFrame();

}  // namespace vistarelle::sim
