// What a desktop window's events mean to the handheld, as both desktop windows hand them on:
// keys, the mouse as the stylus, the close button, letting go on a lost focus, drawing, full
// screen's key and the pointer that hides over a window covering the display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/host/private/desktop_input.h"
#include "platform/window/messages.h"
#include "platform/window/user.h"

namespace {

using plat::host::DesktopEvent;
using plat::host::DesktopInput;
using plat::host::PointerButton;
using Kind = DesktopEvent::Kind;

// One message as the recording window saw it. The defaulted == compares all four fields, so every
// expected entry must match message, wparam, x and y exactly.
struct Received {
    UINT message;
    WPARAM wparam;
    int x;  // the point of stylus messages, the repeat flag of key messages
    int y;

    bool operator==(const Received&) const = default;
};

// The log is a function-local static shared by recording_proc and the fixture. The fixture clears
// it on construction, and each run() empties it, so a check sees only what arrived since the last
// run.
std::vector<Received>& received() {
    static std::vector<Received> log;
    return log;
}

// Records only key, left-button, mouse-move and close messages and returns 0 for them. WM_CLOSE
// therefore never reaches DefWindowProc, and the test window stays open after a close is asked
// for.
LRESULT recording_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            // x holds 1 when lparam's repeat bit is set, so a held key's second WM_KEYDOWN is told
            // apart from a fresh press.
            received().push_back({message, wparam, (lparam & KF_REPEAT_BIT) != 0 ? 1 : 0, 0});
            return 0;
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            // Going through short sign-extends each 16-bit half of lparam, so a negative
            // coordinate would be kept rather than turned into a large positive one.
            received().push_back({message, 0,
                                  static_cast<short>(LOWORD(static_cast<DWORD>(lparam))),
                                  static_cast<short>(HIWORD(static_cast<DWORD>(lparam)))});
            return 0;
        case WM_CLOSE:
            received().push_back({message, 0, 0, 0});
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// The window's side: what the translation asked of it.
struct FakeWindow : plat::host::DesktopWindowActions {
    void redraw() override { ++redraws; }
    void toggle_fullscreen() override { ++toggles; }
    void show_pointer(bool shown) override { pointer.push_back(shown); }
    int redraws = 0;
    int toggles = 0;
    std::vector<bool> pointer;  // each change, in order
};

class DesktopInputTest : public ::testing::Test {
protected:
    // Creates and focuses a visible 240 x 320 popup, then runs the host until idle and clears the
    // log, so messages from creation and focus never appear in a test's results.
    DesktopInputTest() {
        received().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &recording_proc;
        wc.lpszClassName = u"DesktopInputTest";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, u"DesktopInputTest", u"Test", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                                 320, nullptr, nullptr, nullptr, nullptr);
        SetFocus(window_);
        host_.run_until_idle();
        received().clear();
        // A window twice the screen's size, with the screen at scale 2 in its top-left corner.
        input_.place(plat::host::ScreenPlacement{2, 0, 0, 480, 640});
    }

    // Feeds every event to the translation first and only then lets the host dispatch what it
    // queued. std::exchange hands back the log and leaves it empty.
    std::vector<Received> run(const std::vector<DesktopEvent>& events) {
        for (const DesktopEvent& event : events) {
            input_.handle(event);
        }
        host_.run_until_idle();
        return std::exchange(received(), {});
    }

    static DesktopEvent key(bool down, UINT vk, std::uint32_t code) {
        return DesktopEvent::key_event(down, vk, code, plat::window::Modifiers::none);
    }

    plat::host::HeadlessHost host_;
    HWND window_ = nullptr;
    FakeWindow window_side_;
    std::uint64_t now_ms_ = 1000;
    // Declared after window_side_ and now_ms_, so both exist when this is built. The lambda reads
    // now_ms_ on each call, so a test moves time just by changing the field.
    DesktopInput input_{window_side_, [this] { return now_ms_; }};
};

TEST_F(DesktopInputTest, KeysBecomeTheHandheldsKeysWithRepeatsToldFromPresses) {
    struct Case {
        const char* name;
        std::vector<DesktopEvent> events;
        std::vector<Received> expected;
    };
    // A repeated press is reported with flag 1, and so is its release. Code 200 with virtual key 0
    // yields nothing, nor does a release with no press. Codes 36 and 104 both map to VK_RETURN yet
    // both count as first presses, so held state is kept per key code.
    const std::vector<Case> cases = {
        {"a press, a held repeat, a release",
         {key(true, 'A', 38), key(true, 'A', 38), key(false, 'A', 38)},
         {{WM_KEYDOWN, 'A', 0, 0}, {WM_KEYDOWN, 'A', 1, 0}, {WM_KEYUP, 'A', 1, 0}}},
        {"keys the handheld does not have",
         {key(true, 0, 200), key(true, 0, 200), key(false, 0, 200)},
         {}},
        {"a release whose press went to another window", {key(false, VK_LEFT, 113)}, {}},
        {"two keys of one virtual key are told apart by the key",
         {key(true, VK_RETURN, 36), key(true, VK_RETURN, 104)},
         {{WM_KEYDOWN, VK_RETURN, 0, 0}, {WM_KEYDOWN, VK_RETURN, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.events), c.expected);
        input_.handle(DesktopEvent::of(Kind::focus_lost));  // a clean start for the next
        // Draining after focus_lost throws away the releases it produced, so they never show up in
        // the next case's expected list.
        run({});
    }
    EXPECT_EQ(window_side_.toggles, 0);
}

// The held repeat of F11 does not toggle; only the two real presses do, giving 2.
TEST_F(DesktopInputTest, F11IsTheWindowsOwnKeyAndTogglesOncePerPress) {
    EXPECT_TRUE(run({key(true, VK_F11, 95), key(true, VK_F11, 95), key(false, VK_F11, 95),
                     key(true, VK_F11, 95), key(false, VK_F11, 95)})
                    .empty())
        << "the program never sees F11";
    EXPECT_EQ(window_side_.toggles, 2);
}

TEST_F(DesktopInputTest, TheMouseIsTheStylusOnTheScreenWherePlaced) {
    using plat::host::DesktopEvent;
    // At scale 2 from (0, 0), window (100, 60) becomes screen (50, 30) and (120, 80) becomes (60,
    // 40). The point (900, -50) is clamped to (239, 0). The first move comes before any press and
    // is dropped, and so is the second release.
    EXPECT_EQ(run({DesktopEvent::pointer(Kind::pointer_moved, 100, 100),
                   DesktopEvent::pointer(Kind::button_down, 100, 60, PointerButton::primary),
                   DesktopEvent::pointer(Kind::pointer_moved, 120, 80),
                   // Dragged off the screen: the digitiser stops at its edge.
                   DesktopEvent::pointer(Kind::pointer_moved, 900, -50),
                   DesktopEvent::pointer(Kind::button_up, 900, -50, PointerButton::primary),
                   DesktopEvent::pointer(Kind::button_up, 10, 10, PointerButton::primary)}),
              (std::vector<Received>{{WM_LBUTTONDOWN, 0, 50, 30},
                                     {WM_MOUSEMOVE, 0, 60, 40},
                                     {WM_MOUSEMOVE, 0, 239, 0},
                                     {WM_LBUTTONUP, 0, 239, 0}}))
        << "a move without the button is no stylus; a second release is nothing";
    // x = 600 lies beyond the placed screen's 480 width, so that press falls in the letterbox and
    // its release has no press to end.
    EXPECT_TRUE(run({DesktopEvent::pointer(Kind::button_down, 600, 10, PointerButton::primary),
                     DesktopEvent::pointer(Kind::button_up, 600, 10, PointerButton::primary),
                     DesktopEvent::pointer(Kind::button_down, 20, 20, PointerButton::other)})
                    .empty())
        << "the letterbox and the middle button are not the stylus";
}

TEST_F(DesktopInputTest, LosingTheFocusLetsGoOfHeldKeysAndTheStylus) {
    // With Control and Right held and the stylus pressed at (20, 20) and moved to (30, 40), losing
    // the focus must release the two keys and lift the stylus where it last was.
    run({key(true, VK_CONTROL, 37), key(true, VK_RIGHT, 114),
         DesktopEvent::pointer(Kind::button_down, 40, 40, PointerButton::primary),
         DesktopEvent::pointer(Kind::pointer_moved, 60, 80)});
    const std::vector<Received> after = run({DesktopEvent::of(Kind::focus_lost)});
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].message, WM_KEYUP);
    EXPECT_EQ(after[1].message, WM_KEYUP);
    EXPECT_EQ((std::vector<WPARAM>{after[0].wparam, after[1].wparam}),
              (std::vector<WPARAM>{VK_CONTROL, VK_RIGHT}));
    EXPECT_EQ(after[2], (Received{WM_LBUTTONUP, 0, 30, 40}));
    // The high bit of GetKeyState shows Control is no longer counted as down.
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    // Once let go of, the late real release of Right and a second focus loss both produce nothing.
    EXPECT_TRUE(run({key(false, VK_RIGHT, 114), DesktopEvent::of(Kind::focus_lost)}).empty())
        << "let go of once";
}

TEST_F(DesktopInputTest, TheCloseButtonClosesTheMainWindowAndDrawingIsAskedFor) {
    EXPECT_EQ(run({DesktopEvent::of(Kind::close_asked)}),
              (std::vector<Received>{{WM_CLOSE, 0, 0, 0}}));
    // Each of exposure and resize asks for one redraw. The 700 x 700 resize is not full screen.
    run({DesktopEvent::of(Kind::exposed), DesktopEvent::resize(700, 700, false)});
    EXPECT_EQ(window_side_.redraws, 2);
}

TEST_F(DesktopInputTest, ThePointerHidesOnlyWhileItRestsOverAWindowCoveringTheDisplay) {
    // Pointer timeline: a window that is not full screen never schedules hiding. Going full screen
    // starts a kPointerRestMs rest that hides the pointer exactly when it ends. A move shows the
    // pointer and restarts the rest, so two half-rests split by a move do not hide it, while a
    // third half-rest completes the rest from that move. Leaving full screen shows the pointer and
    // cancels the timer.
    input_.opened(false);
    EXPECT_FALSE(input_.ms_until_due().has_value()) << "a window among others";
    now_ms_ += 10 * DesktopInput::kPointerRestMs;
    input_.tick();
    EXPECT_TRUE(window_side_.pointer.empty());

    input_.handle(DesktopEvent::resize(1280, 1024, true));
    EXPECT_EQ(input_.ms_until_due(), static_cast<int>(DesktopInput::kPointerRestMs));
    now_ms_ += DesktopInput::kPointerRestMs - 1;
    input_.tick();
    EXPECT_TRUE(window_side_.pointer.empty()) << "not yet";
    EXPECT_EQ(input_.ms_until_due(), 1);
    now_ms_ += 1;
    input_.tick();
    EXPECT_EQ(window_side_.pointer, std::vector<bool>{false});
    EXPECT_FALSE(input_.ms_until_due().has_value()) << "hidden: nothing more to do";

    input_.handle(DesktopEvent::pointer(Kind::pointer_moved, 5, 5));
    EXPECT_EQ(window_side_.pointer, (std::vector<bool>{false, true})) << "shown when moved";
    now_ms_ += DesktopInput::kPointerRestMs / 2;
    input_.handle(DesktopEvent::pointer(Kind::pointer_moved, 6, 5));
    now_ms_ += DesktopInput::kPointerRestMs / 2;
    input_.tick();
    EXPECT_EQ(window_side_.pointer.size(), 2u) << "each move starts the rest anew";
    now_ms_ += DesktopInput::kPointerRestMs / 2;
    input_.tick();
    EXPECT_EQ(window_side_.pointer, (std::vector<bool>{false, true, false}));

    input_.handle(DesktopEvent::resize(480, 640, false));
    EXPECT_EQ(window_side_.pointer, (std::vector<bool>{false, true, false, true}))
        << "shown on leaving full screen";
    EXPECT_FALSE(input_.ms_until_due().has_value());
}

TEST_F(DesktopInputTest, AWindowOpenedFullScreenHidesThePointerOnceItRests) {
    // Opened full screen, the rest counts from opening with no resize needed.
    input_.opened(true);
    now_ms_ += DesktopInput::kPointerRestMs;
    input_.tick();
    EXPECT_EQ(window_side_.pointer, std::vector<bool>{false});
}

}  // namespace
