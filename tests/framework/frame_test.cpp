// Loading a frame: its rectangle over the work area, its pane over the whole client area, its
// title, one initial update, its accelerators and its focus.
#include <cstdint>
#include <vector>

#include "platform/base/trace.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/test_windows.h"

namespace {

using namespace framework_test;

class FrameTest : public FrameworkTest {
protected:
    void TearDown() override {
        if (frame.m_hWnd != nullptr) {
            frame.DestroyWindow();
        }
        FrameworkTest::TearDown();
    }
    TestFrame frame;
};

TEST_F(FrameTest, TheFrameCoversTheWorkAreaAndItsPaneTheWholeClientArea) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    CRect rect;
    frame.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(0, 26, 240, 294));
    frame.m_wndView.GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 240, 268));
    frame.m_wndView.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(0, 26, 240, 294));
    EXPECT_EQ(frame.m_wndView.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(frame.m_wndView.GetParentFrame(), &frame);
    EXPECT_EQ(frame.GetActiveView(), &frame.m_wndView);
    // The style flag stays a flag; the title is the string resource's first field.
    EXPECT_NE(frame.GetStyle() & FWS_ADDTOTITLE, 0u);
    CString title;
    frame.GetWindowText(title);
    EXPECT_EQ(title.Compare(u"Framework Test"), 0);
}

TEST_F(FrameTest, MovingTheFrameLaysThePaneOutAgainBeforeTheMoveReturns) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    frame.m_wndView.sizes.clear();
    frame.MoveWindow(0, 0, 240, 320, TRUE);
    ASSERT_FALSE(frame.m_wndView.sizes.empty());
    EXPECT_EQ(frame.m_wndView.sizes.back(), CSize(240, 320));
}

TEST_F(FrameTest, TheViewGetsItsInitialUpdateOnceBeforeTheFrameIsShown) {
    bool visible_then = true;
    frame.m_wndView.initial_update_hook = [&] { visible_then = frame.IsWindowVisible() != FALSE; };
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    EXPECT_EQ(frame.m_wndView.initial_updates, 1);
    EXPECT_FALSE(visible_then);
    frame.ShowWindow(SW_SHOW);
    frame.UpdateWindow();
    pump();
    EXPECT_EQ(frame.m_wndView.initial_updates, 1);
    // A second load of the same object fails and updates nothing.
    EXPECT_FALSE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    EXPECT_EQ(frame.m_wndView.initial_updates, 1);
}

TEST_F(FrameTest, FocusOnTheFrameGoesToItsView) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    frame.ShowWindow(SW_SHOW);
    frame.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &frame.m_wndView);
}

TEST_F(FrameTest, TheFramesAcceleratorTableTurnsCtrlQIntoExit) {
    // Accelerator resource 128: Ctrl+Q (virtual key, no invert, control; last entry) -> 57665.
    const std::uint8_t table[] = {0x8B, 0x00, 0x51, 0x00, 0x41, 0xE1, 0x00, 0x00};
    plat::resources::add_raw(plat::resources::Type::accelerator, 128, table);
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    ASSERT_NE(frame.m_hAccelTable, nullptr);
    app.m_pMainWnd = &frame;
    frame.ShowWindow(SW_SHOW);
    frame.SetFocus();
    pump();
    using plat::window::InputEvent;
    using plat::window::InputKind;
    plat::window::post_input(
        InputEvent::key(InputKind::key_down, 'Q', plat::window::Modifiers::control));
    EXPECT_FALSE(pump());  // Exit closed the main window, which posted the quit
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameTest, SetScrollSizesIsTraced) {
    std::vector<std::string> lines;
    plat::trace::set_sink([&](std::string_view call, std::string_view arguments) {
        if (call == "SetScrollSizes") {
            lines.emplace_back(arguments);
        }
    });
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    frame.m_wndView.SetScrollSizes(MM_TEXT, CSize(499, 375));
    plat::trace::set_sink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"mode=1, total=499x375"}));
}

}  // namespace
