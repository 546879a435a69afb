// Commands go to the view first, then the frame, then the application; update-UI reaches menu
// items when a popup opens and control-bar buttons while the program is idle.
#include <map>

#include "platform/controls/menu.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/test_windows.h"

namespace {

using namespace framework_test;

class CommandRoutingTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        frame.m_wndView.route = &app.route;
        ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
        app.m_pMainWnd = &frame;
    }
    void TearDown() override {
        frame.DestroyWindow();
        FrameworkTest::TearDown();
    }
    TestFrame frame;
};

TEST_F(CommandRoutingTest, TheFirstTargetWithAHandlerTakesTheCommand) {
    struct Case {
        UINT id;
        std::vector<std::string> route;
    };
    const Case cases[] = {
        {ID_VIEW_ONLY, {"view only"}},
        {ID_SHARED, {"view shared"}},  // the frame's handler is never reached
        {ID_FRAME_ONLY, {"frame only"}},
        {ID_APP_ABOUT, {"app about"}},  // falls through the view and the frame
        {ID_UNHANDLED, {}},
    };
    for (const Case& c : cases) {
        app.route.clear();
        // From a menu (high word 0), an accelerator (1) and a toolbar button (lParam = bar).
        for (const auto& [code, source] : {std::pair{0, LPARAM{0}}, std::pair{1, LPARAM{0}},
                                           std::pair{0, reinterpret_cast<LPARAM>(frame.m_hWnd)}}) {
            app.route.clear();
            frame.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.id), code), source);
            EXPECT_EQ(app.route, c.route) << c.id << " code " << code;
        }
    }
}

TEST_F(CommandRoutingTest, AMenuCommandItsUpdateHandlerDisablesIsNotCarriedOut) {
    frame.m_wndView.view_only_enabled = FALSE;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_ONLY, 0), 0);
    EXPECT_TRUE(app.route.empty());
    frame.m_wndView.view_only_enabled = TRUE;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_ONLY, 1), 0);
    EXPECT_EQ(app.route, (std::vector<std::string>{"view only"}));
}

TEST_F(CommandRoutingTest, OpeningAPopupUpdatesEachItem) {
    HMENU popup = ::CreatePopupMenu();
    struct Item {
        UINT id;
        UINT expected;  // MF_GRAYED / MF_CHECKED bits after the update
    };
    const Item items[] = {
        {ID_VIEW_ONLY, MF_GRAYED},  // its update handler disables it
        {ID_CHECKED, MF_CHECKED},   // its update handler checks it
        {ID_SHARED, 0},             // no update handler, a command handler: enabled
        {ID_UNHANDLED, MF_GRAYED},  // no handler at all: greyed
        {ID_APP_EXIT, 0},           // the application's handler
        {ID_APP_ABOUT, 0},
    };
    for (const Item& item : items) {
        ::AppendMenu(popup, MF_STRING, item.id, u"item");
    }
    ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    frame.m_wndView.view_only_enabled = FALSE;
    frame.m_wndView.checked = 1;
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
        const UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
        EXPECT_EQ(state & (MF_GRAYED | MF_CHECKED), items[i].expected) << items[i].id;
    }
    // The states follow the handlers each time the popup opens.
    frame.m_wndView.view_only_enabled = TRUE;
    frame.m_wndView.checked = 0;
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_EQ(::GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(::GetMenuState(popup, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    ::DestroyMenu(popup);
}

TEST_F(CommandRoutingTest, IdleTimeUpdatesReachVisibleControlBarsOnly) {
    HWND bar = ::CreateWindowEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, 0, 294,
                                240, 26, frame.m_hWnd, nullptr, nullptr, nullptr);
    std::map<UINT, bool> enabled;
    std::map<UINT, int> checks;
    plat::framework::ControlBarHook hook;
    hook.bar = bar;
    hook.command_ids = [] {
        return std::vector<UINT>{ID_VIEW_ONLY, ID_CHECKED, ID_SHARED, ID_UNHANDLED};
    };
    hook.enable = [&](UINT id, bool on) { enabled[id] = on; };
    hook.set_check = [&](UINT id, int check) { checks[id] = check; };
    frame.AddControlBarHook(hook);
    frame.ShowWindow(SW_SHOW);
    frame.m_wndView.view_only_enabled = FALSE;
    frame.m_wndView.checked = 1;

    app.OnIdle(0);
    EXPECT_EQ(enabled,
              (std::map<UINT, bool>{{ID_VIEW_ONLY, false},
                                    {ID_SHARED, true},
                                    {ID_UNHANDLED, false},
                                    {ID_CHECKED, true}}));  // enabled by its command handler
    EXPECT_EQ(checks, (std::map<UINT, int>{{ID_CHECKED, 1}}));

    // A hidden bar is not updated.
    enabled.clear();
    ::ShowWindow(bar, SW_HIDE);
    app.OnIdle(0);
    EXPECT_TRUE(enabled.empty());
    // Nor is a bar under a hidden frame.
    ::ShowWindow(bar, SW_SHOW);
    frame.ShowWindow(SW_HIDE);
    app.OnIdle(0);
    EXPECT_TRUE(enabled.empty());
    ::DestroyWindow(bar);
}

}  // namespace
