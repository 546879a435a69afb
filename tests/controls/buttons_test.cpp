// Buttons under the stylus and the keys: what a click does to each kind of button and when the
// parent hears of it, what BM_SETCHECK keeps, and how automatic radio buttons clear their group.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/controls/dialog.h"

namespace controls_test {
namespace {

class ButtonsTest : public ControlsTest {
protected:
    // Every button gets id 1234 and a preset check state, and the queue is drained so that work
    // caused by creation is finished before a test starts recording.
    HWND button(DWORD style, WPARAM check = BST_UNCHECKED) {
        HWND b = create(WC_BUTTON, u"Label", style | WS_TABSTOP, RECT{20, 40, 120, 56}, 1234);
        SendMessage(b, BM_SETCHECK, check, 0);
        run();
        return b;
    }
    // The result is 0, 1 or 2 for clear, checked or indeterminate.
    int check_of(HWND b) const { return static_cast<int>(SendMessage(b, BM_GETCHECK, 0, 0)); }
};

TEST_F(ButtonsTest, ATapClicksEachKindOfButton) {
    struct Case {
        const char* name;
        DWORD style;
        WPARAM start;
        int check_seen;  // BM_GETCHECK when the parent hears BN_CLICKED
        int after;
    };
    // check_seen equals after in every case, so automatic buttons change state before the parent
    // hears BN_CLICKED. For example, an auto three-state button at checked (1) goes to
    // indeterminate (2), and from indeterminate it goes to clear (0). Push buttons and the plain
    // kinds read 0 because the click leaves their state alone.
    const std::vector<Case> cases = {
        {"push button", BS_PUSHBUTTON, BST_UNCHECKED, 0, 0},
        {"default push button", BS_DEFPUSHBUTTON, BST_UNCHECKED, 0, 0},
        {"auto check box checks, then tells", BS_AUTOCHECKBOX, BST_UNCHECKED, 1, 1},
        {"auto check box clears, then tells", BS_AUTOCHECKBOX, BST_CHECKED, 0, 0},
        {"auto three-state goes on from indeterminate to clear", BS_AUTO3STATE, BST_INDETERMINATE,
         0, 0},
        {"auto three-state goes on from checked to indeterminate", BS_AUTO3STATE, BST_CHECKED, 2,
         2},
        {"a plain check box leaves its state to the program", BS_CHECKBOX, BST_UNCHECKED, 0, 0},
        {"auto radio button checks itself", BS_AUTORADIOBUTTON, BST_UNCHECKED, 1, 1},
        {"a checked auto radio button still tells", BS_AUTORADIOBUTTON, BST_CHECKED, 1, 1},
        {"a plain radio button leaves its state to the program", BS_RADIOBUTTON, BST_UNCHECKED, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = button(c.style, c.start);
        // This throws away anything recorded while the button was made, so only the tap's
        // notification is counted.
        take_notes();
        const POINT p = centre_of(b);
        host().tap(p.x, p.y);
        run();
        const std::vector<Note> notes = take_notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(notes[0].code, BN_CLICKED);
        EXPECT_EQ(notes[0].id, 1234);
        EXPECT_EQ(notes[0].from, b);
        EXPECT_EQ(notes[0].check_seen, c.check_seen);
        EXPECT_EQ(check_of(b), c.after);
        EXPECT_EQ(GetFocus(), b) << "a tap gives the button the focus";
        // The button holds the capture while pressed and must let it go on lift.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(b);
    }
}

TEST_F(ButtonsTest, LeavingTheButtonBeforeLiftingCancelsTheClick) {
    HWND b = button(BS_AUTOCHECKBOX);
    const POINT p = centre_of(b);
    host().stylus_down(p.x, p.y);
    // The button is 16 px tall (y 40..56), so 60 px below its centre is outside it, and lifting
    // there must not click.
    host().stylus_move(p.x, p.y + 60);
    host().stylus_up(p.x, p.y + 60);
    run();
    EXPECT_TRUE(take_notes().empty());
    EXPECT_EQ(check_of(b), 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // Coming back in before lifting clicks after all.
    host().stylus_down(p.x, p.y);
    host().stylus_move(p.x, p.y + 60);
    // Coming back inside before the lift arms the click again; the 1-px shift keeps the point
    // inside.
    host().stylus_move(p.x + 1, p.y);
    host().stylus_up(p.x + 1, p.y);
    run();
    EXPECT_EQ(take_notes().size(), 1u);
    EXPECT_EQ(check_of(b), 1);
}

TEST_F(ButtonsTest, TheSpaceBarClicksTheFocusedButton) {
    HWND b = button(BS_AUTOCHECKBOX);
    SetFocus(b);
    host().key(VK_SPACE);
    run();
    const std::vector<Note> notes = take_notes();
    ASSERT_EQ(notes.size(), 1u);
    // check_seen 1 shows that the space bar, like a tap, checks the box before the parent is told.
    EXPECT_EQ(notes[0].check_seen, 1);
}

TEST_F(ButtonsTest, DisabledButtonsIgnoreTheUserAndKeepTheirState) {
    for (const DWORD style : {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_PUSHBUTTON}) {
        SCOPED_TRACE(style);
        HWND b = button(style, BST_CHECKED);
        EnableWindow(b, FALSE);
        const POINT p = centre_of(b);
        host().tap(p.x, p.y);
        // These messages go straight to the button, so the button's own handling must ignore them
        // while it is disabled.
        SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));  // sent straight to it
        SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessage(b, WM_KEYDOWN, VK_SPACE, 1);
        SendMessage(b, WM_KEYUP, VK_SPACE, 1);
        SendMessage(b, BM_CLICK, 0, 0);
        run();
        EXPECT_TRUE(take_notes().empty());
        // A push button keeps no check state, so BST_CHECKED reads back as 0.
        const int expected = style == BS_PUSHBUTTON ? 0 : 1;
        EXPECT_EQ(check_of(b), expected) << "still readable while disabled";
        SendMessage(b, BM_SETCHECK, BST_UNCHECKED, 0);
        EXPECT_EQ(check_of(b), 0) << "and settable";
        DestroyWindow(b);
    }
}

TEST_F(ButtonsTest, AGroupBoxIsAFrameOnly) {
    HWND focus_before = button(BS_PUSHBUTTON);
    SetFocus(focus_before);
    HWND frame = create(WC_BUTTON, u"", BS_GROUPBOX, RECT{10, 150, 200, 220}, 77);
    // (100,180) lies inside the frame and in no other control, so focus staying on the push button
    // shows the frame does not take it.
    host().tap(100, 180);
    run();
    EXPECT_TRUE(take_notes().empty());
    EXPECT_EQ(GetFocus(), focus_before);
    EXPECT_EQ(SendMessage(frame, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ButtonsTest, SetCheckKeepsWhatTheKindOfButtonKnows) {
    struct Case {
        DWORD style;
        WPARAM set;
        int got;
    };
    // A two-state check box turns 2 or 5 into 1, and a three-state one keeps 2 but turns 5 into 1.
    // Push buttons and group boxes keep nothing.
    const std::vector<Case> cases = {
        {BS_AUTOCHECKBOX, 0, 0},    {BS_AUTOCHECKBOX, 1, 1}, {BS_AUTOCHECKBOX, 2, 1},
        {BS_AUTOCHECKBOX, 5, 1},    {BS_AUTO3STATE, 2, 2},   {BS_AUTO3STATE, 5, 1},
        {BS_AUTORADIOBUTTON, 2, 1}, {BS_PUSHBUTTON, 1, 0},   {BS_GROUPBOX, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " set " + std::to_string(c.set));
        HWND b = button(c.style);
        SendMessage(b, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(check_of(b), c.got);
        DestroyWindow(b);
    }
    EXPECT_TRUE(take_notes().empty()) << "BM_SETCHECK tells nobody";
}

// ---- Automatic radio buttons in a dialog with two groups --------------------------------------

struct Clicked {
    int id;
    // The map is keyed by control id, so comparing two records compares all five states at once.
    std::map<int, int> checks;  // every radio button's state when the dialog heard of it
};
// This is global because record_clicks is a plain dialog procedure with no way to reach the test
// object.
std::vector<Clicked> g_clicked;
constexpr int kRadioIds[] = {11, 12, 13, 21, 22};

// On each BN_CLICKED this takes a snapshot of every radio button from inside the handler, so a
// record shows what was already cleared before the dialog was told.
INT_PTR record_clicks(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        Clicked clicked{LOWORD(wparam), {}};
        for (const int id : kRadioIds) {
            clicked.checks[id] = static_cast<int>(IsDlgButtonChecked(dialog, id));
        }
        g_clicked.push_back(clicked);
        return TRUE;
    }
    return FALSE;
}

// WS_GROUP on 11 starts group A (11 to 13), the static text's WS_GROUP ends it, and WS_GROUP on 21
// starts group B (21 and 22). The closing group box has no WS_GROUP, so it follows B in order, and
// clearing B must step over it because it is a frame, not a radio button.
plat::controls::DialogTemplate two_groups() {
    using plat::controls::DialogItem;
    plat::controls::DialogTemplate t;
    t.style = WS_CHILD | WS_VISIBLE;
    t.cx = 120;
    t.cy = 120;
    const DWORD radio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    t.items = {
        DialogItem{11, u"BUTTON", u"A1", radio | WS_GROUP | WS_TABSTOP, 0, 4, 4, 60, 10},
        DialogItem{12, u"BUTTON", u"A2", radio, 0, 4, 16, 60, 10},
        DialogItem{13, u"BUTTON", u"A3", radio, 0, 4, 28, 60, 10},
        DialogItem{-1, u"STATIC", u"between", WS_VISIBLE | WS_GROUP, 0, 4, 40, 60, 10},
        DialogItem{21, u"BUTTON", u"B1", radio | WS_GROUP | WS_TABSTOP, 0, 4, 52, 60, 10},
        DialogItem{22, u"BUTTON", u"B2", radio, 0, 4, 64, 60, 10},
        // A frame around everything, last, as the Configuration page has one.
        DialogItem{-1, u"BUTTON", u"", WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 110, 80},
    };
    return t;
}

TEST_F(ButtonsTest, AutoRadioButtonsClearOnlyTheirOwnGroup) {
    g_clicked.clear();
    const plat::controls::DialogTemplate t = two_groups();
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, parent(), &record_clicks, 0);
    ASSERT_NE(dialog, nullptr);
    run();
    CheckDlgButton(dialog, 11, BST_CHECKED);
    CheckDlgButton(dialog, 21, BST_CHECKED);
    CheckDlgButton(dialog, 22, BST_CHECKED);  // BM_SETCHECK clears nothing: both B are checked
    EXPECT_EQ(IsDlgButtonChecked(dialog, 21), 1u);

    auto tap = [&](int id) {
        const POINT p = centre_of(GetDlgItem(dialog, id));
        host().tap(p.x, p.y);
        run();
    };
    // Tapping A2 must clear A1 and A3 and leave both checked B buttons as they are.
    tap(12);
    tap(12);  // tapping the checked one tells again
    // Tapping B2 clears B1 only; A's states carry over unchanged.
    tap(22);
    ASSERT_EQ(g_clicked.size(), 3u);
    const std::map<int, int> after_a2{{11, 0}, {12, 1}, {13, 0}, {21, 1}, {22, 1}};
    EXPECT_EQ(g_clicked[0].id, 12);
    EXPECT_EQ(g_clicked[0].checks, after_a2) << "cleared before the dialog hears of it";
    EXPECT_EQ(g_clicked[1].checks, after_a2);
    const std::map<int, int> after_b2{{11, 0}, {12, 1}, {13, 0}, {21, 0}, {22, 1}};
    EXPECT_EQ(g_clicked[2].id, 22);
    EXPECT_EQ(g_clicked[2].checks, after_b2);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace controls_test
