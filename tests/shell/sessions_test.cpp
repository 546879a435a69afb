// Two runs of the window system in one process, with a reset between them, as a test program or
// a host starting the program again has them. Handles start again after a reset, so the second
// run meets the first run's handle numbers: whatever kept state by handle outside the windows
// would hand it to the wrong window.
#include "platform/base/resources.h"
#include "platform/controls/commandbar.h"
#include "platform/controls/controls.h"
#include "platform/shell/shell_system.h"
#include "res/resource.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

struct Session {
    HWND task_bar = nullptr;
    HWND frame = nullptr;
    HWND bar = nullptr;
    HWND check_box = nullptr;
};

class TwoSessions : public ShellTest {
protected:
    // Starts the shell (after an ordinary window when `window_first`), builds a frame with its
    // command bar and a check box, and uses each of them.
    Session run_session(bool window_first) {
        Session s;
        const HWND early = window_first ? make_frame() : nullptr;
        plat::shell::start();
        s.task_bar = plat::shell::task_bar_window();
        EXPECT_NE(s.task_bar, nullptr);
        EXPECT_NE(s.task_bar, early) << "an ordinary window taken for the task bar";
        EXPECT_TRUE(plat::shell::task_bar_visible());
        EXPECT_TRUE(plat::window::next_timer_due_ms().has_value()) << "the clock runs";

        s.frame = early != nullptr ? early : make_frame();
        s.bar = CommandBar_Create(nullptr, s.frame, 0xE800);
        EXPECT_NE(s.bar, nullptr);
        EXPECT_NE(CommandBar_LoadToolbar(s.bar, nullptr, IDR_MAINFRAME), FALSE);
        CommandBar_SetBarStyle(s.bar, CommandBar_GetBarStyle(s.bar) | CBRS_TOOLTIPS);
        InitCommonControls();
        s.check_box = CreateWindowEx(0, WC_BUTTON, u"Loop", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE,
                                     10, 40, 100, 20, s.frame,
                                     reinterpret_cast<HMENU>(std::uintptr_t{7}), nullptr, nullptr);
        EXPECT_NE(s.check_box, nullptr);
        run_until_idle();
        log.clear();

        EXPECT_EQ(SendMessage(s.check_box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        RECT box{};
        GetWindowRect(s.check_box, &box);
        tap(centre(box));
        run_until_idle();
        EXPECT_EQ(SendMessage(s.check_box, BM_GETCHECK, 0, 0), BST_CHECKED);

        // Item 6 is "next"; a press shows its tip, the release carries the command out.
        plat::resources::add_string(ID_NEXT, u"Show the next picture\nNext");
        const POINT next = centre(plat::commandbar::toolbar_item_rect(s.bar, 6));
        tap_down(next);
        run_until_idle();
        EXPECT_EQ(plat::commandbar::visible_tooltip(s.bar), u"Next");
        tap_up(next);
        run_until_idle();
        EXPECT_TRUE(plat::commandbar::visible_tooltip(s.bar).empty());
        bool carried_out = false;
        for (const Recorded& r : commands()) {
            carried_out = carried_out || (LOWORD(r.wparam) == ID_NEXT && r.hwnd == s.frame &&
                                          reinterpret_cast<HWND>(r.lparam) == s.bar);
        }
        EXPECT_TRUE(carried_out) << "the toolbar's command reached the frame";
        return s;
    }
};

TEST_F(TwoSessions, EachHasItsTaskBarCommandBarAndControls) {
    const Session first = run_session(false);
    plat::window::reset();  // keeps the host
    register_recording_class();
    log.clear();
    const Session second = run_session(true);
    // The handles came back, which is what the test is about.
    EXPECT_EQ(second.frame, first.task_bar);
    EXPECT_EQ(second.bar, first.bar);
    EXPECT_EQ(second.check_box, first.check_box);
}

}  // namespace
}  // namespace shelltest
