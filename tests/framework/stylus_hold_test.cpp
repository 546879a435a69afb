// The base handling of the stylus going down, outside full screen: a window that takes the
// capture and then hands the message on to its base class (as the viewer does when windowed)
// keeps the capture for its pan, and holding the stylus still shows no circle of dots and asks
// nobody for a context menu.
#include "framework_fixture.h"
#include "platform/framework/message_handlers.h"
#include "platform/gdi/gdi.h"

namespace framework_test {
namespace {

class PanningWindow : public CWnd {
public:
    static const plat::framework::MessageMap& GetThisMessageMap() {
        static const plat::framework::MessageMap map{
            &CWnd::GetThisMessageMap(),
            {plat::framework::on_lbutton_down(&PanningWindow::OnLButtonDown)}};
        return map;
    }
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }
    void OnLButtonDown(UINT nFlags, CPoint point) {
        SetCapture();
        CWnd::OnLButtonDown(nFlags, point);
        ++downs;
    }
    int downs = 0;
};

class NotifyCounter : public CWnd {
public:
    BOOL OnNotify(WPARAM, LPARAM, LRESULT*) override {
        ++notifications;
        return TRUE;
    }
    int notifications = 0;
};

class StylusHoldTest : public FrameworkTest {};

TEST_F(StylusHoldTest, AHoldOutsideFullScreenShowsNoDotsAndKeepsTheCapture) {
    NotifyCounter frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                               nullptr, nullptr));
    PanningWindow view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, u"View", WS_CHILD | WS_VISIBLE, 0, 0, 240, 268,
                              frame.m_hWnd, nullptr));
    using plat::window::InputEvent;
    using plat::window::InputKind;
    const POINT down{100, 126};
    plat::window::post_input(InputEvent::stylus(InputKind::stylus_down, down.x, down.y));
    pump();
    // A recogniser would have waited for the hold (moving the clock) and drawn its dots
    // straight onto the screen (showing them at once).
    EXPECT_EQ(view.downs, 1);
    EXPECT_EQ(host.now, 0u) << "the handler returned at once, waiting for no hold";
    EXPECT_EQ(host.presents, 0) << "nothing was drawn over the view";
    EXPECT_EQ(::GetCapture(), view.m_hWnd);
    advance(900);  // the stylus is still down, well past the hold time
    int red = 0;
    HDC screen = GetDC(nullptr);
    for (int y = down.y - 20; y <= down.y + 20; ++y) {
        for (int x = down.x - 20; x <= down.x + 20; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            red += GetRValue(c) > 180 && GetGValue(c) < 60 && GetBValue(c) < 60 ? 1 : 0;
        }
    }
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(frame.notifications, 0) << "no context-menu notification to the parent";
    EXPECT_EQ(::GetCapture(), view.m_hWnd) << "the pan keeps the stylus until it is lifted";
    view.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
}  // namespace framework_test
