// The framework's dialog: data exchange both ways with the values that matter, the binding of
// control objects, a failed exchange, and a modal run through DoModal.
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace dialogs_test {
namespace {

// create makes a modeless dialog, then runs the host until idle so WM_INITDIALOG and its first
// exchange finish. The DDX_Control bindings therefore exist before a test reads a control object
// or changes a value.
class FrameworkDialogTest : public FrameworkDialogsTest {
protected:
    // A modeless TestDialog whose exchange has bound its controls.
    void create(TestDialog& dialog) {
        // Inside a void helper, a failing ASSERT returns only from create, not from the calling
        // test.
        ASSERT_TRUE(dialog.Create(kConfigTemplateId));
        host.run_until_idle();
    }
    static int check(const TestDialog& dialog, int id) {
        // IsDlgButtonChecked gives 1 for checked and 0 for unchecked, which are the numbers the
        // case tables use.
        return static_cast<int>(IsDlgButtonChecked(dialog.m_hWnd, id));
    }
};

TEST_F(FrameworkDialogTest, CheckBoxesRoundTrip) {
    struct Case {
        int member;
        int shown;  // BM_GETCHECK after filling
        int saved;  // the member after saving again
    };
    // Outside 0..2 fills as unchecked; 2 on a two-state box shows checked and saves as 1.
    const std::vector<Case> cases = {{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {5, 0, 0}, {-1, 0, 0}};
    TestDialog dialog;
    create(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        dialog.m_bFullScreen = c.member;
        // UpdateData(FALSE) fills the controls from the members, and UpdateData(TRUE) reads them
        // back. Asserting that both succeed keeps a failed exchange from showing up as a value
        // mismatch.
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        EXPECT_EQ(check(dialog, kFullScreen), c.shown);
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_bFullScreen, c.saved);
    }
}

TEST_F(FrameworkDialogTest, RadioGroupRoundTrips) {
    struct Case {
        int member;
        int forward;
        int backward;
        int saved;
    };
    // Trace for 5: it names no button in the group, so the fill unchecks both buttons and the save
    // finds none checked, giving -1, the same as -1. The final {0,...} shows that a group cleared
    // by 5 can be set again.
    const std::vector<Case> cases = {
        {-1, 0, 0, -1}, {0, 1, 0, 0}, {1, 0, 1, 1}, {5, 0, 0, -1}, {0, 1, 0, 0}};
    TestDialog dialog;
    create(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        dialog.m_nPlayMode = c.member;
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        EXPECT_EQ(check(dialog, kForward), c.forward);
        EXPECT_EQ(check(dialog, kBackward), c.backward);
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_nPlayMode, c.saved);
    }
}

TEST_F(FrameworkDialogTest, NumbersRoundTripThroughTheEdit) {
    TestDialog dialog;
    create(dialog);
    // The values include a minus sign, zero and the largest int, so the edit's text must carry the
    // full range without loss.
    for (const int value : {2500, -42, 0, 2147483647}) {
        SCOPED_TRACE(value);
        dialog.m_nInterval = value;
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        CString text;
        dialog.GetDlgItemText(kEdit, text);
        EXPECT_EQ(text.str(), [&] {
            const std::string s = std::to_string(value);
            return std::u16string(s.begin(), s.end());
        }());
        // Resetting the member to 1 means the saved value can only come from the edit's text.
        dialog.m_nInterval = 1;
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.m_nInterval, value);
    }
}

TEST_F(FrameworkDialogTest, TextThatIsNoNumberStopsTheExchange) {
    TestDialog dialog;
    create(dialog);
    dialog.m_nInterval = 3000;
    dialog.m_bFullScreen = 0;
    dialog.UpdateData(FALSE);
    // "12a" is not a whole number, so the DDX_Text for the edit fails. The DDX_Check for Full
    // Screen runs earlier in exchange, which is why the checked box is already saved.
    dialog.SetDlgItemText(kEdit, u"12a");
    CheckDlgButton(dialog.m_hWnd, kFullScreen, BST_CHECKED);
    std::u16string box_text;
    // The step runs inside the message box that the failing UpdateData opens. It records the box's
    // caption and presses Return to dismiss the box so UpdateData can return.
    host.add_step([&](plat::host::HeadlessHost& h) {
        HWND box = GetActiveWindow();
        TCHAR caption[64] = {};
        GetWindowText(box, caption, 64);
        box_text = caption;
        h.key(VK_RETURN);
    });
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(box_text, u"Dialogs Test") << "the user was told, in a box captioned by the app";
    EXPECT_EQ(dialog.m_nInterval, 3000) << "unchanged";
    EXPECT_EQ(dialog.m_bFullScreen, 1) << "the values before the failing one were taken";
    EXPECT_EQ(focused_id(), kEdit) << "the focus is back on the edit";
}

TEST_F(FrameworkDialogTest, ControlObjectsAreBoundOnce) {
    TestDialog dialog;
    create(dialog);
    HWND slider = GetDlgItem(dialog.m_hWnd, kSlider);
    EXPECT_EQ(dialog.m_sliderInterval.m_hWnd, slider);
    EXPECT_EQ(CWnd::FromHandlePermanent(slider), &dialog.m_sliderInterval);
    // Both directions repeat the DDX_Control calls. The permanent map must still give the same
    // object afterwards, showing that a repeated exchange does not rebind.
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(CWnd::FromHandlePermanent(slider), &dialog.m_sliderInterval);
    // The bound object still reaches the control's own behaviour.
    dialog.m_sliderInterval.SetRange(2000, 8000);
    dialog.m_sliderInterval.SetPos(2500);
    EXPECT_EQ(dialog.m_sliderInterval.GetPos(), 2500);
    dialog.m_btnAuto.SetCheck(1);
    EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, kAuto), 1u);
    // Destroying the window must clear the member's handle, as the next check requires.
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_sliderInterval.m_hWnd, nullptr) << "unbound with its window";
}

TEST_F(FrameworkDialogTest, DoModalRunsOwnedByTheMainWindow) {
    struct Case {
        const char* name;
        UINT key;
        INT_PTR result;
        int saved_full_screen;  // after a tap on "Full Screen" from 0
    };
    const std::vector<Case> cases = {
        {"enter takes the values and ends with IDOK", VK_RETURN, IDOK, 1},
        {"escape ends with IDCANCEL and takes nothing", VK_ESCAPE, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog;
        bool main_disabled = false;
        int focus_at_start = 0;
        // Runs once DoModal's loop is going and before the queued key. The tap checks Full Screen,
        // which starts at 0, so only a run that saves the values shows 1.
        host.add_step([&](plat::host::HeadlessHost& h) {
            main_disabled = main_window.IsWindowEnabled() == FALSE;
            focus_at_start = focused_id();
            const POINT p = centre_of(GetDlgItem(dialog.m_hWnd, kFullScreen));
            h.tap(p.x, p.y);
        });
        host.add_key(c.key);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.init_calls, 1);
        EXPECT_TRUE(main_disabled);
        EXPECT_EQ(focus_at_start, kFullScreen);
        EXPECT_EQ(dialog.m_bFullScreen, c.saved_full_screen);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        // The main window is disabled only during the run, as main_disabled showed, and must be
        // enabled again once DoModal returns.
        EXPECT_EQ(main_window.IsWindowEnabled(), TRUE);
    }
}

}  // namespace
}  // namespace dialogs_test
