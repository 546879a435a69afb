// Message maps: each kind of entry unpacks the message into its handler's arguments, the
// lookup walks from the derived class's table to its bases, unmapped messages reach the
// default processing, and Default() hands on the message being handled even after nested
// messages.
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/cwnd.h"
#include "platform/framework/message_handlers.h"
#include "tests/framework/framework_fixture.h"

namespace {

using namespace plat::framework;
using framework_test::FrameworkTest;

// Builds the record a handler pushes: the name, then each value in decimal after a single space.
// For example, text("size", {0, 240, 268}) gives "size 0 240 268", and an empty list gives just
// the name.
std::string text(const char* name, std::initializer_list<long long> values) {
    std::string out = name;
    for (long long v : values) {
        out += " " + std::to_string(v);
    }
    return out;
}

// Maps one handler of each entry kind and records every call as a string in calls. A test can then
// check both which handler ran and what the entry unpacked from wParam and lParam.
class RecordingWnd : public CWnd {
public:
    static const MessageMap& GetThisMessageMap() {
        // A function-local static built on first use, with CWnd's map as its base.
        // TheTableChainsToItsBaseAndCanBeWalked counts these twelve entries, so adding or removing
        // one changes that expectation.
        static const MessageMap map{&CWnd::GetThisMessageMap(),
                                    {
                                        on_size(&RecordingWnd::OnSize),
                                        on_lbutton_down(&RecordingWnd::OnLButtonDown),
                                        on_lbutton_up(&RecordingWnd::OnLButtonUp),
                                        on_mouse_move(&RecordingWnd::OnMouseMove),
                                        on_key_down(&RecordingWnd::OnKeyDown),
                                        on_timer(&RecordingWnd::OnTimer),
                                        on_hscroll(&RecordingWnd::OnHScroll),
                                        on_vscroll(&RecordingWnd::OnVScroll),
                                        on_set_focus(&RecordingWnd::OnSetFocus),
                                        on_message(WM_USER + 7, &RecordingWnd::OnUser),
                                        on_command(100, &RecordingWnd::OnHundred),
                                        on_bn_clicked(200, &RecordingWnd::OnClicked),
                                    }};
        return map;
    }
    // Overriding this makes the lookup start at this class's table rather than at CWnd's.
    const MessageMap* GetMessageMap() const override { return &GetThisMessageMap(); }

    std::vector<std::string> calls;
    CScrollBar* last_bar = nullptr;
    // Starts as a pointer that is neither null nor a real object's address. The null check in
    // SetFocusGivesTheWindowThatLostIt can then only pass if OnSetFocus actually stored null.
    CWnd* last_focus = reinterpret_cast<CWnd*>(1);

    // UINT and int arguments widen to long long inside text(), so a negative coordinate keeps its
    // sign in the record.
    void OnSize(UINT type, int cx, int cy) { calls.push_back(text("size", {type, cx, cy})); }
    void OnLButtonDown(UINT flags, CPoint p) { calls.push_back(text("down", {flags, p.x, p.y})); }
    void OnLButtonUp(UINT flags, CPoint p) { calls.push_back(text("up", {flags, p.x, p.y})); }
    void OnMouseMove(UINT flags, CPoint p) { calls.push_back(text("move", {flags, p.x, p.y})); }
    void OnKeyDown(UINT c, UINT rep, UINT flags) { calls.push_back(text("key", {c, rep, flags})); }
    void OnTimer(UINT id) { calls.push_back(text("timer", {id})); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
        calls.push_back(text("hscroll", {code, pos}));
        last_bar = bar;
    }
    // The bar pointer is ignored here; only OnHScroll stores it in last_bar.
    void OnVScroll(UINT code, UINT pos, CScrollBar*) {
        calls.push_back(text("vscroll", {code, pos}));
    }
    void OnSetFocus(CWnd* old) {
        calls.push_back("focus");
        last_focus = old;
    }
    // An on_message handler gets wParam and lParam raw. Its return value comes back from
    // SendMessage, which is why only the WM_USER + 7 row expects 42.
    LRESULT OnUser(WPARAM w, LPARAM l) {
        calls.push_back(text("user", {static_cast<long long>(w), l}));
        return 42;
    }
    // Command handlers take no arguments, and the case table expects SendMessage to return 1 for
    // both command rows.
    void OnHundred() { calls.push_back("command 100"); }
    void OnClicked() { calls.push_back("clicked 200"); }
};

// Handlers of the wrong signature form no entry.
struct WrongSignatures : CWnd {
    void SizeWithoutType(int, int) {}
    int PaintReturningInt() { return 0; }
    void TimerWithTwoArguments(UINT, UINT) {}
    // Has no CCmdUI* parameter, so it fails as an update handler. Yet it is accepted as a command
    // handler, as the assertions below show.
    void UpdateWithoutCmdUI() {}
};
// Each trait is true only if calling the entry builder with Fn compiles. A wrong signature
// therefore yields false instead of a build error, so static_assert can check both rejection and
// acceptance.
template <auto Fn>
constexpr bool makes_size_entry = requires {
    on_size(Fn);
};
template <auto Fn>
constexpr bool makes_paint_entry = requires {
    on_paint(Fn);
};
template <auto Fn>
constexpr bool makes_timer_entry = requires {
    on_timer(Fn);
};
template <auto Fn>
constexpr bool makes_update_entry = requires {
    on_update_command_ui(1, Fn);
};
template <auto Fn>
constexpr bool makes_command_entry = requires {
    on_command(1, Fn);
};

static_assert(!makes_size_entry<&WrongSignatures::SizeWithoutType>);
static_assert(!makes_paint_entry<&WrongSignatures::PaintReturningInt>);
static_assert(!makes_timer_entry<&WrongSignatures::TimerWithTwoArguments>);
static_assert(!makes_update_entry<&WrongSignatures::UpdateWithoutCmdUI>);
// The same function is accepted by on_command, so the rejection above comes from the signature the
// update entry needs, not from the function itself.
static_assert(makes_command_entry<&WrongSignatures::UpdateWithoutCmdUI>);
// A correct signature gives true, which shows the traits can succeed at all.
static_assert(makes_timer_entry<&RecordingWnd::OnTimer>);

class MessageMapTest : public FrameworkTest {
protected:
    // Any messages handled while the window is being created would already be in calls, so it is
    // cleared to start each test empty.
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_TRUE(
            wnd.CreateEx(0, nullptr, u"rec", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
        wnd.calls.clear();
    }
    // The window is destroyed before the base teardown runs.
    void TearDown() override {
        wnd.DestroyWindow();
        FrameworkTest::TearDown();
    }
    RecordingWnd wnd;
};

// Each row sends one message and checks three things: exactly one handler ran, its record, and
// SendMessage's result. For example, MAKEWPARAM(SB_THUMBTRACK, 3000) puts the code 5 in the low
// word and the position 3000 in the high word.
TEST_F(MessageMapTest, EachKindOfEntryUnpacksItsArguments) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
        LRESULT result;
    };
    // MAKELPARAM(static_cast<WORD>(-5), 7) stores 0xFFFB in the low word, which must be read back
    // as -5. In the key row, VK_LEFT is 37 and 0x4000 is 16384.
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(240, 268), "size 0 240 268", 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 200), "down 1 30 200", 0},
        // Points are signed 16-bit values.
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), 7), "move 1 -5 7", 0},
        {WM_LBUTTONUP, 0, MAKELPARAM(1, 2), "up 0 1 2", 0},
        // Repeat count in the low word of lParam, the flags in the high word.
        {WM_KEYDOWN, VK_LEFT, MAKELPARAM(3, 0x4000), "key 37 3 16384", 0},
        {WM_TIMER, 1, 0, "timer 1", 0},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3000), 0, "hscroll 5 3000", 0},
        {WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, "vscroll 1 0", 0},
        {WM_USER + 7, 9, -3, "user 9 -3", 42},
        {WM_COMMAND, MAKEWPARAM(100, 0), 0, "command 100", 1},
        {WM_COMMAND, MAKEWPARAM(200, 0), 0, "clicked 200", 1},
    };
    // Clearing per row keeps one row's record from counting against the next. The size check is an
    // ASSERT, so a missing call stops the test before calls[0] is read.
    for (const Case& c : cases) {
        wnd.calls.clear();
        const LRESULT result = wnd.SendMessage(c.message, c.wParam, c.lParam);
        ASSERT_EQ(wnd.calls.size(), 1u) << c.expected;
        EXPECT_EQ(wnd.calls[0], c.expected);
        EXPECT_EQ(result, c.result) << c.expected;
    }
}

// lParam carries the control's handle, and the entry turns it into the object bound to that
// handle; a zero lParam gives null.
TEST_F(MessageMapTest, ScrollMessagesCarryTheSendingControlsObject) {
    CWnd control;
    ASSERT_TRUE(control.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 5));
    wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                    reinterpret_cast<LPARAM>(control.m_hWnd));
    // The cast compares addresses only, since control is a plain CWnd and not a scroll bar.
    EXPECT_EQ(reinterpret_cast<CWnd*>(wnd.last_bar), &control);
    wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(wnd.last_bar, nullptr);  // the window's own bar
    control.DestroyWindow();
}

// wParam carries the handle of the window losing focus. Zero maps to null, and a bound handle maps
// to its object.
TEST_F(MessageMapTest, SetFocusGivesTheWindowThatLostIt) {
    wnd.SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(wnd.last_focus, nullptr);
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 6));
    wnd.SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(other.m_hWnd), 0);
    EXPECT_EQ(wnd.last_focus, &other);
    other.DestroyWindow();
}

// Walks the chain from this map through CWnd's and CCmdTarget's to null. find_command matches
// command id 100 with notification code CN_COMMAND.
TEST_F(MessageMapTest, TheTableChainsToItsBaseAndCanBeWalked) {
    const MessageMap* map = wnd.GetMessageMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->entries().size(), 12u);
    EXPECT_NE(map->find_message(WM_TIMER), nullptr);
    EXPECT_EQ(map->find_command(EntryKind::command, 100, CN_COMMAND)->first_id, 100u);
    EXPECT_EQ(map->base(), &CWnd::GetThisMessageMap());
    EXPECT_EQ(map->base()->base(), &CCmdTarget::GetThisMessageMap());
    EXPECT_EQ(map->base()->base()->base(), nullptr);
}

// A window that records what its default processing receives.
class DefaultRecordingWnd : public CWnd {
public:
    static const MessageMap& GetThisMessageMap() {
        static const MessageMap map{
            &CWnd::GetThisMessageMap(),
            {on_size(&DefaultRecordingWnd::OnSize), on_timer(&DefaultRecordingWnd::OnTimer)}};
        return map;
    }
    const MessageMap* GetMessageMap() const override { return &GetThisMessageMap(); }
    // Records each message that reaches default processing, then forwards it to CWnd's so the
    // window still behaves normally.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        defaults.push_back(message);
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    // The nested WM_TIMER calls Default() inside its own handler before this handler calls
    // Default(). If Default() used the latest message instead of the one being handled, defaults
    // would end with WM_TIMER twice rather than WM_TIMER then WM_SIZE.
    void OnSize(UINT, int, int) {
        SendMessage(WM_TIMER, 9, 0);  // a nested message with its own Default()
        Default();
    }
    void OnTimer(UINT) { Default(); }
    std::vector<UINT> defaults;
};

TEST_F(FrameworkTest, DefaultHandsOnTheMessageBeingHandledAfterNestedMessages) {
    DefaultRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
    // Creation may already have put messages into defaults, so it is cleared before the measured
    // send.
    wnd.defaults.clear();
    wnd.SendMessage(WM_SIZE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(wnd.defaults, (std::vector<UINT>{WM_TIMER, WM_SIZE}));
    // Unmapped messages go to the default processing directly.
    wnd.defaults.clear();
    // WM_USER + 1 has no entry in this map, and the test expects it to reach DefWindowProc exactly
    // once.
    wnd.SendMessage(WM_USER + 1, 0, 0);
    EXPECT_EQ(wnd.defaults, (std::vector<UINT>{WM_USER + 1}));
    wnd.DestroyWindow();
}

TEST_F(FrameworkTest, ObjectsAreBoundBeforeCreateAndUnboundAfterDestruction) {
    struct CreateWatcher : CWnd {
        static const MessageMap& GetThisMessageMap() {
            static const MessageMap map{&CWnd::GetThisMessageMap(),
                                        {on_create(&CreateWatcher::OnCreate)}};
            return map;
        }
        const MessageMap* GetMessageMap() const override { return &GetThisMessageMap(); }
        int OnCreate(LPCREATESTRUCT cs) {
            // Runs during WM_CREATE. It checks that the handle already maps to this object and
            // that a create struct was passed; returning 0 lets creation go on.
            bound_in_create = FromHandlePermanent(m_hWnd) == this && cs != nullptr;
            return 0;
        }
        bool bound_in_create = false;
    } wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_TRUE(wnd.bound_in_create);
    // The handle is kept because DestroyWindow clears m_hWnd, as the next lines check.
    HWND hwnd = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

// A reset window system starts its handles again. An object still bound to a window of the old
// session must not take over the new window that gets the same handle, nor destroy it when the
// object goes.
TEST_F(FrameworkTest, ABindingEndsWithItsWindowSystemAndNeverMeetsAReusedHandle) {
    // Both sessions create the same kind of popup, so the new session can hand out the handle the
    // old one used.
    const auto new_window = [] {
        return ::CreateWindowEx(0, u"PlainWindow", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    };
    WNDCLASS wc{};
    // The class uses the system default procedure, so its windows have no framework object until
    // Attach binds one.
    wc.lpfnWndProc = &::DefWindowProc;
    wc.lpszClassName = u"PlainWindow";
    // Held in an optional so the old object can be destroyed at a chosen point: after the reset
    // and after the new object has bound the reused handle.
    std::optional<RecordingWnd> old_object(std::in_place);
    ASSERT_NE(::RegisterClass(&wc), 0);
    const HWND old_window = new_window();
    ASSERT_TRUE(old_object->Attach(old_window));

    // After the reset, the class must be registered again before a window of it can be created.
    plat::window::reset();
    ASSERT_NE(::RegisterClass(&wc), 0);
    const HWND window = new_window();
    ASSERT_EQ(window, old_window) << "the handle comes back, which is the point of the test";
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    RecordingWnd object;
    EXPECT_TRUE(object.Attach(window)) << "the handle is free to bind";
    // Destroying the old object is the step under test: it must neither destroy the window nor
    // unbind the new object.
    old_object.reset();
    EXPECT_TRUE(::IsWindow(window)) << "the old object destroyed what was not its window";
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &object);
    object.Detach();
}

TEST_F(FrameworkTest, SubclassedControlsPassUnhandledMessagesToTheirOwnProcedure) {
    // Static because the window procedure below is a captureless lambda, which converts to a
    // function pointer only if it captures nothing.
    static std::vector<UINT> seen;
    seen.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        seen.push_back(m);
        // Answers 77 only for WM_USER + 3, so the test can tell that the control's own procedure
        // handled it; other messages go to the system default.
        return m == WM_USER + 3 ? 77 : ::DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = u"TestControl";
    ASSERT_NE(::RegisterClass(&wc), 0);
    HWND parent = ::CreateWindowEx(0, u"TestControl", nullptr, 0, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    // For a child window, the HMENU argument is its control id, here 12, which SubclassDlgItem
    // looks up below.
    HWND control = ::CreateWindowEx(0, u"TestControl", nullptr, WS_CHILD, 0, 0, 10, 10, parent,
                                    reinterpret_cast<HMENU>(std::uintptr_t{12}), nullptr, nullptr);
    CWnd parent_object;
    ASSERT_TRUE(parent_object.Attach(parent));
    RecordingWnd bound;
    // Finds the child with id 12 under parent_object and binds bound to it, placing the map in
    // front of the control's own procedure.
    ASSERT_TRUE(bound.SubclassDlgItem(12, &parent_object));
    EXPECT_EQ(CWnd::FromHandlePermanent(control), &bound);
    EXPECT_EQ(bound.GetDlgCtrlID(), 12);
    // Creating the windows and subclassing already sent messages through the procedure, so seen is
    // cleared.
    seen.clear();
    EXPECT_EQ(::SendMessage(control, WM_USER + 3, 0, 0), 77);  // not in the map: the control's
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 3}));
    ::SendMessage(control, WM_TIMER, 4, 0);  // in the map: the object's handler
    EXPECT_EQ(bound.calls, (std::vector<std::string>{"timer 4"}));
    // Returns the control's handle and ends the binding, as the next check confirms.
    EXPECT_EQ(bound.UnsubclassWindow(), control);
    EXPECT_EQ(CWnd::FromHandlePermanent(control), nullptr);
    parent_object.Detach();
    ::DestroyWindow(parent);
}

}  // namespace
