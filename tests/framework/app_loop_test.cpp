// The framework's main routine: InitInstance, the loop until the main window is gone (the Exit
// command closes it), ExitInstance; the heap frame deletes itself.
#include "platform/framework/app_main.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/test_windows.h"

namespace {

using namespace framework_test;

TEST_F(FrameworkTest, ExitEndsTheLoopAndTheFrameDeletesItself) {
    bool frame_deleted = false;
    int initial_updates = 0;
    app.init = [&](TestApp& self) {
        auto* frame = new TestFrame(/*heap=*/true);
        frame->destroyed = &frame_deleted;
        self.m_pMainWnd = frame;
        frame->LoadFrame(128, FWS_ADDTOTITLE);
        initial_updates = frame->m_wndView.initial_updates;
        frame->ShowWindow(self.m_nCmdShow);
        frame->UpdateWindow();
        return TRUE;
    };
    host.steps.push_back([&] {
        ASSERT_NE(app.m_pMainWnd, nullptr);
        EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
        app.m_pMainWnd->PostMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    });
    // The host hears of the end once the program has taken its leave, so that a desktop
    // window closes then, before the process's own last work.
    int exits_at_end = -1;
    bool frame_deleted_at_end = false;
    host.on_program_ended = [&] {
        exits_at_end = app.exit_calls;
        frame_deleted_at_end = frame_deleted;
    };
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(host.programs_ended, 1);
    EXPECT_EQ(exits_at_end, 1);
    EXPECT_TRUE(frame_deleted_at_end);
    EXPECT_EQ(initial_updates, 1);
    EXPECT_TRUE(frame_deleted);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.exit_calls, 1);
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(FrameworkTest, AFrameWhoseWindowCannotBeCreatedEndsTheProgramCleanly) {
    struct RefusingFrame : TestFrame {
        RefusingFrame() : TestFrame(true) {}
        BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
    };
    RefusingFrame* frame = nullptr;
    app.init = [&](TestApp& self) {
        frame = new RefusingFrame;
        self.m_pMainWnd = frame;
        EXPECT_FALSE(frame->LoadFrame(128, FWS_ADDTOTITLE));
        frame->ShowWindow(self.m_nCmdShow);  // harmless on an object without a window
        return TRUE;
    };
    EXPECT_EQ(AfxWinMain(), 0);  // no loop without a main window
    EXPECT_EQ(app.exit_calls, 1);
    delete frame;
}

TEST_F(FrameworkTest, AFailedInitInstanceRunsNoLoop) {
    app.init = [](TestApp&) { return FALSE; };
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(app.exit_calls, 1);
    EXPECT_EQ(host.programs_ended, 1);
}

}  // namespace
