// The property sheet with a page that behaves as the Configuration page: how its modal run
// ends and with what result, what it looks like while it runs, and the page's slider handler
// receiving its bound slider.
#include <string>
#include <vector>

#include "framework_fixture.h"
#include "platform/controls/propsheet.h"

namespace dialogs_test {
namespace {

class PropertySheetTest : public FrameworkDialogsTest {};

using Script = std::function<void(plat::host::HeadlessHost&, TestPage&)>;

// Returns a script that queues the tap instead of performing it. The page's window exists only
// after DoModal creates it, so the step looks up the control through page.m_hWnd when the host
// runs it. The page is captured by reference and must outlive the run.
Script tap(int id) {
    return [id](plat::host::HeadlessHost& h, TestPage& page) {
        h.add_step([id, &page](plat::host::HeadlessHost& hh) {
            const POINT p = centre_of(GetDlgItem(page.m_hWnd, id));
            hh.tap(p.x, p.y);
        });
    };
}

Script press(UINT vk) {
    // Queues the key directly; it reaches whichever window has the focus when the host delivers
    // it.
    return [vk](plat::host::HeadlessHost& h, TestPage&) { h.add_key(vk); };
}

TEST_F(PropertySheetTest, TheRunEndsWithThePagesResult) {
    struct Case {
        const char* name;
        Script script;
        INT_PTR result;
        bool values_taken;  // the page took the controls' values (its OK does)
    };
    const std::vector<Case> cases = {
        {"the page's OK", tap(kPageOk), IDOK, true},
        {"the page's Cancel", tap(kPageCancel), IDCANCEL, false},
        {"enter", press(VK_RETURN), IDOK, false},
        {"escape", press(VK_ESCAPE), IDCANCEL, false},
        {"closing the sheet", [](plat::host::HeadlessHost&, TestPage&) {}, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPropertySheet sheet(u"Settings");
        TestPage page;
        page.m_nInterval = 2500;
        sheet.AddPage(&page);
        // A change the page's OK takes in: "Full Screen" checked from unchecked.
        host.add_step([&page](plat::host::HeadlessHost&) {
            CheckDlgButton(page.m_hWnd, kFullScreen, BST_CHECKED);
        });
        c.script(host, page);
        EXPECT_EQ(sheet.DoModal(), c.result);
        EXPECT_EQ(page.m_bFullScreen, c.values_taken ? 1 : 0);
        EXPECT_EQ(sheet.m_hWnd, nullptr);
        EXPECT_EQ(page.m_hWnd, nullptr);
        EXPECT_EQ(main_window.IsWindowEnabled(), TRUE);
        // Drains anything left over so the next case starts with an empty queue.
        host.run_until_idle();
    }
}

TEST_F(PropertySheetTest, WhileItRuns) {
    CPropertySheet sheet(u"Settings");
    TestPage page;
    page.m_nInterval = 2500;
    page.m_bFullScreen = 1;
    page.m_nPlayMode = 1;
    sheet.AddPage(&page);
    // make_owner leaves the ticker active, so the main window is activated again below; the sheet
    // then starts from the main window.
    HWND ticker = make_owner();  // another window, whose timer must go on
    // A one-second timer. Across the 2500 ms advanced below it fires at 1000 and 2000 ms, which
    // gives the 2 ticks expected.
    SetTimer(ticker, 1, 1000, nullptr);
    SetActiveWindow(main_window.m_hWnd);
    struct Seen {
        RECT sheet_rect{};
        std::u16string caption;
        bool main_disabled = false;
        HWND page_parent = nullptr;
        RECT page_rect{};
        int focus = 0;
        int slider = 0;
        std::u16string edit;
        RECT edit_rect{};
        RECT slider_rect{};
        HWND active = nullptr;
        HWND sheet = nullptr;
    } seen;
    // Everything is measured in one step during the run, because the sheet and page windows are
    // destroyed before DoModal returns.
    host.add_step([&](plat::host::HeadlessHost&) {
        GetWindowRect(sheet.m_hWnd, &seen.sheet_rect);
        TCHAR caption[32] = {};
        GetWindowText(sheet.m_hWnd, caption, 32);
        seen.caption = caption;
        seen.main_disabled = main_window.IsWindowEnabled() == FALSE;
        seen.page_parent = GetParent(page.m_hWnd);
        GetWindowRect(page.m_hWnd, &seen.page_rect);
        seen.focus = focused_id();
        seen.slider = page.m_sliderInterval.GetPos();
        CString text;
        page.m_editInterval.GetWindowText(text);
        seen.edit = text.str();
        GetWindowRect(page.m_editInterval.m_hWnd, &seen.edit_rect);
        GetWindowRect(page.m_sliderInterval.m_hWnd, &seen.slider_rect);
        seen.active = GetActiveWindow();
        seen.sheet = sheet.m_hWnd;
    });
    // After the step, the host advances its clock by 2500 ms. The script is then used up, so the
    // sheet is closed and ends with IDCANCEL.
    host.add_advance_ms(2500);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(owner_ticks(), 2) << "other windows' timers go on while the sheet runs";

    EXPECT_EQ(seen.sheet_rect.left, 0);
    EXPECT_EQ(seen.sheet_rect.top, 26);
    EXPECT_EQ(seen.sheet_rect.right, 240) << "the sheet fills the work area";
    EXPECT_EQ(seen.sheet_rect.bottom, 294);
    EXPECT_EQ(seen.caption, u"Settings");
    EXPECT_TRUE(seen.main_disabled);
    EXPECT_EQ(seen.active, seen.sheet);
    EXPECT_EQ(seen.page_rect.bottom, 294 - kPropertySheetTabHeightPx) << "tabs below the page";
    EXPECT_EQ(seen.focus, kFullScreen);
    // OnInitDialog places the slider at m_nInterval without snapping, so 2500 stays 2500 until a
    // scroll reaches OnHScroll.
    EXPECT_EQ(seen.slider, 2500);
    EXPECT_EQ(seen.edit, u"2500");
    // OnInitDialog attaches the edit with TBM_SETBUDDY and FALSE, which puts the buddy at the
    // slider's right end.
    EXPECT_EQ(seen.edit_rect.left, seen.slider_rect.right) << "the buddy at the slider's end";
}

TEST_F(PropertySheetTest, TheSliderHandlerReceivesTheBoundSliderAndSnaps) {
    struct Case {
        const char* name;
        int start;
        UINT vk;
        int after;
    };
    // Traced with a line step of 1 and a page step of 1000. From 3000, Right gives 3001, and
    // 3001/1000*1000 = 3000. Left gives 2999, which snaps to 2000. Page Down from 2500 gives 3500,
    // which snaps to 3000.
    const std::vector<Case> cases = {
        {"a line step up from a thousand sticks", 3000, VK_RIGHT, 3000},
        {"a line step down from 3000 lands on 2000", 3000, VK_LEFT, 2000},
        {"a page step from 2500 is snapped to 3000", 2500, VK_NEXT, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPropertySheet sheet(u"Settings");
        TestPage page;
        page.m_nInterval = c.start;
        sheet.AddPage(&page);
        std::u16string edit_after;
        // Focus moves to the slider inside the run so the key reaches it. The second step reads
        // the edit after OnHScroll has rewritten it, then Escape ends the run.
        host.add_step([&](plat::host::HeadlessHost& h) {
            page.m_sliderInterval.SetFocus();
            h.key(c.vk);
        });
        host.add_step([&](plat::host::HeadlessHost& h) {
            CString text;
            page.m_editInterval.GetWindowText(text);
            edit_after = text.str();
            h.key(VK_ESCAPE);
        });
        sheet.DoModal();
        EXPECT_EQ(page.m_nInterval, c.after);
        const std::string digits = std::to_string(c.after);
        EXPECT_EQ(edit_after, std::u16string(digits.begin(), digits.end()));
        // One WM_HSCROLL comes for the step and one for TB_ENDTRACK. The loop checks that each
        // names the bound m_sliderInterval object, not some other wrapper.
        ASSERT_EQ(page.scroll_codes.size(), 2u) << "the step and the end of it";
        EXPECT_EQ(page.scroll_codes[1], TB_ENDTRACK);
        for (CScrollBar* source : page.scroll_sources) {
            EXPECT_EQ(reinterpret_cast<CWnd*>(source), &page.m_sliderInterval);
        }
        host.run_until_idle();
    }
}

// Enter presses a focused push button; elsewhere it ends the sheet with 1 without the page's OK
// (so nothing is taken in). Escape ends it with 2; the page's mnemonics press its buttons.
TEST_F(PropertySheetTest, KeysOnEachFocusedControl) {
    using plat::window::Modifiers;
    struct Case {
        int focus;
        UINT vk;
        Modifiers mods;
        INT_PTR result;
        bool values_taken;
    };
    // Return or Space on a focused OK or Cancel presses that button, so only OK takes the values.
    // Return on any other control gives IDOK untaken. A bare letter on a check box, or on the
    // read-only edit, acts as a mnemonic for &OK or &Cancel. With Alt, the mnemonic works from any
    // control, even a focused Cancel.
    const std::vector<Case> cases = {
        {kPageOk, VK_RETURN, Modifiers::none, IDOK, true},
        {kPageCancel, VK_RETURN, Modifiers::none, IDCANCEL, false},
        {kPageOk, VK_SPACE, Modifiers::none, IDOK, true},
        {kPageCancel, VK_SPACE, Modifiers::none, IDCANCEL, false},
        {kFullScreen, VK_RETURN, Modifiers::none, IDOK, false},
        {kSlider, VK_RETURN, Modifiers::none, IDOK, false},
        {kEdit, VK_RETURN, Modifiers::none, IDOK, false},
        {kForward, VK_RETURN, Modifiers::none, IDOK, false},
        {kPageOk, VK_ESCAPE, Modifiers::none, IDCANCEL, false},
        {kFitToScreen, VK_ESCAPE, Modifiers::none, IDCANCEL, false},
        {kFullScreen, 'O', Modifiers::none, IDOK, true},
        {kAuto, 'C', Modifiers::none, IDCANCEL, false},
        {kEdit, 'O', Modifiers::none, IDOK, true},  // read-only: it takes no typing
        {kSlider, 'O', Modifiers::alt, IDOK, true},
        {kPageCancel, 'O', Modifiers::alt, IDOK, true},
        {kBackward, 'C', Modifiers::alt, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", key " << c.vk);
        CPropertySheet sheet(u"Settings");
        TestPage page;
        page.m_nInterval = 2500;
        sheet.AddPage(&page);
        // Both the check and the focus are set inside the run because the page's controls exist
        // only while DoModal runs.
        host.add_step([&](plat::host::HeadlessHost& h) {
            CheckDlgButton(page.m_hWnd, kFullScreen, BST_CHECKED);  // what OK would take in
            SetFocus(GetDlgItem(page.m_hWnd, c.focus));
            h.key(c.vk, c.mods);
        });
        EXPECT_EQ(sheet.DoModal(), c.result);
        EXPECT_EQ(page.m_bFullScreen, c.values_taken ? 1 : 0);
        host.run_until_idle();
    }
}

TEST_F(PropertySheetTest, ALetterThatNamesNothingLeavesTheSheetOpen) {
    CPropertySheet sheet(u"Settings");
    TestPage page;
    sheet.AddPage(&page);
    bool open_after = false;
    host.add_step([&](plat::host::HeadlessHost& h) {
        // Control+O, a bare X and Alt+X match no mnemonic on the page (&OK, &Cancel), so none of
        // these keys may end the run.
        h.key('O', plat::window::Modifiers::control);
        h.key('X');
        h.key('X', plat::window::Modifiers::alt);
    });
    host.add_step([&](plat::host::HeadlessHost& h) {
        // Read in a later step so all three keys have been handled before the sheet's window is
        // checked.
        open_after = sheet.m_hWnd != nullptr;
        h.key(VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(open_after);
    // Full Screen was never checked and no OK ran, so the member stays 0.
    EXPECT_EQ(page.m_bFullScreen, 0);
}

}  // namespace
}  // namespace dialogs_test
