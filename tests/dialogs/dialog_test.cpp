// Dialogs made from templates: where their controls lie, in which order, where the focus goes,
// how the keys move it, and how a modal run treats its owner and ends.
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "platform/controls/dialog_units.h"
#include "platform/window/system.h"

namespace dialogs_test {
namespace {

using plat::window::Modifiers;

class DialogTest : public DialogsTest {
protected:
    // Keeps the template in the fixture member, creates a modeless dialog from it with
    // recording_proc, and runs until idle so WM_INITDIALOG's focus and the layout are settled
    // before a test reads them.
    HWND make_page() {
        page_template = config_page_template();
        HWND dialog =
            CreateDialogIndirectParam(nullptr, &page_template, nullptr, &recording_proc, 0);
        ShowWindow(dialog, SW_SHOW);
        host.run_until_idle();
        return dialog;
    }
    plat::controls::DialogTemplate page_template;
};

TEST_F(DialogTest, ControlsLieInTemplateOrderAtTheirMappedPlaces) {
    HWND dialog = make_page();
    ASSERT_NE(dialog, nullptr);
    RECT r{};
    GetWindowRect(dialog, &r);
    // The work area starts 26 pixels down and is 268 high, which gives the bottom of 294.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 240) << "a top-level dialog covers the work area";
    EXPECT_EQ(r.bottom, 294);

    std::vector<int> order;
    // Children are walked in z order. Matching the template order shows that each item is placed
    // below the ones before it; -1 marks the items with no ID.
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        order.push_back(GetDlgCtrlID(c));
    }
    const std::vector<int> template_order = {kFullScreen, kFitToScreen, kAuto,      kSlider,
                                             kEdit,       -1,           kForward,   kBackward,
                                             -1,          kPageOk,      kPageCancel};
    EXPECT_EQ(order, template_order);

    // 7, 7, 55, 9 dialog units: x * 7 / 4 and y * 13 / 8, rounded.
    GetWindowRect(GetDlgItem(dialog, kFullScreen), &r);
    // The numbers round to nearest: 7 * 7 / 4 = 12.25 gives 12 and 7 * 13 / 8 = 11.375 gives 11.
    // The size is 55 * 7 / 4 = 96.25, giving 96, and 9 * 13 / 8 = 14.625, giving 15.
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 26 + 11);
    EXPECT_EQ(r.right - r.left, 96);
    EXPECT_EQ(r.bottom - r.top, 15);

    // The group box comes later in the template and lies behind the radio buttons it frames.
    POINT p = centre_of(GetDlgItem(dialog, kBackward));
    ScreenToClient(dialog, &p);
    // ChildWindowFromPoint finds the topmost child there. Because the group box is lower in z
    // order, the radio button is found rather than its frame.
    EXPECT_EQ(ChildWindowFromPoint(dialog, p), GetDlgItem(dialog, kBackward));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kFullScreen)) << "TRUE from WM_INITDIALOG";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TheWholePageFitsTheWorkArea) {
    // 127 x 141 units with the fixed base units, above a sheet's 22-pixel tab strip.
    RECT page{0, 0, 127, 141};
    // With no window, MapDialogRect uses the fixed base units. Width 127 * 7 / 4 = 222.25 is
    // within 240, and height 141 * 13 / 8 = 229.125 is within the 246 left below the tab strip.
    MapDialogRect(nullptr, &page);
    EXPECT_LE(page.right, 240);
    EXPECT_LE(page.bottom, 268 - 22);
    // GetDialogBaseUnits packs the horizontal unit in the low word and the vertical unit in the
    // high word.
    EXPECT_EQ(GetDialogBaseUnits(),
              static_cast<LONG>(MAKELONG(plat::controls::kDialogBaseUnitXPx,
                                         plat::controls::kDialogBaseUnitYPx)));
}

TEST_F(DialogTest, KeysMoveTheFocus) {
    struct Case {
        const char* name;
        int from;
        UINT vk;
        Modifiers mods;
        int to;
    };
    // The arrow cases show that the arrows stay inside a WS_GROUP run and wrap within it. Controls
    // that ask for arrows keep them, and Tab visits only WS_TABSTOP controls, which skips the
    // radio buttons.
    const std::vector<Case> cases = {
        {"tab to the next tab stop", kFullScreen, VK_TAB, Modifiers::none, kFitToScreen},
        {"tab skips the radio buttons", kEdit, VK_TAB, Modifiers::none, kPageOk},
        {"tab wraps", kPageCancel, VK_TAB, Modifiers::none, kFullScreen},
        {"shift-tab goes back and wraps", kFullScreen, VK_TAB, Modifiers::shift, kPageCancel},
        {"down within the first group", kFullScreen, VK_DOWN, Modifiers::none, kFitToScreen},
        {"up wraps within the group", kFullScreen, VK_UP, Modifiers::none, kAuto},
        {"the trackbar keeps its arrows", kSlider, VK_RIGHT, Modifiers::none, kSlider},
        {"the edit keeps its arrows", kEdit, VK_DOWN, Modifiers::none, kEdit},
        {"down from Forward to Backward", kForward, VK_DOWN, Modifiers::none, kBackward},
        {"down from Backward skips the frame to OK", kBackward, VK_DOWN, Modifiers::none, kPageOk},
    };
    HWND dialog = make_page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(GetDlgItem(dialog, c.from));
        key(dialog, c.vk, c.mods);
        EXPECT_EQ(focused_id(), c.to);
    }
    // An arrow that moves onto an auto radio button also checks it and sends its command. The
    // state left by the loop is checked here.
    EXPECT_TRUE(recorded().commands.size() >= 1u) << "moving onto Backward chose it";
    EXPECT_EQ(IsDlgButtonChecked(dialog, kBackward), 1u);

    // Disabled controls are passed over.
    EnableWindow(GetDlgItem(dialog, kFitToScreen), FALSE);
    EnableWindow(GetDlgItem(dialog, kAuto), FALSE);
    EnableWindow(GetDlgItem(dialog, kSlider), FALSE);
    SetFocus(GetDlgItem(dialog, kFullScreen));
    key(dialog, VK_TAB);
    EXPECT_EQ(focused_id(), kEdit);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, EnterAndEscapeAreTheDialogsButtons) {
    struct Case {
        const char* name;
        int focus;
        UINT vk;
        int command;
    };
    // With the focus on a check box, Enter sends the default ID, IDOK. With the focus on a push
    // button, it sends that button's own ID. Escape always sends IDCANCEL.
    const std::vector<Case> cases = {
        {"enter on a check box is IDOK", kFullScreen, VK_RETURN, IDOK},
        {"enter on a push button presses it", kPageCancel, VK_RETURN, kPageCancel},
        {"escape is IDCANCEL", kSlider, VK_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the dialog is made, so only this case's command is recorded. The no-op
        // handler keeps the dialog from being ended under the test.
        recorded().commands.clear();
        recorded().on_command = [](HWND, int) {};  // nothing ends
        HWND dialog = make_page();
        SetFocus(GetDlgItem(dialog, c.focus));
        key(dialog, c.vk);
        EXPECT_EQ(recorded().commands, std::vector<int>{c.command});
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, ModalRunDisablesTheOwnerAndKeepsItsTimersGoing) {
    HWND owner = make_owner();
    // Timer 7 at 100 ms on the owner. The 350 ms the script advances contain three of its ticks:
    // 100, 200 and 300.
    SetTimer(owner, 7, 100, nullptr);
    page_template = config_page_template();
    bool owner_was_disabled = false;
    HWND seen_dialog = nullptr;
    // The host runs these queued steps inside the modal loop, so the first one observes the owner
    // and the active window while the dialog is up.
    host.add_step([&](plat::host::HeadlessHost&) {
        owner_was_disabled = IsWindowEnabled(owner) == FALSE;
        seen_dialog = GetActiveWindow();
    });
    host.add_advance_ms(350);
    host.add_key(VK_RETURN);
    const INT_PTR result =
        DialogBoxIndirectParam(nullptr, &page_template, owner, &recording_proc, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(owner_was_disabled);
    EXPECT_NE(seen_dialog, owner);
    // Afterwards the owner is enabled and active again, and the dialog window no longer exists.
    EXPECT_EQ(owner_ticks(), 3) << "the owner's timer ran during the dialog";
    EXPECT_EQ(IsWindowEnabled(owner), TRUE);
    EXPECT_EQ(GetActiveWindow(), owner) << "the owner is active again";
    EXPECT_FALSE(IsWindow(seen_dialog));
}

TEST_F(DialogTest, HowAModalRunEnds) {
    struct Case {
        const char* name;
        std::function<void(plat::host::HeadlessHost&)> script;
        std::function<void(HWND, int)> on_command;
        BOOL end_in_init;
        INT_PTR result;
    };
    const std::vector<Case> cases = {
        {"a tap on a button the procedure ends with",
         [](plat::host::HeadlessHost& h) {
             h.add_step([](plat::host::HeadlessHost& hh) {
                 const POINT p = centre_of(GetDlgItem(GetActiveWindow(), kPageCancel));
                 hh.tap(p.x, p.y);
             });
         },
         [](HWND d, int id) {
             if (id == kPageCancel) {
                 EndDialog(d, 42);
             }
         },
         FALSE, 42},
        {"closing it posts IDCANCEL", [](plat::host::HeadlessHost&) {}, nullptr, FALSE, IDCANCEL},
        {"WM_QUIT ends the loop with -1",
         [](plat::host::HeadlessHost& h) {
             h.add_step([](plat::host::HeadlessHost&) { PostQuitMessage(3); });
         },
         [](HWND, int) {}, FALSE, -1},
        {"ended during its initialisation", [](plat::host::HeadlessHost&) {}, nullptr, TRUE, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = make_owner();
        // A fresh Recorded per case, so one case's commands and handler cannot leak into the next.
        recorded() = Recorded{};
        recorded().on_command = c.on_command;
        page_template = config_page_template();
        c.script(host);
        // A static member of a local struct is an ordinary function, so its address can be passed
        // as the dialog procedure. It ends the run with 9 during WM_INITDIALOG and hands every
        // other message to recording_proc.
        struct Init {
            static INT_PTR ending(HWND d, UINT m, WPARAM w, LPARAM l) {
                if (m == WM_INITDIALOG) {
                    EndDialog(d, 9);
                    return TRUE;
                }
                return recording_proc(d, m, w, l);
            }
        };
        const INT_PTR result = DialogBoxIndirectParam(
            nullptr, &page_template, owner, c.end_in_init ? &Init::ending : &recording_proc, 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(IsWindowEnabled(owner), TRUE);
        MSG msg{};
        // When the modal loop meets WM_QUIT it returns -1 and posts the quit again for the outer
        // loop. It must be found here only in that case, and removing it keeps later cases clean.
        const bool quit_again = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(quit_again, c.result == -1) << "WM_QUIT is handed on";
        DestroyWindow(owner);
        // Drains the messages left by destroying the owner before the next case builds its own.
        host.run_until_idle();
    }
}

TEST_F(DialogTest, CaptionOkButtonSendsIdok) {
    HWND owner = make_owner();
    const plat::controls::DialogTemplate about = about_box_template();
    HWND strip_ok = nullptr;
    RECT first_text{};
    host.add_step([&](plat::host::HeadlessHost& h) {
        HWND dialog = GetActiveWindow();
        strip_ok = GetDlgItem(dialog, IDOK);
        // The second child in z order is the first text after the IDOK button; its rectangle is
        // taken while the dialog is still open.
        GetWindowRect(GetWindow(GetWindow(dialog, GW_CHILD), GW_HWNDNEXT), &first_text);
        const POINT p = centre_of(strip_ok);
        h.tap(p.x, p.y);
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &about, owner, &recording_proc, 0), IDOK);
    EXPECT_NE(strip_ok, nullptr);
    // "Vistarelle Version 1.0" at 10 units down lies below the 22-pixel strip.
    EXPECT_EQ(first_text.top, 26 + 22 + 16);
}

TEST_F(DialogTest, ItemTextAndNumbers) {
    HWND dialog = make_page();
    struct Case {
        const char16_t* text;
        BOOL is_signed;
        bool ok;
        UINT value;
    };
    // Blanks around the digits are accepted. A minus sign is allowed only when is_signed is TRUE.
    // Trailing letters, empty text, and values beyond UINT, or beyond INT_MAX when signed, set ok
    // to FALSE and return 0.
    const std::vector<Case> cases = {
        {u"2500", TRUE, true, 2500},
        {u" 12 ", FALSE, true, 12},
        {u"-7", TRUE, true, static_cast<UINT>(-7)},
        {u"-7", FALSE, false, 0},
        {u"12a", TRUE, false, 0},
        {u"", TRUE, false, 0},
        {u"99999999999", FALSE, false, 0},
        {u"4294967295", FALSE, true, 4294967295u},
        {u"2147483648", TRUE, false, 0},
    };
    for (const Case& c : cases) {
        // Each char16_t is narrowed to a char, which is enough for the digit and letter strings
        // used as trace names.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        SetDlgItemText(dialog, kEdit, c.text);
        // ok starts TRUE so that a failure shows as the function setting it to FALSE.
        BOOL ok = TRUE;
        EXPECT_EQ(GetDlgItemInt(dialog, kEdit, &ok, c.is_signed), c.value);
        EXPECT_EQ(ok != FALSE, c.ok);
    }
    // With the signed flag set, the UINT of -40 is written as "-40". GetDlgItemText returns 3, the
    // length without the terminator.
    SetDlgItemInt(dialog, kEdit, static_cast<UINT>(-40), TRUE);
    TCHAR buffer[16] = {};
    EXPECT_EQ(GetDlgItemText(dialog, kEdit, buffer, 16), 3u);
    EXPECT_EQ(std::u16string(buffer), u"-40");

    // CheckRadioButton checks the last ID and clears the others in the range Forward..Backward.
    CheckRadioButton(dialog, kForward, kBackward, kBackward);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kForward), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kBackward), 1u);
    DestroyWindow(dialog);
}

// Letters that "&" marks: Alt+letter anywhere, the letter alone unless the focus takes text.
TEST_F(DialogTest, MnemonicsPressOrFocusTheirControls) {
    constexpr int kAutoBox = 10;
    constexpr int kName = 11;
    constexpr int kFirst = 12;
    constexpr int kSecond = 13;
    constexpr int kGo = 14;
    constexpr int kAmp = 15;
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    plat::controls::DialogTemplate form;
    form.style = WS_POPUP;
    // A label gives its mnemonic to the next control in the template. "&&" is a literal ampersand,
    // so "&&Press" has no mnemonic letter.
    form.items = {
        {kAutoBox, WC_BUTTON, u"&Auto", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 4, 60, 10},
        {-1, WC_STATIC, u"&Name:", kChild | SS_LEFT, 0, 4, 18, 30, 10},
        {kName, WC_EDIT, u"", kChild | WS_TABSTOP | WS_BORDER, 0, 40, 18, 60, 12},
        {kFirst, WC_BUTTON, u"&First", kChild | WS_GROUP | BS_AUTORADIOBUTTON, 0, 4, 34, 60, 10},
        {kSecond, WC_BUTTON, u"&Second", kChild | BS_AUTORADIOBUTTON, 0, 4, 46, 60, 10},
        {kGo, WC_BUTTON, u"&Go", kChild | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, 0, 4, 60, 40, 12},
        {kAmp, WC_BUTTON, u"&&Press", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 50, 60, 40, 12},
    };
    struct Case {
        const char* name;
        int focus;
        UINT vk;
        Modifiers mods;
        int focus_after;
        std::vector<int> commands;
        std::u16string typed;  // the edit's text afterwards
    };
    // When the focus is on the edit, a plain letter is typed: 'g' appears and the command comes
    // with the edit's ID rather than Go's. Alt is needed there to reach Go, and an Alt letter that
    // matches nothing still reaches neither the edit nor a control.
    const std::vector<Case> cases = {
        {"a check box is focused and toggled",
         kGo,
         'A',
         Modifiers::none,
         kAutoBox,
         {kAutoBox},
         u""},
        {"a radio button is focused and chosen",
         kGo,
         'S',
         Modifiers::none,
         kSecond,
         {kSecond},
         u""},
        {"a push button is pressed", kAutoBox, 'G', Modifiers::none, kAutoBox, {kGo}, u""},
        {"a label focuses what follows it", kAutoBox, 'N', Modifiers::none, kName, {}, u""},
        {"the edit takes the letter alone", kName, 'G', Modifiers::none, kName, {kName}, u"g"},
        {"Alt+letter from the edit", kName, 'G', Modifiers::alt, kName, {kGo}, u""},
        {"Alt+letter of nothing is swallowed", kName, 'X', Modifiers::alt, kName, {}, u""},
        {"Ctrl+letter is no mnemonic", kAutoBox, 'G', Modifiers::control, kAutoBox, {}, u""},
        {"Alt+letter on a check box", kGo, 'A', Modifiers::alt, kAutoBox, {kAutoBox}, u""},
        {"a doubled '&' marks nothing", kAutoBox, 'P', Modifiers::none, kAutoBox, {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded().commands.clear();
        recorded().on_command = [](HWND, int) {};
        // A fresh dialog per case, so the check box, the radio buttons and the edit all start
        // unchecked and empty.
        HWND dialog = CreateDialogIndirectParam(nullptr, &form, nullptr, &recording_proc, 0);
        ShowWindow(dialog, SW_SHOW);
        host.run_until_idle();
        SetFocus(GetDlgItem(dialog, c.focus));
        key(dialog, c.vk, c.mods);
        EXPECT_EQ(focused_id(), c.focus_after);
        EXPECT_EQ(recorded().commands, c.commands);
        TCHAR typed[8] = {};
        GetDlgItemText(dialog, kName, typed, 8);
        EXPECT_EQ(std::u16string(typed), c.typed);
        // The 'A' cases start with the check box clear, so one toggle must leave it checked. The
        // 'S' cases must leave Second chosen.
        if (c.vk == 'A') {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kAutoBox), 1u);
        }
        if (c.vk == 'S') {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kSecond), 1u);
        }
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, ADisabledControlIgnoresItsMnemonic) {
    recorded().on_command = [](HWND, int) {};
    HWND dialog = make_page();
    EnableWindow(GetDlgItem(dialog, kPageOk), FALSE);
    SetFocus(GetDlgItem(dialog, kFullScreen));
    // With OK disabled, 'O' gives no command. 'C' on the same page still presses kPageCancel.
    key(dialog, 'O');
    EXPECT_TRUE(recorded().commands.empty());
    key(dialog, 'C');
    EXPECT_EQ(recorded().commands, std::vector<int>{kPageCancel});
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace dialogs_test
