// Creating and destroying windows, the data they carry, their relations and z-order.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/system.h"
#include "tests/window/recorder.h"

namespace window_test {
namespace {

// The life-cycle messages passed to expect below, so the expected sequences list only these.
const std::set<UINT> kLifeMessages{WM_NCCREATE,   WM_CREATE,  WM_SIZE,     WM_MOVE,
                                   WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY};

// Each test builds its own Recorder. Windows it creates are later found by the name given to
// create.
class CreationTest : public ::testing::Test {
protected:
    Recorder rec_;
};

TEST_F(CreationTest, CreationSendsCreateThenSizeAndMove) {
    // The frame's client equals its 240x268 window here, so WM_SIZE carries MAKELPARAM(240, 268)
    // and WM_MOVE carries (0, 26). The view, made with an all-zero rectangle, gets zero for both.
    const HWND frame = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    rec_.create("view", WS_CHILD | WS_VISIBLE | WS_BORDER, {0, 0, 0, 0}, frame, 0, 0xE900);
    rec_.expect({{"frame", WM_NCCREATE},
                 {"frame", WM_CREATE},
                 {"frame", WM_SIZE, Via::sent, SIZE_RESTORED, MAKELPARAM(240, 268)},
                 {"frame", WM_MOVE, Via::sent, 0, MAKELPARAM(0, 26)},
                 {"frame", WM_SHOWWINDOW, Via::sent, TRUE},
                 {"view", WM_NCCREATE},
                 {"view", WM_CREATE},
                 {"view", WM_SIZE, Via::sent, SIZE_RESTORED, 0},
                 {"view", WM_MOVE, Via::sent, 0, 0},
                 {"view", WM_SHOWWINDOW, Via::sent, TRUE}},
                kLifeMessages);
    EXPECT_EQ(GetDlgItem(frame, 0xE900), rec_["view"]);
    EXPECT_EQ(GetDlgCtrlID(rec_["view"]), 0xE900);
    EXPECT_EQ(GetParent(rec_["view"]), frame);
}

TEST_F(CreationTest, CreateStructCarriesTheArguments) {
    CREATESTRUCT seen{};
    std::u16string name;
    WNDCLASS wc{};
    wc.lpszClassName = u"Probe";
    // On WM_CREATE, when the window has no "out" property, copies the CREATESTRUCT into the block
    // passed as CreateWindowEx's last argument. This lets the test see exactly what the procedure
    // received.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CREATE) {
            auto* out = static_cast<CREATESTRUCT*>(GetProp(h, u"out"));
            if (out == nullptr) {
                const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
                *static_cast<CREATESTRUCT*>(cs->lpCreateParams) = *cs;
            }
        }
        return DefWindowProc(h, m, w, l);
    };
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0) << "a class name is registered once";
    // The class is registered as Probe but created as PROBE, so the class-name lookup must ignore
    // case.
    const HWND w = CreateWindowEx(WS_EX_TOPMOST, u"PROBE", u"Title", WS_POPUP, 5, 6, 70, 80,
                                  nullptr, nullptr, nullptr, &seen);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.y, 6);
    EXPECT_EQ(seen.cx, 70);
    EXPECT_EQ(seen.cy, 80);
    EXPECT_EQ(seen.dwExStyle, WS_EX_TOPMOST);
    EXPECT_EQ(static_cast<DWORD>(seen.style), WS_POPUP);
    TCHAR text[16];
    // Returns the characters copied without the terminator: 5 for Title. A three-slot buffer takes
    // only 2 characters plus the terminator.
    EXPECT_EQ(GetWindowText(w, text, 16), 5);
    EXPECT_EQ(std::u16string(text), u"Title");
    EXPECT_EQ(GetWindowText(w, text, 3), 2) << "cut to the buffer, terminated";
    EXPECT_EQ(std::u16string(text), u"Ti");
}

TEST_F(CreationTest, DefaultPlacementIsTheWorkArea) {
    // CW_USEDEFAULT as x puts the window over the work area, (0,26)-(240,294).
    const HWND w = rec_.create("w", WS_OVERLAPPED, {CW_USEDEFAULT, 0, 0, 0});
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 294);
}

TEST_F(CreationTest, MinusOneFromCreateFailsAndDestroysTheWindow) {
    HWND made = nullptr;
    WNDCLASS wc{};
    wc.lpszClassName = u"Refuser";
    wc.lpfnWndProc = &Recorder::procedure;
    RegisterClass(&wc);
    // The recorder's handler for the new window is installed on WM_NCCREATE.
    const HWND parent = rec_.create("parent", WS_OVERLAPPED, {0, 0, 100, 100});
    // After clearing, the refused window's messages are the first ones seen. front() then yields
    // its handle, which CreateWindowEx does not return.
    rec_.clear();
    const HWND refused = [&] {
        struct Guard {
            // Forwards WM_CREATE to the recorder so it is logged, then returns -1 to refuse
            // creation.
            static LRESULT proc(HWND h, UINT m, WPARAM w, LPARAM l) {
                if (m == WM_CREATE) {
                    Recorder::procedure(h, m, w, l);
                    return -1;
                }
                return Recorder::procedure(h, m, w, l);
            }
        };
        WNDCLASS refusing = wc;
        refusing.lpszClassName = u"Refusing";
        refusing.lpfnWndProc = &Guard::proc;
        RegisterClass(&refusing);
        return CreateWindowEx(0, u"Refusing", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                              nullptr);
    }();
    EXPECT_EQ(refused, nullptr);
    ASSERT_FALSE(rec_.seen().empty());
    made = rec_.seen().front().hwnd;
    rec_.name(made, "refused");
    EXPECT_FALSE(IsWindow(made));
    // The refusal tears the window down with WM_DESTROY and WM_NCDESTROY, and no size, move or
    // show message arrives.
    rec_.expect({{"refused", WM_NCCREATE},
                 {"refused", WM_CREATE},
                 {"refused", WM_DESTROY},
                 {"refused", WM_NCDESTROY}},
                kLifeMessages);
    // The parent holds no child once the refused window is gone.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

TEST_F(CreationTest, DestroyGoesParentFirstThenChildrenLast) {
    const HWND frame = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    const HWND child = rec_.create("child", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, frame);
    rec_.create("grandchild", WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, child);
    rec_.create("owned", WS_POPUP | WS_VISIBLE, {10, 10, 50, 50}, frame);
    // Timer, focus and capture sit on a child, so destroying its ancestor must clear all three.
    // That gives one WM_KILLFOCUS, one WM_CAPTURECHANGED and no timer left due.
    SetTimer(child, 1, 100, nullptr);
    SetFocus(child);
    SetCapture(child);
    rec_.clear();
    EXPECT_TRUE(DestroyWindow(frame));
    // The owned popup goes first. Then each WM_DESTROY runs parent before children, and
    // WM_NCDESTROY runs children before parent.
    rec_.expect({{"owned", WM_DESTROY},
                 {"owned", WM_NCDESTROY},
                 {"frame", WM_DESTROY},
                 {"child", WM_DESTROY},
                 {"grandchild", WM_DESTROY},
                 {"grandchild", WM_NCDESTROY},
                 {"child", WM_NCDESTROY},
                 {"frame", WM_NCDESTROY}},
                {WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(rec_.only(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(rec_.only(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_FALSE(plat::window::next_timer_due_ms().has_value());
    EXPECT_FALSE(IsWindow(child));
    // A destroyed handle is rejected: DestroyWindow returns false and SendMessage returns 0.
    EXPECT_FALSE(DestroyWindow(frame));
    EXPECT_EQ(SendMessage(frame, WM_USER, 0, 0), 0);
}

TEST_F(CreationTest, WindowLongsAndSubclassing) {
    const HWND w = rec_.create("w", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10},
                               rec_.create("p", WS_OVERLAPPED, {0, 0, 50, 50}), 0, 42);
    EXPECT_EQ(GetWindowLong(w, GWL_ID), 42);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_CHILD | WS_VISIBLE);
    // The value needs more than 32 bits, so user data must keep the full pointer width.
    SetWindowLongPtr(w, GWLP_USERDATA, 0x123456789);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 0x123456789);

    // These are static so that the capture-free lambda, turned into a plain function pointer by
    // unary +, can reach them. The counter is reset on each run.
    static WNDPROC original = nullptr;
    static int intercepted = 0;
    intercepted = 0;
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_USER) {
                ++intercepted;
            }
            // Chains to the previous procedure so the recorder still logs the message.
            return CallWindowProc(original, h, m, wp, lp);
        })));
    // SetWindowLongPtr returns the previous procedure, which for recorder windows is
    // Recorder::procedure.
    EXPECT_EQ(original, &Recorder::procedure);
    rec_.clear();
    SendMessage(w, WM_USER, 1, 2);
    EXPECT_EQ(intercepted, 1);
    rec_.expect({{"w", WM_USER, Via::sent, 1, 2}});
}

TEST_F(CreationTest, ExtraWindowBytesAreReadAndWrittenInBounds) {
    WNDCLASS wc{};
    wc.lpszClassName = u"Extra";
    wc.lpfnWndProc = &DefWindowProc;
    wc.cbWndExtra = 8;
    RegisterClass(&wc);
    const HWND w =
        CreateWindowEx(0, u"Extra", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // With 8 extra bytes, a 4-byte value at offset 4 fills bytes 4..7 exactly. At offset 6 it
    // would reach byte 9, so nothing is written and both calls give 0.
    EXPECT_EQ(SetWindowLong(w, 4, 77), 0);
    EXPECT_EQ(GetWindowLong(w, 4), 77);
    EXPECT_EQ(SetWindowLong(w, 6, 1), 0) << "past the end: nothing written";
    EXPECT_EQ(GetWindowLong(w, 6), 0);
}

TEST_F(CreationTest, RelationsFollowTheZOrder) {
    const HWND p = rec_.create("p", WS_OVERLAPPED, {0, 0, 100, 100});
    const HWND a = rec_.create("a", WS_CHILD, {0, 0, 10, 10}, p);
    const HWND b = rec_.create("b", WS_CHILD, {0, 0, 10, 10}, p);
    // Each new child goes on top.
    EXPECT_EQ(GetWindow(p, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(p, GW_CHILD), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // After HWND_BOTTOM sends a to the end again, b is first among the siblings.
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), b);
    EXPECT_TRUE(IsChild(p, a));
    EXPECT_FALSE(IsChild(a, p));
    // The popup's parent argument is the child a, yet its owner becomes a's top-level ancestor p.
    const HWND owned = rec_.create("owned", WS_POPUP, {0, 0, 5, 5}, a);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), p) << "a top-level window is owned by a top-level one";
}

TEST_F(CreationTest, CoordinatesMapThroughTheTree) {
    const HWND frame = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    const HWND child = rec_.create("child", WS_CHILD | WS_VISIBLE, {10, 20, 110, 120}, frame);
    POINT p{1, 2};
    // The child sits at (10, 20) in the frame's client, whose origin is (0, 26) on screen. So (1,
    // 2) maps to (11, 48), and back into the frame's client gives y 48 - 26 = 22.
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 48);
    ScreenToClient(frame, &p);
    EXPECT_EQ(p.y, 22);
    POINT q{0, 0};
    MapWindowPoints(child, frame, &q, 1);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 20);
    // Points are in the frame's client. (15, 25) is inside the child, (200, 200) is inside the
    // frame but hits no child, and x 300 is past the 240 width.
    EXPECT_EQ(ChildWindowFromPoint(frame, POINT{15, 25}), child);
    EXPECT_EQ(ChildWindowFromPoint(frame, POINT{200, 200}), frame);
    EXPECT_EQ(ChildWindowFromPoint(frame, POINT{300, 200}), nullptr);
}

TEST_F(CreationTest, TextChangesReachTheForegroundListenerAndTheHost) {
    std::vector<HWND> told;
    plat::window::set_foreground_listener([&](HWND h) { told.push_back(h); });
    const HWND frame = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    SetWindowText(frame, u"Show title");
    // Setting the frame's text also reaches the host's main-window text, and the length is the 10
    // characters of Show title.
    EXPECT_EQ(rec_.host().main_window_text(), u"Show title");
    EXPECT_EQ(GetWindowTextLength(frame), 10);
    // The listener is called twice with the frame over its creation and retitling. It is cleared
    // at the end because it stays set beyond this test.
    EXPECT_EQ(told, (std::vector<HWND>{frame, frame}));
    plat::window::set_foreground_listener(nullptr);
}

}  // namespace
}  // namespace window_test
