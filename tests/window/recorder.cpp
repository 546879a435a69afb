/*
 * Records every message that reaches windows of the "Recording" class so tests can compare the
 * sequence with a table of expected messages. The static procedure finds the live Recorder through
 * the file-level `current` pointer and appends a Seen entry before any per-window handler or
 * DefWindowProc runs. An entry counts as posted when it matches the message that the host's
 * pre-translate hook last stored and the procedure is not already running; otherwise it counts as
 * sent. `expect` filters the record, lists it, and reports only the first difference together with
 * the caller's file and line.
 */
#include "tests/window/recorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/gdi/gdi.h"

namespace window_test {
namespace {

// Set by the most recent constructor and cleared by the destructor; while it is null, the
// procedure only forwards messages to DefWindowProc and records nothing.
Recorder* current = nullptr;
constexpr char16_t kClassName[] = u"Recording";

// Built once on first use; message_name falls back to hex for any value not listed here.
const std::map<UINT, const char*>& names() {
    static const std::map<UINT, const char*> table{
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_USER, "WM_USER"},
        {WM_USER + 1, "WM_USER+1"},
        {WM_USER + 2, "WM_USER+2"},
    };
    return table;
}

// Via::any breaks out of the switch to the final return, so every enumerator yields a string.
const char* via_name(Via via) {
    switch (via) {
        case Via::sent:
            return "sent";
        case Via::posted:
            return "posted";
        case Via::any:
            break;
    }
    return "any";
}

}  // namespace

// An unlisted message prints as hex, e.g. 0x1234 gives "0x1234".
std::string message_name(UINT message) {
    const auto it = names().find(message);
    if (it != names().end()) {
        return it->second;
    }
    std::ostringstream out;
    out << "0x" << std::hex << message;
    return out.str();
}

Recorder::Recorder() {
    current = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = &Recorder::procedure;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
    // Keeps a copy of each message about to be dispatched and returns false every time; procedure
    // compares against this copy to tell posted messages from sent ones.
    host_.set_pre_translate([this](MSG& msg) {
        dispatching_ = msg;
        return false;
    });
}

Recorder::~Recorder() {
    current = nullptr;
}

HWND Recorder::create(const std::string& name, DWORD style, RECT rect, HWND parent, DWORD ex_style,
                      int id) {
    // A left edge of CW_USEDEFAULT asks for the default place and size, so the width is the
    // default too.
    const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    // The child id travels in the menu-handle argument; the height is always bottom minus top,
    // even when the left edge is CW_USEDEFAULT.
    const HWND hwnd = CreateWindowEx(
        ex_style, kClassName, u"", style, rect.left, rect.top, width, rect.bottom - rect.top,
        parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    // Creating or naming the same handle again replaces its earlier name.
    names_[hwnd] = name;
    return hwnd;
}

// Linear search in handle order: with duplicate names, the smallest handle wins, and an unknown
// name gives nullptr.
HWND Recorder::operator[](const std::string& name) const {
    for (const auto& [hwnd, n] : names_) {
        if (n == name) {
            return hwnd;
        }
    }
    return nullptr;
}

// An unnamed window prints as its streamed handle value, so listings can still tell windows apart.
std::string Recorder::name_of(HWND hwnd) const {
    const auto it = names_.find(hwnd);
    if (it != names_.end()) {
        return it->second;
    }
    std::ostringstream out;
    out << hwnd;
    return out.str();
}

std::vector<Seen> Recorder::only(UINT message) const {
    std::vector<Seen> out;
    for (const Seen& s : seen_) {
        if (s.message == message) {
            out.push_back(s);
        }
    }
    return out;
}

// The procedure is static because the window class takes a plain function pointer; it reaches its
// state only through `current`.
LRESULT Recorder::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Recorder* r = current;
    if (r == nullptr) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    Via via = Via::sent;
    // At depth_ 0, a match on all four fields with the stored dispatch marks the message as
    // posted. Resetting dispatching_ ensures that a later sent message with identical fields is
    // not also counted as posted. While depth_ is above zero, every message counts as sent.
    if (r->depth_ == 0 && r->dispatching_ && r->dispatching_->hwnd == hwnd &&
        r->dispatching_->message == message && r->dispatching_->wParam == wparam &&
        r->dispatching_->lParam == lparam) {
        via = Via::posted;
        r->dispatching_.reset();
    }
    // Recorded before the handler runs, so a message sent from inside a handler appears after the
    // message that caused it.
    r->seen_.push_back(Seen{hwnd, message, wparam, lparam, via});
    ++r->depth_;
    std::optional<LRESULT> handled;
    const auto it = r->handlers_.find(hwnd);
    if (it != r->handlers_.end()) {
        // Calling on() for the same window from inside the handler would destroy the stored
        // std::function; calling through this copy keeps it alive.
        const Handler handler = it->second;  // the handler may replace itself
        handled = handler(hwnd, message, wparam, lparam);
    }
    // A handler that returns nullopt lets DefWindowProc run; any value it returns replaces default
    // processing.
    const LRESULT result = handled ? *handled : DefWindowProc(hwnd, message, wparam, lparam);
    --r->depth_;
    return result;
}

void Recorder::expect(const std::vector<Expected>& expected, const std::set<UINT>& filter,
                      CallerLocation where) const {
    std::vector<Seen> actual;
    for (const Seen& s : seen_) {
        // With an empty filter, only the two window-position notifications are dropped; otherwise
        // only the listed messages are kept.
        const bool keep =
            filter.empty() ? (s.message != WM_WINDOWPOSCHANGING && s.message != WM_WINDOWPOSCHANGED)
                           : filter.count(s.message) != 0;
        if (keep) {
            actual.push_back(s);
        }
    }
    std::ostringstream listing;
    for (const Seen& s : actual) {
        listing << "  " << name_of(s.hwnd) << " " << message_name(s.message) << " w=" << s.wparam
                << " l=" << s.lparam << " (" << via_name(s.via) << ")\n";
    }
    const std::string context = std::string("expected at ") + where.file_name() + ":" +
                                std::to_string(where.line()) + "\nrecorded:\n" + listing.str();
    // Runs to the longer of the two lists, so both a missing and an extra message are caught; each
    // branch returns after one failure.
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        if (i >= actual.size()) {
            ADD_FAILURE() << "message " << i << ": expected " << expected[i].window << " "
                          << message_name(expected[i].message) << ", nothing more recorded\n"
                          << context;
            return;
        }
        if (i >= expected.size()) {
            ADD_FAILURE() << "message " << i << ": unexpected " << name_of(actual[i].hwnd) << " "
                          << message_name(actual[i].message) << "\n"
                          << context;
            return;
        }
        const Expected& e = expected[i];
        const Seen& a = actual[i];
        // Windows are compared by name_of, Via::any matches either delivery, and an absent wparam
        // or lparam is not checked.
        const bool same = name_of(a.hwnd) == e.window && a.message == e.message &&
                          (e.via == Via::any || e.via == a.via) &&
                          (!e.wparam || *e.wparam == a.wparam) &&
                          (!e.lparam || *e.lparam == a.lparam);
        if (!same) {
            ADD_FAILURE() << "message " << i << ": expected " << e.window << " "
                          << message_name(e.message) << " (" << via_name(e.via) << ")"
                          << (e.wparam ? " w=" + std::to_string(*e.wparam) : "")
                          << (e.lparam ? " l=" + std::to_string(*e.lparam) : "") << ", got "
                          << name_of(a.hwnd) << " " << message_name(a.message) << " w=" << a.wparam
                          << " l=" << a.lparam << " (" << via_name(a.via) << ")\n"
                          << context;
            return;
        }
    }
}

}  // namespace window_test
