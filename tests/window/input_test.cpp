// Stylus and keys: hit testing, capture, focus, activation, modal disabling, translation of keys
// and accelerators.
#include <gtest/gtest.h>

#include "platform/window/private/key_character.h"
#include "platform/window/system.h"
#include "tests/window/recorder.h"

namespace window_test {
namespace {

using plat::window::InputEvent;
using plat::window::InputKind;
using plat::window::Modifiers;

// Message kinds the stylus tests compare through rec_.expect; the key tests use kKeyMessages,
// which adds WM_CHAR and the WM_COMMAND that an accelerator produces.
const std::set<UINT> kStylusMessages{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED};
const std::set<UINT> kKeyMessages{WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_COMMAND};

// A frame over the work area holding two overlapping children ("back" below "front"), a hidden
// child and a disabled one, and a popup above part of the frame.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        // The frame's client origin is at screen (0, 26), as the hit cases show: a tap at (10, 36)
        // arrives at client (10, 10). The children below are placed in those client coordinates,
        // while the popup's rectangle is in screen coordinates.
        frame_ = rec_.create("frame", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
        rec_.create("back", WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, frame_, 0, 1);
        // Created after "back", so "front" lies above it where they overlap: client points from
        // (50, 50) to (100, 100) belong to "front".
        rec_.create("front", WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, frame_, 0, 2);
        rec_.create("hidden", WS_CHILD, {0, 150, 100, 200}, frame_, 0, 3);
        rec_.create("disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, {150, 150, 200, 200}, frame_,
                    0, 4);
        // frame_ is passed as the popup's owner; the close-request test expects the popup to be
        // destroyed along with the frame.
        rec_.create("popup", WS_POPUP | WS_VISIBLE, {200, 200, 240, 240}, frame_);
        // Activating the frame gives it the focus, which is why the key test sees WM_KILLFOCUS on
        // "frame". Running until idle and then clearing starts every test with an empty record,
        // free of creation and activation messages.
        SetActiveWindow(frame_);
        rec_.host().run_until_idle();
        rec_.clear();
    }

    Recorder rec_;
    HWND frame_ = nullptr;
};

struct HitCase {
    const char* name;
    POINT screen;
    const char* window;  // null: nobody gets it
    // Expected in the receiving window's client coordinates. For example, screen (60, 86) is frame
    // client (60, 60), which is (10, 10) inside "front", since "front" sits at (50, 50).
    POINT client;
};

class HitTest : public InputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, TapGoesToTheDeepestVisibleEnabledWindow) {
    const HitCase& c = GetParam();
    rec_.host().tap(c.screen.x, c.screen.y);
    rec_.host().run_until_idle();
    // A null window means the tap must produce no stylus message at all, not even one to a parent.
    if (c.window == nullptr) {
        rec_.expect({}, kStylusMessages);
        return;
    }
    // Client x goes in the low word and y in the high word, as in WM_LBUTTONDOWN; the WORD casts
    // keep each coordinate to 16 bits.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(c.client.x), static_cast<WORD>(c.client.y));
    rec_.expect({{c.window, WM_LBUTTONDOWN, Via::posted, MK_LBUTTON, at},
                 {c.window, WM_LBUTTONUP, Via::posted, 0, at}},
                kStylusMessages);
}

// A disabled child swallows the tap instead of passing it to the frame. "OutsideEveryWindow" lies
// above the frame's top edge at y 26.
INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    ::testing::Values(HitCase{"OnlyTheBackChild", {10, 36}, "back", {10, 10}},
                      HitCase{"OverlapGoesToTheOneOnTop", {60, 86}, "front", {10, 10}},
                      HitCase{"HiddenChildLetsItsParentHaveIt", {10, 186}, "frame", {10, 160}},
                      HitCase{"DisabledChildGetsNothingNorDoesItsParent", {160, 186}, nullptr, {}},
                      HitCase{"PopupAboveTheFrame", {210, 230}, "popup", {10, 30}},
                      HitCase{"FrameBesideItsChildren", {230, 36}, "frame", {230, 10}},
                      HitCase{"OutsideEveryWindow", {10, 10}, nullptr, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Only the move at (12, 38) counts, because it comes while the stylus is down; it arrives at
// client (12, 12) with MK_LBUTTON.
TEST_F(InputTest, MovesComeOnlyWhileTheStylusIsDown) {
    rec_.host().stylus_move(10, 36);
    rec_.host().stylus_down(10, 36);
    rec_.host().stylus_move(12, 38);
    rec_.host().stylus_up(12, 38);
    rec_.host().stylus_move(14, 40);
    rec_.host().run_until_idle();
    rec_.expect({{"back", WM_LBUTTONDOWN},
                 {"back", WM_MOUSEMOVE, Via::posted, MK_LBUTTON, MAKELPARAM(12, 12)},
                 {"back", WM_LBUTTONUP}},
                kStylusMessages);
}

TEST_F(InputTest, CaptureTakesTheStylusWhereverItGoes) {
    const HWND back = rec_["back"];
    // The handler captures on the down and releases on the up. Returning std::nullopt leaves each
    // message to its normal handling.
    rec_.on(back, [](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_LBUTTONDOWN) {
            SetCapture(h);
        } else if (message == WM_LBUTTONUP) {
            ReleaseCapture();
        }
        return std::nullopt;
    });
    rec_.host().stylus_down(10, 36);
    // Frame client (120, 110) lies inside "front", yet under capture the move goes to "back". Its
    // coordinates match the frame's because "back" sits at (0, 0).
    rec_.host().stylus_move(120, 136);  // over "front"
    // Screen (5, 30) is client (5, 4); the up still goes to "back".
    rec_.host().stylus_up(5, 30);
    rec_.host().run_until_idle();
    EXPECT_EQ(GetCapture(), nullptr);
    // ReleaseCapture inside the up handler makes "back" receive WM_CAPTURECHANGED synchronously,
    // with lParam 0 because no window takes the capture.
    rec_.expect({{"back", WM_LBUTTONDOWN},
                 {"back", WM_MOUSEMOVE, Via::posted, MK_LBUTTON, MAKELPARAM(120, 110)},
                 {"back", WM_LBUTTONUP, Via::posted, 0, MAKELPARAM(5, 4)},
                 {"back", WM_CAPTURECHANGED, Via::sent, 0, 0}},
                kStylusMessages);
}

TEST_F(InputTest, LosingCaptureIsAnnouncedToTheLoser) {
    const HWND back = rec_["back"];
    const HWND front = rec_["front"];
    // SetCapture returns the previous capture window: none the first time, then "back".
    EXPECT_EQ(SetCapture(back), nullptr);
    EXPECT_EQ(SetCapture(front), back);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_TRUE(ReleaseCapture()) << "harmless when nothing is captured";
    // The loser learns the new holder through lParam. On release, "front" gets lParam 0.
    rec_.expect({{"back", WM_CAPTURECHANGED, Via::sent, 0, reinterpret_cast<LPARAM>(front)},
                 {"front", WM_CAPTURECHANGED, Via::sent, 0, 0}},
                kStylusMessages);
    // Destroying the capture window must also drop the capture, so GetCapture returns null
    // afterwards.
    SetCapture(back);
    DestroyWindow(back);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, KeysGoToTheFocusWithRepeatAndTransitionBits) {
    const HWND front = rec_["front"];
    SetFocus(front);
    // The trailing true marks this down as a repeat of a key that is already down.
    rec_.host().inject(InputEvent::key(InputKind::key_down, VK_RIGHT));
    rec_.host().inject(InputEvent::key(InputKind::key_down, VK_RIGHT, Modifiers::none, true));
    rec_.host().inject(InputEvent::key(InputKind::key_up, VK_RIGHT));
    rec_.host().run_until_idle();
    // lParam holds a repeat count of 1 in the low bits. Bit 30 is set when the key was already
    // down, so the repeat carries 1 | 1 << 30. Bit 31 marks a release, so the up carries both
    // bits, 3 << 30.
    rec_.expect({{"frame", WM_KILLFOCUS},
                 {"front", WM_SETFOCUS, Via::sent, reinterpret_cast<WPARAM>(frame_)},
                 {"front", WM_KEYDOWN, Via::posted, VK_RIGHT, 1},
                 {"front", WM_KEYDOWN, Via::posted, VK_RIGHT, 1 | (LPARAM{1} << 30)},
                 {"front", WM_KEYUP, Via::posted, VK_RIGHT, 1 | (LPARAM{3} << 30)}},
                {WM_SETFOCUS, WM_KILLFOCUS, WM_KEYDOWN, WM_KEYUP});
}

// Control with a letter gives the letter's position in the alphabet, so 'C' gives 3 and 'Q' gives
// 17. Letters are lower case unless Shift is held. Control with a digit, and keys such as arrows,
// F1 or Shift itself, give 0.
TEST(KeyCharacter, LettersDigitsAndTheFewControlKeysGiveCharacters) {
    struct Case {
        UINT vk;
        bool shift;
        bool control;
        char16_t expected;
    };
    const Case cases[] = {
        {'A', false, false, u'a'},        {'Z', true, false, u'Z'},
        {'C', false, true, u'\x03'},      {'C', true, true, u'\x03'},  // Ctrl wins over Shift
        {'0', false, false, u'0'},        {'9', true, false, u'9'},    // no shifted symbols
        {'5', false, true, u'\0'},        {VK_SPACE, false, false, u' '},
        {VK_RETURN, false, false, u'\r'}, {VK_ESCAPE, false, false, u'\x1b'},
        {VK_TAB, true, false, u'\t'},     {VK_BACK, false, false, u'\b'},
        {VK_LEFT, false, false, u'\0'},   {VK_F1, false, false, u'\0'},
        {VK_SHIFT, true, false, u'\0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::window::character_of_key(c.vk, c.shift, c.control), c.expected)
            << "key " << c.vk << (c.shift ? " shift" : "") << (c.control ? " control" : "");
    }
}

// Each key() call is a down followed by an up. Translation's WM_CHAR must come right after its
// WM_KEYDOWN, before the WM_KEYUP. VK_LEFT has no character, and Ctrl+Q gives 17.
TEST_F(InputTest, TranslateMessageTypesCharactersNextInLine) {
    SetFocus(frame_);
    rec_.host().key('A');
    rec_.host().key('B', Modifiers::shift);
    rec_.host().key(VK_LEFT);
    rec_.host().key('Q', Modifiers::control);
    rec_.host().run_until_idle();
    rec_.expect({{"frame", WM_KEYDOWN, Via::posted, 'A'},
                 {"frame", WM_CHAR, Via::posted, 'a'},
                 {"frame", WM_KEYUP},
                 {"frame", WM_KEYDOWN, Via::posted, 'B'},
                 {"frame", WM_CHAR, Via::posted, 'B'},
                 {"frame", WM_KEYUP},
                 {"frame", WM_KEYDOWN, Via::posted, VK_LEFT},
                 {"frame", WM_KEYUP},
                 {"frame", WM_KEYDOWN, Via::posted, 'Q'},
                 {"frame", WM_CHAR, Via::posted, 17},
                 {"frame", WM_KEYUP}},
                kKeyMessages);
}

struct AccelCase {
    const char* name;
    UINT key;
    Modifiers modifiers;
    bool translated;
};

class AcceleratorTest : public InputTest, public ::testing::WithParamInterface<AccelCase> {};

TEST_P(AcceleratorTest, MatchesOnlyTheExactModifiers) {
    // Ctrl+Q maps to command 57665 and F1 to command 100. FVIRTKEY makes the key field a
    // virtual-key code.
    ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Q', 57665}, {FVIRTKEY, VK_F1, 100}};
    const HACCEL accel = CreateAcceleratorTable(table, 2);
    ASSERT_NE(accel, nullptr);
    // The hook sees each message before dispatch. Returning true when TranslateAccelerator matched
    // keeps the WM_KEYDOWN from reaching the focus.
    rec_.host().set_pre_translate(
        [&](MSG& msg) { return TranslateAccelerator(frame_, accel, &msg) != 0; });
    // The focus is on the child, yet a match sends the command to frame_, the window given to
    // TranslateAccelerator.
    SetFocus(rec_["front"]);
    rec_.host().inject(InputEvent::key(InputKind::key_down, GetParam().key, GetParam().modifiers));
    rec_.host().run_until_idle();
    if (GetParam().translated) {
        // The key is consumed; the frame gets the command with high word 1.
        rec_.expect({{"frame", WM_COMMAND, Via::sent, MAKEWPARAM(57665, 1), 0}}, kKeyMessages);
    } else {
        // Via::any ignores how the down was delivered. WM_COMMAND is in the filter so that any
        // command also gets compared.
        rec_.expect({{"front", WM_KEYDOWN, Via::any, GetParam().key}}, {WM_KEYDOWN, WM_COMMAND});
    }
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
}

// Ctrl+Shift+Q fails because the extra Shift makes the modifiers differ from FCONTROL alone.
// Ctrl+W has no entry.
INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorTest,
                         ::testing::Values(AccelCase{"CtrlQ", 'Q', Modifiers::control, true},
                                           AccelCase{"PlainQ", 'Q', Modifiers::none, false},
                                           AccelCase{"CtrlShiftQ", 'Q',
                                                     Modifiers::control | Modifiers::shift, false},
                                           AccelCase{"CtrlW", 'W', Modifiers::control, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InputTest, DisabledOwnerGetsNoInputWhileItsModalWindowDoes) {
    // The dialog is owned by frame_; disabling the owner must move activation to the dialog.
    const HWND dialog = rec_.create("dialog", WS_POPUP | WS_VISIBLE, {20, 60, 220, 200}, frame_);
    EnableWindow(frame_, FALSE);
    EXPECT_EQ(GetActiveWindow(), dialog);
    rec_.clear();
    // Screen (10, 36) hits "back" inside the disabled frame and yields nothing; (30, 70) lies
    // within the dialog's rectangle.
    rec_.host().tap(10, 36);  // the frame's child, beside the dialog
    rec_.host().tap(30, 70);  // the dialog
    rec_.host().key(VK_RETURN);
    rec_.host().run_until_idle();
    rec_.expect({{"dialog", WM_LBUTTONDOWN},
                 {"dialog", WM_LBUTTONUP},
                 {"dialog", WM_KEYDOWN},
                 {"dialog", WM_CHAR},
                 {"dialog", WM_KEYUP}},
                {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    rec_.clear();
    // Re-enabling the frame before destroying the dialog lets activation return: the frame gets
    // WM_ENABLE TRUE, the dialog gets WA_INACTIVE, and the frame gets WA_ACTIVE and then the
    // focus.
    EnableWindow(frame_, TRUE);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), frame_) << "activation goes back to the owner";
    rec_.expect({{"frame", WM_ENABLE, Via::sent, TRUE},
                 {"dialog", WM_ACTIVATE, Via::sent, WA_INACTIVE},
                 {"frame", WM_ACTIVATE, Via::sent, WA_ACTIVE},
                 {"frame", WM_SETFOCUS}},
                {WM_ENABLE, WM_ACTIVATE, WM_SETFOCUS});
}

TEST_F(InputTest, ActivationGivesTheFocusAndOwnedWindowsStayAbove) {
    // A second top-level window with the same rectangle becomes active and focused when created,
    // above the frame.
    const HWND other = rec_.create("other", WS_OVERLAPPED | WS_VISIBLE, {0, 26, 240, 294});
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    rec_.clear();
    rec_.host().tap(10, 290);  // "other" covers the frame: the tap goes to it
    rec_.host().run_until_idle();
    EXPECT_EQ(rec_.only(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(rec_.only(WM_LBUTTONDOWN)[0].hwnd, other);

    // Activation gives the frame the focus and brings it to the top together with the popup it
    // owns.
    SetActiveWindow(frame_);
    EXPECT_EQ(GetFocus(), frame_);
    // The frame came up with the popup it owns above it.
    EXPECT_EQ(WindowFromPoint(POINT{210, 230}), rec_["popup"]);
    EXPECT_EQ(WindowFromPoint(POINT{10, 290}), frame_);
    // GW_HWNDNEXT is the window just below, so the popup sits directly above its owner.
    EXPECT_EQ(GetWindow(rec_["popup"], GW_HWNDNEXT), frame_);
}

// current_input_is_context_tap is read inside the handler for each down and up: true for the two
// from context_tap, false for the two from the plain tap.
TEST_F(InputTest, ContextTapIsADownAndUpMarkedAsSuch) {
    std::vector<bool> marked;
    rec_.on(rec_["back"], [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
            marked.push_back(plat::window::current_input_is_context_tap());
        }
        return std::nullopt;
    });
    rec_.host().context_tap(10, 36);
    rec_.host().tap(10, 36);
    rec_.host().run_until_idle();
    EXPECT_EQ(marked, (std::vector<bool>{true, true, false, false}));
}

TEST_F(InputTest, CloseRequestClosesTheMainWindow) {
    EXPECT_EQ(plat::window::main_window(), frame_);
    // A close request carries no key or position. main_window() is frame_, so the frame is what
    // closes.
    rec_.host().inject(InputEvent{InputKind::close_request, {}, 0, Modifiers::none, false});
    rec_.host().run_until_idle();
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_FALSE(IsWindow(rec_["popup"])) << "owned windows go with their owner";
}

}  // namespace
}  // namespace window_test
