// The command bar built as the main frame builds it: its place outside the frame, the menu bar
// opening "Tools" upwards, the toolbar's buttons and their states, tips, showing and hiding,
// and how it looks.
#include <algorithm>
#include <map>

#include "platform/base/resources.h"
#include "platform/controls/commandbar.h"
#include "platform/controls/menu.h"
#include "platform/controls/private/commandbar_layout.h"
#include "platform/controls/private/menu_tracking.h"
#include "res/resource.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

// The control id given to each bar created in these tests.
constexpr int kBarId = 0xE800;

// Builds the command bar in the same order as the main frame. The tests find the menu button at
// index 0 and the toolbar items after it.
class CommandBar : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        frame = make_frame();
        bar = CommandBar_Create(nullptr, frame, kBarId);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(CommandBar_InsertMenubar(bar, nullptr, IDR_MAINFRAME, 0xFFFF), FALSE);
        ASSERT_NE(CommandBar_AddAdornments(bar, 0, 0), FALSE);
        ASSERT_NE(CommandBar_LoadToolbar(bar, nullptr, IDR_MAINFRAME), FALSE);
        CommandBar_SetBarStyle(
            bar, CommandBar_GetBarStyle(bar) | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
        // Idle is reached and the log cleared, so each test sees only the messages its own actions
        // cause.
        run_until_idle();
        log.clear();
    }

    // The toolbar item of `command` (gaps counted), -1 when there is none.
    int item_of(UINT command) const {
        const auto commands = plat::commandbar::toolbar_commands(bar);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // Command 0 matches the first gap, which is how a gap's rectangle is found.
            if (commands[i] == command) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    RECT button(UINT command) const {
        // A command that is not on the toolbar passes -1 as the item index.
        return plat::commandbar::toolbar_item_rect(bar, item_of(command));
    }

    HWND frame = nullptr;
    HWND bar = nullptr;
};

// The layout and the hit-test as pure functions: a menu button 40 pixels of caption wide, then a
// button, a gap and a button, on a bar 240 pixels wide.
TEST(CommandBarLayout, PartsLieInOrderAndAPointFindsTheRightOne) {
    using plat::commandbar::BarHit;
    using plat::commandbar::BarPart;
    const std::vector<int> captions{40};
    const std::vector<UINT> commands{101, 0, 102};
    // From the expected rectangles, a 40-pixel caption gives a menu button 56 wide (0..56), rows
    // 1..26. Tool items start 4 pixels later at 60, rows 2..24. A button is 22 wide (60..82), a
    // gap 8 (82..90), and the next button sits at 90..112. The input-panel button is the last 26
    // pixels, 214..240.
    const auto layout = plat::commandbar::layout_bar(captions, commands, 240);
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    ASSERT_EQ(layout.menu_buttons.size(), 1U);
    EXPECT_TRUE(same(layout.menu_buttons[0], RECT{0, 1, 56, 26})) << "caption and padding";
    ASSERT_EQ(layout.tool_items.size(), 3U);
    EXPECT_TRUE(same(layout.tool_items[0], RECT{60, 2, 82, 24})) << "after a gap of 4";
    EXPECT_TRUE(same(layout.tool_items[1], RECT{82, 2, 90, 24})) << "a gap is narrower";
    EXPECT_TRUE(same(layout.tool_items[2], RECT{90, 2, 112, 24}));
    EXPECT_TRUE(same(layout.input_panel, RECT{214, 1, 240, 26})) << "at the right end";

    struct Case {
        POINT point;
        bool input_panel_visible;
        BarHit expected;
    };
    // Rectangles include their left and top edges and exclude their right and bottom edges, so
    // (55,25) hits the menu button and (112,10) hits nothing.
    const Case cases[] = {
        {{0, 1}, true, {BarPart::menu_button, 0}},
        {{55, 25}, true, {BarPart::menu_button, 0}},
        {{0, 0}, true, {}},    // the top line belongs to no part
        {{57, 10}, true, {}},  // between the menu and the toolbar
        {{60, 2}, true, {BarPart::tool_item, 0}},
        {{81, 23}, true, {BarPart::tool_item, 0}},
        {{82, 10}, true, {BarPart::tool_item, 1}},  // the gap: the caller ignores it
        {{111, 10}, true, {BarPart::tool_item, 2}},
        {{112, 10}, true, {}},  // right and bottom edges lie outside
        {{60, 24}, true, {}},
        {{230, 10}, true, {BarPart::input_panel, -1}},
        {{230, 10}, false, {}},  // a hidden input-panel button takes nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::commandbar::hit_test(layout, c.point, c.input_panel_visible), c.expected)
            << c.point.x << "," << c.point.y << (c.input_panel_visible ? " with" : " without")
            << " the input-panel button";
    }

    // A toolbar long enough to run under the input-panel button: the button wins while it shows.
    const std::vector<UINT> many(10, 101);
    // Ten 22-pixel buttons reach x = 220, inside the input-panel button's 214..240.
    const auto crowded = plat::commandbar::layout_bar({}, many, 240);
    EXPECT_EQ(plat::commandbar::hit_test(crowded, POINT{220, 10}, true),
              (BarHit{BarPart::input_panel, -1}));
    EXPECT_EQ(plat::commandbar::hit_test(crowded, POINT{220, 10}, false),
              (BarHit{BarPart::tool_item, 9}));
}

// The bar sits on the last 26 rows (294..320), which equals CommandBar_Height. The frame's client
// area stays 240 by 268.
TEST_F(CommandBar, LiesAlongTheBottomOutsideTheFrame) {
    RECT rect{};
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 294);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 320);
    EXPECT_EQ(CommandBar_Height(bar), 26);
    RECT client{};
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 268) << "the bar takes nothing from the frame";
    EXPECT_EQ(GetParent(bar), frame) << "the frame owns the bar";
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(CommandBar, ToolbarHasSevenButtonsAndAGapInResourceOrderLeftToRight) {
    const std::vector<UINT> expected{ID_FULL_SCREEN, ID_ZOOM_IN, ID_ZOOM_OUT, ID_ORIGINAL_SIZE, 0,
                                     ID_PREV,        ID_NEXT,    ID_SETTINGS};
    EXPECT_EQ(plat::commandbar::toolbar_commands(bar), expected);
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 8);
    const RECT tools = plat::commandbar::menu_button_rect(bar, 0);
    // Each toolbar item must start at or to the right of where the one before it ended, beginning
    // with the Tools button.
    LONG left = tools.right;
    for (int i = 0; i < 8; ++i) {
        const RECT r = plat::commandbar::toolbar_item_rect(bar, i);
        EXPECT_GE(r.left, left) << i;
        left = r.right;
    }
    EXPECT_LE(left, plat::commandbar::input_panel_button_rect(bar).left)
        << "the input-panel button keeps the right end";
}

TEST_F(CommandBar, ButtonsSendTheirCommandWithTheBarAsSourceUnlessGreyed) {
    struct Case {
        UINT command;
        bool enabled;
        bool sends;
    };
    const Case cases[] = {
        {ID_NEXT, true, true},
        {ID_SETTINGS, true, true},
        {ID_ZOOM_IN, false, false},
    };
    // Each case sets its button's enabled state itself before tapping, so the cases do not depend
    // on each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        log.clear();
        CommandBar_EnableButton(bar, c.command, c.enabled ? TRUE : FALSE);
        tap(centre(button(c.command)));
        run_until_idle();
        const auto got = commands();
        ASSERT_EQ(got.size(), c.sends ? 1U : 0U);
        if (c.sends) {
            // A toolbar tap sends the command in the low word with 0 in the high word, and the
            // bar's handle as the lparam.
            EXPECT_EQ(got[0].wparam, MAKEWPARAM(static_cast<WORD>(c.command), 0));
            EXPECT_EQ(got[0].lparam, reinterpret_cast<LPARAM>(bar));
        }
    }
    // Lifting away from the button cancels it; the gap sends nothing.
    log.clear();
    tap_down(centre(button(ID_PREV)));
    // (5,100) lies above the bar, whose top is at 294, so lifting there cancels the press.
    tap_up(POINT{5, 100});
    tap(centre(plat::commandbar::toolbar_item_rect(bar, item_of(0))));
    run_until_idle();
    EXPECT_TRUE(commands().empty());
    // A cancelled press must also release the pointer capture.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CommandBar, ButtonStatesChangeOnlyTheirButtonAndRedrawOnlyOnAChange) {
    EXPECT_EQ(CommandBar_CheckButton(bar, ID_FULL_SCREEN, TRUE), TRUE);
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONCHECKED, ID_FULL_SCREEN, 0), TRUE);
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONCHECKED, ID_ZOOM_IN, 0), FALSE);
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONENABLED, ID_ZOOM_IN, 0), TRUE);
    EXPECT_EQ(CommandBar_EnableButton(bar, 12345, FALSE), FALSE) << "no such button";
    // Running to idle handles the repaint from the state change, so the bar's update region starts
    // empty for the check below.
    run_until_idle();
    // The same state again: nothing to repaint.
    CommandBar_CheckButton(bar, ID_FULL_SCREEN, TRUE);
    CommandBar_EnableButton(bar, ID_ZOOM_IN, TRUE);
    RECT update{};
    // FALSE means no update region, so repeating a state that is already set invalidated nothing.
    EXPECT_EQ(GetUpdateRect(bar, &update, FALSE), FALSE);
}

TEST_F(CommandBar, ToolsOpensUpwardsAndItsCommandGoesToTheFrame) {
    RECT popup{};
    std::size_t items = 0;
    // The step is queued before the tap. It reads the open popup and taps its third item, Exit.
    host.add_step([&] {
        GetWindowRect(plat::menu::open_popup_window(), &popup);
        items = static_cast<std::size_t>(GetMenuItemCount(plat::menu::open_popup_menu()));
        tap(centre(plat::menu::open_popup_item_rect(2)));  // Exit
    });
    tap(centre(plat::commandbar::menu_button_rect(bar, 0)));
    run_until_idle();
    EXPECT_EQ(items, 3U);
    // 294 is the bar's top row, so the popup opens upwards.
    EXPECT_LE(popup.bottom, 294) << "above the bar";
    EXPECT_EQ(popup.left, plat::commandbar::menu_button_rect(bar, 0).left);
    ASSERT_EQ(received(WM_INITMENUPOPUP).size(), 1U);
    const auto got = commands();
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].wparam, MAKEWPARAM(ID_APP_EXIT, 0));
    // A menu command carries lparam 0, unlike a toolbar tap, which carries the bar's handle.
    EXPECT_EQ(got[0].lparam, 0);
}

TEST_F(CommandBar, HeldButtonShowsItsTipWhenTheBarAsksForTips) {
    // The program defines no tips of its own; a command with a prompt string has one.
    plat::resources::add_string(ID_NEXT, u"Show the next picture\nNext");
    tap_down(centre(button(ID_NEXT)));
    run_until_idle();
    EXPECT_EQ(plat::commandbar::visible_tooltip(bar), u"Next");
    tap_up(centre(button(ID_NEXT)));
    run_until_idle();
    // Lifting the finger hides the tip again.
    EXPECT_EQ(plat::commandbar::visible_tooltip(bar), u"");

    // Without the style, or without a tip string, nothing shows.
    CommandBar_SetBarStyle(bar, 0);
    tap_down(centre(button(ID_NEXT)));
    run_until_idle();
    EXPECT_EQ(plat::commandbar::visible_tooltip(bar), u"");
    tap_up(centre(button(ID_NEXT)));
    // Tips are on again, but ID_PREV is given no prompt string here and shows none.
    CommandBar_SetBarStyle(bar, CBRS_TOOLTIPS);
    tap_down(centre(button(ID_PREV)));
    run_until_idle();
    EXPECT_EQ(plat::commandbar::visible_tooltip(bar), u"");
    tap_up(centre(button(ID_PREV)));
    run_until_idle();
}

TEST_F(CommandBar, ShowWindowHidesAndShowsIt) {
    ShowWindow(bar, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(bar));
    tap(centre(button(ID_NEXT)));
    run_until_idle();
    // A tap on the hidden bar's button sends no command.
    EXPECT_TRUE(commands().empty()) << "a hidden bar takes no taps";
    ShowWindow(bar, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(CommandBar, LooksLikeABarWithImagesCheckedAndGreyedButtons) {
    CommandBar_CheckButton(bar, ID_FULL_SCREEN, TRUE);
    CommandBar_EnableButton(bar, ID_ZOOM_IN, FALSE);
    // The whole bar is invalidated so that the next idle repaints every button in its new state.
    InvalidateRect(bar, nullptr, FALSE);
    run_until_idle();
    auto colours_in = [](const RECT& r) {
        std::map<std::uint32_t, int> count;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                ++count[screen_at(x, y)];
            }
        }
        return count;
    };
    // y = 294 is the bar's top row.
    EXPECT_EQ(screen_at(100, 294), 0x808080U) << "a line along the top";
    const auto next = colours_in(button(ID_NEXT));
    EXPECT_TRUE(next.contains(0x000080)) << "the dark blue arrow";
    const auto zoom_in = colours_in(button(ID_ZOOM_IN));
    EXPECT_FALSE(zoom_in.contains(0xFF0000)) << "a greyed button loses its colours";
    EXPECT_TRUE(zoom_in.contains(0xA0A0A0));
    const auto full = colours_in(button(ID_FULL_SCREEN));
    EXPECT_TRUE(full.contains(0xC8D0E0)) << "a checked button shows pressed";
    const auto zoom_out = colours_in(button(ID_ZOOM_OUT));
    EXPECT_TRUE(zoom_out.contains(0xFF0000));
    // 0xC0C0C0 in the images is drawn in the bar's face colour, so it never appears on the button.
    EXPECT_FALSE(zoom_out.contains(0xC0C0C0)) << "the images' grey becomes the bar's face";
    const auto tools = colours_in(plat::commandbar::menu_button_rect(bar, 0));
    // Text counts as dark if some pixel has both of its two low bytes below 0x60.
    const bool dark_text = std::any_of(tools.begin(), tools.end(), [](const auto& entry) {
        return (entry.first & 0xFF) < 0x60 && ((entry.first >> 8) & 0xFF) < 0x60;
    });
    EXPECT_TRUE(dark_text) << "the caption's text";
}

TEST_F(CommandBar, FailsOnWhatItCannotLoad) {
    // Without a parent frame the bar is not created.
    EXPECT_EQ(CommandBar_Create(nullptr, nullptr, kBarId), nullptr);
    const HWND other = CommandBar_Create(nullptr, frame, kBarId);
    // Id 999 has no menu-bar record or toolbar to load, so both calls fail on the new bar.
    EXPECT_EQ(CommandBar_InsertMenubar(other, nullptr, 999, 0), FALSE);
    EXPECT_EQ(CommandBar_LoadToolbar(other, nullptr, 999), FALSE);
    // The fixture's bar already has its menu bar, so a second one is refused.
    EXPECT_EQ(CommandBar_InsertMenubar(bar, nullptr, IDR_MAINFRAME, 0), FALSE)
        << "one menu bar per bar";
    // The extra bar is destroyed here; the fixture's bar is not.
    DestroyWindow(other);
}

}  // namespace
}  // namespace shelltest
