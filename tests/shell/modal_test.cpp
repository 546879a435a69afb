// Modal windows over a frame that has the command bar: while a dialog, a property sheet, a
// message box or a pop-up menu runs, nothing of the frame, its bar or the other windows it owns
// takes the stylus or keys, and afterwards each of them is as it was.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/commandbar.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/menu.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/private/menu_tracking.h"
#include "platform/controls/propsheet.h"
#include "platform/window/system.h"
#include "res/resource.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

constexpr int kBarId = 0xE800;
constexpr UINT kMenuItem = 100;

// The same template serves as a modal dialog or as a property page; only the style passed in
// differs. It holds a single default OK button.
plat::controls::DialogTemplate one_button_template(DWORD style) {
    plat::controls::DialogTemplate dialog;
    dialog.style = style;
    dialog.caption = u"Modal";
    dialog.items.push_back(plat::controls::DialogItem{
        IDOK, u"BUTTON", u"&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 7, 50,
        14});
    return dialog;
}

// Every WM_COMMAND is reported as handled, but only IDOK or IDCANCEL ends the dialog, with that id
// as its result.
INT_PTR ending_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
    if (message == WM_COMMAND) {
        const int id = LOWORD(static_cast<DWORD>(wparam));
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR page_proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

class ModalOverTheBar : public ShellTest {
protected:
    // The frame gets a command bar with a menu bar and a toolbar, plus two windows it owns. The
    // second one is disabled beforehand, so the test can tell whether ending a modal window
    // enables it wrongly. The frame is made active and the log cleared before any test starts.
    void SetUp() override {
        ShellTest::SetUp();
        frame = make_frame();
        bar = CommandBar_Create(nullptr, frame, kBarId);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(CommandBar_InsertMenubar(bar, nullptr, IDR_MAINFRAME, 0xFFFF), FALSE);
        ASSERT_NE(CommandBar_LoadToolbar(bar, nullptr, IDR_MAINFRAME), FALSE);
        // Two more windows of the frame: one enabled, one that its program had disabled.
        enabled_tool = make_owned(u"Enabled tool");
        disabled_tool = make_owned(u"Disabled tool");
        EnableWindow(disabled_tool, FALSE);
        SetActiveWindow(frame);
        run_until_idle();
        log.clear();
    }

    HWND make_owned(LPCTSTR title) {
        // The frame is passed as owner of a WS_POPUP window. WS_EX_NOACTIVATE keeps the new window
        // from taking activation away from the frame.
        return CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"ShellTestWindow", title,
                              WS_POPUP | WS_VISIBLE, 200, 30, 30, 20, frame, nullptr, nullptr,
                              nullptr);
    }

    // The command's index in the toolbar's list gives the item rectangle, and its centre is the
    // point to tap. An unknown command records a failure and yields (0, 0), so the test goes on
    // running.
    POINT button(UINT command) const {
        const auto commands = plat::commandbar::toolbar_commands(bar);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (commands[i] == command) {
                return centre(plat::commandbar::toolbar_item_rect(bar, static_cast<int>(i)));
            }
        }
        ADD_FAILURE() << "no button for " << command;
        return POINT{};
    }

    std::vector<UINT> commands_received() const {
        std::vector<UINT> out;
        for (const Recorded& r : commands()) {
            // The command id is the low word of wparam. Where the command came from is not kept.
            out.push_back(LOWORD(static_cast<DWORD>(r.wparam)));
        }
        return out;
    }

    HWND frame = nullptr;
    HWND bar = nullptr;
    HWND enabled_tool = nullptr;
    HWND disabled_tool = nullptr;
};

// For each modal kind, a step runs while the modal window is open. It records which windows are
// enabled, then taps every toolbar button and the Tools menu button and presses Right. Afterwards
// no command, key or stylus-down may have reached the frame. Each window must be back in its
// earlier state, and the bar must work again.
TEST_F(ModalOverTheBar, NothingBehindTakesInputAndEveryWindowGetsItsStateBack) {
    const plat::controls::DialogTemplate dialog = one_button_template(WS_POPUP | DS_MODALFRAME);
    const plat::controls::DialogTemplate page = one_button_template(WS_CHILD | DS_CONTROL);
    struct Case {
        const char* name;
        std::function<void(HWND owner)> run;
        bool taps_every_control;  // a menu closes at the first tap outside it
    };
    const std::vector<Case> cases = {
        {"a dialog",
         [&](HWND owner) { DialogBoxIndirectParam(nullptr, &dialog, owner, &ending_proc, 0); },
         true},
        {"a property sheet",
         [&](HWND owner) {
             PropertySheetHeader header;
             header.owner = owner;
             header.caption = u"Settings";
             header.pages.push_back(PropertySheetPage{&page, &page_proc, 0, u"Page"});
             PropertySheet(header);
         },
         true},
        {"a message box", [](HWND owner) { MessageBox(owner, u"Text", u"Caption", MB_OK); }, true},
        {"a pop-up menu",
         [](HWND owner) {
             HMENU menu = CreatePopupMenu();
             AppendMenu(menu, MF_STRING, kMenuItem, u"&Item");
             TrackPopupMenu(menu, 0, 60, 60, 0, owner, nullptr);
             DestroyMenu(menu);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        struct Seen {
            bool frame = true;
            bool bar = true;
            bool enabled_tool = true;
            bool disabled_tool = true;
        } during;
        host.add_step([&] {
            // The enabled states are read from inside the step, while the modal window is still
            // open.
            during = {IsWindowEnabled(frame) != FALSE, IsWindowEnabled(bar) != FALSE,
                      IsWindowEnabled(enabled_tool) != FALSE,
                      IsWindowEnabled(disabled_tool) != FALSE};
            if (!c.taps_every_control) {
                // The menu gets only one tap, since that tap ends it. Any later tap would hit a
                // bar that is no longer behind a modal window and would send a real command.
                tap(button(ID_NEXT));
                return;
            }
            for (const UINT command : plat::commandbar::toolbar_commands(bar)) {
                // Toolbar entries whose command is 0 are not tapped.
                if (command != 0) {
                    tap(button(command));
                }
            }
            tap(centre(plat::commandbar::menu_button_rect(bar, 0)));  // "Tools"
            // Right would move to the next menu of the bar if the bar still took keys.
            key(VK_RIGHT);
        });
        if (c.taps_every_control) {
            host.add_step([] { key(VK_ESCAPE); });
            // A second one, should something behind have opened and taken the first: the run
            // then ends, and the test fails instead of waiting for ever.
            host.add_step([] { key(VK_ESCAPE); });
        }
        // Each run returns only once its window has closed, and the steps queued above are what
        // close it.
        c.run(frame);
        while (host.steps_left()) {
            host.wait(std::nullopt);
        }
        run_until_idle();
        // The spare Escape is removed here, so the checks below do not count it as a key that got
        // past the modal window.
        log.erase(std::remove_if(log.begin(), log.end(),
                                 [](const Recorded& r) {
                                     return r.message == WM_KEYDOWN && r.wparam == VK_ESCAPE;
                                 }),
                  log.end());  // the spare Escape reaches the frame once the run has ended

        EXPECT_TRUE(commands_received().empty()) << "the bar sent a command from behind";
        EXPECT_TRUE(received(WM_KEYDOWN).empty());
        EXPECT_TRUE(received(WM_LBUTTONDOWN).empty());
        EXPECT_EQ(plat::menu::open_popup_window(), nullptr);
        // A pop-up menu does not disable the windows behind it, so only the other three kinds are
        // checked for it. The disabled tool is checked in every case.
        if (c.taps_every_control) {
            EXPECT_FALSE(during.frame);
            EXPECT_FALSE(during.bar);
            EXPECT_FALSE(during.enabled_tool);
        }
        EXPECT_FALSE(during.disabled_tool);
        EXPECT_EQ(IsWindowEnabled(frame), TRUE);
        EXPECT_EQ(IsWindowEnabled(bar), TRUE);
        EXPECT_EQ(IsWindowEnabled(enabled_tool), TRUE);
        EXPECT_EQ(IsWindowEnabled(disabled_tool), FALSE) << "disabled before, disabled after";

        // After the modal window, the Next button sends exactly one command.
        tap(button(ID_NEXT));
        run_until_idle();
        EXPECT_EQ(commands_received(), std::vector<UINT>{ID_NEXT}) << "the bar works again";
    }
}

// A desktop keeps its screen awake while the program runs by itself on its timer; each modal
// window waits on the person, so the timer ticking behind it does not count.
TEST_F(ModalOverTheBar, TheProgramsTimerBehindAModalWindowIsNotRunningByItself) {
    const plat::controls::DialogTemplate dialog = one_button_template(WS_POPUP | DS_MODALFRAME);
    const plat::controls::DialogTemplate page = one_button_template(WS_CHILD | DS_CONTROL);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a dialog", [&] { DialogBoxIndirectParam(nullptr, &dialog, frame, &ending_proc, 0); }},
        {"a property sheet",
         [&] {
             PropertySheetHeader header;
             header.owner = frame;
             header.caption = u"Settings";
             header.pages.push_back(PropertySheetPage{&page, &page_proc, 0, u"Page"});
             PropertySheet(header);
         }},
        {"a message box", [&] { MessageBox(frame, u"Text", u"Caption", MB_OK); }},
        {"a pop-up menu",
         [&] {
             HMENU menu = CreatePopupMenu();
             AppendMenu(menu, MF_STRING, kMenuItem, u"&Item");
             TrackPopupMenu(menu, 0, 60, 60, 0, frame, nullptr);
             DestroyMenu(menu);
         }},
    };
    // The frame's timer fires every 2000 ms, so without a modal window the program counts as
    // running by itself.
    SetTimer(frame, 1, 2000, nullptr);
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        bool during = true;
        host.add_step([&] {
            // The state is read from inside the step, while the modal window is open; Escape then
            // closes the window of each kind.
            during = plat::window::program_runs_by_itself();
            key(VK_ESCAPE);
        });
        EXPECT_TRUE(plat::window::program_runs_by_itself()) << "before";
        run();
        while (host.steps_left()) {
            host.wait(std::nullopt);
        }
        run_until_idle();
        EXPECT_FALSE(during);
        EXPECT_TRUE(plat::window::program_runs_by_itself()) << "after";
    }
    // The timer is stopped so it does not keep firing after the test.
    KillTimer(frame, 1);
}

TEST_F(ModalOverTheBar, ABarWhoseFrameIsDisabledTakesNoTap) {
    // The frame is disabled, so its command bar must refuse both toolbar taps and the menu-button
    // tap.
    EnableWindow(frame, FALSE);
    tap(button(ID_NEXT));
    tap(centre(plat::commandbar::menu_button_rect(bar, 0)));
    host.add_step([] { tap(POINT{200, 40}); });  // closes the menu, should it have opened
    run_until_idle();
    const bool menu_opened = !host.steps_left();  // it would have waited and run the step
    // The unused step is drained, so its tap at (200, 40) happens here and not in a later test.
    while (host.steps_left()) {
        host.wait(std::nullopt);
    }
    run_until_idle();
    EXPECT_TRUE(commands_received().empty());
    EXPECT_FALSE(menu_opened);
}

TEST_F(ModalOverTheBar, AMenuItemIsChosenByItsLetter) {
    // The menu is built once and reused for every case, then destroyed at the end. The greyed item
    // checks that a letter never chooses a disabled entry.
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kMenuItem, u"&Item");
    AppendMenu(menu, MF_STRING, kMenuItem + 1, u"&Other");
    AppendMenu(menu, MF_STRING | MF_GRAYED, kMenuItem + 2, u"&Greyed");
    struct Case {
        UINT vk;
        std::vector<UINT> commands;
    };
    const std::vector<Case> cases = {
        {'O', {kMenuItem + 1}},
        {'I', {kMenuItem}},
        {'G', {}},  // greyed: nothing, and the menu stays until Escape
        {'Z', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.vk));
        log.clear();
        host.add_step([&] { key(c.vk); });
        host.add_step([] { key(VK_ESCAPE); });
        // The menu takes the letter first. If that letter did not close the menu, the Escape step
        // closes it.
        TrackPopupMenu(menu, 0, 60, 60, 0, frame, nullptr);
        run_until_idle();
        EXPECT_EQ(commands_received(), c.commands);
        while (host.steps_left()) {  // the Escape, when the letter ended the menu already
            host.wait(std::nullopt);
        }
        run_until_idle();
    }
    DestroyMenu(menu);
}

}  // namespace
}  // namespace shelltest
