/*
 * Implements the fixture shared by the shell tests. The script host's wait runs the next queued
 * step, else moves the virtual clock to the deadline, else throws. The recording window procedure
 * logs messages into the running test and lets that test intercept stylus-down and menu-popup
 * setup. SetUp and TearDown bracket each test with a reset of the window system, and the small
 * helpers post stylus and key input or read back screen pixels.
 */
#include "tests/shell/shell_fixture.h"

#include <stdexcept>

#include "platform/controls/commandbar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/shell/shell_system.h"

namespace shelltest {

// The running test, reached by recording_proc, which is a plain function; it is null outside SetUp
// and TearDown, and the procedure then records nothing.
ShellTest* ShellTest::current = nullptr;

// A queued step wins over a deadline, so the clock only moves once the steps run out. Each call
// runs at most one step, so the program can take in what that step posted before the next step
// runs.
void ScriptHost::wait(std::optional<std::uint64_t> deadline_ms) {
    if (!m_steps.empty()) {
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        return;
    }
    if (deadline_ms) {
        // The max keeps the clock from running backwards: now 5000 with a deadline of 3000 stays
        // at 5000.
        m_now = std::max(m_now, *deadline_ms);
        return;
    }
    throw std::runtime_error("the program waits for input that the script never gives");
}

namespace {

LRESULT recording_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    ShellTest* test = ShellTest::current;
    // Paints and erases are left out so that the log shows the same messages however often windows
    // repaint.
    if (test != nullptr && message != WM_PAINT && message != WM_ERASEBKGND) {
        test->log.push_back({hwnd, message, wparam, lparam, GetTickCount()});
    }
    if (test != nullptr && message == WM_LBUTTONDOWN && test->on_stylus_down) {
        // The casts through int16 keep negative coordinates negative, e.g. a low word of 0xFFFB
        // gives -5.
        test->on_stylus_down(hwnd, POINT{static_cast<std::int16_t>(LOWORD(lparam)),
                                         static_cast<std::int16_t>(HIWORD(lparam))});
        // The hook replaces default handling; DefWindowProc is not called.
        return 0;
    }
    if (test != nullptr && message == WM_INITMENUPOPUP && test->on_init_menu_popup) {
        test->on_init_menu_popup(reinterpret_cast<HMENU>(wparam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// task_bar_test creates a window by this literal, so the two must match.
constexpr LPCTSTR kRecordingClass = u"ShellTestWindow";

}  // namespace

// Reset comes first so no window from an earlier test survives; current is set before the class is
// registered and the shell started, so messages are recorded from the start.
void ShellTest::SetUp() {
    plat::window::reset();
    plat::window::install_host(&host);
    plat::shell::set_gesture_result_override(std::nullopt);
    plat::shell::clear_frame_creation_calls();
    plat::commandbar::set_input_panel_button_visible(true);
    current = this;
    register_recording_class();
    plat::shell::start();
}

// Called again after any reset, as the sessions test does. COLOR_WINDOW + 1 is the Win32 way to
// name a system-colour brush, and the tests read white from it.
void ShellTest::register_recording_class() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &recording_proc;
    wc.lpszClassName = kRecordingClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    RegisterClass(&wc);
}

// current is cleared before the reset, so windows being destroyed log nothing into a finished
// test.
void ShellTest::TearDown() {
    current = nullptr;
    plat::window::reset();
    plat::window::install_host(nullptr);
}

// Converts edges to width and height: the default is 240 by 268 at (0, 26).
HWND ShellTest::make_frame(RECT rect) {
    const HWND hwnd = CreateWindowEx(0, kRecordingClass, u"Frame", WS_POPUP | WS_VISIBLE, rect.left,
                                     rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                     nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

void ShellTest::run_until_idle() {
    MSG msg{};
    // PM_REMOVE takes each message off the queue; messages that handlers post while dispatching
    // are drained in the same loop.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
    }
}

void ShellTest::tap_down(POINT p) {
    plat::window::post_input(
        plat::window::InputEvent::stylus(plat::window::InputKind::stylus_down, p.x, p.y));
}

void ShellTest::move(POINT p) {
    plat::window::post_input(
        plat::window::InputEvent::stylus(plat::window::InputKind::stylus_move, p.x, p.y));
}

void ShellTest::tap_up(POINT p) {
    plat::window::post_input(
        plat::window::InputEvent::stylus(plat::window::InputKind::stylus_up, p.x, p.y));
}

void ShellTest::key(UINT vk) {
    // A down then an up, so each call is one whole key press.
    plat::window::post_input(plat::window::InputEvent::key(plat::window::InputKind::key_down, vk));
    plat::window::post_input(plat::window::InputEvent::key(plat::window::InputKind::key_up, vk));
}

std::vector<Recorded> ShellTest::received(UINT message) const {
    std::vector<Recorded> out;
    for (const Recorded& r : log) {
        if (r.message == message) {
            out.push_back(r);
        }
    }
    return out;
}

std::uint32_t ShellTest::screen_at(int x, int y) {
    const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
    // Rows are stride_bytes apart. The top byte is masked off, and x and y are not checked, so
    // they must lie on the screen.
    const auto* row = reinterpret_cast<const std::uint32_t*>(screen.data + y * screen.stride_bytes);
    return row[x] & 0xFFFFFF;
}

}  // namespace shelltest
