// Test support: windows whose procedure records every message it receives (and whether it came
// from the queue or was sent), expected sequences written as tables, and a comparison that
// reports the first difference and the caller's line.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/window/user.h"
#include "tests/window/caller_location.h"

namespace window_test {

enum class Via { sent, posted, any };

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    Via via;
};

struct Expected {
    std::string window;
    UINT message;
    Via via = Via::any;
    std::optional<WPARAM> wparam = std::nullopt;
    std::optional<LPARAM> lparam = std::nullopt;
};

// A handler run before the default processing; returning a value skips it.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

std::string message_name(UINT message);

// Owns the headless host and the recording windows of one test.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    plat::host::HeadlessHost& host() { return host_; }

    // A recording window with a white background; `name` identifies it in expectations.
    HWND create(const std::string& name, DWORD style, RECT rect, HWND parent = nullptr,
                DWORD ex_style = 0, int id = 0);
    void name(HWND hwnd, const std::string& name) { names_[hwnd] = name; }
    HWND operator[](const std::string& name) const;
    std::string name_of(HWND hwnd) const;

    void on(HWND hwnd, Handler handler) { handlers_[hwnd] = std::move(handler); }

    const std::vector<Seen>& seen() const { return seen_; }
    void clear() { seen_.clear(); }
    // The recorded messages of one kind, in order.
    std::vector<Seen> only(UINT message) const;

    // Compares the recorded messages (those in `filter`, or all but the window-position
    // notifications when it is empty) with `expected`.
    void expect(const std::vector<Expected>& expected, const std::set<UINT>& filter = {},
                CallerLocation where = CallerLocation::current()) const;

    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

private:
    plat::host::HeadlessHost host_;
    std::map<HWND, std::string> names_;
    std::map<HWND, Handler> handlers_;
    std::vector<Seen> seen_;
    int depth_ = 0;
    std::optional<MSG> dispatching_;
};

}  // namespace window_test
